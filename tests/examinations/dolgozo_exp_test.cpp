/*
 * Tests the form that reports occupational exposure cases, its monitoring values and the picker of
 * exposure codes. Printing passes through an ExpPrintData value, so the box layout can be tested
 * with plain data through FillPages, and a separate test prints stored rows with the keys F5 and
 * F6. Monitoring values are a detail list that follows the current notification, and an open edit
 * there blocks printing and new notifications. The picker writes into the same notification
 * dataset, starting or editing a row when needed.
 */
#include "exam_fixture.h"
#include "examinations/dolgozo_exp.h"
#include "core/printpanel.h"
#include "platform/ui/colors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"

#include <QLineEdit>
#include <QTreeWidget>

namespace {

using examinations::ExpPrintData;
using examinations::TFormDolgozo_Exp;
using examinations::TFormExpozicioKodok;

// The refusal shown when a monitoring value is still being edited. Tests compare the complete list
// of dialog texts with it, so they clear the script first.
const QString GuardText = QStringLiteral("Az adatok még szerkesztés alatt vannak. Először rögzítsük!");

class ExpForm : public examtest::ExamTest {
protected:
    void SetUp() override
    {
        ExamTest::SetUp();
        if (HasFatalFailure())
            return;
        // The code table is emptied so that the picker's tests see just their own rows. The other
        // values feed the printed boxes and labels: the stamp number 12345 opens the identifier,
        // and the site's three address parts become one line.
        conn().executeScript(QStringLiteral(
            "truncate fixdata_expozicio restart identity;"
            "update zelvo_user set alairas_pecsetszam = '12345';"
            "update partner set adoszam = '12345678-2-06', adoazonosito = '8123456789', "
            "  ksh = '12345678-2511-113-06' where partner_kod = 1;"
            "update telephely set isz = '6724', telepules = 'Szeged', cim = 'Gyár u. 5.' where telephely_kod = 1;"));
    }

    TFormDolgozo_Exp* open() { return openForm<TFormDolgozo_Exp>("TFormDolgozo_Exp"); }

    // Writes the row by SQL, past the form and its defaults, and returns the new key so that
    // values can be attached. The fixed year 26 and sequence 7 show up later in the printed
    // identifier.
    qint64 addNotification(const QString& diagnozis, const QString& kelt = QStringLiteral("2026-01-10"))
    {
        return conn()
            .scalar(QStringLiteral("insert into dolgozo_exp (dolgozo_exp_pkod, dolgozo_exp_tkod, dolgozo_exp_dkod, "
                                   "datum_kelt, diagnozis, bejazon_ev, bejazon_sorszam) values (1, 1, $1, $2::date, $3, "
                                   "'26', '7') returning dolgozo_exp_kod"),
                    {anna, kelt, diagnozis})
            .toLongLong();
    }
    // The last argument goes into vervizelet: true marks a urine value, false a blood value. The
    // amount and unit are the same for all rows, as tests tell them apart by parameter name.
    void addValue(qint64 notification, const QString& parameter, bool urine)
    {
        conn().exec(QStringLiteral("insert into dolgozo_exp_bio (dolgozo_exp_bio_pkod, dolgozo_exp_bio_tkod, "
                                   "dolgozo_exp_bio_dkod, dolgozo_exp_bio_ekod, parameter, ertek, me, vervizelet) "
                                   "values (1, 1, $1, $2, $3, '1.5', 'mg/l', $4)"),
                    {anna, notification, parameter, urine});
    }
    // Reads the table with a query of its own, so the result does not depend on where the form's
    // detail list stands. Key order equals the order of insertion.
    QStringList values(qint64 notification)
    {
        QStringList out;
        db::Query q(&conn());
        q.setSql(QStringLiteral("select parameter from dolgozo_exp_bio where dolgozo_exp_bio_ekod = :e "
                                "order by dolgozo_exp_bio_kod"));
        q.setParam(QStringLiteral("e"), notification);
        q.open();
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName(QStringLiteral("parameter")).asString();
        return out;
    }
};

// --- the boxed pages -------------------------------------------------------------------

// A notification stated as plain values, as the pages read it.
struct Sample {
    // Keys are the field names that the pages ask for. A name not listed here yields an empty
    // text, which stands for an unfilled field. Most coded choices hold a code and its
    // description, of which the boxes take the code: "05 - Dél-alföldi régió" shows as 05.
    QMap<QString, QString> text{
        {QStringLiteral("regio"), QStringLiteral("05 - Dél-alföldi régió")},
        {QStringLiteral("megye"), QStringLiteral("06 - Csongrád")},
        {QStringLiteral("bejazon_ev"), QStringLiteral("26")},
        {QStringLiteral("bejazon_sorszam"), QStringLiteral("12")},
        {QStringLiteral("bejelento"), QStringLiteral("2 - Foglalkozás-egészségügyi szakellátó hely orvosa")},
        {QStringLiteral("bejelenteteset"), QStringLiteral("1 - foglalkozási megbetegedés")},
        {QStringLiteral("keresokepesseg"), QStringLiteral("3 - halálos")},
        {QStringLiteral("elofordulas"), QStringLiteral("2 - tömeges")},
        {QStringLiteral("feor"), QStringLiteral("8211")},
        {QStringLiteral("ido"), QStringLiteral("7")},
        {QStringLiteral("osszido"), QStringLiteral("24")},
        {QStringLiteral("bejelenteseredmeny"), QStringLiteral("4 - kiegészítésre visszaküldve")},
        {QStringLiteral("megbetegedes"), QStringLiteral("5")},
        {QStringLiteral("expozicio"), QStringLiteral("123")},
        {QStringLiteral("csatoltdoksi"), QStringLiteral("3")},
        {QStringLiteral("_1_expozicio"), QStringLiteral("Igen")},
        {QStringLiteral("_1_expozicio_ev"), QStringLiteral("2019")},
        {QStringLiteral("_1_megbetegedes"), QStringLiteral("Nem")},
        {QStringLiteral("_1_megbetegedes_ev"), QStringLiteral("2020")},
        {QStringLiteral("_4_elozetesgyakori"), QStringLiteral("6")},
        {QStringLiteral("_5_idoszakosgyakori"), QStringLiteral("12")},
        {QStringLiteral("_7_intezkedes"), QStringLiteral("3 - Bírságolás (és összege)")},
        {QStringLiteral("_7_birsag"), QStringLiteral("50000 Ft")},
    };
    // A flag not listed reads as false. Periodic visits are therefore off, and their frequency of
    // 12 must stay unprinted even though it is filled in.
    QMap<QString, bool> flags{{QStringLiteral("_4_elozetes"), true}, {QStringLiteral("_3_evedelem2"), true}};
    // A date not listed reads as an invalid QDate, so the first measuring time is expected as
    // blanks.
    QMap<QString, QDate> dates{{QStringLiteral("datum_kelt"), QDate(2026, 3, 10)},
                               {QStringLiteral("_2_meresido2"), QDate(2025, 11, 4)}};
    ExpPrintData data;

    Sample()
    {
        data.stampNumber = QStringLiteral("12345");
        data.adoszam = QStringLiteral("12345678-2-06");
        data.adoazonosito = QStringLiteral("8123456789");
        data.ksh = QStringLiteral("12345678-2511-113-06");
        data.taj = QStringLiteral("111-222-333");
        data.neme = QStringLiteral("Férfi");
        data.born = QDate(1980, 6, 15);
        data.postalCode = QStringLiteral("7621");
        // Two blood rows and no urine rows, so the third blood label has to come out empty.
        for (int i = 1; i <= 2; ++i)
            data.blood << ExpPrintData::Bio{QStringLiteral("B%1").arg(i), QStringLiteral("%1").arg(i), QStringLiteral("µg/l")};
    }
    // Builds the print data from the present state of the maps. The lambdas capture copies, so the
    // result stays valid after the sample is gone and does not follow later changes to it.
    ExpPrintData operator()()
    {
        ExpPrintData d = data;
        d.row = [t = text](const char* n) { return t.value(QLatin1String(n)); };
        d.rowBool = [f = flags](const char* n) { return f.value(QLatin1String(n)); };
        d.rowDate = [v = dates](const char* n) { return v.value(QLatin1String(n)); };
        return d;
    }
};

// Which boxes of the tick group are ticked, as "x" and "." characters.
QString ticked(TFormDolgozo_Exp* f, const char* group)
{
    QString out;
    // The characters follow the order in which Ticks returns the elements, so ".x..." means that
    // the second of five boxes is ticked.
    for (const report::Element* e : f->Ticks(group))
        out += e->checked ? QLatin1Char('x') : QLatin1Char('.');
    return out;
}

TEST_F(ExpForm, BoxGroupsOfTheFourPages)
{
    auto* f = open();
    // Every case starts from a fresh Sample, alters it and names just the groups it cares about.
    // The identifier is the stamp number in five boxes, the year in two and the sequence in three
    // with leading zeros: 12345, 26 and 12 give 1234526012. An empty sequence gives 000, and the
    // short stamp P-7 is filled up with two blanks.
    const struct Case {
        const char* what;
        std::function<void(Sample&)> change;
        // Page numbers start at zero. Groups differ in what they take from a text: the tax number
        // 12345678-2-06 loses its hyphens, the ten-digit adoazonosito is cut to its first eight,
        // and of the ksh number the second section, 2511, is shown.
        QVector<std::tuple<int, const char*, const char*>> boxes;   // page, group, the characters shown
        // The single boxes "exp" and "meg" are ticked for the answer "Nem". With "Igen" the box
        // stays empty and the year is printed instead, so in the sample 2019 appears and 2020 does
        // not.
        QVector<std::pair<const char*, const char*>> ticks;         // tick group, "x." pattern
        QVector<std::pair<const char*, const char*>> labels;        // label, text
    } cases[] = {
        {"sample", [](Sample&) {},
         {{0, "regio", "05"}, {0, "megye", "06"}, {0, "azonosito", "1234526012"}, {0, "bejelento", "2"},
          {0, "eset", "1"}, {0, "keresokepesseg", "3"}, {0, "elofordulas", "2"}, {0, "adoszam", "12345678206"},
          {0, "adoazonosito", "81234567"}, {0, "ksh", "2511"}, {0, "taj", "111222333"}, {0, "neme", "1"},
          {0, "szuletes", "19800615"}, {0, "isz", "7621"}, {1, "feor", "8211"}, {1, "ido", "07"},
          {1, "osszido", "24"}, {1, "eredmeny", "4"}, {1, "megbetegedes", "005"}, {1, "expozicio", "123"},
          {1, "csatoltdoksi", "03"}, {1, "kelt", "20260310"}, {2, "azonosito", "1234526012"},
          {2, "taj", "111222333"}, {2, "exp_ev", "2019"}, {2, "meg_ev", "    "}, {2, "meresido1", "      "},
          {2, "meresido2", "202511"}, {2, "eredmeny1", "    "}, {2, "elozetesgyakori", "06"},
          {2, "idoszakosgyakori", "  "}},
         {{"exp", "."}, {"meg", "x"}, {"megelozes", "...."}, {"evedelem", ".x..."}, {"elozetes", "x."},
          {"idoszakos", ".x"}, {"hozzajarul", ".x"}, {"intezkedes", "..x.."}},
         {{"QRLabelBirsag", "50000 Ft"}, {"QRLabelBioV1p", "B1"}, {"QRLabelBioV3p", ""}}},
        {"empty sequence", [](Sample& s) { s.text[QStringLiteral("bejazon_sorszam")] = QString(); },
         {{0, "azonosito", "1234526000"}, {2, "azonosito", "1234526000"}}, {}, {}},
        {"sequence 7", [](Sample& s) { s.text[QStringLiteral("bejazon_sorszam")] = QStringLiteral("7"); },
         {{0, "azonosito", "1234526007"}}, {}, {}},
        {"stamp of three characters", [](Sample& s) { s.data.stampNumber = QStringLiteral("P-7"); },
         {{0, "azonosito", "P-7  26012"}}, {}, {}},
        {"neme Nő", [](Sample& s) { s.data.neme = QStringLiteral("Nő"); }, {{0, "neme", "2"}}, {}, {}},
        {"neme empty", [](Sample& s) { s.data.neme = QString(); }, {{0, "neme", "1"}}, {}, {}},
        {"empty counts", [](Sample& s) {
             // Empty counts fall into two kinds. The two durations and the number of attachments
             // print as 00, while megbetegedes and expozicio stay blank, although a filled 5 is
             // padded to 005.
             for (const char* c : {"ido", "osszido", "csatoltdoksi", "megbetegedes", "expozicio"})
                 s.text[QLatin1String(c)] = QString();
         },
         {{1, "ido", "00"}, {1, "osszido", "00"}, {1, "csatoltdoksi", "00"}, {1, "megbetegedes", "   "},
          {1, "expozicio", "   "}},
         {}, {}},
        {"text typed into numbers", [](Sample& s) { s.text[QStringLiteral("ido")] = QStringLiteral("x"); },
         {{1, "ido", "0x"}}, {}, {}},
        {"five blood and two urine rows", [](Sample& s) {
             // The sample's own two rows are removed first, otherwise the list would hold seven
             // and the labels would begin with the wrong ones.
             s.data.blood.clear();
             for (int i = 1; i <= 5; ++i)
                 s.data.blood << ExpPrintData::Bio{QStringLiteral("B%1").arg(i), QString(), QString()};
             // Urine rows fill labels of their own, so they start at the first urine label however
             // many blood rows there are. Empty amounts and units are allowed.
             s.data.urine = {{QStringLiteral("U1"), QStringLiteral("3"), QStringLiteral("g/l")},
                             {QStringLiteral("U2"), QString(), QString()}};
         },
         {}, {},
         {{"QRLabelBioV1p", "B1"}, {"QRLabelBioV4p", "B4"}, {"QRLabelBioU1p", "U1"}, {"QRLabelBioU1e", "3"},
          {"QRLabelBioU1m", "g/l"}, {"QRLabelBioU2p", "U2"}, {"QRLabelBioU3p", ""}}},
        {"no measure justified", [](Sample& s) {
             // The code in front of the text selects the box: 5 ticks the fifth, as 3 ticks the
             // third in the sample. A text without a known code, as in the next case, ticks none.
             s.text[QStringLiteral("_7_intezkedes")] = QStringLiteral("5 - Nem történt intézkedés (indokolással)");
             s.text[QStringLiteral("_7_intezkedesindok")] = QStringLiteral("A munkahely megszűnt.");
             s.flags[QStringLiteral("_6_hozzajarul")] = true;
         },
         {}, {{"intezkedes", "....x"}, {"hozzajarul", "x."}}, {{"QRLabelIndok", "A munkahely megszűnt."}}},
        {"measure of another kind", [](Sample& s) { s.text[QStringLiteral("_7_intezkedes")] = QStringLiteral("x"); },
         {}, {{"intezkedes", "....."}}, {}},
        {"no earlier exposure, no pre-employment visits", [](Sample& s) {
             // The year 2019 and the frequency 6 remain in the data. They must still disappear
             // from the boxes, because the answer or flag they depend on is now negative.
             s.text[QStringLiteral("_1_expozicio")] = QStringLiteral("Nem");
             s.flags[QStringLiteral("_4_elozetes")] = false;
         },
         {{2, "exp_ev", "    "}, {2, "elozetesgyakori", "  "}}, {{"exp", "x"}, {"elozetes", ".x"}}, {}},
        {"TAJ and tax number not in their patterns", [](Sample& s) {
             // The TAJ number is read by position, with the places of the hyphens in 111-222-333
             // skipped whatever stands there. In 12345 the fourth character is such a place, so
             // 1235 is shown. In the tax number the first skipped place is the ninth, so 1234
             // comes through whole.
             s.data.taj = QStringLiteral("12345");
             s.data.adoszam = QStringLiteral("1234");
             s.data.ksh = QString();
             s.data.born = QDate();
         },
         {{0, "taj", "1235     "}, {0, "adoszam", "1234       "}, {0, "ksh", "    "}, {0, "szuletes", "        "}},
         {}, {}},
    };
    for (const Case& c : cases) {
        Sample s;
        c.change(s);
        // The form is not reopened between cases, so every call also has to overwrite what the
        // case before it left in the boxes, ticks and labels.
        f->FillPages(s());
        for (const auto& [page, name, shown] : c.boxes)
            EXPECT_EQ(f->Sheet(page).shown(QLatin1String(name)), QString::fromUtf8(shown)) << c.what << ": " << name;
        for (const auto& [name, pattern] : c.ticks)
            EXPECT_EQ(ticked(f, name), QLatin1String(pattern)) << c.what << ": " << name;
        for (const auto& [name, text] : c.labels)
            EXPECT_EQ(f->LabelText(name), QString::fromUtf8(text)) << c.what << ": " << name;
    }

    // A print after a fuller one leaves nothing behind.
    Sample full;
    f->FillPages(full());
    // FillPages reads the row through these three accessors, so each gets a body returning an
    // empty value. The lists and employee data keep their defaults.
    ExpPrintData empty;
    empty.row = [](const char*) { return QString(); };
    empty.rowBool = [](const char*) { return false; };
    empty.rowDate = [](const char*) { return QDate(); };
    f->FillPages(empty);
    EXPECT_EQ(f->Sheet(0).shown(QStringLiteral("regio")), QStringLiteral("  "));
    EXPECT_EQ(f->Sheet(1).shown(QStringLiteral("feor")), QStringLiteral("    "));
    EXPECT_EQ(f->LabelText("QRLabelBioV1p"), QString());
    EXPECT_EQ(ticked(f, "evedelem"), QStringLiteral("....."));
}

TEST_F(ExpForm, F5AndF6PrintTheirTwoPagesFromTheCurrentNotification)
{
    // Declared before the first key press, so that it catches the documents in the order in which
    // they are printed.
    examtest::RecordingPreview previews;
    const qint64 e = addNotification(QStringLiteral("[X1] "));
    conn().exec(QStringLiteral("update dolgozo_exp set regio = '05 - Dél-alföldi régió', _9_korulmenyek = $2 "
                               "where dolgozo_exp_kod = $1"),
                {e, QStringLiteral("A festőüzemben szellőzés nélkül dolgozott.")});
    conn().exec(QStringLiteral("update dolgozo set neme = 'Nő', anyn = 'Nagy Mária' where dolgozo_kod = $1"), {anna});
    // One blood value more than the page has room for, so the limit is tested with stored rows:
    // Pb4 must be printed and Pb5 must not.
    for (int i = 1; i <= 5; ++i)
        addValue(e, QStringLiteral("Pb%1").arg(i), false);
    addValue(e, QStringLiteral("Hg1"), true);
    auto* f = open();
    ASSERT_EQ(f->ZQueryDolgozo_Exp.recordCount(), 1);

    // F5 prints the notification and F6 the examination sheet. The four pages are shared between
    // two documents of two pages, which is why the checks below look at each document separately.
    QTest::keyClick(f, Qt::Key_F5);
    QTest::keyClick(f, Qt::Key_F6);
    ASSERT_EQ(previews.shown.size(), 2u);
    const report::Document& notification = *previews.shown[0];
    const report::Document& sheet = *previews.shown[1];
    ASSERT_EQ(notification.pageCount(), 2);
    ASSERT_EQ(sheet.pageCount(), 2);
    EXPECT_TRUE(notification.pageText(0).contains(QStringLiteral("Kiss Anna")));
    EXPECT_TRUE(notification.pageText(1).contains(QStringLiteral("Vizeletben")));
    EXPECT_TRUE(sheet.pageText(0).contains(QStringLiteral("Vizsgálati lap")));
    EXPECT_TRUE(sheet.pageText(1).contains(QStringLiteral("szellőzés nélkül")));
    // Read at print time: the identifier, the site, the first four blood values in key order.
    EXPECT_EQ(f->Sheet(0).shown(QStringLiteral("azonosito")), QStringLiteral("1234526007"));
    // The employee was changed to "Nő" by SQL before the form was opened, and this value is shown
    // as code 2.
    EXPECT_EQ(f->Sheet(0).shown(QStringLiteral("neme")), QStringLiteral("2"));
    EXPECT_EQ(f->LabelText("QRLabelTelephely"), QStringLiteral("6724, Szeged, Gyár u. 5."));
    EXPECT_EQ(f->LabelText("QRLabelBioV4p"), QStringLiteral("Pb4"));
    EXPECT_EQ(f->LabelText("QRLabelBioU1p"), QStringLiteral("Hg1"));

    // The text is taken from the finished PDF, so these checks cover the writing of the file as
    // well as the prepared pages.
    const QString pdf = examtest::pdfText(notification);
    EXPECT_TRUE(pdf.contains(QStringLiteral("Bejelentés foglalkozási megbetegedésről"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("Nagy Mária")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("Pb4")));
    EXPECT_FALSE(pdf.contains(QStringLiteral("Pb5")));

    // The print panel prints the chosen one; a monitoring row being edited refuses.
    QTest::keyClick(f, Qt::Key_F12);
    ASSERT_TRUE(f->PanelPrinterCenter->isVisible());
    // The second choice of the panel is the examination sheet, the same document that F6 prints.
    f->PanelPrinterCenter->Choices[1]->click();
    f->PanelPrinterCenter->SpeedButtonStart->click();
    ASSERT_EQ(previews.shown.size(), 3u);
    EXPECT_TRUE(previews.shown[2]->pageText(0).contains(QStringLiteral("Vizsgálati lap")));
    f->SpeedButtonBioInsert->click();
    ASSERT_EQ(f->ZQueryDolgozo_Exp_Bio.state(), db::State::Insert);
    // The block works in two places: the button is disabled, and the key, which does not go
    // through the button, is refused with a message.
    EXPECT_FALSE(f->SpeedButtonPrint->isEnabled());
    script.clear();
    QTest::keyClick(f, Qt::Key_F5);
    EXPECT_EQ(script.texts(), QStringList{GuardText});
    // An unchanged count proves that F5 was stopped before any document was shown.
    EXPECT_EQ(previews.shown.size(), 3u);
    // Giving up the value ends the edit, and printing must be possible again without reopening the
    // form.
    f->SpeedButtonBioCancel->click();
    EXPECT_TRUE(f->SpeedButtonPrint->isEnabled());
}

// --- the form ---------------------------------------------------------------------------

TEST_F(ExpForm, NewNotificationDefaultsAndTheJobCopyKeepsEditing)
{
    // The job that the copy button will take over. It is stored before the form is opened.
    conn().exec(QStringLiteral("insert into dolgozo_feor (dolgozo_feor_dkod, feor, beosztas) values ($1, '8211', "
                               "'Fémtermék-összeszerelő')"),
                {anna});
    auto* f = open();
    EXPECT_EQ(f->EditPecsetszam->text(), QStringLiteral("12345"));
    EXPECT_TRUE(f->EditPecsetszam->isReadOnly());
    EXPECT_EQ(f->PageControl->count(), 4);
    f->PageControl->setCurrentIndex(2);   // no notification: back to the first page
    EXPECT_EQ(f->PageControl->currentIndex(), 0);

    // Qt reports a focus widget just for the active window, so the focus check further down needs
    // the form to be active first.
    QApplication::setActiveWindow(f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    f->InsertRecord();
    db::Query& q = f->ZQueryDolgozo_Exp;
    ASSERT_EQ(q.state(), db::State::Insert);
    // The year is kept as two digits, taken here from 2026.
    EXPECT_EQ(q.fieldByName(QStringLiteral("bejazon_ev")).asString(), QStringLiteral("26"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("datum_kelt")).asDate(), QDate(2026, 3, 10));
    EXPECT_EQ(q.fieldByName(QStringLiteral("datum_bejelentes")).asDate(), QDate(2026, 3, 10));
    EXPECT_EQ(q.fieldByName(QStringLiteral("kelthely")).asString(), QStringLiteral("Szeged"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("dolgozo_exp_dkod")).asInteger(), anna);
    // The consent flag must hold a definite answer from the start, not a null.
    EXPECT_FALSE(q.fieldByName(QStringLiteral("_6_hozzajarul")).isNull());
    EXPECT_EQ(QApplication::focusWidget(), f->DBDateEditKelt)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    f->PostRecord();
    ASSERT_EQ(q.state(), db::State::Browse);

    // Copying the job into a stored notification opens an edit and leaves it open. The database
    // still has no job number at this point, and the value arrives there with the explicit post
    // that follows.
    f->SpeedButtonFeorClick();
    EXPECT_EQ(q.state(), db::State::Edit);
    EXPECT_EQ(q.fieldByName(QStringLiteral("feor")).asString(), QStringLiteral("8211"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("feorszoveg")).asString(), QStringLiteral("Fémtermék-összeszerelő"));
    EXPECT_TRUE(conn().scalar(QStringLiteral("select feor from dolgozo_exp")).isNull());
    f->PostRecord();
    EXPECT_EQ(conn().scalar(QStringLiteral("select feor from dolgozo_exp")).toString(), QStringLiteral("8211"));
}

TEST_F(ExpForm, MonitoringValuesFollowTheNotificationAndGoWithIt)
{
    const qint64 first = addNotification(QStringLiteral("első"), QStringLiteral("2026-01-10"));
    const qint64 second = addNotification(QStringLiteral("második"), QStringLiteral("2026-02-10"));
    // The values of the two notifications are inserted alternately, and B2 before B1. A detail
    // list that mixed the notifications, or sorted by name instead of key, would fail the
    // comparisons below.
    addValue(first, QStringLiteral("A1"), false);
    addValue(second, QStringLiteral("B2"), true);
    addValue(second, QStringLiteral("B1"), false);
    addValue(first, QStringLiteral("A2"), true);
    auto* f = open();
    db::Query& q = f->ZQueryDolgozo_Exp;
    db::Query& bio = f->ZQueryDolgozo_Exp_Bio;
    // The form opens on the earlier notification, and the detail list already shows its values
    // without any action.
    EXPECT_EQ(names(bio, "parameter"), (QStringList{QStringLiteral("A1"), QStringLiteral("A2")}));
    // A urine row is painted unless it is the focused grid's selected row.
    EXPECT_EQ(f->DBGridBio->gridModel()->data(f->DBGridBio->gridModel()->index(1, 0), Qt::BackgroundRole).value<QColor>(),
              ui::fromTColor(0x003D97F1));
    // Moving the master row is enough to change the detail list; nothing is refreshed by hand.
    q.next();
    EXPECT_EQ(names(bio, "parameter"), (QStringList{QStringLiteral("B2"), QStringLiteral("B1")}));

    // A new value takes the notification and the defaults.
    f->SpeedButtonBioInsert->click();
    ASSERT_EQ(bio.state(), db::State::Insert);
    EXPECT_EQ(bio.fieldByName(QStringLiteral("dolgozo_exp_bio_ekod")).asInteger(), second);
    EXPECT_EQ(bio.fieldByName(QStringLiteral("dolgozo_exp_bio_dkod")).asInteger(), anna);
    // A null flag would also read as false, so the next line is needed to prove that the default
    // was really set.
    EXPECT_FALSE(bio.fieldByName(QStringLiteral("vervizelet")).asBool());
    EXPECT_FALSE(bio.fieldByName(QStringLiteral("vervizelet")).isNull());
    bio.fieldByName(QStringLiteral("parameter")).setValue(QStringLiteral("B3"));
    script.clear();
    // Starting another notification now would move the master away from under the unsaved value,
    // so the insert is refused and the edit stays open.
    f->SpeedButtonInsert->click();   // the notification list waits for the value
    EXPECT_EQ(script.texts(), QStringList{GuardText});
    f->SpeedButtonBioPost->click();
    // Read from the table and not from the form, so the new value is known to be stored, and
    // stored under the second notification.
    EXPECT_EQ(values(second), (QStringList{QStringLiteral("B2"), QStringLiteral("B1"), QStringLiteral("B3")}));

    // A refused delete leaves the notification and its values.
    conn().executeScript(QStringLiteral(
        "create or replace function exp_tilt() returns trigger language plpgsql as $$ begin "
        "  raise exception 'tiltott törlés'; end $$;"
        "create trigger exp_tilt before delete on dolgozo_exp for each row execute function exp_tilt();"));
    // The answer is queued after clearing and before the click, because the question is asked
    // inside the click.
    script.clear();
    script.answerNext(ui::Dialogs::Yes);
    f->SpeedButtonDelete->click();
    // Entry 0 is the question and entry 1 the failure message that follows it.
    EXPECT_EQ(script.texts().value(1), QStringLiteral("A törlés nem hajtható végre!"));
    // The trigger stops the deletion of the notification itself. Its three values must still be
    // there, so they may not be lost when the later step fails.
    EXPECT_EQ(values(second).size(), 3);
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from dolgozo_exp")).toInt(), 2);
    // The trigger has to go before the next step, which expects the same deletion to succeed.
    conn().executeScript(QStringLiteral("drop trigger exp_tilt on dolgozo_exp; drop function exp_tilt();"));

    // Deleting the second notification removes only its own values.
    ASSERT_TRUE(q.locate(QStringLiteral("dolgozo_exp_kod"), second, db::LocateMode::Exact));
    script.clear();
    script.answerNext(ui::Dialogs::Yes);
    f->SpeedButtonDelete->click();
    EXPECT_EQ(script.texts().value(0),
              QStringLiteral("Végrehajtható a törlés?\nMinden a Bejelentéshez kapcsolodó adat törlésre kerül!"));
    EXPECT_TRUE(values(second).isEmpty());
    EXPECT_EQ(values(first), (QStringList{QStringLiteral("A1"), QStringLiteral("A2")}));
    // The detail list has moved on to the notification that remains, and does not keep showing the
    // deleted values.
    EXPECT_EQ(names(bio, "parameter"), (QStringList{QStringLiteral("A1"), QStringLiteral("A2")}));

    // With no notification a value cannot be added.
    script.answerNext(ui::Dialogs::Yes);
    // Removes the last notification. Its question is cleared from the script afterwards, so that
    // the following check sees the refusal alone.
    f->SpeedButtonDelete->click();
    script.clear();
    f->SpeedButtonBioInsert->click();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Biológiai paramétereket csak adott bejelentéshez lehet felvenni!")});
    // The refusal must come before the dataset leaves the browse state, otherwise a value without
    // a notification would be left open.
    EXPECT_EQ(bio.state(), db::State::Browse);
}

// --- the exposure code picker ----------------------------------------------------------

class ExpPicker : public ExpForm {
protected:
    void SetUp() override
    {
        // Runs the parent setup first, as it empties the code table and restarts its keys. In the
        // rows added below, masol 1 marks a group heading without a code, 0 a code that belongs to
        // the heading before it, and 2 a row that the tree must skip.
        ExpForm::SetUp();
        if (HasFatalFailure())
            return;
        // A code before any group stands at the top; a row of another kind is left out.
        conn().executeScript(QStringLiteral(
            "insert into fixdata_expozicio (eukod, szoveg, masol) values"
            "  ('Z9', 'Csoport nélküli kód', '0'),"
            "  (null, 'Vegyi anyagok', '1'),"
            "  ('X1', 'Ólom és vegyületei', '0'),"
            "  ('X2', 'Higany', '0'),"
            "  ('W', 'Megjegyzés', '2'),"
            "  (null, 'Fizikai tényezők', '1'),"
            "  ('Y2', 'Zaj', '0');"));
    }
    // Fetches the picker from the application's form registry, so the tests and the main form use
    // the same one. ensureCreated comes before its tree is used.
    TFormExpozicioKodok* picker()
    {
        auto* p = app.forms().form<TFormExpozicioKodok>(QStringLiteral("TFormExpozicioKodok"));
        p->ensureCreated();
        p->show();
        return p;
    }
    // Selects the node and picks it as Enter in the tree does.
    void pick(TFormExpozicioKodok* p, const QString& start)
    {
        QTreeWidgetItem* node = p->NodeStartingWith(start);
        // A failed assertion leaves this helper and not the calling test, so it protects the lines
        // below from a null node.
        ASSERT_NE(node, nullptr) << start.toStdString();
        p->TreeView1->setCurrentItem(node);
        // Set to 1 before the choice so that the outcome can be read afterwards: a successful pick
        // turns it to 0, and a refused one leaves it at 1.
        p->SelectResult = 1;
        core::Guarded([p] { p->Choose(); });
    }
};

TEST_F(ExpPicker, TreeOfGroupsAndCodes)
{
    auto* p = picker();
    QTreeWidget* t = p->TreeView1;
    // Three entries at the top: the code that comes before any group and the two headings.
    ASSERT_EQ(t->topLevelItemCount(), 3);
    EXPECT_EQ(t->topLevelItem(0)->text(0), QStringLiteral("[Z9] Csoport nélküli kód"));
    EXPECT_EQ(t->topLevelItem(1)->text(0), QStringLiteral("Vegyi anyagok"));
    // "Megjegyzés" stands between this group's codes and the next heading. A count of two shows
    // that it was left out and not attached here.
    ASSERT_EQ(t->topLevelItem(1)->childCount(), 2);
    EXPECT_EQ(t->topLevelItem(1)->child(0)->text(0), QStringLiteral("[X1] Ólom és vegyületei"));
    EXPECT_EQ(t->topLevelItem(2)->child(0)->text(0), QStringLiteral("[Y2] Zaj"));

    // The search: a collapsed leaf is found; case matters; nothing selected for no hit or empty text.
    t->collapseAll();
    // The order matters. "higany" follows a successful search for "Higany", so it must also take
    // away the selection that the hit left behind.
    const struct {
        const char* text;
        const char* selected;   // "" none
    } searches[] = {{"Higany", "[X2] Higany"}, {"higany", ""}, {"Zaj", "[Y2] Zaj"}, {"", ""}, {"nincs", ""}};
    for (const auto& s : searches) {
        p->Edit1->setText(QString::fromUtf8(s.text));
        p->SpeedButton1->click();
        QTreeWidgetItem* cur = t->currentItem();
        // The tree may keep a current item after a search without a hit, so the selection decides
        // whether something was found.
        const QString got = cur && cur->isSelected() ? cur->text(0) : QString();
        EXPECT_EQ(got, QString::fromUtf8(s.selected)) << s.text;
    }
    p->Edit1->setText(QStringLiteral("Higany"));
    p->SpeedButton1->click();
    // Finding a leaf also opens its group, otherwise the selected row would not be visible.
    EXPECT_TRUE(t->currentItem()->parent()->isExpanded());
}

TEST_F(ExpPicker, PicksAppendCodesAndStartANotificationWhenThereIsNone)
{
    auto* f = open();
    db::Query& q = f->ZQueryDolgozo_Exp;
    // The table must start empty, as the first pick is meant to create the notification.
    ASSERT_TRUE(q.isEmpty());
    auto* p = picker();

    // No notification: the pick starts one with its defaults.
    pick(p, QStringLiteral("[X1]"));
    ASSERT_EQ(q.state(), db::State::Insert);
    EXPECT_EQ(p->SelectResult, 0);
    // The code is stored in its brackets with a blank after it.
    EXPECT_EQ(q.fieldByName(QStringLiteral("diagnozis")).asString(), QStringLiteral("[X1] "));
    EXPECT_EQ(q.fieldByName(QStringLiteral("bejazon_ev")).asString(), QStringLiteral("26"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("dolgozo_exp_dkod")).asInteger(), anna);

    pick(p, QStringLiteral("[Y2]"));
    // An added code also gets a blank in front, so two blanks separate it from the one before. The
    // row is still in insert state, and the second pick extends it without posting.
    EXPECT_EQ(q.fieldByName(QStringLiteral("diagnozis")).asString(), QStringLiteral("[X1]  [Y2] "));
    f->PostRecord();
    ASSERT_EQ(q.state(), db::State::Browse);

    // A group heading is no choice: nothing changes, the picker stays.
    p->show();
    pick(p, QStringLiteral("Vegyi anyagok"));
    EXPECT_EQ(p->SelectResult, 1);
    EXPECT_EQ(q.state(), db::State::Browse);

    // A browsed row is put into edit; a code that no longer fits is refused.
    pick(p, QStringLiteral("[Z9]"));
    EXPECT_EQ(q.state(), db::State::Edit);
    EXPECT_EQ(q.fieldByName(QStringLiteral("diagnozis")).asString(), QStringLiteral("[X1]  [Y2]  [Z9] "));
    f->PostRecord();
    // With 115 characters taken, " [X2] " would add six more and make 121, which the field is
    // expected not to hold.
    const QString longText = QString(115, QLatin1Char('d'));
    conn().exec(QStringLiteral("update dolgozo_exp set diagnozis = $1"), {longText});
    // The long text was written by SQL, so the form has to read the row again before it can
    // measure what is left.
    f->SpeedButton_Refresh->click();
    script.clear();
    pick(p, QStringLiteral("[X2]"));
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("A diagnózis mezőbe nem fér el több kód!")});
    EXPECT_EQ(p->SelectResult, 1);
    // The length is checked before the row is put into edit: the state is still browse and the
    // text is whole, not cut to fit.
    EXPECT_EQ(q.state(), db::State::Browse);
    EXPECT_EQ(q.fieldByName(QStringLiteral("diagnozis")).asString(), longText);
}

} // namespace
