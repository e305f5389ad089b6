/*
 * Exercises the boatman examination form together with its declarations, a second dataset that
 * follows the selected record. One fixture writes visits and opens the form; a derived one adds a
 * filled record for the printed documents. Records are made through the form, while several tests
 * write declarations by SQL and refresh the form, so that screen and table can be compared. The
 * guards between the two datasets, the joint deletion and the conditions for printing are driven
 * through buttons and keys, and the messages shown on the way are collected and compared.
 */
#include "exam_fixture.h"
#include "core/printpanel.h"
#include "examinations/dolgozo_hajos.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

namespace {

using examinations::TFormDolgozo_Hajos;
namespace hajos = examinations::hajos;

// These texts are compared with the whole list of messages, so a second message beside the
// expected one fails the test as well.
const QString GuardText = QStringLiteral("Az adatok még szerkesztés alatt vannak. Először rögzítsük!");
const QString NoRecordText = QStringLiteral("Nyilatkozatott csak adott vizsgálathoz lehet felvenni!");
const QString NoBaseText = QStringLiteral("Az adott naplószámhoz nem található az alapstátusz!");

class HajosForm : public examtest::ExamTest {
protected:
    void SetUp() override
    {
        ExamTest::SetUp();
        if (HasFatalFailure())
            return;
        addVisit(QStringLiteral("H-1"), QStringLiteral("2026-02-01"), QStringLiteral("Sporthajó"));
        addVisit(QStringLiteral("H-2"), QStringLiteral("2026-03-01"), QStringLiteral("Belvízi hajós"));
        // A driver's visit, which gives the filter on the journal numbers something to leave out.
        addVisit(QStringLiteral("G-1"), QStringLiteral("2026-01-15"), QStringLiteral("Gépjárművezetői"));
    }
    TFormDolgozo_Hajos* open() { return openForm<TFormDolgozo_Hajos>("TFormDolgozo_Hajos"); }
    // Both accessors read the current row of their dataset, so a test has to locate the record
    // before it reads a field.
    db::Field& fld(TFormDolgozo_Hajos* f, const QString& name) { return f->ZQueryDolgozo_Hajos.fieldByName(name); }
    db::Field& ny(TFormDolgozo_Hajos* f, const QString& name) { return f->ZQueryDolgozo_Hajos_Ny.fieldByName(name); }
    // A record stored through the form on the visit of that journal number.
    void addRecord(TFormDolgozo_Hajos* f, const QString& naploszam)
    {
        // ASSERT ends this helper but not the calling test. The two state checks tell a refused
        // insert apart from a refused post, which would leave the dataset in Insert.
        insertVia(f, naploszam);
        ASSERT_EQ(f->ZQueryDolgozo_Hajos.state(), db::State::Insert);
        f->PostRecord();
        ASSERT_EQ(f->ZQueryDolgozo_Hajos.state(), db::State::Browse);
    }
    // Takes the key from the table by journal number, independently of the form, so it can confirm
    // the link that a declaration was given.
    qlonglong recordKey(const QString& naploszam)
    {
        return conn().scalar(QStringLiteral("select dolgozo_hajos_kod from dolgozo_hajos where naploszam = $1"), {naploszam})
            .toLongLong();
    }
    // A declaration written straight into the table, with its witness as its mark.
    void addDeclaration(const QString& naploszam, const QString& tanu, const QString& date = QStringLiteral("2026-03-05"))
    {
        // The keys are copied from the record, so it must have been posted before. For an unknown
        // journal number the select is empty and nothing is inserted, without an error.
        conn().exec(QStringLiteral("insert into dolgozo_hajos_ny (dolgozo_hajos_ny_pkod, dolgozo_hajos_ny_tkod, "
                                   "dolgozo_hajos_ny_dkod, dolgozo_hajos_ny_hkod, dolgozo_hajos_ny_akod, tanunev, datum_kelt) "
                                   "select 1, 1, dolgozo_hajos_dkod, dolgozo_hajos_kod, dolgozo_hajos_akod, $2, $3::date "
                                   "from dolgozo_hajos where naploszam = $1"),
                    {naploszam, tanu, date});
    }
    void locate(TFormDolgozo_Hajos* f, const QString& naploszam)
    {
        ASSERT_TRUE(f->ZQueryDolgozo_Hajos.locate(QStringLiteral("naploszam"), naploszam, db::LocateMode::Exact));
    }
    // Lists the declarations the form has loaded for the selected record; the table may hold more.
    QStringList witnesses(TFormDolgozo_Hajos* f) { return names(f->ZQueryDolgozo_Hajos_Ny, "tanunev"); }
    int count(const char* sql) { return conn().scalar(QString::fromUtf8(sql)).toInt(); }
};

// The column table against the table script: every column exists with the
// width the table states, every offered item and default fits its column.
TEST_F(HajosForm, ColumnTableMatchesTheTableScript)
{
    QMap<QString, QPair<QString, int>> schema;
    // scalar() returns one value, so the whole schema travels as one text of name:type:width
    // entries. Date and text columns have no length; coalesce makes it 0, because a null would
    // turn the joined entry into null and string_agg would drop the column.
    const QString listing = conn()
                                .scalar(QStringLiteral(
                                    "select string_agg(column_name || ':' || data_type || ':' || "
                                    "coalesce(character_maximum_length, 0), ';') from information_schema.columns "
                                    "where table_name = 'dolgozo_hajos'"))
                                .toString();
    for (const QString& row : listing.split(QLatin1Char(';'))) {
        const QStringList parts = row.split(QLatin1Char(':'));
        // Guards the access to parts[1] and parts[2].
        ASSERT_EQ(parts.size(), 3) << row.toStdString();
        schema[parts[0]] = {parts[1], parts[2].toInt()};
    }
    int normal = 0, megfelelo = 0;
    QSet<QString> seen;
    for (const hajos::Column& c : hajos::Columns()) {
        SCOPED_TRACE(c.name.toStdString());
        // A column may be listed once. The set is used again below to find table columns that the
        // list leaves out.
        EXPECT_FALSE(seen.contains(c.name));
        seen.insert(c.name);
        ASSERT_TRUE(schema.contains(c.name));
        // value() returns a temporary pair; the const reference keeps it alive for the rest of the
        // loop body.
        const auto& [type, width] = schema.value(c.name);
        switch (c.kind) {
        case hajos::Kind::Date: EXPECT_EQ(type, QStringLiteral("date")); break;
        case hajos::Kind::Memo: EXPECT_EQ(type, QStringLiteral("text")); break;
        default:
            EXPECT_EQ(type, QStringLiteral("character varying"));
            EXPECT_EQ(width, c.width);
        }
        // An item longer than its column would be refused by the database on posting. Date and
        // memo columns have width 0 here, so they pass when they offer no item with text.
        for (const QString& item : c.items)
            EXPECT_LE(item.size(), width) << item.toStdString();
        // An empty default means that the field starts blank; otherwise it has to be one of the
        // offered items.
        if (!c.def.isEmpty())
            EXPECT_TRUE(c.items.contains(c.def));
        normal += c.def == QStringLiteral("normális");
        megfelelo += c.def == QStringLiteral("megfelelő");
    }
    // Every finding column of the table is edited by the form.
    for (auto it = schema.cbegin(); it != schema.cend(); ++it) {
        const QString& name = it.key();
        // The check now runs the other way, from the table to the column list. Keys, the c_ and m_
        // columns and the fields named here are exempt; a new finding column in the table fails
        // until the list contains it.
        const bool own = name.startsWith(QStringLiteral("dolgozo_hajos_")) || name.startsWith(QStringLiteral("c_"))
                         || name.startsWith(QStringLiteral("m_"))
                         || QStringList{QStringLiteral("naploszam"), QStringLiteral("kelthely"), QStringLiteral("alairas_nev"),
                                        QStringLiteral("group_name"), QStringLiteral("feorszam"), QStringLiteral("feorszoveg")}
                                .contains(name);
        EXPECT_TRUE(own || seen.contains(name)) << name.toStdString();
    }
    EXPECT_FALSE(schema.contains(QStringLiteral("munkahely")));
    EXPECT_EQ(normal, 26);      // 25 findings and colour vision
    EXPECT_EQ(megfelelo, 15);   // 14 requirements and the hearing result
    EXPECT_EQ(hajos::StatusColumns().size(), 25);
    // The grids: every cell has its column.
    const struct {
        hajos::Grid grid;
        int cells;
    } grids[] = {{hajos::Grid::Acuity, 12}, {hajos::Grid::Audiometry, 12}, {hajos::Grid::Speech, 4},
                 {hajos::Grid::Requirement, 16}, {hajos::Grid::Further, 8}};
    for (const auto& g : grids) {
        int cells = 0;
        // Walks all row and column positions and counts those that have a column name. A missing
        // entry yields an empty name and lowers the total.
        for (int r = 0; r < hajos::GridRows(g.grid).size(); ++r)
            for (int c = 0; c < hajos::GridColumns(g.grid).size(); ++c)
                cells += !hajos::CellColumn(g.grid, r, c).isEmpty();
        EXPECT_EQ(cells, g.cells) << int(g.grid);
    }
    // The 46 questions are the boolean columns of the declarations.
    ASSERT_EQ(hajos::Questions().size(), 46);
    // The count alone could match with a wrong name, and the loop alone would miss a boolean
    // column without a question. Together they tie questions and columns to each other, provided
    // that the names differ.
    EXPECT_EQ(count("select count(*) from information_schema.columns where table_name = 'dolgozo_hajos_ny' "
                    "and data_type = 'boolean'"),
              46);
    for (const hajos::Question& q : hajos::Questions())
        EXPECT_EQ(conn().scalar(QStringLiteral("select data_type from information_schema.columns "
                                               "where table_name = 'dolgozo_hajos_ny' and column_name = $1"),
                                {q.column})
                      .toString(),
                  QStringLiteral("boolean"))
            << q.column.toStdString();
}

TEST_F(HajosForm, NewRecordDefaultsAndJournalFilter)
{
    auto* f = open();
    EXPECT_EQ(f->PageControl->count(), 7);
    insertVia(f, QStringLiteral("H-1"));
    ASSERT_EQ(f->ZQueryDolgozo_Hajos.state(), db::State::Insert);
    // Only the boatman kinds are offered.
    EXPECT_EQ(names(f->ZQueryDolgozo_Alap, "naploszam"), (QStringList{QStringLiteral("H-1"), QStringLiteral("H-2")}));
    // The rows with an empty value matter as well: those fields must start blank, so that no
    // choice is preset in them.
    const struct {
        const char* column;
        const char* value;
    } defaults[] = {{"fajta", "előzetes"}, {"tipusa", "személyszállító"}, {"allampolgarsag", "Magyar"},
                    {"alkalmas_fedelzet", "alkalmas"}, {"alkalmas_gep", "alkalmas"}, {"alkalmas_seged", "alkalmas"},
                    {"latas_szinlatas", "normális"}, {"ful_eredmenykar", "megfelelő"}, {"latas_jobb", "teljes"},
                    {"latas_ball", "teljes"}, {"ful_jkar", "nem"}, {"ful_bkar", "nem"}, {"ful_keszulek", "nem"},
                    {"latas_eszkoz", "nem"}, {"latas_kov_bszin", "megfelelő"}, {"latas_kov_jtav", "megfelelő"},
                    {"kelthely", "Szeged"}, {"alairas_nev", "Dr. Orvos Olga"}, {"naploszam", "H-1"},
                    {"alkalmas_kedvteles", ""}, {"latas_eredmenyj", ""}, {"intezkedes", ""}, {"oltas", ""},
                    {"belviz_tengeri", ""}};
    for (const auto& d : defaults)
        EXPECT_EQ(fld(f, QLatin1String(d.column)).asString(), QString::fromUtf8(d.value)) << d.column;
    for (const QString& s : hajos::StatusColumns())
        EXPECT_EQ(fld(f, s).asString(), QStringLiteral("normális")) << s.toStdString();
    // The date comes from visit H-1, 2026-02-01. No end date is worked out on insert, so the
    // validity stays null.
    EXPECT_EQ(fld(f, QStringLiteral("datum_kelt")).asDate(), QDate(2026, 2, 1));
    EXPECT_TRUE(fld(f, QStringLiteral("datum_ervenyes")).isNull());
    f->PostRecord();
    // The finding was not touched before the post, so the default is a real field value and not
    // just something the control shows.
    EXPECT_EQ(stored(QStringLiteral("dolgozo_hajos"), "s_egyeb", QStringLiteral("H-1")).toString(), QStringLiteral("normális"));

}

TEST_F(HajosForm, DeclarationsFollowTheSelectedRecord)
{
    auto* f = open();
    // No record: refused with the message.
    script.clear();
    // There is no examination to attach a declaration to, so the button refuses and the dataset
    // stays in Browse.
    f->SpeedButtonNyInsert->click();
    EXPECT_EQ(messages(), QStringList{NoRecordText});
    EXPECT_EQ(f->ZQueryDolgozo_Hajos_Ny.state(), db::State::Browse);

    addRecord(f, QStringLiteral("H-1"));
    addRecord(f, QStringLiteral("H-2"));
    addDeclaration(QStringLiteral("H-1"), QStringLiteral("a1"));
    addDeclaration(QStringLiteral("H-1"), QStringLiteral("a2"), QStringLiteral("2026-03-06"));
    addDeclaration(QStringLiteral("H-2"), QStringLiteral("b1"));
    // The declarations were written past the form, so it has to reload. H-1 has two and H-2 one,
    // so a list that did not follow the record would show it.
    f->SpeedButton_Refresh->click();
    locate(f, QStringLiteral("H-1"));
    EXPECT_EQ(witnesses(f), (QStringList{QStringLiteral("a1"), QStringLiteral("a2")}));
    locate(f, QStringLiteral("H-2"));
    EXPECT_EQ(witnesses(f), QStringList{QStringLiteral("b1")});

    // While the record is edited, no declaration.
    f->EditRecord();
    script.clear();
    f->SpeedButtonNyInsert->click();
    EXPECT_EQ(messages(), QStringList{GuardText});
    EXPECT_EQ(f->ZQueryDolgozo_Hajos_Ny.state(), db::State::Browse);
    // Cancelling ends the edit with the cursor still on H-2, which the key checks below rely on.
    f->CancelRecord();

    // A declaration on the second record: its keys and defaults.
    script.clear();
    // The two buttons swap with the state: post is disabled in Browse and the insert button in
    // Insert.
    EXPECT_FALSE(f->SpeedButtonNyPost->isEnabled());
    f->SpeedButtonNyInsert->click();
    ASSERT_EQ(f->ZQueryDolgozo_Hajos_Ny.state(), db::State::Insert);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(f->SpeedButtonNyPost->isEnabled());
    EXPECT_FALSE(f->SpeedButtonNyInsert->isEnabled());
    // Compared with the key read from the table, this proves that the declaration hangs on H-2,
    // the selected record, and not on the first one.
    EXPECT_EQ(ny(f, QStringLiteral("dolgozo_hajos_ny_hkod")).asInteger(), recordKey(QStringLiteral("H-2")));
    EXPECT_EQ(ny(f, QStringLiteral("dolgozo_hajos_ny_akod")).value(), fld(f, QStringLiteral("dolgozo_hajos_akod")).value());
    EXPECT_EQ(ny(f, QStringLiteral("dolgozo_hajos_ny_dkod")).asInteger(), anna);
    EXPECT_EQ(ny(f, QStringLiteral("kelthely")).asString(), QStringLiteral("Szeged"));
    // A declaration is dated today, not with the visit's 2026-03-01.
    EXPECT_EQ(ny(f, QStringLiteral("datum_kelt")).asDate(), QDate::currentDate());
    // Each answer must start as false and not as null; either a null or a true makes the
    // expression true and fails the check.
    for (const hajos::Question& q : hajos::Questions())
        EXPECT_FALSE(ny(f, q.column).isNull() || ny(f, q.column).asBool()) << q.column.toStdString();
    // The record cannot be printed or inserted meanwhile.
    script.clear();
    // This button belongs to the record. A new record would take the selection away from the one
    // whose declaration is being typed.
    f->SpeedButtonInsert->click();
    EXPECT_EQ(messages(), QStringList{GuardText});
    ny(f, QStringLiteral("tanunev")).setValue(QStringLiteral("b2"));
    // A click in the declaration grid keeps what is typed: the guard says so.
    EXPECT_FALSE(f->SpeedButtonPrint->isEnabled());
    script.clear();
    // The click goes to the viewport, because a scrolling view receives its mouse events there.
    QTest::mouseClick(f->DBGrid1->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(messages(), QStringList{GuardText});
    ASSERT_EQ(f->ZQueryDolgozo_Hajos_Ny.state(), db::State::Insert);
    EXPECT_EQ(ny(f, QStringLiteral("tanunev")).asString(), QStringLiteral("b2"));
    // Index 21 is question 22. The query below also asks for question 21 to be false, which would
    // catch a shift by one.
    f->QuestionBoxes[21]->click();   // 22. Dohányzik?
    // The place typed last is stored by the post although its edit still has the focus.
    f->PageControl->setCurrentIndex(6);
    // Keyboard focus goes to the active window, so the form is activated and waited for first. The
    // page was chosen before that, because a widget on a hidden page cannot take the focus.
    QApplication::setActiveWindow(f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    f->DBEditKeltHelyNy->setFocus();
    // Selecting the text makes the typed place replace the default Szeged instead of being added
    // to it.
    f->DBEditKeltHelyNy->selectAll();
    QTest::keyClicks(f->DBEditKeltHelyNy, QStringLiteral("Budapest"));
    // click() from code does not move the focus, so no focus change hands over the typed text; the
    // post has to fetch it from the edit itself.
    f->SpeedButtonNyPost->click();
    EXPECT_EQ(f->ZQueryDolgozo_Hajos_Ny.state(), db::State::Browse);
    EXPECT_TRUE(f->SpeedButtonPrint->isEnabled());
    // Checks the stored row in one condition: the link to H-2, the typed place, the answers and
    // the creator's name. A mismatch in one of them gives 0.
    EXPECT_EQ(count("select count(*) from dolgozo_hajos_ny ny join dolgozo_hajos h on h.dolgozo_hajos_kod = "
                    "ny.dolgozo_hajos_ny_hkod where h.naploszam = 'H-2' and tanunev = 'b2' and ny.kelthely = 'Budapest' and _22_cigi "
                    "and not _21_kabszer and ny.c_userid = 'teszt'"),
              1);
    EXPECT_EQ(witnesses(f).size(), 2);
    locate(f, QStringLiteral("H-1"));
    EXPECT_EQ(witnesses(f), (QStringList{QStringLiteral("a1"), QStringLiteral("a2")}));
}

TEST_F(HajosForm, DeletingARecordTakesItsDeclarationsOrNothing)
{
    auto* f = open();
    addRecord(f, QStringLiteral("H-1"));
    addRecord(f, QStringLiteral("H-2"));
    for (const char* t : {"a1", "a2", "a3"})
        addDeclaration(QStringLiteral("H-1"), QLatin1String(t));
    addDeclaration(QStringLiteral("H-2"), QStringLiteral("b1"));

    // The database refuses the record: both the record and its declarations stay.
    conn().executeScript(QStringLiteral(
        "create function hajos_tilt() returns trigger language plpgsql as $$ begin "
        "  raise exception 'tiltva'; end $$;"
        "create trigger hajos_tilt before delete on dolgozo_hajos for each row execute function hajos_tilt();"));
    // The trigger raises an exception on each delete from dolgozo_hajos, so the form's deletion
    // fails in the database itself. The refresh brings in the declarations that were added by SQL.
    f->SpeedButton_Refresh->click();
    locate(f, QStringLiteral("H-1"));
    script.clear();
    // The answer is queued before the click, because the confirmation is asked and answered inside
    // it.
    script.answerNext(ui::Dialogs::Yes);
    f->SpeedButtonDelete->click();
    EXPECT_TRUE(messages().contains(QStringLiteral("A törlés nem hajtható végre!"))) << messages().join('|').toStdString();
    EXPECT_EQ(count("select count(*) from dolgozo_hajos"), 2);
    // Three declarations of H-1 and one of H-2 are still there. Had the three been removed for
    // good before the record was refused, the count would be 1; both deletions have to stand or
    // fall together.
    EXPECT_EQ(count("select count(*) from dolgozo_hajos_ny"), 4);

    conn().executeScript(QStringLiteral("drop trigger hajos_tilt on dolgozo_hajos;"));
    locate(f, QStringLiteral("H-1"));
    script.clear();
    script.answerNext(ui::Dialogs::Yes);
    f->SpeedButtonDelete->click();
    EXPECT_TRUE(messages().first().startsWith(QStringLiteral("Végrehajtható a törlés?")));
    EXPECT_TRUE(messages().first().contains(QStringLiteral("Minden a dolgozóhoz kapcsolodó adat törlésre kerül!")));
    EXPECT_EQ(count("select count(*) from dolgozo_hajos"), 1);
    // Both records belong to the same worker, so the surviving b1 shows that declarations are
    // deleted by record and not by worker. With H-1 gone, H-2 is the selected record.
    EXPECT_EQ(count("select count(*) from dolgozo_hajos_ny"), 1);
    EXPECT_EQ(witnesses(f), QStringList{QStringLiteral("b1")});
}

TEST_F(HajosForm, PrintNeedsTheBaseStatusAndRecreationalRule)
{
    examtest::RecordingPreview previews;
    auto* f = open();
    addRecord(f, QStringLiteral("H-1"));
    // Each key adds one preview; the page counts 2, 1 and 2 are checked in the order of pressing.
    QTest::keyClick(f, Qt::Key_F5);
    ASSERT_EQ(previews.shown.size(), 1u);
    EXPECT_EQ(previews.shown[0]->pageCount(), 2);
    QTest::keyClick(f, Qt::Key_F6);
    QTest::keyClick(f, Qt::Key_F7);
    ASSERT_EQ(previews.shown.size(), 3u);
    EXPECT_EQ(previews.shown[1]->pageCount(), 1);
    EXPECT_EQ(previews.shown[2]->pageCount(), 2);

    // The visit changed kind: refused with the message, nothing printed.
    conn().exec(QStringLiteral("update dolgozo_alap set vizsgalatfajta = 'Gépjárművezetői' where naploszam = 'H-1'"));
    // The visit still exists, but its new kind is not one of the boatman kinds, so no base status
    // is found for H-1. The table was changed without a refresh of the form, so each print has to
    // look the visit up anew.
    for (Qt::Key key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7}) {
        script.clear();
        QTest::keyClick(f, key);
        EXPECT_EQ(messages(), QStringList{NoBaseText});
    }
    EXPECT_EQ(previews.shown.size(), 3u);

    // The recreational certificate needs no base status; "nem alkalmas" prints nothing, silently.
    const struct {
        const char* verdict;
        size_t printed;
    } cases[] = {{"nem alkalmas", 0}, {"", 1}, {"alkalmas", 1}};
    // The visit keeps the driver's kind from the step above, so all three passes run without a
    // base status.
    for (const auto& c : cases) {
        f->EditRecord();
        fld(f, QStringLiteral("alkalmas_kedvteles")).setValue(QString::fromUtf8(c.verdict));
        f->PostRecord();
        // The recorder keeps earlier previews, so each pass compares the growth: 0 for "nem
        // alkalmas", 1 for an empty or a suitable verdict.
        const size_t before = previews.shown.size();
        script.clear();
        QTest::keyClick(f, Qt::Key_F12);
        ASSERT_TRUE(f->PanelPrinterCenter->isVisible());
        // Choice 3, counted from 0, is the recreational certificate.
        f->PanelPrinterCenter->Choices[3]->click();
        f->PanelPrinterCenter->SpeedButtonStart->click();
        EXPECT_EQ(previews.shown.size() - before, c.printed) << c.verdict;
        EXPECT_TRUE(messages().isEmpty()) << c.verdict;
    }
}

TEST_F(HajosForm, JobCopyLeavesTheRecordInEdit)
{
    // The worker's job is the source of the copy: feor goes to feorszam and beosztas to
    // feorszoveg.
    conn().exec(QStringLiteral("insert into dolgozo_feor (dolgozo_feor_dkod, feor, beosztas) values ($1, '8341', 'Hajós')"),
                {anna});
    auto* f = open();
    addRecord(f, QStringLiteral("H-1"));
    f->SpeedButtonFEORInsert->click();
    EXPECT_TRUE(f->ZQueryDolgozo_Hajos.isEditing());
    EXPECT_EQ(fld(f, QStringLiteral("feorszoveg")).asString(), QStringLiteral("Hajós"));
    // Still null in the table, because the copy changes the edited row and nothing else; until the
    // post it can be cancelled.
    EXPECT_TRUE(stored(QStringLiteral("dolgozo_hajos"), "feorszam", QStringLiteral("H-1")).isNull());
    f->PostRecord();
    EXPECT_EQ(stored(QStringLiteral("dolgozo_hajos"), "feorszam", QStringLiteral("H-1")).toString(), QStringLiteral("8341"));
}

// Gives the printing tests a record with recognisable values, so that a text found on a page can
// be traced to its column.
class HajosDocuments : public HajosForm {
protected:
    TFormDolgozo_Hajos* sample()
    {
        // Worker and visit data are written before the form opens, so it loads them without a
        // refresh. The visit row already exists, made by SetUp for H-1.
        conn().exec(QStringLiteral("update dolgozo set anyn = 'Nagy Éva', neme = 'nő', hajo_szkonyvsz = 'SZK-55', "
                                   "utlevel = 'UT-777' where dolgozo_kod = $1"),
                    {anna});
        conn().exec(QStringLiteral("update dolgozo_alap set magassag = '172', pulzus = '68', vernyomas = '120/80', "
                                   "testsuly = '64', sziv = 'szabályos' where naploszam = 'H-1'"));
        auto* f = open();
        // The record is posted with its defaults and then edited, so the values below also replace
        // defaults, such as "normális" in s_ideg.
        addRecord(f, QStringLiteral("H-1"));
        f->EditRecord();
        const struct {
            const char* column;
            const char* value;
        } values[] = {{"feorszam", "8341"}, {"feorszoveg", "Matróz"}, {"s_ideg", "ideg-rendellenes"},
                      {"s_pszicho", "pszicho-x"}, {"s_kulso", "kulso-x"}, {"s_egyeb", "egyeb-x"},
                      {"latas_ltj", "0,8"}, {"latas_ekm", "1,0"}, {"ful_b6000", "35"}, {"ful_ja", "6 m"},
                      {"latas_kov_bszin", "nem megfelelő"}, {"latas_eredmenyb", "nem megfelelő"},
                      {"teheremeles", "igen"}, {"felulvizsgalat", "nem szükséges"},
                      {"megjegyzes", "Orvosi megjegyzés"}, {"betegsegek", "Nincs korlátozó betegség"},
                      {"reszletes_eredmeny", "Részletes eredmény"}, {"datum_ervenyes", "2028-02-01"},
                      {"alkalmas_kedvteles", "alkalmas"}, {"belviz_tengeri", "belvizi"}};
        for (const auto& v : values) {
            db::Field& field = fld(f, QLatin1String(v.column));
            // Columns whose name starts with datum_ get a QDate parsed from the ISO text, the
            // others get the text itself.
            if (QByteArray(v.column).startsWith("datum_"))
                field.setValue(QDate::fromString(QLatin1String(v.value), Qt::ISODate));
            else
                field.setValue(QString::fromUtf8(v.value));
        }
        f->PostRecord();
        return f;
    }
    // Joins the text of all pages, for checks that do not depend on the page a text stands on.
    static QString all(const report::Document& doc)
    {
        QStringList pages;
        for (int i = 0; i < doc.pageCount(); ++i)
            pages << doc.pageText(i);
        return pages.join(QLatin1Char('\n'));
    }
};

TEST_F(HajosDocuments, SheetAndCertificates)
{
    examtest::RecordingPreview previews;
    auto* f = sample();
    f->Print(TFormDolgozo_Hajos::Sheet);   // locates the base-status row the measurements come from
    ASSERT_EQ(previews.shown.size(), 1u);
    const report::Document& sheet = *previews.shown[0];
    ASSERT_EQ(sheet.pageCount(), 2);
    const QString p1 = sheet.pageText(0), p2 = sheet.pageText(1);
    for (const char* text : {"HAJÓS EGÉSZSÉGÜGYI TÖRZSLAP", "Kiss Anna", "Nagy Éva", "nő", "7621, Pécs, Rét u. 3.",
                             "8341, Matróz", "SZK-55", "személyszállító", "Magyar", "előzetes", "0,8", "1,0", "35", "6 m",
                             "172", "68", "120/80", "64", "szabályos"})
        EXPECT_TRUE(p1.contains(QString::fromUtf8(text))) << text << "\n" << p1.toStdString();
    for (const char* text : {"ideg-rendellenes", "pszicho-x", "kulso-x", "egyeb-x"}) {
        // These findings belong to page 2; searching page 1 as well catches a block that is
        // printed twice or on the wrong page.
        EXPECT_FALSE(p1.contains(QString::fromUtf8(text))) << text;
        EXPECT_TRUE(p2.contains(QString::fromUtf8(text))) << text;
    }
    for (const char* text : {"Orvosi megjegyzés", "belvizi", "Dr. Orvos Olga", "Szeged", "2026. 02. 01.", "2028. 02. 01.",
                             "A Kiss Anna nevű vizsgált személy"})
        EXPECT_TRUE(p2.contains(QString::fromUtf8(text))) << text << "\n" << p2.toStdString();
    EXPECT_FALSE(p2.contains(QStringLiteral("P-77")));   // pecsetszam_van is false

    // prepare() builds the document without a preview. The certificate carries P-77 although
    // pecsetszam_van is false; that setting governs the stamp number on the sheet.
    report::Document cert = f->QRCompositeReport2.prepare();
    const QString c = all(cert);
    for (const char* text : {"ORVOSI IGAZOLÁS", "UT-777", "nem megfelelő", "Részletes eredmény", "Nincs korlátozó betegség",
                             "Kelt:", "Szeged, 2026. 02. 01.", "P-77"})
        EXPECT_TRUE(c.contains(QString::fromUtf8(text))) << text << "\n" << c.toStdString();
    // Line III and the review line carry their own columns.
    const report::Page& cp = cert.pages.at(0);
    // Both values are looked up by item name, since a short text such as "igen" may occur
    // elsewhere on the page. The pointers lead into cert, which lives to the end of the test.
    const report::Item* lift = nullptr;
    const report::Item* review = nullptr;
    for (const report::Item& it : cp.items) {
        if (it.name == QStringLiteral("QRValue_teheremeles"))
            lift = &it;
        if (it.name == QStringLiteral("QRValue_felulvizsgalat"))
            review = &it;
    }
    ASSERT_TRUE(lift && review);
    EXPECT_EQ(lift->text, QStringLiteral("igen"));
    EXPECT_EQ(review->text, QStringLiteral("nem szükséges"));

    report::Document rec = f->QRCompositeReport4.prepare();
    const QString r = all(rec);
    for (const char* text : {"KEDVTELÉSI CÉLÚ KISHAJÓ VEZETÉSÉRE", "egészségi szempontból 2028. 02. 01.", "alkalmas",
                             "Nincs korlátozó betegség", "Szeged, 2026. 02. 01.", "P-77", "7621, Pécs, Rét u. 3."})
        EXPECT_TRUE(r.contains(QString::fromUtf8(text))) << text << "\n" << r.toStdString();
    // SZK-55 is expected on the sheet but has no place on this certificate.
    EXPECT_FALSE(r.contains(QStringLiteral("SZK-55")));

}

// Without isz, feorszam, datum_ervenyes and datum_kelt: the blank and dotted
// forms; with the stamp number switched on it shows on the sheet too.
TEST_F(HajosDocuments, BlankAndDottedForms)
{
    // The rest of the address stays in the row, so the missing street in print shows that without
    // isz the address is dropped as a whole and not printed in part.
    conn().exec(QStringLiteral("update dolgozo set isz = null where dolgozo_kod = $1"), {anna});
    conn().exec(QStringLiteral("update zelvo_user set pecsetszam_van = true"));
    examtest::RecordingPreview previews;
    auto* f = open();
    addRecord(f, QStringLiteral("H-1"));
    f->EditRecord();
    // feorszoveg is filled while feorszam stays null. The two print as a pair, "8341, Matróz" in
    // the sample record, so the text must not appear by itself.
    fld(f, QStringLiteral("feorszoveg")).setValue(QStringLiteral("Matróz"));
    f->PostRecord();
    f->Print(TFormDolgozo_Hajos::Sheet);
    ASSERT_EQ(previews.shown.size(), 1u);
    const QString sheet = all(*previews.shown[0]);
    EXPECT_FALSE(sheet.contains(QStringLiteral("Rét u. 3."))) << sheet.toStdString();
    EXPECT_FALSE(sheet.contains(QStringLiteral("Matróz")));
    EXPECT_TRUE(previews.shown[0]->pageText(1).contains(QStringLiteral("P-77")));
    // Switches the personal data on, and the printed name proves it. The missing address and job
    // are then due to the empty fields and not to the option.
    f->CheckBoxDolgozo->setChecked(true);
    const QString decl = all(f->QRCompositeReport3.prepare());
    EXPECT_TRUE(decl.contains(QStringLiteral("Kiss Anna")));
    EXPECT_FALSE(decl.contains(QStringLiteral("Rét u. 3.")));
    EXPECT_FALSE(decl.contains(QStringLiteral("Matróz")));

    f->EditRecord();
    // Without datum_kelt the place is not printed either, which the search for "Szeged, " shows.
    // The validity was never set in this test, so dots stand in its place.
    fld(f, QStringLiteral("datum_kelt")).clear();
    f->PostRecord();
    const QString rec = all(f->QRCompositeReport4.prepare());
    EXPECT_TRUE(rec.contains(QStringLiteral("egészségi szempontból .......................év")));
    EXPECT_FALSE(rec.contains(QStringLiteral("Szeged, "))) << rec.toStdString();
    EXPECT_FALSE(rec.contains(QStringLiteral("Rét u. 3.")));
    EXPECT_TRUE(rec.contains(QStringLiteral("P-77")));
}

TEST_F(HajosDocuments, DeclarationUnderTheTwoCheckBoxes)
{
    auto* f = sample();
    // Record and declaration each have a megjegyzes with its own text, so the checks below can
    // tell which of the two was printed.
    f->SpeedButtonNyInsert->click();
    ASSERT_EQ(f->ZQueryDolgozo_Hajos_Ny.state(), db::State::Insert);
    // Four answers are set to yes and the others keep their default false, which fixes the
    // expected number of crosses at four.
    for (const char* column : {"_1_szem", "_22_cigi", "_40_alkalmatlan", "_46_szedgyogy"})
        ny(f, QLatin1String(column)).setValue(true);
    ny(f, QStringLiteral("kond_reszlet")).setValue(QStringLiteral("Kondíció részlet"));
    ny(f, QStringLiteral("megjegyzes")).setValue(QStringLiteral("Nyilatkozat megjegyzés"));
    ny(f, QStringLiteral("gyogyszer")).setValue(QStringLiteral("Aspirin naponta"));
    ny(f, QStringLiteral("tanunev")).setValue(QStringLiteral("Tanú Tamás"));
    ny(f, QStringLiteral("datum_kelt")).setValue(QDate(2026, 3, 7));
    f->SpeedButtonNyPost->click();
    ASSERT_EQ(f->ZQueryDolgozo_Hajos_Ny.state(), db::State::Browse);

    const struct {
        bool personal, answers;
    } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    // All four combinations print the same stored declaration. An option that is off leaves its
    // part empty; it neither stops the print nor changes the two pages.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "personal " << c.personal << " answers " << c.answers);
        f->CheckBoxDolgozo->setChecked(c.personal);
        f->CheckBoxKerdesek->setChecked(c.answers);
        report::Document doc = f->QRCompositeReport3.prepare();
        ASSERT_EQ(doc.pageCount(), 2);
        const QString text = all(doc);
        // The last three texts come from the declaration, yet they follow the personal option and
        // not the one for the answers.
        for (const char* personal : {"Kiss Anna", "Nagy Éva", "7621, Pécs, Rét u. 3.", "8341, Matróz", "SZK-55",
                                     "Kondíció részlet", "Nyilatkozat megjegyzés", "Aspirin naponta"})
            EXPECT_EQ(text.contains(QString::fromUtf8(personal)), c.personal) << personal;
        for (const char* answer : {"Szeged, 2026. 03. 07.", "Tanú Tamás"})
            EXPECT_EQ(text.contains(QString::fromUtf8(answer)), c.answers) << answer;
        // The dated line stands in two places, so with answers on a single hit would mean that one
        // of them was left empty.
        EXPECT_EQ(doc.find(QStringLiteral("Szeged, 2026. 03. 07.")).size(), c.answers ? 2u : 0u);
        int crosses = 0;
        // Counting over all pages makes it unimportant which page holds which box; a name that is
        // not on a page adds 0.
        for (const report::Page& page : doc.pages)
            for (int i = 1; i <= 46; ++i)
                crosses += examtest::countItems(page, QStringLiteral("QRBox_%1").arg(i), report::ItemKind::Cross);
        EXPECT_EQ(crosses, c.answers ? 4 : 0);
        EXPECT_FALSE(text.contains(QStringLiteral("Orvosi megjegyzés")));   // the record's remark is not the declaration's
    }
    // The options keep their state while the form lives.
    f->close();
    // The last case left both options on, and nothing sets them again before the checks.
    f = open();
    EXPECT_TRUE(f->CheckBoxDolgozo->isChecked());
    EXPECT_TRUE(f->CheckBoxKerdesek->isChecked());
    // Read back from PDF.
    const QString pdf = examtest::pdfText(f->QRCompositeReport3.prepare());
    for (const char* text : {"A MUNKAVÁLLALÓ NYILATKOZATA AZ EGÉSZSÉGI ÁLLAPOTÁRÓL", "22. Dohányzik?", "Tanú Tamás",
                             "Kiegészítő kérdések", "46. Szed Ön valamilyen rendelt vagy nem rendelt gyógyszert?"})
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(text))) << text << "\n" << pdf.toStdString();
}

TEST_F(HajosDocuments, EmptyDeclarationListPrintsABlankForm)
{
    examtest::RecordingPreview previews;
    auto* f = open();
    addRecord(f, QStringLiteral("H-1"));
    f->CheckBoxDolgozo->setChecked(true);
    f->CheckBoxKerdesek->setChecked(true);
    // With both options on and no declaration to fill the form, F7 still prints its two pages
    // instead of refusing.
    QTest::keyClick(f, Qt::Key_F7);
    ASSERT_EQ(previews.shown.size(), 1u);
    const report::Document& doc = *previews.shown[0];
    EXPECT_EQ(doc.pageCount(), 2);
    // The caption proves that the witness part is laid out although there is no name to put beside
    // it.
    EXPECT_TRUE(doc.find(QStringLiteral("Tanú neve (A név gépírással vagy nyomtatott betűvel.):")).size() == 1u);
}

} // namespace
