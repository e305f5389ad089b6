#pragma once
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVector>
#include <exception>

namespace db { class Connection; }

namespace core {

// Copies database rows by column name, one INSERT … SELECT … RETURNING per
// table, all inside one transaction: the copy exists whole or not at all.
//
// Every column that the target and the source share by name is copied,
// except the target's key (it takes its sequence default) and the columns
// given a value of their own. Texts are cut to the target column's width; a
// null source value leaves the target column's insert default (false for a
// boolean without one).
struct RowCopy {
    QString table;                      // target table
    QString sourceTable;                // "": the target table
    QString keyColumn;                  // the target's key, filled by its sequence
    QString sourceKeyColumn;            // "": keyColumn
    QMap<QString, QVariant> values;     // column := value instead of the source's (parent links, employer, site)
    QString nameColumn;                 // column that gets the prefix and the suffix; "": none
    QString namePrefix;                 // "_Imp_" ...
    QString nameSuffix;                 // " - Duplikálva" ...
    // Creation stamp: true writes the copying user, today and the time now
    // into c_userid, c_date, c_time (and the user's group into group_name);
    // false copies the source's stamp.
    bool renewStamp = true;
    // True: a null source value is copied as null (no insert default, no
    // false for a boolean), for copies that must keep "not answered".
    bool keepNulls = false;
    QString userId;                     // login name for the renewed stamp
    QString groupName;                  // "": group_name is copied

    // Detail tables: the rows whose parentColumn holds the source key are
    // copied with parentColumn := the new master key.
    struct Detail {
        QString table;
        QString sourceTable;            // "": table
        QString keyColumn;
        QString parentColumn;           // link to the master in the target
        QString sourceParentColumn;     // "": parentColumn
        QMap<QString, QVariant> values;
        bool renewStamp = true;
    };
    QVector<Detail> details;

    // Copies the row whose source key is `sourceKey` with its detail rows and
    // returns the new row's key. Throws db::Error after rolling back; with
    // an own transaction already open on the connection the caller's
    // transaction is used and left to the caller.
    QVariant copy(db::Connection& connection, const QVariant& sourceKey) const;
};

// RowCopy reads each table's columns from the catalogue once per database
// session; whatever changes the schema afterwards (the SQL console, update
// scripts run from the program) calls this so that the next copy reads them
// again.
void ForgetTableColumns();

// The message a form shows when a copy failed: "A másolás nem sikerült!" and
// the database's text.
void ShowCopyFailure(const std::exception& e);

} // namespace core
