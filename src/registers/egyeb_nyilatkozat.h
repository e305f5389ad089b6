#pragma once
#include "core/dbselectdata.h"
#include "core/dm.h"
#include "core/sablon.h"
#include "platform/report/report.h"

class QToolButton;

namespace core {
class TownLookup;
}
namespace ui {
class DbComboBox;
class DbDateEdit;
class DbEdit;
class DbGrid;
class DbMemo;
}

namespace registers {

// "Egészségügyi nyilatkozat": the epidemiological health declarations of
// the user's current employer and site. A declaration is made for an
// employee of the site who has a base status with the epidemiological flag;
// starting one marks those employees (dolgozo.masol) and offers them in the
// employee picker, which fills the person's data, the judging doctor and the
// service's address. F5 prints the current declaration.
class TFormEgyeb_Nyilatkozat : public core::TFormSablon02 {
    Q_OBJECT
public:
    explicit TFormEgyeb_Nyilatkozat(core::App& app, QWidget* parent = nullptr);

    db::Query ZQueryEgyeb_Nyilatkozat{&dm().ZConnection};
    db::DataSource DataSourceEgyeb_Nyilatkozat{&ZQueryEgyeb_Nyilatkozat};
    // The marked employees of the site by name, read a bounded page at a
    // time (the whole page, or the names beginning with the typed text).
    db::Query ZQueryDolgozo{&dm().ZConnection};
    db::DataSource DataSourceDolgozo{&ZQueryDolgozo};
    // The jobs of the declaration's employee (the activity picker's list).
    db::Query ZQueryDolgozo_Feor{&dm().ZConnection};
    db::DataSource DataSourceDolgozo_Feor{&ZQueryDolgozo_Feor};
    db::Query ZQueryFixData_Helyseg{&dm().ZConnection};
    core::TDBSelectData DBSelectDataDolgozo;
    core::TDBSelectData DBSelectDataTevekenyseg;
    // Rows the employee picker reads at once.
    int PickerRows = 100;

    ui::DbEdit* DBEditNev = nullptr;
    ui::DbComboBox* DBComboBoxBesorolas = nullptr;
    ui::DbEdit* DBEditTevekenyseg = nullptr;
    ui::DbEdit* DBEditOCim = nullptr;
    ui::DbEdit* DBEditKeltHely = nullptr;
    ui::DbDateEdit* DBDateEditKelt = nullptr;
    ui::DbMemo* DBMemoNyilatkozat = nullptr;
    ui::DbGrid* DBGridHelyseg = nullptr;
    core::TownLookup* TownList = nullptr;
    QToolButton* SpeedButtonTevekenyseg = nullptr;   // "Tevékenységikör kiválasztása"
    QToolButton* SpeedButtonUtca = nullptr;          // "Utcanév kiválasztása"

    report::Report QuickRep1;
    report::CompositeReport QRCompositeReport1;

    void FormShow() override;
    void FormClose() override;

    // Marks the employees of the user's site who may make a declaration: in
    // one statement and one transaction, masol of every employee of the site
    // becomes whether the employee has a base status of that employer and
    // site with the epidemiological flag.
    void MarkEmployees();
    // Reads the picker's first page, or the marked names beginning with `typed`.
    void ReadPickerList(const QString& typed = QString());
    void SpeedButtonTevekenysegClick();
    void SpeedButtonUtcaClick();

    // The printout of the current declaration, as the print button shows it.
    report::Document PrepareReport();
    // The lines the printout joins from the row.
    QString ClassificationLine() const;
    QString PersonAddress() const;
    QString DoctorAddress() const;
    QString SigningLine() const;

protected:
    void PreviewReport() override;
    // The employee picker and the copies from the chosen employee.
    void SetInsertDefaults() override { PickEmployee(); }
    void AfterOpenList() override;

private:
    void BeforeNewDeclaration();
    void PickEmployee();
    void buildReport();
    void fillReport();
    QString text(const char* column) const;
    QVariant userValue(const char* name) const;
    QHash<QString, report::Element*> m_labels;
};

} // namespace registers
