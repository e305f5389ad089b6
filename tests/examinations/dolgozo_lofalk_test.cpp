/*
 * Checks the firearm-fitness form: how long a verdict stays valid, how the form reacts to edits
 * and scrolling, and what its two printouts contain. The validity rule is tested as a pure
 * function; the other tests open the form on rows in the database, edit through its fields and
 * methods, then read the table back with SQL. Those reads see stored rows and not the record being
 * edited, so a test has to call PostRecord before it can expect a new value there. Printouts are
 * searched for the texts they must or must not carry.
 */
#include "exam_fixture.h"
#include "core/printpanel.h"
#include "examinations/dolgozo_lofalk.h"
#include "platform/ui/db_controls.h"

#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

namespace {

using examinations::TFormDolgozo_LofAlk;
using examinations::ValidityTrigger;

// Ages sit on both sides of each step: 39/40, 59/60 and 69/70. The trigger matters as much as the
// age: group II at 39 gives 10 years on the automatic fill but 4 on a change. A verdict other than
// alkalmas gives 0, even an unknown text.
TEST(LofAlkRules, ValidityYearsByTriggerGroupAndAge)
{
    const auto A = ValidityTrigger::AutomaticFill, C = ValidityTrigger::Change;
    const QString g1 = QStringLiteral("I. alkalmassági csoport"), g2 = QStringLiteral("II. alkalmassági csoport");
    const QString ok = QStringLiteral("alkalmas");
    const struct {
        ValidityTrigger trigger;
        QString verdict, group;
        int age, years;
    } cases[] = {
        {A, ok, g1, 39, 5}, {A, ok, g1, 40, 2}, {A, ok, g1, 59, 2}, {A, ok, g1, 60, 1}, {A, ok, g1, 69, 1}, {A, ok, g1, 70, 1},
        {A, ok, g2, 39, 10}, {A, ok, g2, 40, 5}, {A, ok, g2, 59, 5}, {A, ok, g2, 60, 3}, {A, ok, g2, 69, 3}, {A, ok, g2, 70, 2},
        {C, ok, g1, 39, 4}, {C, ok, g1, 40, 2}, {C, ok, g1, 59, 2}, {C, ok, g1, 60, 1}, {C, ok, g1, 69, 1}, {C, ok, g1, 70, 1},
        {C, ok, g2, 39, 4}, {C, ok, g2, 40, 4}, {C, ok, g2, 59, 4}, {C, ok, g2, 60, 2}, {C, ok, g2, 69, 2}, {C, ok, g2, 70, 1},
        {A, ok, {}, 45, 1}, {C, ok, {}, 72, 1},          // empty group: one year
        {A, ok, g2, -1, 10}, {A, ok, g1, -1, 5},         // no birth date: the under-40 column
        {A, QStringLiteral("alkalmatlan"), g1, 39, 0}, {C, QStringLiteral("???"), g2, 50, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TFormDolgozo_LofAlk::ValidYears(c.trigger, c.verdict, c.group, c.age), c.years)
            << int(c.trigger) << " " << c.group.toStdString() << " " << c.age;
}

class LofAlkForm : public examtest::ExamTest {
protected:
    void SetUp() override
    {
        ExamTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so without this check
        // the lines below would run on an unprepared fixture.
        if (HasFatalFailure())
            return;
        addVisit(QStringLiteral("F-1"), QStringLiteral("2026-05-10"), QStringLiteral("Fegyverviselési"));
        addVisit(QStringLiteral("F-2"), QStringLiteral("2025-05-10"), QStringLiteral("Fegyverviselési"));
        setBirth(QStringLiteral("1986-06-01"));   // 39 on 10 May 2026
    }
    TFormDolgozo_LofAlk* open() { return openForm<TFormDolgozo_LofAlk>("TFormDolgozo_LofAlk", QDate(2026, 5, 10)); }
    // Reads the table and not the form's query, so an edit that is not yet posted still shows its
    // old value here.
    QVariant stored(const char* column, const QString& naploszam = QStringLiteral("F-1"))
    {
        return ExamTest::stored(QStringLiteral("dolgozo_lofalk"), column, naploszam);
    }
    db::Field& fld(TFormDolgozo_LofAlk* f, const char* name) { return f->ZQueryDolgozo_LofAlk.fieldByName(QLatin1String(name)); }
    // One complete edit: the field is set in code, the change handler is called by hand, and the
    // row is posted so that stored() can see the result. The handler has to run after setValue to
    // work from the new value; the tests use it for csoport too.
    void change(TFormDolgozo_LofAlk* f, const char* column, const QString& v)
    {
        f->EditRecord();
        fld(f, column).setValue(v);
        f->DBComboBoxAlkalmasChange();
        f->PostRecord();
    }
};

// One row passes through four states, counted from 10 May 2026 at age 39. The first fill gives 5
// years (2031), the refusal empties both columns, the restored verdict counts as a change and
// gives 4 years (2030), and an empty group gives 1 (2027).
TEST_F(LofAlkForm, ValidityAndYearsFollowVerdictAndGroup)
{
    auto* f = open();
    insertVia(f, QStringLiteral("F-1"));
    ASSERT_TRUE(f->ZQueryDolgozo_LofAlk.isEditing());
    EXPECT_EQ(fld(f, "fokozat").asString(), QStringLiteral("első fokú"));
    EXPECT_EQ(fld(f, "tipus").asString(), QStringLiteral("előzetes"));
    EXPECT_EQ(fld(f, "szemelyi").asString(), QStringLiteral("False"));
    EXPECT_TRUE(fld(f, "kelthely").asString() == QStringLiteral("Szeged"));
    f->PostRecord();
    EXPECT_EQ(stored("datum_ervenyes").toDate(), QDate(2031, 5, 10));
    EXPECT_EQ(stored("ervenyes").toString(), QStringLiteral("5"));
    change(f, "alkalmas", QStringLiteral("alkalmatlan"));
    EXPECT_TRUE(stored("datum_ervenyes").isNull());
    EXPECT_TRUE(stored("ervenyes").isNull());
    change(f, "alkalmas", QStringLiteral("alkalmas"));
    EXPECT_EQ(stored("datum_ervenyes").toDate(), QDate(2030, 5, 10));
    EXPECT_EQ(stored("ervenyes").toString(), QStringLiteral("4"));
    change(f, "csoport", QString());
    EXPECT_EQ(stored("datum_ervenyes").toDate(), QDate(2027, 5, 10));
    EXPECT_EQ(stored("ervenyes").toString(), QStringLiteral("1"));
}

// Setting the group through change() would apply the change rule and store 4 years. Here the
// handler is not called, so 11 May 2026 plus 10 years gives 11 May 2036.
TEST_F(LofAlkForm, GroupTwoUnderFortyStoresTenYears)
{
    auto* f = open();
    insertVia(f, QStringLiteral("F-1"));
    f->PostRecord();
    // A new examination date on an emptied validity: the automatic fill.
    f->EditRecord();
    fld(f, "csoport").setValue(QStringLiteral("II. alkalmassági csoport"));
    fld(f, "datum_ervenyes").clear();
    fld(f, "datum_kelt").setValue(QDate(2026, 5, 11));
    f->PostRecord();
    EXPECT_EQ(stored("datum_ervenyes").toDate(), QDate(2036, 5, 11));
    EXPECT_EQ(stored("ervenyes").toString(), QStringLiteral("10"));
    EXPECT_TRUE(f->PanelCsoport->isHidden());
    // The sheet holds two copies of the opinion, one for the authority and one for the person
    // examined, hence two hits.
    report::Document doc = f->QRCompositeReport1.prepare();
    EXPECT_EQ(doc.pages.at(0).findAll(QStringLiteral("10 év")).size(), 2u) << doc.pageText(0).toStdString();
}

TEST_F(LofAlkForm, MissingBirthDateWarnsOncePerFill)
{
    setBirth(QString());
    auto* f = open();
    script.clear();
    insertVia(f, QStringLiteral("F-1"));
    EXPECT_EQ(messages().count(QStringLiteral("Nincsen kitöltve a dolgozó születési dátuma! Hibás érvényesség számítás lehet!")), 1);
    f->PostRecord();
    EXPECT_EQ(stored("ervenyes").toString(), QStringLiteral("5"));
}

// The rows come from SQL, so their datum_ervenyes stays null; a form that computed the validity
// while scrolling would write to them. They differ in szemelyi, which decides both the checked
// button and the document number shown.
TEST_F(LofAlkForm, ScrollingOverRowsWithoutValidityChangesNone)
{
    conn().exec(QStringLiteral("insert into dolgozo_lofalk (dolgozo_lofalk_pkod, dolgozo_lofalk_tkod, dolgozo_lofalk_dkod, "
                               "naploszam, datum_kelt, alkalmas, csoport, szemelyi) values "
                               "(1, 1, $1, 'R-1', '2025-01-01', 'alkalmas', 'I. alkalmassági csoport', true),"
                               "(1, 1, $1, 'R-2', '2025-06-01', 'alkalmas', 'I. alkalmassági csoport', false)"),
                {anna});
    auto* f = open();
    script.clear();
    f->ZQueryDolgozo_LofAlk.first();
    EXPECT_TRUE(f->RadioButton1->isChecked());
    EXPECT_EQ(f->LabelOkirat->text(), QStringLiteral("SZ987654"));
    f->ZQueryDolgozo_LofAlk.next();
    EXPECT_TRUE(f->RadioButton2->isChecked());   // the buttons follow the row ...
    EXPECT_EQ(f->LabelOkirat->text(), QStringLiteral("VE123456"));
    EXPECT_FALSE(f->ZQueryDolgozo_LofAlk.isEditing());   // ... without editing it
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from dolgozo_lofalk where datum_ervenyes is null and m_date is null"))
                  .toInt(),
              2);
    // Choosing a document edits the row and leaves it in edit.
    f->RadioButton1->click();
    // R-2 is the current row, so the click turns its szemelyi from false to true.
    EXPECT_TRUE(f->ZQueryDolgozo_LofAlk.isEditing());
    EXPECT_EQ(fld(f, "szemelyi").asString(), QStringLiteral("True"));
    f->PostRecord();
    EXPECT_TRUE(stored("szemelyi", QStringLiteral("R-2")).toBool());
}

// F9 steps through pages 0, 1, 2 and back to 0, provided there is a row; on an empty list both the
// key and a direct page change leave page 0 showing. Cancelling a record and starting an insert
// lead back to page 0 as well.
TEST_F(LofAlkForm, PagesCycleAndReturnToTheFirst)
{
    auto* f = open();
    QTest::keyClick(f, Qt::Key_F9);   // empty list: stays
    EXPECT_EQ(f->PageControl->currentIndex(), 0);
    f->PageControl->setCurrentIndex(2);
    EXPECT_EQ(f->PageControl->currentIndex(), 0);
    insertVia(f, QStringLiteral("F-1"));
    f->PostRecord();
    QTest::keyClick(f, Qt::Key_F9);
    EXPECT_EQ(f->PageControl->currentIndex(), 1);
    QTest::keyClick(f, Qt::Key_F9);
    QTest::keyClick(f, Qt::Key_F9);
    EXPECT_EQ(f->PageControl->currentIndex(), 0);
    f->PageControl->setCurrentIndex(1);
    f->CancelRecord();
    EXPECT_EQ(f->PageControl->currentIndex(), 0);
    f->PageControl->setCurrentIndex(2);
    insertVia(f, QStringLiteral("F-2"));
    EXPECT_EQ(f->PageControl->currentIndex(), 0);
    // Dropping F-2 leaves F-1 as the one row. It got the first grade on insert, so the
    // second-grade panel starts out hidden.
    f->CancelRecord();
    // Second grade page contents follow the grade.
    EXPECT_TRUE(f->PanelMasod->isHidden());
    f->EditRecord();
    fld(f, "fokozat").setValue(QStringLiteral("másod fokú"));
    f->DBComboBoxFokozatChange();
    EXPECT_FALSE(f->PanelMasod->isHidden());
    f->CancelRecord();
}

// The button copies feor and beosztas from the person's job into feorszam and feorszoveg but posts
// nothing: the table keeps its null until PostRecord.
TEST_F(LofAlkForm, JobCopyLeavesTheRowInEdit)
{
    conn().exec(QStringLiteral("insert into dolgozo_feor (dolgozo_feor_dkod, feor, beosztas) values ($1, '5254', 'Vagyonőr')"),
                {anna});
    auto* f = open();
    insertVia(f, QStringLiteral("F-1"));
    f->PostRecord();
    f->SpeedButtonFEORInsert->click();
    EXPECT_TRUE(f->ZQueryDolgozo_LofAlk.isEditing());
    EXPECT_EQ(fld(f, "feorszoveg").asString(), QStringLiteral("Vagyonőr"));
    EXPECT_TRUE(stored("feorszoveg").isNull());
    f->PostRecord();
    EXPECT_EQ(stored("feorszam").toString(), QStringLiteral("5254"));
}

// Prints one row twice, first as an approval in group I, then as a second-grade refusal in group
// II, to see which parts appear and which are left out with their headings.
TEST_F(LofAlkForm, OpinionAndDeclaration)
{
    conn().exec(QStringLiteral("update zelvo_user set pecsetszam_van = true"));
    conn().exec(QStringLiteral("insert into dolgozo_feor (dolgozo_feor_dkod, feor, beosztas) values ($1, '5254', 'Vagyonőr')"),
                {anna});
    auto* f = open();
    insertVia(f, QStringLiteral("F-1"));
    fld(f, "munkahely").setValue(true);
    fld(f, "engedely").setValue(QStringLiteral("ENG-42"));
    fld(f, "feorszoveg").setValue(QStringLiteral("Vagyonőr"));
    f->PostRecord();

    report::Document doc = f->QRCompositeReport1.prepare();
    ASSERT_EQ(doc.pageCount(), 1);
    const report::Page& page = doc.pages[0];
    for (const char* text : {"Rendőr hatóság példánya", "Vizsgált személy példánya"})
        EXPECT_EQ(page.findAll(QString::fromUtf8(text)).size(), 1u) << text;
    // At least two hits, because both copies must carry each text. The validity follows the rule
    // table: 10 May 2026 plus 5 years is 2031. 05. 10.
    for (const char* text :
         {"ELSŐ FOKÚ ORVOSI VÉLEMÉNY", "VE123456 (vezetői engedély)", "Gépgyár Zrt., 6720, Szeged, Fő út 1.", "Vagyonőr",
          "I.", "ENG-42", "2031. 05. 10.", "5 év", "Kelt: Szeged, 2026. 05. 10.", "Dr. Orvos Olga - P-77",
          "Az elvégzett előzetes orvosi és pszichológiai alkalmassági vizsgálat alapján lőfegyver tartására",
          "7621, Pécs, Rét u. 3.", "Kilencjegyű azonosító: 123456789"})
        EXPECT_EQ(page.findAll(QString::fromUtf8(text)).size() >= 2, true) << text << "\n" << doc.pageText(0).toStdString();
    EXPECT_TRUE(page.findAll(QStringLiteral("Vizsgálatot végző orvos neve:")).empty());
    EXPECT_TRUE(page.findAll(QStringLiteral("Egyéb megjegyzések:")).empty());

    // Second grade, group II, identity card, a remark, and a refusal.
    f->EditRecord();
    fld(f, "fokozat").setValue(QStringLiteral("másod fokú"));
    fld(f, "csoport").setValue(QStringLiteral("II. alkalmassági csoport"));
    fld(f, "szemelyi").setValue(true);
    fld(f, "masodorvos").setValue(QStringLiteral("Dr. Második"));
    fld(f, "masodstatus").setValue(QStringLiteral("nincs változás"));
    fld(f, "megjegyzes").setValue(QStringLiteral("szemüveg"));
    fld(f, "alkalmas").setValue(QStringLiteral("alkalmatlan"));
    f->PostRecord();
    doc = f->QRCompositeReport1.prepare();
    // Taken anew because doc was reassigned: the earlier reference belongs to the old contents and
    // must not be used from here on.
    const report::Page& p2 = doc.pages[0];
    for (const char* text : {"MÁSOD FOKÚ ORVOSI VÉLEMÉNY", "SZ987654 (személyi igazolvány)", "II.", "Dr. Második",
                             "nincs változás", "szemüveg", "alkalmatlan",
                             "A másod fokon elvégzett előzetes orvosi és pszichológiai alkalmassági vizsgálat alapján lőfegyver tartására"})
        EXPECT_EQ(p2.findAll(QString::fromUtf8(text)).size() >= 2, true) << text;
    // Group II: neither the workplace nor the occupation.
    EXPECT_TRUE(p2.findAll(QStringLiteral("Munkahelye és címe:")).empty());
    EXPECT_TRUE(p2.findAll(QStringLiteral("Foglalkozása:")).empty());
    EXPECT_TRUE(p2.findAll(QStringLiteral("Vagyonőr")).empty());
    EXPECT_TRUE(p2.findAll(QStringLiteral("2031. 05. 10.")).empty());   // no next examination for a refusal

    report::Document decl = f->QRCompositeReport2.prepare();
    const report::Page& d = decl.pages.at(0);
    for (const char* text : {"NYILATKOZAT", "Alulírott", "111222333", "7621, Pécs, Rét u. 3.",
                             "A mai napon tájékoztatást kaptam az alábbiakról:",
                             "gálatra jelentkezni annak megállapítása érdekében, hogy lőfegyver biztonságos használatára alkalmas-e.",
                             "Kelt: Szeged, 2026. 05. 10."})
        EXPECT_FALSE(d.findAll(QString::fromUtf8(text)).empty()) << text;
    EXPECT_EQ(d.findAll(QStringLiteral("Kiss Anna")).size(), 2u);   // the name line and under the signature
}

// The recorder keeps documents in the order they are shown: entry 0 is the declaration chosen in
// the panel, entry 1 the F5 printout. F5 brings the opinion although the panel was last set to the
// declaration.
TEST_F(LofAlkForm, PrintPanelChoosesTheDocument)
{
    examtest::RecordingPreview previews;
    auto* f = open();
    insertVia(f, QStringLiteral("F-1"));
    f->PostRecord();
    f->SpeedButtonPrint->click();
    ASSERT_TRUE(f->PanelPrinterCenter->isVisible());
    f->PanelPrinterCenter->Choices[1]->click();
    f->PanelPrinterCenter->SpeedButtonStart->click();
    EXPECT_FALSE(f->PanelPrinterCenter->isVisible());
    QTest::keyClick(f, Qt::Key_F5);
    ASSERT_EQ(previews.shown.size(), 2u);
    EXPECT_TRUE(previews.shown[0]->pages.at(0).find(QStringLiteral("NYILATKOZAT")));
    EXPECT_TRUE(previews.shown[1]->pages.at(0).find(QStringLiteral("Rendőr hatóság példánya")));
}

} // namespace
