/*
 * Checks the vaccination form: the reminder computed from a row, adding and deleting vaccinations
 * with their consents, the hand-over to the diary and the two printouts. The reminder rules are
 * pure functions; the rest runs on the form over database rows. Vaccinations and consents are two
 * linked queries: the current row of the first decides which consents the second shows and where a
 * new one belongs, and an open edit in either blocks an insert in the other. Messages pile up in
 * script during a test, so a later exact comparison needs a clear first.
 */
#include "basedata/naptar.h"
#include "core/printpanel.h"
#include "exam_fixture.h"
#include "examinations/dolgozo_oltas.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"

#include <QCheckBox>

namespace {

using examinations::TFormDolgozo_Oltas;

// The note joins the s_ names whose b_ box is ticked, hepatitis B ahead of hepatitis A; a ticked
// box with an empty name still adds its separator, which leaves a trailing comma. The date is the
// earliest d_ value after now, whether or not its kind is ticked. With none it is now itself, and
// a lone date three years ahead is cut to one year from now.
TEST(OltasReminder, NoteAndDateFollowTheTickedKindsAndTheNextDueDate)
{
    // The time of day matters: today as a date starts at midnight, before 10:30, so it is not in
    // the future. A due date comes back as the start of its day, so 10 May and 10 April give 10
    // April 00:00, while the fallback keeps 10:30.
    const QDateTime now(QDate(2026, 3, 10), QTime(10, 30));
    const QDate today = now.date();
    const struct {
        const char* name;
        QVariantMap row;
        QString note;
        QDateTime date;
    } cases[] = {
        {"nothing ticked", {{"s_kullancs", "FSME"}}, QString(), now},
        {"hepatitis B and influenza",
         {{"b_hepatitisb", true}, {"s_hepatitisb", "ENGERIX-B"}, {"b_influenza", true}, {"s_influenza", "Vaxigrip"},
          {"b_kullancs", false}, {"s_kullancs", "FSME"}},
         QStringLiteral("ENGERIX-B, Vaxigrip"), now},
        {"hepatitis B printed before hepatitis A",
         {{"b_hepatitisa", true}, {"s_hepatitisa", "HAVRIX"}, {"b_hepatitisb", true}, {"s_hepatitisb", "ENGERIX-B"},
          {"b_egyeb", true}, {"s_egyeb", ""}},
         QStringLiteral("ENGERIX-B, HAVRIX, "), now},
        {"no date in the future", {{"d_kullancs", today.addDays(-3)}, {"d_influenza", today.addYears(-1)}}, QString(), now},
        {"today is not after now", {{"d_tetanusz", today}}, QString(), now},
        {"only one three years ahead", {{"d_veszettseg", today.addYears(3)}}, QString(), now.addYears(1)},
        {"two future dates: the earlier",
         {{"d_kullancs", today.addMonths(2)}, {"d_hepatitisa", today.addMonths(1)}, {"d_mening", today.addDays(-1)}},
         QString(), today.addMonths(1).startOfDay()},
        {"the earlier one in a later column",
         {{"d_hastifusz", today.addMonths(5)}, {"d_egyeb", today.addDays(1)}}, QString(), today.addDays(1).startOfDay()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TFormDolgozo_Oltas::ReminderNote(c.row), c.note) << c.name;
        EXPECT_EQ(TFormDolgozo_Oltas::ReminderDate(c.row, now), c.date) << c.name;
    }
}

// Offers each test three visits, and helpers that write rows with SQL instead of through the form.
// The tests add such rows before open(), so that the form finds them when it loads.
class OltasForm : public examtest::ExamTest {
protected:
    void SetUp() override
    {
        ExamTest::SetUp();
        if (HasFatalFailure())
            return;
        addVisit(QStringLiteral("V-1"), QStringLiteral("2026-01-05"), QStringLiteral("Védőoltások"));
        addVisit(QStringLiteral("V-2"), QStringLiteral("2026-02-05"), QStringLiteral("Időszakos"));
        addVisit(QStringLiteral("E-1"), QStringLiteral("2026-02-06"), QStringLiteral("Előzetes munkaköri"));
        // The mark admits a visit of another kind to the vaccination list. The visit has to be
        // added first, or the update finds no row.
        conn().exec(QStringLiteral("update dolgozo_alap set oltas = true where naploszam = 'V-2'"));
    }
    TFormDolgozo_Oltas* open() { return openForm<TFormDolgozo_Oltas>("TFormDolgozo_Oltas"); }
    qint64 alap(const char* naploszam)
    {
        return conn().scalar(QStringLiteral("select dolgozo_alap_kod from dolgozo_alap where naploszam = $1"),
                             {QLatin1String(naploszam)}).toLongLong();
    }
    // A stored vaccination of Kiss Anna on that journal entry.
    qint64 addVaccination(const char* naploszam, const QString& date)
    {
        // alap() looks the visit up, so the journal number must be one that already exists. The
        // date arrives as text, hence the cast; the returned key is what go() and addConsent()
        // take.
        return conn()
            .scalar(QStringLiteral("insert into dolgozo_oltas (dolgozo_oltas_pkod, dolgozo_oltas_tkod, dolgozo_oltas_dkod,"
                                   " dolgozo_oltas_akod, naploszam, datum_kelt) values (1, 1, $1, $2, $3, $4::date)"
                                   " returning dolgozo_oltas_kod"),
                    {anna, alap(naploszam), QLatin1String(naploszam), date})
            .toLongLong();
    }
    // The select copies person, visit and date from the vaccination, so the consent agrees with
    // its parent. An unknown key selects no row and inserts nothing, without an error.
    void addConsent(qint64 oltas, const QString& kelthely)
    {
        conn().exec(QStringLiteral("insert into dolgozo_oltas_ny (dolgozo_oltas_ny_pkod, dolgozo_oltas_ny_tkod, "
                                   "dolgozo_oltas_ny_dkod, dolgozo_oltas_ny_okod, dolgozo_oltas_ny_akod, kelthely, datum_kelt)"
                                   " select 1, 1, dolgozo_oltas_dkod, dolgozo_oltas_kod, dolgozo_oltas_akod, $2, datum_kelt"
                                   " from dolgozo_oltas where dolgozo_oltas_kod = $1"),
                    {oltas, kelthely});
    }
    // Lists the consents the form shows, by place and in query order. A closed query gives a
    // marker text, so it cannot pass for an empty list. The walk moves the form's own cursor to
    // the end, so call it while no consent is being typed.
    static QStringList consents(TFormDolgozo_Oltas* f)
    {
        QStringList out;
        db::Query& q = f->ZQueryDolgozo_Oltas_Ny;
        if (!q.isActive())
            return {QStringLiteral("<zárva>")};
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName(QStringLiteral("kelthely")).asString();
        return out;
    }
    // The table name is put into the text because a bound parameter cannot stand for an
    // identifier; pass fixed names.
    int count(const char* table)
    {
        return conn().scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt();
    }
    // Moves the form's vaccination list, and with it the consents. False means that the key is not
    // among the loaded rows, which is why callers assert on it.
    static bool go(TFormDolgozo_Oltas* f, qint64 kod)
    {
        return f->ZQueryDolgozo_Oltas.locate(QStringLiteral("dolgozo_oltas_kod"), kod, db::LocateMode::Exact);
    }
};

// A journal entry carries one vaccination: the first insert takes over the key and number of the
// chosen visit, the second one for V-2 is refused and leaves the query browsing.
TEST_F(OltasForm, NewVaccinationTakesAVaccinationVisitOnce)
{
    auto* f = open();
    db::Query& q = f->ZQueryDolgozo_Oltas;
    insertVia(f, QStringLiteral("V-2"));
    ASSERT_EQ(q.state(), db::State::Insert);
    EXPECT_EQ(f->ZQueryDolgozo_Alap.recordCount(), 2);   // V-1 by its kind, V-2 marked; not E-1
    EXPECT_EQ(q.fieldByName(QStringLiteral("dolgozo_oltas_akod")).asInteger(), alap("V-2"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("naploszam")).asString(), QStringLiteral("V-2"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("datum_kelt")).asDate(), QDate(2026, 3, 10));
    EXPECT_EQ(q.fieldByName(QStringLiteral("egyebtipus")).asString(), QStringLiteral("Egyéb"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("b_hepatitisa")).asString(), QStringLiteral("False"));
    q.fieldByName(QStringLiteral("b_kullancs")).setValue(true);
    q.fieldByName(QStringLiteral("s_kullancs")).setValue(QStringLiteral("FSME"));
    // Named but not ticked: the grid's column below lists it all the same, while ReminderNote
    // would leave it out.
    q.fieldByName(QStringLiteral("s_hepatitisb")).setValue(QStringLiteral("ENGERIX-B"));
    f->PostRecord();
    ASSERT_EQ(q.state(), db::State::Browse);
    EXPECT_EQ(stored(QStringLiteral("dolgozo_oltas"), "dolgozo_oltas_pkod", QStringLiteral("V-2")).toInt(), 1);
    // The grid's column, computed with the rows: all ten names, empty ones too.
    EXPECT_EQ(q.fieldByName(QStringLiteral("vakcina")).asString(), QStringLiteral("FSME -  -  - ENGERIX-B -  -  -  -  -  - "));
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(QLatin1Char('|')).toStdString();

    // The same journal entry again: refused, nothing added.
    insertVia(f, QStringLiteral("V-2"));
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Ilyen naplószámmal már létezik vizsgálat!")});
    EXPECT_EQ(q.state(), db::State::Browse);
    EXPECT_EQ(count("dolgozo_oltas"), 1);
    f->close();
}

// Both ways of qualifying are taken away from the visits, so there is nothing to choose from. The
// insert must end without a message, a row or an open edit.
TEST_F(OltasForm, WithoutAVaccinationVisitTheInsertIsCancelledSilently)
{
    conn().exec(QStringLiteral("update dolgozo_alap set oltas = false, vizsgalatfajta = 'Időszakos'"));
    auto* f = open();
    insertVia(f, QString());
    EXPECT_EQ(f->ZQueryDolgozo_Alap.recordCount(), 0);
    EXPECT_EQ(f->ZQueryDolgozo_Oltas.state(), db::State::Browse);
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count("dolgozo_oltas"), 0);
    f->close();
}

// Moves between two vaccinations with one consent each and adds a consent to the second. Going
// back to the first at the end proves that the new row is tied to its parent by key.
TEST_F(OltasForm, ConsentsFollowTheCurrentVaccination)
{
    const qint64 first = addVaccination("V-1", QStringLiteral("2026-01-05"));
    const qint64 second = addVaccination("V-2", QStringLiteral("2026-02-05"));
    addConsent(first, QStringLiteral("Elsőfalva"));
    addConsent(second, QStringLiteral("Másodfalva"));
    auto* f = open();
    ASSERT_TRUE(go(f, first));
    EXPECT_EQ(consents(f), QStringList{QStringLiteral("Elsőfalva")});
    ASSERT_TRUE(go(f, second));
    EXPECT_EQ(consents(f), QStringList{QStringLiteral("Másodfalva")});

    // A new consent belongs to the vaccination current at its creation.
    f->SpeedButtonInsertNy->click();
    db::Query& ny = f->ZQueryDolgozo_Oltas_Ny;
    // Without an insert under way, the fields read below would be those of a stored consent.
    ASSERT_EQ(ny.state(), db::State::Insert);
    EXPECT_EQ(ny.fieldByName(QStringLiteral("dolgozo_oltas_ny_okod")).asInteger(), second);
    EXPECT_EQ(ny.fieldByName(QStringLiteral("dolgozo_oltas_ny_akod")).asInteger(), alap("V-2"));
    EXPECT_EQ(ny.fieldByName(QStringLiteral("dolgozo_oltas_ny_dkod")).asInteger(), anna);
    EXPECT_EQ(ny.fieldByName(QStringLiteral("dolgozo_oltas_ny_pkod")).asInteger(), 1);
    EXPECT_EQ(ny.fieldByName(QStringLiteral("dolgozo_oltas_ny_tkod")).asInteger(), 1);
    EXPECT_EQ(ny.fieldByName(QStringLiteral("kelthely")).asString(), QStringLiteral("Szeged"));
    // The consent takes the system's date, unlike the vaccination in the insert test, which got 10
    // March 2026.
    EXPECT_EQ(ny.fieldByName(QStringLiteral("datum_kelt")).asDate(), QDate::currentDate());
    EXPECT_EQ(ny.fieldByName(QStringLiteral("allergia")).asString(), QStringLiteral("False"));
    // A click in the vaccination list while the consent is typed: the guard, the consent kept.
    ny.fieldByName(QStringLiteral("betegseg")).setValue(QStringLiteral("nátha"));
    // The refusal has to leave the consent in Insert, or the text just typed would be lost; the
    // post below then stores it.
    f->InsertRecord();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Az adatok még szerkesztés alatt vannak. Először rögzítsük!")});
    EXPECT_EQ(ny.state(), db::State::Insert);
    f->SpeedButtonPostNy->click();
    ASSERT_EQ(ny.state(), db::State::Browse);
    EXPECT_EQ(consents(f), (QStringList{QStringLiteral("Másodfalva"), QStringLiteral("Szeged")}));
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from dolgozo_oltas_ny where dolgozo_oltas_ny_okod = $1"), {second})
                  .toInt(), 2);
    ASSERT_TRUE(go(f, first));
    EXPECT_EQ(consents(f), QStringList{QStringLiteral("Elsőfalva")});

    // While the vaccination is being edited no consent can be added to it.
    script.clear();
    // The same guard in the other direction: the vaccination is in edit and the consent is
    // refused.
    f->EditRecord();
    f->SpeedButtonInsertNy->click();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Az adatok még szerkesztés alatt vannak. Először rögzítsük!")});
    EXPECT_EQ(ny.state(), db::State::Browse);
    f->CancelRecord();
    f->close();
}

TEST_F(OltasForm, NoConsentWithoutAVaccination)
{
    auto* f = open();
    f->SpeedButtonInsertNy->click();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Nyilatkozatott csak adott vizsgálathoz lehet felvenni!")});
    EXPECT_EQ(f->ZQueryDolgozo_Oltas_Ny.state(), db::State::Browse);
    // The consent page is refused while the list is empty.
    f->PageControl->setCurrentIndex(1);
    EXPECT_EQ(f->PageControl->currentIndex(), 0);
    f->close();
}

// Runs two deletes, one refused by the database and one carried out. After the refusal both
// vaccinations and all three consents must still be there, so consents may not be removed on their
// own. The second delete takes A1 and A2 with their vaccination and spares B1.
TEST_F(OltasForm, DeleteRemovesTheVaccinationWithItsOwnConsentsInOneTransaction)
{
    const qint64 first = addVaccination("V-1", QStringLiteral("2026-01-05"));
    const qint64 second = addVaccination("V-2", QStringLiteral("2026-02-05"));
    addConsent(first, QStringLiteral("A1"));
    addConsent(first, QStringLiteral("A2"));
    addConsent(second, QStringLiteral("B1"));
    // Something else refers to the second vaccination: the database refuses its delete.
    conn().executeScript(QStringLiteral("create table oltas_hivatkozas (okod integer references dolgozo_oltas (dolgozo_oltas_kod));"));
    // The foreign key has no cascade, so the database rejects the delete of second as long as this
    // row refers to it.
    conn().exec(QStringLiteral("insert into oltas_hivatkozas values ($1)"), {second});

    auto* f = open();
    ASSERT_TRUE(go(f, second));
    // The answer is queued before the click, because the click itself brings up the question.
    script.answerNext(ui::Dialogs::Yes);
    f->SpeedButtonDelete->click();
    // Entry 0 is the confirmation question, entry 1 the failure.
    EXPECT_EQ(script.texts().value(1), QStringLiteral("A törlés nem hajtható végre!"));
    EXPECT_EQ(count("dolgozo_oltas"), 2);
    EXPECT_EQ(count("dolgozo_oltas_ny"), 3);
    EXPECT_EQ(f->ZQueryDolgozo_Oltas.recordCount(), 2);
    EXPECT_EQ(f->ZQueryDolgozo_Oltas.fieldByName(QStringLiteral("dolgozo_oltas_kod")).asInteger(), second);
    EXPECT_EQ(consents(f), QStringList{QStringLiteral("B1")});

    script.clear();
    ASSERT_TRUE(go(f, first));
    script.answerNext(ui::Dialogs::Yes);
    f->SpeedButtonDelete->click();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Végrehajtható a törlés?\nMinden a dolgozóhoz kapcsolodó adat törlésre kerül!")});
    EXPECT_EQ(count("dolgozo_oltas"), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("select string_agg(kelthely, ',') from dolgozo_oltas_ny")).toString(), QStringLiteral("B1"));
    EXPECT_EQ(consents(f), QStringList{QStringLiteral("B1")});
    f->close();
}

// The ticked kinds supply the remark, and the earlier of 10 April and 10 May 2026 the date. That
// date belongs to hepatitis A, which is not ticked: due dates count without their box.
TEST_F(OltasForm, DiaryButtonPrefillsTheDiary)
{
    const qint64 kod = addVaccination("V-1", QStringLiteral("2026-01-05"));
    conn().exec(QStringLiteral("update dolgozo_oltas set b_hepatitisb = true, s_hepatitisb = 'ENGERIX-B', b_influenza = true,"
                               " s_influenza = 'Vaxigrip', d_hepatitisa = $2, d_kullancs = $3 where dolgozo_oltas_kod = $1"),
                {kod, QDate(2026, 4, 10), QDate(2026, 5, 10)});
    auto* f = open();
    // Fixes the form's clock before the click. By the system clock both due dates may have passed,
    // and the reminder would then fall back to the present moment.
    f->Now = [] { return QDateTime(QDate(2026, 3, 10), QTime(9, 0)); };
    QVariantMap seen;
    // Receives the dialog that the button opens and copies its properties while it exists; 0 is
    // the value of QDialog::Rejected. The lambda refers to the local map, so it must not be called
    // after the test body ends.
    onOtherModal = [&seen](QDialog* d) {
        for (const char* p : {"PrefillMode", "PrefillDate", "PrefillSubject", "PrefillRemark"})
            seen.insert(QLatin1String(p), d->property(p));
        return 0;
    };
    f->SpeedButtonNaptar->click();
    EXPECT_EQ(seen.value(QStringLiteral("PrefillMode")).toBool(), true);
    EXPECT_EQ(seen.value(QStringLiteral("PrefillSubject")).toString(), QStringLiteral("Oltás felvétele"));
    EXPECT_EQ(seen.value(QStringLiteral("PrefillRemark")).toString(), QStringLiteral("ENGERIX-B, Vaxigrip"));
    EXPECT_EQ(seen.value(QStringLiteral("PrefillDate")).toDate(), QDate(2026, 4, 10));
    f->close();
}

// The button is clicked while the date editor still has the focus and nothing has been posted. The
// diary must get the typed name and date, not the stored ENGERIX-B.
TEST_F(OltasForm, DiaryButtonTakesWhatWasJustTyped)
{
    const qint64 kod = addVaccination("V-1", QStringLiteral("2026-01-05"));
    conn().exec(QStringLiteral("update dolgozo_oltas set b_hepatitisb = true, s_hepatitisb = 'ENGERIX-B' "
                               "where dolgozo_oltas_kod = $1"),
                {kod});
    auto* f = open();
    QApplication::setActiveWindow(f);
    // Widgets take the keyboard focus only in an active window, so typing has to wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    f->Now = [] { return QDateTime(QDate(2026, 3, 10), QTime(9, 0)); };
    QVariantMap seen;
    onOtherModal = [&seen](QDialog* d) {
        for (const char* p : {"PrefillDate", "PrefillRemark"})
            seen.insert(QLatin1String(p), d->property(p));
        return 0;
    };
    auto* product = f->findChild<ui::DbComboBox*>(QStringLiteral("DBComboBox_hepatitisb"));
    ASSERT_TRUE(product);
    product->setFocus();
    // With the old text selected, typing replaces it; otherwise the new name would be mixed with
    // ENGERIX-B.
    product->lineEdit()->selectAll();
    QTest::keyClicks(product, QStringLiteral("Xyz oltoanyag"));
    auto* until = f->findChild<ui::DbDateEdit*>(QStringLiteral("DBDateEdit_hepatitisb"));
    ASSERT_TRUE(until);
    until->setFocus();
    until->selectAll();
    QTest::keyClicks(until, QStringLiteral("2026.04.20"));
    QTest::mouseClick(f->SpeedButtonNaptar, Qt::LeftButton);
    EXPECT_EQ(seen.value(QStringLiteral("PrefillRemark")).toString(), QStringLiteral("Xyz oltoanyag"));
    EXPECT_EQ(seen.value(QStringLiteral("PrefillDate")).toDate(), QDate(2026, 4, 20));
    f->CancelRecord();
    f->close();
}

// Adds one vaccination with three ticked kinds and a fourth that is named but not ticked, and a
// consent with one yes answer. The consent's place is Pécs while the request prints Szeged, so the
// date lines show which source each printout uses.
class OltasPrint : public OltasForm {
protected:
    void SetUp() override
    {
        OltasForm::SetUp();
        if (HasFatalFailure())
            return;
        kod = addVaccination("V-1", QStringLiteral("2026-01-05"));
        conn().exec(QStringLiteral(
                        "update dolgozo_oltas set b_hepatitisa = true, s_hepatitisa = 'HAVRIX 1440 vakcina fecskendőben',"
                        " b_hepatitisb = true, s_hepatitisb = 'ENGERIX-B', b_influenza = true, s_influenza = 'Vaxigrip',"
                        " b_kullancs = false, s_kullancs = 'FSME nem adott' where dolgozo_oltas_kod = $1"),
                    {kod});
        addConsent(kod, QStringLiteral("Pécs"));
        // No where clause is needed, as this is the one consent in the table. The reaction
        // question is left unset, which the questionnaire prints as a no.
        conn().exec(QStringLiteral("update dolgozo_oltas_ny set allergia = true, betegseg = 'nátha', "
                                   "datum_oltas = '2020-05-01', datum_kelt = '2026-01-05'"));
        conn().exec(QStringLiteral("update dolgozo set neme = 'nő' where dolgozo_kod = $1"), {anna});
    }
    // Returns the first text item of that name. The marker for a missing item keeps a label that
    // was left out apart from one printed with empty text.
    static QString text(const report::Page& page, const QString& name)
    {
        for (const report::Item& it : page.items)
            if (it.name == name && it.kind == report::ItemKind::Text)
                return it.text;
        return QStringLiteral("<nincs>");
    }
    qint64 kod = 0;
};

// Labels fill up without gaps: the three ticked kinds take 1 to 3, hepatitis B first as in
// ReminderNote, and the fourth label is not on the page at all.
TEST_F(OltasPrint, RequestListsTheTickedKindsInOrder)
{
    examtest::RecordingPreview preview;
    auto* f = open();
    QTest::keyClick(f, Qt::Key_F5);
    ASSERT_EQ(preview.shown.size(), 1u);
    const report::Page& page = preview.shown[0]->pages.at(0);
    EXPECT_EQ(text(page, QStringLiteral("QRLabelOltas1")), QStringLiteral("Hepatitis B: ENGERIX-B"));
    EXPECT_EQ(text(page, QStringLiteral("QRLabelOltas2")), QStringLiteral("Hepatitis A: HAVRIX 1440 vakcina fecskendőben"));
    EXPECT_EQ(text(page, QStringLiteral("QRLabelOltas3")), QStringLiteral("Influenza: Vaxigrip"));
    EXPECT_EQ(text(page, QStringLiteral("QRLabelOltas4")), QStringLiteral("<nincs>"));
    EXPECT_EQ(text(page, QStringLiteral("QRLabelKelt")), QStringLiteral("Szeged, 2026. 01. 05."));

    const QString pdf = examtest::pdfText(*preview.shown[0]);
    // simplified() turns line breaks and runs of blanks into single spaces, so a phrase that wraps
    // in the PDF still matches.
    for (const char* expected : {"Kérelem és beleegyező nyilatkozat a védőoltáshoz", "Kiss Anna", "111222333",
                                 "7621, Pécs, Rét u. 3.", "Teszt Elek foglalkozás-egészségügyi orvos", "1997. évi CLIV."})
        EXPECT_TRUE(pdf.simplified().contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(pdf.contains(QStringLiteral("FSME nem adott")));
    f->close();
}

// Tries the four settings of two independent boxes. One governs name, sex, address and the date
// line, the other the yes/no crosses. With answers on, allergia is crossed as yes and the unset
// reakcio as no; with answers off, neither side is crossed.
TEST_F(OltasPrint, QuestionnaireFillsWhatItsBoxesAsk)
{
    examtest::RecordingPreview preview;
    auto* f = open();
    const struct {
        bool person, answers;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& c : cases) {
        // Emptied in each round, so that entry 0 is the printout of the current setting.
        preview.shown.clear();
        f->CheckBoxDolgozo->setChecked(c.person);
        f->CheckBoxKerdesek->setChecked(c.answers);
        QTest::keyClick(f, Qt::Key_F6);
        ASSERT_EQ(preview.shown.size(), 1u) << c.person << c.answers;
        const report::Page& page = preview.shown[0]->pages.at(0);
        const auto crossed = [&page](const QString& name) {
            return examtest::countItems(page, name, report::ItemKind::Cross) > 0;
        };
        EXPECT_EQ(text(page, QStringLiteral("QRLabelNev")), c.person ? QStringLiteral("Kiss Anna") : QString());
        EXPECT_EQ(text(page, QStringLiteral("QRLabelNeme")), c.person ? QStringLiteral("nő") : QString());
        EXPECT_EQ(text(page, QStringLiteral("QRLabelCim")), c.person ? QStringLiteral("7621, Pécs, Rét u. 3.") : QString());
        EXPECT_EQ(text(page, QStringLiteral("QRLabelKelt")),
                  c.person ? QStringLiteral("Kelt: Pécs, 2026. 01. 05.") : QStringLiteral("Kelt:"));
        EXPECT_EQ(crossed(QStringLiteral("QRIgen_allergia")), c.answers);
        EXPECT_EQ(crossed(QStringLiteral("QRNem_allergia")), false);
        EXPECT_EQ(crossed(QStringLiteral("QRNem_reakcio")), c.answers);
        EXPECT_EQ(crossed(QStringLiteral("QRIgen_reakcio")), false);
        // Text answers and the last vaccination print either way.
        EXPECT_EQ(text(page, QStringLiteral("QRLabel_betegseg")), QStringLiteral("nátha"));
        EXPECT_EQ(text(page, QStringLiteral("QRLabelOltas")), QStringLiteral("2020. 05. 01."));
    }
    f->close();
}

// An unset answer in an existing consent prints as a no, but with no consent row at all neither
// side may be crossed, even though answers are switched on.
TEST_F(OltasPrint, QuestionnaireWithoutAConsentPrintsNoAnswer)
{
    conn().exec(QStringLiteral("delete from dolgozo_oltas_ny"));
    examtest::RecordingPreview preview;
    auto* f = open();
    ASSERT_TRUE(f->ZQueryDolgozo_Oltas_Ny.isEmpty());
    ASSERT_TRUE(f->CheckBoxKerdesek->isChecked());   // ticked as the form opens
    QTest::keyClick(f, Qt::Key_F6);
    ASSERT_EQ(preview.shown.size(), 1u);
    const report::Page& page = preview.shown[0]->pages.at(0);
    for (const char* box : {"QRIgen_allergia", "QRNem_allergia", "QRIgen_reakcio", "QRNem_reakcio"})
        EXPECT_EQ(examtest::countItems(page, QLatin1String(box), report::ItemKind::Cross), 0) << box;
    f->close();
}

// V-1 keeps its vaccination but loses both its kind and its mark, so the form cannot find the
// visit the printout needs and says so instead of printing.
TEST_F(OltasPrint, NoPrintoutWithoutItsVaccinationVisit)
{
    examtest::RecordingPreview preview;
    // The visit is no longer a vaccination visit: it is not in the filtered list.
    conn().exec(QStringLiteral("update dolgozo_alap set vizsgalatfajta = 'Időszakos', oltas = false where naploszam = 'V-1'"));
    auto* f = open();
    f->PrintRequest();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Az adott naplószámhoz nem található az alapstátusz!")});
    EXPECT_TRUE(preview.shown.empty());
    // A pending change: the guard, no printout either.
    script.clear();
    f->EditRecord();
    f->PrintQuestionnaire();
    // The visit is still missing at this point, yet the pending edit is the one message given.
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Az adatok még szerkesztés alatt vannak. Először rögzítsük!")});
    EXPECT_TRUE(preview.shown.empty());
    f->CancelRecord();
    f->close();
}

} // namespace
