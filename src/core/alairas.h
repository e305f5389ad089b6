#pragma once
#include "core/sablon.h"
#include "platform/db/query.h"

namespace ui {
class DbEdit;
}

namespace core {

// The catalogue of signatories (table alairas), which can also pick one:
// with PickerMode set, "Kiválasztás" gives SelectedNev and SelectedBeosztas
// and clears Cancelled; leaving any other way leaves Cancelled set.
class TFormAlairas : public TFormSablon02 {
    Q_OBJECT
    Q_PROPERTY(bool PickerMode MEMBER PickerMode)
    Q_PROPERTY(QString SelectedNev MEMBER SelectedNev)
    Q_PROPERTY(QString SelectedBeosztas MEMBER SelectedBeosztas)
    Q_PROPERTY(bool Cancelled MEMBER Cancelled)
public:
    explicit TFormAlairas(App& app, QWidget* parent = nullptr);

    bool PickerMode = false;
    QString SelectedNev;
    QString SelectedBeosztas;
    bool Cancelled = true;

    db::Query ZQueryAlairas;
    db::DataSource DataSourceAlairas{&ZQueryAlairas};
    ui::DbEdit* DBEditNev = nullptr;
    ui::DbEdit* DBEditBeosztas = nullptr;

    QWidget* PanelSelect = nullptr;
    QToolButton* SpeedButtonSelected = nullptr;     // "Kiválasztás"
    QToolButton* SpeedButtonSelectClose = nullptr;  // "Kilépés"
    QToolButton* SpeedButtonUpRoll = nullptr;       // shows the editing panels (right u_alairas)
    QToolButton* SpeedButtonDownroll = nullptr;     // hides them again

    void FormShow() override;
    void SpeedButtonSelectedClick();
    void SpeedButtonSelectCloseClick();
    void SpeedButtonUpRollClick();
    void SpeedButtonDownrollClick();

protected:
    void EditFindChange() override;
    bool onKeyPress(QKeyEvent* event) override;

private:
    void showEditing(bool on);
};

} // namespace core
