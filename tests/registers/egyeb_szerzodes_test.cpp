// The service contract: the row made at the first opening, the headcounts,
// the logo, the template buttons and the printout with the merged parts.
#include "declarations_fixture.h"
#include "platform/ui/db_controls.h"
#include "registers/egyeb_szerzodes.h"
#include "registers/richtexteditor.h"
#include "registers/zvwords.h"

#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <thread>

namespace {

using registers::TFormEgyeb_Szerzodes;

// Each test gets a fresh fixture: the rows of DeclarationsTest, party data, five employees and a
// temporary program folder with templates and pictures. The tests drive the form through open()
// and then read the table back with stored(), so they compare what reached the database with what
// the form shows.
class Contract : public registerstest::DeclarationsTest {
protected:
    void SetUp() override
    {
        DeclarationsTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function. Without this check the
        // scripts below would run on a half-prepared database and bury the first failure under
        // later ones.
        if (HasFatalFailure())
            return;
        // These values come back in the printout test, which looks for the e-mail, the tax number,
        // the manager and the contact person as printed texts. The owner update has no where
        // clause, so it changes every row of tulajdonos.
        conn().executeScript(QStringLiteral(
            "update partner set email = 'info@gepgyar.hu', telefon = '62-111-222', adoszam = '12345678-2-06',"
            "  bankszamla = '11111111-22222222', vezeto = 'Gép Géza' where partner_kod = 1;"
            "update tulajdonos set email = 'uzem@orvos.hu', kapcsolat = 'Dr. Kapcsolat Kata';"));
        // Site 1: two in class A (one without a status), one in C, a leaver in A; site 2: one in B.
        conn().executeScript(QStringLiteral(
            "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev, statusz, feosztaly) values"
            "  (1, 1, 'Egy', 'Munkában', 'A'), (1, 1, 'Kettő', null, 'A'), (1, 1, 'Három', 'Munkában', 'C'),"
            "  (1, 1, 'Négy', 'Kilépett', 'A'), (1, 2, 'Öt', 'Munkában', 'B');"));
        // Everything below writes into this folder, so an unusable one ends the set-up here.
        ASSERT_TRUE(folder.isValid());
        QDir(folder.path()).mkpath(QStringLiteral("Minta"));
        QDir(folder.path()).mkpath(QStringLiteral("Picture"));
        // The escapes are bytes of code page 1250: \'f5 is ő there, so the last word reads "fő".
        // The names between tildes are the merge fields, and the first sits in a bold group, so
        // the merge also has to work inside formatting.
        writeTemplate(1, "{\\rtf1\\ansi\\ansicpg1250 Megb\\'edz\\'f3: {\\b ~PARTNER.NEV~}, telephely: ~TELEPHELY.NEV~, "
                         "l\\'e9tsz\\'e1m: ~EGYEB_SZERZODES.LETSZAM~ f\\'f5.\\par}");
        // ~ROSSZ~ has no table and field pair. It is put in on purpose, and the printout test
        // expects the error text {HIBÁS MEZŐ} in its place.
        writeTemplate(2, "{\\rtf1\\ansi\\ansicpg1250 Hat\\'e1ly: ~EGYEB_SZERZODES.DATUM_HATALY~, ~ROSSZ~.\\par}");
    }

    // Part 1 becomes Minta/szerzodes1_1.rtf. The Minta folder must exist already, because QFile
    // creates no folders. The local QFile closes on return, so the bytes are on disk before a form
    // reads them.
    void writeTemplate(int part, const QByteArray& rtf)
    {
        QFile f(folder.filePath(QStringLiteral("Minta/szerzodes1_%1.rtf").arg(part)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rtf);
    }

    // Can be called again after close(), as the first test does. The checks in it are EXPECTs
    // because a gtest ASSERT can't be used in a function that returns a value.
    TFormEgyeb_Szerzodes* open()
    {
        auto* f = app.forms().form<TFormEgyeb_Szerzodes>(QStringLiteral("TFormEgyeb_Szerzodes"));
        // Set before ensureCreated() and show(), so whatever the form reads while it is built or
        // shown already comes from the temporary folder.
        f->ProgramFolder = folder.path();
        f->ensureCreated();
        f->show();
        QApplication::setActiveWindow(f);
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        return f;
    }

    // Reads the employer's row by SQL and not through the form's query, so an edit that was not
    // posted doesn't show up here. The column name is pasted into the statement and must be a
    // plain identifier.
    QVariant stored(const char* column)
    {
        return value(QStringLiteral("select %1 from egyeb_szerzodes where egyeb_szerzodes_pkod = 1").arg(QLatin1String(column)));
    }

    // The folder is deleted with the fixture object, and gtest makes a new one for each test, so
    // pictures and removed templates don't carry over.
    QTemporaryDir folder;
};

// The counts follow from the rows of SetUp: site 1 has Egy and Kettő in A and Három in C, which
// gives 2 + 0 + 1 + 0 = 3. Négy has left, and Öt belongs to site 2, so class B stays 0.
TEST_F(Contract, FirstOpeningStoresTheRowWithTheSitesHeadcounts)
{
    auto* f = open();
    EXPECT_EQ(value(QStringLiteral("select count(*) from egyeb_szerzodes")).toInt(), 1);
    // Leavers are not counted, a missing status is; other sites are not.
    EXPECT_EQ(stored("letszam_a").toInt(), 2);
    EXPECT_EQ(stored("letszam_b").toInt(), 0);
    EXPECT_EQ(stored("letszem_c").toInt(), 1);
    EXPECT_EQ(stored("letszam_d").toInt(), 0);
    EXPECT_EQ(stored("letszam").toInt(), 3);
    EXPECT_EQ(stored("kelthely").toString(), QStringLiteral("Szeged"));
    EXPECT_EQ(stored("datum_kelt").toDate(), QDate::currentDate());
    EXPECT_FALSE(stored("c_userid").toString().isEmpty());
    // Browse right after opening means the new row is already posted and isn't waiting in the form
    // as an unsaved insert.
    EXPECT_EQ(f->ZQueryEgyeb_Szerzodes.state(), db::State::Browse);
    f->close();

    // Opened again: the same row; a recount after a change stores the new counts.
    conn().exec(QStringLiteral("update dolgozo set statusz = 'Kilépett' where nev = 'Egy'"));
    f = open();
    EXPECT_EQ(value(QStringLiteral("select count(*) from egyeb_szerzodes")).toInt(), 1);
    // Still 3 although Egy has left by now: opening an existing row keeps the stored counts. Only
    // the click below recounts, taking class A from 2 to 1 and the total from 3 to 2.
    EXPECT_EQ(stored("letszam").toInt(), 3);
    f->SpeedButton1->click();
    EXPECT_EQ(stored("letszam_a").toInt(), 1);
    EXPECT_EQ(stored("letszam").toInt(), 2);
    EXPECT_FALSE(stored("m_userid").toString().isEmpty());
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(Contract, TwoConnectionsOpeningAtOnceLeaveOneRow)
{
    // Each of many connections inserts the employer's row the way the form does.
    const db::ConnectionParams params = dm().ZConnection.params();
    // The parameters are captured by value and each thread opens its own connection, so the
    // threads share no connection object and the race takes place in the database.
    std::vector<std::thread> threads;
    for (int i = 0; i < 6; ++i)
        threads.emplace_back([params] {
            db::Connection c;
            c.open(params);
            // All six insert the same key. One wins, and "do nothing" lets the others pass without
            // an error. An exception leaving a thread function would end the whole test program.
            c.exec(QStringLiteral("insert into egyeb_szerzodes (egyeb_szerzodes_pkod) values (1) "
                                  "on conflict (egyeb_szerzodes_pkod) do nothing"));
        });
    // The count below is meaningful only after every insert has finished, and destroying a
    // std::thread that was not joined terminates the program.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(value(QStringLiteral("select count(*) from egyeb_szerzodes")).toInt(), 1);
    // The form finds that row and adds none.
    auto* f = open();
    EXPECT_EQ(value(QStringLiteral("select count(*) from egyeb_szerzodes")).toInt(), 1);
    EXPECT_EQ(f->ZQueryEgyeb_Szerzodes.recordCount(), 1);
    // A plain second insert is refused by the database.
    EXPECT_THROW(conn().exec(QStringLiteral("insert into egyeb_szerzodes (egyeb_szerzodes_pkod) values (1)")), db::Error);
}

TEST_F(Contract, LogoIsTakenFromPictureAndCleared)
{
    // Twice the width and height of the 80 x 40 result checked below, so the test can tell scaling
    // from plain copying and sees that the 2:1 ratio is kept.
    QImage big(160, 80, QImage::Format_RGB32);
    big.fill(Qt::blue);
    ASSERT_TRUE(big.save(folder.filePath(QStringLiteral("Picture/logo.bmp")), "BMP"));
    QFile broken(folder.filePath(QStringLiteral("Picture/rossz.bmp")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("nem kép");
    // Closed before the form opens, so the text is on disk and not in the buffer of QFile.
    broken.close();
    auto* f = open();
    // The rows are used by number below: 0 is logo.bmp and 1 is rossz.bmp, so the test relies on
    // the list being in name order.
    ASSERT_EQ(f->FileListBox1->count(), 2);
    f->SpeedButtonFelvetel->click();   // nothing chosen: nothing happens
    EXPECT_TRUE(stored("emblema").isNull());

    f->FileListBox1->setCurrentRow(0);
    f->SpeedButtonFelvetel->click();
    EXPECT_EQ(stored("emblema").toString(), folder.filePath(QStringLiteral("Picture/logo.bmp")));
    ASSERT_FALSE(f->Image1->pixmap().isNull());
    EXPECT_EQ(f->Image1->pixmap().size(), QSize(80, 40));   // scaled into the box

    f->FileListBox1->setCurrentRow(1);   // not a picture: stored, shown as nothing, printed without
    f->SpeedButtonFelvetel->click();
    EXPECT_TRUE(f->Image1->pixmap().isNull());
    EXPECT_FALSE(f->PrepareReport().pages.empty());

    // Clearing must store null. An empty text would not pass the isNull() check that follows.
    f->SpeedButtonTorles->click();
    EXPECT_TRUE(stored("emblema").isNull());
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(Contract, PrintoutHasThePartiesTheMergedPartsAndTheSigningLine)
{
    auto* f = open();
    // The fixed dates make the printed texts predictable. They also show two formats: the signing
    // line prints "2025. 12. 20." with spaces, while the merged field prints "2026.01.01." without
    // them.
    f->ZQueryEgyeb_Szerzodes.edit();
    f->ZQueryEgyeb_Szerzodes.fieldByName(QStringLiteral("datum_hataly")).setValue(QDate(2026, 1, 1));
    f->ZQueryEgyeb_Szerzodes.fieldByName(QStringLiteral("datum_kelt")).setValue(QDate(2025, 12, 20));
    f->PostRecord();
    // If the post failed, the row would still be in edit and the loop would print from unsaved
    // data, so the test stops here.
    ASSERT_EQ(f->ZQueryEgyeb_Szerzodes.state(), db::State::Browse);

    // The two passes differ only in keplet, so the parties, the merged parts and the signing line
    // must appear with the formula on and off alike.
    for (const bool formula : {false, true}) {
        SCOPED_TRACE(formula ? "formula on" : "formula off");
        f->ZQueryEgyeb_Szerzodes.edit();
        f->ZQueryEgyeb_Szerzodes.fieldByName(QStringLiteral("keplet")).setValue(formula);
        f->PostRecord();
        const report::Document doc = f->PrepareReport();
        ASSERT_FALSE(doc.pages.empty());
        // Letter is 8.5 inches wide, and 8.5 x 25.4 mm = 215.9 mm.
        EXPECT_EQ(doc.pages.front().size.width(), 215.9);   // Letter
        const QStringList texts = doc.pages.front().texts();
        // contains() on a string list matches whole items, so each of these must be a printed text
        // of its own on the first page.
        for (const char* t : {"FOGLALKOZÁS-EGÉSZSÉGÜGYI SZERZŐDÉS", "amely létrejött egyrészről", "Gépgyár Zrt.",
                              "6720, Szeged, Fő út 1.", "info@gepgyar.hu", "12345678-2-06", "Gép Géza", "Megbízó",
                              "Üzemorvosi Kft.", "1011, Budapest, Orvos utca 2.", "Dr. Kapcsolat Kata",
                              "Szeged, 2025. 12. 20.", "Megbízott szolgáltató"})
            EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
        // The merged sentences may be only a piece of a longer text, so they are searched for as
        // substrings of the whole page. The 3 in the first one is the headcount stored at opening.
        const QString all = texts.join(QLatin1Char('\n'));
        EXPECT_TRUE(all.contains(QStringLiteral("Megbízó: Gépgyár Zrt., telephely: Gépgyár székhely, létszám: 3 fő.")));
        EXPECT_TRUE(all.contains(QStringLiteral("Hatály: 2026.01.01., {HIBÁS MEZŐ}.")));
        // One comparison covers both passes: the item must be there when the flag is on and must
        // be missing when it is off.
        EXPECT_EQ(!registerstest::named(doc, QStringLiteral("QRFormula")).isEmpty(), formula);
        const QString pdf = registerstest::pdfText(doc);
        EXPECT_TRUE(pdf.contains(QStringLiteral("Gépgyár székhely")));
        EXPECT_TRUE(pdf.contains(QStringLiteral("Megbízott szolgáltató")));
    }
    // The merge result stays in MergeStream (part II was merged last).
    EXPECT_TRUE(f->MergeStream.startsWith("{\\rtf1"));
    EXPECT_TRUE(f->MergeStream.contains("2026.01.01."));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(Contract, MissingTemplatesAreNamedAndNothingIsPreviewed)
{
    auto* f = open();
    // Removed only after the form is open, so the check has to happen at printing. Part 1 is still
    // there, yet one missing part is enough to stop the whole printout.
    QFile::remove(folder.filePath(QStringLiteral("Minta/szerzodes1_2.rtf")));
    registerstest::CapturedPreview preview;
    f->PrintRecord();
    EXPECT_TRUE(preview.shown.empty());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Hiányzik a szerzodes1_2.rtf állomány! A művelet megszakad!")});
    // Drops the message already recorded. Otherwise the next comparison, which expects exactly
    // one, would see two.
    script.clear();
    f->SpeedButtonSzoveg2->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Hiányzik a szerzodes1_2.rtf állomány! A művelet megszakad!")});
}

TEST_F(Contract, EscapeCancelsAnEditWithTheGuardsMessageThenCloses)
{
    auto* f = open();
    f->ZQueryEgyeb_Szerzodes.edit();
    f->ZQueryEgyeb_Szerzodes.fieldByName(QStringLiteral("birosag")).setValue(QStringLiteral("Szegedi Járásbíróság"));
    // The first Escape gives the message, drops the edit and leaves the form open. The second one
    // finds nothing in edit and closes it.
    QTest::keyClick(f->DBEditKeltHely, Qt::Key_Escape);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Az adatok még szerkesztés alatt vannak. Először rögzítsük!")});
    EXPECT_EQ(f->ZQueryEgyeb_Szerzodes.state(), db::State::Browse);
    EXPECT_TRUE(stored("birosag").isNull());
    EXPECT_TRUE(f->isVisible());
    QTest::keyClick(f->DBEditKeltHely, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
}

TEST_F(Contract, ARefusedPostOfAButtonKeepsTheRowInEditWithTheUsersEdits)
{
    QImage logo(16, 16, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(folder.filePath(QStringLiteral("Picture/logo.bmp")), "BMP"));
    // Gives the test a post that fails on demand: just this one court name is refused, while null
    // and "Szegedi birosag" pass.
    conn().exec(QStringLiteral("alter table egyeb_szerzodes add constraint birosag_probe "
                               "check (birosag is distinct from 'Tilos birosag')"));
    auto* f = open();
    db::Query& q = f->ZQueryEgyeb_Szerzodes;
    f->FileListBox1->setCurrentRow(0);
    auto* court = f->findChild<ui::DbEdit*>(QStringLiteral("DBEdit_birosag"));
    ASSERT_TRUE(court);
    // The order matters for the checks after the loop: the headcount of 3 is stored in the first
    // pass, and the emblem set by the second button is cleared by the last.
    for (QToolButton* button : {f->SpeedButton1, f->SpeedButtonFelvetel, f->SpeedButtonTorles}) {
        SCOPED_TRACE(button->text().toStdString());
        // Gives the clearing button a known emblem to remove, so the null checked at the end comes
        // from its own change.
        if (button == f->SpeedButtonTorles)
            conn().exec(QStringLiteral("update egyeb_szerzodes set emblema = 'regi.bmp'"));
        // The branch above and the end of the previous pass change the row by plain SQL, outside
        // the form, so the form is refreshed before typing starts.
        f->RefreshList(false);
        script.clear();
        court->setFocus();
        // Selected so that the typed text replaces the content instead of being added to it.
        court->selectAll();
        QTest::keyClicks(court, QStringLiteral("Tilos birosag"));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(messages().size(), 1);
        // The edit has to survive in three places: the state of the query, the text on the screen
        // and the value in the field. The database meanwhile still holds null.
        EXPECT_EQ(q.state(), db::State::Edit);
        EXPECT_EQ(court->text(), QStringLiteral("Tilos birosag"));
        EXPECT_EQ(q.fieldByName(QStringLiteral("birosag")).asString(), QStringLiteral("Tilos birosag"));
        EXPECT_TRUE(stored("birosag").isNull());
        // A failed statement inside an open transaction would make PostgreSQL refuse everything
        // after it, including the corrected post.
        EXPECT_FALSE(conn().inTransaction());
        // Corrected, F2 stores the edits with the button's change.
        court->selectAll();
        QTest::keyClicks(court, QStringLiteral("Szegedi birosag"));
        QTest::keyClick(court, Qt::Key_F2);
        EXPECT_EQ(q.state(), db::State::Browse);
        EXPECT_EQ(stored("birosag").toString(), QStringLiteral("Szegedi birosag"));
        // Back to null, or the isNull() check of the next pass would find the court saved in this
        // one.
        conn().exec(QStringLiteral("update egyeb_szerzodes set birosag = null"));
    }
    EXPECT_EQ(stored("letszam").toInt(), 3);
    EXPECT_TRUE(stored("emblema").isNull());
}

TEST_F(Contract, TemplateButtonOpensTheEditorOnThatFile)
{
    auto* f = open();
    registers::TFormWords* seen = nullptr;
    QString text;
    // Takes the place of the user in front of the modal window. The text is read in here, while
    // the editor is open, and the returned 0 equals QDialog::Rejected. For any other dialog the
    // cast gives null and the assertion after the click fails.
    otherModal = [&](QDialog* d) {
        seen = qobject_cast<registers::TFormWords*>(d);
        if (seen)
            text = seen->Editor->RichEdit1->toPlainText();
        return 0;
    };
    f->SpeedButtonSzoveg1->click();
    ASSERT_NE(seen, nullptr);
    // Reads the editor after its modal run has ended, so the test relies on the form object
    // outliving that run.
    EXPECT_EQ(seen->TemplateFileName, folder.filePath(QStringLiteral("Minta/szerzodes1_1.rtf")));
    // The field name is still there between its tildes: the editor gets the raw template and not
    // the merged text.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Megbízó: ~PARTNER.NEV~")));
}

} // namespace
