// The console: typed statements (paged lists, statements run once), the
// presets, the scripts of the SQLUpdate folder and the emptying.
#include "administration/administration.h"
#include "administration/console.h"
#include "core/admin_fixture.h"
#include "platform/ui/db_grid.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

namespace {

using administration::TFormAdmin_Teszt;

// Gives each test its own table teszt_szam and an opened console form. Tests type statements
// through run(), read the result back through listed(), and check messages and questions through
// script.
class ConsoleTest : public clienttest::AdminClientTest<administration::registerForms> {
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up only returns from that function, so it has to be
        // asked for here before the connection is used.
        AdminClientTest::SetUp();
        if (HasFatalFailure())
            return;
        // Dropping first makes a table left by an earlier test harmless. The 120 rows fix the
        // numbers expected below: at 50 rows a page they make three pages, the last holding 20.
        conn().executeScript(QStringLiteral(
            "drop table if exists teszt_szam; create table teszt_szam (teszt_szam_kod serial primary key, n int);"
            "insert into teszt_szam (n) select g from generate_series(1, 120) g;"));
        form = showForm<TFormAdmin_Teszt>(QStringLiteral("TFormAdmin_Teszt"));
        ASSERT_NE(form, nullptr);
        // Drops whatever opening the form recorded, so a test counts only its own messages.
        script.clear();
    }
    void TearDown() override
    {
        // form is still null when SetUp stopped early, because TearDown runs in that case too. The
        // form is closed before the base fixture is taken down.
        if (form)
            form->close();
        AdminClientTest::TearDown();
    }

    // Replaces the whole memo and presses F9 on the form, so the statement takes the same way as a
    // user's.
    void run(const QString& text)
    {
        form->Memo1->setPlainText(text);
        QTest::keyClick(form, Qt::Key_F9);
    }
    // Returns column n of the rows the form's query holds, which is one page while the limit is
    // on. No open result gives an empty list. The walk moves the form's own cursor to the end, and
    // the result must have a column n.
    QVector<int> listed()
    {
        QVector<int> values;
        db::Query& q = form->ZQuery;
        if (!q.isActive())
            return values;
        for (q.first(); !q.eof(); q.next())
            values << int(q.fieldByName(QStringLiteral("n")).asInteger());
        return values;
    }
    // Takes raw bytes, so a script can be saved in any encoding. The name is appended directly to
    // ScriptFolder(), which must therefore end in a separator. A failed open ends only this
    // helper, not the calling test.
    void writeScript(const QString& name, const QByteArray& bytes)
    {
        QDir().mkpath(form->ScriptFolder());
        QFile f(form->ScriptFolder() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // The name goes into the SQL as it stands, so a caller whose table name needs quoting must
    // quote it first.
    qint64 count(const QString& table) { return value(QStringLiteral("select count(*) from ") + table).toLongLong(); }

    TFormAdmin_Teszt* form = nullptr;
};

TEST_F(ConsoleTest, TypedQueryIsPagedAndCountedWithTheLimitOnAndListedWholeWithItOff)
{
    // A trailing semicolon, white space and several lines are all taken.
    const QStringList texts{
        QStringLiteral("select n from teszt_szam order by n"),
        QStringLiteral("select n\nfrom teszt_szam\norder by n ;  \n"),
        QStringLiteral("select n from teszt_szam order by n;"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        // Set again on each pass, because the previous pass ends with the limit off.
        app.settings.LimitOff = false;
        run(text);
        EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join('|').toStdString();
        QVector<int> page = listed();
        ASSERT_EQ(page.size(), 50);
        EXPECT_EQ(page.front(), 1);
        // The label gives the size of the whole result, not of the page: 120 rows while 50 are
        // loaded. 120 / 50 rounded up gives the 3 pages checked next.
        EXPECT_EQ(form->Label_maxlines->text(), QStringLiteral("120"));
        EXPECT_EQ(form->Label_Of_Max->text(), QStringLiteral("/ 3"));
        EXPECT_FALSE(form->SpeedButton_Of_Prior->isEnabled());
        EXPECT_TRUE(form->SpeedButton_Of_Next->isEnabled());

        // Two full pages cover 1 to 100, so the last page runs from 101 to 120. One step back from
        // there is page 2, which starts at 51.
        form->List.PageClick(core::RecordList::PageStep::Last);
        page = listed();
        ASSERT_EQ(page.size(), 20);
        EXPECT_EQ(page.front(), 101);
        EXPECT_EQ(page.back(), 120);
        EXPECT_FALSE(form->SpeedButton_Of_Next->isEnabled());
        form->List.PageClick(core::RecordList::PageStep::Prior);
        EXPECT_EQ(listed().front(), 51);

        app.settings.LimitOff = true;
        run(text);
        EXPECT_EQ(listed().size(), 120);
        EXPECT_EQ(form->Label_maxlines->text(), QStringLiteral("120"));
    }
    app.settings.LimitOff = false;
}

TEST_F(ConsoleTest, StatementWithoutRowsRunsOnceAndShowsItsStatus)
{
    // Opens a result first, so that finding the query inactive after the first statement below
    // proves that it was closed.
    run(QStringLiteral("select n from teszt_szam order by n"));
    ASSERT_TRUE(form->ZQuery.isActive());

    struct Case {
        QString statement, status;
        qint64 sumAfter;
    };
    // The sum starts at 120 * 121 / 2 = 7260 and the cases build on each other: 10260 after the
    // update, 10140 after the delete, 10155 after the insert. Their order therefore matters. An
    // insert run twice would add 30 instead of 15.
    const qint64 start = value(QStringLiteral("select sum(n) from teszt_szam")).toLongLong();
    const QVector<Case> cases{
        {QStringLiteral("update teszt_szam set n = n + 1000 where n <= 3;"), QStringLiteral("UPDATE 3"), start + 3000},
        {QStringLiteral("delete from teszt_szam where n = 120"), QStringLiteral("DELETE 1"), start + 3000 - 120},
        // Rows from a statement that writes: it still runs once only.
        {QStringLiteral("insert into teszt_szam (n) values (7), (8) returning n"), QStringLiteral("INSERT 0 2"),
         start + 3000 - 120 + 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement.toStdString());
        run(c.statement);
        EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join('|').toStdString();
        EXPECT_EQ(form->LabelStatus->text(), c.status);
        EXPECT_EQ(value(QStringLiteral("select sum(n) from teszt_szam")).toLongLong(), c.sumAfter);
        EXPECT_FALSE(form->ZQuery.isActive());   // the previous result is gone
    }
}

TEST_F(ConsoleTest, RefusedStatementsShowTheServerMessageAndLeaveNoResult)
{
    struct Case {
        QString statement, says;
    };
    // Each text is the part of the server's message that identifies the error: the unknown column,
    // the misspelt keyword, and the refusal of several commands in one statement.
    const QVector<Case> cases{
        {QStringLiteral("select nincs_ilyen from teszt_szam"), QStringLiteral("nincs_ilyen")},
        {QStringLiteral("selec n from teszt_szam"), QStringLiteral("selec")},
        // Several statements belong in a script file, not in the memo.
        {QStringLiteral("update teszt_szam set n = 0; select 1"), QStringLiteral("multiple commands")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement.toStdString());
        // A good result is opened before each refused statement, so the inactive query afterwards
        // shows that the failure closed it.
        run(QStringLiteral("select n from teszt_szam"));
        ASSERT_TRUE(form->ZQuery.isActive());
        script.clear();
        run(c.statement);
        ASSERT_EQ(script.texts().size(), 1);
        EXPECT_TRUE(script.texts().front().contains(c.says)) << script.texts().front().toStdString();
        EXPECT_FALSE(form->ZQuery.isActive());
    }
    // The numbers start at 1, so a row with 0 could only come from the update in the last case.
    // None means that its first half did not run either.
    EXPECT_EQ(value(QStringLiteral("select count(*) from teszt_szam where n = 0")).toLongLong(), 0);

    // An empty memo does nothing at all.
    run(QStringLiteral("select n from teszt_szam"));
    // Removes the message of the last refused statement, which would otherwise be taken for one
    // from the empty memo.
    script.clear();
    run(QStringLiteral("  \n "));
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_TRUE(form->ZQuery.isActive());
}

TEST_F(ConsoleTest, PresetsPutTheirOneLineIntoTheMemo)
{
    form->ComboBox1Change(0);
    EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("select datname from pg_database"));
    form->ComboBox1Change(1);
    EXPECT_EQ(form->Memo1->toPlainText(),
              QStringLiteral("SELECT tablename FROM pg_tables where (tablename not like 'pg_%') and (tablename not "
                             "like 'sql_%') order by tablename"));
    // With the limit on, names could hold only the first page, and the comparison with the
    // server's full count would fail in a schema of more than 50 tables.
    app.settings.LimitOff = true;
    // F9 is pressed directly because run() would overwrite the preset in the memo.
    QTest::keyClick(form, Qt::Key_F9);
    app.settings.LimitOff = false;
    QStringList names;
    db::Query& q = form->ZQuery;
    for (q.first(); !q.eof(); q.next())
        names << q.fieldByName(QStringLiteral("tablename")).asString();
    EXPECT_TRUE(names.contains(QStringLiteral("dolgozo")));
    EXPECT_TRUE(names.contains(QStringLiteral("teszt_szam")));
    for (const QString& n : names)
        EXPECT_FALSE(n.startsWith(QStringLiteral("pg_")) || n.startsWith(QStringLiteral("sql_"))) << n.toStdString();
    // The number of tables depends on the schema, so the expected value is asked from the server
    // with the same two patterns as the preset.
    const QVariant expected = value(QStringLiteral(
        "select count(*) from pg_tables where (tablename not like 'pg_%') and (tablename not like 'sql_%')"));
    EXPECT_EQ(names.size(), expected.toInt());
    QStringList sorted = names;
    // std::sort compares QStrings by character code, so the server has to return the names in that
    // order too.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);
}

TEST_F(ConsoleTest, ReopeningClearsTheMemoAndListsTheLastResultAgain)
{
    run(QStringLiteral("select n from teszt_szam where n > 100 order by n"));
    form->close();
    // The first listing had 20 rows, 101 to 120. Deleting ten of them while the form is closed
    // shows that reopening runs the statement again: rows kept from before would still number 20.
    // The memo is empty by then, so the statement cannot come from there.
    conn().exec(QStringLiteral("delete from teszt_szam where n > 110"));
    form->show();
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
    EXPECT_EQ(listed().size(), 10);
}

TEST_F(ConsoleTest, DeletingTheListedRowsTakesOnlyTheRowsLoadedAfterAQuestionThatCountsThem)
{
    // With the row limit on only the page on screen goes; with it off, the
    // whole result (every row of it is loaded).
    struct Case {
        const char* name;
        bool limitOff;
        int loaded;
        qint64 left;   // rows of teszt_szam afterwards
    };
    // The query below finds 110 rows, n from 11 to 120. With the limit on, 50 are loaded and 120 -
    // 50 = 70 stay; with it off, all 110 are loaded and 10 stay.
    const Case cases[] = {{"limit on", false, 50, 70}, {"limit off", true, 110, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // truncate does not restart the serial, so the new keys continue after 120 and no longer
        // equal n. A deletion that confused the two would not leave the expected rows.
        conn().executeScript(QStringLiteral("truncate teszt_szam; insert into teszt_szam (n) select g from generate_series(1, 120) g;"));
        app.settings.LimitOff = c.limitOff;
        run(QStringLiteral("select teszt_szam_kod, n from teszt_szam where n > 10 order by n"));
        ASSERT_EQ(listed().size(), c.loaded);

        script.clear();
        // The answer has to be waiting before the click, since the question comes up while the
        // click is being handled.
        script.answerNext(ui::Dialogs::No);
        QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
        EXPECT_EQ(count(QStringLiteral("teszt_szam")), 120);
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(script.shown().front().text,
                  QStringLiteral("A listába betöltött %1 sor törlődik a(z) teszt_szam táblából.\nVégrehajtható a törlés?")
                      .arg(c.loaded));

        script.answerNext(ui::Dialogs::Yes);
        QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
        EXPECT_EQ(count(QStringLiteral("teszt_szam")), c.left);
        // The rows before the result and, with the limit on, the later pages stay.
        EXPECT_EQ(value(QStringLiteral("select count(*) from teszt_szam where n <= 10")).toInt(), 10);
        // 11 to 60 is exactly the first page of 50, the rows that were on screen when the limit
        // was on.
        EXPECT_EQ(value(QStringLiteral("select count(*) from teszt_szam where n between 11 and 60")).toInt(), 0);
        // What is left of the result is listed again: 70 - 10 = 60 rows show as a page of 50, and
        // 10 - 10 = 0 as an empty list.
        EXPECT_EQ(listed().size(), int(c.left) - 10 > 50 ? 50 : int(c.left) - 10);
    }
    app.settings.LimitOff = false;

    // A result that is not one table's rows with their key is refused.
    for (const QString& text : {QStringLiteral("select n from teszt_szam"),
                                QStringLiteral("select t.teszt_szam_kod, u.felhasznalo from teszt_szam t "
                                               "cross join zelvo_user u")}) {
        SCOPED_TRACE(text.toStdString());
        // The first statement lacks the key column; the second has it but mixes in columns of
        // another table.
        run(text);
        script.clear();
        // Yes is prepared on purpose: if the question were asked after all, the deletion would go
        // ahead and the count would fall below the 10 rows left by the last pass.
        script.answerNext(ui::Dialogs::Yes);
        form->SpeedButton2Click();
        EXPECT_EQ(count(QStringLiteral("teszt_szam")), 10);
        ASSERT_EQ(script.texts().size(), 1);
        EXPECT_TRUE(script.texts().front().contains(QStringLiteral("nem törölhetők")));
    }
}

TEST_F(ConsoleTest, ScriptRunsWholeInOneTransactionOrNotAtAll)
{
    const qint64 versions = count(QStringLiteral("verzio"));
    // Changes three rows as the check below counts them: 1 becomes 1001, 2 becomes 1002, and -1 is
    // new. The accented comment between the statements must not disturb the run.
    writeScript(QStringLiteral("jo.sql"),
                "update teszt_szam set n = n + 1000 where n = 1;\n"
                "insert into teszt_szam (n) values (-1);\n"
                "-- megjegyzés: ékezetes szöveg\n"
                "update teszt_szam set n = n + 1000 where n = 2;\n");
    // The first two statements are valid and only the third fails, so finding no changed row
    // proves that the earlier ones were rolled back.
    writeScript(QStringLiteral("hibas.sql"),
                "update teszt_szam set n = n + 1000 where n = 1;\n"
                "insert into teszt_szam (n) values (-1);\n"
                "insert into nincs_ilyen_tabla values (1);\n");
    // Windows-1250, as older update scripts were saved: runs as at start-up.
    writeScript(QStringLiteral("latin2.sql"),
                "drop table if exists teszt_szoveg; create table teszt_szoveg (t text);\n"
                "insert into teszt_szoveg values ('\xc1rv\xedzt\xfbr\xf5 t\xfck\xf6rf\xfar\xf3g\xe9p');\n");
    // The scripts were written after the form was first shown; showing it again refreshes the file
    // list.
    form->close();
    form->show();
    QStringList files;
    for (int i = 0; i < form->FileListBox1->count(); ++i)
        files << form->FileListBox1->item(i)->text();
    EXPECT_EQ(files, (QStringList{"hibas.sql", "jo.sql", "latin2.sql"}));

    struct Case {
        QString file;
        int answer;
        QString message;         // empty: no message
        qint64 changedRows;      // rows with n > 1000 or n < 0 afterwards
    };
    // The successful run comes last because its changes stay in the table, while the cases before
    // it expect none. nincs.sql does not exist, yet it goes through the same question and failure
    // message as a faulty script.
    const QVector<Case> cases{
        {QStringLiteral("jo.sql"), ui::Dialogs::No, {}, 0},
        {QStringLiteral("hibas.sql"), ui::Dialogs::Yes, QStringLiteral("Az update script nem lett végrehajtva!"), 0},
        {QStringLiteral("nincs.sql"), ui::Dialogs::Yes, QStringLiteral("Az update script nem lett végrehajtva!"), 0},
        {QStringLiteral("jo.sql"), ui::Dialogs::Yes, QStringLiteral("Az update script lefutott!"), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        script.clear();
        // A marker text: it survives when the question is answered No, and is cleared once the run
        // was attempted, whether it succeeded or failed.
        form->Memo1->setPlainText(QStringLiteral("select 1"));
        script.answerNext(c.answer);
        EXPECT_EQ(form->RunUpdateScript(c.file), c.message == QStringLiteral("Az update script lefutott!"));
        // Must be fatal, since the next lines index the first entry.
        ASSERT_GE(script.shown().size(), 1);
        EXPECT_EQ(script.shown()[0].text, QStringLiteral("Biztos futtatja az adott update scriptet?"));
        EXPECT_EQ(script.shown()[0].caption, QStringLiteral("Figyelmeztetés a felhasználónak!"));
        if (c.message.isEmpty()) {
            EXPECT_EQ(script.shown().size(), 1);
            EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("select 1"));
        } else {
            ASSERT_EQ(script.shown().size(), 2);
            // Only the beginning is compared, which leaves room for details after the fixed
            // sentence.
            EXPECT_TRUE(script.shown()[1].text.startsWith(c.message)) << script.shown()[1].text.toStdString();
            EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
        }
        EXPECT_EQ(value(QStringLiteral("select count(*) from teszt_szam where n > 1000 or n < 0")).toLongLong(),
                  c.changedRows);
        // Whichever way the case ended, no transaction may stay open on the connection.
        EXPECT_FALSE(conn().inTransaction());
    }
    EXPECT_EQ(count(QStringLiteral("verzio")), versions);   // nothing recorded

    script.clear();
    script.answerNext(ui::Dialogs::Yes);
    EXPECT_TRUE(form->RunUpdateScript(QStringLiteral("latin2.sql")));
    // Tells Windows-1250 from Latin-1: the bytes FB and F5 are ű and ő in the first but û and õ in
    // the second.
    EXPECT_EQ(value(QStringLiteral("select t from teszt_szoveg")).toString(), QStringLiteral("Árvíztűrő tükörfúrógép"));
}

TEST_F(ConsoleTest, EmptyingAnsweredNoKeepsEverythingAndYesEmptiesTheDatabase)
{
    // A main form with filled panels is needed to see that emptying the database also clears the
    // employer and site shown there.
    core::TFormFomenu main(app);
    main.PanelPartner->setText(QStringLiteral("Partner: Győri Kft."));
    main.PanelTelephely->setText(QStringLiteral("Telephely: Központ"));
    // Parents are inserted before the rows that carry their codes: partner 5, then site 6 of that
    // partner, then a worker of both. The calendar row takes an existing user, so zelvo_user must
    // not be empty here.
    conn().executeScript(QStringLiteral(
        "insert into tulajdonos (nev) values ('Üzemorvosi Kft.');"
        "insert into naptar (naptar_userkod, megjegyzes) select min(user_kod), 'Holnap' from zelvo_user;"
        "insert into partner (partner_kod, nev) values (5, 'Győri Kft.');"
        "insert into telephely (telephely_kod, telephely_pkod, nev) values (6, 5, 'Központ');"
        "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev) values (5, 6, 'Kiss Éva');"));
    conn().exec(QStringLiteral("update zelvo_user set partner_kod = 5, telephely_kod = 6"));
    // Called after the update, so that it works from the user row that now carries partner 5 and
    // site 6.
    core::LocateLoggedInUser(app);
    // Each of these has at least one row at this point, which the check after the No answer
    // confirms; otherwise the zero counts after Yes would prove nothing.
    const QStringList tables{"tulajdonos", "naptar", "partner", "telephely", "dolgozo", "zelvo_user"};

    script.answerNext(ui::Dialogs::No);
    form->SpeedButton3Click();
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].text, QStringLiteral("Végrehajtható a törlés?"));
    EXPECT_EQ(script.shown()[0].caption, QStringLiteral("Figyelmeztetés a felhasználónak"));
    for (const QString& t : tables)
        EXPECT_GT(count(t), 0) << t.toStdString();
    EXPECT_EQ(main.PanelPartner->text(), QStringLiteral("Partner: Győri Kft."));

    script.clear();
    script.answerNext(ui::Dialogs::Yes);
    form->SpeedButton3Click();
    // Only the question was shown; an error message would be a second entry.
    EXPECT_EQ(script.shown().size(), 1) << script.texts().join('|').toStdString();
    for (const QString& t : tables)
        EXPECT_EQ(count(t), 0) << t.toStdString();
    // Every table that refers to users or employers went with them.
    db::Query referring(&conn());
    // Reads from the server's catalogue which tables have a foreign key to partner or zelvo_user,
    // so a table added later is covered without changing the test. In pg_constraint, conrelid is
    // the referring table and confrelid the one referred to; distinct is needed because a table
    // can have several such keys.
    referring.setSql(QStringLiteral(
        "select distinct c.relname from pg_constraint k join pg_class c on c.oid = k.conrelid "
        "join pg_class p on p.oid = k.confrelid where k.contype = 'f' and p.relname in ('partner', 'zelvo_user')"));
    referring.open();
    // Without this an empty answer would skip the loop and the test would pass without checking a
    // table.
    ASSERT_FALSE(referring.isEmpty());
    for (referring.first(); !referring.eof(); referring.next()) {
        const QString t = referring.field(0).asString();
        // relname is the bare name, so it is quoted before count() puts it into its statement.
        EXPECT_EQ(count(db::Connection::quoteIdentifier(t)), 0) << t.toStdString();
    }
    EXPECT_TRUE(main.PanelPartner->text().isEmpty());
    EXPECT_TRUE(main.PanelTelephely->text().isEmpty());
    // The sequences start again.
    EXPECT_EQ(value(QStringLiteral("insert into partner (nev) values ('Új') returning partner_kod")).toInt(), 1);
}

} // namespace
