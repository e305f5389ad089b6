/*
 * Checks the rules and the on-screen behaviour of a medical fitness opinion form, its printed
 * certificate included. The first three tests call static functions directly with tables of
 * inputs; the rest run the form against a database through a shared fixture. That fixture seeds
 * one employee with two visits, freezes the form's current date, and answers the visit picker from
 * a member that the insert helper sets beforehand. Tests then look at two layers: the form's
 * dataset, which also shows unposted edits, and the table itself, which changes only after a post.
 * Messages and dialogs are captured by the base fixture, so a test that counts or forbids messages
 * clears the script first.
 */
#include "basedata/employee_fixture.h"
#include "core/dbinfolabel.h"
#include "core/dbselectdata.h"
#include "core/helpwin.h"
#include "examinations/dolgozo_orvalk.h"
#include "examinations/examinations.h"
#include "platform/report/document.h"
#include "platform/ui/db_controls.h"
#include "support/preview_capture.h"

#include <algorithm>

#include <QLabel>
#include <QTextBrowser>

namespace {

using examinations::TFormDolgozo_OrvAlk;
using testsupport::pdfText;
using testsupport::RecordingPreview;

// Types text as keystrokes (QTest::keyClicks takes ASCII only).
void typeText(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        const char16_t up = c.toUpper().unicode();
        // Qt key codes in the Latin-1 range equal the code of the upper-case letter, so 'é'
        // (U+00E9) is sent as U+00C9. A letter such as 'ő' has its upper case at U+0150, outside
        // that range, and goes out as Key_unknown; the edit still receives it, because the
        // character travels in the event's text.
        const auto key = up < 0x100 && c.isPrint() ? Qt::Key(up) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, w, key, QString(c), Qt::NoModifier);
    }
}
using examinations::TFormVizsgalat;

// Only the verdict "alkalmas" with a valid examination date gives an end date; otherwise the
// result is a null QDate. The term is three years below 40, two from 40 to 49 and one from 50,
// which is why the ages 39/40 and 49/50 stand next to each other.
TEST(OrvAlkRules, ValidityFollowsVerdictAndAge)
{
    // The two rows dated 2024-02-29 fix the leap-day rule: when the target year has no 29
    // February, the validity ends on the 28th and does not slide to 1 March.
    const struct {
        const char* verdict;
        int age;
        QDate kelt;
        QDate expected;
    } cases[] = {
        {"alkalmas", 18, {2026, 3, 1}, {2029, 3, 1}},
        {"alkalmas", 39, {2026, 3, 1}, {2029, 3, 1}},
        {"alkalmas", 40, {2026, 3, 1}, {2028, 3, 1}},
        {"alkalmas", 49, {2026, 3, 1}, {2028, 3, 1}},
        {"alkalmas", 50, {2026, 3, 1}, {2027, 3, 1}},
        {"alkalmas", 70, {2024, 2, 29}, {2025, 2, 28}},
        {"alkalmas", 30, {2024, 2, 29}, {2027, 2, 28}},
        {"ideiglenesen nem alkalmas", 30, {2026, 3, 1}, {}},
        {"nem alkalmas", 50, {2026, 3, 1}, {}},
        {"javasolt", 16, {2026, 3, 1}, {}},
        {"alkalmas", 30, {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TFormDolgozo_OrvAlk::ValidUntil(QString::fromUtf8(c.verdict), c.age, c.kelt), c.expected)
            << c.verdict << " " << c.age << " " << c.kelt.toString().toStdString();
}

// The age goes up on the birthday itself, not the day after. Somebody born on 29 February turns a
// year older on 1 March of a common year: on 2021-02-28 the age is still 20. A missing birth date
// gives -1, which callers have to expect.
TEST(OrvAlkRules, AgeGrowsOnTheBirthday)
{
    const struct {
        QDate born, on;
        int age;
    } cases[] = {
        {{1980, 6, 10}, {2020, 6, 9}, 39},   {{1980, 6, 10}, {2020, 6, 10}, 40},
        {{1986, 3, 1}, {2026, 2, 28}, 39},   {{1986, 3, 1}, {2026, 3, 1}, 40},
        {{2000, 2, 29}, {2021, 2, 28}, 20},  {{2000, 2, 29}, {2021, 3, 1}, 21},
        {{}, {2026, 3, 1}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TFormVizsgalat::AgeInYears(c.born, c.on), c.age) << c.born.toString().toStdString();
}

// Known visit texts are translated to the form's shorter kinds, and an unknown text is handed back
// unchanged. Such a kind has no reasons, so its list is empty. The list comparison is
// order-sensitive, so rearranging the reasons breaks this test too.
TEST(OrvAlkRules, VisitKindsMapToFormKinds)
{
    EXPECT_EQ(TFormDolgozo_OrvAlk::KindOfVisit(QStringLiteral("Előzetes munkaköri")), QStringLiteral("előzetes"));
    EXPECT_EQ(TFormDolgozo_OrvAlk::KindOfVisit(QStringLiteral("Záróvizsgálat")), QStringLiteral("záróvizsgálati"));
    EXPECT_EQ(TFormDolgozo_OrvAlk::KindOfVisit(QStringLiteral("Védőoltások")), QStringLiteral("Védőoltások"));
    EXPECT_EQ(TFormDolgozo_OrvAlk::ReasonsOf(QStringLiteral("időszakos")),
              (QStringList{QStringLiteral("soros vizsgálat"), QStringLiteral("munkáltató kérése")}));
    EXPECT_TRUE(TFormDolgozo_OrvAlk::ReasonsOf(QStringLiteral("Védőoltások")).isEmpty());
}

// Prepares a signer, a partner, an owner, one employee and two visits, and drives the form through
// its visit picker. Tests that need another dialog handled replace otherModal, and after that
// inserts through the picker no longer work in that test.
class OrvAlkForm : public employeetest::EmployeeTest {
protected:
    void SetUp() override
    {
        EmployeeTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the seeding below would run on a half-built environment.
        if (HasFatalFailure())
            return;
        examinations::registerForms(app);
        conn().executeScript(QStringLiteral(
            "update zelvo_user set kelthely = 'Szeged', kelthely_van = true, alairas_nev = 'Dr. Orvos Olga',"
            "  alairas_antsz = '123456789', alairas_pecsetszam = 'P-77', pecsetszam_van = false;"
            "update partner set isz = '6720', telepules = 'Szeged', cim = 'Fő út 1.' where partner_kod = 1;"
            "update tulajdonos set isz = '1011', telepules = 'Budapest', cim = 'Orvos utca 2.', telefon = '1234567';"));
        anna = addEmployee(QStringLiteral("Kiss Anna"));
        // Born exactly 40 years before the frozen date of 2026-03-01, so the employee has just
        // entered the two-year band. Moving either date by a day can change the expected validity
        // in several tests.
        conn().exec(QStringLiteral("update dolgozo set datum_szuletes = '1986-03-01', szuletes_hely = 'Pécs' "
                                   "where dolgozo_kod = $1"),
                    {anna});
        // The two visits cover both branches of the kind mapping: N-1 has a text that is
        // translated, N-2 one that is passed through.
        conn().exec(QStringLiteral("insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, "
                                   "naploszam, datum_kelt, vizsgalatfajta) values "
                                   "(1, 1, $1, 'N-1', '2026-03-01', 'Időszakos munkaköri'),"
                                   "(1, 1, $1, 'N-2', '2026-02-10', 'Védőoltások')"),
                    {anna});
        // Reads pick when the dialog appears, not when the handler is installed, so pick has to be
        // set before the insert starts. Dialogs of other types get 0.
        otherModal = [this](QDialog* d) {
            auto* w = qobject_cast<core::TFormSelectData*>(d);
            if (!w)
                return 0;
            ++pickerShown;
            if (!pick.isEmpty()) {
                // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that
                // returns a value. If the row is not found, the click on OK still follows, and the
                // test goes on with whichever row is current.
                EXPECT_TRUE(w->ListSource->dataSet()->locate(QStringLiteral("naploszam"), pick, db::LocateMode::Exact));
                w->SpeedButtonOk->click();
            } else {
                w->SpeedButtonExit->click();
            }
            return w->result();
        };
    }

    // The employee is made current before the form is obtained, because the form works on the
    // employee form's current row. Returns the form already shown, with no insert started.
    TFormDolgozo_OrvAlk* openForm()
    {
        auto* employees = showEmployees();
        EXPECT_TRUE(employees->ZQueryDolgozo().locate(QStringLiteral("dolgozo_kod"), anna, db::LocateMode::Exact));
        auto* f = app.forms().form<TFormDolgozo_OrvAlk>(QStringLiteral("TFormDolgozo_OrvAlk"));
        // Replaced before the form is created and shown, so that ages and default dates do not
        // depend on the day the tests run.
        f->Today = [] { return QDate(2026, 3, 1); };
        f->ensureCreated();
        f->show();
        return f;
    }
    // Inserts a row linked to the visit of that journal number (none: "Mégsem").
    void insertVia(TFormDolgozo_OrvAlk* f, const QString& naploszam)
    {
        pick = naploszam;
        // Callers carry on after a refused or cancelled insert and check the dataset state and the
        // messages, so they must not assume that the form is in edit mode afterwards.
        core::Guarded([f] { f->InsertRecord(); });
    }
    // Reads the table and not the form, so unposted edits are invisible here. The column name is
    // pasted into the SQL because an identifier cannot be a bound parameter; the journal number is
    // bound. The number should belong to a single opinion row, otherwise it is undefined which one
    // is read.
    QVariant stored(const char* column, const QString& naploszam = QStringLiteral("N-1"))
    {
        return conn().scalar(
            QStringLiteral("select %1 from dolgozo_orvalk where naploszam = $1").arg(QLatin1String(column)), {naploszam});
    }
    // Gives the current row of the dataset as text, edits in progress included. Expected values
    // therefore use the field's text form, such as "2026.03.01." for a date and "False" for a
    // boolean.
    QString value(TFormDolgozo_OrvAlk* f, const char* name)
    {
        return f->ZQueryDolgozo_OrvAlk.fieldByName(QLatin1String(name)).asString();
    }

    qint64 anna = 0;
    // Journal number the picker is to choose; when empty, the picker is left through its exit
    // button.
    QString pick;
    // Counts every opening of the picker during a test, including those that end in a refusal or a
    // cancel.
    int pickerShown = 0;
};

TEST_F(OrvAlkForm, InsertTakesDefaultsAndTheVisitThroughThePicker)
{
    auto* f = openForm();
    insertVia(f, QStringLiteral("N-1"));
    ASSERT_TRUE(f->ZQueryDolgozo_OrvAlk.isEditing());
    EXPECT_EQ(pickerShown, 1);
    const struct {
        const char* field;
        QString value;
    } expected[] = {
        {"dolgozo_orvalk_dkod", QString::number(anna)},
        {"dolgozo_orvalk_pkod", QStringLiteral("1")},
        {"dolgozo_orvalk_tkod", QStringLiteral("1")},
        {"naploszam", QStringLiteral("N-1")},
        {"datum_kelt", QStringLiteral("2026.03.01.")},
        {"fokozat", QStringLiteral("Elsőfokú")},
        {"fajta", QStringLiteral("időszakos")},          // the visit's kind, mapped
        {"tipus", QStringLiteral("munkaköri")},
        {"alkalmas", QStringLiteral("alkalmas")},
        {"kelthely", QStringLiteral("Szeged")},
        {"alairas_nev", QStringLiteral("Dr. Orvos Olga")},
        {"datum_ervenyes", QStringLiteral("2028.03.01.")},   // 40 on the current date: two years
        {"hiv", QStringLiteral("False")},
        {"munkahely", QStringLiteral("False")},
    };
    for (const auto& e : expected)
        EXPECT_EQ(value(f, e.field), e.value) << e.field;
    EXPECT_FALSE(f->ReasonLists[3]->isHidden());   // "időszakos" reasons
    EXPECT_FALSE(f->LabelOka->isHidden());
    f->PostRecord();
    // The opinion is tied to the visit by the visit's key, not just by a copied journal number.
    EXPECT_EQ(stored("dolgozo_orvalk_akod"),
              conn().scalar(QStringLiteral("select dolgozo_alap_kod from dolgozo_alap where naploszam = 'N-1'")));

    // A visit whose journal number differs only in letter case: refused,
    // nothing stays in insert mode.
    conn().exec(QStringLiteral("insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, "
                               "naploszam, datum_kelt, vizsgalatfajta) values (1, 1, $1, 'n-1', '2026-03-05', 'Egyéb')"),
                {anna});
    insertVia(f, QStringLiteral("n-1"));
    EXPECT_FALSE(f->ZQueryDolgozo_OrvAlk.isEditing());
    EXPECT_TRUE(messages().contains(QStringLiteral("Ilyen naplószámmal már létezik vizsgálat!")));
    // Leaving the picker with "Mégsem": cancelled without a word.
    script.clear();
    insertVia(f, QString());
    EXPECT_FALSE(f->ZQueryDolgozo_OrvAlk.isEditing());
    EXPECT_TRUE(messages().isEmpty());

    // A visit of another kind: its text becomes the kind, no reason list.
    insertVia(f, QStringLiteral("N-2"));
    ASSERT_TRUE(f->ZQueryDolgozo_OrvAlk.isEditing());
    EXPECT_EQ(value(f, "fajta"), QStringLiteral("Védőoltások"));
    EXPECT_TRUE(f->LabelOka->isHidden());
    f->PostRecord();
    // One row each from N-1 and N-2: neither the refused nor the cancelled insert left anything in
    // the table.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from dolgozo_orvalk")).toInt(), 2);
    // The picker came up for N-1, n-1, the cancel and N-2, so the refusal of n-1 is decided after
    // the choice and not by hiding the visit.
    EXPECT_EQ(pickerShown, 4);
}

// Inserts with plain SQL, bypassing the form, so the refusal has to come from the database. Both
// runs look up the same visit key.
TEST_F(OrvAlkForm, TheDatabaseRefusesASecondRowForOneVisit)
{
    const QString insert = QStringLiteral(
        "insert into dolgozo_orvalk (dolgozo_orvalk_pkod, dolgozo_orvalk_tkod, dolgozo_orvalk_dkod, dolgozo_orvalk_akod) "
        "select 1, 1, $1, dolgozo_alap_kod from dolgozo_alap where naploszam = 'N-1'");
    conn().exec(insert, {anna});
    EXPECT_THROW(conn().exec(insert, {anna}), db::Error);
}

TEST_F(OrvAlkForm, VerdictAndYearButtonsSetTheValidity)
{
    auto* f = openForm();
    insertVia(f, QStringLiteral("N-1"));
    f->PostRecord();
    // The field is set in code, so the combo box's change handler is called by hand to trigger the
    // recalculation. The post is needed before stored() can see the result.
    auto verdict = [&](const char* v) {
        f->ZQueryDolgozo_OrvAlk.edit();
        f->ZQueryDolgozo_OrvAlk.fieldByName(QStringLiteral("alkalmas")).setValue(QString::fromUtf8(v));
        f->DBComboBoxAlkalmasChange();
        f->PostRecord();
        return stored("datum_ervenyes").toDate();
    };
    // A cleared column comes back as a null value, which converts to a null QDate.
    EXPECT_EQ(verdict("nem alkalmas"), QDate());
    EXPECT_EQ(verdict("alkalmas"), QDate(2028, 3, 1));
    conn().exec(QStringLiteral("update dolgozo_orvalk set datum_kelt = '2024-02-29'"));
    // The date was changed behind the form's back with SQL; without the reload the year buttons
    // would still count from the date held in the dataset.
    f->RefreshList(false);
    // The row is only being browsed, and no post follows: the button has to save the new validity
    // itself.
    f->AddYearsClick(1);
    EXPECT_EQ(stored("datum_ervenyes").toDate(), QDate(2025, 2, 28));
    // Counts from the examination date, not from the validity set a moment ago: 2024-02-29 plus
    // two years gives 2026-02-28, whereas adding to 2025-02-28 would give 2027.
    f->AddYearsClick(2);
    EXPECT_EQ(stored("datum_ervenyes").toDate(), QDate(2026, 2, 28));
}

TEST_F(OrvAlkForm, ViewingARowLeavesItUnchanged)
{
    // Both rows lack a validity and carry the user mark 'regi'. A recalculation or save triggered
    // by mere browsing would show up as a filled date or a different mark, and the final count
    // would drop below 2.
    conn().exec(QStringLiteral(
                    "insert into dolgozo_orvalk (dolgozo_orvalk_pkod, dolgozo_orvalk_tkod, dolgozo_orvalk_dkod, naploszam, "
                    "datum_kelt, alkalmas, m_userid) values (1, 1, $1, 'R-1', '2025-01-01', 'alkalmas', 'regi'),"
                    "(1, 1, $1, 'R-2', '2025-06-01', 'ideiglenesen nem alkalmas', 'regi')"),
                {anna});
    auto* f = openForm();
    f->ZQueryDolgozo_OrvAlk.first();
    f->ZQueryDolgozo_OrvAlk.next();
    f->RefreshRowState();
    EXPECT_TRUE(f->SpeedButtonSzoveg->isChecked());   // "ideiglenesen nem alkalmas"
    EXPECT_FALSE(f->DBEditDatumSzov->isHidden());
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from dolgozo_orvalk where datum_ervenyes is null "
                                           "and m_userid = 'regi'")).toInt(),
              2);
}

TEST_F(OrvAlkForm, CertificateShowsTheOpinion)
{
    auto* f = openForm();
    insertVia(f, QStringLiteral("N-1"));
    // Works without a call to edit() because the insert has left the row in edit mode; it must run
    // before PostRecord.
    auto set = [&](const char* name, const QVariant& v) {
        f->ZQueryDolgozo_OrvAlk.fieldByName(QLatin1String(name)).setValue(v);
    };
    set("fokozat", QStringLiteral("Másodfokú"));
    set("feorszoveg", QStringLiteral("Lakatos"));
    set("feorszoveg1", QStringLiteral("Hegesztő"));
    set("vizsgalatoka", QStringLiteral("soros vizsgálat"));
    set("munkahely", true);
    f->PostRecord();

    report::Document doc = f->QRCompositeReport1.prepare();
    // Fatal, because the next line indexes the first page.
    ASSERT_EQ(doc.pageCount(), 1);
    const report::Page& page = doc.pages[0];
    // The heading is put together from the row's grade, kind and type, in that order.
    const report::Item* title = page.find(QStringLiteral("Másodfokú időszakos munkaköri orvosi alkalmassági vélemény"));
    ASSERT_TRUE(title) << doc.pageText(0).toStdString();
    EXPECT_TRUE(page.find(QStringLiteral("1011, Budapest, Orvos utca 2.")));
    const report::Item* name = page.find(QStringLiteral("Kiss Anna munkavállaló "));
    ASSERT_TRUE(name);
    EXPECT_GT(name->rect.top(), title->rect.top());
    // The two job texts are joined by a comma into one line.
    EXPECT_TRUE(page.find(QStringLiteral("Lakatos, Hegesztő munkakörben/szakmában")));
    EXPECT_TRUE(page.find(QStringLiteral("soros vizsgálat")));
    EXPECT_TRUE(page.find(QStringLiteral("A vizsgálat érvényessége:")));
    EXPECT_TRUE(page.find(QStringLiteral("2028. 03. 01."))) << doc.pageText(0).toStdString();
    EXPECT_TRUE(page.find(QStringLiteral("Kelt: Szeged, 2026. 03. 01.")));
    EXPECT_TRUE(page.find(QStringLiteral("Gépgyár Zrt., 6720, Szeged, Fő út 1.")));
    EXPECT_TRUE(page.find(QStringLiteral("Kilencjegyű azonosító: 123456789")));
    EXPECT_TRUE(page.find(QStringLiteral("Dr. Orvos Olga")));
    EXPECT_FALSE(page.find(QStringLiteral("P-77")));   // the user prints no stamp number
    EXPECT_FALSE(page.find(QStringLiteral("Készült a  Zelvonet rendszerében a 33/1998. (VI. 24.) NM rendelet alapján.")));
    const report::Item* yes = page.find(QStringLiteral("ALKALMAS"));
    const report::Item* no = page.find(QStringLiteral("NEM ALKALMAS"));
    ASSERT_TRUE(yes && no);
    // Both verdicts are printed on every such certificate, and the underline alone marks the one
    // that applies, so finding the text is not enough.
    EXPECT_TRUE(yes->font.underline());
    EXPECT_FALSE(no->font.underline());

    // Reads the text back from a generated PDF, which also covers the output step that the checks
    // on the page items above do not reach.
    const QString read = pdfText(doc, /*layout=*/false);
    EXPECT_TRUE(read.contains(QStringLiteral("Másodfokú időszakos munkaköri orvosi alkalmassági vélemény"))) << read.toStdString();
    EXPECT_TRUE(read.contains(QStringLiteral("Kiss Anna munkavállaló")));
}

// Goes through two wordings on one row: first a pupil's opinion with its own heading and person
// label, then a worker's temporary refusal with the text for the next examination.
TEST_F(OrvAlkForm, PupilOpinionAndTemporaryVerdictWording)
{
    auto* f = openForm();
    insertVia(f, QStringLiteral("N-1"));
    f->ZQueryDolgozo_OrvAlk.fieldByName(QStringLiteral("tipus")).setValue(QStringLiteral("tanulói"));
    f->ZQueryDolgozo_OrvAlk.fieldByName(QStringLiteral("alkalmas")).setValue(QStringLiteral("javasolt"));
    f->DBComboBoxAlkalmasChange();
    EXPECT_TRUE(f->ZQueryDolgozo_OrvAlk.fieldByName(QStringLiteral("datum_ervenyes")).isNull());
    f->PostRecord();
    report::Document doc = f->QRCompositeReport1.prepare();
    // Refers into doc, so it must not be used once doc is assigned again below; the second half
    // binds a new reference for that reason.
    const report::Page& page = doc.pages.at(0);
    EXPECT_TRUE(page.find(QStringLiteral("Pályaválasztási tanácsadás célú orvosi alkalmassági vélemény")));
    EXPECT_TRUE(page.find(QStringLiteral("Kiss Anna tanuló/hallgató ")));
    EXPECT_TRUE(page.find(QStringLiteral("Nevezett  alkalmasságát érintő korlátozás:")));
    ASSERT_TRUE(page.find(QStringLiteral("JAVASOLT")));
    EXPECT_TRUE(page.find(QStringLiteral("JAVASOLT"))->font.underline());

    f->ZQueryDolgozo_OrvAlk.edit();
    f->ZQueryDolgozo_OrvAlk.fieldByName(QStringLiteral("tipus")).setValue(QStringLiteral("munkaköri"));
    f->ZQueryDolgozo_OrvAlk.fieldByName(QStringLiteral("alkalmas")).setValue(QStringLiteral("ideiglenesen nem alkalmas"));
    f->ZQueryDolgozo_OrvAlk.fieldByName(QStringLiteral("datum_szov")).setValue(QStringLiteral("fél év múlva"));
    f->PostRecord();
    app.settings.Vizsg = QStringLiteral("1");
    doc = f->QRCompositeReport1.prepare();
    const report::Page& p2 = doc.pages.at(0);
    // The caption is wider than its box: it wraps inside it.
    EXPECT_TRUE(std::any_of(p2.items.begin(), p2.items.end(), [](const report::Item& it) {
        return QString(it.text).replace(QLatin1Char('\n'), QLatin1Char(' '))
            == QStringLiteral("ideiglenesen nem alkalmas minősítés esetén a legközelebbi vizsgálat:");
    })) << doc.pageText(0).toStdString();
    EXPECT_TRUE(p2.find(QStringLiteral("fél év múlva")));
    EXPECT_FALSE(p2.find(QStringLiteral("A vizsgálat oka:")));
    EXPECT_FALSE(p2.find(QStringLiteral("Munkahelye és címe:")));
}

TEST_F(OrvAlkForm, DeleteAsksWithTheEmployeeLine)
{
    auto* f = openForm();
    insertVia(f, QStringLiteral("N-1"));
    f->PostRecord();
    script.clear();
    // Queued before the call, since DeleteRecord asks its question while it runs.
    script.answerNext(ui::Dialogs::Yes);
    f->DeleteRecord();
    ASSERT_TRUE(script.last());
    EXPECT_EQ(script.shown().first().text,
              QStringLiteral("Végrehajtható a törlés?\nMinden a dolgozóhoz kapcsolodó adat törlésre kerül!"));
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from dolgozo_orvalk")).toInt(), 0);
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from dolgozo_alap")).toInt(), 2);   // the visit stays
}

TEST_F(OrvAlkForm, PrintPreviewsTheCertificateOfABrowsingRow)
{
    RecordingPreview previews;
    report::setPreviewInterface(&previews);
    auto* f = openForm();
    f->PrintRecord();   // empty list: nothing
    EXPECT_TRUE(previews.shown.empty());
    insertVia(f, QStringLiteral("N-1"));
    f->PrintRecord();   // being edited: the guard speaks
    EXPECT_TRUE(previews.shown.empty());
    EXPECT_TRUE(messages().contains(QStringLiteral("Az adatok még szerkesztés alatt vannak. Először rögzítsük!")));
    f->PostRecord();
    f->PrintRecord();
    // Detached before the fatal assertion below: if that one returned early with the pointer still
    // set, the report code would keep the address of a destroyed local object.
    report::setPreviewInterface(nullptr);
    ASSERT_EQ(previews.shown.size(), 1u);
    EXPECT_TRUE(previews.shown[0]->pages.at(0).find(QStringLiteral("Elsőfokú időszakos munkaköri orvosi alkalmassági vélemény")));
}

TEST_F(OrvAlkForm, HelpButtonsOpenTheManualTopicAndTheDecreeWindow)
{
    // The help window is looked up by its name, so its form class has to be registered before the
    // button is clicked.
    core::registerHelpForms(app);
    auto* f = openForm();
    f->SpeedButtonHelp->click();
    auto* help = app.forms().form<core::TFormHelpWin>(QStringLiteral("TFormHelpWin"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->HelpTopic, 421);
    EXPECT_TRUE(help->CurrentPage().endsWith(QStringLiteral(".htm")));
    // The blank page also ends in ".htm", so the check above would pass even if no topic had been
    // found.
    EXPECT_FALSE(help->CurrentPage().endsWith(QStringLiteral("/Blank.htm")));
    EXPECT_FALSE(help->WebBrowser1->toPlainText().isEmpty());
    help->hide();

    QString shown;
    // Replaces the fixture's handler and writes to a local of this test by reference. Returning 0
    // ends the dialog's turn without choosing anything.
    otherModal = [&shown](QDialog* d) {
        shown = d->windowTitle();
        return 0;
    };
    f->SpeedButton3->click();
    EXPECT_EQ(shown, QStringLiteral("33/1998. (VI. 24.) NM rendelet"));
}

TEST_F(OrvAlkForm, TownJobsAndSignerFillTheRow)
{
    conn().exec(QStringLiteral("insert into dolgozo_feor (dolgozo_feor_dkod, feor, beosztas) values ($1, '8211', 'Fémtermék-összeszerelő')"),
                {anna});
    auto* f = openForm();
    insertVia(f, QStringLiteral("N-1"));
    // Town look-up: typing shows the list on the first town that begins with the text.
    f->DBEditKeltHely->setFocus();
    f->DBEditKeltHely->clear();
    // Lower-case "pé" has to find "Pécs", so the search ignores case. The keystrokes are sent
    // through typeText because of the accented letter.
    typeText(f->DBEditKeltHely, QStringLiteral("pé"));
    EXPECT_FALSE(f->DBGridHelyseg->isHidden());
    QTest::keyClick(f->DBGridHelyseg, Qt::Key_Return);
    // Read from the dataset, as the row is still being edited and the table does not have the town
    // yet.
    EXPECT_EQ(value(f, "kelthely"), QStringLiteral("Pécs"));
    EXPECT_TRUE(f->DBGridHelyseg->isHidden());
    f->PostRecord();

    // The job buttons copy the current job into their pair and post a browsing row.
    app.FormDolgozok->ReopenJobList();
    // This button fills the second pair, feorszam1 and feorszoveg1, and leaves the first one null.
    // No post follows, so stored() proves that the button saved the row.
    f->SpeedButton5->click();
    EXPECT_EQ(stored("feorszam1").toString(), QStringLiteral("8211"));
    EXPECT_EQ(stored("feorszoveg1").toString(), QStringLiteral("Fémtermék-összeszerelő"));
    EXPECT_TRUE(stored("feorszam").isNull());
    // Empties the second pair again, so the next step can show that Enter writes to the first.
    f->SpeedButton7->click();
    EXPECT_TRUE(stored("feorszam1").isNull());
    QTest::keyClick(f->DBGridFEOR, Qt::Key_Return);   // Enter on the job list: the first pair
    EXPECT_EQ(stored("feorszam").toString(), QStringLiteral("8211"));
    EXPECT_FALSE(f->ZQueryDolgozo_OrvAlk.isEditing());

    // The signer button takes the user's current name.
    conn().exec(QStringLiteral("update zelvo_user set alairas_nev = 'Dr. Új Orvos'"));
    // The signer was changed with SQL, so the user query has to be reopened to load the new name.
    // Reopening also loses the current record, hence the locate on the test's user.
    app.dm()->ZQueryUser.close();
    app.dm()->ZQueryUser.open();
    app.dm()->ZQueryUser.locate(QStringLiteral("felhasznalo"), QStringLiteral("teszt"), db::LocateMode::CaseInsensitive);
    f->SpeedButtonAlairas->click();
    EXPECT_EQ(stored("alairas_nev").toString(), QStringLiteral("Dr. Új Orvos"));
}

// The other employee has two opinions and the first has one, so a count of 2 shows that the form
// is filtered to the employee who was current, not to the first one or to all three rows.
TEST_F(OrvAlkForm, TheEmployeeFormOpensItOnTheCurrentEmployee)
{
    const qint64 other = addEmployee(QStringLiteral("Nagy Béla"));
    conn().exec(QStringLiteral("insert into dolgozo_orvalk (dolgozo_orvalk_pkod, dolgozo_orvalk_tkod, dolgozo_orvalk_dkod, "
                               "datum_kelt) values (1, 1, $1, '2025-01-01'), (1, 1, $2, '2025-02-01'), (1, 1, $2, '2025-03-01')"),
                {anna, other});
    auto* employees = showEmployees();
    ASSERT_TRUE(employees->ZQueryDolgozo().locate(QStringLiteral("dolgozo_kod"), other, db::LocateMode::Exact));
    // Starts at -1 so that a dialog that never opened cannot be mistaken for an empty list.
    int rows = -1;
    otherModal = [&](QDialog* d) {
        if (auto* f = qobject_cast<TFormDolgozo_OrvAlk*>(d))
            rows = f->ZQueryDolgozo_OrvAlk.recordCount();
        return 0;
    };
    // The handler above runs while the dialog is being opened from here, so rows is already filled
    // when the call returns.
    employees->LauncherClick(QStringLiteral("TFormDolgozo_OrvAlk"));
    EXPECT_TRUE(opened.contains(QStringLiteral("FormDolgozo_OrvAlk")));
    EXPECT_EQ(rows, 2);
}

TEST_F(OrvAlkForm, StampNumberAndWorkplaceFollowTheirSwitches)
{
    conn().exec(QStringLiteral("update zelvo_user set pecsetszam_van = true"));
    auto* f = openForm();
    EXPECT_FALSE(f->DBCheckBox1->isHidden());
    insertVia(f, QStringLiteral("N-1"));
    f->PostRecord();
    report::Document doc = f->QRCompositeReport1.prepare();
    EXPECT_TRUE(doc.pages.at(0).find(QStringLiteral("P-77")));
    EXPECT_FALSE(doc.pages.at(0).find(QStringLiteral("Munkahelye és címe:")));
    // Closed first because the checkbox is set when the form is shown; the changed mode is picked
    // up by the next show().
    f->close();

    app.PatientMode = true;
    f->show();
    EXPECT_TRUE(f->DBCheckBox1->isHidden());
}

TEST_F(OrvAlkForm, NewExaminationDateFillsOnlyAnEmptyValidity)
{
    // The rows differ in what matters here: U-1 has no validity yet, U-2 has one entered already.
    conn().exec(QStringLiteral(
                    "insert into dolgozo_orvalk (dolgozo_orvalk_pkod, dolgozo_orvalk_tkod, dolgozo_orvalk_dkod, naploszam, "
                    "datum_kelt, alkalmas, datum_ervenyes) values (1, 1, $1, 'U-1', '2025-01-01', 'alkalmas', null),"
                    "(1, 1, $1, 'U-2', '2025-06-01', 'alkalmas', '2030-01-01')"),
                {anna});
    auto* f = openForm();
    auto redate = [&](const char* naploszam) {
        EXPECT_TRUE(f->ZQueryDolgozo_OrvAlk.locate(QStringLiteral("naploszam"), QLatin1String(naploszam), db::LocateMode::Exact));
        f->EditRecord();
        f->ZQueryDolgozo_OrvAlk.fieldByName(QStringLiteral("datum_kelt")).setValue(QDate(2026, 1, 15));
        f->PostRecord();
        return stored("datum_ervenyes", QLatin1String(naploszam)).toDate();
    };
    // The age is taken on the frozen current date, not on the examination date. On 2026-01-15 the
    // employee was still 39, which would have given three years and 2029-01-15.
    EXPECT_EQ(redate("U-1"), QDate(2028, 1, 15));   // 40 on the current date: two years
    // An existing validity survives a new examination date; by calculation it would have become
    // 2028-01-15.
    EXPECT_EQ(redate("U-2"), QDate(2030, 1, 1));
}

TEST_F(OrvAlkForm, TheVerdictListAndTheHeadingFollowTheCurrentRow)
{
    // The two rows have different types, so each move between them has to swap the verdict lists.
    conn().exec(QStringLiteral(
                    "insert into dolgozo_orvalk (dolgozo_orvalk_pkod, dolgozo_orvalk_tkod, dolgozo_orvalk_dkod, naploszam, "
                    "datum_kelt, tipus, alkalmas) values (1, 1, $1, 'T-1', '2025-01-01', 'munkaköri', 'alkalmas'),"
                    "(1, 1, $1, 'T-2', '2025-06-01', 'tanulói', 'javasolt')"),
                {anna});
    auto* f = openForm();
    EXPECT_EQ(f->DBInfoLabelNev->displayText(), QStringLiteral("Kiss Anna"));
    // Another row becoming current, however it happens: the list of the row's type shows.
    db::Query& q = f->ZQueryDolgozo_OrvAlk;
    // Each step starts where the previous one ended, so their order matters: the moves alternate
    // between T-1 and T-2, and the last one also passes through a reload of the list.
    const struct {
        std::function<void()> move;
        const char* naploszam;
        bool pupils;
    } steps[] = {{[&] { q.next(); }, "T-2", true}, {[&] { q.prior(); }, "T-1", false},
                 {[&] { q.last(); }, "T-2", true}, {[&] { f->RefreshList(false); q.first(); }, "T-1", false}};
    for (const auto& step : steps) {
        step.move();
        EXPECT_EQ(value(f, "naploszam"), QLatin1String(step.naploszam));
        EXPECT_EQ(f->DBInfoLabelNaploszam->displayText(), QLatin1String(step.naploszam));
        EXPECT_EQ(f->DBComboBox1->isVisible(), step.pupils) << step.naploszam;
        EXPECT_EQ(f->DBComboBoxAlkalmas->isVisible(), !step.pupils) << step.naploszam;
    }
}

TEST_F(OrvAlkForm, AMissingBirthDateIsToldOnceAtTheAutomaticFill)
{
    conn().exec(QStringLiteral("update dolgozo set datum_szuletes = null where dolgozo_kod = $1"), {anna});
    auto* f = openForm();
    insertVia(f, QStringLiteral("N-1"));
    ASSERT_TRUE(f->ZQueryDolgozo_OrvAlk.isEditing());
    // Exactly one: the automatic fill sets several fields, and the warning must not be repeated
    // for each of them.
    EXPECT_EQ(messages().count(QStringLiteral("Nincsen kitöltve a dolgozó születési dátuma! Hibás érvényesség számítás lehet!")), 1)
        << messages().join(QLatin1Char('|')).toStdString();
    // Without a birth date the age counts as -1, which falls into the band below 40, so the term
    // is three years from 2026-03-01.
    EXPECT_EQ(value(f, "datum_ervenyes"), QStringLiteral("2029.03.01."));   // computed all the same
    // A verdict change recalculates without the warning.
    script.clear();
    f->ZQueryDolgozo_OrvAlk.fieldByName(QStringLiteral("alkalmas")).setValue(QStringLiteral("nem alkalmas"));
    f->DBComboBoxAlkalmasChange();
    EXPECT_TRUE(messages().isEmpty());
}

} // namespace
