#pragma once
// Read-only access to the Paradox tables of the earlier, file-based version
// (one ".db" file per table, memos in the ".mb" file beside it), over pxlib.
//
//   legacy::ParadoxTable t(legacy::findTable(folder, "PTelep"));  // throws legacy::Error
//   const int nev = t.fieldIndex("ptelep_nev");                   // ignoring case
//   for (const legacy::Row& row : t.readAll()) ... row[nev] ...
//
// Values are typed: alpha and memo fields as QString (UTF-8, converted from
// the table's own code page), numbers as qint64 or double, logical as bool,
// date, time and timestamp as QDate, QTime, QDateTime, binary fields as
// QByteArray; an empty field is a null QVariant, and so is a date, time or
// number outside its range.
//
// The file is trusted in nothing: the data blocks' chain is walked and
// checked before pxlib opens the file, the fields must fit in the record's
// bytes, memo places must lie within the memo file; a table that fails any
// of these, or whose reading runs out of memory, is an Error.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>
#include <stdexcept>

namespace legacy {

// A table that is missing, damaged or not a Paradox table at all. The message
// names the file.
class Error : public std::runtime_error {
public:
    Error(const QString& message, const QString& fileName);
    QString message() const { return m_message; }
    QString fileName() const { return m_fileName; }

private:
    QString m_message, m_fileName;
};

enum class FieldType {
    Alpha, Date, Short, Long, Currency, Number, Logical, Memo, Blob, FormattedMemo,
    Ole, Graphic, Time, Timestamp, AutoInc, Bcd, Bytes, Unknown
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::Unknown;
    int size = 0;   // bytes in the record
};

using Row = QVector<QVariant>;

// The path of the table "<name>.db" in the folder, whatever the letter case
// of the file's name and extension; empty when the folder has none.
QString findTable(const QString& folder, const QString& name);

class ParadoxTable {
public:
    // Opens the file and reads its header (fields, code page, row count).
    explicit ParadoxTable(const QString& path);
    ~ParadoxTable();
    ParadoxTable(const ParadoxTable&) = delete;
    ParadoxTable& operator=(const ParadoxTable&) = delete;

    // findTable + open; a table the folder lacks is an Error naming it.
    static std::unique_ptr<ParadoxTable> open(const QString& folder, const QString& name);

    QString path() const { return m_path; }
    const QVector<FieldDef>& fields() const { return m_fields; }
    int fieldIndex(const QString& name) const;   // ignoring letter case; -1 when absent
    int recordCount() const;
    // The DOS code page of the header, and the one the text is read with:
    // the same when iconv knows it, else 1250 (noted).
    int headerCodePage() const { return m_headerCodePage; }
    int codePage() const { return m_codePage; }

    // Every row in the order pxlib delivers them. Throws Error when the file
    // is shorter than its header says or a row cannot be read.
    QVector<Row> readAll();

    // What the reader had to make do with (no memo file, unknown code page),
    // one line each, for the importer's log.
    QStringList notes() const { return m_notes; }

private:
    QVector<Row> readRows();
    QByteArray blobData(const char* field, int size);

    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_path;
    QVector<FieldDef> m_fields;
    int m_headerCodePage = 0, m_codePage = 1250;
    QStringList m_notes;
};

} // namespace legacy
