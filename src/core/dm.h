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

    bool TableExists(const QString& tableName);

    // Stamps the creation or change columns of a row about to be posted.
    void SetAuditFields(db::DataSet& dataSet);
    // The before-post handler of the stamped datasets.
    void ZQueryBeforePost(db::DataSet& dataSet) { SetAuditFields(dataSet); }

    // The folder of the client's own web and download cache, emptied at start.
    static QString cacheFolder();
    static void ClearCache();

private:
    void setUpDatasets();
    bool maintainSchema();

    App& m_app;
};

} // namespace core
