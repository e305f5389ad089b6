#pragma once
// The single-table import: the rows of one Paradox table loaded into one
// table of the database through pairs of destination and source fields.
//
// The load is one transaction (the emptying too): rows go in by COPY, a
// batch of thousands at a time, each value as the text a parameter would
// carry; the table and its columns reach the SQL only as quoted identifiers
// taken from the catalogue. A refused batch sends the load round again up to
// it and then that batch row by row, to find the row. A row the
// database refuses rolls everything back and is reported by its number, its
// destination field and the server's text (SingleLoadError).
#include "administration/legacyimport.h"   // ImportUser
#include "core/tablecatalogue.h"
#include "platform/legacy/paradox.h"

#include <QString>
#include <QVector>

#include <functional>
#include <stdexcept>

namespace db {
class Connection;
}

namespace administration {

// One entry of the target list: the data module's name of the table's query
// and the table.
struct ImportTarget {
    QString queryName;
    QString table;
};

// "ZQuery" and the table's name with each part after an underscore
// capitalised: dolgozo_alap gives ZQueryDolgozo_Alap.
QString queryNameOf(const QString& table);
// The database's tables (views left out) by their query names, sorted.
QVector<ImportTarget> singleImportTargets(db::Connection& connection);

struct DestinationField {
    QString name;
    bool required = false;   // NOT NULL without a default
};
// The columns a load may write, in table order (a user's password hash is
// never offered).
QVector<DestinationField> destinationFields(db::Connection& connection, const core::TableInfo& table);

struct FieldPair {
    QString dest;
    QString source;
    bool required = false;
};

class SingleLoadError : public std::runtime_error {
public:
    SingleLoadError(int row, QString field, QString text);
    int row;          // 1-based row of the external table; 0 when not a row's fault
    QString field;    // the destination field, when known
    QString text;     // the server's (or the reader's) text
    // What the user is told.
    QString message() const;
};

class SingleTableLoader {
public:
    SingleTableLoader(db::Connection& connection, core::TableInfo table, ImportUser user);

    std::function<void(int)> range;      // the external table's row count
    std::function<void(int)> position;   // rows done, after each batch

    // Loads every row of the external table; the rows stored. Throws
    // SingleLoadError (nothing stored, the table as before).
    int load(legacy::ParadoxTable& source, const QVector<FieldPair>& pairs, bool emptyFirst);

private:
    db::Connection& m_conn;
    core::TableInfo m_table;
    ImportUser m_user;
};

} // namespace administration
