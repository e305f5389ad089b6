/*
 * Drives a template-based record form with keystrokes, mouse clicks and wheel events against a
 * PostgreSQL database, then compares what the screen shows with what the table holds. The fixture
 * rebuilds its tables and settings for each test, opens a sample form and collects the texts of
 * the dialogs, whose answers a test queues before the action that asks. The sample form has one
 * query, one data source and a few bound edits, and leaves paging, guarding, posting, deleting and
 * printing to the list object set up in its constructor. Later tests hang two child lists under
 * the same master row, so they depend on the master's query, key and guard. A form takes its
 * connection from the data module, so the module must be attached to the app before a form is
 * built.
 */
#include "core/app.h"
#include "core/dm.h"
#include "core/recordlist.h"
#include "core/sablon.h"
#include "core/texthelpers.h"
#include "platform/db/memtable.h"
#include "platform/ui/colors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "support/test_database.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A record form as the later forms are written: its table, SQL, key, edits,
// search column, delete word and report; everything else is the template's.
class TFormMinta : public core::TFormSablon02 {
public:
    // The body runs after ZQueryMinta and DataSourceMinta are constructed, so their addresses can
    // be handed to the controls here. The edits must exist before SetUpList, which receives
    // DBEditNev: the edit that has the focus after an insert or after Enter in the grid.
    explicit TFormMinta(core::App& app) : TFormSablon02(app)
    {
        ZQueryMinta.setObjectName(QStringLiteral("ZQueryMinta"));
        // The two parameters narrow the list to the user's employer and site, which are 7 and 8 in
        // these tests. The sort on nev alone leaves ties, since addRows repeats the same names.
        ZQueryMinta.setSql(QStringLiteral("select *\nfrom minta\nwhere (minta_pkod=:pkod) and (minta_tkod=:tkod)\n"
                                          "order by nev"));
        ZQueryMinta.updateTable = QStringLiteral("minta");
        ZQueryMinta.keyField = QStringLiteral("minta_kod");

        auto* edits = new QFormLayout(PanelAlap);
        DBEditNev = new ui::DbEdit(PanelAlap);
        DBEditMegjegyzes = new ui::DbEdit(PanelAlap);
        DBDateEdit1 = new ui::DbDateEdit(PanelAlap);
        DBEditNev->setDataSource(&DataSourceMinta);
        DBEditNev->setDataField(QStringLiteral("nev"));
        DBEditMegjegyzes->setDataSource(&DataSourceMinta);
        DBEditMegjegyzes->setDataField(QStringLiteral("megjegyzes"));
        DBDateEdit1->setDataSource(&DataSourceMinta);
        DBDateEdit1->setDataField(QStringLiteral("datum_kelt"));
        core::AttachDateEditHelpers(DBDateEdit1);
        edits->addRow(QStringLiteral("Név:"), DBEditNev);
        edits->addRow(QStringLiteral("Megjegyzés:"), DBEditMegjegyzes);
        edits->addRow(QStringLiteral("Kelt:"), DBDateEdit1);

        // A button that reads a field: the name in capitals into the remark.
        SpeedButtonNagybetu = makeButton(PanelAlap, "SpeedButtonNagybetu", QStringLiteral("Nagybetű"));
        edits->addRow(QString(), SpeedButtonNagybetu);
        connect(SpeedButtonNagybetu, &QToolButton::clicked, this, [this] {
            core::Guarded([this] {
                // Counted before anything else in the handler, so a test can tell a handler that
                // never ran from one that ran and changed nothing.
                ++capitalsRun;
                // A browsed row has to enter edit before a field is written. The check lets an
                // insert or an edit already under way go on instead of starting another.
                if (!ZQueryMinta.isEditing())
                    ZQueryMinta.edit();
                // The remark column is varchar(20) while nev is varchar(40), so the capitals are
                // cut to 20 characters. A 30-letter name would otherwise be refused by the
                // database at the post.
                ZQueryMinta.fieldByName(QStringLiteral("megjegyzes"))
                    .setValue(core::UpperCaseHu(ZQueryMinta.fieldByName(QStringLiteral("nev")).asString()).left(20));
            });
        });
        // A drop-down whose choice derives another column, heard on the
        // combo box's own signal as some forms do.
        DBComboBoxFajta = ui::bound<ui::DbComboBox>(PanelAlap, QStringLiteral("DBComboBoxFajta"), &DataSourceMinta,
                                                    QStringLiteral("fajta"));
        DBComboBoxFajta->addItems({QStringLiteral("alap"), QStringLiteral("kiemelt")});
        edits->addRow(QStringLiteral("Fajta:"), DBComboBoxFajta);
        // DataSourceMinta is the context object, so the connection ends when it is destroyed. It
        // is declared after ZQueryMinta and so goes first, while the drop-down belongs to
        // PanelAlap and not to these members; a late text change can then no longer reach a query
        // that is gone.
        connect(DBComboBoxFajta, &QComboBox::currentTextChanged, &DataSourceMinta, [this](const QString& text) {
            // The signal also fires when the program changes the text, for example when another
            // row is shown. Only a row in edit or insert may take the derived value, so mere
            // browsing changes nothing.
            if (ZQueryMinta.isEditing())
                ZQueryMinta.fieldByName(QStringLiteral("aktiv")).setValue(text == QStringLiteral("kiemelt"));
        });
        // Records the field's value and not the text of the drop-down, so the tests see what had
        // been written to the row by the time the form was told.
        DBComboBoxFajta->onChange = [this] { fajtaChanges << ZQueryMinta.fieldByName(QStringLiteral("fajta")).asString(); };
        // A mark kept outside the row until the post, as a matrix is.
        LabelJel = makeLabel(PanelAlap, "LabelJel", QStringLiteral("A"));
        SpeedButtonJel = makeButton(PanelAlap, "SpeedButtonJel", QStringLiteral("Jel"));
        edits->addRow(LabelJel, SpeedButtonJel);
        // Only the label changes here; the field jel gets its value in beforePost. The row is put
        // into edit all the same, because without an edit there would be nothing to post or
        // cancel.
        connect(SpeedButtonJel, &QToolButton::clicked, this, [this] {
            LabelJel->setText(LabelJel->text() == QStringLiteral("A") ? QStringLiteral("B") : QStringLiteral("A"));
            if (!ZQueryMinta.isEditing())
                ZQueryMinta.edit();
        });

        // The third value of the field entry, true, makes nev required, and its label Név is the
        // word used in the warning. The delete word goes into the message shown when another table
        // still refers to the row.
        SetUpList({.query = &ZQueryMinta, .source = &DataSourceMinta, .searchField = QStringLiteral("nev"),
                   .deleteWord = QStringLiteral("Dolgozóhoz"), .fields = {{QStringLiteral("nev"), QStringLiteral("Név"), true}}},
                  DBEditNev);
        // The label is outside the row, so three hooks keep the two in step: this one copies the
        // mark into the row before it is stored, while a cancel and a move to another row copy the
        // stored mark back. Without the last two, a dropped mark would be written with the next
        // post.
        List.beforePost = [this] { ZQueryMinta.fieldByName(QStringLiteral("jel")).setValue(LabelJel->text()); };
        List.afterCancel = [this] { showJel(); };
        connect(&DataSourceMinta, &db::DataSource::scrolled, this, [this] { showJel(); });
    }

    // Shows the stored mark, with "A" standing for a closed query as well as for an empty or NULL
    // column. Rows from addRows have no mark, so they show "A", and their first post through the
    // form writes that "A" into the table.
    void showJel()
    {
        // The active check comes first because a closed query has no current row to read the mark
        // from.
        const QString stored = ZQueryMinta.isActive() ? ZQueryMinta.fieldByName(QStringLiteral("jel")).asString() : QString();
        LabelJel->setText(stored.isEmpty() ? QStringLiteral("A") : stored);
    }

    // Must stay above DataSourceMinta, which is built from its address and has to be destroyed
    // before it.
    db::Query ZQueryMinta{&dm().ZConnection};
    db::DataSource DataSourceMinta{&ZQueryMinta};
    ui::DbEdit* DBEditNev = nullptr;
    ui::DbEdit* DBEditMegjegyzes = nullptr;
    ui::DbDateEdit* DBDateEdit1 = nullptr;
    QToolButton* SpeedButtonNagybetu = nullptr;
    ui::DbComboBox* DBComboBoxFajta = nullptr;
    QLabel* LabelJel = nullptr;
    QToolButton* SpeedButtonJel = nullptr;
    // These four record what the handlers and the report did, so that tests can check calls that
    // leave no trace on the screen or in the table.
    int capitalsRun = 0;
    QStringList fajtaChanges;
    int previews = 0;
    // How many of the coming report runs shall fail; a test sets it just before printing.
    int failingPreviews = 0;

protected:
    void PreviewReport() override
    {
        // Counted before the possible throw, so failed runs are included: one failure followed by
        // a good retry adds two.
        ++previews;
        // The counter drops on each call, whether it throws or not. Set to 1, the first call
        // throws and leaves 0, and the second passes and leaves -1. It may go on below zero, since
        // a test assigns a fresh number before it wants another failure.
        if (failingPreviews-- > 0)
            throw std::runtime_error("nincs nyomtató");
    }
};

// Gives each test its own app, settings and dialog script, as GoogleTest builds a new fixture
// object per test. The database outlives that object, so SetUp has to drop and refill whatever a
// former test left in it.
class RecordForm : public testsupport::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function. Without this check
        // the code below would go on without a usable connection.
        if (HasFatalFailure())
            return;
        // Both referring tables are dropped together with minta, since their foreign keys would
        // block dropping it alone; minta_tetel may be there from a ChildLists test. The check on
        // megjegyzes gives tests a row the database refuses on demand: the word tilos fails, while
        // NULL passes because of "is distinct from". The user row carries a group's key, so users
        // are deleted before groups and the group is inserted first.
        conn().executeScript(QStringLiteral(
            "drop table if exists minta_tetel, minta_hivatkozo, minta;"
            "create table minta (minta_kod serial primary key, minta_pkod integer, minta_tkod integer,"
            "  minta_dkod integer, nev varchar(40), datum_kelt date, aktiv boolean,"
            "  megjegyzes varchar(20) check (megjegyzes is distinct from 'tilos'), fajta varchar(20), jel varchar(1),"
            "  c_userid varchar(20), c_date date, c_time varchar(10), m_userid varchar(20), m_date date,"
            "  m_time varchar(10), group_name varchar(20));"
            "create index minta_nev_idx on minta (nev, minta_kod);"
            "create table minta_hivatkozo (minta_hivatkozo_kod serial primary key,"
            "  minta_hivatkozo_mkod integer references minta (minta_kod));"
            "delete from zelvo_user; delete from zelvo_user_group;"
            "insert into zelvo_user_group (group_name) values ('rendelo');"
            "insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, partner_kod, telephely_kod)"
            "  select user_group_kod, 'Teszt', 'x', 'Teszt Elek', 'rendelo', 7, 8 from zelvo_user_group;"));
        // Written in lower case while the user row says Teszt. The stamps in c_userid and m_userid
        // are expected in this spelling.
        app.settings.LoginName = QStringLiteral("teszt");
        // Fifty rows to a page unless a test sets something else before it shows a form. The row
        // counts in the tests are chosen around it: 60 rows make two pages, 120 make three with 20
        // rows on the last.
        app.settings.LimitNum = 50;
        app.settings.LimitOff = false;
        app.settings.ColorForm = 0x0077D0FB;
        app.settings.ColorPanel = 0x008FD9FC;
        app.settings.ColorGrid = 0x00E0F3F3;
        app.settings.ColorGridTitle = 0x00B5E4F2;
        app.settings.ColorDBNav = 0x0005A2F5;
        // The forms initialise their queries from the connection of this module, so it is attached
        // and handed to the app before a test can build a form.
        auto dm = std::make_unique<core::TDM>(app);
        dm->attach(database().params());
        app.setDataModule(std::move(dm));

        // A one-row employee list held in memory. Its key 99 is what a new row is expected to
        // carry in minta_dkod.
        employees.addField(QStringLiteral("dolgozo_kod"), db::FieldType::Integer);
        employees.open();
        employees.append();
        employees.fieldByName(QStringLiteral("dolgozo_kod")).setValue(99);
        employees.post();
        app.EmployeeList = &employees;
    }

    // Rows of the user's employer and site: names cycling through `names`.
    void addRows(int count, const QStringList& names = {QStringLiteral("Kiss"), QStringLiteral("Nagy"),
                                                       QStringLiteral("Szabó")})
    {
        // The modulo picks the names in turn, starting with the second: with three names, g = 1
        // gives index 2 (Nagy), g = 2 gives index 3 (Szabó) and g = 3 gives index 1 (Kiss). The
        // names travel as one PostgreSQL array literal such as {"Kiss","Nagy","Szabó"}, so a name
        // containing a quote or a backslash would not fit here. Every row gets the same date,
        // which makes datum_kelt one long tie.
        conn().exec(QStringLiteral("insert into minta (minta_pkod, minta_tkod, nev, datum_kelt) "
                                   "select 7, 8, ($2::text[])[g % array_length($2::text[], 1) + 1], date '2024-01-01' "
                                   "from generate_series(1, $1) g"),
                    {count, QStringLiteral("{\"%1\"}").arg(names.join(QStringLiteral("\",\"")))});
        // Another site's rows never show.
        conn().exec(QStringLiteral("insert into minta (minta_pkod, minta_tkod, nev) values (7, 9, 'Idegen')"));
    }
    // Returns a form that is shown and whose window is active, because the focus checks and the
    // key handling depend on an active window. The caller owns the form, and settings such as
    // LimitNum must be set before this call. The wait is an EXPECT, as ASSERT cannot be used in a
    // function that returns a value.
    std::unique_ptr<TFormMinta> showForm()
    {
        auto form = std::make_unique<TFormMinta>(app);
        form->ensureCreated();
        form->show();
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }
    // Counts site 8 only, which leaves out the foreign row that addRows puts at site 9.
    int rowsInTable() { return conn().scalar(QStringLiteral("select count(*) from minta where minta_tkod = 8")).toInt(); }
    // Reads the stored value past the form's query, so a test can tell what is in the table from
    // what is only in the edit buffer. A column name cannot be a bound parameter and is put into
    // the text, so callers pass fixed names. The tests read an invalid QVariant as NULL.
    QVariant column(qlonglong key, const char* name)
    {
        return conn().scalar(QStringLiteral("select %1 from minta where minta_kod = $1").arg(QLatin1String(name)), {key});
    }
    static qlonglong currentKey(const TFormMinta& f)
    {
        return f.ZQueryMinta.fieldByName(QStringLiteral("minta_kod")).asInteger();
    }
    QStringList messages() const { return script.texts(); }

    core::App app;
    db::MemTable employees;
    // Must be declared before scriptScope, which is built on it and has to be destroyed first.
    ui::Script script;
    ui::ScriptScope scriptScope{script};
};

// Types text as keystrokes (QTest::keyClicks takes ASCII only).
void typeText(QWidget* w, const QString& text)
{
    // The key code is taken from the capital letter, as Qt's key codes for Latin-1 letters equal
    // the capital's code: á gives Á, 0xC1. A letter beyond that range, such as ő with its capital
    // at 0x150, is sent as Key_unknown. The edit still receives the right letter, because the
    // event carries the character itself as text.
    for (const QChar c : text) {
        const char16_t up = c.toUpper().unicode();
        const auto key = up < 0x100 && c.isPrint() ? Qt::Key(up) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, w, key, QString(c), Qt::NoModifier);
    }
}

// One notch of the mouse wheel over the grid (toward the user for a negative delta).
void turnWheel(ui::DbGrid* grid, int delta)
{
    // Qt delivers wheel events of a scroll area to its viewport, so both the position and the
    // receiver are the viewport's. The delta goes into the angle argument, where 120 is one notch;
    // the pixel delta stays empty.
    const QPointF at(10, 10);
    QWheelEvent wheel(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &wheel);
}

// The exact text is compared in three places: for actions refused during an edit, for the question
// of the close box, and for child lists refused by their master or by each other.
const QString GuardText = QStringLiteral("Az adatok még szerkesztés alatt vannak. Először rögzítsük!");

// The expected enabled state of the four paging buttons, in their order on the form, so a test can
// write a whole state as one braced list.
struct PageButtons {
    bool first, prior, next, last;
};

void expectPageButtons(const TFormMinta& f, PageButtons b, const char* where)
{
    EXPECT_EQ(f.SpeedButton_Of_First->isEnabled(), b.first) << where;
    EXPECT_EQ(f.SpeedButton_Of_Prior->isEnabled(), b.prior) << where;
    EXPECT_EQ(f.SpeedButton_Of_Next->isEnabled(), b.next) << where;
    EXPECT_EQ(f.SpeedButton_Of_Last->isEnabled(), b.last) << where;
}

TEST_F(RecordForm, ListPagesThroughEveryRowOnce)
{
    addRows(120);
    // Limits of 0 and -5 must fall back to 50. With 120 rows that is 50 + 50 + 20, so three pages;
    // 25 gives five pages with 20 on the last; 120 fills one page exactly and must not open an
    // empty second one; 7 gives 17 full pages (119 rows) and an eighteenth with a single row.
    const struct {
        int limitNum;
        const char* pages;
        int lastPageRows;
    } cases[] = {{50, "/ 3", 20}, {0, "/ 3", 20}, {-5, "/ 3", 20}, {25, "/ 5", 20}, {120, "/ 1", 120}, {7, "/ 18", 1}};
    for (const auto& c : cases) {
        app.settings.LimitNum = c.limitNum;
        auto f = showForm();
        const int limit = c.limitNum > 0 ? c.limitNum : 50;
        EXPECT_EQ(f->Label_maxlines->text(), QStringLiteral("120")) << c.limitNum;
        EXPECT_EQ(f->Label_Of_Max->text(), QLatin1String(c.pages)) << c.limitNum;
        EXPECT_EQ(f->Label_limit->text(), QString::number(limit)) << c.limitNum;
        EXPECT_EQ(f->Label_Of_No->text(), QStringLiteral("1"));
        EXPECT_EQ(f->RowCount(), 120);
        const bool onePage = f->PageCount() == 1;
        expectPageButtons(*f, {false, false, !onePage, !onePage}, "first page");
        EXPECT_TRUE(f->DBGrid->hasFocus());

        QSet<qlonglong> seen;
        // Gathers the keys of the page on show and leaves the cursor at its end. The set swallows
        // repeats, so a row shown twice in place of a skipped one leaves fewer than 120 keys.
        auto collect = [&] {
            for (f->ZQueryMinta.first(); !f->ZQueryMinta.eof(); f->ZQueryMinta.next())
                seen.insert(currentKey(*f));
        };
        collect();
        for (int page = 2; page <= f->PageCount(); ++page) {
            f->SpeedButton_Of_Next->click();
            EXPECT_EQ(f->Label_Of_No->text(), QString::number(page));
            collect();
        }
        EXPECT_EQ(seen.size(), 120) << "a row shown twice or skipped, limit " << c.limitNum;
        EXPECT_EQ(f->ZQueryMinta.recordCount(), c.lastPageRows);
        expectPageButtons(*f, {!onePage, !onePage, false, false}, "last page");

        f->SpeedButton_Of_First->click();
        EXPECT_EQ(f->Label_Of_No->text(), QStringLiteral("1"));
        // With one page, Last and Prior are disabled and a click on them does nothing, so there is
        // no movement to check.
        if (!onePage) {
            f->SpeedButton_Of_Last->click();
            EXPECT_EQ(f->Label_Of_No->text(), QString::number(f->PageCount()));
            f->SpeedButton_Of_Prior->click();
            EXPECT_EQ(f->Label_Of_No->text(), QString::number(f->PageCount() - 1));
        }
        f->close();
        EXPECT_FALSE(f->ZQueryMinta.isActive());   // closed with the form
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

// Deep pages are read by key from the page before or from the list's end;
// every page must still hold the rows the OFFSET form gives, whichever way
// the user reaches it, with ties and NULLs in the sort column.
TEST_F(RecordForm, EveryWayToAPageShowsTheRowsOfTheOffsetForm)
{
    // 95 rows: three names in turn (long runs of ties), and every seventh without a name.
    addRows(95);
    // The table is new, so the keys start at 1 and this hits 7, 14, 21 and so on. PostgreSQL sorts
    // NULLs last in ascending order and first in descending order, so these rows land at opposite
    // ends of the list in the first two orders.
    conn().exec(QStringLiteral("update minta set nev = null where minta_kod % 7 = 0"));
    // The orders differ in what makes reading by key hard: ties with NULLs last, the same
    // reversed, the unique key itself, a first column that is equal in every row so that the
    // second decides, and an expression instead of a plain column.
    const struct {
        const char* order;
    } orders[] = {{"order by nev"}, {"order by nev desc"}, {"order by minta_kod desc"}, {"order by datum_kelt, nev"},
                  {"order by coalesce(nev, 'Z') desc"}};
    app.settings.LimitNum = 7;
    for (const auto& o : orders) {
        const QString where = QStringLiteral("select *\nfrom minta\nwhere (minta_pkod=:pkod) and (minta_tkod=:tkod)\n");
        auto f = std::make_unique<TFormMinta>(app);
        // The order is replaced before ensureCreated and show, so the form's first read already
        // uses it.
        f->ZQueryMinta.setSql(where + QLatin1String(o.order));
        f->ensureCreated();
        f->show();
        const int pages = f->PageCount();
        // 95 rows at 7 to a page are 13 full pages and one of 4. The page numbers used below rest
        // on this, hence the fatal check.
        ASSERT_EQ(pages, 14) << o.order;
        // The page as the OFFSET form reads it.
        auto expected = [&](int page) {
            QList<qlonglong> keys;
            db::Query q(&conn());
            // The key is added as the last sort column. Without it the order among equal names
            // would be undefined, and two OFFSET reads could place the same row on different
            // pages. Page 3, for example, skips (3 - 1) * 7 = 14 rows and reads the fifteenth to
            // the twenty-first.
            q.setSql(QStringLiteral("select minta_kod\nfrom minta\nwhere minta_pkod = 7 and minta_tkod = 8\n%1, minta_kod\n"
                                    "limit 7 offset %2")
                         .arg(QLatin1String(o.order))
                         .arg((page - 1) * 7));
            q.open();
            for (; !q.eof(); q.next())
                keys << q.field(0).asInteger();
            return keys;
        };
        auto shown = [&] {
            QList<qlonglong> keys;
            for (f->ZQueryMinta.first(); !f->ZQueryMinta.eof(); f->ZQueryMinta.next())
                keys << currentKey(*f);
            return keys;
        };
        // Compares the list's page number, the label, the total and the rows themselves, since any
        // one of them could be right while another is stale. The fatal check leaves only this
        // lambda, so the loops around it go on with the next page.
        auto expectPage = [&](int page, const char* how) {
            ASSERT_TRUE(f->ZQueryMinta.isActive()) << o.order << ", " << how << ": " << messages().join('|').toStdString();
            EXPECT_EQ(f->List.Page(), page) << o.order << ", " << how;
            EXPECT_EQ(f->Label_Of_No->text(), QString::number(page)) << o.order << ", " << how;
            EXPECT_EQ(f->RowCount(), 95) << o.order << ", " << how;
            EXPECT_EQ(shown(), expected(page)) << o.order << ", " << how << " to page " << page;
        };
        // Forward to the end, then back to page one, so each page is reached from both neighbours.
        // The page reached by Last is checked separately below.
        for (int page = 2; page <= pages; ++page) {
            f->SpeedButton_Of_Next->click();
            expectPage(page, "next");
        }
        for (int page = pages - 1; page >= 1; --page) {
            f->SpeedButton_Of_Prior->click();
            expectPage(page, "prior");
        }
        f->SpeedButton_Of_Last->click();
        expectPage(pages, "last");
        // With 14 pages these are 7, 8 and 3: a jump back from the last page, a step to the
        // neighbouring page, and a jump toward the start.
        for (int page : {pages / 2, pages / 2 + 1, 3}) {
            f->List.SetPage(page);   // straight to a page, as a refresh on it reads it
            // SetPage only names the page; the rows are compared after this call has read them.
            // The second call reads the same page again and must give the same rows.
            f->List.RefreshList(false);
            expectPage(page, "jump");
            f->List.RefreshList(false);
            expectPage(page, "refresh");
        }
        // A row posted before the page, then the page refreshed: the count follows.
        conn().exec(QStringLiteral("insert into minta (minta_pkod, minta_tkod, nev) values (7, 8, 'Aba')"));
        f->List.RefreshList(false);
        // The new row went in by SQL behind the form's back, so 96 shows that the refresh counts
        // again. Page 3 is a full page before and after, so it still holds 7 rows.
        EXPECT_EQ(f->RowCount(), 96) << o.order;
        EXPECT_EQ(f->ZQueryMinta.recordCount(), 7) << o.order;
        // Brings the table back to 95 rows, which the next order's page count relies on.
        conn().exec(QStringLiteral("delete from minta where nev = 'Aba'"));
        f->close();
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(RecordForm, ShowingColoursTheFormAndRestartsOnPageOne)
{
    addRows(60);
    auto f = showForm();
    // Leaves the form on the second of two pages, so the label showing 1 after the reopening
    // proves a restart and not just an unchanged value.
    f->SpeedButton_Of_Next->click();
    f->close();
    f->show();
    EXPECT_EQ(f->Label_Of_No->text(), QStringLiteral("1"));
    EXPECT_EQ(f->palette().color(QPalette::Window), ui::fromTColor(app.settings.ColorForm));
    EXPECT_EQ(f->PanelAlap->palette().color(QPalette::Window), ui::fromTColor(app.settings.ColorPanel));
    EXPECT_EQ(f->DBNavPanel->palette().color(QPalette::Window), ui::fromTColor(app.settings.ColorDBNav));
    EXPECT_EQ(f->DBGrid->palette().color(QPalette::Base), ui::fromTColor(app.settings.ColorGrid));
    EXPECT_EQ(f->minimumSize(), QSize(795, 498));
    EXPECT_EQ(f->PanelClient->width(), 787);
}

TEST_F(RecordForm, EmptyListHasNoPagesAndNothingToDeleteOrPrint)
{
    auto f = showForm();
    EXPECT_EQ(f->Label_Of_Max->text(), QStringLiteral("/ 0"));
    EXPECT_EQ(f->Label_maxlines->text(), QStringLiteral("0"));
    expectPageButtons(*f, {false, false, false, false}, "empty");
    // No answer is queued, and the list of messages must stay empty: on an empty list Delete may
    // not even ask its question, and F5 may neither warn nor start the report.
    QTest::keyClick(f->DBGrid, Qt::Key_Delete);
    QTest::keyClick(f->DBGrid, Qt::Key_F5);
    EXPECT_EQ(f->previews, 0);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(RecordForm, InsertTakesTheDefaultsAndPostStampsTheRow)
{
    addRows(3);
    auto f = showForm();
    f->SpeedButtonInsert->click();
    db::Query& q = f->ZQueryMinta;
    ASSERT_EQ(q.state(), db::State::Insert);
    EXPECT_TRUE(f->DBEditNev->hasFocus());
    EXPECT_GT(currentKey(*f), 0);   // known from the insert on
    EXPECT_EQ(q.fieldByName(QStringLiteral("minta_dkod")).asInteger(), 99);
    EXPECT_EQ(q.fieldByName(QStringLiteral("minta_pkod")).asInteger(), 7);
    EXPECT_EQ(q.fieldByName(QStringLiteral("minta_tkod")).asInteger(), 8);
    // Checked for NULL apart from its value, because the default has to be a real false and not a
    // column left empty.
    EXPECT_FALSE(q.fieldByName(QStringLiteral("aktiv")).isNull());
    EXPECT_FALSE(q.fieldByName(QStringLiteral("aktiv")).asBool());
    EXPECT_EQ(q.fieldByName(QStringLiteral("datum_kelt")).asDate(), QDate::currentDate());
    for (QToolButton* b : {f->SpeedButtonInsert, f->SpeedButtonDelete, f->SpeedButtonPrint, f->SpeedButton_Refresh})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(f->SpeedButtonPost->isEnabled());

    typeText(f->DBEditNev, QStringLiteral("Kovács Anna"));
    QTest::keyClick(f->DBEditNev, Qt::Key_F2);
    ASSERT_EQ(q.state(), db::State::Browse) << messages().join(QLatin1Char('|')).toStdString();
    const qlonglong key = currentKey(*f);
    // The list is sorted by nev, so the new row belongs between Kiss and Nagy and not at the end.
    // It has to be found there and be current, with the key it was given at the insert.
    EXPECT_EQ(q.fieldByName(QStringLiteral("nev")).asString(), QStringLiteral("Kovács Anna"));   // the posted row is current
    EXPECT_EQ(column(key, "nev").toString(), QStringLiteral("Kovács Anna"));
    EXPECT_EQ(column(key, "c_userid").toString(), QStringLiteral("teszt"));
    EXPECT_EQ(column(key, "c_date").toDate(), QDate::currentDate());
    EXPECT_EQ(column(key, "group_name").toString(), QStringLiteral("rendelo"));
    EXPECT_EQ(column(key, "minta_dkod").toInt(), 99);
    // A first post fills only the creation columns; the change columns stay NULL until the row is
    // edited.
    EXPECT_FALSE(column(key, "m_userid").isValid());
    EXPECT_EQ(f->Label_maxlines->text(), QStringLiteral("4"));
    EXPECT_TRUE(f->DBGrid->hasFocus());
    for (QToolButton* b : {f->SpeedButtonInsert, f->SpeedButtonDelete, f->SpeedButtonPrint, f->SpeedButton_Refresh})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_FALSE(f->SpeedButtonPost->isEnabled());

    // Enter in the grid edits the row; the change columns are stamped.
    QTest::keyClick(f->DBGrid, Qt::Key_Return);
    ASSERT_EQ(q.state(), db::State::Edit);
    EXPECT_TRUE(f->DBEditNev->hasFocus());
    EXPECT_FALSE(f->SpeedButtonInsert->isEnabled());
    f->DBEditMegjegyzes->setFocus();
    typeText(f->DBEditMegjegyzes, QStringLiteral("javítva"));
    f->SpeedButtonPost->click();
    ASSERT_EQ(q.state(), db::State::Browse);
    EXPECT_EQ(column(key, "megjegyzes").toString(), QStringLiteral("javítva"));
    EXPECT_EQ(column(key, "m_userid").toString(), QStringLiteral("teszt"));
    EXPECT_EQ(column(key, "c_userid").toString(), QStringLiteral("teszt"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(RecordForm, RequiredFieldAndRefusedPostKeepTheRow)
{
    auto f = showForm();
    db::Query& q = f->ZQueryMinta;
    QTest::keyClick(f->DBGrid, Qt::Key_Insert);
    ASSERT_EQ(q.state(), db::State::Insert);
    // The required field is checked before anything goes to the database: one warning, the row
    // still in insert, and no row in the table.
    QTest::keyClick(f->DBEditNev, Qt::Key_F2);
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown().last().text, QStringLiteral("A(z) Név nem maradhat üresen!"));
    EXPECT_EQ(script.shown().last().caption, QStringLiteral("Figyelmeztetés a felhasználónak"));
    EXPECT_EQ(q.state(), db::State::Insert);
    EXPECT_EQ(rowsInTable(), 0);

    // The database refuses the row: rolled back, the user is told, the typed values stay.
    script.clear();
    f->DBEditNev->setFocus();
    typeText(f->DBEditNev, QStringLiteral("Nagy Béla"));
    f->DBEditMegjegyzes->setFocus();
    typeText(f->DBEditMegjegyzes, QStringLiteral("tilos"));
    QTest::keyClick(f->DBEditMegjegyzes, Qt::Key_F2);
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_TRUE(script.shown().last().text.startsWith(QStringLiteral("Az adatok rögzítése nem sikerült!\n\n")))
        << script.shown().last().text.toStdString();
    EXPECT_EQ(q.state(), db::State::Insert);
    EXPECT_EQ(f->DBEditNev->text(), QStringLiteral("Nagy Béla"));
    EXPECT_EQ(f->DBEditMegjegyzes->text(), QStringLiteral("tilos"));
    EXPECT_TRUE(f->SpeedButtonPost->isEnabled());
    EXPECT_EQ(rowsInTable(), 0);
    // PostgreSQL refuses further statements in a failed transaction until it is rolled back. One
    // left open would spoil the corrected post below as well as the other reads on this
    // connection.
    EXPECT_FALSE(conn().inTransaction());

    // Corrected, it is stored.
    f->DBEditMegjegyzes->selectAll();
    typeText(f->DBEditMegjegyzes, QStringLiteral("rendben"));
    QTest::keyClick(f->DBEditMegjegyzes, Qt::Key_F2);
    EXPECT_EQ(q.state(), db::State::Browse);
    EXPECT_EQ(rowsInTable(), 1);
}

TEST_F(RecordForm, EditingGuardStopsTheOtherActions)
{
    addRows(60);
    auto f = showForm();
    db::Query& q = f->ZQueryMinta;
    turnWheel(f->DBGrid, -120);   // browsing, the wheel moves one row
    EXPECT_EQ(q.recNo(), 2);
    turnWheel(f->DBGrid, 120);
    EXPECT_EQ(q.recNo(), 1);
    f->SpeedButtonInsert->click();
    typeText(f->DBEditNev, QStringLiteral("Félkész"));
    const qlonglong editedKey = currentKey(*f);

    f->DBGrid->setFocus();
    const QRect secondRow = f->DBGrid->visualRect(f->DBGrid->model()->index(3, 0));
    // Each action must end in exactly one warning and leave the inserted row as it was. Insert,
    // Delete and Print are tried by key because their buttons are disabled during an edit and
    // would swallow a click. The click on Next needs a second page to exist, which is why there
    // are 60 rows.
    const std::function<void()> attempts[] = {
        [&] { QTest::keyClick(f->DBGrid, Qt::Key_Insert); },
        [&] { QTest::keyClick(f->DBGrid, Qt::Key_Delete); },
        [&] { QTest::keyClick(f->DBGrid, Qt::Key_Return); },
        [&] { QTest::keyClick(f->DBGrid, Qt::Key_Down); },
        [&] { QTest::keyClick(f->DBGrid, Qt::Key_K); },
        [&] { QTest::mouseClick(f->DBGrid->viewport(), Qt::LeftButton, {}, secondRow.center()); },
        [&] { turnWheel(f->DBGrid, -120); },
        [&] { f->SpeedButton_Of_Next->click(); },
        [&] { f->SpeedButtonLimitOff->click(); },
        [&] { QTest::keyClick(f->DBGrid, Qt::Key_F5); },
    };
    int n = 0;
    for (const auto& attempt : attempts) {
        // Emptied before each attempt, so the count of one belongs to that attempt alone. The
        // number in the failure text is the zero-based position in the table above.
        script.clear();
        attempt();
        ASSERT_EQ(script.shown().size(), 1) << "attempt " << n;
        EXPECT_EQ(script.shown().first().text, GuardText) << "attempt " << n;
        EXPECT_EQ(script.shown().first().caption, QStringLiteral("Figyelmeztetés a felhasználónak!")) << "attempt " << n;
        EXPECT_EQ(q.state(), db::State::Insert) << "attempt " << n;
        EXPECT_EQ(currentKey(*f), editedKey) << "attempt " << n;
        EXPECT_EQ(f->DBEditNev->text(), QStringLiteral("Félkész")) << "attempt " << n;
        ++n;
    }
    EXPECT_EQ(f->Label_Of_No->text(), QStringLiteral("1"));
    EXPECT_FALSE(app.settings.LimitOff);
    EXPECT_EQ(f->previews, 0);
    EXPECT_FALSE(f->PanelFind->isVisibleTo(f.get()));
    EXPECT_EQ(rowsInTable(), 60);
}

TEST_F(RecordForm, DeleteAsksAndNamesTheReferringTable)
{
    addRows(2, {QStringLiteral("Alfa"), QStringLiteral("Béta")});
    auto f = showForm();
    db::Query& q = f->ZQueryMinta;
    ASSERT_TRUE(q.locate(QStringLiteral("nev"), QStringLiteral("Alfa"), db::LocateMode::Exact));
    const qlonglong alfa = currentKey(*f);
    // The foreign key of this row makes the database refuse to delete Alfa, while Béta has no such
    // row and can go.
    conn().exec(QStringLiteral("insert into minta_hivatkozo (minta_hivatkozo_mkod) values ($1)"), {alfa});

    // No: nothing happens.
    script.answerNext(ui::Dialogs::No);
    QTest::keyClick(f->DBGrid, Qt::Key_Delete);
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown().first().text, QStringLiteral("Végrehajtható a törlés?"));
    EXPECT_EQ(script.shown().first().caption, QStringLiteral("Figyelmeztetés a felhasználónak"));
    EXPECT_EQ(script.shown().first().buttons, ui::Dialogs::Buttons::YesNo);
    EXPECT_EQ(rowsInTable(), 2);

    // Yes on a row that another table refers to: the master message.
    script.clear();
    script.answerNext(ui::Dialogs::Yes);
    f->SpeedButtonDelete->click();
    // The first dialog is the question and the second the refusal. The refused delete must leave
    // the row in the list and current, and no transaction open.
    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_EQ(script.shown().last().text,
              QStringLiteral("Tartoznak még adatok a Dolgozóhoz!\n\nA minta_hivatkozo táblában vannak adatok!"));
    EXPECT_EQ(rowsInTable(), 2);
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_EQ(currentKey(*f), alfa);
    EXPECT_FALSE(conn().inTransaction());

    // A detail form says only that the delete cannot be done.
    f->List.config.deleteWord.clear();
    // Cleared on the live form: the word is looked up at the time of the delete, so the next
    // refusal already uses the general message.
    script.clear();
    script.answerNext(ui::Dialogs::Yes);
    f->SpeedButtonDelete->click();
    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_EQ(script.shown().last().text, QStringLiteral("A törlés nem hajtható végre!"));

    // A free row goes, and the list is read again.
    ASSERT_TRUE(q.locate(QStringLiteral("nev"), QStringLiteral("Béta"), db::LocateMode::Exact));
    script.clear();
    script.answerNext(ui::Dialogs::Yes);
    f->SpeedButtonDelete->click();
    EXPECT_EQ(script.shown().size(), 1);
    EXPECT_EQ(rowsInTable(), 1);
    EXPECT_EQ(f->Label_maxlines->text(), QStringLiteral("1"));
}

TEST_F(RecordForm, EscapeCancelsThenClosesTheForm)
{
    addRows(2);
    auto f = showForm();
    db::Query& q = f->ZQueryMinta;
    f->SpeedButtonInsert->click();
    typeText(f->DBEditNev, QStringLiteral("Elvetett"));
    // The same key does two things, depending on the state. The first press only drops the new row
    // and gives the focus back to the grid; with nothing in edit, the press below closes the form
    // with mrCancel.
    QTest::keyClick(f->DBEditNev, Qt::Key_Escape);
    EXPECT_EQ(q.state(), db::State::Browse);
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_TRUE(f->DBGrid->hasFocus());
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->SpeedButtonInsert->isEnabled());
    EXPECT_FALSE(f->SpeedButtonPost->isEnabled());

    QTest::keyClick(f->DBGrid, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->modalResult(), ui::mrCancel);
    EXPECT_FALSE(q.isActive());
    EXPECT_EQ(rowsInTable(), 2);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(RecordForm, CloseBoxWhileEditingAsksWhetherToStoreFirst)
{
    // The close box (or the system's close key) sends the window a close event.
    const struct {
        int answer;
        const char* typed;      // "tilos": the database refuses the row
        bool closed;
        int rowsStored;
    } cases[] = {
        {ui::Dialogs::Yes, "Megtartott", true, 1},
        {ui::Dialogs::Yes, "tilos", false, 0},      // a refused post keeps the form open with the row
        {ui::Dialogs::No, "Elvetett", true, 0},
        {ui::Dialogs::Cancel, "Folytatott", false, 0},
    };
    for (const auto& c : cases) {
        // A case may leave a stored row behind, and rowsStored counts from zero.
        conn().exec(QStringLiteral("delete from minta"));
        auto f = showForm();
        db::Query& q = f->ZQueryMinta;
        f->SpeedButtonInsert->click();
        // Fills the required name, so that the remark alone decides whether the post succeeds. A
        // missing name would stop the post with a different message.
        typeText(f->DBEditNev, QStringLiteral("Próba"));
        f->DBEditMegjegyzes->setFocus();
        typeText(f->DBEditMegjegyzes, QString::fromUtf8(c.typed));
        script.clear();
        // Queued before close, because the question is answered while close is still running.
        script.answerNext(c.answer);
        f->close();
        ASSERT_FALSE(script.shown().isEmpty()) << c.typed;
        // The first message is looked at, not the last: in the case with the refused post, the
        // database's message follows the question.
        EXPECT_EQ(script.shown().first().text, GuardText) << c.typed;
        EXPECT_EQ(script.shown().first().buttons, ui::Dialogs::Buttons::YesNoCancel) << c.typed;
        EXPECT_EQ(f->isVisible(), !c.closed) << c.typed;
        EXPECT_EQ(rowsInTable(), c.rowsStored) << c.typed;
        if (!c.closed) {
            EXPECT_EQ(q.state(), db::State::Insert) << c.typed;
            EXPECT_EQ(f->DBEditMegjegyzes->text(), QString::fromUtf8(c.typed)) << c.typed;
        }
    }
    // Nothing being edited: the form closes without a question.
    auto f = showForm();
    script.clear();
    f->close();
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(RecordForm, LimitSwitchAsksAndHoldsForEveryList)
{
    addRows(120);
    auto f = showForm();
    const QString question = QStringLiteral(
        "A sorlimit kikapcsolása a teljes tétellista megjelenítését eredményezi.\n"
        "Ennek a funkciónak a bekapcsolása internetes elérés esetén több 10 másodpercig is eltarthat.\n"
        "Végrehajtásra kerülhet a sorlimit kikapcsolása?");
    // Moves to page two first, so that page 1 after the switch shows a real return to the start.
    // Answering No must leave this page as it was, with its full 50 rows.
    f->SpeedButton_Of_Next->click();

    script.answerNext(ui::Dialogs::No);
    f->SpeedButtonLimitOff->click();
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown().first().text, question);
    EXPECT_EQ(script.shown().first().caption, QStringLiteral("Limit felügyelés"));
    EXPECT_FALSE(app.settings.LimitOff);
    EXPECT_EQ(f->ZQueryMinta.recordCount(), 50);

    script.answerNext(ui::Dialogs::Yes);
    // The switch lives in the app's settings and not in the form. That is why the second form
    // below opens unpaged without being asked, and why the buttons and the paging panel are
    // checked there again.
    f->SpeedButtonLimitOff->click();
    EXPECT_TRUE(app.settings.LimitOff);
    EXPECT_EQ(f->ZQueryMinta.recordCount(), 120);
    EXPECT_EQ(f->Label_maxlines->text(), QStringLiteral("120"));
    EXPECT_EQ(f->Label_Of_No->text(), QStringLiteral("1"));
    EXPECT_FALSE(f->SpeedButtonLimitOn->isHidden());
    EXPECT_TRUE(f->SpeedButtonLimitOff->isHidden());
    EXPECT_TRUE(f->Panel_offset->isHidden());

    // Another list shown now is unpaged too.
    {
        auto other = showForm();
        EXPECT_EQ(other->ZQueryMinta.recordCount(), 120);
        EXPECT_FALSE(other->SpeedButtonLimitOn->isHidden());
        EXPECT_TRUE(other->Panel_offset->isHidden());
        other->close();
    }

    script.clear();
    f->SpeedButtonLimitOn->click();
    EXPECT_TRUE(script.shown().isEmpty());   // switching it on asks nothing
    EXPECT_FALSE(app.settings.LimitOff);
    EXPECT_EQ(f->ZQueryMinta.recordCount(), 50);
    EXPECT_FALSE(f->Panel_offset->isHidden());
    EXPECT_TRUE(f->SpeedButtonLimitOn->isHidden());
    EXPECT_EQ(f->Label_Of_Max->text(), QStringLiteral("/ 3"));
}

TEST_F(RecordForm, TypingInTheGridFindsByPrefix)
{
    addRows(3, {QStringLiteral("Kovács Béla"), QStringLiteral("Kiss Anna"), QStringLiteral("Nagy Péter")});
    auto f = showForm();
    db::Query& q = f->ZQueryMinta;
    EXPECT_EQ(q.fieldByName(QStringLiteral("nev")).asString(), QStringLiteral("Kiss Anna"));
    // Kiss Anna is already the first row. Moving away from it first makes the match on K below a
    // real move of the cursor.
    q.last();

    QTest::keyClick(f->DBGrid, Qt::Key_K, Qt::NoModifier);   // a lower-case k
    EXPECT_TRUE(f->PanelFind->isVisibleTo(f.get()));
    EXPECT_TRUE(f->EditFind->hasFocus());
    EXPECT_EQ(f->EditFind->text(), QStringLiteral("K"));
    EXPECT_EQ(f->EditFind->selectedText(), QStringLiteral("K"));   // selected: the next key replaces it
    EXPECT_EQ(q.fieldByName(QStringLiteral("nev")).asString(), QStringLiteral("Kiss Anna"));

    // The selected K is replaced by the first keystroke, and the field capitalises the first
    // letter, so kov reads Kov. The search then leaves Kiss Anna for the first name starting with
    // Kov.
    typeText(f->EditFind, QStringLiteral("kov"));
    EXPECT_EQ(f->EditFind->text(), QStringLiteral("Kov"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("nev")).asString(), QStringLiteral("Kovács Béla"));

    // A second word can be typed; an unknown prefix leaves the row.
    f->EditFind->clear();
    typeText(f->EditFind, QStringLiteral("nagy p"));
    EXPECT_EQ(f->EditFind->text(), QStringLiteral("Nagy p"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("nev")).asString(), QStringLiteral("Nagy Péter"));
    typeText(f->EditFind, QStringLiteral("x"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("nev")).asString(), QStringLiteral("Nagy Péter"));

    f->DBGrid->setFocus();
    EXPECT_FALSE(f->PanelFind->isVisibleTo(f.get()));
}

TEST_F(RecordForm, PrintRunsTheReportWithOneRetry)
{
    addRows(2);
    auto f = showForm();
    QTest::keyClick(f->DBGrid, Qt::Key_F5);
    EXPECT_EQ(f->previews, 1);
    EXPECT_TRUE(messages().isEmpty());

    // One failure and one good retry add two runs, from 1 to 3, and the user hears nothing. With
    // two failures the count goes from 3 to 5: there is no third try, and one general message is
    // shown in place of the text of the exception.
    f->failingPreviews = 1;   // fails once, the retry works
    f->SpeedButtonPrint->click();
    EXPECT_EQ(f->previews, 3);
    EXPECT_TRUE(messages().isEmpty());

    f->failingPreviews = 2;
    f->SpeedButtonPrint->click();
    EXPECT_EQ(f->previews, 5);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Hiba a nyomtatás során! Próbálja újra")});
}

TEST_F(RecordForm, RefreshFindsTheRowAgainAndPostKeepsThePage)
{
    addRows(120);
    auto f = showForm();
    db::Query& q = f->ZQueryMinta;
    f->SpeedButton_Of_Last->click();
    // The last page holds rows 101 to 120, so this is the fifth of those. The name added next
    // sorts after every Szabó and goes to the end of the same page, so the chosen row stays on
    // page three and can be found again by its key.
    q.setRecNo(5);
    const qlonglong key = currentKey(*f);
    conn().exec(QStringLiteral("insert into minta (minta_pkod, minta_tkod, nev) values (7, 8, 'Zsoltné')"));
    f->SpeedButton_Refresh->click();
    EXPECT_EQ(f->Label_maxlines->text(), QStringLiteral("121"));
    EXPECT_EQ(currentKey(*f), key);

    // A row edited on the last page stays current there after the post.
    QTest::keyClick(f->DBGrid, Qt::Key_Return);
    f->DBEditMegjegyzes->setFocus();
    typeText(f->DBEditMegjegyzes, QStringLiteral("harmadik"));
    QTest::keyClick(f->DBEditMegjegyzes, Qt::Key_F2);
    EXPECT_EQ(f->Label_Of_No->text(), QStringLiteral("3"));
    EXPECT_EQ(currentKey(*f), key);
    EXPECT_EQ(q.fieldByName(QStringLiteral("megjegyzes")).asString(), QStringLiteral("harmadik"));
}

TEST_F(RecordForm, DeleteKeyInADateEditEmptiesTheDate)
{
    addRows(1);
    auto f = showForm();
    db::Query& q = f->ZQueryMinta;
    const qlonglong key = currentKey(*f);
    EXPECT_EQ(f->DBDateEdit1->palette().color(QPalette::Base), ui::fromTColor(core::DateEditFilledColor));

    // A browsed row: stored at once.
    f->DBDateEdit1->setFocus();
    QTest::keyClick(f->DBDateEdit1, Qt::Key_Delete);
    // The state alone does not show that anything was stored, since the row was browsed before the
    // key as well. The NULL in the table and the change stamp below prove a full post.
    EXPECT_EQ(q.state(), db::State::Browse);
    EXPECT_FALSE(column(key, "datum_kelt").isValid());
    EXPECT_EQ(column(key, "m_userid").toString(), QStringLiteral("teszt"));
    EXPECT_EQ(f->DBDateEdit1->text(), QString());
    EXPECT_EQ(f->DBDateEdit1->palette().color(QPalette::Base), ui::fromTColor(ui::clWindow));

    // A new row: only the edit buffer.
    f->SpeedButtonInsert->click();
    // The insert puts today's date in as its default, so the field has to turn back from the empty
    // colour to the filled one.
    EXPECT_EQ(f->DBDateEdit1->palette().color(QPalette::Base), ui::fromTColor(core::DateEditFilledColor));
    f->DBDateEdit1->setFocus();
    QTest::keyClick(f->DBDateEdit1, Qt::Key_Delete);
    EXPECT_EQ(q.state(), db::State::Insert);
    EXPECT_TRUE(q.fieldByName(QStringLiteral("datum_kelt")).isNull());
    EXPECT_EQ(rowsInTable(), 1);
}


// A master with two child lists (the items and the notes of a row), as the
// request with its tests or the notification with its values.
class TFormMintaTetelek : public TFormMinta {
public:
    // The base constructor has set up the master list, and both children are constructed before
    // this body runs, so they can be linked to List here.
    explicit TFormMintaTetelek(core::App& app) : TFormMinta(app)
    {
        // PanelAlap already has the form layout of the base class, so the child grids get a holder
        // widget with a layout of its own. The holder is a child of the panel, which destroys it
        // together with everything in it.
        auto* layout = new QVBoxLayout(new QWidget(PanelAlap));
        for (Child* c : {&items, &notes}) {
            // Both children read the same table and are kept apart by fajta alone. The parameter
            // has the name of the child's link column, which is tied to the master's key in
            // masterLink below.
            c->query.setSql(QStringLiteral("select * from minta_tetel where minta_tetel_mkod = :minta_tetel_mkod "
                                           "and fajta = '%1' order by minta_tetel_kod").arg(c->kind));
            c->query.updateTable = QStringLiteral("minta_tetel");
            c->query.keyField = QStringLiteral("minta_tetel_kod");
            c->grid = new ui::DbGrid(layout->parentWidget());
            c->insert = new QToolButton(layout->parentWidget());
            c->post = new QToolButton(layout->parentWidget());
            layout->addWidget(c->grid);
            layout->addWidget(c->insert);
            layout->addWidget(c->post);
            c->list.config.query = &c->query;
            c->list.config.fields = {{QStringLiteral("szoveg"), QStringLiteral("Szöveg"), true}};
            // The child table has no employer and site columns, so these defaults are switched off
            // for it.
            c->list.config.defaultEmployerAndSite = false;
            c->list.grid = c->grid;
            c->list.buttons.insert = c->insert;
            c->list.buttons.post = c->post;
            // The two name lists are paired by position: minta_kod of the master goes into
            // minta_tetel_mkod, and nev into minta_nev. The text is what the user sees on an
            // insert when there is no master row.
            c->list.masterLink = {&List, {QStringLiteral("minta_kod"), QStringLiteral("nev")},
                                  {QStringLiteral("minta_tetel_mkod"), QStringLiteral("minta_nev")},
                                  QStringLiteral("Tételt csak adott mintához lehet felvenni!")};
            // Gives a new row the value its own query filters on; without it the row would vanish
            // from the list after the post. The pointer is captured by value, as the loop variable
            // is gone when the hook runs, while the child it points to lives as long as the form.
            c->list.insertDefaults = [c] { c->query.fieldByName(QStringLiteral("fajta")).setValue(c->kind); };
            // Comes last, after the query, grid, buttons, link and defaults of this child have
            // been filled in.
            c->list.bind();
        }
    }

    // One detail list with its query and controls. Its address is stored in the list's
    // configuration and in a lambda, so a Child must stay where it was built; here both are plain
    // members of the form.
    struct Child {
        explicit Child(core::App& app, db::Connection* conn, const char* kind) : list(app), query(conn), kind(QLatin1String(kind)) {}
        core::RecordList list;
        db::Query query;
        QString kind;
        ui::DbGrid* grid = nullptr;
        QToolButton* insert = nullptr;
        QToolButton* post = nullptr;
    };
    Child items{app(), &dm().ZConnection, "tetel"};
    Child notes{app(), &dm().ZConnection, "jegyzet"};

    // Returns the texts in list order, with a marker for a closed query, so that a closed list
    // cannot pass for an open one without rows. It walks the query's cursor and leaves it at the
    // end.
    QStringList texts(Child& c)
    {
        QStringList out;
        if (!c.query.isActive())
            return {QStringLiteral("<zárva>")};
        for (c.query.first(); !c.query.eof(); c.query.next())
            out << c.query.fieldByName(QStringLiteral("szoveg")).asString();
        return out;
    }
};

// --- what the user typed or cancelled is what is stored ---------------------------

// Chooses a row of a combo box's list with the mouse, as a user does.
void chooseFromList(QComboBox* combo, int row)
{
    // The click goes to the list's viewport, where Qt item views take the mouse, at the middle of
    // the wanted row. That position is worked out only once the list is open. A fatal check here
    // ends just this helper; the calling test goes on.
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(view->isVisible());
    QTest::qWait(QApplication::doubleClickInterval() + 50);   // a release right after the opening is not a choice
    const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    ASSERT_FALSE(view->isVisible());
}

TEST_F(RecordForm, AButtonReadsTheTextTypedBeforeItsClick)
{
    addRows(1);
    auto f = showForm();
    db::Query& q = f->ZQueryMinta;
    const qlonglong key = currentKey(*f);
    // Typed over a browsed row's name; the button takes no focus, so no focus change stores it.
    f->DBEditNev->setFocus();
    f->DBEditNev->selectAll();
    typeText(f->DBEditNev, QStringLiteral("Kovács Éva"));
    QTest::mouseClick(f->SpeedButtonNagybetu, Qt::LeftButton);
    EXPECT_TRUE(f->DBEditNev->hasFocus());
    // The button read nev while the cursor was still in that edit, so the typed text must have
    // been written to the row before the handler ran.
    EXPECT_EQ(q.fieldByName(QStringLiteral("megjegyzes")).asString(), QStringLiteral("KOVÁCS ÉVA"));
    QTest::mouseClick(f->SpeedButtonPost, Qt::LeftButton);
    EXPECT_EQ(q.state(), db::State::Browse);
    EXPECT_EQ(column(key, "nev").toString(), QStringLiteral("Kovács Éva"));
    EXPECT_EQ(column(key, "megjegyzes").toString(), QStringLiteral("KOVÁCS ÉVA"));

    // A text its field refuses: the field's message, and the button does nothing.
    QTest::keyClick(f->DBGrid, Qt::Key_Return);
    f->DBDateEdit1->setFocus();
    f->DBDateEdit1->selectAll();
    typeText(f->DBDateEdit1, QStringLiteral("2024.13.45"));
    // Remembered so that the count can prove the handler was held back altogether, not just that
    // its result is missing.
    const int runs = f->capitalsRun;
    QTest::mouseClick(f->SpeedButtonNagybetu, Qt::LeftButton);
    EXPECT_EQ(f->capitalsRun, runs);
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].icon, ui::Dialogs::Icon::Error);
    EXPECT_EQ(f->DBDateEdit1->text(), QStringLiteral("2024.13.45"));
    // F2 does not post it either, with the same one message.
    QTest::keyClick(f->DBDateEdit1, Qt::Key_F2);
    EXPECT_EQ(script.shown().size(), 2);
    EXPECT_EQ(q.state(), db::State::Edit);
    // The cancel button drops it without writing it first.
    QTest::mouseClick(f->SpeedButtonCancel, Qt::LeftButton);
    EXPECT_EQ(script.shown().size(), 2);
    EXPECT_EQ(q.state(), db::State::Browse);
    // The edit must return to the stored date from addRows and not keep the text it could not
    // accept.
    EXPECT_EQ(f->DBDateEdit1->text(), QStringLiteral("2024.01.01."));
    EXPECT_EQ(column(key, "datum_kelt").toDate(), QDate(2024, 1, 1));
}

TEST_F(RecordForm, ADropDownChoiceOnABrowsedRowStartsTheEditBeforeItsHandlers)
{
    addRows(1);
    auto f = showForm();
    db::Query& q = f->ZQueryMinta;
    const qlonglong key = currentKey(*f);
    ASSERT_EQ(q.state(), db::State::Browse);

    // From the list with the mouse: the handler of the change finds the row in edit.
    chooseFromList(f->DBComboBoxFajta, 1);
    EXPECT_EQ(q.state(), db::State::Edit);
    EXPECT_EQ(q.fieldByName(QStringLiteral("fajta")).asString(), QStringLiteral("kiemelt"));
    EXPECT_TRUE(q.fieldByName(QStringLiteral("aktiv")).asBool());
    EXPECT_EQ(f->fajtaChanges, QStringList{QStringLiteral("kiemelt")});
    QTest::keyClick(f->DBComboBoxFajta, Qt::Key_F2);
    EXPECT_EQ(column(key, "fajta").toString(), QStringLiteral("kiemelt"));
    EXPECT_TRUE(column(key, "aktiv").toBool());

    // With the arrow key on the closed drop-down.
    f->DBComboBoxFajta->setFocus();
    // One step up from kiemelt is alap. The row was posted just before, so this key has to start
    // an edit of its own, and aktiv goes back to false.
    QTest::keyClick(f->DBComboBoxFajta, Qt::Key_Up);
    EXPECT_EQ(q.state(), db::State::Edit);
    EXPECT_FALSE(q.fieldByName(QStringLiteral("aktiv")).asBool());
    EXPECT_EQ(f->fajtaChanges, (QStringList{QStringLiteral("kiemelt"), QStringLiteral("alap")}));

    // A typed value: the form hears of it once it is stored, with the stored value.
    f->DBComboBoxFajta->lineEdit()->selectAll();
    typeText(f->DBComboBoxFajta, QStringLiteral("egyedi"));
    // Still two entries: keystrokes alone do not tell the form of a change. The third comes when
    // the post first stores the typed text.
    EXPECT_EQ(f->fajtaChanges.size(), 2);
    QTest::mouseClick(f->SpeedButtonPost, Qt::LeftButton);
    EXPECT_EQ(f->fajtaChanges.last(), QStringLiteral("egyedi"));
    EXPECT_EQ(column(key, "fajta").toString(), QStringLiteral("egyedi"));
    EXPECT_FALSE(column(key, "aktiv").toBool());
}

TEST_F(RecordForm, CancelAndARefusedPostLeaveTheScreenAsStored)
{
    addRows(1);
    auto f = showForm();
    db::Query& q = f->ZQueryMinta;
    const qlonglong key = currentKey(*f);
    // Empty here, as addRows gives no remark. It is compared with the edit after the cancel, and
    // with the table after the refused post.
    const QString remark = f->DBEditMegjegyzes->text();

    // The mark and a typed remark, then the cancel button: both show what is stored.
    QTest::mouseClick(f->SpeedButtonJel, Qt::LeftButton);
    EXPECT_EQ(f->LabelJel->text(), QStringLiteral("B"));
    f->DBEditMegjegyzes->setFocus();
    typeText(f->DBEditMegjegyzes, QStringLiteral("vissza"));
    QTest::mouseClick(f->SpeedButtonCancel, Qt::LeftButton);
    EXPECT_EQ(q.state(), db::State::Browse);
    EXPECT_EQ(f->LabelJel->text(), QStringLiteral("A"));
    EXPECT_EQ(f->DBEditMegjegyzes->text(), remark);
    // ... and Escape.
    QTest::mouseClick(f->SpeedButtonJel, Qt::LeftButton);
    f->DBEditMegjegyzes->setFocus();
    QTest::keyClick(f->DBEditMegjegyzes, Qt::Key_Escape);
    EXPECT_EQ(q.state(), db::State::Browse);
    EXPECT_EQ(f->LabelJel->text(), QStringLiteral("A"));

    // The next post of another column stores the mark as it was.
    QTest::keyClick(f->DBGrid, Qt::Key_Return);
    f->DBEditNev->selectAll();
    typeText(f->DBEditNev, QStringLiteral("Újnevű"));
    QTest::keyClick(f->DBEditNev, Qt::Key_F2);
    EXPECT_EQ(column(key, "nev").toString(), QStringLiteral("Újnevű"));
    EXPECT_EQ(column(key, "jel").toString(), QStringLiteral("A"));

    // A refused post keeps the row in edit with everything the user changed.
    script.clear();
    QTest::mouseClick(f->SpeedButtonJel, Qt::LeftButton);
    f->DBEditMegjegyzes->setFocus();
    f->DBEditMegjegyzes->selectAll();
    typeText(f->DBEditMegjegyzes, QStringLiteral("tilos"));
    QTest::mouseClick(f->SpeedButtonPost, Qt::LeftButton);
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(q.state(), db::State::Edit);
    EXPECT_EQ(f->LabelJel->text(), QStringLiteral("B"));
    EXPECT_EQ(f->DBEditMegjegyzes->text(), QStringLiteral("tilos"));
    // The mark was copied into the row before the refused post, so the table must still hold the A
    // of the former one while the screen keeps the B.
    EXPECT_EQ(column(key, "jel").toString(), QStringLiteral("A"));
    EXPECT_EQ(column(key, "megjegyzes").toString(), remark);
}

class ChildLists : public RecordForm {
protected:
    void SetUp() override
    {
        RecordForm::SetUp();
        // Checked again, because a fatal failure inside the parent's SetUp does not stop this
        // function, and the table below refers to minta.
        if (HasFatalFailure())
            return;
        // The children go with their master through the cascade, unlike the rows of
        // minta_hivatkozo, whose plain foreign key blocks the delete. The table has the stamp
        // columns too, since child rows are posted through a list of the same kind.
        conn().executeScript(QStringLiteral(
            "drop table if exists minta_tetel;"
            "create table minta_tetel (minta_tetel_kod serial primary key,"
            "  minta_tetel_mkod integer references minta (minta_kod) on delete cascade,"
            "  minta_nev varchar(40), fajta varchar(10), szoveg varchar(40), datum_kelt date, kesz boolean,"
            "  c_userid varchar(20), c_date date, c_time varchar(10), m_userid varchar(20), m_date date,"
            "  m_time varchar(10), group_name varchar(20));"));
    }
    // Finds the master by its name, so the name must exist and be unique: no match adds nothing,
    // and two matches would add a row to each. It bypasses the form, so an open list shows the row
    // only after it is read again.
    void addItem(const QString& master, const char* kind, const QString& text)
    {
        conn().exec(QStringLiteral("insert into minta_tetel (minta_tetel_mkod, fajta, szoveg) "
                                   "select minta_kod, $2, $3 from minta where nev = $1"),
                    {master, QString::fromLatin1(kind), text});
    }
    // Does for the master-detail form what showForm does for the plain one, with the same
    // conditions.
    std::unique_ptr<TFormMintaTetelek> showChildForm()
    {
        auto form = std::make_unique<TFormMintaTetelek>(app);
        form->ensureCreated();
        form->show();
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }
};

TEST_F(ChildLists, EachChildFollowsTheMastersCurrentRow)
{
    addRows(3, {QStringLiteral("Alfa"), QStringLiteral("Béta"), QStringLiteral("Gamma")});
    addItem(QStringLiteral("Alfa"), "tetel", QStringLiteral("a1"));
    addItem(QStringLiteral("Alfa"), "tetel", QStringLiteral("a2"));
    addItem(QStringLiteral("Alfa"), "jegyzet", QStringLiteral("aj"));
    addItem(QStringLiteral("Béta"), "tetel", QStringLiteral("b1"));
    auto f = showChildForm();
    db::Query& q = f->ZQueryMinta;
    // Goes from a master with both kinds of rows to one with items only, then to one with none,
    // and back to the first. This shows that the lists are emptied as well as filled, and filled
    // again on the return.
    const struct {
        const char* master;
        QStringList items, notes;
    } cases[] = {
        {"Alfa", {QStringLiteral("a1"), QStringLiteral("a2")}, {QStringLiteral("aj")}},
        {"Béta", {QStringLiteral("b1")}, {}},
        {"Gamma", {}, {}},
        {"Alfa", {QStringLiteral("a1"), QStringLiteral("a2")}, {QStringLiteral("aj")}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(q.locate(QStringLiteral("nev"), QString::fromUtf8(c.master), db::LocateMode::Exact)) << c.master;
        EXPECT_EQ(f->texts(f->items), c.items) << c.master;
        EXPECT_EQ(f->texts(f->notes), c.notes) << c.master;
    }

    // A row added by another workstation shows after a refresh of the master.
    addItem(QStringLiteral("Alfa"), "jegyzet", QStringLiteral("aj2"));
    f->SpeedButton_Refresh->click();
    EXPECT_EQ(f->texts(f->notes), (QStringList{QStringLiteral("aj"), QStringLiteral("aj2")}));

    // Deleting the master leaves its children's lists on the next master row.
    script.answerNext(ui::Dialogs::Yes);
    // The cascade takes all of Alfa's rows along, the late one included. Béta becomes the current
    // master, so the item list must show b1 without a further move by the user.
    f->SpeedButtonDelete->click();
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from minta_tetel where szoveg like 'a%'")).toInt(), 0);
    EXPECT_EQ(f->texts(f->items), QStringList{QStringLiteral("b1")});

    f->close();
    EXPECT_EQ(f->texts(f->items), QStringList{QStringLiteral("<zárva>")});
}

TEST_F(ChildLists, NewChildRowTakesTheMastersKeyAndOneGuardWatchesAll)
{
    auto f = showChildForm();
    // No master row: the child's message, nothing inserted.
    f->items.insert->click();
    ASSERT_EQ(script.texts(), QStringList{QStringLiteral("Tételt csak adott mintához lehet felvenni!")});
    // Browse and not closed: the child's list is open even without a master row, it is merely
    // empty.
    EXPECT_EQ(f->items.query.state(), db::State::Browse);

    addRows(1, {QStringLiteral("Alfa")});
    // The row was added by SQL, so the form has no current master until it reads the list again.
    f->SpeedButton_Refresh->click();
    const qlonglong master = currentKey(*f);

    // A new master row not yet stored: the guard, not a child of nothing.
    f->SpeedButtonInsert->click();
    script.clear();
    // A new master already has a key from its insert, but no row in the table that a child could
    // refer to. The guard has to come before the link is tried, so its text is expected and not
    // the message about the missing master.
    f->notes.insert->click();
    EXPECT_EQ(script.texts(), QStringList{GuardText});
    EXPECT_EQ(f->notes.query.state(), db::State::Browse);
    // Ends the master's insert; otherwise the child's insert below would be refused by the same
    // guard.
    f->SpeedButtonCancel->click();

    // A child row: the link fields and the form's default, stored with the stamps.
    script.clear();
    f->items.insert->click();
    ASSERT_EQ(f->items.query.state(), db::State::Insert);
    EXPECT_TRUE(script.texts().isEmpty());
    db::Query& item = f->items.query;
    EXPECT_EQ(item.fieldByName(QStringLiteral("minta_tetel_mkod")).asInteger(), master);
    EXPECT_EQ(item.fieldByName(QStringLiteral("minta_nev")).asString(), QStringLiteral("Alfa"));
    EXPECT_EQ(item.fieldByName(QStringLiteral("fajta")).asString(), QStringLiteral("tetel"));
    EXPECT_FALSE(item.fieldByName(QStringLiteral("kesz")).asBool());
    // Written straight to the field, because the form has no edit control for szoveg. The field is
    // required, so the post would be refused without it.
    item.fieldByName(QStringLiteral("szoveg")).setValue(QStringLiteral("új"));

    // While it is edited, the master and the other child refuse with the guard.
    const std::function<void()> attempts[] = {
        [&] { f->SpeedButtonInsert->click(); },
        [&] { f->SpeedButtonPrint->click(); },
        [&] { f->notes.insert->click(); },
        [&] { f->SpeedButtonLimitOff->click(); },
    };
    int n = 0;
    for (const auto& attempt : attempts) {
        script.clear();
        attempt();
        EXPECT_EQ(script.texts(), QStringList{GuardText}) << "attempt " << n;
        EXPECT_EQ(item.state(), db::State::Insert) << "attempt " << n;
        ++n;
    }
    EXPECT_EQ(f->previews, 0);
    f->items.post->click();
    EXPECT_EQ(item.state(), db::State::Browse);
    // Looks the row up by master key, text and kind together, so finding the stamp also proves
    // that the link and the default were stored.
    EXPECT_EQ(conn().scalar(QStringLiteral("select c_userid from minta_tetel where minta_tetel_mkod = $1 "
                                           "and szoveg = 'új' and fajta = 'tetel'"), {master}).toString(),
              QStringLiteral("teszt"));
    EXPECT_EQ(f->texts(f->items), QStringList{QStringLiteral("új")});
    // The new item must not turn up among the notes, although both lists read the same table for
    // the same master.
    EXPECT_EQ(f->texts(f->notes), QStringList{});
}

} // namespace
