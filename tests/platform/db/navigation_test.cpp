/*
 * Checks cursor movement, searching, filtering and change signals on an in-memory table. The
 * fixture declares the fields, opens the table, posts six rows and returns to the first one. Tests
 * then move the cursor, which the fields follow: reading a field gives the value in the current
 * row. A DataSource passes the table's signals on to listeners, and the last test covers the life
 * of a table from its first field to reopening.
 */
#include "platform/db/memtable.h"

#include <gtest/gtest.h>

namespace {

// Rows in memory, so navigation, locate and filter are checked without a server.
class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.addField(QStringLiteral("kod"), db::FieldType::Integer);
        t.addField(QStringLiteral("nev"), db::FieldType::Text, 30);
        t.addField(QStringLiteral("szuletett"), db::FieldType::Date);
        t.addField(QStringLiteral("ber"), db::FieldType::Numeric);
        t.open();
        // Rows 1 and 2 differ only in letter case, and other names hold accented letters for the
        // case-insensitive search. The last kod is 10 in the sixth row, so a record number cannot
        // pass for a kod there.
        const std::vector<std::tuple<int, QString, QDate, double>> rows = {
            {1, QStringLiteral("Kovács Éva"), QDate(1980, 1, 2), 350000.5},
            {2, QStringLiteral("kovács éva"), QDate(1975, 12, 17), 410000},
            {3, QStringLiteral("Őri Ödön"), QDate(1990, 5, 6), 298000},
            {4, QStringLiteral("ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP"), QDate(1966, 10, 23), 500000},
            {5, QStringLiteral("Kovácsné Űr Ilona"), QDate(2001, 2, 28), 0.1},
            {10, QStringLiteral("Ürge Ubul"), QDate(), 100},
        };
        for (const auto& [kod, nev, datum, ber] : rows) {
            t.append();
            t.fieldByName(QStringLiteral("kod")).setValue(kod);
            t.fieldByName(QStringLiteral("nev")).setValue(nev);
            // An invalid QDate wrapped in a QVariant would still be a valid QVariant, so a missing
            // date is passed as an empty one to become null.
            t.fieldByName(QStringLiteral("szuletett")).setValue(datum.isValid() ? QVariant(datum) : QVariant());
            t.fieldByName(QStringLiteral("ber")).setValue(ber);
            t.post();
        }
        // Appending leaves the cursor on the last row, while the tests expect to begin on the
        // first.
        t.first();
    }
    qlonglong kod() const { return t.fieldByName(QStringLiteral("kod")).asInteger(); }
    db::MemTable t;
};

TEST_F(NavigationTest, WalksForwardAndBackwardWithEofAndBof)
{
    EXPECT_TRUE(t.bof());
    EXPECT_FALSE(t.eof());
    EXPECT_EQ(t.recordCount(), 6);
    QList<qlonglong> seen;
    // eof() turns true only when next() tries to pass the last row, so the loop still visits that
    // row. The cursor itself stays there, which is why recNo() is 6 afterwards.
    for (t.first(); !t.eof(); t.next())
        seen << kod();
    EXPECT_EQ(seen, QList<qlonglong>({1, 2, 3, 4, 5, 10}));
    EXPECT_EQ(t.recNo(), 6);
    seen.clear();
    for (t.last(); !t.bof(); t.prior())
        seen << kod();
    EXPECT_EQ(seen, QList<qlonglong>({10, 5, 4, 3, 2, 1}));

    t.setRecNo(3);
    EXPECT_EQ(kod(), 3);
    EXPECT_FALSE(t.bof() || t.eof());
    // Record numbers out of range are pulled to the nearest end: 99 becomes 6 and -5 becomes 1.
    t.setRecNo(99);
    EXPECT_EQ(t.recNo(), 6);
    t.setRecNo(-5);
    EXPECT_EQ(t.recNo(), 1);
    // valueAt() and displayTextAt() count rows from 0, unlike recNo(), so index 3 is the row with
    // kod 4. Index 6 is past the end and gives an invalid value instead of an error.
    EXPECT_EQ(t.valueAt(3, 0).toLongLong(), 4);
    EXPECT_EQ(t.displayTextAt(1, 2), QStringLiteral("1975.12.17."));
    EXPECT_EQ(t.displayTextAt(5, 2), QString());
    EXPECT_FALSE(t.valueAt(6, 0).isValid());
}

TEST_F(NavigationTest, LocateInEachMode)
{
    struct Case {
        const char* field;
        QVariant value;
        db::LocateMode mode;
        int expectedKod; // 0: not found
    };
    using M = db::LocateMode;
    // Exact and CaseInsensitive compare the whole value, PartialKey only its beginning and with
    // case, so "ő" does not find "Őri Ödön". An empty key matches the first row. A search value
    // may be given as text for numbers and dates, and a partial date is matched against its text
    // form: "1975." finds 1975.12.17.
    const std::vector<Case> cases = {
        {"nev", QStringLiteral("kovács éva"), M::Exact, 2},
        {"nev", QStringLiteral("Kovács Éva"), M::Exact, 1},
        {"nev", QStringLiteral("KOVÁCS ÉVA"), M::Exact, 0},
        {"nev", QStringLiteral("Kovács"), M::Exact, 0},
        {"nev", QStringLiteral("KOVÁCS ÉVA"), M::CaseInsensitive, 1},
        {"nev", QStringLiteral("őRI öDÖN"), M::CaseInsensitive, 3},
        {"nev", QStringLiteral("árvíztűrő tükörfúrógép"), M::CaseInsensitive, 4},
        {"nev", QStringLiteral("kovácsné űr ilona"), M::CaseInsensitive, 5},
        {"nev", QStringLiteral("üRGE uBUL"), M::CaseInsensitive, 10},
        {"nev", QStringLiteral("Kovács"), M::CaseInsensitive, 0},
        {"nev", QStringLiteral("Kovácsn"), M::PartialKey, 5},
        {"nev", QStringLiteral("Kovács"), M::PartialKey, 1},
        {"nev", QStringLiteral("kovács"), M::PartialKey, 2},
        {"nev", QStringLiteral("Ő"), M::PartialKey, 3},
        {"nev", QStringLiteral("ő"), M::PartialKey, 0},
        {"nev", QStringLiteral(""), M::PartialKey, 1},
        {"kod", 10, M::Exact, 10},
        {"kod", QStringLiteral("5"), M::Exact, 5},
        {"kod", QStringLiteral("1"), M::PartialKey, 1},
        {"kod", 7, M::Exact, 0},
        {"szuletett", QDate(1966, 10, 23), M::Exact, 4},
        {"szuletett", QStringLiteral("1990.05.06."), M::Exact, 3},
        {"szuletett", QStringLiteral("1975."), M::PartialKey, 2},
        {"ber", 0.1, M::Exact, 5},
        {"ber", QStringLiteral("350000.5"), M::Exact, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value.toString().toStdString());
        // Starting on the last row shows that a search covers the rows before the cursor as well.
        // With several matches the first in the table wins: "Kovács" as a partial key gives kod 1,
        // not 5.
        t.setRecNo(6);
        const bool found = t.locate(QString::fromLatin1(c.field), c.value, c.mode);
        EXPECT_EQ(found, c.expectedKod != 0);
        EXPECT_EQ(kod(), c.expectedKod ? c.expectedKod : 10); // a failed locate stays put
    }
    // An unknown field name is an error, not a failed search.
    EXPECT_THROW(t.locate(QStringLiteral("nincs"), 1, M::Exact), db::Error);
}

TEST_F(NavigationTest, FilterHidesRowsFromNavigationAndCounting)
{
    int scrolls = 0;
    t.afterScroll = [&](db::DataSet&) { ++scrolls; };
    // The predicate reads the fields of the dataset it is given, which hold the row being tested.
    // The comparison is case-sensitive, so kod 1 and 5 remain and "kovács éva" is hidden.
    t.setFilter([](const db::DataSet& ds, int) {
        return ds.fieldByName(QStringLiteral("nev")).asString().startsWith(QStringLiteral("Kov"));
    });
    EXPECT_TRUE(t.filtered());
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(kod(), 1);
    EXPECT_GE(scrolls, 1);
    t.next();
    EXPECT_EQ(kod(), 5);
    t.next();
    EXPECT_TRUE(t.eof());
    // A hidden row cannot be found, and the cursor stays on kod 5, the row edited below.
    EXPECT_FALSE(t.locate(QStringLiteral("kod"), 3, db::LocateMode::Exact));
    // Row indexes count visible rows under a filter: index 1 is kod 5, which is at index 4 in the
    // full table. An edit has to go through the same mapping.
    EXPECT_EQ(t.valueAt(1, 0).toLongLong(), 5);

    // Edits under a filter write the right underlying row.
    t.fieldByName(QStringLiteral("ber")).setValue(1.5);
    t.post();
    t.clearFilter();
    EXPECT_FALSE(t.filtered());
    EXPECT_EQ(t.recordCount(), 6);
    ASSERT_TRUE(t.locate(QStringLiteral("kod"), 5, db::LocateMode::Exact));
    EXPECT_EQ(t.fieldByName(QStringLiteral("ber")).asFloat(), 1.5);
    ASSERT_TRUE(t.locate(QStringLiteral("kod"), 1, db::LocateMode::Exact));
    EXPECT_EQ(t.fieldByName(QStringLiteral("ber")).asFloat(), 350000.5);

    // With no row left, the cursor is at both ends, the record number is 0 and fields read as
    // null.
    t.setFilter([](const db::DataSet& ds, int) { return ds.fieldByName(QStringLiteral("kod")).asInteger() > 100; });
    EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(t.eof() && t.bof());
    EXPECT_EQ(t.recNo(), 0);
    EXPECT_TRUE(t.fieldByName(QStringLiteral("kod")).isNull());
}

TEST_F(NavigationTest, SignalsTellBoundControlsWhatHappened)
{
    db::DataSource source(&t);
    QStringList got;
    QObject::connect(&source, &db::DataSource::scrolled, [&] { got << QStringLiteral("scrolled"); });
    QObject::connect(&source, &db::DataSource::dataChanged, [&] { got << QStringLiteral("dataChanged"); });
    QObject::connect(&source, &db::DataSource::stateChanged,
                     [&](db::State s) { got << QStringLiteral("state %1").arg(int(s)); });
    QObject::connect(&source, &db::DataSource::fieldChanged,
                     [&](db::Field* f) { got << QStringLiteral("field %1").arg(f->name()); });
    QObject::connect(&source, &db::DataSource::activeChanged,
                     [&](bool a) { got << QStringLiteral("active %1").arg(a); });

    t.next();
    EXPECT_EQ(got, QStringList({QStringLiteral("scrolled")}));
    got.clear();
    t.fieldByName(QStringLiteral("nev")).setValue(QStringLiteral("Más"));
    t.post();
    // State 2 is the edit started by the write and state 1 the return to browsing. The state
    // signal comes before dataChanged when a row is posted.
    EXPECT_EQ(got, QStringList({QStringLiteral("state 2"), QStringLiteral("field nev"), QStringLiteral("state 1"),
                                QStringLiteral("dataChanged")}));

    got.clear();
    source.setEnabled(false);
    t.next();
    t.close();
    EXPECT_TRUE(got.isEmpty());
    // What happened while the source was disabled is not replayed. A single dataChanged tells
    // listeners to read everything again.
    source.setEnabled(true);
    EXPECT_EQ(got, QStringList({QStringLiteral("dataChanged")}));

    int attached = 0;
    QObject::connect(&source, &db::DataSource::dataSetChanged, [&] { ++attached; });
    db::MemTable other;
    source.setDataSet(&other);
    EXPECT_EQ(attached, 1);
    EXPECT_EQ(source.dataSet(), &other);
    // Drops whatever attaching the new table may have signalled, so the next check sees only the
    // effect of t.open().
    got.clear();
    t.open(); // no longer relayed
    EXPECT_TRUE(got.isEmpty());
    other.open();
    EXPECT_TRUE(got.contains(QStringLiteral("active 1")));
}

TEST(MemTableTest, OpenStartsEmptyCloseEmptiesAndFieldsComeFirst)
{
    db::MemTable t;
    t.addField(QStringLiteral("kod"), db::FieldType::Integer);
    t.addField(QStringLiteral("nev"), db::FieldType::Text, 4);
    EXPECT_THROW(t.first(), db::Error);
    t.open();
    EXPECT_THROW(t.addField(QStringLiteral("kesobb"), db::FieldType::Text), db::Error);
    EXPECT_TRUE(t.isEmpty());
    EXPECT_EQ(t.fieldNames(), QStringList({QStringLiteral("kod"), QStringLiteral("nev")}));

    // Typing into an empty table adds a row, as a data-aware control would.
    t.fieldByName(QStringLiteral("nev")).setValue(QStringLiteral("hosszú"));
    EXPECT_EQ(t.state(), db::State::Insert);
    t.fieldByName(QStringLiteral("kod")).setValue(1);
    t.post();
    EXPECT_EQ(t.fieldByName(QStringLiteral("nev")).asString(), QStringLiteral("hoss"));
    t.append();
    t.fieldByName(QStringLiteral("kod")).setValue(2);
    t.post();
    // insert() puts the new row before the current one, so kod 3 lands between 1 and 2 and becomes
    // record 2.
    t.insert(); // before the current (second) row
    t.fieldByName(QStringLiteral("kod")).setValue(3);
    t.post();
    EXPECT_EQ(t.recNo(), 2);
    QList<qlonglong> order;
    for (t.first(); !t.eof(); t.next())
        order << t.field(0).asInteger();
    EXPECT_EQ(order, QList<qlonglong>({1, 3, 2}));

    t.first();
    // After a removal the cursor is on the row that followed, here kod 3.
    t.remove();
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(t.field(0).asInteger(), 3);

    t.setKeyField(QStringLiteral("kod"));
    t.last();
    // The cursor must still be on kod 2 after the refresh, with kod set as the key field.
    t.refresh();
    EXPECT_EQ(t.field(0).asInteger(), 2);

    // emptyTable() drops the rows but leaves the table open, while close() drops them too and a
    // later open() starts with none. The fields survive both.
    t.emptyTable();
    EXPECT_TRUE(t.isActive());
    EXPECT_TRUE(t.isEmpty());
    t.append();
    t.field(0).setValue(9);
    t.post();
    t.close();
    EXPECT_EQ(t.recordCount(), 0);
    t.open();
    EXPECT_TRUE(t.isEmpty());
}

} // namespace
