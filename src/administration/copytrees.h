#pragma once
// The table copiers of the old-version imports, as data: for each pair of an
// old and a new table, the old query's link fields, the field-map file, the
// columns the program sets, the caption and the log line, and the copiers
// run for each stored row.
//
// Keys are named by letters: P and T the employer and site, D the employee,
// F a survey, A a base status, O a vaccination, H a boatman record, E an
// exposure notification, L a laboratory request, Y a psychosocial
// examination, B a biological assessment. A filter compares an old link field
// with the OLD key of its letter; a program-set column takes the NEW key.
#include <QString>
#include <QStringList>
#include <QVector>

namespace administration {

struct KeyLink {
    QString name;   // old field (filter) or new column (program-set)
    char key;       // the key letter
};

struct CopierSpec {
    QString order;       // "2.1", "S4"...
    QString table;       // the new table
    QString oldTable;    // the old table (name as the old queries write it)
    QVector<KeyLink> filter;
    QString mapFile;     // in the Import folder
    QVector<KeyLink> sets;
    // For copiers with children: the old row's key field and the letter its
    // old and new keys get for the children.
    QString oldKeyField;
    char childKey = 0;
    QString caption;     // empty: the previous caption stays
    QString logLine;     // empty: no log line
    QVector<CopierSpec> children;

    // First-level copiers add no log line when they find no old row; deeper
    // ones still do.
    bool firstLevel() const { return !order.contains(QLatin1Char('.')); }
};

// An employee's records, run for each stored employee.
const QVector<CopierSpec>& employeeTree();
// A survey's sub-tables, run for each stored survey (full import only).
const QVector<CopierSpec>& surveyTree();

// A copy of a whole old table into a new one, run once by the full import
// (the first three are the selective import's too).
struct TopLevelCopy {
    // Which catalogue box of the wizard asks for it; Always: none does.
    enum class Choice { Always, PsySamples, Streets, Chemicals, Clinics };
    QString table;      // the new table
    QString oldTable;
    QString mapFile;
    Choice choice;
    QString caption;
    QString logLine;
    // Old fields the program itself reads (keys, links, the order): an old
    // table without one of them cannot be copied.
    QStringList keyFields = {};
};

// In the order the full import runs them.
const QVector<TopLevelCopy>& topLevelCopies();
// The entry of the new table; nullptr when none.
const TopLevelCopy* topLevelCopy(const QString& table);

// Every copier of a tree, depth first.
QVector<const CopierSpec*> flatten(const QVector<CopierSpec>& tree);

} // namespace administration
