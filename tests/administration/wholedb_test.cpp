// The whole database to a workbook and back: the workbook's layout, a round
// trip of every table, and imports that fail leaving the database as it was.
#include "administration/administration.h"
#include "administration/console.h"
#include "administration/wholedb.h"
#include "core/admin_fixture.h"
#include "core/texthelpers.h"
#include "platform/office/workbook.h"

#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

namespace {

using administration::TFormExcelToPostgres;
using administration::TFormPostgresToExcel;

// The export takes in the public tables of the database, so the teszt_ tables made here travel
// with the program's own. The forms are driven through their handlers, with file choices queued in
// `script` beforehand.
class WholeDbTest : public clienttest::AdminClientTest<administration::registerForms> {
protected:
    void SetUp() override
    {
        AdminClientTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(files.isValid());
        // Tables that an interrupted run may have left are dropped first, or the create would
        // fail. The two rows of teszt_harom hold accented text, a null and a leap day, and the
        // expected cells below are spelled out from them.
        conn().executeScript(QStringLiteral(
            "drop table if exists teszt_harom, teszt_szeles, teszt_tipus, "
            "teszt_nagyon_hosszu_nevu_tabla_harminckettő cascade;"
            "create table teszt_harom (teszt_harom_kod serial primary key, nev text, datum date);"
            "insert into teszt_harom (nev, datum) values ('Árvíztűrő', '2024-02-29'), (null, '1999-12-31');"));
        script.clear();
    }
    void TearDown() override
    {
        // The tables go before the base TearDown(), while the connection is still in use by this
        // fixture.
        conn().executeScript(QStringLiteral(
            "drop table if exists teszt_harom, teszt_szeles, teszt_tipus, "
            "teszt_nagyon_hosszu_nevu_tabla_harminckettő cascade;"));
        AdminClientTest::TearDown();
    }

    QString path(const QString& name) const { return files.filePath(name); }

    // Each public table's row count and a digest of its rows in a fixed
    // order. A workbook cell cannot tell an empty text from a null, so the
    // digest takes them as one.
    QMap<QString, QString> content()
    {
        QMap<QString, QString> all;
        // The list of tables is read at each call, so a table made by the test is included, and
        // one that has disappeared shows as a difference.
        for (const QString& t : administration::PublicTables(conn()))
            all[t] = value(QStringLiteral("select count(*) || ':' || md5(coalesce(string_agg(r, E'\\n' order by r), '')) "
                                          "from (select regexp_replace(t::text, '(?<=[(,])\"\"(?=[,)])', '', 'g') r "
                                          "from public.%1 t) x")
                               .arg(db::Connection::quoteIdentifier(t)))
                         .toString();
        return all;
    }

    // The file choice is queued before the click, which asks for it. The result only says whether
    // the file exists, so the path must not hold one from an earlier export.
    bool exportWith(const QString& file)
    {
        auto* form = app.forms().form<TFormPostgresToExcel>(QStringLiteral("TFormPostgresToExcel"));
        if (!form)
            return false;
        form->ensureCreated();
        script.answerNextFile(file);
        form->SpeedButtonExportClick();
        return QFile::exists(file);
    }
    // Can return null when the form is not registered, so callers assert on it before use.
    TFormExcelToPostgres* importForm()
    {
        auto* form = app.forms().form<TFormExcelToPostgres>(QStringLiteral("TFormExcelToPostgres"));
        if (form)
            form->ensureCreated();
        return form;
    }
    // Walks through the grid's data set and leaves it past its last row. The order is that of the
    // rows, which the callers compare too.
    QStringList gridNames(TFormExcelToPostgres* form)
    {
        QStringList names;
        db::MemTable& m = form->RxMemoryData1;
        for (m.first(); !m.eof(); m.next())
            names << m.fieldByName(QStringLiteral("tabla")).asString();
        return names;
    }

    QTemporaryDir files;
};

TEST_F(WholeDbTest, ExportWritesTheTableListAndOneSheetPerTable)
{
    // 27 fields, because field n lies in the column with index n, after the counts in column A.
    // Field 25 is then in Z, and the next two need double letters.
    QStringList wide{QStringLiteral("teszt_szeles_kod serial primary key")};
    for (int i = 2; i <= 27; ++i)
        wide << QStringLiteral("o%1 int").arg(i);
    conn().executeScript(QStringLiteral("create table teszt_szeles (%1); insert into teszt_szeles (o25, o26, o27) "
                                        "values (25, 26, 27);")
                             .arg(wide.join(QStringLiteral(", "))));

    auto* form = app.forms().form<TFormPostgresToExcel>(QStringLiteral("TFormPostgresToExcel"));
    ASSERT_NE(form, nullptr);
    form->ensureCreated();
    // Cancelling the file choice writes nothing.
    form->SpeedButtonExportClick();
    EXPECT_TRUE(script.texts().isEmpty());

    const QString file = path(QStringLiteral("db.xlsx"));
    ASSERT_TRUE(exportWith(file)) << script.texts().join('|').toStdString();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Az exportálásnak vége!")});

    const office::Workbook book = office::Workbook::open(file);
    const QStringList tables = administration::PublicTables(conn());
    // One sheet more than there are tables: the list itself comes first, and the sheet of table i
    // is at i + 1.
    ASSERT_EQ(book.sheetCount(), tables.size() + 1);
    const office::Sheet& list = book.sheet(0);
    EXPECT_EQ(list.name, QStringLiteral("Táblák"));
    for (int i = 0; i < tables.size(); ++i) {
        EXPECT_EQ(list.cell(i, 0).text(), tables[i]);
        EXPECT_EQ(book.sheet(i + 1).name, tables[i]);
    }
    // The import reads the list down to the first empty cell, so nothing may stand directly below
    // the last name.
    EXPECT_TRUE(list.cell(int(tables.size()), 0).isEmpty());

    const office::Sheet& three = book.sheet(QStringLiteral("teszt_harom"));
    EXPECT_EQ(three.cell(0, 0).value.toDouble(), 3);   // A1: columns
    EXPECT_EQ(three.cell(1, 0).value.toDouble(), 2);   // A2: rows
    // The table as it must stand from B1 on: names in the first row, then the records. The loop
    // adds 1 to the column to step over the counts in A.
    const QVector<QVector<QString>> expected{
        {"teszt_harom_kod", "nev", "datum"},
        {"1", "Árvíztűrő", "2024-02-29"},
        {"2", "", "1999-12-31"},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(three.cell(r, c + 1).text(), expected[r][c]) << core::ExcelColumnName(c + 1).toStdString() << r + 1;
    // text() gives an empty string for a null in the grid above; isEmpty() says that no text was
    // stored in the cell at all.
    EXPECT_TRUE(three.cell(2, 2).isEmpty());   // a null is an empty cell
    EXPECT_TRUE(three.cell(2, 0).isEmpty());   // column A below A2 stays empty

    const office::Sheet& wideSheet = book.sheet(QStringLiteral("teszt_szeles"));
    EXPECT_EQ(wideSheet.cell(0, 0).value.toDouble(), 27);
    struct Column {
        int n;
        const char* letters;
    };
    // The letters of column n, the field's name and its value are checked together. The values
    // inserted above equal the field numbers, so a shift by one column would show in both rows.
    for (const Column& c : {Column{25, "Z"}, Column{26, "AA"}, Column{27, "AB"}}) {
        EXPECT_EQ(core::ExcelColumnName(c.n), QLatin1String(c.letters));
        EXPECT_EQ(wideSheet.cell(0, c.n).text(), QStringLiteral("o%1").arg(c.n));
        EXPECT_EQ(wideSheet.cell(1, c.n).text(), QString::number(c.n));
    }
}

TEST_F(WholeDbTest, ExportRefusesWhatASheetCannotHoldAndLeavesNoFile)
{
    struct Case {
        const char* setup;
        QStringList says;
    };
    // A cell holds at most 32767 characters, so 32768 is the first length refused, and the message
    // has to give the table, the field and the length. A sheet name may have at most 31
    // characters, which the long table name exceeds.
    const QVector<Case> cases{
        {"update teszt_harom set nev = repeat('é', 32768) where teszt_harom_kod = 2",
         {QStringLiteral("„teszt_harom”"), QStringLiteral("„nev”"), QStringLiteral("32768")}},
        {"create table teszt_nagyon_hosszu_nevu_tabla_harminckettő (x int)",
         {QStringLiteral("„teszt_nagyon_hosszu_nevu_tabla_harminckettő”")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        conn().executeScript(QString::fromUtf8(c.setup));
        script.clear();
        const QString file = path(QStringLiteral("hiba.xlsx"));
        // False means that no file is at the path, so a refused export must not leave a
        // half-written workbook behind.
        EXPECT_FALSE(exportWith(file));
        ASSERT_EQ(script.texts().size(), 1);
        for (const QString& s : c.says)
            EXPECT_TRUE(script.texts().front().contains(s)) << script.texts().front().toStdString();
        // Takes back the change of either case. The statement that belongs to the other case does
        // no harm, since it only sets a null again or finds no table to drop.
        conn().executeScript(QStringLiteral("update teszt_harom set nev = null where teszt_harom_kod = 2;"
                                            "drop table if exists teszt_nagyon_hosszu_nevu_tabla_harminckettő;"));
    }
    EXPECT_FALSE(conn().inTransaction());
}

TEST_F(WholeDbTest, RoundTripRestoresEveryTableRowForRow)
{
    // Values that a workbook easily distorts: leading zeros, a text that looks like a formula, a
    // single space, a date in year 1, fractions of a second, very small numbers and raw bytes.
    // Control characters cannot stand in XML as they are, and _x0041_ looks like the escape used
    // for them, so it must not come back as A.
    conn().executeScript(QStringLiteral(
        "create table teszt_tipus (teszt_tipus_kod serial primary key, szoveg varchar(40), ures text not null, "
        "memo text, jelzo boolean, nap date, ido timestamp, szam numeric(12,3), valos double precision, bajt bytea);"
        "insert into teszt_tipus (szoveg, ures, memo, jelzo, nap, ido, szam, valos, bajt) values "
        "('Őszi ünnep, „idézet”', '', repeat('Hosszú feljegyzés ', 556), true, '2024-02-29', "
        "'2024-03-01 12:34:56.789', -1234.5, 0.1, '\\x00ff10'),"
        "(null, 'x', E'sor1\\nsor2\\ttab', false, null, null, null, null, null),"
        "('0012', ' ', '=1+1', null, '0001-01-01', null, 0, -1e-300, ''),"
        "('vezérlő' || chr(1) || chr(8) || 'jel', 'a' || chr(31), '_x0041_ marad', null, null, null, null, null, null);"
        "insert into tulajdonos (nev) values ('Üzemorvosi Kft.');"
        "insert into partner (partner_kod, nev) values (40, 'Győri Építő Kft.');"
        "insert into telephely (telephely_kod, telephely_pkod, nev) values (41, 40, 'Központ');"
        "insert into dolgozo (dolgozo_kod, dolgozo_pkod, dolgozo_tkod, nev, datum_szuletes) values "
        "(42, 40, 41, 'Kovács Éva', '1970-05-06');"
        "insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod) values (40, 41, 42);"
        "insert into naptar (naptar_userkod, megjegyzes) select min(user_kod), 'Holnap' from zelvo_user;"));
    // 18 characters repeated 556 times give 10008, so the long text is known to be whole before
    // the trip starts.
    ASSERT_EQ(value(QStringLiteral("select length(memo) from teszt_tipus where teszt_tipus_kod = 1")).toInt(), 10008);
    const QMap<QString, QString> before = content();

    const QString file = path(QStringLiteral("kor.xlsx"));
    ASSERT_TRUE(exportWith(file)) << script.texts().join('|').toStdString();
    // Emptied, and the catalogues changed, so that the import must put back all of it.
    conn().startTransaction();
    administration::EmptyDatabase(conn());
    conn().commit();
    conn().executeScript(QStringLiteral("delete from teszt_tipus; delete from teszt_harom;"));
    // Without this check the comparison after the import could pass simply because nothing had
    // been removed.
    ASSERT_NE(content(), before);

    TFormExcelToPostgres* form = importForm();
    ASSERT_NE(form, nullptr);
    script.clear();
    script.answerNextFile(file);
    form->SpeedButtonImportClick();
    // A successful import shows no dialog, so any text here is a failure and is printed with it.
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join('|').toStdString();
    EXPECT_EQ(gridNames(form), administration::PublicTables(conn()));
    const QMap<QString, QString> after = content();
    // Compared table by table, so that a failure names the one that differs.
    for (auto it = before.begin(); it != before.end(); ++it)
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();

    // A column that takes no null gets its empty text back.
    EXPECT_EQ(value(QStringLiteral("select count(*) from teszt_tipus where ures = ''")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("select length(memo) from teszt_tipus where teszt_tipus_kod = 1")).toInt(), 10008);
    // The key sequences go on past the loaded keys.
    EXPECT_EQ(value(QStringLiteral("insert into partner (nev) values ('Új') returning partner_kod")).toInt(), 41);
    EXPECT_EQ(value(QStringLiteral("insert into teszt_tipus (ures) values ('') returning teszt_tipus_kod")).toInt(), 5);
}

// A workbook written here, sheet by sheet: name, rows of cells.
using SheetRows = QVector<QVector<QVariant>>;
// Needs at least one sheet, because the first name goes to the writer's constructor and the others
// are added as they come. Cells are written from top to bottom and left to right, and nothing
// reaches the file for certain before save().
void writeBook(const QString& file, const QVector<std::pair<QString, SheetRows>>& sheets)
{
    office::WorkbookWriter w(file, sheets.front().first);
    for (int s = 0; s < sheets.size(); ++s) {
        if (s > 0)
            w.addSheet(sheets[s].first);
        for (int r = 0; r < sheets[s].second.size(); ++r)
            for (int c = 0; c < sheets[s].second[r].size(); ++c)
                w.write(r, c, sheets[s].second[r][c]);
    }
    w.save();
}

TEST_F(WholeDbTest, FailedImportNamesTheSheetAndCellAndKeepsTheFormerContent)
{
    const SheetRows goodThree{{3, "teszt_harom_kod", "nev", "datum"}, {1, "5", "Új", "2020-01-01"}};
    // The layout the import expects: A1 has the number of fields and A2 the number of rows, with
    // names from B1 and records from B2 on. Here that is 2 fields and 1 row.
    const SheetRows goodPartner{{2, "partner_kod", "nev"}, {1, "7", "Új Kft."}};
    struct Case {
        const char* name;
        QVector<std::pair<QString, SheetRows>> sheets;   // empty: a text file
        QStringList says;
    };
    // Most cases spoil one thing and expect the message to point at it. D3 is the third field of
    // the second record: names take row 1 and counts take column A. The repeated key 5 is likewise
    // in sheet row 3. pg_authid exists in the server's catalogue but is no public table, so
    // listing it must be refused.
    const QVector<Case> cases{
        {"not a workbook", {}, {QStringLiteral("nem olvasható munkafüzet")}},
        {"no table list", {{"Munka1", {{"partner"}}}}, {QStringLiteral("„Táblák”")}},
        {"listed sheet missing", {{"Táblák", {{"partner"}, {"teszt_harom"}}}, {"partner", goodPartner}},
         {QStringLiteral("„teszt_harom”"), QStringLiteral("nincs")}},
        {"unknown table", {{"Táblák", {{"partner"}, {"pg_authid"}}}, {"partner", goodPartner}},
         {QStringLiteral("A2"), QStringLiteral("„pg_authid”")}},
        {"A1 not a number",
         {{"Táblák", {{"teszt_harom"}}}, {"teszt_harom", {{"három", "teszt_harom_kod"}, {1, "5"}}}},
         {QStringLiteral("„teszt_harom”"), QStringLiteral("A1")}},
        {"A2 not whole",
         {{"Táblák", {{"teszt_harom"}}}, {"teszt_harom", {{1, "teszt_harom_kod"}, {1.5, "5"}}}},
         {QStringLiteral("„teszt_harom”"), QStringLiteral("A2")}},
        {"column the table lacks",
         {{"Táblák", {{"teszt_harom"}}}, {"teszt_harom", {{2, "teszt_harom_kod", "nincs_ilyen"}, {1, "5", "x"}}}},
         {QStringLiteral("C1"), QStringLiteral("„nincs_ilyen”")}},
        {"value the column cannot take",
         {{"Táblák", {{"teszt_harom"}}},
          {"teszt_harom", {{3, "teszt_harom_kod", "nev", "datum"}, {2, "5", "a", "2020-01-01"}, {{}, "6", "b", "tegnap"}}}},
         {QStringLiteral("„teszt_harom”"), QStringLiteral("D3"), QStringLiteral("„datum”")}},
        {"duplicate key",
         {{"Táblák", {{"teszt_harom"}}},
          {"teszt_harom", {{2, "teszt_harom_kod", "nev"}, {2, "5", "a"}, {{}, "5", "b"}}}},
         {QStringLiteral("„teszt_harom”"), QStringLiteral("3. sora")}},
    };
    Q_UNUSED(goodThree);
    // Taken once for all cases: each failed import has to leave the same content, so the baseline
    // stays valid to the end.
    const QMap<QString, QString> before = content();
    TFormExcelToPostgres* form = importForm();
    ASSERT_NE(form, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("rossz.xlsx"));
        QFile::remove(file);
        // No sheets stands for a file that only bears the name of a workbook; writeBook() could
        // not make it, since it needs a first sheet.
        if (c.sheets.isEmpty()) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("partner_kod;nev\n1;x\n");
        } else {
            writeBook(file, c.sheets);
        }
        script.clear();
        script.answerNextFile(file);
        form->SpeedButtonImportClick();
        // Exactly one message, asserted before front() is called on the list.
        ASSERT_EQ(script.texts().size(), 1);
        for (const QString& s : c.says)
            EXPECT_TRUE(script.texts().front().contains(s)) << script.texts().front().toStdString();
        EXPECT_EQ(content(), before);
        // An import still holding its transaction would make the next case start inside it.
        EXPECT_FALSE(app.dm()->ZConnection.inTransaction());
    }
}

TEST_F(WholeDbTest, ManyRowsGoThroughSeveralCopyBatchesAndComeBackAsTheyWere)
{
    // More rows than one COPY batch takes, with whole numbers too long for a
    // number cell, truth values, nulls and texts that COPY must escape.
    conn().executeScript(QStringLiteral(
        "create table teszt_tipus (teszt_tipus_kod serial primary key, nev text not null, jelzo boolean, nagy int8, "
        "kicsi int2, nap date, ertek numeric);"
        "insert into teszt_tipus (nev, jelzo, nagy, kicsi, nap, ertek) "
        "select 'Dolgozó ' || g || case when g % 7 = 0 then E'\\t\\\\x\\n' else '' end, "
        "case g % 3 when 0 then true when 1 then false end, "
        "case when g % 2 = 0 then 9007199254740993 + g else -g end, (g % 30000)::int2, "
        "date '2000-01-01' + g % 9000, case when g % 5 = 0 then 1.50 end "
        "from generate_series(1, 45000) g;"));
    // The digest is made from the rows' text, so a numeric that came back as 1.5 instead of 1.50
    // would count as a difference.
    const QMap<QString, QString> before = content();
    const QString file = path(QStringLiteral("sok.xlsx"));
    ASSERT_TRUE(exportWith(file)) << script.texts().join('|').toStdString();
    conn().executeScript(QStringLiteral("delete from teszt_tipus;"));

    TFormExcelToPostgres* form = importForm();
    ASSERT_NE(form, nullptr);
    script.clear();
    script.answerNextFile(file);
    form->SpeedButtonImportClick();
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join('|').toStdString();
    EXPECT_EQ(content(), before);
    // Every fifth of the 45000 rows has a value, which makes 9000.
    EXPECT_EQ(value(QStringLiteral("select count(*) from teszt_tipus where ertek = 1.50")).toInt(), 9000);
}

TEST_F(WholeDbTest, ARowRefusedDeepInALaterBatchIsNamedAndNothingIsStored)
{
    struct Case {
        const char* what;
        // The sheet row is one higher, because the names take the first: table row 22001 is row
        // 22002 of the sheet, and 41234 is 41235.
        int badRow;          // table row (1-based) that the server refuses
        QVariant key, day;   // what that row holds
        QStringList says;
    };
    // Key 7 is already used by table row 7. In the second case 99999 is a free key, so only the
    // day can be refused, and being the third field it stands in column D.
    const QVector<Case> cases{
        {"duplicate key", 22001, 7, "2020-01-01", {QStringLiteral("„teszt_harom”"), QStringLiteral("22002. sora")}},
        {"value the column cannot take", 41234, 99999, "tegnap",
         {QStringLiteral("„teszt_harom”"), QStringLiteral("D41235"), QStringLiteral("„datum”")}},
    };
    const QMap<QString, QString> before = content();
    TFormExcelToPostgres* form = importForm();
    ASSERT_NE(form, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SheetRows rows{{3, "teszt_harom_kod", "nev", "datum"}};
        // The number of rows, 45000, stands only in the first record's column A; below it the
        // column stays empty. One record takes the key and day of the case, and the others are
        // valid, so the refusal can have only one cause.
        for (int r = 1; r <= 45000; ++r)
            rows.push_back({r == 1 ? QVariant(45000) : QVariant(), r == c.badRow ? c.key : QVariant(r), QStringLiteral("Sor %1").arg(r),
                            r == c.badRow ? c.day : QVariant(QStringLiteral("2020-01-01"))});
        const QString file = path(QStringLiteral("hibas_sor.xlsx"));
        writeBook(file, {{"Táblák", {{"teszt_harom"}}}, {"teszt_harom", rows}});
        script.clear();
        script.answerNextFile(file);
        form->SpeedButtonImportClick();
        ASSERT_EQ(script.texts().size(), 1);
        for (const QString& s : c.says)
            EXPECT_TRUE(script.texts().front().contains(s)) << script.texts().front().toStdString();
        // Rows before the bad one were fine and may already have been sent, so equal content shows
        // that they were rolled back together with the emptying.
        EXPECT_EQ(content(), before);
        EXPECT_FALSE(app.dm()->ZConnection.inTransaction());
    }
}

// Puts `to` for the first `from` in a member of the package.
void editMember(const QString& file, const char* member, const std::string& from, const std::string& to)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(file).constData(), 0, &err);
    ASSERT_NE(z, nullptr);
    zip_stat_t st;
    ASSERT_EQ(zip_stat(z, member, 0, &st), 0);
    std::string data(size_t(st.size), '\0');
    zip_file_t* f = zip_fopen(z, member, 0);
    ASSERT_NE(f, nullptr);
    // The size from zip_stat is that of the unpacked data, so one read has to fill the whole
    // buffer.
    ASSERT_EQ(zip_fread(f, data.data(), data.size()), zip_int64_t(data.size()));
    zip_fclose(f);
    const size_t at = data.find(from);
    ASSERT_NE(at, std::string::npos);
    data.replace(at, from.size(), to);
    // With 0 as the last argument the source neither copies nor frees the buffer. `data` therefore
    // has to live until zip_close(), which does the actual writing.
    ASSERT_GE(zip_file_add(z, member, zip_source_buffer(z, data.data(), data.size(), 0), ZIP_FL_OVERWRITE), 0);
    ASSERT_EQ(zip_close(z), 0);
}

TEST_F(WholeDbTest, ASheetDamagedInALaterBatchIsRefusedAndNothingIsStored)
{
    // The sheet turns out damaged (a row out of order) after batches read
    // before it have gone to the server.
    SheetRows rows{{3, "teszt_harom_kod", "nev", "datum"}};
    for (int r = 1; r <= 45000; ++r)
        rows.push_back({r == 1 ? QVariant(45000) : QVariant(), r, QStringLiteral("Sor %1").arg(r), QStringLiteral("2020-01-01")});
    const QString file = path(QStringLiteral("serult.xlsx"));
    writeBook(file, {{"Táblák", {{"teszt_harom"}}}, {"teszt_harom", rows}});
    // Sheet 2 is teszt_harom, after the list. Row 41001 is renamed to 4100, which is lower than
    // the 41000 before it, while the XML itself stays well formed. The closing quote in the
    // pattern makes it match that very number.
    editMember(file, "xl/worksheets/sheet2.xml", "<row r=\"41001\"", "<row r=\"4100\"");
    if (HasFatalFailure())
        return;
    const QMap<QString, QString> before = content();
    TFormExcelToPostgres* form = importForm();
    ASSERT_NE(form, nullptr);
    script.answerNextFile(file);
    form->SpeedButtonImportClick();
    ASSERT_EQ(script.texts().size(), 1);
    // The message speaks of the workbook and not of a refused record, since the fault is found
    // while reading and not by the server.
    EXPECT_TRUE(script.texts().front().startsWith(QStringLiteral("A munkafüzet nem olvasható"))) << script.texts().front().toStdString();
    EXPECT_EQ(content(), before);
    EXPECT_FALSE(app.dm()->ZConnection.inTransaction());
}

TEST_F(WholeDbTest, ImportReadsTheListToItsFirstGapAndLoadsEachTableOnce)
{
    const QString file = path(QStringLiteral("resz.xlsx"));
    // The empty third row ends the list, so teszt_harom below it is not loaded although its sheet
    // is there and valid. The site refers to employer 7, which has to be in the database first, or
    // the foreign key would refuse the site.
    writeBook(file, {
                        {"Táblák", {{"telephely"}, {"partner"}, {}, {"teszt_harom"}}},
                        // The employer comes after its site in the list and is loaded first all the same.
                        {"telephely", {{3, "telephely_kod", "telephely_pkod", "nev"}, {1, "8", "7", "Telep"}}},
                        {"partner", {{2, "partner_kod", "nev"}, {1, "7", "Új Kft."}}},
                        {"teszt_harom", {{2, "teszt_harom_kod", "nev"}, {1, "9", "nem kell"}}},
                    });
    TFormExcelToPostgres* form = importForm();
    ASSERT_NE(form, nullptr);
    script.answerNextFile(file);
    form->SpeedButtonImportClick();
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join('|').toStdString();
    // The grid keeps the order of the list, not the order of loading.
    EXPECT_EQ(gridNames(form), (QStringList{"telephely", "partner"}));
    EXPECT_EQ(value(QStringLiteral("select string_agg(nev, ',') from partner")).toString(), QStringLiteral("Új Kft."));
    EXPECT_EQ(value(QStringLiteral("select telephely_pkod from telephely")).toInt(), 7);
    // Not listed, not reached by the emptying: kept as it was.
    EXPECT_EQ(value(QStringLiteral("select count(*) from teszt_harom")).toInt(), 2);
    // The users are not in the list either, yet the import empties them: the emptying reaches
    // further than the listed tables.
    EXPECT_EQ(value(QStringLiteral("select count(*) from zelvo_user")).toInt(), 0);

    // A sheet of no rows adds none; a table named twice is loaded once.
    writeBook(file, {
                        {"Táblák", {{"partner"}, {"teszt_harom"}, {"teszt_harom"}}},
                        {"partner", {{2, "partner_kod", "nev"}, {0}}},
                        {"teszt_harom", {{2, "teszt_harom_kod", "nev"}, {1, "9", "egyszer"}}},
                    });
    script.answerNextFile(file);
    form->SpeedButtonImportClick();
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join('|').toStdString();
    // The employer loaded by the first import is gone, so a sheet with 0 rows still means that its
    // table is emptied.
    EXPECT_EQ(value(QStringLiteral("select count(*) from partner")).toInt(), 0);
    // A second loading of the same sheet would either clash on key 9 or give the name twice. The
    // two rows from SetUp() are gone too, now that the table is listed.
    EXPECT_EQ(value(QStringLiteral("select string_agg(nev, ',') from teszt_harom")).toString(),
              QStringLiteral("egyszer"));
}

TEST_F(WholeDbTest, LeavingTheImportCreatesTheAdministratorOnlyWhenThereIsNone)
{
    TFormExcelToPostgres* form = importForm();
    ASSERT_NE(form, nullptr);
    const QMap<QString, QString> before = content();
    // Escape is one way to leave the window. The users are still there, so leaving must not change
    // a single row.
    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_EQ(content(), before);

    // With the users and their groups gone nobody could log in, which is the state that leaving
    // the window has to mend.
    conn().executeScript(QStringLiteral("truncate zelvo_user, zelvo_user_group restart identity cascade;"));
    // The other way out, by its button. Both the user and the group he belongs to have to be there
    // afterwards, once each.
    form->SpeedButtonExitClick();
    EXPECT_EQ(value(QStringLiteral("select count(*) from zelvo_user where lower(felhasznalo) = 'admin'")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("select count(*) from zelvo_user_group where group_name = 'admin'")).toInt(), 1);
}

} // namespace
