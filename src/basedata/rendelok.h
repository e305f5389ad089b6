#pragma once
#include "basedata/treepicker.h"
#include "core/sablon.h"
#include "platform/db/query.h"

namespace ui {
class DbEdit;
class DbCheckBox;
}

namespace basedata {

// "Rendelők": the catalogue of clinics and specialist surgeries, and the
// clinic picker of the forms that name a clinic on a row.
//
// Picker use, from any form:
//
//   core::FormRegistry& forms = app().forms();
//   forms.open("TFormFixdata_Rendelok", {{"PickerMode", true}, {"OnlyPszicho", false},
//                                        {"OnlySzakrendelo", true}});
//   QDialog* picker = forms.form("TFormFixdata_Rendelok");
//   if (picker->property("SelectResult").toInt() == 0)
//       ... look up picker->property("SelectedKod") in fixdata_rendelok ...
//
// OnlyPszicho lists the psychology clinics only; otherwise OnlySzakrendelo
// lists the specialist clinics only (both filters apply in picker mode
// alone). SelectResult is 0 after "Kiválasztás" (SelectedKod is then the
// chosen clinic's key) and 1 after any other way of leaving, also when an
// earlier showing chose one.
class TFormFixdata_Rendelok : public core::TFormSablon02 {
    Q_OBJECT
    Q_PROPERTY(bool PickerMode MEMBER PickerMode)
    Q_PROPERTY(bool OnlyPszicho MEMBER OnlyPszicho)
    Q_PROPERTY(bool OnlySzakrendelo MEMBER OnlySzakrendelo)
    Q_PROPERTY(int SelectedKod MEMBER SelectedKod)
    Q_PROPERTY(int SelectResult MEMBER SelectResult)
public:
    explicit TFormFixdata_Rendelok(core::App& app, QWidget* parent = nullptr);

    bool PickerMode = false;
    bool OnlyPszicho = false;
    bool OnlySzakrendelo = false;
    int SelectedKod = 0;
    int SelectResult = 1;

    db::Query ZQueryRendelok;
    db::DataSource DataSourceRendelok{&ZQueryRendelok};

    ui::DbEdit* DBEditNev = nullptr;
    ui::DbEdit* DBEditIsz = nullptr;
    ui::DbEdit* DBEditTelepules = nullptr;
    ui::DbEdit* DBEditCim = nullptr;
    ui::DbEdit* DBEditTelefon = nullptr;
    ui::DbCheckBox* DBCheckBoxPszicho = nullptr;
    ui::DbCheckBox* DBCheckBoxSzakrendelo = nullptr;

    QWidget* PanelSelect = nullptr;
    QToolButton* SpeedButtonSelected = nullptr;    // "Kiválasztás"
    QToolButton* SpeedButtonSelectClose = nullptr; // "Kilépés"
    QToolButton* SpeedButtonUpRoll = nullptr;      // "Adatok szerkesztése"
    QToolButton* SpeedButtonDownroll = nullptr;    // "Adatok kiválasztása"
    QToolButton* SpeedButtonUtca = nullptr;        // "Utcanév kiválasztása"
    QToolButton* SpeedButton1 = nullptr;           // "Intézménykód kiválasztása"

    // The list's statement for the current mode and filters, from fixed texts only.
    QString ListSql() const;

    void FormShow() override;
    void SpeedButtonSelectedClick();
    void SpeedButtonSelectCloseClick();
    void SpeedButtonUpRollClick();
    void SpeedButtonDownrollClick();
    void SpeedButtonUtcaClick();
    void SpeedButton1Click();
    void SpeedButtonHelpClick() override;

protected:
    void AfterOpenList() override;

private:
    void showEditing(bool on);
};

// "Intézmény kódok": the official referral institutions under their
// counties. In picker mode (opened from the clinics form) a chosen
// institution fills the name, institution code and area of the clinics
// form's current row, which it leaves in edit mode; a county does nothing.
class TFormFixdata_Beutalas : public TFormTreePicker {
    Q_OBJECT
public:
    explicit TFormFixdata_Beutalas(core::App& app, QWidget* parent = nullptr);

protected:
    void WriteChoice(const QString& nodeText, const QString& code) override;
};

} // namespace basedata
