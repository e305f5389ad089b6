/*
 * Checks how list queries are paged, counted, reordered and stamped. The first half works on text
 * alone: a query is a list of lines, and each rewrite recognises clauses by the lines they begin
 * on, so the cases fix both the resulting lines and the shapes that are refused. The second half
 * runs the same services through the data module on real tables. There the parts have to agree:
 * setting a page also completes the order with the key, and counting has to strip what paging has
 * added.
 */
#include "core/app.h"
#include "core/dm.h"
#include "core/sqlpaging.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "support/test_database.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

using core::sqlpaging::EnsureKeyOrder;
using core::sqlpaging::RowCountSql;

// The literals hold accented letters in UTF-8, so they are decoded explicitly.
QStringList lines(std::initializer_list<const char*> l)
{
    QStringList out;
    for (const char* s : l)
        out << QString::fromUtf8(s);
    return out;
}

// --- the text rewrites -----------------------------------------------------------

TEST(SqlPaging, LimitLines)
{
    using core::sqlpaging::LimitLine;
    // The arguments are the page size, the page number from zero and a switch that turns paging
    // off. The offset is their product: 50 rows times page 2 gives 100. Page 0 gets no OFFSET at
    // all.
    EXPECT_EQ(LimitLine(25, 0, false), QStringLiteral("  LIMIT 25"));
    EXPECT_EQ(LimitLine(50, 2, false), QStringLiteral("  LIMIT 50 OFFSET 100"));
    EXPECT_EQ(LimitLine(50, 2, true), QString());
    // A page size of zero or less falls back to 50.
    EXPECT_EQ(core::sqlpaging::EffectiveLimit(25), 25);
    EXPECT_EQ(core::sqlpaging::EffectiveLimit(0), 50);   // no division by zero
    EXPECT_EQ(core::sqlpaging::EffectiveLimit(-3), 50);
}

TEST(SqlPaging, LimitLineIsReplacedOrAppended)
{
    using core::sqlpaging::LimitLine;
    using core::sqlpaging::SetLimitLine;
    QStringList sql = lines({"select *", "from partner", "order by nev"});
    SetLimitLine(sql, LimitLine(25, 0, false));
    EXPECT_EQ(sql, lines({"select *", "from partner", "order by nev", "  LIMIT 25"}));
    // Page 3 of 25 rows starts at 75. The existing limit line is replaced in place, so the text
    // keeps its four lines however often the user turns the page.
    SetLimitLine(sql, LimitLine(25, 3, false));
    EXPECT_EQ(sql.last(), QStringLiteral("  LIMIT 25 OFFSET 75"));
    EXPECT_EQ(sql.size(), 4);
    // Off empties the line; on again appends a new one and the emptied line stays.
    SetLimitLine(sql, LimitLine(25, 0, true));
    EXPECT_EQ(sql, lines({"select *", "from partner", "order by nev", ""}));
    SetLimitLine(sql, LimitLine(25, 0, false));
    EXPECT_EQ(sql, lines({"select *", "from partner", "order by nev", "", "  LIMIT 25"}));
    // A limit line that is the first line is not replaced.
    QStringList first = lines({"  LIMIT 5", "from t"});
    // The text keeps its first line, and the new limit goes to the end as if there had been none.
    SetLimitLine(first, LimitLine(10, 0, false));
    EXPECT_EQ(first, lines({"  LIMIT 5", "from t", "  LIMIT 10"}));
}

// Counting swaps the select list for COUNT(*) and blanks the order and limit lines. Blanked lines
// stay in the list as empty strings, so the lines that survive keep their positions. Where the
// select list can't simply be swapped, the whole query is wrapped and its rows are counted from
// outside.
TEST(SqlPaging, CountingRewritesTheListQuery)
{
    // Each case gives the list query and the exact text expected for its count; `what` names the
    // case in a failure message.
    const struct {
        const char* what;
        QStringList sql;
        QStringList count;
    } cases[] = {
        {"select list on two lines",
         lines({"select nev,", "  taj", "from dolgozo", "where (dolgozo_pkod=:pkod)", "order by nev"}),
         lines({"select COUNT(*)", "", "from dolgozo", "where (dolgozo_pkod=:pkod)", ""})},
        {"order clause over several lines and a limit line",
         lines({"select d.nev, f.feor", "from dolgozo d, dolgozo_feor f", "where (d.dolgozo_pkod=:pkod) and",
                "  (f.dolgozo_feor_dkod = d.dolgozo_kod)", "order by d.nev,", "  f.feor desc, d.dolgozo_kod",
                "  LIMIT 50 OFFSET 100"}),
         lines({"select COUNT(*)", "from dolgozo d, dolgozo_feor f", "where (d.dolgozo_pkod=:pkod) and",
                "  (f.dolgozo_feor_dkod = d.dolgozo_kod)", "", "", ""})},
        {"words that only begin like the clauses",
         lines({"select *", "from_view_not_a_clause,", "FROM naptar", "where (naptar_userkod=:ukod) and",
                "  order_no > 0", "ORDER BY datum_kelt desc"}),
         lines({"select COUNT(*)", "", "FROM naptar", "where (naptar_userkod=:ukod) and", "  order_no > 0", ""})},
        {"an order inside a subquery stays",
         lines({"select *", "from partner", "where partner_kod in (select partner_kod from telephely",
                "  order by 1)", "order by nev"}),
         lines({"select COUNT(*)", "from partner", "where partner_kod in (select partner_kod from telephely",
                "  order by 1)", ""})},
        {"distinct changes what a row is: counted as a subquery",
         lines({"select distinct feor", "from dolgozo_feor", "order by feor"}),
         lines({"select COUNT(*) from (", "select distinct feor", "from dolgozo_feor", "", ") GetSQLRowCountSQL"})},
        {"no from line of its own: counted as a subquery",
         lines({"select * from partner", "  LIMIT 50"}),
         lines({"select COUNT(*) from (", "select * from partner", "", ") GetSQLRowCountSQL"})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RowCountSql(c.sql), c.count) << c.what;
}

// Rows that tie in the order may come back in a different sequence from one query to the next, so
// pages could repeat or miss rows. With the unique key as last item the order is total. A key that
// is already among the items, qualified or not, isn't added again.
TEST(SqlPaging, OrderIsMadeTotalWithTheKey)
{
    const struct {
        const char* what;
        QStringList sql;
        // May be qualified, as in "m.minta_kod"; an empty key leaves the query as it is.
        const char* key;
        QStringList expected;
    } cases[] = {
        {"key appended", lines({"select *", "from minta", "order by nev"}), "minta_kod",
         lines({"select *", "from minta", "order by nev, minta_kod"})},
        {"already ordered by the key", lines({"select *", "from minta", "order by minta_kod desc"}), "minta_kod",
         lines({"select *", "from minta", "order by minta_kod desc"})},
        {"key among the items, qualified", lines({"select *", "from minta m", "order by m.minta_kod, nev"}),
         "minta_kod", lines({"select *", "from minta m", "order by m.minta_kod, nev"})},
        {"order over two lines, then the limit",
         lines({"select *", "from minta", "order by coalesce(nev, ''),", "  datum_kelt desc", "  LIMIT 50"}),
         "minta_kod",
         lines({"select *", "from minta", "order by coalesce(nev, ''),", "  datum_kelt desc, minta_kod", "  LIMIT 50"})},
        {"no order: one is added before the limit", lines({"select *", "from minta", "", "  LIMIT 50"}), "m.minta_kod",
         lines({"select *", "from minta", "", "order by m.minta_kod", "  LIMIT 50"})},
        {"no order and no limit", lines({"select *", "from minta"}), "minta_kod",
         lines({"select *", "from minta", "order by minta_kod"})},
        {"no key", lines({"select *", "from minta", "order by nev"}), "",
         lines({"select *", "from minta", "order by nev"})},
    };
    for (const auto& c : cases) {
        QStringList sql = c.sql;
        EnsureKeyOrder(sql, QLatin1String(c.key));
        EXPECT_EQ(sql, c.expected) << c.what;
        // The second call must change nothing, or the clause would grow by one key with each open.
        EnsureKeyOrder(sql, QLatin1String(c.key));   // every open calls it again
        EXPECT_EQ(sql, c.expected) << c.what << " (second time)";
    }
}

// The last pages of a long list are cheaper to read backwards, which needs the exact mirror of the
// order. PostgreSQL puts NULLs last when ascending and first when descending, so the mirror of a
// plain "nev" is "desc nulls first". An order clause over several lines is joined into its first
// line and the others are emptied; a comment inside it is dropped.
TEST(SqlPaging, OrderIsTurnedRoundForReadingFromTheEnd)
{
    const struct {
        const char* what;
        QStringList sql;
        QStringList expected;
    } cases[] = {
        {"ascending, NULLs last by default", lines({"select *", "from minta", "order by nev, minta_kod", "  LIMIT 50"}),
         lines({"select *", "from minta", "order by nev desc nulls first, minta_kod desc nulls first", "  LIMIT 50"})},
        {"directions, NULL placements and an expression over two lines",
         lines({"select *", "from minta", "order by coalesce(nev, 'a,b') desc,", "  datum_kelt nulls first, m.kod asc nulls last"}),
         lines({"select *", "from minta", "order by coalesce(nev, 'a,b') asc nulls last, datum_kelt desc nulls last, "
                                          "m.kod desc nulls first", ""})},
        {"a subquery's order is its own",
         lines({"select *, (select max(x) from t order by y) as m", "from minta", "order by nev -- név szerint"}),
         lines({"select *, (select max(x) from t order by y) as m", "from minta", "order by nev desc nulls first"})},
    };
    for (const auto& c : cases) {
        QStringList sql = c.sql;
        // Returns whether the order could be turned; the text is rewritten in place.
        EXPECT_TRUE(core::sqlpaging::ReverseOrder(sql)) << c.what;
        EXPECT_EQ(sql, c.expected) << c.what;
    }
    // With no order clause there is nothing to turn round.
    QStringList unordered = lines({"select *", "from minta"});
    EXPECT_FALSE(core::sqlpaging::ReverseOrder(unordered));
    // An order given by an operator has no direction word to flip, so it is refused and the text
    // stays untouched.
    QStringList byOperator = lines({"select *", "from minta", "order by nev using ~<~"});
    EXPECT_FALSE(core::sqlpaging::ReverseOrder(byOperator));
    EXPECT_EQ(byOperator, lines({"select *", "from minta", "order by nev using ~<~"}));
}

// A page read backwards arrives in reverse, so the turned query becomes a subquery and an outer
// order by restores the list's own sequence. Outside the subquery the alias m no longer exists,
// which is why "m.nev" appears there as plain "nev".
TEST(SqlPaging, PageFromTheEndIsPutBackInTheListsOrder)
{
    QStringList sql = lines({"select *", "from minta m", "where (m.minta_pkod=:pkod)", "order by m.nev desc, minta_kod",
                             "  LIMIT 50 OFFSET 950"});
    // The old offset of 950 is discarded. In a list of 970 rows, for example, the page at 950
    // holds 20 rows, and read from the end these are simply the first 20.
    ASSERT_TRUE(core::sqlpaging::ReadFromEnd(sql, core::sqlpaging::ReversedLimitLine(20, 0)));
    EXPECT_EQ(sql, lines({"select * from (", "select *", "from minta m", "where (m.minta_pkod=:pkod)",
                          "order by m.nev asc nulls last, minta_kod desc nulls first", "  LIMIT 20", ") zelvo_page",
                          "order by nev desc nulls first, minta_kod asc nulls last"}));
    // The second argument is the number of rows to skip from the end; zero leaves out OFFSET, as
    // above.
    EXPECT_EQ(core::sqlpaging::ReversedLimitLine(50, 30), QStringLiteral("  LIMIT 50 OFFSET 30"));
    // Each of these breaks the step to the outer query: two tables may share column names, a
    // select list may not deliver the order column, and an expression can't be named from outside.
    for (const QStringList& refused :
         {lines({"select *", "from minta m join minta_tetel t on t.mkod = m.minta_kod", "order by m.nev"}),
          lines({"select *", "from minta m, minta_tetel t", "order by m.nev"}),
          lines({"select nev, minta_kod", "from minta", "order by nev"}),
          lines({"select *", "from minta", "order by upper(nev)"})}) {
        QStringList copy = refused;
        EXPECT_FALSE(core::sqlpaging::ReadFromEnd(copy, QStringLiteral("  LIMIT 5"))) << refused.join(' ').toStdString();
        // A refusal must leave the text whole, since the caller still needs the query for reading
        // it the ordinary way.
        EXPECT_EQ(copy, refused);
    }
}

// Instead of skipping rows with OFFSET, a page can start at a known row by comparing the order
// columns and the key with that row's values. The bound is added to the where clause as one row
// comparison, (nev, minta_kod) > (:p0, :p1), which compares the key only when the names are equal.
TEST(SqlPaging, KeyBoundJoinsTheWhereClause)
{
    using core::sqlpaging::KeyBound;
    const struct {
        const char* what;
        QStringList sql;
        QStringList columns;
        // The operator depends on both the direction and the bound: after a row means > in an
        // ascending list, and so does before a row in a descending one. From includes the row
        // itself, hence >=.
        bool descending;
        KeyBound bound;
        // The old condition is put in parentheses first, because AND binds tighter than OR and the
        // bound would otherwise apply to the last alternative alone. It also has to go before a
        // trailing "--" comment, or it would become part of it.
        QStringList expected;   // empty: no bound can be set
    } cases[] = {
        {"after, a where over two lines with an OR",
         lines({"select *", "from minta", "where (minta_pkod=:pkod) or", "  (minta_tkod=:tkod)", "order by nev, minta_kod"}),
         {"nev", "minta_kod"}, false, KeyBound::After,
         lines({"select *", "from minta", "where ( (minta_pkod=:pkod) or", "  (minta_tkod=:tkod)) and ((nev, minta_kod) > (:p0, :p1)) ",
                "order by nev, minta_kod"})},
        {"before, descending, a comment after the condition",
         lines({"select *", "from minta", "where minta_pkod = 7 -- a munkáltató", "order by nev desc, minta_kod desc"}),
         {"nev", "minta_kod"}, true, KeyBound::Before,
         lines({"select *", "from minta", "where ( minta_pkod = 7 ) and ((nev, minta_kod) > (:p0, :p1)) -- a munkáltató",
                "order by nev desc, minta_kod desc"})},
        {"from, no where clause", lines({"select *", "from minta", "order by minta_kod", "  LIMIT 50"}), {"minta_kod"},
         false, KeyBound::From, lines({"select *", "from minta", "where (minta_kod) >= (:p0)", "order by minta_kod", "  LIMIT 50"})},
        {"grouped rows", lines({"select nev, count(*)", "from minta", "group by nev", "order by nev"}), {"nev"}, false,
         KeyBound::After, {}},
        {"a where inside a line", lines({"select *", "from minta where minta_pkod = 7", "order by nev"}), {"nev"}, false,
         KeyBound::After, {}},
    };
    for (const auto& c : cases) {
        QStringList sql = c.sql;
        // "p" is the prefix of the parameter names, numbered from zero in the order of the
        // columns.
        const bool set = core::sqlpaging::AddKeyBound(sql, c.columns, c.descending, c.bound, QStringLiteral("p"));
        EXPECT_EQ(set, !c.expected.isEmpty()) << c.what;
        // When no bound can be set, the query must come back unchanged.
        EXPECT_EQ(sql, set ? c.expected : c.sql) << c.what;
    }
}

// Decides whether a list can be paged by row comparison. That takes a single direction for all
// columns, the default NULL placement and plain column names, with the key closing the order. In
// the refused cases the returned list is empty.
TEST(SqlPaging, ListsPagedByKeyHaveOneOrderColumnAndTheKey)
{
    const struct {
        const char* order;
        QStringList columns;
        // Checked only where columns are returned, as the direction means nothing for a refused
        // order.
        bool descending;
    } cases[] = {
        {"order by nev, minta_kod", {"nev", "minta_kod"}, false},
        {"order by m.nev desc, m.minta_kod desc", {"m.nev", "m.minta_kod"}, true},
        {"order by minta_kod", {"minta_kod"}, false},
        {"order by nev, minta_kod desc", {}, false},             // mixed directions
        {"order by nev nulls first, minta_kod", {}, false},      // not the server's NULL placement
        {"order by upper(nev), minta_kod", {}, false},           // an expression
        {"order by nev, datum_kelt, minta_kod", {}, false},      // a second column that may hold NULLs
        {"order by nev", {}, false},                             // no key behind it
    };
    for (const auto& c : cases) {
        bool descending = false;
        EXPECT_EQ(core::sqlpaging::KeyColumns(lines({"select *", "from minta m", c.order}), QStringLiteral("minta_kod"),
                                              descending),
                  c.columns)
            << c.order;
        if (!c.columns.isEmpty())
            EXPECT_EQ(descending, c.descending) << c.order;
    }
    // The order itself would do here; it is the select list that leads to the refusal.
    bool descending = false;
    EXPECT_TRUE(core::sqlpaging::KeyColumns(lines({"select nev, minta_kod", "from minta", "order by nev, minta_kod"}),
                                            QStringLiteral("minta_kod"), descending)
                    .isEmpty());   // a select list that may rename the columns
}

// --- the services on the database ----------------------------------------------------

class DatasetServices : public testsupport::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        // The data module is attached to the suite's database before the application takes it
        // over.
        auto dm = std::make_unique<core::TDM>(app);
        dm->attach(database().params());
        app.setDataModule(std::move(dm));
        // Lower case on purpose: the user row below is stored as 'Kata', so finding the user has
        // to ignore case.
        app.settings.LoginName = QStringLiteral("kata");
        // The numbers used by the tests come from here. Employer 7 has 120 rows, 40 under each of
        // three names, and employer 8 has 5, which makes 125 rows and four different names. The
        // tables are created anew, so employer 7 gets keys 1 to 120; half of them are even, which
        // gives 60 items with '1111'. lista_tetel is dropped first because it refers to lista.
        conn().executeScript(QStringLiteral(
            "drop table if exists lista_tetel, lista;"
            "create table lista (lista_kod serial primary key, lista_pkod integer, nev varchar(20),"
            "  c_userid varchar(20), c_date date, c_time varchar(10), m_userid varchar(20), m_date date,"
            "  m_time varchar(10), group_name varchar(20));"
            "create table lista_tetel (lista_tetel_kod serial primary key,"
            "  lista_tetel_lkod integer references lista (lista_kod), feor varchar(10));"
            // 120 rows of employer 7 under three names only, so that the name alone leaves ties.
            "insert into lista (lista_pkod, nev) select 7, (array['Kiss','Nagy','Szabó'])[g % 3 + 1]"
            "  from generate_series(1, 120) g;"
            "insert into lista (lista_pkod, nev) select 8, 'Más' from generate_series(1, 5);"
            "insert into lista_tetel (lista_tetel_lkod, feor) select lista_kod, case when lista_kod % 2 = 0"
            "  then '1111' else '2222' end from lista where lista_pkod = 7;"
            "delete from zelvo_user; delete from zelvo_user_group;"
            "insert into zelvo_user_group (group_name) values ('rendelo');"
            "insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name)"
            "  select user_group_kod, 'Kata', 'x', 'Kata', 'rendelo' from zelvo_user_group;"
            "delete from fixdata_helyseg;"
            "insert into fixdata_helyseg (isz, telepules) values ('7621', 'Pécs'), ('7600', 'Pécs'),"
            "  ('1011', 'Budapest');"));
    }
    core::TDM& dm() { return *app.dm(); }
    int serverCount(const QString& sql, const QVector<QVariant>& params)
    {
        return conn().scalar(QStringLiteral("select count(*) from (%1) c").arg(sql), params).toInt();
    }

    core::App app;
};

// Runs the counting rewrite on the server with parameters bound, since a text that looks right
// could still fail to parse or count something else.
TEST_F(DatasetServices, RowCountOfRealisticListQueries)
{
    const struct {
        const char* what;
        const char* sql;
        QVector<QPair<const char*, QVariant>> params;
        // The join gives 60 because only even keys carry '1111'. The limited query gives 125, the
        // size of the list and not of the page.
        int expected;
    } cases[] = {
        {"one table, parameter", "select *\nfrom lista\nwhere (lista_pkod=:pkod)\norder by nev", {{"pkod", 7}}, 120},
        {"join, where over lines, order over lines",
         "select l.lista_kod, l.nev,\n  t.feor\nfrom lista l, lista_tetel t\nwhere (l.lista_pkod=:pkod) and\n"
         "  (t.lista_tetel_lkod = l.lista_kod) and\n  (t.feor=:feor)\norder by l.nev,\n  t.feor desc",
         {{"pkod", 7}, {"feor", QStringLiteral("1111")}}, 60},
        {"a parameter only in the select list", "select *, :cimke as cimke\nfrom lista\nwhere (lista_pkod=:pkod)",
         {{"cimke", QStringLiteral("x")}, {"pkod", 8}}, 5},
        {"distinct", "select distinct nev\nfrom lista\norder by nev", {}, 4},
        {"with a limit line", "select *\nfrom lista\norder by nev\n  LIMIT 50 OFFSET 100", {}, 125},
    };
    for (const auto& c : cases) {
        db::Query q(&dm().ZConnection);
        q.setSql(QString::fromUtf8(c.sql));
        // A parameter may vanish from the text when the select list is replaced, as :cimke does;
        // the count must still work with the parameters that remain.
        for (const auto& p : c.params)
            q.setParam(QLatin1String(p.first), p.second);
        EXPECT_EQ(dm().GetSQLRowCount(q), c.expected) << c.what;
    }
}

// Reads the whole list page by page and checks that no row is missing and none comes twice,
// although 40 rows share each name.
TEST_F(DatasetServices, PagesCoverEveryRowOnceWithTiesInTheOrder)
{
    db::Query q(&dm().ZConnection);
    q.setSql(QStringLiteral("select *\nfrom lista\nwhere (lista_pkod=:pkod)\norder by nev"));
    q.keyField = QStringLiteral("lista_kod");
    q.setParam(QStringLiteral("pkod"), 7);
    app.settings.LimitNum = 7;   // pages that cut through runs of equal names
    QSet<qlonglong> seen;
    int rows = 0;
    // 120 rows in pages of 7 make 17 full pages, 119 rows, and one last page with a single row, so
    // 18 in all.
    for (int page = 0; page < 18; ++page) {
        dm().SetSQLLimit(q, page, false);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            // The set drops duplicates while the counter doesn't. Both at 120 means each row came
            // exactly once.
            seen.insert(q.fieldByName(QStringLiteral("lista_kod")).asInteger());
            ++rows;
        }
        q.close();
    }
    EXPECT_EQ(rows, 120);
    EXPECT_EQ(seen.size(), 120);
    // After 18 calls on the same query the key has been added just once.
    EXPECT_EQ(q.sql().filter(QStringLiteral("order by")).value(0), QStringLiteral("order by nev, lista_kod"));
    EXPECT_EQ(dm().GetSQLRowCount(q), 120);   // the added key goes with the order clause

    app.settings.LimitNum = 0;   // a non-positive setting pages by 50
    // Page 1 is the second page, so with the fallback size its offset is 50.
    dm().SetSQLLimit(q, 1, false);
    EXPECT_EQ(q.sql().last(), QStringLiteral("  LIMIT 50 OFFSET 50"));
}

// Inserting fills the c_ columns and the group, editing fills the m_ columns, and neither touches
// the other's. The hook runs just before the post, when the row's state still tells an insert from
// an edit.
TEST_F(DatasetServices, AuditStampsFollowTheState)
{
    // Puts the user query on the row of the logged-in user, whose group 'rendelo' is the one
    // expected in the new row.
    dm().ZQueryUser.open();
    ASSERT_TRUE(dm().ZQueryUser.locate(QStringLiteral("felhasznalo"), QStringLiteral("kata"),
                                       db::LocateMode::CaseInsensitive));
    db::Query q(&dm().ZConnection);
    // No row has employer 9 yet, so the dataset opens empty and still knows its columns.
    q.setSql(QStringLiteral("select *\nfrom lista\nwhere lista_pkod = 9"));
    q.updateTable = QStringLiteral("lista");
    q.keyField = QStringLiteral("lista_kod");
    q.beforePost = [this](db::DataSet& ds) { dm().ZQueryBeforePost(ds); };
    q.open();
    q.insert();
    q.fieldByName(QStringLiteral("lista_pkod")).setValue(9);
    q.post();
    // The serial key is assigned by the server; reading it after the post gives the key of the
    // stored row.
    const qlonglong key = q.fieldByName(QStringLiteral("lista_kod")).asInteger();
    // Reads the stored row over the suite's connection, not from the dataset, so that values set
    // in memory but never written would be noticed.
    auto column = [&](const char* name) {
        return conn().scalar(QStringLiteral("select %1 from lista where lista_kod = $1").arg(QLatin1String(name)), {key});
    };
    EXPECT_EQ(column("c_userid").toString(), QStringLiteral("kata"));
    EXPECT_EQ(column("c_date").toDate(), QDate::currentDate());
    EXPECT_FALSE(column("c_time").toString().isEmpty());
    EXPECT_EQ(column("group_name").toString(), QStringLiteral("rendelo"));
    // A NULL arrives as an invalid QVariant: the insert must leave the change stamp empty.
    EXPECT_FALSE(column("m_userid").isValid());

    // A different name for the edit, so that the two stamps can be told apart.
    app.settings.LoginName = QStringLiteral("masik");
    q.edit();
    q.fieldByName(QStringLiteral("nev")).setValue(QStringLiteral("Új"));
    q.post();
    EXPECT_EQ(column("m_userid").toString(), QStringLiteral("masik"));
    EXPECT_EQ(column("m_date").toDate(), QDate::currentDate());
    EXPECT_EQ(column("c_userid").toString(), QStringLiteral("kata"));

    // A new user keeps the group chosen for it.
    db::Query users(&dm().ZConnection);
    users.setSql(QStringLiteral("select *\nfrom zelvo_user"));
    users.updateTable = QStringLiteral("zelvo_user");
    users.keyField = QStringLiteral("user_kod");
    users.beforePost = [this](db::DataSet& ds) { dm().ZQueryBeforePost(ds); };
    users.open();
    users.insert();
    users.fieldByName(QStringLiteral("user_gkod")).setValue(dm().ZQueryUser.fieldByName(QStringLiteral("user_gkod")).value());
    for (const char* f : {"felhasznalo", "jelszo", "nev"})
        users.fieldByName(QLatin1String(f)).setValue(QStringLiteral("uj"));
    // Differs from the group 'rendelo' of the current user, so an overwritten value would show.
    users.fieldByName(QStringLiteral("group_name")).setValue(QStringLiteral("vendeg"));
    users.post();
    EXPECT_EQ(conn().scalar(QStringLiteral("select group_name from zelvo_user where felhasznalo = 'uj'")).toString(),
              QStringLiteral("vendeg"));
}

// First the two look-ups by themselves, then the link that lets either field fill the other in a
// dataset. The link works through value changes, so each assignment below acts like the user's
// typing.
TEST_F(DatasetServices, PostalCodeAndTownLookUpsFillEachOther)
{
    // A value that isn't in the catalogue gives an empty string, not an error.
    EXPECT_EQ(dm().GetTelepules(QStringLiteral("7621")), QStringLiteral("Pécs"));
    EXPECT_EQ(dm().GetIszam(QStringLiteral("Budapest")), QStringLiteral("1011"));
    EXPECT_EQ(dm().GetTelepules(QStringLiteral("9999")), QString());
    EXPECT_EQ(dm().GetIszam(QStringLiteral("budapest")), QString());   // the server's exact equality

    db::MemTable address;
    address.addField(QStringLiteral("isz"), db::FieldType::Text, 4);
    address.addField(QStringLiteral("telepules"), db::FieldType::Text, 60);
    address.open();
    // The dataset is opened with both fields before it is linked, and the row is appended
    // afterwards.
    dm().LinkPostalCodeAndTown(address);
    address.append();
    db::Field& isz = address.fieldByName(QStringLiteral("isz"));
    db::Field& town = address.fieldByName(QStringLiteral("telepules"));

    // Pécs has two codes: were the reverse look-up not detached, 7621 would be replaced.
    isz.setValue(QStringLiteral("7621"));
    EXPECT_EQ(town.asString(), QStringLiteral("Pécs"));
    EXPECT_EQ(isz.asString(), QStringLiteral("7621"));

    // Budapest has a single code in this catalogue, so the expected answer is unambiguous.
    town.setValue(QStringLiteral("Budapest"));
    EXPECT_EQ(isz.asString(), QStringLiteral("1011"));

    // Unknown to the catalogue: the other field stays as the user typed it.
    town.setValue(QStringLiteral("Kisfalu"));
    EXPECT_EQ(isz.asString(), QStringLiteral("1011"));
    // The same rule the other way round: an unknown code doesn't wipe the town.
    isz.setValue(QStringLiteral("9999"));
    EXPECT_EQ(town.asString(), QStringLiteral("Kisfalu"));
}

} // namespace
