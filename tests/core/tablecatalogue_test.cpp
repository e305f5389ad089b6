/*
 * Checks that a table description handed out by TableCatalogue keeps its address and content while
 * many others are loaded, and that the description matches the real table. The fixture creates 120
 * small tables of the same shape and drops them afterwards.
 */
#include "core/tablecatalogue.h"
#include "support/test_database.h"

namespace {

class TableCatalogueTest : public testsupport::DatabaseTest {
protected:
    static constexpr int kTables = 120;
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        QString sql;
        for (int i = 0; i < kTables; ++i)
            sql += QStringLiteral("create table tc_t%1 (tc_kod serial primary key, nev varchar(12) not null, megj text);").arg(i);
        conn().executeScript(sql);
    }
    void TearDown() override
    {
        // "if exists" lets the clean-up go through even when some of the tables were not created.
        QString sql;
        for (int i = 0; i < kTables; ++i)
            sql += QStringLiteral("drop table if exists tc_t%1;").arg(i);
        conn().executeScript(sql);
    }
};

// A pointer taken early must still describe its table after many more
// tables were looked up (the catalogue grows while copiers hold pointers).
TEST_F(TableCatalogueTest, EarlyPointersSurviveLaterLookUps)
{
    core::TableCatalogue cat(conn());
    // Asked for in capitals, while the name comes back in lower case below; column names are
    // matched the same way.
    const core::TableInfo* first = cat.table(QStringLiteral("TC_T0"));
    ASSERT_NE(first, nullptr);
    for (int i = 1; i < kTables; ++i)
        ASSERT_NE(cat.table(QStringLiteral("tc_t%1").arg(i)), nullptr);
    EXPECT_EQ(cat.table(QStringLiteral("nincs_ilyen_tabla")), nullptr);
    EXPECT_EQ(first->name, QStringLiteral("tc_t0"));
    EXPECT_EQ(first->keyColumn, QStringLiteral("tc_kod"));
    // PostgreSQL names the sequence of a serial column table_column_seq.
    EXPECT_EQ(first->sequence, QStringLiteral("public.tc_t0_tc_kod_seq"));
    ASSERT_EQ(first->columns.size(), 3);
    EXPECT_EQ(first->columns[1].maxLength, 12);
    EXPECT_TRUE(first->columns[1].notNull);
    EXPECT_EQ(first->columnIndex(QStringLiteral("MEGJ")), 2);
    // The other spelling must lead to the same entry, not to a second copy of the description.
    EXPECT_EQ(cat.table(QStringLiteral("tc_t0")), first);
}

} // namespace
