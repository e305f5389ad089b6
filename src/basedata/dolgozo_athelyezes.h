#pragma once
// Copy and move of an employee between employers and sites.
//
// The copy makes a new employee at the user's current employer and site from
// the personal data of any employee; the move takes an employee with every
// record that names his employer and site to another site, in one
// transaction.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

namespace core {
class App;
}
namespace db {
class Connection;
}

namespace basedata {

// The tables whose rows follow a moved employee, in the order they are
// rewritten. Each names its employer, site and employee columns after itself
// (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod). A table that is
// not in the database (its form is not installed yet) holds no rows and is
// skipped. The jobs (dolgozo_feor) follow the employee by key; the
// declarations keep the employer and site they were made at.
const QStringList& EmployeeMoveTables();

struct DetailRows {
    QString table;
    int rows = 0;
};
// The employee's rows in every listed table that exists, in list order.
QVector<DetailRows> CountEmployeeRows(db::Connection& connection, qint64 dolgozoKod);

// The message of a move to the employee's own employer and site.
QString SamePlaceMessage();

// Moves the employee and his listed rows to the employer and site, all in one
// transaction: the employee row is locked first, then each table is rewritten
// with one statement and `advance` is told its row count, then the employee
// row itself. Any failure (the employee deleted meanwhile, the site gone, the
// same place, a database refusal) rolls everything back and is thrown, so
// that the employee stays whole where he was. Detail rows are not stamped.
void MoveEmployee(db::Connection& connection, qint64 dolgozoKod, qint64 partnerKod, qint64 telephelyKod,
                  const QVector<DetailRows>& counts, const std::function<void(int rows)>& advance = {});

// Copies the personal data of employee sourceKod into a new employee of the
// employer and site: every column of the source by name except the key, the
// employer and site, the status, the entry and exit dates, the document kind
// (the form's default), the EU card, the working order and the school; the
// creation stamp is the copying user's. No check runs: the copy is corrected
// through the employee form. Returns the new key.
qint64 CopyEmployee(core::App& app, qint64 sourceKod, qint64 partnerKod, qint64 telephelyKod);

} // namespace basedata
