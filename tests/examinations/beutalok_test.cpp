/*
 * Checks the referral form of the examination module: the fixed value lists, inserting, browsing,
 * clinic and job picks, closing in mid-edit and the printed layouts. The form tests run against a
 * real database and read the table back to see what was stored. The fixture seeds journal entries
 * and clinics and installs a modal hook that answers the pickers from its string members. A test
 * therefore sets those members before the click or post that opens a picker, and reads afterwards
 * what the hook recorded. The print tests build on the same fixture, fill one referral completely
 * and examine the captured document.
 */
#include "exam_fixture.h"
#include "basedata/rendelok.h"
#include "examinations/beutalok.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/dialogs.h"
#include "tour/form_tour.h"

#include <QGroupBox>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

namespace {

using examinations::TFormBeutalok;

// Compared as a whole text, so a change of wording in the form must be repeated here. It is the
// refusal of a post that needs a journal entry and got none.
const QString JournalRequired = QStringLiteral("Ehhez a beutalóhoz ki kell választani az alapstátuszt!");
const QString CloseQuestion = QStringLiteral("Az adatok nincsenen rögzítve! Mentsük azokat?");
// The job picker and the journal picker are the same class, and this window title is what the
// modal hook tells them apart by.
const QString JobCaption = QStringLiteral("Dolgozó tevékenységi körének kiválasztása");

// Pins the lists by size, ends and two inner positions, so an item added, dropped or moved before
// those positions is noticed without repeating the whole list here.
TEST(BeutalokData, ValueListsFitTheirColumnsAndKeepTheirOrder)
{
    const QStringList s = TFormBeutalok::Szakrendelesek;
    // Stops the test on a wrong size, because first() and last() below must not be called on an
    // empty list.
    ASSERT_EQ(s.size(), 69);
    EXPECT_EQ(s.first(), QStringLiteral("ABPM"));
    EXPECT_EQ(s.last(), QStringLiteral("Urulógia"));
    EXPECT_EQ(s.indexOf(QStringLiteral("RTG diagnosztika ")), 58);   // with its trailing blank
    EXPECT_EQ(s.indexOf(QStringLiteral("Tüdőgyógyászat")), 66);
    // Column sizes of the schema: whatever a list offers is stored whole.
    const std::pair<const char*, int> sizes[] = {
        {"b1_oka", 250}, {"b3_tipus", 40}, {"b3_fokozat", 40}, {"b3_csoport", 40}, {"b4_oka", 250}, {"b4_4ora", 10},
        {"b4_olvas", 10}, {"b4_beszelget", 10}, {"b5_szakrendeles", 40}, {"b5_tipus", 20}, {"b5_fizetes", 20},
        {"b6_tipus", 30}, {"b6_igazolas", 20}};
    // size() counts UTF-16 units, so an accented letter such as ő counts once, as it does in a
    // character column, and not twice as its UTF-8 bytes would.
    for (const auto& [column, size] : sizes) {
        const QStringList items = TFormBeutalok::ValueList(QLatin1String(column));
        // An empty list would let the inner loop pass without a single check, so emptiness is a
        // failure of its own.
        EXPECT_FALSE(items.isEmpty()) << column;
        for (const QString& item : items)
            EXPECT_LE(item.size(), size) << column << " " << item.toStdString();
    }
    // The texts are UTF-8 literals and are converted first; measuring the raw bytes would count
    // accented letters twice against the limit of 80.
    for (const TFormBeutalok::Type& t : TFormBeutalok::Types)
        EXPECT_LE(QString::fromUtf8(t.szov).size(), 80) << t.code;
    // 7 is the last known code. The next number and a null string both give 0, the value that
    // stands for an unknown type in the browsing test as well.
    EXPECT_EQ(TFormBeutalok::TypeOfCode(QStringLiteral("7")), 7);
    EXPECT_EQ(TFormBeutalok::TypeOfCode(QStringLiteral("8")), 0);
    EXPECT_EQ(TFormBeutalok::TypeOfCode(QString()), 0);
}

// Opens the form on an employee with three journal entries and two clinics. The pickers are modal,
// so a test can't act while they are open: the hook set in SetUp answers them.
class BeutalokForm : public examtest::ExamTest {
protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp only returns from that function. Without the check
        // after it, the inserts below would run on a half-prepared fixture.
        ExamTest::SetUp();
        if (HasFatalFailure())
            return;
        // Two entries a referral may take, one it may not.
        addVisit(QStringLiteral("20250105/1"), QStringLiteral("2025-01-05"), QStringLiteral("Szakrendelésre utalás"));
        // This is the entry that must stay out of the offer: its kind is not a referring one and
        // it does not get the flag set below.
        addVisit(QStringLiteral("20250210/2"), QStringLiteral("2025-02-10"), QStringLiteral("Időszakos munkaköri"));
        addVisit(QStringLiteral("20250301/3"), QStringLiteral("2025-03-01"), QStringLiteral("Előzetes munkaköri"));
        // The third entry comes into the offer through this flag, the first through its kind, so
        // both ways in are covered.
        conn().exec(QStringLiteral("update dolgozo_alap set beutalo = true where naploszam = '20250301/3'"));
        // Each clinic carries exactly one of the two flags, pszicho or szakrendelo, so a picker
        // that filters by the wrong flag shows up in offeredClinics.
        conn().exec(QStringLiteral(
            "insert into fixdata_rendelok (nev, isz, telepules, cim, pszicho, szakrendelo, intezmenykod, email, "
            "megszolitas, egyeb) values "
            "('Lélek Rendelő', '1011', 'Budapest', 'Fő u. 1.', true, false, 'PSZ-1', 'lelek@x.hu', 'Tisztelt Kolléga!', 'emelet'),"
            "('Városi Szakrendelő', '6722', 'Szeged', 'Kossuth u. 5.', false, true, 'SZR-2', 'szr@x.hu', 'Tisztelt Doktornő!', 'II.')"));
        // The journal picker and the job picker are both record pickers.
        otherModal = [this](QDialog* d) {
            // The clinic picker has a class of its own and is recognised by type, before the two
            // pickers that need their caption looked at.
            if (auto* p = qobject_cast<basedata::TFormFixdata_Rendelok*>(d)) {
                // Cleared at each opening, so the list tells what the latest clinic picker
                // offered. Its order is that of the probing loop below, not that of the picker.
                offeredClinics.clear();
                for (const QString& name : {QStringLiteral("Lélek Rendelő"), QStringLiteral("Városi Szakrendelő")})
                    if (p->ZQueryRendelok.locate(QStringLiteral("nev"), name, db::LocateMode::Exact))
                        offeredClinics << name;
                // Runs after the picker has loaded its rows and before one is chosen, which lets a
                // test change the database in between as another user could.
                if (whileClinicPicker)
                    whileClinicPicker(p);
                // An empty name means leaving the picker without a choice. Otherwise the row is
                // located anew, since the probing above has moved the cursor.
                if (clinic.isEmpty()) {
                    p->SpeedButtonSelectClose->click();
                } else {
                    EXPECT_TRUE(p->ZQueryRendelok.locate(QStringLiteral("nev"), clinic, db::LocateMode::Exact));
                    p->SpeedButtonSelected->click();
                }
                return p->result();
            }
            auto* w = qobject_cast<core::TFormSelectData*>(d);
            // A dialog of some other class is not operated here; 0 is the value of
            // QDialog::Rejected.
            if (!w)
                return 0;
            db::DataSet* list = w->ListSource->dataSet();
            // This branch has no way to decline: a test must set job to an existing title before
            // it opens the job picker, or the locate fails.
            if (w->windowTitle() == JobCaption) {
                EXPECT_TRUE(list->locate(QStringLiteral("beosztas"), job, db::LocateMode::Exact));
                w->SpeedButtonOk->click();
                return w->result();
            }
            // Whatever is not the job picker has to be the journal picker, so an unexpected
            // selection dialog fails on its title.
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Alapsátusz kiválasztása"));
            // Counts journal pickers alone. Clinic and job picks return earlier and leave the
            // number as it is.
            ++pickerShown;
            // Overwritten at each opening, in the order of the list, so after several offers it
            // holds the last one.
            offered = examtest::ExamTest::names(*list, "naploszam");
            // An empty pick declines the offer through the exit button; a journal number must be
            // among the offered rows, or the locate fails the test.
            if (!pick.isEmpty()) {
                EXPECT_TRUE(list->locate(QStringLiteral("naploszam"), pick, db::LocateMode::Exact));
                w->SpeedButtonOk->click();
            } else {
                w->SpeedButtonExit->click();
            }
            return w->result();
        };
    }

    TFormBeutalok* open() { return openForm<TFormBeutalok>("TFormBeutalok"); }
    db::Field& fld(TFormBeutalok* f, const char* name) { return f->ZQueryBeutalo.fieldByName(QLatin1String(name)); }
    // The number of jobs matters to the insert: with exactly one the new referral takes its title,
    // with two the title stays null.
    void addJob(const QString& beosztas)
    {
        conn().exec(QStringLiteral("insert into dolgozo_feor (dolgozo_feor_dkod, feor, beosztas) values ($1, '8211', $2)"),
                    {anna, beosztas});
    }
    // A stored referral of the employee; returns its key.
    qint64 addReferral(const QString& type, const QString& naploszam = QString(), const QString& date = QStringLiteral("2026-01-10"))
    {
        // Written straight to the table, so no form default and no picker takes part. nullif turns
        // the empty default into NULL, which is how a referral without a journal entry is stored.
        return conn()
            .scalar(QStringLiteral("insert into dolgozo_beutalo (dolgozo_beutalo_pkod, dolgozo_beutalo_tkod, "
                                   "dolgozo_beutalo_dkod, nyomtatvany, nyomtatvanyszov, naploszam, datum_kelt, kelthely, "
                                   "alairas_nev) values (1, 1, $1, $2, 'x', nullif($3, ''), $4::date, 'Szeged', "
                                   "'Dr. Orvos Olga') returning dolgozo_beutalo_kod"),
                    {anna, type, naploszam, date})
            .toLongLong();
    }
    int storedCount() { return conn().scalar(QStringLiteral("select count(*) from dolgozo_beutalo")).toInt(); }
    QVariant column(qint64 kod, const char* name)
    {
        // A column name can't be bound as a parameter, so it is put into the text, while the key
        // is bound as $1. Reading the table instead of the form's dataset shows that a value was
        // really posted.
        return conn().scalar(
            QStringLiteral("select %1 from dolgozo_beutalo where dolgozo_beutalo_kod = $1").arg(QLatin1String(name)), {kod});
    }
    // Panels shown: the index of each visible one.
    QList<int> visiblePanels(TFormBeutalok* f)
    {
        QList<int> shown;
        // isVisibleTo(f) asks whether the panel would show if the form did, so the answer does not
        // depend on the form window itself being on screen.
        for (int i = 0; i < f->Panels.size(); ++i)
            if (f->Panels[i]->isVisibleTo(f))
                shown << i;
        return shown;
    }
    // Returns the type number, which is the index of the button plus one, or 0 when no button is
    // checked. That makes it directly comparable with ShownType().
    int checkedChoice(TFormBeutalok* f)
    {
        for (int i = 0; i < f->TypeChoices.size(); ++i)
            if (f->TypeChoices[i]->isChecked())
                return i + 1;
        return 0;
    }

    // Results of the hook: the journal numbers and the clinic names offered at the latest opening.
    QStringList offered, offeredClinics;
    // Answers for the hook, to be set before the click that opens the picker.
    QString clinic, job;
    // Optional; while it is unset the hook skips it.
    std::function<void(basedata::TFormFixdata_Rendelok*)> whileClinicPicker;
};

// Runs every type through insert, choice, declined offer and post. For example type 4 offers the
// entry once at the choice and then stores the row unlinked, while type 5 asks again at the post
// and refuses the row.
TEST_F(BeutalokForm, EachTypeSetsItsColumnsAndAsksForTheJournalEntryAsItsRowNeeds)
{
    const struct {
        int type;
        const char* szov;
        // Whether clicking the type's button opens the journal picker.
        bool offeredOnChoice;
        // Whether a post without an entry opens the picker again and, if that is declined too,
        // refuses to store.
        bool neededAtPost;
    } cases[] = {
        {1, "Beutalás munkaköri orvosi alkalmassági vizsgálatra", false, false},
        {2, "Beutaló 2. fokú munkaköri orvosi alkalmassági vizsgálatra", false, false},
        {3, "Pszichológiai vizsgálatra utalás", true, true},
        {4, "Beutalás szemészeti szakvizsgálatra", true, false},
        {5, "Általános beutaló", true, true},
        {6, "Beutaló tüdőszűrő szakvizsgálatra", true, false},
        {7, "Orvosi igazolás nyomtatása", true, false},
    };
    auto* f = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // One form serves all the cases, so the table is emptied and the list reloaded; each
        // insert then starts from an empty list and storedCount() can be compared with 1.
        conn().exec(QStringLiteral("delete from dolgozo_beutalo"));
        f->RefreshList(true);
        script.clear();
        pick.clear();
        f->InsertRecord();   // empty list: the move to type 5 offers the entry, declined
        ASSERT_EQ(f->ZQueryBeutalo.state(), db::State::Insert);
        EXPECT_TRUE(f->TypeChoices[c.type - 1]->isEnabled());
        // Reset after the insert, which has already made an offer of its own, so that the click
        // below is counted alone. For type 5 the insert has already chosen the type, and clicking
        // it again must still offer the entry.
        pickerShown = 0;
        f->TypeChoices[c.type - 1]->click();
        EXPECT_EQ(fld(f, "nyomtatvany").asString(), QString::number(c.type));
        EXPECT_EQ(fld(f, "nyomtatvanyszov").asString(), QString::fromUtf8(c.szov));
        EXPECT_EQ(pickerShown, c.offeredOnChoice ? 1 : 0);
        // The panel index is taken from the type table because it is not simply the type minus
        // one: type 6 shows panel 4.
        EXPECT_EQ(visiblePanels(f), QList<int>{TFormBeutalok::Types[c.type - 1].panel});
        // However tall the chosen type's panel, the button bar stays in sight under the scrolled page.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The pending layout requests were delivered just above; without that the geometry could
        // still be that of the previous panel.
        EXPECT_EQ(formtour::reachFaults(f, true), QStringList());
        const auto* page = f->findChild<QScrollArea*>(QStringLiteral("ScrollBoxClient"));
        ASSERT_NE(page, nullptr);
        for (QToolButton* b : {f->SpeedButtonPrint, f->SpeedButtonInsert, f->SpeedButtonPost, f->SpeedButtonCancel}) {
            EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
            // A button inside the scroll area could be scrolled out of sight, so the bar must lie
            // outside it. The next check wants the whole button, mapped to form coordinates,
            // within the form.
            EXPECT_FALSE(page->isAncestorOf(b)) << b->text().toStdString();
            EXPECT_TRUE(f->rect().contains(QRect(b->mapTo(f, QPoint(0, 0)), b->size()))) << b->text().toStdString();
        }
        // The offer declined: the post either asks again and stops, or stores the row unlinked.
        pickerShown = 0;
        f->PostRecord();
        EXPECT_EQ(pickerShown, c.neededAtPost ? 1 : 0);
        if (c.neededAtPost) {
            // The script was cleared before the insert, so this also proves that declining the
            // earlier offers raised no message.
            EXPECT_EQ(script.texts(), QStringList{JournalRequired});
            EXPECT_EQ(f->ZQueryBeutalo.state(), db::State::Insert);   // kept for another pick or a cancel
            EXPECT_EQ(storedCount(), 0);
            // Picking at the second post stores the row with the entry.
            pick = QStringLiteral("20250105/1");
            f->PostRecord();
        }
        // Reached by both paths: at once by the types that need no entry, and after the second
        // post by types 3 and 5.
        EXPECT_EQ(f->ZQueryBeutalo.state(), db::State::Browse);
        ASSERT_EQ(storedCount(), 1);
        EXPECT_EQ(conn().scalar(QStringLiteral("select nyomtatvany from dolgozo_beutalo")).toString(), QString::number(c.type));
        // pick was still empty for the types that don't need an entry, so their column must be
        // NULL; the others were given one at the second post.
        EXPECT_EQ(conn().scalar(QStringLiteral("select naploszam is not null from dolgozo_beutalo")).toBool(), c.neededAtPost);
        // Audit-stamped like every record.
        EXPECT_EQ(conn().scalar(QStringLiteral("select c_userid from dolgozo_beutalo")).toString(), QStringLiteral("teszt"));
        // The type is settled once the row is stored, so its button is closed again.
        EXPECT_FALSE(f->TypeChoices[c.type - 1]->isEnabled());
    }
    // Only the entries marked for referral or of the referring kinds are offered.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("20250105/1"), QStringLiteral("20250301/3")}));
    f->close();
}

// An insert makes its offer only if it has to change the type to 5. Starting from a type 1 row it
// asks at once; starting from a type 5 row it stays silent until the post.
TEST_F(BeutalokForm, InsertDefaultsAndWhenTheEntryIsOffered)
{
    addJob(QStringLiteral("Esztergályos"));
    const qint64 first = addReferral(QStringLiteral("1"), QString(), QStringLiteral("2026-01-10"));
    addReferral(QStringLiteral("5"), QString(), QStringLiteral("2026-02-10"));
    auto* f = open();
    // Type 1 current: the choice moves to type 5 and offers the entry at once.
    ASSERT_TRUE(f->ZQueryBeutalo.locate(QStringLiteral("dolgozo_beutalo_kod"), first, db::LocateMode::Exact));
    EXPECT_EQ(f->ShownType(), 1);
    pick = QStringLiteral("20250301/3");
    f->InsertRecord();
    EXPECT_EQ(pickerShown, 1);
    EXPECT_EQ(f->ShownType(), 5);
    EXPECT_EQ(checkedChoice(f), 5);
    // The defaults cover the columns of the other types too, not just the visible type 5 panel, so
    // a later change of type finds them filled. The job title is there because the employee has
    // exactly one job.
    const std::pair<const char*, const char*> expected[] = {
        {"nyomtatvany", "5"}, {"nyomtatvanyszov", "Általános beutaló"}, {"naploszam", "20250301/3"},
        {"b5_szakrendeles", "Belgyógyászat"}, {"b5_tipus", "Szakrendelés"}, {"b5_fizetes", "munkáltató"},
        {"b1_oka", "munkába lépés előtti"}, {"b3_tipus", "előzetes"}, {"b3_fokozat", "első fokú"},
        {"b3_csoport", "I. alkalmassági csoport"}, {"b4_oka", "munkába lépés előtti"}, {"b4_4ora", "igen"},
        {"b4_olvas", "igen"}, {"b4_beszelget", "igen"}, {"b6_tipus", "rendelésemen megjelent"},
        {"b6_igazolas", "Orvosi Igazolás*"}, {"kelthely", "Szeged"}, {"alairas_nev", "Dr. Orvos Olga"},
        {"datum_kelt", "2026.03.10."}, {"beosztas", "Esztergályos"}};
    for (const auto& [name, value] : expected)
        EXPECT_EQ(fld(f, name).asString(), QString::fromUtf8(value)) << name;
    EXPECT_EQ(fld(f, "dolgozo_beutalo_dkod").asInteger(), anna);
    // Type 6 sets the lung screening; type 5 afterwards keeps it. The row has
    // its entry now, so neither choice offers it again.
    f->TypeChoices[5]->click();
    f->TypeChoices[4]->click();
    EXPECT_EQ(pickerShown, 1);
    EXPECT_EQ(fld(f, "b5_szakrendeles").asString(), QStringLiteral("Tüdőgyógyászat"));
    EXPECT_EQ(fld(f, "b5_tipus").asString(), QStringLiteral("Tüdőszűrő vizsgálat"));
    f->PostRecord();
    EXPECT_EQ(f->ZQueryBeutalo.state(), db::State::Browse);

    // Type 5 current: no offer at the insert, only at the post. A second
    // referral takes the same entry.
    addJob(QStringLiteral("Lakatos"));   // two jobs: no job is taken
    // The row just posted is of type 5, so the next insert has no type to change.
    ASSERT_TRUE(f->ZQueryBeutalo.locate(QStringLiteral("naploszam"), QStringLiteral("20250301/3"), db::LocateMode::Exact));
    pickerShown = 0;
    f->InsertRecord();
    EXPECT_EQ(pickerShown, 0);
    EXPECT_TRUE(fld(f, "beosztas").isNull());
    // pick still holds the same number, so the picker opened by the post links the new row to it.
    f->PostRecord();
    EXPECT_EQ(pickerShown, 1);
    EXPECT_EQ(f->ZQueryBeutalo.state(), db::State::Browse);
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from dolgozo_beutalo where naploszam = '20250301/3'")).toInt(), 2);
    // Edit keeps the choices closed.
    f->EditRecord();
    EXPECT_FALSE(f->TypeChoices[0]->isEnabled());
    // Leaves the edit state first, since closing while editing would ask whether to store.
    f->CancelRecord();
    f->close();
}

// Moving the cursor must have no side effect: no picker, no message, no edit state and no changed
// row, whatever the type of the row.
TEST_F(BeutalokForm, MovingThroughRowsOnlyShowsTheirTypes)
{
    addReferral(QStringLiteral("1"), QString(), QStringLiteral("2026-01-01"));
    addReferral(QStringLiteral("3"), QString(), QStringLiteral("2026-01-02"));
    addReferral(QStringLiteral("6"), QString(), QStringLiteral("2026-01-03"));
    addReferral(QStringLiteral("9"), QString(), QStringLiteral("2026-01-04"));   // not a known type
    addReferral(QStringLiteral("7"), QString(), QStringLiteral("2026-01-05"));
    // Whole rows are cast to text, so a silent write to any column would show in the comparison at
    // the end.
    const QString before = conn().scalar(QStringLiteral("select string_agg(dolgozo_beutalo::text, '|' order by 1) from dolgozo_beutalo")).toString();
    examtest::RecordingPreview preview;
    auto* f = open();
    // In the order of the rows by date. The unknown code 9 appears as type 0 with no panel and no
    // checked button.
    const struct {
        int shown;
        QList<int> panels;
    } rows[] = {{1, {0}}, {3, {2}}, {6, {4}}, {0, {}}, {7, {5}}};
    f->ZQueryBeutalo.first();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.shown);
        EXPECT_EQ(f->ShownType(), r.shown);
        EXPECT_EQ(checkedChoice(f), r.shown);
        EXPECT_EQ(visiblePanels(f), r.panels);
        EXPECT_EQ(f->ZQueryBeutalo.state(), db::State::Browse);
        for (QRadioButton* choice : f->TypeChoices)
            EXPECT_FALSE(choice->isEnabled());
        if (r.shown == 0) {
            // An unknown type prints nothing and tells nothing.
            QTest::keyClick(f, Qt::Key_F5);
            EXPECT_TRUE(preview.shown.empty());
        }
        // Uses the key as a user would. It is pressed on the last row as well, and the final
        // comparison shows that this appends nothing.
        QTest::keyClick(f->DBGrid, Qt::Key_Down);
    }
    EXPECT_EQ(pickerShown, 0);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_EQ(conn().scalar(QStringLiteral("select string_agg(dolgozo_beutalo::text, '|' order by 1) from dolgozo_beutalo")).toString(),
              before);
    f->close();
}

// The buttons work on a row that is not being edited: a pick writes its columns and posts them, so
// the dataset is back in browse state after each one.
TEST_F(BeutalokForm, ClinicAndJobPicksWriteABrowsingRowAtOnce)
{
    addJob(QStringLiteral("Esztergályos"));
    addJob(QStringLiteral("Lakatos"));
    // This type 3 row has no journal entry, which PostRecord would demand. The picks below are
    // stored all the same and raise no message, as the check at the end shows.
    const qint64 kod = addReferral(QStringLiteral("3"));
    auto* f = open();

    // Leaving the picker changes nothing.
    clinic.clear();
    f->SpeedButtonRendeloPszicho->click();
    EXPECT_EQ(offeredClinics, QStringList{QStringLiteral("Lélek Rendelő")});   // psychology panel: psychologists only
    EXPECT_EQ(f->ZQueryBeutalo.state(), db::State::Browse);
    EXPECT_TRUE(column(kod, "b3_rendelo_nev").isNull());

    clinic = QStringLiteral("Lélek Rendelő");
    f->SpeedButtonRendeloPszicho->click();
    EXPECT_EQ(f->ZQueryBeutalo.state(), db::State::Browse);
    // The whole address block is copied into the referral, so the row keeps it independently of
    // the clinic table.
    const std::pair<const char*, const char*> columns[] = {
        {"b3_rendelo_nev", "Lélek Rendelő"}, {"b3_rendelo_isz", "1011"}, {"b3_rendelo_telepules", "Budapest"},
        {"b3_rendelo_cim", "Fő u. 1."}, {"b3_intezmenykod", "PSZ-1"}, {"b3_rendelo_email", "lelek@x.hu"},
        {"b3_rendelo_megszolitas", "Tisztelt Kolléga!"}, {"b3_rendelo_egyeb", "emelet"}};
    for (const auto& [name, value] : columns)
        EXPECT_EQ(column(kod, name).toString(), QString::fromUtf8(value)) << name;

    // The general panel offers the specialist clinics; one deleted meanwhile changes nothing.
    clinic = QStringLiteral("Városi Szakrendelő");
    // The picker has its rows loaded by now, so the hook can still locate and select the clinic
    // although it is gone from the table.
    whileClinicPicker = [this](basedata::TFormFixdata_Rendelok*) {
        conn().exec(QStringLiteral("delete from fixdata_rendelok where nev = 'Városi Szakrendelő'"));
    };
    // click() works on a button whose panel is not shown, as long as it is enabled, so the type 3
    // row can serve here too. The kept name below shows that the failed pick did not blank the
    // earlier clinic.
    f->SpeedButtonRendeloAltalanos->click();
    EXPECT_EQ(offeredClinics, QStringList{QStringLiteral("Városi Szakrendelő")});
    EXPECT_EQ(column(kod, "b3_rendelo_nev").toString(), QStringLiteral("Lélek Rendelő"));
    EXPECT_EQ(f->ZQueryBeutalo.state(), db::State::Browse);

    // The job pick writes the chosen title and posts.
    job = QStringLiteral("Lakatos");
    f->SpeedButtonBeosztas->click();
    EXPECT_EQ(f->ZQueryBeutalo.state(), db::State::Browse);
    EXPECT_EQ(column(kod, "beosztas").toString(), QStringLiteral("Lakatos"));
    // The signing doctor refresh posts as well.
    conn().exec(QStringLiteral("update dolgozo_beutalo set alairas_nev = 'Régi' where dolgozo_beutalo_kod = $1"), {kod});
    // The name was changed behind the form's back; the reload brings it into the dataset before
    // the button replaces it.
    f->RefreshList(false);
    f->SpeedButtonAlairas->click();
    EXPECT_EQ(column(kod, "alairas_nev").toString(), QStringLiteral("Dr. Orvos Olga"));
    EXPECT_TRUE(script.texts().isEmpty());
    f->close();
}

// Covers the three outcomes of the question: stored and closed, store refused and therefore kept
// open, and discarded and closed.
TEST_F(BeutalokForm, ClosingWhileEditingAsksWhetherToStore)
{
    const struct {
        int answer;
        const char* pickAtPost;   // "": declined, the type 5 post refuses
        bool closed;
        int stored;
    } cases[] = {
        {ui::Dialogs::Yes, "20250105/1", true, 1},
        {ui::Dialogs::Yes, "", false, 0},
        {ui::Dialogs::No, "20250105/1", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pickAtPost);
        conn().exec(QStringLiteral("delete from dolgozo_beutalo"));
        auto* f = open();
        // The insert into an empty list offers the entry at once. It is declined here so that the
        // post made by the close has to ask for it.
        pick.clear();
        f->InsertRecord();
        fld(f, "b5_oka").setValue(QStringLiteral("Mellkasi fájdalom"));
        // Set only after the insert, so it answers the picker opened during the close. In the last
        // case it goes unused, because No stores nothing.
        pick = QString::fromUtf8(c.pickAtPost);
        // Cleared so that the first recorded dialog is the close question. The answer has to be
        // queued before close(), which runs the dialog within the call.
        script.clear();
        script.answerNext(c.answer);
        f->close();
        ASSERT_FALSE(script.shown().isEmpty());
        EXPECT_EQ(script.shown().first().text, CloseQuestion);
        EXPECT_EQ(script.shown().first().caption, QStringLiteral("Figyelmeztetés a felhasználónak"));
        EXPECT_EQ(script.shown().first().buttons, ui::Dialogs::Buttons::YesNo);
        EXPECT_EQ(f->isVisible(), !c.closed);
        EXPECT_EQ(storedCount(), c.stored);
        // A refused post must call off the close as well, or the typed text would be lost. The row
        // is still in insert state with its reason intact.
        if (!c.closed) {
            EXPECT_EQ(script.texts().last(), JournalRequired);
            EXPECT_EQ(f->ZQueryBeutalo.state(), db::State::Insert);
            EXPECT_EQ(fld(f, "b5_oka").asString(), QStringLiteral("Mellkasi fájdalom"));
            // With the insert cancelled there is nothing left to ask about, and the second close
            // goes through.
            f->CancelRecord();
            f->close();
        }
        EXPECT_FALSE(f->isVisible());
    }
}

// Prints from one completely filled row, so a layout can be checked against known values whichever
// type the row is given.
class BeutalokPrint : public BeutalokForm {
protected:
    // One referral of a type with every column filled; the form stands on it.
    TFormBeutalok* openOn(const QString& type)
    {
        // Leaves a single row in the table, so the form opened afterwards stands on it without a
        // search.
        conn().exec(QStringLiteral("delete from dolgozo_beutalo"));
        const qint64 kod = addReferral(type, QStringLiteral("20250105/1"), QStringLiteral("2026-03-10"));
        // The remark is an E'' string: the doubled backslash reaches the server as \n and is
        // stored as a real line break. The clinic is in the b3 columns, from which the general
        // referral prints it too.
        conn().exec(QStringLiteral(
                        "update dolgozo_beutalo set beosztas = 'Esztergályos', b1_oka = 'soron kívüli', "
                        "b2_indok = 'Az első fok véleménye vitatott', b3_tipus = 'időszakos', b3_fokozat = 'első fokú', "
                        "b3_csoport = 'II. alkalmassági csoport', b3_rendelo_nev = 'Lélek Rendelő', b3_rendelo_isz = '1011', "
                        "b3_rendelo_telepules = 'Budapest', b3_rendelo_cim = 'Fő u. 1.', b3_intezmenykod = 'PSZ-1', "
                        "b3_rendelo_megszolitas = 'Tisztelt Kolléga!', b4_tevekenyseg = 'Adatrögzítés', "
                        "b4_oka = 'időszakos', b4_4ora = 'igen', b4_panasz = 'Szemfáradás', b4_feladatok = 'Olvasás', "
                        "b4_olvas = 'nem', b4_beszelget = 'igen', b4_billtav = '40 cm', b4_lcdtav = '70 cm', "
                        "b5_oka = 'Mellkasi fájdalom', b5_szakrendeles = 'Kardiológia', b5_tipus = 'Szakrendelés', "
                        "b5_fizetes = 'munkáltató', b6_tipus = 'vizsgálaton részt vett', b6_igazolas = 'Orvosi Javaslat', "
                        "b6_diagnozis = 'J06.9', b6_megjegyzes = E'Két napig\\nkímélet' where dolgozo_beutalo_kod = $1"),
                    {kod});
        // Opened after the update, so the form loads the filled columns.
        auto* f = open();
        EXPECT_EQ(f->ShownType(), TFormBeutalok::TypeOfCode(type));
        return f;
    }
    // The document is returned as a copy because the recorder ends with this function. If nothing
    // was shown the result is an empty document, and the caller fails on its page count instead of
    // reading from an empty list.
    report::Document print(TFormBeutalok* f)
    {
        examtest::RecordingPreview preview;
        f->PrintRecord();
        EXPECT_EQ(preview.shown.size(), 1u);
        return preview.shown.empty() ? report::Document() : *preview.shown.back();
    }
};

TEST_F(BeutalokPrint, EachTypePrintsItsLayout)
{
    // Switches the stamp number on, so that P-77 is expected in the signatures.
    conn().exec(QStringLiteral("update zelvo_user set pecsetszam_van = true"));
    const QStringList header{QStringLiteral("Üzemorvosi Kft."), QStringLiteral("1011, Budapest, Orvos utca 2."),
                             QStringLiteral("1234567"), QStringLiteral("Kilencjegyű azonosító: 123456789")};
    const QStringList signature{QStringLiteral("P.H."), QStringLiteral("Dr. Orvos Olga"), QStringLiteral("P-77")};
    const QString kelt = QStringLiteral("Kelt: Szeged, 2026. 03. 10.");
    const struct {
        const char* type;
        // Counted from 0. Type 1 has two rows in the table, one for each of its pages.
        int page;
        // Adds the provider's heading and the signature block to the expected lines. False only
        // means they are not looked for: type 2 names the doctor and the stamp number among its
        // own lines.
        bool headerAndSignature;
        // Texts as the page holds them, so a wrapped phrase is given in its pieces, like the
        // forced posture risk that breaks before its closing word.
        QStringList lines;
    } cases[] = {
        {"1", 0, false,
         {QStringLiteral("A munkáltató megnevezése,"), QStringLiteral("Beutalás munkaköri orvosi alkalmassági vizsgálatra*"),
          QStringLiteral("(A munkáltató tölti ki)"), QStringLiteral("Kiss Anna"), QStringLiteral("7621, Pécs, Rét u. 3."),
          QStringLiteral("Pécs"), QStringLiteral("1980. 06. 15."), QStringLiteral("111222333"), QStringLiteral("Esztergályos"),
          QStringLiteral("soron kívüli"), QStringLiteral("A munkakör (munkahely) főbb egészségkárosító kockázatai**"),
          QStringLiteral("Kézi anyagmozgatás"), QStringLiteral(">50 kp"), QStringLiteral("Kényszertesthelyzet (görnyedés, "),
          QStringLiteral("guggolás)"), QStringLiteral("Egyéni védőeszk. általi terhelés"), QStringLiteral("23."), kelt,
          QStringLiteral("munkáltató aláírása, hiteles bélyegzője")}},
        {"1", 1, false,
         {QStringLiteral("Munkáltató neve:"), QStringLiteral("Gépgyár Zrt."), QStringLiteral("6720, Szeged, Fő út 1."),
          QStringLiteral("Kiss Anna"), QStringLiteral("Kérem nevezett munkaköri alkalmasságára vonatkozó vélemény közlését."),
          QStringLiteral("A vizsgálat oka: "), QStringLiteral("soron kívüli"), kelt, QStringLiteral("munkáltató aláírása")}},
        {"2", 0, false,
         {QStringLiteral("Gépgyár Zrt."), QStringLiteral("Beutalás másodfokú munkaköri orvosi alkalmassági vizsgálatra"),
          QStringLiteral("Kiss Anna"), QStringLiteral("Esztergályos"), QStringLiteral("Az első fok véleménye vitatott"), kelt,
          QStringLiteral("Dr. Orvos Olga"), QStringLiteral("P-77"), QStringLiteral("Kérelmező aláírása")}},
        {"3", 0, true,
         {QStringLiteral("Lélek Rendelő"), QStringLiteral("1011, Budapest, Fő u. 1."), QStringLiteral("PSZ-1"),
          QStringLiteral("20250105/1"), QStringLiteral("ORVOSI BEUTALÓ"), QStringLiteral("pszichológiai alkalmassági vizsgálathoz"),
          QStringLiteral("Kiss Anna"), QStringLiteral("SZ987654 (személyi igazolvány)"), QStringLiteral("Tisztelt Kolléga!"),
          QStringLiteral("Kérem, a nevezett időszakos, első fokú, II. alkalmassági csoportú pszichológiai vizsgálatát"),
          QStringLiteral(" a 22/1991. (XI. 15.) NM rendelet értelmében"), kelt, QStringLiteral("beutaló orvos")}},
        {"4", 0, true,
         {QStringLiteral("Beutalás képernyő előtti munkavégzéshez kapcsolódó szemészeti szakvizsgálatra"),
          QStringLiteral("Kiss Anna"), QStringLiteral("20250105/1"), QStringLiteral("Adatrögzítés"), QStringLiteral("Olvasás"),
          QStringLiteral("70 cm"), QStringLiteral("40 cm"), QStringLiteral("Szemfáradás"), QStringLiteral("időszakos"), kelt,
          QStringLiteral("foglalkozás-egészségügyi szolgáltató orvosának"), QStringLiteral("aláírása, hiteles bélyegző")}},
        {"5", 0, true,
         {QStringLiteral("Orvosi beutalás"), QStringLiteral("20250105/1"), QStringLiteral("Kiss Anna"),
          QStringLiteral("Mellkasi fájdalom"), QStringLiteral("Kardiológia"), QStringLiteral("munkáltató"),
          QStringLiteral("Szakrendelés"),
          QStringLiteral("Lélek Rendelő, 1011, Budapest, Fő u. 1.Intézménykód: PSZ-1"),
          QStringLiteral("Tisztelt Kolléga/Szakrendelés!"), kelt, QStringLiteral("beutaló orvos")}},
        {"6", 0, true, {QStringLiteral("Orvosi beutalás"), QStringLiteral("Kardiológia")}},
        {"7", 0, true,
         {QStringLiteral("Orvosi Javaslat"), QStringLiteral("20250105/1"), QStringLiteral("Kiss Anna"),
          QStringLiteral("Fent nevezett a mai napon vizsgálaton részt vett"), QStringLiteral("J06.9"), kelt,
          QStringLiteral("Orvos aláírása"),
          QStringLiteral("* Az orvosi rendelésen való megjelenés igazolása táppénzre nem jogosít!")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " page " + std::to_string(c.page));
        auto* f = openOn(QLatin1String(c.type));
        const report::Document doc = print(f);
        // Must stop the case here, because the page is taken by index further down.
        ASSERT_GT(doc.pageCount(), c.page);
        EXPECT_EQ(doc.pageCount(), QByteArray(c.type) == "1" ? 2 : 1);
        const report::Page& page = doc.pages[c.page];
        QStringList expected = c.lines;
        if (c.headerAndSignature)
            expected << header << signature;
        for (const QString& line : expected)
            EXPECT_TRUE(page.find(line)) << line.toStdString() << "\n" << doc.pageText(c.page).toStdString();
        f->close();
    }
    // The employer's form: 23 numbered risks, two empty boxes on each marked row.
    auto* f = openOn(QStringLiteral("1"));
    const report::Document doc = print(f);
    int numbered = 0;
    // The pattern takes a text made of digits and one dot, like "23.", and passes over the birth
    // date "1980. 06. 15.", which has more after the first dot.
    for (const QString& t : doc.pages[0].texts())
        numbered += QRegularExpression(QStringLiteral("^\\d+\\.$")).match(t).hasMatch() ? 1 : 0;
    EXPECT_EQ(numbered, 23);
    int boxes = 0;
    for (const report::Item& it : doc.pages[0].items)
        boxes += it.kind == report::ItemKind::Rect ? 1 : 0;
    // Worked out, 28 rows with two boxes make 56, and the stamp's room brings it to 57.
    EXPECT_EQ(boxes, 1 + 2 * (3 + 4 + 9 + 12));   // the stamp's room and two boxes a row
    f->close();
    // The certificate's remarks as rich text, its lines kept.
    f = openOn(QStringLiteral("7"));
    const report::Document cert = print(f);
    // Looks for the second line of the remark, the part after the stored line break.
    EXPECT_FALSE(cert.pages[0].findAll(QStringLiteral("kímélet")).empty()) << cert.pageText(0).toStdString();
    f->close();
}

TEST_F(BeutalokPrint, StampNumberIdentityDocumentAndPdf)
{
    // The psychology referral of an employee without identity card: the driving licence.
    conn().exec(QStringLiteral("update dolgozo set szemigszam = null where dolgozo_kod = $1"), {anna});
    conn().exec(QStringLiteral("update zelvo_user set pecsetszam_van = false"));
    auto* f = openOn(QStringLiteral("3"));
    report::Document doc = print(f);
    EXPECT_FALSE(doc.find(QStringLiteral("VE123456 (vezetői engedély)")).empty()) << doc.pageText(0).toStdString();
    f->close();
    // Without the stamp switch no printout shows the stamp number.
    for (const char* type : {"2", "3", "4", "5", "7"}) {
        // Types whose layout names the doctor. Type 1 is left out, as it ends with the employer's
        // signature.
        f = openOn(QLatin1String(type));
        const report::Document doc = print(f);
        EXPECT_TRUE(doc.find(QStringLiteral("P-77")).empty()) << type;
        // The doctor's name must still be there, which shows that the signature was printed and
        // just the number is missing.
        EXPECT_FALSE(doc.find(QStringLiteral("Dr. Orvos Olga")).empty()) << type;
        f->close();
    }
    // The general referral on paper: the street runs into the institution code.
    f = openOn(QStringLiteral("5"));
    doc = print(f);
    // Read back from the PDF output instead of the document's items, so this covers the text as it
    // arrives in the finished file.
    const QString text = examtest::pdfText(doc);
    EXPECT_TRUE(text.contains(QStringLiteral("Fő u. 1.Intézménykód: PSZ-1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Kérem nevezett beteg szíves (szak)vizsgálatát és az eredmény közlését.")));
    // A row being edited is not printed.
    f->EditRecord();
    examtest::RecordingPreview preview;
    script.clear();
    // Called directly and not through print(), which expects exactly one preview; here there must
    // be none, and a single message instead.
    f->PrintRecord();
    EXPECT_TRUE(preview.shown.empty());
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Az adatok még szerkesztés alatt vannak. Először rögzítsük!")});
    f->CancelRecord();
    f->close();
}

} // namespace

