/*
 * Checks how named parameters in SQL text are found, bound and sent to the server. Query scans its
 * text for names, setParam() gives them values, and open() or execSql() runs the statement with
 * the values passed separately. The tests compare what comes back, so a value mistaken for SQL or
 * a name found in the wrong place shows up as a wrong result or an error. The last test changes
 * the SQL lines themselves between setting parameters and opening.
 */
#include "support/test_database.h"
#include "platform/db/query.h"

namespace {

using testsupport::DatabaseTest;

class QueryParamsTest : public DatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        conn().executeScript(QStringLiteral("create table jegyzet (kod serial primary key, szoveg text);"
                                            "create table lista (kod int primary key);"
                                            "insert into lista select generate_series(1, 300);"));
    }
};

TEST_F(QueryParamsTest, ValuesTravelAsDataNeverAsSqlText)
{
    // Quotes, comment marks, parameter names, dollar signs and backslashes must come back
    // unchanged. The null QString at the end is sent as an empty string: as SQL null it would
    // never satisfy the "szoveg = :szoveg" condition below.
    const QStringList values = {
        QStringLiteral("O'Brien"),
        QStringLiteral("x'); drop table jegyzet; --"),
        QStringLiteral(":kod és :szoveg"),
        QStringLiteral("$1 $$ $tag$"),
        QStringLiteral("\\x41 \\' \\\\"),
        QStringLiteral("/* nem megjegyzés */ -- ez sem"),
        QStringLiteral("árvíztűrő tükörfúrógép ŐŰ"),
        QString(),
    };
    db::Query insert(&conn());
    insert.setSql(QStringLiteral("insert into jegyzet (szoveg) values (:szoveg)"));
    db::Query read(&conn());
    // The parameter is used twice, once to echo the value and once to find the stored row, so both
    // directions are checked.
    read.setSql(QStringLiteral("select szoveg, :szoveg::text as visszhang from jegyzet\nwhere szoveg = :szoveg"));
    for (const QString& v : values) {
        SCOPED_TRACE(v.toStdString());
        insert.setParam(QStringLiteral("szoveg"), v);
        EXPECT_EQ(insert.execSql(), 1);
        read.setParam(QStringLiteral("szoveg"), v);
        read.open();
        ASSERT_EQ(read.recordCount(), 1);
        EXPECT_EQ(read.fieldByName(QStringLiteral("szoveg")).asString(), v);
        EXPECT_EQ(read.fieldByName(QStringLiteral("visszhang")).asString(), v);
        read.close();
    }
    // Shows that the table still exists after the value containing "drop table" and that each
    // value added one row.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from jegyzet")).toInt(), values.size());
}

TEST_F(QueryParamsTest, SameNameTwiceIsOneParameterAndNamesIgnoreCase)
{
    db::Query q(&conn());
    // :a and :A are one parameter, listed once, so 21 gives 21 + 21 = 42 and 21 * 10 = 210.
    q.setSql(QStringLiteral("select :a::int + :A::int as osszeg, :b::text as b, :a::int * 10 as tizszer"));
    EXPECT_EQ(q.paramNames(), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    q.setParam(QStringLiteral("a"), 21);
    q.setParam(QStringLiteral("B"), QStringLiteral("bé"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("osszeg")).asInteger(), 42);
    EXPECT_EQ(q.fieldByName(QStringLiteral("tizszer")).asInteger(), 210);
    EXPECT_EQ(q.fieldByName(QStringLiteral("b")).asString(), QStringLiteral("bé"));
    EXPECT_EQ(q.param(QStringLiteral("b")).toString(), QStringLiteral("bé"));
    EXPECT_THROW(q.setParam(QStringLiteral("nincs"), 1), db::Error);
}

TEST_F(QueryParamsTest, NullIsSqlNullAndEmptyStringIsNot)
{
    db::Query q(&conn());
    // coalesce() turns a null into the word NULL, so an empty result in ertek can only come from
    // an empty string.
    q.setSql(QStringLiteral("select :v::text is null as ures, coalesce(:v::text, 'NULL') as ertek"));
    q.setParam(QStringLiteral("v"), QVariant());
    q.open();
    EXPECT_TRUE(q.fieldByName(QStringLiteral("ures")).asBool());
    q.close();
    q.setParam(QStringLiteral("v"), QStringLiteral(""));
    q.open();
    EXPECT_FALSE(q.fieldByName(QStringLiteral("ures")).asBool());
    EXPECT_EQ(q.fieldByName(QStringLiteral("ertek")).asString(), QString());
    q.close();
    // Never set: null as well.
    q.setSql(QStringLiteral("select :soha::int is null as ures"));
    q.open();
    EXPECT_TRUE(q.fieldByName(QStringLiteral("ures")).asBool());
}

TEST_F(QueryParamsTest, CastsQuotesAndCommentsAreNotParameters)
{
    struct Case {
        QString sql;
        QStringList names;
    };
    // Casts with ::, the array slice [1:2], quoted names and text, dollar quotes and comments must
    // be skipped. Harder cases are the escaped quote in E'\':nem', which does not end the string,
    // the doubled quote inside a quoted name, and nested comments, where :ez_sem is still inside
    // the outer one.
    const std::vector<Case> cases = {
        {QStringLiteral("select '2026-01-01'::date, :d::date"), {QStringLiteral("d")}},
        {QStringLiteral("select ':nem' as a, E'\\':nem' as b, :igen::int"), {QStringLiteral("igen")}},
        {QStringLiteral("select 1 as \"x:nem\", :p::int as \"y\"\"::z\""), {QStringLiteral("p")}},
        {QStringLiteral("select 1 -- :nem\n, :p::int /* :nem /* :sem */ :ez_sem */"), {QStringLiteral("p")}},
        {QStringLiteral("select $$ :nem $$, $t$ :nem $t$, :p::int"), {QStringLiteral("p")}},
        {QStringLiteral("select (array[1,2,3])[1:2], :elso::int, :masodik_2::int, :elso::int"),
         {QStringLiteral("elso"), QStringLiteral("masodik_2")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        db::Query q(&conn());
        q.setSql(c.sql);
        EXPECT_EQ(q.paramNames(), c.names);
        for (const QString& n : c.names)
            q.setParam(n, 1);
        // The integer 1 given above does not suit a date cast, so this parameter gets a real date
        // instead.
        if (c.names.contains(QStringLiteral("d")))
            q.setParam(QStringLiteral("d"), QDate(2026, 12, 17));
        EXPECT_NO_THROW(q.open()); // the server accepts the rewritten text
    }
}

TEST_F(QueryParamsTest, TypedValuesRoundTrip)
{
    const QDateTime stamp(QDate(2026, 3, 4), QTime(5, 6, 7, 890));
    // The length is given because the data starts with a zero byte, which would otherwise end the
    // string: four bytes, a space and five letters make 10.
    const QByteArray bytes("\x00\x01\xfe\xff zelvo", 10);
    db::Query q(&conn());
    q.setSql(QStringLiteral("select :d::date as d, :t::time as t, :ts::timestamp as ts, :tz::timestamptz as tz,\n"
                            "  :b::bool as b, :f::float8 as f, :n::numeric as n, :i::int8 as i, :y::bytea as y"));
    q.setParam(QStringLiteral("d"), QDate(2026, 12, 17));
    q.setParam(QStringLiteral("t"), QTime(23, 59, 58));
    q.setParam(QStringLiteral("ts"), stamp);
    q.setParam(QStringLiteral("tz"), stamp);
    q.setParam(QStringLiteral("b"), true);
    q.setParam(QStringLiteral("f"), 0.1);
    q.setParam(QStringLiteral("n"), 1234.5678);
    q.setParam(QStringLiteral("i"), qlonglong(9000000000LL));
    q.setParam(QStringLiteral("y"), bytes);
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("d")).asDate(), QDate(2026, 12, 17));
    EXPECT_EQ(q.fieldByName(QStringLiteral("t")).asTime(), QTime(23, 59, 58));
    EXPECT_EQ(q.fieldByName(QStringLiteral("ts")).asDateTime(), stamp);
    // Compared as an instant, because the same moment may come back in another time
    // representation.
    EXPECT_EQ(q.fieldByName(QStringLiteral("tz")).asDateTime().toMSecsSinceEpoch(), stamp.toMSecsSinceEpoch());
    EXPECT_TRUE(q.fieldByName(QStringLiteral("b")).asBool());
    EXPECT_EQ(q.fieldByName(QStringLiteral("f")).asFloat(), 0.1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("n")).asString(), QStringLiteral("1234.5678"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("i")).asInteger(), 9000000000LL);
    EXPECT_EQ(q.fieldByName(QStringLiteral("y")).asBytes(), bytes);
}

TEST_F(QueryParamsTest, BeforeOpenMayRewriteALineAndParametersCopyByPosition)
{
    db::Query list(&conn());
    list.sql() = QStringList{QStringLiteral("select kod"), QStringLiteral("from lista"),
                             QStringLiteral("where kod > :tol"), QStringLiteral("order by kod"),
                             QStringLiteral("  LIMIT 50 OFFSET 0")};
    list.setParam(QStringLiteral("tol"), 10);
    // What the paging service does: the LIMIT line is rewritten just before the text is sent.
    list.beforeOpen = [](db::DataSet& ds) {
        // The index is the position of the LIMIT line in the list above, so adding a line before
        // it means changing this number. The cast holds because the hook is set on a Query.
        static_cast<db::Query&>(ds).sql()[4] = QStringLiteral("  LIMIT 20 OFFSET 100");
    };
    list.open();
    EXPECT_EQ(list.recordCount(), 20);
    // Rows with kod over 10 start at 11, and skipping 100 of them leads to 111.
    EXPECT_EQ(list.field(0).asInteger(), 111);

    // What the counting service does: lines and parameters copied by position.
    db::Query count(&conn());
    // Keeps the select, from and where lines and leaves out the order and the limit, so the count
    // covers all matching rows: 300 - 10 = 290.
    count.sql() = list.sql().mid(0, 3);
    count.sql()[0] = QStringLiteral("select count(*)");
    const QStringList names = list.paramNames();
    for (int i = 0; i < names.size(); ++i)
        count.setParam(count.paramNames().at(i), list.param(names.at(i)));
    count.open();
    EXPECT_EQ(count.field(0).asInteger(), 290);
}

} // namespace
