#pragma once
#include "basedata/anamnezis.h"
#include "core/dbselectdata.h"

class QToolButton;

namespace examinations {

// Eye examinations of the current employee for screen work, with the
// information sheet. Every post warns when none of the employee's base
// statuses marks screen work.
class TFormDolgozo_Kepernyo : public basedata::TFormAnamnezis {
    Q_OBJECT
public:
    explicit TFormDolgozo_Kepernyo(core::App& app, QWidget* parent = nullptr);
    db::Query& ZQueryDolgozo_Kepernyo = ZQueryList;
    db::Query Search_ZQueryDolgozo_Alap{&dm().ZConnection};
    core::TDBSelectData DBSelectDataTevekenyseg;
    core::TDBInfoLabel* DBInfoLabel12 = nullptr;     // the row's signing doctor
    QToolButton* SpeedButton3 = nullptr;             // "Aláíró orvos nevének frissítése"
    QToolButton* NyilvSpeedButton = nullptr;         // "Tevékenységikör kiválasztása"

    static const QString Warning;   // "A dolgozó kockázatainál nem szerepel a képernyős munka!"

    void FormShow() override;
    void SpeedButton3Click();
    void NyilvSpeedButtonClick();
    // Tells the user when no base status of the employee marks screen work.
    void WarnScreenWork();

protected:
    void SetInsertDefaults() override;
    bool CheckRecord() override;
    bool BeforeReport() override;

private:
    void buildSheet();
    // Writes a value into the current row; a browsing row is posted at once.
    void changeRow(const QString& fieldName, const QVariant& value);
    QMap<QString, report::Element*> m_sheet;
};

} // namespace examinations
