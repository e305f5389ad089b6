#pragma once
// Read-only access to dBase tables (".dbf") of other practice programs, over
// shapelib's DBF functions, with the memo file beside the table (".dbt" of
// dBase III and IV, ".fpt" of FoxPro) read here.
//
//   legacy::DbaseTable t(QDir(folder).filePath("Partner.dbf"));   // throws legacy::Error
//   const int nev = t.fieldIndex("CNÉV");                          // ignoring case
//   for (const legacy::Row& row : t.readAll()) ... row[nev] ...
//
// Values: character and memo fields as QString (trailing blanks dropped,
// converted from the table's code page), dates as QDate (a blank or
// impossible date is null), logical fields as bool (null when unset),
// numeric fields as qint64 without decimals, else double. Deleted records
// are skipped; rows come in file order. The header's sizes are checked
// against the file's before shapelib opens it, a memo's block number against
// the memo file's size before it is used; a damaged table is an Error.
#include "platform/legacy/paradox.h"   // Error, Row

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

namespace legacy {

struct DbaseField {
    QString name;       // converted from the table's code page
    char type = 'C';    // the field's native type letter: C, D, L, N, F, M, ...
    int width = 0;
    int decimals = 0;
};

class DbaseTable {
public:
    // Opens the table and, when it has memo fields, its memo file. A file that
    // is missing, is not a dBase table, is shorter than its header says, or
    // whose memo file is missing is an Error naming it.
    explicit DbaseTable(const QString& path);
    ~DbaseTable();
    DbaseTable(const DbaseTable&) = delete;
    DbaseTable& operator=(const DbaseTable&) = delete;

    QString path() const { return m_path; }
    const QVector<DbaseField>& fields() const { return m_fields; }
    int fieldIndex(const QString& name) const;   // ignoring letter case; -1 when absent
    // Records in the file, deleted ones included.
    int recordCount() const;
    // The code page the text is read with: the .cpg file's, else the
    // language-driver byte's, else 852.
    int codePage() const { return m_codePage; }

    // Calls `row` for every record that is not deleted, in file order;
    // stops when it returns false.
    void forEach(const std::function<bool(const Row&)>& row);
    QVector<Row> readAll();

private:
    QString memoText(const char* field, int width);

    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_path;
    QVector<DbaseField> m_fields;
    int m_codePage = 852;
};

// The code page of a language-driver byte; 0 when the byte names none we know.
int codePageOfLanguageDriver(int ldid);

} // namespace legacy
