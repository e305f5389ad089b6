/*
 * Tests the export of samples to a workbook and the import back, with the staging table
 * ie_vegyianyag_minta in between. The export form writes the marked rows to a sheet: the row count
 * in A1, column names in row 2, data from row 3. The import form first reads such a file into the
 * staging table, then copies the rows marked there into the catalogue table under new keys.
 * Dialogs are answered by a script whose answers must be queued before the click that needs them,
 * and which is cleared so that later message checks see only their own messages.
 */
#include "risk_fixture.h"

#include "platform/office/workbook.h"
#include "platform/ui/db_grid.h"
#include "risk/vegyiminta_exchange.h"
#include "support/hostile_files.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

using office::Cell;
using risk::TFormVegyiminta_Export;
using risk::TFormVegyiminta_Import;

class SampleExchange : public risktest::RiskTest {
protected:
    void SetUp() override
    {
        RiskTest::SetUp();
        if (HasFatalFailure())
            return;
        // Both tables start empty with their identities at 1, so the first samples added get the
        // keys 1, 2, 3, which the round trip counts on.
        conn().exec(QStringLiteral("truncate fixdata_vegyianyag_minta restart identity"));
        conn().exec(QStringLiteral("truncate ie_vegyianyag_minta restart identity"));
    }
    // A sample with a text, a memo, booleans set and unset, a date and a null.
    qint64 addSample(const QString& name, const QString& maker = QStringLiteral("Gyártó Kft."))
    {
        // The user "regi" and the 2021 date are deliberately unlike the test's user and today, so
        // that an import which copied the old stamp would be noticed. Columns not listed here take
        // their defaults, which leaves nulls for the export to handle.
        return value(QStringLiteral("insert into fixdata_vegyianyag_minta (nev, gyarto, cimkezes_2, tevekenyseg_7, v1_mennyiseg, "
                                    "tulajdonsag, c_userid, c_date, c_time) "
                                    "values ($1, $2, true, true, '10-20', 'Gyúlékony\nMaró hatású', 'regi', '2021-05-06', '8:01:02') "
                                    "returning fixdata_vegyianyag_minta_kod"),
                     {name, maker})
            .toLongLong();
    }
    TFormVegyiminta_Export* openExport() { return showForm<TFormVegyiminta_Export>(QStringLiteral("TFormVegyiminta_Export")); }
    TFormVegyiminta_Import* openImport() { return showForm<TFormVegyiminta_Import>(QStringLiteral("TFormVegyiminta_Import")); }
    int samples() { return value(QStringLiteral("select count(*) from fixdata_vegyianyag_minta")).toInt(); }
    int staged() { return value(QStringLiteral("select count(*) from ie_vegyianyag_minta")).toInt(); }
    // The condition "where false" fetches no rows, but the result still describes its columns, so
    // the names come in table order without needing a sample.
    QStringList catalogueColumns()
    {
        QStringList names;
        db::Query q(&conn());
        q.setSql(QStringLiteral("select * from fixdata_vegyianyag_minta where false"));
        q.open();
        return q.fieldNames();
    }
    // Exports the rows named (all when empty) and returns the file written.
    QString exportRows(const QStringList& names)
    {
        TFormVegyiminta_Export* f = openExport();
        for (int row = 0; row < f->ZQueryMinta.recordCount(); ++row)
            if (names.contains(f->ZQueryMinta.displayTextAt(row, 1)))
                f->SetMarked(row, true);
        f->SpeedButtonExportClick();
        f->close();
        // The name is read after the form is closed, so closing must leave the form object alive.
        return f->ExportFileName;
    }
    QString writeBook(const QString& name, const std::function<void(office::WorkbookWriter&)>& fill)
    {
        // The name is joined without a separator, so ExePath has to end in one.
        const QString path = app.settings.ExePath + name;
        // Cells are addressed by row and column from zero: write(1, 0, ...) fills A2 and write(3,
        // 2, ...) fills C4. The file is complete only after save().
        office::WorkbookWriter w(path);
        fill(w);
        w.save();
        return path;
    }
};

TEST_F(SampleExchange, ExportWritesTheMarkedRowsTypedCellByCell)
{
    addSample(QStringLiteral("Benzol"));
    const qint64 aceton = addSample(QStringLiteral("Aceton"));
    addSample(QStringLiteral("Etanol"));
    addSample(QStringLiteral("Xilol"));
    TFormVegyiminta_Export* f = openExport();
    // The name ends in a date and time down to the second. It is fixed when the form is shown,
    // before anything is exported, and stays the same for that showing.
    const QRegularExpression name(QStringLiteral("ZelvoNet_Vegyi_Minta_Export_\\d{4}_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d\\.xlsx$"));
    EXPECT_TRUE(name.match(f->ExportFileName).hasMatch()) << f->ExportFileName.toStdString();
    EXPECT_EQ(QFileInfo(f->ExportFileName).absolutePath(), QDir(app.settings.ExePath + "Copy").absolutePath());
    EXPECT_TRUE(f->SpeedButtonExport->isVisible());
    EXPECT_FALSE(f->SpeedButtonImport->isVisible());

    // Nothing marked: no workbook, no message.
    f->SpeedButtonExportClick();
    EXPECT_FALSE(QFile::exists(f->ExportFileName));
    EXPECT_TRUE(messages().isEmpty());

    // Ctrl and the left button mark rows 1 and 3 (Benzol, Xilol), "Mindent kijelől" all, a second Ctrl click unmarks.
    auto ctrlClick = [&](int row) {
        // An item view takes its mouse events on the viewport, and visualRect is in viewport
        // coordinates, so the click has to go there and not to the grid itself.
        const QRect r = f->DBGrid->visualRect(f->DBGrid->model()->index(row, 1));
        QTest::mouseClick(f->DBGrid->viewport(), Qt::LeftButton, Qt::ControlModifier, r.center());
    };
    f->SpeedButtonMarkAll->click();
    EXPECT_EQ(f->MarkedRows().size(), 4);
    f->SpeedButtonUnmarkAll->click();
    EXPECT_TRUE(f->MarkedRows().isEmpty());
    // The grid is in name order, not insertion order: Aceton 0, Benzol 1, Etanol 2, Xilol 3. Rows
    // 0 and 1 are marked, 3 is marked and unmarked again, then 2 is marked, which leaves 0, 1 and
    // 2.
    ctrlClick(0);
    ctrlClick(1);
    ctrlClick(3);
    ctrlClick(3);
    ctrlClick(2);
    EXPECT_EQ(f->MarkedRows(), (QVector<int>{0, 1, 2}));   // Aceton, Benzol, Etanol

    f->SpeedButtonExportClick();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Az adatok exportálása befejeződött!")});

    const office::Workbook book = office::Workbook::open(f->ExportFileName);
    const office::Sheet& s = book.sheet(0);
    // A1 holds the number of data rows as a real number cell, which the import later reads back as
    // its row count.
    EXPECT_EQ(s.cell(0, 0).type, Cell::Number);
    EXPECT_EQ(s.cell(0, 0).text(), QStringLiteral("3"));
    const QStringList columns = catalogueColumns();
    // Fatal on purpose: the loop below indexes columns up to 66 and would run past the end of a
    // shorter list.
    ASSERT_EQ(columns.size(), 67);
    for (int c = 0; c < 67; ++c)
        EXPECT_EQ(s.cell(1, c).text(), columns[c]) << c;
    // Index 66 is the 67th column, and 67 = 2 * 26 + 15 gives the letters B and O.
    EXPECT_EQ(s.cell(1, 66).text(), QStringLiteral("m_time"));   // BO2
    EXPECT_TRUE(s.cell(1, 67).isEmpty());
    // Data starts at index 2, so three rows fill indexes 2 to 4 and index 5 must be blank.
    EXPECT_TRUE(s.cell(5, 0).isEmpty());                          // three rows only

    // Row 3 is Aceton, cell by cell against the database.
    db::Query q(&conn());
    q.setSql(QStringLiteral("select * from fixdata_vegyianyag_minta where fixdata_vegyianyag_minta_kod = :k"));
    q.setParam(QStringLiteral("k"), aceton);
    q.open();
    // Both sides follow the table's column order, so field c of the query belongs to cell c of the
    // sheet.
    for (int c = 0; c < 67; ++c) {
        const db::Field& fld = q.field(c);
        const Cell cell = s.cell(2, c);
        // A null is exported as an empty cell, whatever the column's type, so there is no cell
        // type to compare.
        if (fld.isNull()) {
            EXPECT_TRUE(cell.isEmpty()) << fld.name().toStdString();
            continue;
        }
        // Booleans, dates and integers keep their own cell types, so the import need not parse
        // them from text. The remaining types, the memo with its line break among them, are
        // compared as text.
        switch (fld.type()) {
        case db::FieldType::Bool:
            EXPECT_EQ(cell.type, Cell::Boolean) << fld.name().toStdString();
            EXPECT_EQ(cell.value.toBool(), fld.asBool()) << fld.name().toStdString();
            break;
        case db::FieldType::Date:
            EXPECT_EQ(cell.type, Cell::Date);
            EXPECT_EQ(cell.value.toDate(), fld.asDate());
            break;
        case db::FieldType::Integer:
            EXPECT_EQ(cell.type, Cell::Number);
            EXPECT_EQ(cell.value.toLongLong(), fld.asInteger());
            break;
        default:
            EXPECT_EQ(cell.type, Cell::Text) << fld.name().toStdString();
            EXPECT_EQ(cell.value.toString(), fld.asString()) << fld.name().toStdString();
        }
    }
    EXPECT_EQ(s.cell(3, 1).text(), QStringLiteral("Benzol"));
    EXPECT_EQ(s.cell(4, 1).text(), QStringLiteral("Etanol"));

    // A second export in the same showing asks before overwriting the same file.
    script.clear();
    script.answerNext(ui::Dialogs::No);
    // The file's time is taken before the refused export and compared after it. A new QFileInfo is
    // made for the second reading because one object may keep the time it read first.
    const QDateTime written = QFileInfo(f->ExportFileName).lastModified();
    f->SpeedButtonExportClick();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("A fájl már létezik. Felülírható?")});
    EXPECT_EQ(QFileInfo(f->ExportFileName).lastModified(), written);
    f->close();
}

TEST_F(SampleExchange, AFolderPickRenamesTheFileAndALongMemoStopsTheExport)
{
    addSample(QStringLiteral("Aceton"));
    // 40000 characters is more than the 32767 an Excel cell can hold, so this memo cannot be
    // exported whole.
    conn().exec(QStringLiteral("update fixdata_vegyianyag_minta set tulajdonsag = repeat('x', 40000)"));
    TFormVegyiminta_Export* f = openExport();
    const QString folder = app.settings.ExePath + QStringLiteral("kimenet");
    QDir().mkpath(folder);
    // The answer is queued first because the folder dialog opens and is answered inside the click.
    script.answerNextFile(folder);
    f->SpeedButtonDirectoryClick();
    ASSERT_EQ(script.last()->caption, QStringLiteral("Könyvtár választás"));
    EXPECT_TRUE(f->ExportFileName.startsWith(folder + QStringLiteral("/ZelvoNet_Vegyi_Minta_Export_")))
        << f->ExportFileName.toStdString();
    // The edit shows the path with the platform's separators, while ExportFileName keeps forward
    // slashes.
    EXPECT_EQ(f->EditDirectory->text(), QDir::toNativeSeparators(f->ExportFileName));

    script.clear();
    f->MarkAll();
    f->SpeedButtonExportClick();
    // Instead of cutting the memo the export stops, with one message that names both the row and
    // the column, and leaves no file behind.
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("Aceton"))) << messages()[0].toStdString();
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("tulajdonsag")));
    EXPECT_FALSE(QFile::exists(f->ExportFileName));
    f->close();
}

TEST_F(SampleExchange, ExportReadImportRoundTrip)
{
    addSample(QStringLiteral("Aceton"));
    addSample(QStringLiteral("Benzol"));
    addSample(QStringLiteral("Etanol"));
    const QString file = exportRows({QStringLiteral("Aceton"), QStringLiteral("Benzol"), QStringLiteral("Etanol")});
    // The keys the samples got from the restarted identity. Imported copies must not have any of
    // them.
    const QVector<qint64> exported = {1, 2, 3};

    TFormVegyiminta_Import* f = openImport();
    EXPECT_TRUE(f->SpeedButtonImport->isVisible());
    EXPECT_FALSE(f->SpeedButtonExport->isVisible());
    // The export has already shown its closing message; without clearing it, shown()[0] would not
    // be the file dialog.
    script.clear();
    script.answerNextFile(file);
    f->SpeedButtonFileClick();
    EXPECT_EQ(script.shown()[0].caption, QStringLiteral("Adat import fájl"));
    EXPECT_EQ(f->EditFile->text(), QDir::toNativeSeparators(file));
    // The panel reporting the finished read stays up until its OK button is clicked.
    EXPECT_TRUE(f->PanelMsg->isVisible());
    EXPECT_TRUE(f->SpeedButtonMsgOk->isVisible());
    f->SpeedButtonMsgOk->click();
    EXPECT_FALSE(f->PanelMsg->isVisible());
    // Fatal because rows 0 to 2 are marked by index further down.
    ASSERT_EQ(f->ZQueryIE.recordCount(), 3);
    // The staging rows keep the exported keys and every value.
    EXPECT_EQ(value(QStringLiteral("select count(*) from ie_vegyianyag_minta s join fixdata_vegyianyag_minta m "
                                   "on m.fixdata_vegyianyag_minta_kod = s.ie_fixdata_vegyianyag_minta_kod "
                                   "and m.nev = s.nev and m.gyarto = s.gyarto and m.tulajdonsag = s.tulajdonsag "
                                   "and m.cimkezes_2 and s.cimkezes_2 and not s.cimkezes_1 and s.c_date = m.c_date "
                                   "and s.v1_mennyiseg = m.v1_mennyiseg and s.c_time = m.c_time")).toInt(), 3);

    // Nothing marked.
    script.clear();
    // Unlike the export, an import with nothing marked does report, with a count of 0.
    f->SpeedButtonImportClick();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Importálásra került 0 adatsor!")});
    EXPECT_EQ(samples(), 3);

    // Aceton, marked twice over two imports, the second with the name mark.
    f->SetMarked(0, true);
    script.clear();
    f->SpeedButtonImportClick();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Importálásra került 1 adatsor!")});
    // A finished import clears the marks but keeps the staging rows, so Aceton can be marked and
    // imported a second time.
    EXPECT_TRUE(f->MarkedRows().isEmpty());
    // With this box checked the import puts "_Imp_" before the name, which tells the copies from
    // the samples they came from.
    f->CheckBoxImpJel->setChecked(true);
    f->SetMarked(0, true);
    f->SetMarked(2, true);
    script.clear();
    f->SpeedButtonImportClick();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Importálásra került 2 adatsor!")});
    // Three samples were there, the first import added 1 and the second 2, which makes 6.
    EXPECT_EQ(samples(), 6);
    db::Query q(&conn());
    // Keys above 3 belong to the imported rows, and key order is the order in which they were
    // imported.
    q.setSql(QStringLiteral("select * from fixdata_vegyianyag_minta where fixdata_vegyianyag_minta_kod > 3 "
                            "order by fixdata_vegyianyag_minta_kod"));
    q.open();
    const QStringList names = {QStringLiteral("Aceton"), QStringLiteral("_Imp_Aceton"), QStringLiteral("_Imp_Etanol")};
    for (int i = 0; i < 3; ++i, q.next()) {
        EXPECT_EQ(q.fieldByName(QStringLiteral("nev")).asString(), names[i]);
        EXPECT_FALSE(exported.contains(q.fieldByName(QStringLiteral("fixdata_vegyianyag_minta_kod")).asInteger()));
        EXPECT_EQ(q.fieldByName(QStringLiteral("tulajdonsag")).asString(), QStringLiteral("Gyúlékony\nMaró hatású"));
        EXPECT_TRUE(q.fieldByName(QStringLiteral("cimkezes_2")).asBool());
        EXPECT_FALSE(q.fieldByName(QStringLiteral("cimkezes_1")).asBool());
        // Checked apart from the value, so that a stored false is told from a null.
        EXPECT_FALSE(q.fieldByName(QStringLiteral("cimkezes_1")).isNull());
        // The creation stamp is the importing user's.
        EXPECT_EQ(q.fieldByName(QStringLiteral("c_userid")).asString(), QStringLiteral("admin"));
        EXPECT_EQ(q.fieldByName(QStringLiteral("c_date")).asDate(), QDate::currentDate());
    }

    // Another workstation reads a different workbook in between: this user's marked rows are imported as shown.
    conn().exec(QStringLiteral("update ie_vegyianyag_minta set nev = 'Cserélt'"));
    f->CheckBoxImpJel->setChecked(false);
    // Every row of the staging table now has the name "Cserélt", but the form still holds the rows
    // it loaded. Row 1 must arrive as Benzol, so the import has to take its values from the form's
    // query and not read the table again.
    f->SetMarked(1, true);
    f->SpeedButtonImportClick();
    // The highest key is the row just imported.
    EXPECT_EQ(value(QStringLiteral("select nev from fixdata_vegyianyag_minta order by fixdata_vegyianyag_minta_kod desc limit 1")),
              QStringLiteral("Benzol"));
    f->close();
}

TEST_F(SampleExchange, ReadingConvertsCellsAndStagesOnlyTheColumnsLeftOfAGap)
{
    const QDate day(2022, 2, 3);
    const QString file = writeBook(QStringLiteral("kezi.xlsx"), [&](office::WorkbookWriter& w) {
        // The count 4 covers the sheet's rows 3 to 6, that is indexes 2 to 5, including the blank
        // row and the one filled only beyond the gap.
        w.write(0, 0, 4);
        // The empty heading at index 7 ends the columns to be read, so gyarto at index 8 is left
        // out although it is a real column.
        const QStringList heads = {"fixdata_vegyianyag_minta_kod", "nev", "cimkezes_1", "cimkezes_2", "cimkezes_3",
                                   "c_date", "halmazallapot", "", "gyarto"};
        for (int c = 0; c < heads.size(); ++c)
            w.write(1, c, heads[c]);
        // key, name, three booleans in their accepted forms, a date cell, a text longer than varchar(20)
        w.write(2, 0, 7);
        w.write(2, 1, QStringLiteral("Aceton"));
        w.write(2, 2, true);
        w.write(2, 3, QStringLiteral("IGAZ"));
        w.write(2, 4, 1);
        w.write(2, 5, day);
        w.write(2, 6, QStringLiteral("folyékony és nagyon illékony"));
        w.write(2, 8, QStringLiteral("a hézag után: nem olvasódik be"));
        // No key is written for this row, so the staging table has to supply one.
        w.write(3, 1, QStringLiteral("Benzol"));
        w.write(3, 2, false);
        w.write(3, 3, QStringLiteral("hamis"));
        w.write(3, 4, 0);
        // A date given as text, with dots and a final dot, must be read as well as a true date
        // cell.
        w.write(3, 5, QStringLiteral("2020.01.02."));
        // row 5: nothing at all; row 6 only right of the gap
        w.write(5, 8, QStringLiteral("csak a hézag után"));
    });
    TFormVegyiminta_Import* f = openImport();
    // Calls the reader directly, without the file dialog and its queued answer.
    ASSERT_TRUE(f->ReadWorkbook(file));
    // Of the four rows counted in A1, the blank one and the one with text only right of the gap
    // are skipped, which leaves Aceton and Benzol.
    EXPECT_EQ(staged(), 2);
    EXPECT_EQ(value(QStringLiteral("select count(*) from ie_vegyianyag_minta where gyarto is not null")).toInt(), 0);
    db::Query q(&conn());
    q.setSql(QStringLiteral("select * from ie_vegyianyag_minta order by nev"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("ie_fixdata_vegyianyag_minta_kod")).asInteger(), 7);
    EXPECT_TRUE(q.fieldByName(QStringLiteral("cimkezes_1")).asBool());
    EXPECT_TRUE(q.fieldByName(QStringLiteral("cimkezes_2")).asBool());
    EXPECT_TRUE(q.fieldByName(QStringLiteral("cimkezes_3")).asBool());
    EXPECT_EQ(q.fieldByName(QStringLiteral("c_date")).asDate(), day);
    // The first 20 characters, counting each accented letter as one and ending with the space
    // after "nagyon". A text that is too long is cut here, not refused.
    EXPECT_EQ(q.fieldByName(QStringLiteral("halmazallapot")).asString(), QStringLiteral("folyékony és nagyon "));
    q.next();
    EXPECT_EQ(q.fieldByName(QStringLiteral("nev")).asString(), QStringLiteral("Benzol"));
    // The supplied key must lie beyond the 7 taken from the workbook, or the two could collide.
    EXPECT_GT(q.fieldByName(QStringLiteral("ie_fixdata_vegyianyag_minta_kod")).asInteger(), 7);   // after the given key
    EXPECT_FALSE(q.fieldByName(QStringLiteral("cimkezes_1")).asBool());
    // The word "hamis" has to become a stored false; a null would mean that the text was not
    // understood.
    EXPECT_FALSE(q.fieldByName(QStringLiteral("cimkezes_2")).isNull());
    EXPECT_FALSE(q.fieldByName(QStringLiteral("cimkezes_2")).asBool());
    EXPECT_FALSE(q.fieldByName(QStringLiteral("cimkezes_3")).asBool());
    EXPECT_EQ(q.fieldByName(QStringLiteral("c_date")).asDate(), QDate(2020, 1, 2));
    f->close();
}

TEST_F(SampleExchange, ABadWorkbookLeavesTheStagingRowsAsTheyWere)
{
    // This one row is staged before each bad file, so that there is known content for a failed
    // read to damage.
    const QString good = writeBook(QStringLiteral("jo.xlsx"), [](office::WorkbookWriter& w) {
        w.write(0, 0, 1);
        w.write(1, 0, QStringLiteral("fixdata_vegyianyag_minta_kod"));
        w.write(1, 1, QStringLiteral("nev"));
        w.write(2, 1, QStringLiteral("Megmarad"));
    });
    struct Case {
        const char* file;
        std::function<void(office::WorkbookWriter&)> fill;   // null: a text file
        QString message;                                     // "%1": the file's path
    };
    // The cases fail at successive stages of reading: the file format, the count in A1, the
    // headings, then a data cell.
    const Case cases[] = {
        {"szoveg.xls", nullptr, QStringLiteral("A fájl nem olvasható munkafüzetként: %1")},
        {"a1.xlsx", [](office::WorkbookWriter& w) { w.write(0, 0, QStringLiteral("három")); w.write(1, 0, QStringLiteral("kod")); },
         QStringLiteral("Az A1 cella nem egész szám: három")},
        {"a1tort.xlsx", [](office::WorkbookWriter& w) { w.write(0, 0, 2.5); },
         QStringLiteral("Az A1 cella nem egész szám: 2.5")},
        {"fejlec.xlsx",
         [](office::WorkbookWriter& w) {
             // The heading at row 1, column 1 from zero is the one the message calls B2.
             w.write(0, 0, 1);
             w.write(1, 0, QStringLiteral("fixdata_vegyianyag_minta_kod"));
             w.write(1, 1, QStringLiteral("nincsilyen"));
         },
         QStringLiteral("A(z) B2 cella fejléce (nincsilyen) nem oszlopa a(z) ie_vegyianyag_minta táblának!")},
        {"cella.xlsx",
         [](office::WorkbookWriter& w) {
             // The first data row is good and only the second fails, so a reader that stored rows
             // as it went would leave "Jó sor" behind. "talán" is no accepted boolean form, and
             // its cell (3, 2) is reported as row 4, column C.
             w.write(0, 0, 2);
             w.write(1, 0, QStringLiteral("fixdata_vegyianyag_minta_kod"));
             w.write(1, 1, QStringLiteral("nev"));
             w.write(1, 2, QStringLiteral("cimkezes_4"));
             w.write(2, 1, QStringLiteral("Jó sor"));
             w.write(3, 1, QStringLiteral("Rossz sor"));
             w.write(3, 2, QStringLiteral("talán"));
         },
         QStringLiteral("A(z) 4. sor C oszlopának (cimkezes_4) értéke nem megfelelő: talán")},
    };
    TFormVegyiminta_Import* f = openImport();
    for (const Case& c : cases) {
        // Reading a good file replaces the staged rows and does not add to them, so each pass
        // starts from the single row "Megmarad" whatever the last case did.
        ASSERT_TRUE(f->ReadWorkbook(good));
        script.clear();
        QString path = app.settings.ExePath + QLatin1String(c.file);
        // An empty std::function tests as false, which selects the plain text file.
        if (c.fill) {
            path = writeBook(QLatin1String(c.file), c.fill);
        } else {
            // The file is flushed and closed when t goes out of scope at the end of this block,
            // before ReadWorkbook opens it.
            QFile t(path);
            ASSERT_TRUE(t.open(QIODevice::WriteOnly));
            t.write("nev;gyarto\n");
        }
        EXPECT_FALSE(f->ReadWorkbook(path)) << c.file;
        // The path is filled in only where the message has a place for it, because QString::arg
        // warns when there is no marker.
        EXPECT_EQ(messages(), QStringList{c.message.contains(QLatin1String("%1")) ? c.message.arg(path) : c.message})
            << c.file;
        // string_agg joins all the names, so a lost row, a changed one or an extra one would each
        // alter the result.
        EXPECT_EQ(value(QStringLiteral("select string_agg(nev, ',') from ie_vegyianyag_minta")), QStringLiteral("Megmarad"))
            << c.file;
        EXPECT_FALSE(f->PanelMsg->isVisible()) << c.file;
    }
    f->close();
}

TEST_F(SampleExchange, HostileWorkbooksAreRefusedWithTheirReasonAndStageNothing)
{
    const QString good = writeBook(QStringLiteral("jo.xlsx"), [](office::WorkbookWriter& w) {
        w.write(0, 0, 1);
        w.write(1, 0, QStringLiteral("fixdata_vegyianyag_minta_kod"));
        w.write(1, 1, QStringLiteral("nev"));
        w.write(2, 1, QStringLiteral("Megmarad"));
    });
    // The first two rows as raw sheet XML, with a count of 1 and two headings, for sheets that the
    // normal writer would not produce.
    const QByteArray heading = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                               "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>fixdata_vegyianyag_minta_kod</t></is></c>"
                               "<c r=\"B2\" t=\"inlineStr\"><is><t>nev</t></is></c></row>";
    // XFD is the last column of an xlsx sheet, the 16384th. One cell there in each of the 1998
    // rows makes a small file, but a full grid up to that column would need 1998 * 16384, about
    // 32.7 million cells.
    QByteArray farRight;
    for (int r = 3; r <= 2000; ++r)
        farRight += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" + QByteArray::number(r) + "\"><v>1</v></c></row>";
    struct Case {
        const char* file;
        std::function<void(const QString&)> write;
        QString message;   // the message's start
    };
    const Case cases[] = {
        {"hosszu.xlsx",
         [&](const QString& p) {
             // A column name of 26 letters lies far beyond XFD, so the reference has to be refused
             // before it is turned into an index.
             hostile::writeXlsx(p, heading + "<row r=\"3\"><c r=\"ABCDEFGHIJKLMNOPQRSTUVWXYZ3\"><v>1</v></c></row>");
         },
         QStringLiteral("A munkafüzet (%1) egyik cellahivatkozása (ABCDEFGHIJKLMNOPQRSTUVWXYZ3) túl van")},
        {"szeles.xlsx", [&](const QString& p) { hostile::writeXlsx(p, heading + farRight); },
         QStringLiteral("A munkafüzet (%1) celláinak tárolásához több mint 256 MB memória kellene")},
        {"meretek.xls",
         [&](const QString& p) {
             QFile in(QStringLiteral(ZELVO_OFFICE_TEST_DATA "/biff8.xls"));
             // A fatal assertion in a lambda leaves only the lambda; the test goes on to the
             // checks in the loop.
             ASSERT_TRUE(in.open(QIODevice::ReadOnly));
             QFile out(p);
             ASSERT_TRUE(out.open(QIODevice::WriteOnly));
             // An otherwise readable workbook is given the largest 32-bit value as its dimension,
             // and must be reported as unreadable.
             out.write(hostile::withXlsDimension(in.readAll(), 0xFFFFFFFFu));
         },
         QStringLiteral("A fájl nem olvasható munkafüzetként: %1")},
    };
    TFormVegyiminta_Import* f = openImport();
    for (const Case& c : cases) {
        // Adds the case's file name to any failure in this pass, fatal ones included.
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(f->ReadWorkbook(good));
        script.clear();
        const QString path = app.settings.ExePath + QLatin1String(c.file);
        c.write(path);
        EXPECT_FALSE(f->ReadWorkbook(path));
        // Fatal because the next line reads the first message.
        ASSERT_EQ(messages().size(), 1);
        // Only the start is compared, so the rest of the wording may change without breaking the
        // test.
        EXPECT_TRUE(messages()[0].startsWith(c.message.arg(path))) << messages()[0].toStdString();
        EXPECT_EQ(value(QStringLiteral("select string_agg(nev, ',') from ie_vegyianyag_minta")), QStringLiteral("Megmarad"));
    }

    // A1 may claim any number of rows: only those the sheet has are walked.
    script.clear();
    const QString many = app.settings.ExePath + QStringLiteral("sok.xlsx");
    // The heading is taken from its second row on, so that its own A1 with the count 1 gives way
    // to the huge one.
    hostile::writeXlsx(many, "<row r=\"1\"><c r=\"A1\"><v>999999999999999</v></c></row>" + heading.mid(heading.indexOf("<row r=\"2\""))
                                 + "<row r=\"3\"><c r=\"B3\" t=\"inlineStr\"><is><t>Egyetlen</t></is></c></row>");
    EXPECT_TRUE(f->ReadWorkbook(many));
    // The read succeeds, so this time "Megmarad" is replaced by the one row the sheet really has.
    EXPECT_EQ(value(QStringLiteral("select string_agg(nev, ',') from ie_vegyianyag_minta")), QStringLiteral("Egyetlen"));
    f->close();
}

TEST_F(SampleExchange, ABiff8WorkbookIsStagedThroughFreexl)
{
    TFormVegyiminta_Import* f = openImport();
    ASSERT_TRUE(f->ReadWorkbook(QStringLiteral(ZELVO_OFFICE_TEST_DATA "/biff8.xls")));
    db::Query q(&conn());
    q.setSql(QStringLiteral("select * from ie_vegyianyag_minta order by ie_fixdata_vegyianyag_minta_kod"));
    q.open();
    // Fatal because the checks below step through exactly two rows, the one with key 17 first.
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.fieldByName(QStringLiteral("ie_fixdata_vegyianyag_minta_kod")).asInteger(), 17);
    EXPECT_EQ(q.fieldByName(QStringLiteral("nev")).asString(), QStringLiteral("Aceton árvíztűrő"));
    EXPECT_TRUE(q.fieldByName(QStringLiteral("cimkezes_1")).asBool());
    EXPECT_EQ(q.fieldByName(QStringLiteral("c_date")).asDate(), QDate(2024, 3, 15));
    // The column is text: one row holds 12.5 and the other the range 30-40, which no number type
    // could take.
    EXPECT_EQ(q.fieldByName(QStringLiteral("v1_mennyiseg")).asString(), QStringLiteral("12.5"));
    q.next();
    EXPECT_EQ(q.fieldByName(QStringLiteral("nev")).asString(), QStringLiteral("Etanol"));
    EXPECT_FALSE(q.fieldByName(QStringLiteral("cimkezes_1")).asBool());
    // An absent date must be staged as null and not as some default day.
    EXPECT_TRUE(q.fieldByName(QStringLiteral("c_date")).isNull());
    EXPECT_EQ(q.fieldByName(QStringLiteral("v1_mennyiseg")).asString(), QStringLiteral("30-40"));
    f->close();
}

} // namespace
