#pragma once
#include "platform/db/query.h"

namespace core {

// The current employee: the employee form's current row, the employee's jobs
// and the current employer's row. Every per-employee form works on it while
// it is open: it lists its rows by dolgozo_kod, binds its labels and reports
// to the row's fields and copies the current job into its records. The
// employee form provides it while it exists, as App::FormDolgozok:
//
//   CurrentEmployee* employee = app.FormDolgozok;
//   if (employee && employee->HasEmployee())
//       label->setDataSource(&employee->DataSourceDolgozo());
class CurrentEmployee {
public:
    virtual ~CurrentEmployee() = default;

    // The employee list; its current row is the current employee.
    virtual db::Query& ZQueryDolgozo() = 0;
    virtual db::DataSource& DataSourceDolgozo() = 0;
    // The current employee's jobs (feor, beosztas), ordered by code.
    virtual db::Query& ZQueryDolgozo_Feor() = 0;
    virtual db::DataSource& DataSourceDolgozo_Feor() = 0;
    // The current employer (the logged-in user's partner_kod).
    virtual db::Query& ZQueryPartner() = 0;
    // Reopens the job list for the current row unless a job is being edited.
    virtual void ReopenJobList() = 0;

    // The list is open and has a current row.
    bool HasEmployee()
    {
        const db::Query& q = ZQueryDolgozo();
        return q.isActive() && !q.isEmpty();
    }
    // dolgozo_kod of the current employee; 0 when there is none.
    qint64 DolgozoKod() { return HasEmployee() ? ZQueryDolgozo().fieldByName(QStringLiteral("dolgozo_kod")).asInteger() : 0; }
    // A field of the current employee's row; invalid when there is none.
    QVariant Value(const QString& fieldName)
    {
        const db::Field* f = HasEmployee() ? ZQueryDolgozo().findField(fieldName) : nullptr;
        return f ? f->value() : QVariant();
    }
};

} // namespace core
