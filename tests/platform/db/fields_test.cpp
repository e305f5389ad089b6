/*
 * Checks how PostgreSQL column values become typed fields, and how values set on a field are
 * converted, limited and stored. The read tests select constant expressions, so they need no
 * table. The write tests share a table created once per suite, and each starts with a newly opened
 * query on it. There a value goes from the field into the current row, and post() sends it to the
 * table, where some tests read it back with separate SQL.
 */
#include "support/test_database.h"
#include "platform/db/query.h"

namespace {

using testsupport::DatabaseTest;

class FieldTypesTest : public DatabaseTest {};

TEST_F(FieldTypesTest, EachServerTypeBecomesItsFieldType)
{
    // size is the declared length of a varchar or char column and 0 where the type carries none.
    // value also fixes the expected C++ type: an int2 must arrive as qlonglong, just like an int8.
    struct Case {
        QString expr;
        db::FieldType type;
        int size;
        QVariant value;
        QString text;
    };
    // The timestamptz case is given in UTC but expected in local time, so its value and text are
    // computed here and hold in whatever time zone the test runs.
    const QDateTime utcStamp(QDate(2026, 12, 17), QTime(8, 30, 15), Qt::UTC);
    // char(4) pads 'ab' to four characters, and the padding is kept. numeric(10,3) sends 12.340,
    // which becomes the double 12.34 and so loses its last zero in the text. The bytea literal is
    // split before "A" because \xffA would be read as one hex escape, and its length is given
    // because the first byte is zero.
    const std::vector<Case> cases = {
        {QStringLiteral("'abc'::text"), db::FieldType::Text, 0, QStringLiteral("abc"), QStringLiteral("abc")},
        {QStringLiteral("'abc'::varchar(12)"), db::FieldType::Text, 12, QStringLiteral("abc"), QStringLiteral("abc")},
        {QStringLiteral("'Árvíztűrő tükörfúrógép'::varchar(30)"), db::FieldType::Text, 30,
         QStringLiteral("Árvíztűrő tükörfúrógép"), QStringLiteral("Árvíztűrő tükörfúrógép")},
        {QStringLiteral("'ab'::char(4)"), db::FieldType::Text, 4, QStringLiteral("ab  "), QStringLiteral("ab  ")},
        {QStringLiteral("'pg_class'::name"), db::FieldType::Text, 0, QStringLiteral("pg_class"), QStringLiteral("pg_class")},
        {QStringLiteral("(-42)::int2"), db::FieldType::Integer, 0, qlonglong(-42), QStringLiteral("-42")},
        {QStringLiteral("42::int4"), db::FieldType::Integer, 0, qlonglong(42), QStringLiteral("42")},
        {QStringLiteral("9000000000::int8"), db::FieldType::Integer, 0, qlonglong(9000000000LL), QStringLiteral("9000000000")},
        {QStringLiteral("7::oid"), db::FieldType::Integer, 0, qlonglong(7), QStringLiteral("7")},
        {QStringLiteral("1.5::float4"), db::FieldType::Float, 0, 1.5, QStringLiteral("1.5")},
        {QStringLiteral("0.1::float8"), db::FieldType::Float, 0, 0.1, QStringLiteral("0.1")},
        {QStringLiteral("12.340::numeric(10,3)"), db::FieldType::Numeric, 0, 12.34, QStringLiteral("12.34")},
        {QStringLiteral("true"), db::FieldType::Bool, 0, true, QStringLiteral("True")},
        {QStringLiteral("false"), db::FieldType::Bool, 0, false, QStringLiteral("False")},
        {QStringLiteral("date '2026-12-17'"), db::FieldType::Date, 0, QDate(2026, 12, 17), QStringLiteral("2026.12.17.")},
        {QStringLiteral("time '08:30:15.25'"), db::FieldType::Time, 0, QTime(8, 30, 15, 250), QStringLiteral("08:30:15")},
        {QStringLiteral("timestamp '2026-12-17 08:30:15'"), db::FieldType::Timestamp, 0,
         QDateTime(QDate(2026, 12, 17), QTime(8, 30, 15)), QStringLiteral("2026.12.17. 08:30:15")},
        {QStringLiteral("timestamptz '2026-12-17 08:30:15+00'"), db::FieldType::Timestamp, 0, utcStamp.toLocalTime(),
         utcStamp.toLocalTime().toString(QStringLiteral("yyyy.MM.dd. hh:mm:ss"))},
        {QStringLiteral("'\\x00ff41'::bytea"), db::FieldType::Bytes, 0, QByteArray("\x00\xff" "A", 3), QString()},
        {QStringLiteral("'{1,2}'::int[]"), db::FieldType::Text, 0, QStringLiteral("{1,2}"), QStringLiteral("{1,2}")},
        {QStringLiteral("'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11'::uuid"), db::FieldType::Text, 0,
         QStringLiteral("a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"), QStringLiteral("a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expr.toStdString());
        db::Query q(&conn());
        q.setSql(QStringLiteral("select %1 as v").arg(c.expr));
        q.open();
        const db::Field& v = q.field(0);
        EXPECT_EQ(v.type(), c.type);
        EXPECT_EQ(v.size(), c.size);
        EXPECT_EQ(v.value(), c.value);
        EXPECT_EQ(v.value().metaType(), c.value.metaType()); // equal numbers of another type would pass above
        if (c.type != db::FieldType::Bytes) {
            EXPECT_EQ(v.asString(), c.text);
        }
        EXPECT_FALSE(v.isNull());

        db::Query nulls(&conn());
        // arg() replaces both %1 markers with the same expression, and nullif() of two equal
        // values gives null in the type of its first argument. The column so keeps its field type
        // while its value is an invalid QVariant.
        nulls.setSql(QStringLiteral("select nullif(%1, %1) as v").arg(c.expr));
        nulls.open();
        EXPECT_EQ(nulls.field(0).type(), c.type);
        EXPECT_TRUE(nulls.field(0).isNull());
        EXPECT_FALSE(nulls.field(0).value().isValid());
        EXPECT_EQ(nulls.field(0).asString(), QString());
    }
}

TEST_F(FieldTypesTest, RowsKeepEachValueAndNullInItsColumn)
{
    db::Query q(&conn());
    // The casts in the first row settle the column types for the later rows too: the plain 3 in
    // the last row comes back as int8, hence qlonglong.
    q.setSql(QStringLiteral("select * from (values (1::int8, 'első'::text, null::date, 1.25::numeric),\n"
                            "  (null, 'második', date '2026-01-02', null),\n"
                            "  (3, null, date '2026-03-04', 3.5)) t(a, b, c, d)"));
    q.open();
    const std::vector<std::vector<QVariant>> expected = {
        {qlonglong(1), QStringLiteral("első"), QVariant(), 1.25},
        {QVariant(), QStringLiteral("második"), QDate(2026, 1, 2), QVariant()},
        {qlonglong(3), QVariant(), QDate(2026, 3, 4), 3.5},
    };
    // Stops the test on a wrong count, because the loop below uses the row number as an index into
    // expected.
    ASSERT_EQ(q.recordCount(), int(expected.size()));
    int row = 0;
    for (q.first(); !q.eof(); q.next(), ++row) {
        for (int c = 0; c < q.fieldCount(); ++c) {
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << c);
            const QVariant& want = expected[size_t(row)][size_t(c)];
            EXPECT_EQ(q.field(c).isNull(), !want.isValid());
            EXPECT_EQ(q.field(c).value(), want);
            EXPECT_EQ(q.field(c).value().metaType(), want.metaType());
        }
    }
}

TEST_F(FieldTypesTest, NullAndEmptyStringStayApart)
{
    db::Query q(&conn());
    q.setSql(QStringLiteral("select ''::text as ures, null::text as semmi"));
    q.open();
    EXPECT_FALSE(q.field(0).isNull());
    EXPECT_TRUE(q.field(0).value().isValid());
    EXPECT_TRUE(q.field(1).isNull());
    // Both read as an empty string, so asString() cannot tell null from ''. Code that cares must
    // ask isNull().
    EXPECT_EQ(q.field(0).asString(), q.field(1).asString());
}

// A declared length becomes the width, as 7 for varchar(7), but varchar(2000) must stay within
// 100. Without a length, text gets 20 and the number and date columns here 10. A width set by hand
// replaces the default.
TEST_F(FieldTypesTest, DefaultDisplayWidths)
{
    db::Query q(&conn());
    q.setSql(QStringLiteral("select 'a'::varchar(7) a, 'b'::text b, 1 c, 1.5::numeric d, current_date e, "
                            "'x'::varchar(2000) f"));
    q.open();
    EXPECT_EQ(q.field(0).displayWidth(), 7);
    EXPECT_EQ(q.field(1).displayWidth(), 20);
    EXPECT_EQ(q.field(2).displayWidth(), 10);
    EXPECT_EQ(q.field(3).displayWidth(), 10);
    EXPECT_EQ(q.field(4).displayWidth(), 10);
    EXPECT_LE(q.field(5).displayWidth(), 100);
    q.field(1).setDisplayWidth(33);
    EXPECT_EQ(q.field(1).displayWidth(), 33);
}

class FieldWriteTest : public DatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        // The static method here hides the one in the base class, so the base setup runs only
        // because it is called explicitly, and it must come before conn() is used.
        DatabaseTest::SetUpTestSuite();
        conn().executeScript(QStringLiteral(
            "create table adat (kod serial primary key, nev varchar(5), szam int, ertek numeric(12,2),\n"
            "  datum date, aktiv bool, ido timestamp, ora time, megj text);\n"
            "insert into adat (nev, szam, ertek, datum, aktiv) values ('eredt', 7, 1.25, '2026-01-02', true);"));
    }
    void SetUp() override
    {
        DatabaseTest::SetUp();
        q = std::make_unique<db::Query>(&conn());
        q->setSql(QStringLiteral("select * from adat order by kod"));
        // The query is free SQL, so the table to write to and the column that identifies the row
        // are named separately.
        q->updateTable = QStringLiteral("adat");
        q->keyField = QStringLiteral("kod");
        q->open();
    }
    std::unique_ptr<db::Query> q;
};

TEST_F(FieldWriteTest, VarcharWidthCutsTheTextAndThePostedValue)
{
    db::Field& nev = q->fieldByName(QStringLiteral("nev"));
    EXPECT_EQ(nev.size(), 5);
    // The limit counts characters, not UTF-8 bytes: "Ősz Ö" is five characters but seven bytes.
    // The cut happens when the value is set, before post().
    nev.setValue(QStringLiteral("Ősz Ödönné"));
    EXPECT_EQ(nev.asString(), QStringLiteral("Ősz Ö"));
    q->post();
    // Reads the column with its own SQL, so the stored value is compared and not the one held by
    // the field.
    EXPECT_EQ(conn().scalar(QStringLiteral("select nev from adat where kod = $1"), {q->fieldByName(QStringLiteral("kod")).value()})
                  .toString(),
              QStringLiteral("Ősz Ö"));
}

TEST_F(FieldWriteTest, ValueThatDoesNotFitThrowsAndLeavesTheRowAsItWas)
{
    struct Case {
        const char* field;
        QVariant value;
    };
    const std::vector<Case> cases = {
        {"szam", QStringLiteral("abc")},       {"szam", QStringLiteral("12a")},
        {"ertek", QStringLiteral("x1")},       {"datum", QStringLiteral("2026.13.45.")},
        {"datum", QStringLiteral("holnap")},   {"aktiv", QStringLiteral("talán")},
        {"ido", QStringLiteral("25:99")},      {"szam", QDate(2026, 1, 1)},
    };
    // A copy of the whole row, so a rejected value that changed some other column would show up as
    // well.
    const db::Row before = q->currentRow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        db::Field& f = q->fieldByName(QString::fromLatin1(c.field));
        // Written out instead of EXPECT_THROW because the message is checked too: it must contain
        // the label of the field that refused the value.
        try {
            f.setValue(c.value);
            ADD_FAILURE() << "accepted " << c.value.toString().toStdString();
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.message().contains(f.displayLabel())) << e.what();
        }
        // The value is refused without leaving an edit open, although an accepted write in browse
        // state would start one.
        EXPECT_EQ(q->state(), db::State::Browse);
        EXPECT_EQ(q->currentRow(), before);
    }
    // Inside an edit the other values and the state survive too.
    q->edit();
    q->fieldByName(QStringLiteral("megj")).setValue(QStringLiteral("marad"));
    EXPECT_THROW(q->fieldByName(QStringLiteral("szam")).setValue(QStringLiteral("sok")), db::Error);
    EXPECT_EQ(q->state(), db::State::Edit);
    EXPECT_EQ(q->fieldByName(QStringLiteral("szam")).asInteger(), 7);
    EXPECT_EQ(q->fieldByName(QStringLiteral("megj")).asString(), QStringLiteral("marad"));
    q->cancel();
}

TEST_F(FieldWriteTest, TextConvertsToEachType)
{
    struct Case {
        const char* field;
        QString text;
        QVariant expected;
    };
    // Empty text means null for the date and integer fields but stays an empty string in the text
    // field megj. Numbers may have spaces around them and a comma as decimal sign, so " 42 " gives
    // 42 and "3,5" gives 3.5. Dates are accepted with dots, with or without the last one, or with
    // hyphens.
    const std::vector<Case> cases = {
        {"datum", QStringLiteral("2026.12.17."), QDate(2026, 12, 17)},
        {"datum", QStringLiteral("2026.12.17"), QDate(2026, 12, 17)},
        {"datum", QStringLiteral("2026-12-17"), QDate(2026, 12, 17)},
        {"datum", QString(), QVariant()},
        {"szam", QStringLiteral(" 42 "), qlonglong(42)},
        {"szam", QStringLiteral(""), QVariant()},
        {"ertek", QStringLiteral("3,5"), 3.5},
        {"ertek", QStringLiteral("1234.25"), 1234.25},
        {"aktiv", QStringLiteral("True"), true},  {"aktiv", QStringLiteral("False"), false},
        {"aktiv", QStringLiteral("t"), true},     {"aktiv", QStringLiteral("f"), false},
        {"aktiv", QStringLiteral("1"), true},     {"aktiv", QStringLiteral("0"), false},
        {"aktiv", QStringLiteral("true"), true},  {"aktiv", QStringLiteral("false"), false},
        {"ido", QStringLiteral("2026.12.17. 10:11:12"), QDateTime(QDate(2026, 12, 17), QTime(10, 11, 12))},
        {"ido", QStringLiteral("2026-12-17 10:11:12"), QDateTime(QDate(2026, 12, 17), QTime(10, 11, 12))},
        {"ora", QStringLiteral("07:08:09"), QTime(7, 8, 9)},
        {"megj", QStringLiteral(""), QStringLiteral("")},
    };
    // The first setString() starts an edit and the rest go into the same one, so post() stores
    // just the last value set for each field. For megj that is the empty string.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.text.toStdString());
        db::Field& f = q->fieldByName(QString::fromLatin1(c.field));
        f.setString(c.text);
        EXPECT_EQ(f.value(), c.expected);
        EXPECT_EQ(f.isNull(), !c.expected.isValid());
    }
    q->post();
    EXPECT_EQ(conn().scalar(QStringLiteral("select megj from adat where kod = 1")).toString(), QStringLiteral(""));
    // The check above would also pass for null, since an invalid QVariant turns into an empty
    // string. Asking the server tells the two apart.
    EXPECT_FALSE(conn().scalar(QStringLiteral("select megj is null from adat where kod = 1")).toBool());
}

TEST_F(FieldWriteTest, WritingWhileBrowsingStartsAnEditAndRunsOnChange)
{
    QStringList log;
    q->beforeEdit = [&](db::DataSet&) { log << QStringLiteral("beforeEdit"); };
    q->afterEdit = [&](db::DataSet&) { log << QStringLiteral("afterEdit"); };
    db::Field& szam = q->fieldByName(QStringLiteral("szam"));
    // The handler runs after the new value is in place, so it logs 99 and not the former number.
    szam.onChange = [&](db::Field& f) { log << QStringLiteral("onChange %1").arg(f.asString()); };
    int changedSignals = 0;
    QObject::connect(q.get(), &db::DataSet::fieldChanged, [&](db::Field* f) {
        EXPECT_EQ(f, &szam);
        ++changedSignals;
    });
    const qlonglong old = szam.asInteger();
    szam.setValue(99);
    EXPECT_EQ(q->state(), db::State::Edit);
    EXPECT_TRUE(q->modified());
    // oldValue() gives the value from before the edit, which cancel() below brings back.
    EXPECT_EQ(szam.oldValue().toLongLong(), old);
    szam.setValue(100);
    // The second write finds the edit already open, so the edit hooks appear once while onChange
    // appears for both writes.
    EXPECT_EQ(log, QStringList({QStringLiteral("beforeEdit"), QStringLiteral("afterEdit"), QStringLiteral("onChange 99"),
                                QStringLiteral("onChange 100")}));
    EXPECT_EQ(changedSignals, 2);
    q->cancel();
    EXPECT_EQ(szam.asInteger(), old);
    szam.setReadOnly(true);
    EXPECT_THROW(szam.setValue(1), db::Error);
}

} // namespace
