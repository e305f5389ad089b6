#pragma once
#include <QDate>
#include <QString>

namespace core {
class App;
}
namespace db {
class DataSet;
class Query;
}
namespace ui {
class DbGrid;
}

namespace basedata {

// The patients' pseudo-employer and its site: never listed among employers.
constexpr qint64 PatientPartnerKod = 999999999;
constexpr qint64 PatientTelephelyKod = 999999999;
// Row colours (TColor values): an employer under contract, a closed site.
constexpr int ContractColor = 4036593;
constexpr int ClosedSiteColor = 5994751;

struct PartnerListOptions {
    bool singleEmployer = false;     // only the employer selectedPartnerKod
    qint64 selectedPartnerKod = 0;
    bool hideEnded = false;          // leave out employers whose contract has an end date
};

// Writes the employer list's SQL (paging layout) and parameters for the
// logged-in user: the user "admin" sees every employer but the patients'
// pseudo-employer, any other user only those recorded by his own group.
void SetPartnerListSql(core::App& app, db::Query& query, const PartnerListOptions& options = {});

// The logged-in user's row, located in the data module's ZQueryUser; null
// when there is none.
db::DataSet* LoggedInUserRow(core::App& app);
bool IsAdminUser(core::App& app);

// Employer rows under contract in the contract colour, ended contracts red
// (red wins); closed sites with a closing date in the closed-site colour.
void ColorPartnerRows(ui::DbGrid* grid);
void ColorSiteRows(ui::DbGrid* grid);

// Positions the data module's employer and site datasets on the user's
// current employer and site and writes their names into the main window's
// status panels ("Partner: " / "Telephely: " before them when prefixed).
void ShowCurrentPartner(core::App& app, bool prefixed);

// The audit values for rows written by a statement instead of a dataset:
// what the data module's before-post stamps.
struct AuditStamp {
    QString user;
    QDate date;
    QString time;
    QString group;
};
AuditStamp CurrentStamp(core::App& app);

} // namespace basedata
