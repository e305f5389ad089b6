/*
 * Exercises the bacteriology request form against a real database connection, from inserting a
 * request to printing it. The fixture seeds visits of two kinds. Tests either insert through the
 * form or write rows with SQL before opening it, because the form shows what it read when it was
 * opened or last refreshed. Results are checked in three places: the form's dataset, the stored
 * row, and the report with its character boxes. Dialog answers and the recording preview have to
 * be in place before the action that uses them.
 */
#include "exam_fixture.h"
#include "examinations/dolgozo_bakter.h"
#include "core/dbinfolabel.h"
#include "platform/ui/db_controls.h"

#include <QToolButton>

namespace {

using examinations::TFormDolgozo_Bakteriologia;

class BakterForm : public examtest::ExamTest {
protected:
    void SetUp() override
    {
        ExamTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so this check stops
        // the visits from being added on a setup that failed.
        if (HasFatalFailure())
            return;
        // Two visits share the request kind and the third differs, which is what makes the
        // expected count of two offered visits below meaningful.
        addVisit(QStringLiteral("20260310/3"), QStringLiteral("2026-03-10"), QStringLiteral("Vizsgálatkérés"));
        addVisit(QStringLiteral("20260311/12"), QStringLiteral("2026-03-11"), QStringLiteral("Vizsgálatkérés"));
        addVisit(QStringLiteral("20260312/1"), QStringLiteral("2026-03-12"), QStringLiteral("Időszakos"));
    }
    TFormDolgozo_Bakteriologia* open() { return openForm<TFormDolgozo_Bakteriologia>("TFormDolgozo_Bakteriologia"); }
    QStringList offered;
};

TEST_F(BakterForm, RequestsAreLinkedToRequestVisitsAndDatedToday)
{
    auto* f = open();
    onOtherModal = nullptr;
    insertVia(f, QStringLiteral("20260311/12"));
    db::Query& q = f->ZQueryDolgozo_Bakter;
    ASSERT_EQ(q.state(), db::State::Insert);
    // The chosen visit is dated 11 March but 10 March is expected, so the request's date is not
    // copied from the visit.
    EXPECT_EQ(q.fieldByName(QStringLiteral("datum_kelt")).asDate(), QDate(2026, 3, 10));
    EXPECT_EQ(q.fieldByName(QStringLiteral("kelthely")).asString(), QStringLiteral("Szeged"));
    f->PostRecord();
    EXPECT_EQ(f->DBInfoLabelNaploszam->displayText(), QStringLiteral("20260311/12"));
    // Only the request visits are offered.
    EXPECT_EQ(f->ZQueryDolgozo_Alap.recordCount(), 2);
    // The delete question carries the employee line.
    script.answerNext(ui::Dialogs::No);
    f->DeleteRecord();
    // Comparing the whole list also proves that no other dialog text was recorded up to this
    // point.
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Végrehajtható a törlés?\nMinden a dolgozóhoz kapcsolodó adat törlésre kerül!")});
    f->close();
}

// One row of input texts and the boxes they must produce. Expected strings have the full width of
// their group, trailing blanks included, so a comparison checks the number of boxes as well as
// their content.
struct BoxCase {
    const char* nev;
    const char* naploszam;
    const char* pecsetszam;
    const char* taj;
    const char* isz;
    // The characters each group prints, ' ' for a blank box.
    const char* nevBoxes;
    const char* naploBoxes;
    const char* pecsetBoxes;
    const char* tajBoxes;
    const char* iszBoxes;
};

TEST_F(BakterForm, RequestFormBoxesTakeTheirCharacters)
{
    // Shows cutting, padding and separators. The name has 25 boxes, so 30 characters lose the last
    // five. The visit number has ten and drops the slash: 20260310/3 gives nine digits and a
    // blank, while 20260312/123 gives eleven digits and loses the last. The TAJ number also drops
    // its hyphens, but the stamp number P-77 keeps its own.
    const BoxCase cases[] = {
        {"Kovácsné Szabó-Horváth Éva Már", "20260310/3", "P-77", "111-222-333", "7621",   // a name of 30
         "Kovácsné Szabó-Horváth Év", "202603103 ", "P-77 ", "111222333", "7621"},
        {"Nagy Ilona", "20260311/12", "12345", "111-22", "762",                           // a name of 10
         "Nagy Ilona               ", "2026031112", "12345", "11122    ", "762 "},
        {"", "20260312/123", "", "", "",
         "                         ", "2026031212", "     ", "         ", "    "},
    };
    TFormDolgozo_Bakteriologia* f = open();
    for (const BoxCase& c : cases) {
        conn().exec(QStringLiteral("update dolgozo set nev = $2, taj = $3, isz = $4 where dolgozo_kod = $1"),
                    {anna, QString::fromUtf8(c.nev), QString::fromUtf8(c.taj), QString::fromUtf8(c.isz)});
        conn().exec(QStringLiteral("update zelvo_user set alairas_pecsetszam = $1"), {QString::fromUtf8(c.pecsetszam)});
        // The stamp number was changed by SQL, so the user query has to read its row again before
        // the boxes are filled.
        app.dm()->ZQueryUser.refresh();
        // Each case needs to be the employee's sole request, otherwise the form could stand on the
        // row of an earlier case.
        conn().exec(QStringLiteral("delete from dolgozo_bakter"));
        // The link goes to the visit 20260310/3 in every case, while the request's own number
        // comes from the case. This allows 20260312/123, a number that the fixture gives to no
        // visit.
        conn().exec(QStringLiteral("insert into dolgozo_bakter (dolgozo_bakter_pkod, dolgozo_bakter_tkod, dolgozo_bakter_dkod, "
                                   "dolgozo_bakter_akod, naploszam, datum_kelt) select 1, 1, $1, dolgozo_alap_kod, $2, "
                                   "'2026-03-10' from dolgozo_alap where naploszam = '20260310/3'"),
                    {anna, QString::fromUtf8(c.naploszam)});
        // The employee's name, TAJ and postal code were updated by SQL. Closing the form,
        // refreshing the employee list and opening again makes the print work from the new values.
        f->close();
        showEmployees()->RefreshList(false);
        f = open();
        // Called directly, this fills the boxes without a preview. The assertion comes before
        // Boxes is dereferenced.
        ASSERT_TRUE(f->QuickRep1BeforePrint());
        const report::BoxSheet& b = *f->Boxes;
        EXPECT_EQ(b.shown(QStringLiteral("nev")), QString::fromUtf8(c.nevBoxes)) << c.nev;
        EXPECT_EQ(b.shown(QStringLiteral("naploszam")), QString::fromUtf8(c.naploBoxes)) << c.naploszam;
        EXPECT_EQ(b.shown(QStringLiteral("pecsetszam")), QString::fromUtf8(c.pecsetBoxes)) << c.pecsetszam;
        EXPECT_EQ(b.shown(QStringLiteral("taj")), QString::fromUtf8(c.tajBoxes)) << c.taj;
        EXPECT_EQ(b.shown(QStringLiteral("isz")), QString::fromUtf8(c.iszBoxes)) << c.isz;
        // These two groups do not depend on the case, so they must stay the same in every pass.
        // The birth date is shown as eight digits, year first.
        EXPECT_EQ(b.shown(QStringLiteral("bekuldo_kod")), QStringLiteral("123456789"));
        EXPECT_EQ(b.shown(QStringLiteral("datum_szuletes")), QStringLiteral("19800615"));
    }
    f->close();
}

TEST_F(BakterForm, RequestFormPrintsAndUnderlinesTheCareType)
{
    conn().exec(QStringLiteral("update dolgozo set taj = '111-222-333' where dolgozo_kod = $1"), {anna});
    conn().exec(QStringLiteral("insert into dolgozo_bakter (dolgozo_bakter_pkod, dolgozo_bakter_tkod, dolgozo_bakter_dkod, "
                               "dolgozo_bakter_akod, naploszam, datum_kelt, kelthely, ellatastipusa, feorszam, feorszoveg) "
                               "select 1, 1, $1, dolgozo_alap_kod, naploszam, '2026-03-10', 'Szeged', 'Menekült', '7111', "
                               "'Kőműves' from dolgozo_alap where naploszam = '20260310/3'"),
                {anna});
    auto* f = open();
    // Has to exist before PrintRecord, since it collects the documents that are shown while it is
    // alive.
    examtest::RecordingPreview preview;
    f->PrintRecord();
    ASSERT_EQ(preview.shown.size(), 1u);
    const report::Page& page = preview.shown.back()->pages.at(0);
    int underlined = 0;
    for (const report::Item& it : page.items)
        if (it.name.startsWith(QStringLiteral("QRLabelEllatas")) && it.font.underline()) {
            ++underlined;
            EXPECT_EQ(it.text, QStringLiteral("Menekült"));
        }
    // Without this count the loop would also pass when no label was underlined at all.
    EXPECT_EQ(underlined, 1);
    // ZELVO_TEST_PDF_DIR keeps the printout for a look at its layout.
    if (const QString keep = qEnvironmentVariable("ZELVO_TEST_PDF_DIR"); !keep.isEmpty())
        preview.shown.back()->writePdf(keep + QStringLiteral("/bakteriologia.pdf"));
    const QString text = examtest::pdfText(*preview.shown.back());
    // Some of these texts join two stored fields: the job number and its title give "7111
    // Kőműves", and the place and date of issue give "Szeged, 2026. 03. 10.".
    for (const char* expected : {"Vizsgálatkérő lap bakteriológiai vizsgálatokhoz", "Országos Epidemiológiai Központ",
                                 "Dr. Orvos Olga", "7111 Kőműves", "Szeged, 2026. 03. 10.", "Tel.: 1234567"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();

    // A care type typed by hand that matches none underlines nothing.
    conn().exec(QStringLiteral("update dolgozo_bakter set ellatastipusa = 'menekült'"));
    f->RefreshList(false);
    ASSERT_TRUE(f->QuickRep1BeforePrint());
    // The stored text now differs from the label just in its first letter's case. The same form
    // has already printed with a label underlined, so a count of zero also proves that the earlier
    // underline was taken off.
    int still = 0;
    for (const char* n : {"QRLabelEllatas1", "QRLabelEllatas2", "QRLabelEllatas3", "QRLabelEllatas4", "QRLabelEllatas5",
                          "QRLabelEllatas6"})
        for (const report::Element& e : f->QuickRep1.band(report::BandKind::Detail)->elements())
            if (e.name == QLatin1String(n) && e.underline())
                ++still;
    EXPECT_EQ(still, 0);
    f->close();
}

TEST_F(BakterForm, JobCopyOnABrowsingRequestPostsAtOnce)
{
    conn().exec(QStringLiteral("insert into dolgozo_feor (dolgozo_feor_dkod, feor, beosztas) values ($1, '7111', 'Kőműves')"),
                {anna});
    conn().exec(QStringLiteral("insert into dolgozo_bakter (dolgozo_bakter_pkod, dolgozo_bakter_tkod, dolgozo_bakter_dkod, "
                               "dolgozo_bakter_akod, naploszam, datum_kelt) select 1, 1, $1, dolgozo_alap_kod, naploszam, "
                               "'2026-03-10' from dolgozo_alap where naploszam = '20260310/3'"),
                {anna});
    auto* f = open();
    f->SpeedButtonFEORInsert->click();
    EXPECT_EQ(f->ZQueryDolgozo_Bakter.state(), db::State::Browse);
    EXPECT_EQ(stored(QStringLiteral("dolgozo_bakter"), "feorszoveg", QStringLiteral("20260310/3")).toString(),
              QStringLiteral("Kőműves"));
    // The SQL insert above does not name m_userid, so a value here shows that the button's change
    // went through the form's own posting.
    EXPECT_FALSE(stored(QStringLiteral("dolgozo_bakter"), "m_userid", QStringLiteral("20260310/3")).isNull());
    f->SpeedButtonFEORDelete->click();
    EXPECT_TRUE(stored(QStringLiteral("dolgozo_bakter"), "feorszam", QStringLiteral("20260310/3")).isNull());
    f->close();
}

} // namespace
