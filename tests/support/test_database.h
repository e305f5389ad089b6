#pragma once
#include "platform/db/connection.h"

#include <gtest/gtest.h>

#include <QString>
#include <memory>

namespace testsupport {

// Server address from PGHOST/PGPORT/PGUSER/PGPASSWORD (as pg_virtualenv sets them).
db::ConnectionParams serverParams(const QString& database);

// Database every test database is cloned from: $ZELVO_TEST_TEMPLATE or zelvonet_test_template.
QString templateDatabaseName();

// A fresh database cloned from the template, dropped again by the destructor.
class TestDatabase {
public:
    TestDatabase();   // throws db::Error (a missing template says which program builds it)
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const QString& name() const { return m_name; }
    db::ConnectionParams params() const { return serverParams(m_name); }

private:
    QString m_name;
};

// One database and one open connection for every test of a suite:
//   class MySuite : public testsupport::DatabaseTest {};
//   TEST_F(MySuite, ...) { conn().exec(...); }
class DatabaseTest : public ::testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    static db::Connection& conn();
    static const TestDatabase& database();

protected:
    void SetUp() override; // fails the test when the suite's database could not be made

private:
    static std::unique_ptr<TestDatabase> s_database;
    static std::unique_ptr<db::Connection> s_connection;
    static QString s_setupError;
};

} // namespace testsupport
