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
        int passedOver = 0;         // values a column could not take
        QStringList skippedCopiers; // new tables the database does not have (yet)
    };

    // The old tables and map files the full import will read that are
    // missing or do not open, one line each; empty when all are there.
    QStringList preflightFull(const ImportOptions& options);
    // The full import (the database must hold no employer).
    Summary runFull(const ImportOptions& options);

    // The selective import. Each call is one transaction; the outcome says
    // what happened, the summary lists refused rows.
    enum class Outcome { Copied, Exists, NoRow, Refused, NoParent };
    Outcome copyPartnerWithSites(qint64 oldPartnerKod);
    Outcome copySite(qint64 oldPartnerKod, qint64 oldSiteKod, qint64 targetPartnerKod);
    Outcome copyEmployee(qint64 oldDolgozoKod, qint64 oldPartnerKod, qint64 oldSiteKod,
                         qint64 targetPartnerKod, qint64 targetSiteKod);
    // Files the selective import's copies read; empty when all are there.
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
        QVector<QPair<int, int>> pairs;   // old field -> column, in map order
    };
    using Values = QVector<std::optional<QVariant>>;

    QVector<MapLine> map(const QString& file);
    Prepared prepare(const OldTable& old, const core::TableInfo& table, const QVector<MapLine>& lines);
    Values mapRow(const Prepared& p, const legacy::Row& row);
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
    QStringList checkFiles(const QStringList& oldTables, const QStringList& maps);
    void treeFiles(const QVector<CopierSpec>& tree, QStringList& oldTables, QStringList& maps);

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
    int m_lastPassedOver = 0;   // values the last mapRow could not place
};

} // namespace administration
