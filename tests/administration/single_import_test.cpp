// The single-table import: the window's lists and pairing, and the load with
// its per-pair rules, emptying, transaction and refusals.
#include "administration/admin_import.h"
#include "administration/singleimport.h"
#include "import_fixture.h"

#include <QComboBox>
#include <QProgressBar>

#include "platform/ui/db_grid.h"

using namespace importtest;

namespace {

// The old clinic table: a whole-number key, three texts with their lengths and a logical field. A
// row may give fewer values than there are columns, as the refusal tests do with only KOD and NEV.
const QVector<Column> kClinicColumns = {{"KOD", 'I'}, {"NEV", 'A', 80}, {"ISZ", 'A', 10}, {"VAROS", 'A', 40}, {"PSZI", 'L'}};

// The tests reach the loader by two ways: through the window, with pairs made by its buttons, and
// directly through SingleTableLoader with pairs written out. Both work on fixdata_rendelok, which
// starts with one known row.
class SingleImportTest : public ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        // A fatal failure in the base SetUp() leaves only that function, so it has to be asked for
        // here before the connection is used.
        if (HasFatalFailure())
            return;
        // A row inserted with a given key does not move the key sequence. setval to 1 marks that
        // key as used, so the next row without a key of its own gets 2.
        conn().executeScript(QStringLiteral("truncate fixdata_rendelok restart identity cascade; "
                                            "insert into fixdata_rendelok (fixdata_rendelok_kod, nev) values (1, 'Meglévő rendelő');"
                                            "select setval('fixdata_rendelok_fixdata_rendelok_kod_seq', 1);"));
    }
    // The text is written in code page 852, which the reader has to turn back into accented
    // letters. A second call with the same file name replaces the earlier table.
    QString writeClinics(const Rows& rows, const QString& file = QStringLiteral("rendelo.db"))
    {
        legacytest::writeTable(src.path(), file, kClinicColumns, rows, 852);
        return QDir(src.path()).filePath(file);
    }
    administration::TFormAdminImport* form()
    {
        auto* f = app.forms().form<administration::TFormAdminImport>(QStringLiteral("TFormAdminImport"));
        f->ensureCreated();
        f->show();
        return f;
    }
    // The rows are read by index, without moving through the data set, because the current rows
    // are what the pairing button acts on.
    static QStringList names(db::DataSet& ds, const QString& field)
    {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.valueAt(r, ds.fieldByName(field).index()).toString();
        return out;
    }
    // Both field lists keep their names in `nev`, so this serves the destination as well as the
    // source.
    static void pick(db::DataSet& ds, const QString& name)
    {
        ASSERT_TRUE(ds.locate(QStringLiteral("nev"), name, db::LocateMode::CaseInsensitive)) << name.toStdString();
    }
    // Makes both fields current and presses the button. A refused pair gives no sign here, so
    // callers look at the number of rows in TableField.
    void pair(administration::TFormAdminImport* f, const QString& dest, const QString& source)
    {
        pick(f->TableDest, dest);
        pick(f->TableSour, source);
        f->SpeedButtonAddFieldClick();
    }
    // Returned by value, so it outlives the local catalogue. The dereference relies on the table
    // being in the database.
    core::TableInfo clinics()
    {
        core::TableCatalogue cat(conn());
        return *cat.table(QStringLiteral("fixdata_rendelok"));
    }
    administration::ImportUser user() { return {QStringLiteral("admin"), QStringLiteral("admin"), userKod}; }
    // concat_ws leaves nulls out, which would shift the later fields to the left, so the fields
    // that may be null are written as NULL. The first row reads 1|Meglévő rendelő|NULL|NULL|false,
    // where false is what pszicho holds when an insert does not name it.
    QString rowsText()
    {
        return value(QStringLiteral("select string_agg(concat_ws('|', fixdata_rendelok_kod, nev, coalesce(isz, 'NULL'), "
                                    "coalesce(telepules, 'NULL'), coalesce(pszicho::text, 'NULL')), ';' "
                                    "order by fixdata_rendelok_kod) from fixdata_rendelok")).toString();
    }

    QTemporaryDir src;
};

} // namespace

TEST_F(SingleImportTest, TargetListAndDestinationFieldsComeFromTheDatabaseTables)
{
    auto* f = form();
    QStringList items;
    for (int i = 0; i < f->ComboBoxTable->count(); ++i)
        items << f->ComboBoxTable->itemText(i);
    QStringList sorted = items;
    // The list has to be in alphabetical order without regard to letter case, so it is compared
    // with its own sorted copy and not with a fixed list of tables.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(items, sorted);
    for (const char* name : {"ZQueryPartner", "ZQueryDolgozo_Alap", "ZQueryFixdata_Rendelok", "ZQueryZelvo_User"})
        EXPECT_TRUE(items.contains(QString::fromLatin1(name))) << name;
    // A view reads rows yet is no table.
    EXPECT_FALSE(items.contains(QStringLiteral("ZQueryZelvo_User_Adat")));

    // `required` is compared in full and in order, while `present` and `absent` only sample the
    // destination list, which may hold other fields too.
    struct Case {
        const char* choice;
        QString table;
        QStringList required;
        QStringList present, absent;
    };
    // The order matters: the last case names no entry and expects the table and fields that the
    // case before it had chosen.
    const QVector<Case> cases = {
        {"ZQueryFixdata_Rendelok", QStringLiteral("fixdata_rendelok"), {QStringLiteral("nev")},
         {QStringLiteral("fixdata_rendelok_kod"), QStringLiteral("isz")}, {}},
        // Letter case does not matter; the password hash is never a destination.
        {"zqueryzelvo_user", QStringLiteral("zelvo_user"), {QStringLiteral("user_gkod"), QStringLiteral("felhasznalo"), QStringLiteral("nev"), QStringLiteral("group_name")},
         {QStringLiteral("user_kod")}, {QStringLiteral("jelszo")}},
        {"ZQueryTelephely", QStringLiteral("telephely"), {QStringLiteral("telephely_pkod")}, {QStringLiteral("telephely_kod")}, {}},
        // A text that names no entry changes nothing.
        {"ZQueryNincsIlyen", QStringLiteral("telephely"), {QStringLiteral("telephely_pkod")}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        // Setting the edit text stands for typing into the box, so an entry can be given in
        // another letter case or not exist at all.
        f->ComboBoxTable->setEditText(QString::fromLatin1(c.choice));
        EXPECT_EQ(f->targetTable(), c.table);
        const QStringList dest = names(f->TableDest, QStringLiteral("nev"));
        // The names are collected in the order of TableDest from the rows whose `kotelezo` flag is
        // set.
        QStringList required;
        for (int r = 0; r < f->TableDest.recordCount(); ++r)
            if (f->TableDest.valueAt(r, f->TableDest.fieldByName(QStringLiteral("kotelezo")).index()).toBool())
                required << dest[r];
        // Joined texts make a failure show both lists at a glance.
        EXPECT_EQ(required.join(',').toStdString(), c.required.join(',').toStdString());
        for (const QString& p : c.present)
            EXPECT_TRUE(dest.contains(p)) << p.toStdString();
        for (const QString& a : c.absent)
            EXPECT_FALSE(dest.contains(a)) << a.toStdString();
    }
    // Choosing a target leaves its table as it was.
    EXPECT_EQ(count(QStringLiteral("fixdata_rendelok")), 1);
}

TEST_F(SingleImportTest, PairingTakesEachFieldOnceAndUnpairingFreesIt)
{
    auto* f = form();
    // The file has no rows, so the source list must come from the table's field descriptions
    // alone.
    f->openFile(writeClinics({}));
    EXPECT_EQ(names(f->TableSour, QStringLiteral("nev")), (QStringList{"KOD", "NEV", "ISZ", "VAROS", "PSZI"}));
    f->ComboBoxTable->setEditText(QStringLiteral("ZQueryFixdata_Rendelok"));

    pair(f, QStringLiteral("nev"), QStringLiteral("NEV"));
    ASSERT_EQ(f->TableField.recordCount(), 1);
    EXPECT_EQ(f->TableField.fieldByName(QStringLiteral("cel")).value().toString(), QStringLiteral("nev"));
    // The required mark goes over from the destination field to the pair; the loader later uses it
    // to fill empty values.
    EXPECT_TRUE(f->TableField.fieldByName(QStringLiteral("kotelezo")).value().toBool());
    // Either side already paired: nothing.
    pair(f, QStringLiteral("nev"), QStringLiteral("VAROS"));
    pair(f, QStringLiteral("telepules"), QStringLiteral("NEV"));
    EXPECT_EQ(f->TableField.recordCount(), 1);
    // Both fields took part in a refused attempt just before, so this also shows that a refusal
    // does not reserve the side that was free.
    pair(f, QStringLiteral("telepules"), QStringLiteral("VAROS"));
    EXPECT_EQ(f->TableField.recordCount(), 2);

    // Paired rows are drawn grey.
    pick(f->TableSour, QStringLiteral("KOD"));
    f->DBGridSour->clearFocus();
    // Row 1 is NEV, which is paired, and row 0 is KOD, which is not, in the order of the file's
    // fields.
    EXPECT_EQ(f->DBGridSour->model()->data(f->DBGridSour->model()->index(1, 0), Qt::BackgroundRole).value<QColor>(),
              QColor(Qt::lightGray));
    EXPECT_NE(f->DBGridSour->model()->data(f->DBGridSour->model()->index(0, 0), Qt::BackgroundRole).value<QColor>(),
              QColor(Qt::lightGray));

    // Unpairing the first pair frees both of its fields.
    f->TableField.first();
    f->SpeedButtonDeleteFieldClick();
    EXPECT_EQ(f->TableField.recordCount(), 1);
    pair(f, QStringLiteral("nev"), QStringLiteral("ISZ"));
    EXPECT_EQ(f->TableField.recordCount(), 2);

    // A file that cannot be opened keeps the source list.
    QFile bad(QDir(src.path()).filePath(QStringLiteral("rossz.db")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Plain text under a .db name: the file exists and can be read, but its header is not that of
    // a table.
    bad.write("nem Paradox");
    bad.close();
    script.clear();
    f->openFile(bad.fileName());
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Nem lehet a külső adattáblához csatlakozni!")});
    // The five fields of the earlier file are still there, so a wrong choice of file does not cost
    // the user the source list.
    EXPECT_EQ(f->TableSour.recordCount(), 5);

    f->SpeedButtonDeleteAllFieldClick();
    // No count can be negative, so a sum of 0 means that all three lists are empty.
    EXPECT_EQ(f->TableDest.recordCount() + f->TableSour.recordCount() + f->TableField.recordCount(), 0);
}

TEST_F(SingleImportTest, LoadsFiveHundredRowsInOneTransactionThroughTheWindow)
{
    Rows rows;
    // Keys run from 100 to 599. ISZ is null for the 250 even numbers, and PSZI is true for 0, 3,
    // ... 498, which is 167 rows; the counts below rest on these.
    for (int i = 0; i < 500; ++i)
        rows.push_back({100 + i, QStringLiteral("Rendelő %1").arg(i), i % 2 ? QVariant(QStringLiteral("7622")) : QVariant(),
                        QStringLiteral("Pécs"), i % 3 == 0});
    auto* f = form();
    f->openFile(writeClinics(rows));
    f->ComboBoxTable->setEditText(QStringLiteral("ZQueryFixdata_Rendelok"));
    pair(f, QStringLiteral("fixdata_rendelok_kod"), QStringLiteral("KOD"));
    pair(f, QStringLiteral("nev"), QStringLiteral("NEV"));
    pair(f, QStringLiteral("isz"), QStringLiteral("ISZ"));
    pair(f, QStringLiteral("pszicho"), QStringLiteral("PSZI"));
    // The bar is back at 0 when the handler returns, so its highest value has to be caught while
    // the load runs.
    int maximum = 0;
    QObject::connect(f->ProgressBar1, &QProgressBar::valueChanged, [&](int v) { maximum = std::max(maximum, v); });

    script.clear();
    // The question appears inside the click handler, so its answer has to be queued before the
    // call.
    script.answerNext(ui::Dialogs::Yes);
    f->BitBtnFeltoltesClick();
    ASSERT_GE(script.shown().size(), 2);
    EXPECT_EQ(script.shown()[0].text, QStringLiteral("Törölhető minden adat az importálást megelőzően a táblából?"));
    EXPECT_EQ(script.shown()[0].caption, QStringLiteral("Betöltés előtti törlés"));
    EXPECT_EQ(script.shown()[1].text, QStringLiteral("A betöltés elkészült!"));
    EXPECT_EQ(script.shown()[1].caption, QStringLiteral("Betöltés kész"));
    EXPECT_EQ(maximum, 500);
    EXPECT_EQ(f->ProgressBar1->value(), 0);
    // The panel must be usable again after the load.
    EXPECT_TRUE(f->PanelClient->isEnabled());
    // Emptied first, then 500 rows, stamped as the clinic form stamps them.
    EXPECT_EQ(count(QStringLiteral("fixdata_rendelok")), 500);
    EXPECT_EQ(value(QStringLiteral("select count(*) from fixdata_rendelok where c_userid = 'admin' and group_name = 'admin' "
                                   "and c_date = current_date")).toLongLong(), 500);
    EXPECT_EQ(value(QStringLiteral("select count(*) from fixdata_rendelok where isz is null")).toLongLong(), 250);
    EXPECT_EQ(value(QStringLiteral("select count(*) from fixdata_rendelok where pszicho")).toLongLong(), 167);
    // The clinic form's next row gets a key past the loaded ones.
    EXPECT_GT(nextOf(QStringLiteral("fixdata_rendelok_fixdata_rendelok_kod_seq")), 599);
}

TEST_F(SingleImportTest, EachPairWritesByItsRule)
{
    // The first row has a text too long for its column and no town; the second has no name, no ISZ
    // and no logical value. Each gap meets a different rule below.
    const QString file = writeClinics({{7, QStringLiteral("Első"), QStringLiteral("H-7622 túl hosszú"), QVariant(), true},
                                       {8, QVariant(), QVariant(), QStringLiteral("Győr"), QVariant()}});
    using P = administration::FieldPair;
    struct Case {
        const char* what;
        QVector<P> pairs;
        bool emptyFirst;
        QString rows;
    };
    // The last member of a pair marks a required destination. In the first case isz takes four
    // characters, so "H-7622 túl hosszú" becomes H-76, and the missing name becomes "-". An empty
    // optional field that is paired is written as null.
    const QVector<Case> cases = {
        {"required empty gets '-', others stay null, long text cut to the column",
         {{QStringLiteral("fixdata_rendelok_kod"), QStringLiteral("KOD"), false}, {QStringLiteral("nev"), QStringLiteral("NEV"), true},
          {QStringLiteral("isz"), QStringLiteral("ISZ"), false}, {QStringLiteral("telepules"), QStringLiteral("VAROS"), false},
          {QStringLiteral("pszicho"), QStringLiteral("PSZI"), false}},
         true, QStringLiteral("7|Első|H-76|NULL|true;8|-|NULL|Győr|NULL")},
        {"an empty source name is skipped; one the file lacks is written as text; no emptying keeps the old row",
         {{QStringLiteral("nev"), QStringLiteral("NEV"), true}, {QStringLiteral("telepules"), QString(), false},
          {QStringLiteral("isz"), QStringLiteral("IRSZ"), false}},
         false, QStringLiteral("1|Meglévő rendelő|NULL|NULL|false;2|Első|IRSZ|NULL|false;3|-|IRSZ|NULL|false")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from the single row with key 1, since the load before it has
        // changed both the rows and the sequence.
        conn().executeScript(QStringLiteral(
            "truncate fixdata_rendelok restart identity cascade; insert into fixdata_rendelok (fixdata_rendelok_kod, nev) values (1, 'Meglévő rendelő');"
            "select setval('fixdata_rendelok_fixdata_rendelok_kod_seq', 1);"));
        legacy::ParadoxTable source(file);
        administration::SingleTableLoader loader(conn(), clinics(), user());
        // The result is the number of rows loaded from the file, without the one already in the
        // table.
        EXPECT_EQ(loader.load(source, c.pairs, c.emptyFirst), 2);
        EXPECT_EQ(rowsText().toStdString(), c.rows.toStdString());
    }
}

TEST_F(SingleImportTest, RefusedRowLeavesTheTableAsItWasAndSaysWhere)
{
    using P = administration::FieldPair;
    // `row` counts the rows of the file from 1, and `field` is the destination column, not the
    // source field.
    struct Case {
        const char* what;
        Rows rows;
        QVector<P> pairs;
        QString field;
        int row;
    };
    // Rows go in by COPY a batch of thousands at a time: a refused row deep in
    // a later batch is found and named all the same.
    Rows many;
    // Row 7003 repeats key 3. The server can only report the later of the two, so the error has to
    // name 7003 and not 3.
    for (int i = 1; i <= 12000; ++i)
        many.push_back({i == 7003 ? 3 : i, QStringLiteral("Rendelő %1").arg(i)});
    // In the short list key 50 stands in rows 1 and 3, so row 3 is refused. In the last case a
    // name goes into the logical pszicho, and "Jó" in row 1 is already no truth value.
    const QVector<Case> cases = {
        {"duplicate key in a later batch",
         many,
         {{QStringLiteral("fixdata_rendelok_kod"), QStringLiteral("KOD"), false}, {QStringLiteral("nev"), QStringLiteral("NEV"), true}},
         QStringLiteral("fixdata_rendelok_kod"), 7003},
        {"duplicate key",
         {{50, QStringLiteral("Új")}, {51, QStringLiteral("Másik")}, {50, QStringLiteral("Ismét")}},
         {{QStringLiteral("fixdata_rendelok_kod"), QStringLiteral("KOD"), false}, {QStringLiteral("nev"), QStringLiteral("NEV"), true}},
         QStringLiteral("fixdata_rendelok_kod"), 3},
        {"a value the column cannot take",
         {{60, QStringLiteral("Jó")}, {61, QStringLiteral("nem logikai")}},
         {{QStringLiteral("nev"), QStringLiteral("NEV"), true}, {QStringLiteral("pszicho"), QStringLiteral("NEV"), false}},
         QStringLiteral("pszicho"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = rowsText();
        legacy::ParadoxTable source(writeClinics(c.rows, QStringLiteral("hibas.db")));
        administration::SingleTableLoader loader(conn(), clinics(), user());
        try {
            // The table is emptied first, so a clash can come only from the file itself, and the
            // comparison with `before` shows whether the emptying was undone as well.
            loader.load(source, c.pairs, true);
            // Reached only if load() returns without throwing; without this line such a case could
            // pass unnoticed.
            ADD_FAILURE() << "the load succeeded";
        } catch (const administration::SingleLoadError& e) {
            EXPECT_EQ(e.row, c.row);
            EXPECT_EQ(e.field, c.field);
            EXPECT_FALSE(e.text.isEmpty());
            EXPECT_TRUE(e.message().contains(QStringLiteral("%1. sor").arg(c.row))) << e.message().toStdString();
        }
        // The emptying went back with the rest.
        EXPECT_EQ(rowsText().toStdString(), before.toStdString());
        // A transaction left open would swallow the work of the next case on the same connection.
        EXPECT_FALSE(conn().inTransaction());
    }

    // Through the window the user reads the same.
    auto* f = form();
    f->openFile(writeClinics({{1, QStringLiteral("Ütköző kulcs")}}, QStringLiteral("utkozo.db")));
    f->ComboBoxTable->setEditText(QStringLiteral("ZQueryFixdata_Rendelok"));
    pair(f, QStringLiteral("fixdata_rendelok_kod"), QStringLiteral("KOD"));
    pair(f, QStringLiteral("nev"), QStringLiteral("NEV"));
    script.clear();
    // With the answer No the old row with key 1 stays, and the only row of the file clashes with
    // it. This is a refusal by a stored row, unlike the cases above.
    script.answerNext(ui::Dialogs::No);
    f->BitBtnFeltoltesClick();
    // The question about emptying, then the failure.
    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_TRUE(script.shown()[1].text.startsWith(QStringLiteral("A(z) 1. sor betöltése nem sikerült (mező: fixdata_rendelok_kod)")))
        << script.shown()[1].text.toStdString();
    EXPECT_EQ(script.shown()[1].caption, QStringLiteral("Figyelmeztetés a felhasználónak"));
    EXPECT_EQ(rowsText().toStdString(), "1|Meglévő rendelő|NULL|NULL|false");
}
