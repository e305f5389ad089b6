#pragma once
// The old-version import: copies the earlier version's Paradox tables into
// the database through the field-map files and the copy trees
// (administration/copytrees.h).
//
// Each import is one transaction: the whole full import, and each copy of
// the selective import. A row the database refuses (a data or constraint
// error) is rolled back to its own savepoint, dropped with the rows that hang
// on it, and listed; any other failure (an old table that cannot be read, a
// statement that fails) rolls everything back and throws ImportError naming
// the cause. Old tables are read once per importer and their rows found
// through in-memory indexes (administration/olddata.h); the rows are sent in
// blocks (administration/importbatch.h).
#include "administration/copytrees.h"
#include "administration/fieldmap.h"
#include "administration/importbatch.h"
#include "administration/olddata.h"
#include "core/tablecatalogue.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

namespace db {
class Connection;
}

namespace administration {

// The four catalogue boxes of the wizard's second step.
struct ImportOptions {
    bool CopyStreets = false;
    bool CopyChemicals = false;
    bool CopyClinics = false;
    bool CopyPsySamples = false;
};

// What a window shows while an import runs; every member may be left empty.
struct ImportObserver {
    std::function<void(const QString&)> caption;   // the copy in progress
    std::function<void(const QString&)> log;       // one finished step or copier
    std::function<void(int)> range;                // rows of the current copy
    std::function<void(int)> position;             // rows done of it
    std::function<void()> repaint;                 // every few hundred rows
};

// The import stopped and nothing of it was stored.
class ImportError : public std::runtime_error {
public:
    explicit ImportError(const QString& cause);
    QString cause;
};

// The user the copied rows are stamped with.
struct ImportUser {
    QString login;
    QString groupName;
    qint64 userKod = 0;
};

class LegacyImporter {
public:
    // oldFolder: the old data folder; importFolder: the folder of the
    // field-map files (the program's Import folder).
    LegacyImporter(db::Connection& connection, ImportUser user, QString oldFolder, QString importFolder);

    ImportObserver observer;

    struct Summary {
        int skippedEmployees = 0;
        QStringList refused;        // one line a refused row: table, old key, the server's text
        int passedOver = 0;         // values a column could not take (each named in the log)
        int cutValues = 0;          // texts cut to their column's width (each named in the log)
        int rowsWithoutMap = 0;     // old rows left out because their map pairs no field
        QStringList skippedCopiers; // new tables the database does not have (yet)

        // The run's last log line: "Rendben" only when every old value and
        // row was taken, else what was cut, passed over, refused or left out.
        QString closingLine() const;
    };

    // What stops the full import before it starts, one line each: old tables
    // and map files that are missing or do not open, old fields that the
    // program or a map reads and the old table lacks, map lines into columns
    // the new table lacks. Empty when the run can go on. Also fills
    // unpairedMaps().
    QStringList preflightFull(const ImportOptions& options);
    // The maps the last preflight found without a pairing line for an old
    // table that has rows, one line each ("dolgozo_orvalk.imp nem tartalmaz
    // mezőpárosítást ..."): their copies would store nothing but links and
    // stamps, so they are left out.
    const QStringList& unpairedMaps() const { return m_unpairedMaps; }
    // The full import (the database must hold no employer).
    Summary runFull(const ImportOptions& options);

    // The selective import. Each call is one transaction; the outcome says
    // what happened, the summary lists refused rows.
    enum class Outcome { Copied, Exists, NoRow, Refused, NoParent };
    Outcome copyPartnerWithSites(qint64 oldPartnerKod);
    Outcome copySite(qint64 oldPartnerKod, qint64 oldSiteKod, qint64 targetPartnerKod);
    Outcome copyEmployee(qint64 oldDolgozoKod, qint64 oldPartnerKod, qint64 oldSiteKod,
                         qint64 targetPartnerKod, qint64 targetSiteKod);
    // What stops the selective import's copies, as preflightFull.
    QStringList preflightSelective();

    // Rows sent in one statement (1: each row on its own).
    void setBlockSize(int rows) { m_batch.setBlockSize(rows); }

    const Summary& summary() const { return m_summary; }
    OldData& oldData() { return m_old; }
    core::TableCatalogue& catalogue() { return m_catalogue; }

private:
    struct Keys {
        QHash<char, qint64> oldKey, newKey;
        QHash<char, int> newRow;   // a key of a row still waiting in the batch
        int row = -1;              // the waiting row these copies hang on
    };
    struct Prepared {
        const core::TableInfo* table = nullptr;
        const OldTable* old = nullptr;
        QVector<QPair<int, int>> pairs;   // old field -> column, in map order
    };
    // An old table with the fields the program reads in it and the map that
    // pairs the rest, for the preflight.
    struct OldNeed {
        QString oldTable;
        QString mapFile;
        QStringList keyFields;
        QString table;   // the new table
    };
    using Values = QVector<std::optional<QVariant>>;

    QVector<MapLine> map(const QString& file);
    Prepared prepare(const OldTable& old, const core::TableInfo& table, const QVector<MapLine>& lines);
    // The row's values in the new table's columns; a text longer than its
    // column is cut to it, a value the column cannot take is left out, and
    // each of them gets a log line (held until the row is stored).
    Values mapRow(const Prepared& p, const legacy::Row& row, const QString& oldKey);
    // True (and the rows counted, the map named once in the log) when the
    // map pairs no field.
    bool unpaired(const QString& mapFile, const QVector<MapLine>& lines, int rows);
    void setColumn(const core::TableInfo& t, Values& v, const QString& column, const QVariant& value);
    void stamp(const core::TableInfo& t, Values& v, bool insert);
    // Inserts the row under a savepoint; the new key, or none when refused.
    std::optional<qint64> insert(const core::TableInfo& t, const Values& v, const QString& oldKey);
    void runTree(const QVector<CopierSpec>& tree, const Keys& keys, bool log);
    void runCopier(const CopierSpec& spec, const Keys& keys, bool log);
    void restartAt(const core::TableInfo& t, qint64 value);
    void restartAfterMax(const core::TableInfo& t);
    void raiseAboveMax(const core::TableInfo& t);
    QSet<qint64> keysOf(const QString& table);
    void caption(const QString& c);
    void logLine(const QString& l, int owner = -1);
    void showLine(const QString& l);
    // Plans the row in the batch, with the values the last mapRow passed over.
    int plan(const core::TableInfo& t, Values v, const QString& oldKey, int parent = -1,
             ImportBatch::Links links = {});
    void refuse(const core::TableInfo& t, const QString& oldKey, const QString& message);
    void tick();
    const core::TableInfo* target(const QString& table);
    void copyTopLevel(const TopLevelCopy& copy);
    template <class F> void inTransaction(F&& body);
    QStringList checkFiles(const QVector<OldNeed>& needs);
    void treeFiles(const QVector<CopierSpec>& tree, QVector<OldNeed>& needs);
    // Restarts the table's key sequence at its first free key: above the
    // highest key the table holds, or at 1 when it is empty.
    void restartAtFirstFree(const core::TableInfo& t);

    db::Connection& m_conn;
    ImportUser m_user;
    QString m_importFolder;
    OldData m_old;
    core::TableCatalogue m_catalogue;
    ImportBatch m_batch;
    Summary m_summary;
    QHash<QString, QVector<MapLine>> m_maps;
    QSet<QString> m_touched;   // tables rows were stored in (selective sequence raise)
    int m_ticks = 0, m_position = 0;
    QStringList m_notes;         // the log lines of the values the last mapRow cut or passed over
    QStringList m_unpairedMaps;  // of the last preflight
    QSet<QString> m_unpairedLogged;
};

} // namespace administration
