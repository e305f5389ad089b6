// The work-accident statement on the employee form's current employee: the
// new row's defaults, the job taken from the employee's jobs, the checks of
// the accident's hour and minute, the delete and the letter.
#include "declarations_fixture.h"
#include "registers/egyeb_baleset.h"

#include "platform/ui/db_controls.h"
#include "platform/ui/ui_test_util.h"

#include <QToolButton>

namespace {

using registers::TFormMunkabaleset;

// Works the accident statement form on top of an employee form: `open` shows the employee form on
// a chosen employee first, then the statement form over it. Rows are added and posted through the
// form's own methods, and the outcome is read twice, from the form's dataset and by direct SQL,
// which tells a pending edit from a stored row. `SetUp` prepares one employee with full data and
// two jobs and one with a bare name, so tests pick the employee that has, or lacks, what they
// check.
class AccidentStatement : public registerstest::DeclarationsTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base only returns from the base's own `SetUp`, so it has to be
        // asked for here; otherwise the inserts below would run on a half-built fixture.
        DeclarationsTest::SetUp();
        if (HasFatalFailure())
            return;
        anna = addEmployee(QStringLiteral("Kiss Anna"));
        bela = addEmployee(QStringLiteral("Nagy Béla"));
        // Béla gets none of these values: `EmptyPartsLeaveNoSeparators` needs an employee whose
        // birth line and address are empty.
        conn().exec(QStringLiteral("update dolgozo set leanykorinev = 'Kovács Anna', anyn = 'Szabó Ilona', "
                                   "szuletes_hely = 'Pécs', datum_szuletes = '1980-06-15', isz = '7621', "
                                   "telepules = 'Pécs', cim = 'Rét u. 3.', taj = '111-222-333' where dolgozo_kod = $1"),
                    {anna});
        // Two jobs let a test show that the current job row is the one taken; Béla has none, and
        // the list test expects his job grid to be empty.
        addJob(anna, QStringLiteral("5131"), QStringLiteral("Szakács"));
        addJob(anna, QStringLiteral("5132"), QStringLiteral("Cukrász"));
    }

    // May be called again in one test, after closing the form, to switch employee; callers then go
    // on with the newly returned pointer. It also sets `employees`, which the job tests use to
    // move in the job list.
    TFormMunkabaleset* open(qint64 employee)
    {
        employees = showEmployees(employee);
        auto* f = app.forms().form<TFormMunkabaleset>(QStringLiteral("TFormMunkabaleset"));
        // Pins the day that the `datum_kelt` default and the letter's "Szeged, 2026. 03. 10." line
        // are compared with.
        f->Today = [] { return QDate(2026, 3, 10); };
        f->ensureCreated();
        uitest::showActive(f);
        return f;
    }
    void insert(TFormMunkabaleset* f) { core::Guarded([f] { f->InsertRecord(); }); }
    void post(TFormMunkabaleset* f) { core::Guarded([f] { f->PostRecord(); }); }
    // A stored statement of the current employee.
    void addStatement(TFormMunkabaleset* f, const QString& sorszam)
    {
        insert(f);
        f->field(QStringLiteral("mbsorszam")).setValue(sorszam);
        post(f);
        // A refused post leaves the row in Insert, so Browse shows that it went through. The
        // assertion returns only from this helper and the calling test runs on, hence the messages
        // in the output.
        ASSERT_EQ(f->ZQueryList.state(), db::State::Browse) << messages().join(QLatin1Char('|')).toStdString();
    }
    // `column` is pasted into the SQL text, so it may be a whole expression such as `count(*)` or
    // a concatenation, while `sorszam` is bound as `$1`. It reads the table, so values still being
    // edited in the form do not show.
    QVariant stored(const char* column, const QString& sorszam)
    {
        return scalar(QStringLiteral("select %1 from egyeb_baleset where mbsorszam = $1").arg(QLatin1String(column)), {sorszam});
    }

    // Null until `open` has run.
    basedata::TFormDolgozok* employees = nullptr;
    qint64 anna = 0, bela = 0;
};

TEST_F(AccidentStatement, NewRowDefaults)
{
    for (const bool placeDefault : {true, false}) {
        SCOPED_TRACE(placeDefault ? "with place" : "without place");
        // The switch is changed in the table and the user reloaded before the form is opened, so
        // the new row is made under the new setting: "Szeged" with it, an empty place without it.
        conn().exec(QStringLiteral("update zelvo_user set kelthely_van = $1"), {placeDefault});
        reloadUser();
        auto* f = open(anna);
        insert(f);
        ASSERT_EQ(f->ZQueryList.state(), db::State::Insert);
        EXPECT_EQ(f->field(QStringLiteral("egyeb_baleset_dkod")).asInteger(), anna);
        EXPECT_EQ(f->field(QStringLiteral("egyeb_baleset_pkod")).asInteger(), 1);
        EXPECT_EQ(f->field(QStringLiteral("egyeb_baleset_tkod")).asInteger(), 1);
        EXPECT_EQ(f->field(QStringLiteral("sulyossag")).asString(), QStringLiteral("nem súlyos"));
        EXPECT_EQ(f->field(QStringLiteral("datum_kelt")).asDate(), QDate(2026, 3, 10));
        EXPECT_EQ(f->field(QStringLiteral("alairas_nev")).asString(), QStringLiteral("Dr. Orvos Olga"));
        EXPECT_EQ(f->field(QStringLiteral("kelthely")).asString(), placeDefault ? QStringLiteral("Szeged") : QString());
        EXPECT_TRUE(f->DBDateEditBaleset->hasFocus());
        // Drops the unposted row, so the second round does not start with one pending.
        f->ZQueryList.cancel();
        f->close();
    }
}

// A job taken while browsing is stored at once (through the list's post,
// with its stamp); while editing it waits for the post; clearing stores the
// row again with both job columns empty.
TEST_F(AccidentStatement, TakingAndClearingTheJob)
{
    auto* f = open(anna);
    addStatement(f, QStringLiteral("B-1"));
    // The form takes the job from the employee form's current job row, so the row is chosen there
    // before the click.
    ASSERT_TRUE(employees->ZQueryDolgozo_Feor().locate(QStringLiteral("beosztas"), QStringLiteral("Cukrász"), db::LocateMode::Exact));

    // Browsing: stored at once.
    core::Guarded([f] { f->SpeedButtonFeorFelvetel->click(); });
    EXPECT_EQ(f->ZQueryList.state(), db::State::Browse);
    // One string checks job number, job name and stamp together; a null in any of them would make
    // the whole concatenation null and fail the comparison.
    EXPECT_EQ(stored("feorszam || '/' || feorszoveg || '/' || m_userid", QStringLiteral("B-1")).toString(),
              QStringLiteral("5132/Cukrász/admin"));

    // Editing: the job waits for the post; Enter on the job list takes it too.
    f->ZQueryList.edit();
    ASSERT_TRUE(employees->ZQueryDolgozo_Feor().locate(QStringLiteral("beosztas"), QStringLiteral("Szakács"), db::LocateMode::Exact));
    QTest::keyClick(f->DBGridFeor, Qt::Key_Return);
    EXPECT_EQ(f->ZQueryList.state(), db::State::Edit);
    EXPECT_EQ(f->field(QStringLiteral("feorszoveg")).asString(), QStringLiteral("Szakács"));
    // The field already holds Szakács while the table still has Cukrász, which proves that nothing
    // was stored before the post.
    EXPECT_EQ(stored("feorszoveg", QStringLiteral("B-1")).toString(), QStringLiteral("Cukrász"));
    post(f);
    EXPECT_EQ(stored("feorszoveg", QStringLiteral("B-1")).toString(), QStringLiteral("Szakács"));

    // Clearing, twice: the second time the row has no job and is stored again.
    for (int round = 0; round < 2; ++round) {
        // Overwrites the stamp behind the form, so "admin" below can only come from a new store.
        // Without it the second round would pass even if clearing an already empty job stored
        // nothing.
        conn().exec(QStringLiteral("update egyeb_baleset set m_userid = 'masik'"));
        f->RefreshList(false);
        core::Guarded([f] { f->SpeedButtonFeorTorles->click(); });
        EXPECT_EQ(f->ZQueryList.state(), db::State::Browse);
        // `coalesce` lets null and empty text both count as no job, leaving just "/admin".
        EXPECT_EQ(stored("coalesce(feorszam, '') || coalesce(feorszoveg, '') || '/' || m_userid", QStringLiteral("B-1"))
                      .toString(),
                  QStringLiteral("/admin"))
            << round;
    }
}

// The hour and the minute of the accident: digits within the clock, or empty.
TEST_F(AccidentStatement, HourAndMinuteAreCheckedAtThePost)
{
    // The accepted rows include the upper limits 23 and 59, single digits and both parts empty.
    // The refused ones start at the first values past the limits, 24 and 60, then a letter, a sign
    // and a trailing blank.
    const struct {
        const char* ora;
        const char* perc;
        bool stored;
    } cases[] = {
        {"7", "30", true}, {"23", "59", true}, {"", "", true}, {"00", "0", true},
        {"24", "00", false}, {"12", "60", false}, {"1a", "", false}, {"-1", "", false}, {"", "5 ", false},
    };
    auto* f = open(anna);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ora) + ":" + c.perc);
        // Each case has its own number, B-1 to B-9, so the count below sees that case's row alone.
        const QString sorszam = QStringLiteral("B-%1").arg(++n);
        insert(f);
        f->field(QStringLiteral("mbsorszam")).setValue(sorszam);
        f->field(QStringLiteral("baleset_ora")).setValue(QString::fromUtf8(c.ora));
        f->field(QStringLiteral("baleset_perc")).setValue(QString::fromUtf8(c.perc));
        // Cleared before the post, so `messages()` holds only what this post reported.
        script.clear();
        post(f);
        EXPECT_EQ(stored("count(*)", sorszam).toLongLong(), c.stored ? 1 : 0);
        if (c.stored) {
            EXPECT_TRUE(messages().isEmpty());
        } else {
            // A refusal gives exactly one message and keeps the row in Insert; the cancel then
            // clears the way for the next case's insert.
            ASSERT_EQ(messages().size(), 1);
            EXPECT_TRUE(messages().first().contains(QStringLiteral("egész szám")));
            EXPECT_EQ(f->ZQueryList.state(), db::State::Insert);
            f->ZQueryList.cancel();
        }
    }
}

TEST_F(AccidentStatement, DeleteAsksWithTheSecondLineAndRemovesOnlyTheStatement)
{
    auto* f = open(anna);
    addStatement(f, QStringLiteral("B-1"));
    addStatement(f, QStringLiteral("B-2"));
    script.clear();
    // Queued beforehand because the question comes up inside `DeleteRecord`.
    script.answerNext(ui::Dialogs::Yes);
    core::Guarded([f] { f->DeleteRecord(); });
    ASSERT_NE(script.last(), nullptr);
    EXPECT_EQ(script.last()->text,
              QStringLiteral("Végrehajtható a törlés?\nMinden a dolgozóhoz kapcsolodó adat törlésre kerül!"));
    EXPECT_EQ(script.last()->caption, QStringLiteral("Figyelmeztetés a felhasználónak"));
    // Two statements become one, while both of Anna's jobs and both employees are still there.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from egyeb_baleset")).toLongLong(), 1);
    EXPECT_EQ(f->ZQueryList.recordCount(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from dolgozo_feor where dolgozo_feor_dkod = $1"), {anna}).toLongLong(), 2);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from dolgozo")).toLongLong(), 2);
}

// The list follows the employee form's current employee; the help button
// opens the reference text on the labour-safety law.
TEST_F(AccidentStatement, ListsTheCurrentEmployeesStatementsAndOpensTheLawText)
{
    auto* help = stub(QStringLiteral("TFormHelp21"));
    auto* f = open(anna);
    addStatement(f, QStringLiteral("A-1"));
    f->DBGrid->setFocus();
    QTest::keyClick(f->DBGrid, Qt::Key_Return);   // edits with the focus on the place
    EXPECT_EQ(f->ZQueryList.state(), db::State::Edit);
    EXPECT_TRUE(f->DBEditKeltHely->hasFocus());
    f->ZQueryList.cancel();
    f->close();
    // Anna's A-1 is still stored, so the empty list shows that rows are chosen by employee and not
    // that the table is empty.
    f = open(bela);
    EXPECT_TRUE(f->ZQueryList.isEmpty());
    EXPECT_TRUE(f->DBGridFeor->dataSet()->isEmpty());   // Béla has no job
    f->SpeedButtonHelp21->click();
    EXPECT_EQ(help->shown, 1);
    QStringList titles;
    for (int i = 0; i < f->DBGrid->model()->columnCount(); ++i)
        titles << f->DBGrid->model()->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(titles.size(), 9);
}

class AccidentLetter : public AccidentStatement {
protected:
    // Returns the document by value because the captured preview ends with this function. A
    // function with a result cannot use `ASSERT_EQ`, so a missing preview is reported and an empty
    // document returned.
    report::Document letter(TFormMunkabaleset* f)
    {
        registerstest::CapturedPreview preview;
        f->PrintRecord();
        EXPECT_EQ(preview.shown.size(), 1u);
        return preview.shown.empty() ? report::Document() : *preview.shown.front();
    }
};

TEST_F(AccidentLetter, SampleRowWithTheEmployeeOfTheEmployeeForm)
{
    // Turns on the stamp number, expected below as "P-77"; the other letter test leaves the switch
    // alone and expects no number.
    conn().exec(QStringLiteral("update zelvo_user set pecsetszam_van = true"));
    reloadUser();
    auto* f = open(anna);
    insert(f);
    for (const auto& [column, value] : std::initializer_list<std::pair<const char*, QVariant>>{
             {"mbsorszam", QStringLiteral("12/2026")}, {"iktatoszam", QStringLiteral("IK-7")},
             {"datum_baleset", QDate(2026, 3, 1)}, {"baleset_ora", QStringLiteral("10")}, {"baleset_perc", QStringLiteral("30")},
             {"sulyossag", QStringLiteral("súlyos")}, {"reszvetel", QStringLiteral("részt kívánok venni")},
             {"feorszoveg", QStringLiteral("Szakács")}, {"mbleiras", QStringLiteral("Megcsúszott a konyhában.")},
             {"mbeszrevetel", QStringLiteral("A padló csúszós volt.")}})
        f->field(QLatin1String(column)).setValue(value);
    post(f);
    const report::Document doc = letter(f);
    ASSERT_GE(doc.pageCount(), 1);
    // `contains` on the list matches whole printed texts, so every string below must be exact,
    // down to the blank after "Tisztelt Munkáltató! ".
    const QStringList texts = doc.pages.front().texts();
    for (const char* t : {"Üzemorvosi Kft.", "1011, Budapest, Orvos utca 2.", "1234567", "Iktatószám:", "IK-7",
                          "Kilencjegyű azonosító: 123456789", "Gépgyár Zrt.", "6720, Szeged, Fő út 1.",
                          "Tájékoztatás munkaképtelenséggel járó 12/2026 sorszámú munkabaleset",
                          "kivizsgálásában való részvételről",
                          "Tisztelt Munkáltató! ", "Kiss Anna", "Kovács Anna", "Szabó Ilona", "111-222-333",
                          "Pécs, 1980. 06. 15.", "7621, Pécs, Rét u. 3.", "Szakács", "Megcsúszott a konyhában.",
                          "A padló csúszós volt.", "Szeged, 2026. 03. 10.", "Üdvözlettel:", "P.H.", "Dr. Orvos Olga", "P-77",
                          "Foglalkozás-egészségügyi orvos"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    QStringList sentence = registerstest::named(doc, QStringLiteral("QRRichTextNyilatkozom"));
    ASSERT_EQ(sentence.size(), 1);
    sentence.first().replace(QLatin1Char('\n'), QLatin1Char(' '));   // the paragraph as wrapped into its box
    // The fixed parts keep their double blanks; the time and the severity stand between them.
    for (const char* part : {"adatokkal  kapcsolatosan  nyilatkozom,  hogy  a", "2026. 03. 01., 10.30 órakor",
                             "munkaképtelenséggel járó súlyos", "az  1993.  évi  XCIII.  törvény  64. §  (4)  bekezdését"})
        EXPECT_TRUE(sentence.first().contains(QString::fromUtf8(part))) << part << "\n" << sentence.first().toStdString();
    EXPECT_TRUE(sentence.first().endsWith(QStringLiteral("részt kívánok venni")));

    // The same document is also turned into a PDF and its text read back, accented letters
    // included.
    const QString pdf = registerstest::pdfText(doc);
    EXPECT_TRUE(pdf.contains(QStringLiteral("Kilencjegyű azonosító: 123456789")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("10.30 órakor")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("Foglalkozás-egészségügyi orvos")));
}

// What an empty hour, minute or date, a missing stamp switch and an employee
// without birth or address data print: the parts that exist, no separator alone.
TEST_F(AccidentLetter, EmptyPartsLeaveNoSeparators)
{
    auto* f = open(bela);
    const struct {
        const char* what;
        QVariant date;
        const char* time;
    } cases[] = {
        {"date without time", QDate(2026, 3, 1), "2026. 03. 01."},
        {"nothing", QVariant(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        insert(f);
        f->field(QStringLiteral("datum_baleset")).setValue(c.date);
        post(f);
        // Compared as a whole, so a comma or "órakor" left behind by the empty hour and minute
        // would fail.
        EXPECT_EQ(f->AccidentTime(), QString::fromUtf8(c.time));
        const report::Document doc = letter(f);
        EXPECT_TRUE(registerstest::named(doc, QStringLiteral("QRRichTextNyilatkozom"))
                        .value(0)
                        .replace(QLatin1Char('\n'), QLatin1Char(' '))
                        .contains(QString::fromUtf8(c.time)));
        // `value(0)` gives an empty string both for a label without text and for one that is not
        // there.
        EXPECT_EQ(registerstest::named(doc, QStringLiteral("QRLabelPecsetszam")).value(0), QString());
        EXPECT_FALSE(doc.pages.front().texts().contains(QStringLiteral("P-77")));
        EXPECT_EQ(f->BirthLine(), QString());
        EXPECT_EQ(f->EmployeeAddress(), QString());
    }
}

} // namespace
