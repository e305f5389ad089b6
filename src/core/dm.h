#pragma once
#include "platform/db/connection.h"
#include "platform/db/query.h"

#include <QObject>

namespace core {

class App;

// The data module: the one connection of the client, the datasets that many
// forms share, and the shared dataset services.
class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(App& app, QObject* parent = nullptr);
    ~TDM() override;

    // Reads the settings, connects and maintains the schema. False when the
    // connection could not be made or the schema could not be built (the
    // user has been told; the program ends).
    bool DataModuleCreate();
    // Uses a connection that is already open (tests) and sets up the datasets.
    void attach(const db::ConnectionParams& params);

    App& app() const { return m_app; }

    db::Connection ZConnection;
    db::Query ZQueryUser;
    db::Query ZQueryUser_Login;
    db::Query ZQueryUser_Group;
    db::Query ZQueryTulajdonos;
    db::DataSource DataSourceTulajdonos;
    db::Query ZQueryVerzio;
    db::Query ZQueryServer_Down;
    db::Query ZQueryServer_Version;
    db::Query GetIszamQuery;       // postal code of a town
    db::Query GetTelepulesQuery;   // town of a postal code
    db::Query ZQueryPartner;       // every employer, by name
    db::Query ZQueryTelephely;     // the sites of one employer (parampkod)

    bool TableExists(const QString& tableName);

    // Stamps the creation or change columns of a row about to be posted.
    void SetAuditFields(db::DataSet& dataSet);
    // The before-post handler of the stamped datasets.
    void ZQueryBeforePost(db::DataSet& dataSet) { SetAuditFields(dataSet); }

    // Paging of a list query (called from its before-open): rewrites its
    // limit line for the page (index from 0) with LimitNum rows per page (50
    // when the setting is not positive), or empties it with the limit off.
    // The order is made total first, so that no row shows on two pages or on
    // none: the order clause gets orderKey (default: the query's keyField) as
    // its last item unless it already orders by it.
    void SetSQLLimit(db::Query& query, int pageIndex, bool limitOff, const QString& orderKey = QString());
    // Number of rows the list query returns without its order and limit
    // (called from its after-open); one count statement with the query's
    // parameters, run by a temporary query "GetSQLRowCountSQL".
    int GetSQLRowCount(const db::Query& query);

    // Postal-code catalogue (fixdata_helyseg), exact match; "" when not found.
    QString GetIszam(const QString& telepules);
    QString GetTelepules(const QString& isz);
    // Gives the postal-code and town fields of an open dataset the change
    // handlers that fill each other from the catalogue: a new postal code
    // writes its town, a new town its postal code, each only when the
    // catalogue knows it, with the other field's handler detached meanwhile.
    // Field handlers survive a reopen; call again when the columns change.
    void LinkPostalCodeAndTown(db::DataSet& dataSet, const QString& codeField = QStringLiteral("isz"),
                               const QString& townField = QStringLiteral("telepules"));

    // The folder of the client's own web and download cache, emptied at start.
    static QString cacheFolder();
    static void ClearCache();

private:
    void setUpDatasets();
    bool maintainSchema();

    App& m_app;
};

} // namespace core
