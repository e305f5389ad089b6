#pragma once
#include "core/sablon.h"
#include "platform/db/query.h"

class QRadioButton;

namespace ui {
class DbEdit;
}

namespace basedata {

// "Közterület nevek felvétele": the street-name catalogue, and the street
// picker of every address field. In picker mode "Kiválasztás" gives
// SelectedText = the name and the chosen street type (" utca " ...) and
// SelectResult 0; leaving any other way gives SelectResult 1.
class TFormUtcanevek : public core::TFormSablon02 {
    Q_OBJECT
    Q_PROPERTY(bool PickerMode MEMBER PickerMode)
    Q_PROPERTY(int SelectResult MEMBER SelectResult)
    Q_PROPERTY(QString SelectedText MEMBER SelectedText)
public:
    explicit TFormUtcanevek(core::App& app, QWidget* parent = nullptr);

    bool PickerMode = false;
    int SelectResult = 1;
    QString SelectedText;

    db::Query ZQueryUtcanevek;
    db::DataSource DataSourceUtcanevek{&ZQueryUtcanevek};
    ui::DbEdit* DBEditNev = nullptr;

    QWidget* PanelSelect = nullptr;
    // "út", "utca", "tér", "dülő", "u.", "(üres)": the street types in the
    // order of the settings' Street number (1 to 6).
    QVector<QRadioButton*> StreetTypes;
    QToolButton* SpeedButtonSelected = nullptr;   // "Kiválasztás"
    QToolButton* SpeedButtonSelectClose = nullptr;// "Kilépés"
    QToolButton* SpeedButtonUpRoll = nullptr;     // "Adatok szerkesztése"
    QToolButton* SpeedButtonDownroll = nullptr;   // "Adatok kiválasztása"

    void SpeedButtonSelectedClick();
    void SpeedButtonSelectCloseClick();
    void SpeedButtonUpRollClick();
    void SpeedButtonDownrollClick();
    void SpeedButtonHelpClick() override;

    void FormShow() override;

private:
    void showEditing(bool on);
    bool m_editingShown = false;   // picker mode: the editing panel revealed (kept across openings)
};

} // namespace basedata
