#pragma once
#include "basedata/anamnezis.h"
#include "core/dbselectdata.h"

class QCheckBox;

namespace core {
class TPanelPrinterCenter;
}

namespace basedata {

// One group of care flags: its caption and its columns with their captions.
struct CareGroup {
    QString caption;
    QVector<std::pair<QString, QString>> flags;   // column, caption
    static const QVector<CareGroup>& Screen();     // the form's four groups
};

// Care given to the current employee outside the fitness examinations; a new
// row may be tied to one of the employee's urgent-care journal entries.
class TFormDolgozo_Ellatas : public TFormAnamnezis {
    Q_OBJECT
public:
    explicit TFormDolgozo_Ellatas(core::App& app, QWidget* parent = nullptr);
    ~TFormDolgozo_Ellatas() override;

    static const QString UrgentCare;   // "Sürgős ellátás"

    db::Query& ZQueryDolgozo_Ellatas = ZQueryList;
    db::Query ZQueryDolgozo_Alap{&dm().ZConnection};
    db::DataSource DataSourceDolgozo_Alap{&ZQueryDolgozo_Alap};
    db::Query ZQuerySearch_Ellatas{&dm().ZConnection};
    core::TDBSelectData DBSelectData1;
    core::TDBInfoLabel* DBInfoLabelNaploszam = nullptr;
    ui::DbDateEdit* DBDateEditDatum = nullptr;
    core::TPanelPrinterCenter* PanelPrinterCenter = nullptr;
    QCheckBox* CheckBox1 = nullptr;   // "Mindegyik nyomtatása"

    void FormShow() override;
    void FormClose() override;
    void SpeedButton23Click();        // "Nyomtatás indítása"

protected:
    void SetInsertDefaults() override;
    bool PrintsList() const override;
    void PrintKey() override;

private:
    void buildReport();
};

} // namespace basedata
