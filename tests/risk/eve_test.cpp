/*
 * Drives the form over fixdata_egyenivedelem, a catalogue in which a heading has a code like "3."
 * and its items codes like "3.07.". Tests fill the table through add() and group(), open the form,
 * then call its insert, post, delete and refresh methods or type into its find panel. The checks
 * compare the form's query with the rows stored in the table. Two tests make the database refuse a
 * change by installing a trigger, and drop it themselves, since SetUp clears rows only.
 */
#include "risk_fixture.h"

#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "risk/eve.h"

#include <QToolButton>

namespace {

using risk::TFormFixdata_Eve;

class EveCatalogue : public risktest::RiskTest {
protected:
    void SetUp() override
    {
        RiskTest::SetUp();
        if (HasFatalFailure())
            return;
        // Besides emptying the table, this restarts its identity counter, so generated keys begin
        // anew in each test.
        conn().exec(QStringLiteral("truncate fixdata_egyenivedelem restart identity"));
    }
    void add(const QString& code, const QString& name, bool heading = false)
    {
        // All three values are bound parameters, so a code containing a quote, such as "5'.05.",
        // needs no escaping. The heading flag is stored in szulo.
        conn().exec(QStringLiteral("insert into fixdata_egyenivedelem (szuloszov, nev, szulo) values ($1, $2, $3)"),
                    {code, name, heading});
    }
    // Group `g` with its heading and items 1..last.
    void group(int g, int last)
    {
        add(QStringLiteral("%1.").arg(g), QStringLiteral("Csoport %1").arg(g), true);
        // The item number is padded to two digits, 7 as "07" and 12 as "12", so that codes sort
        // correctly as text. With last = 0 the loop does not run and the group is a heading alone.
        for (int i = 1; i <= last; ++i)
            add(QStringLiteral("%1.%2.").arg(g).arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Eszköz %1-%2").arg(g).arg(i));
    }
    TFormFixdata_Eve* open() { return showForm<TFormFixdata_Eve>(QStringLiteral("TFormFixdata_Eve")); }
    // Starts an insert with the cursor on the given code and returns the code the form proposes.
    // The insert is cancelled, so the table is unchanged and the next call sees the same rows. A
    // proposed row must be an item, never a heading.
    QString proposalAt(TFormFixdata_Eve* f, const QString& code)
    {
        // A fatal ASSERT needs a function returning void, so a code that is not found is only
        // recorded as a failure here and the call goes on.
        EXPECT_TRUE(f->ZQueryEve.locate(QStringLiteral("szuloszov"), code, db::LocateMode::Exact)) << code.toStdString();
        f->InsertRecord();
        EXPECT_EQ(f->ZQueryEve.state(), db::State::Insert);
        const QString proposed = f->ZQueryEve.fieldByName(QStringLiteral("szuloszov")).asString();
        EXPECT_FALSE(f->ZQueryEve.fieldByName(QStringLiteral("szulo")).asBool());
        f->ZQueryEve.cancel();
        return proposed;
    }
};

TEST_F(EveCatalogue, InsertProposesTheNextCodeOfTheGroup)
{
    group(2, 8);
    group(3, 12);
    group(4, 0);
    add(QStringLiteral("5'.05."), QStringLiteral("Kézzel írt kód"));
    add(QStringLiteral("6.x."), QStringLiteral("Nem szám"));
    TFormFixdata_Eve* f = open();
    // The proposal follows the highest item of the cursor's group, not the cursor's own row: on
    // "3.07." with items up to 12 it is "3.13.", the same as on the heading "3.".
    const struct {
        const char* cursor;
        const char* proposed;
    } cases[] = {
        {"3.07.", "3.13."}, {"3.", "3.13."}, {"2.08.", "2.09."}, {"2.", "2.09."},
        {"4.", "4.01."},          // only the heading
        {"5'.05.", "5'.06."},     // a quote reaches the query as a parameter
        {"6.x.", ""},             // a number part that is no number
    };
    for (const auto& c : cases)
        EXPECT_EQ(proposalAt(f, QString::fromUtf8(c.cursor)), QString::fromUtf8(c.proposed)) << c.cursor;

    // Posting the proposal moves the next one on, from 10 without a leading zero.
    ASSERT_TRUE(f->ZQueryEve.locate(QStringLiteral("szuloszov"), QStringLiteral("2.08."), db::LocateMode::Exact));
    f->InsertRecord();
    // Only the name is set, so the row found below under "2.09." took its code from the proposal.
    // The next number is then 10, which fills both digits.
    f->ZQueryEve.fieldByName(QStringLiteral("nev")).setValue(QStringLiteral("Új eszköz"));
    f->PostRecord();
    EXPECT_EQ(value(QStringLiteral("select count(*) from fixdata_egyenivedelem where szuloszov = '2.09.'")).toInt(), 1);
    EXPECT_EQ(proposalAt(f, QStringLiteral("2.09.")), QStringLiteral("2.10."));
    f->close();
}

TEST_F(EveCatalogue, EmptyCatalogueProposesTheFirstItem)
{
    TFormFixdata_Eve* f = open();
    // There is no current row to take a group from, so the proposal falls back to group 1, item 1,
    // even though no heading "1." exists.
    f->InsertRecord();
    EXPECT_EQ(f->ZQueryEve.fieldByName(QStringLiteral("szuloszov")).asString(), QStringLiteral("1.01."));
    f->ZQueryEve.cancel();
    f->close();
}

TEST_F(EveCatalogue, HeadingsAreColouredAndListedBeforeTheirItems)
{
    group(1, 2);
    add(QStringLiteral("10."), QStringLiteral("Csoport 10"), true);
    TFormFixdata_Eve* f = open();
    QStringList codes;
    for (f->ZQueryEve.first(); !f->ZQueryEve.eof(); f->ZQueryEve.next())
        codes << f->ZQueryEve.fieldByName(QStringLiteral("szuloszov")).asString();
    // The order compares codes character by character, where '.' comes before '0', so "1.01."
    // precedes "10.". An order that ignored the dots would put "10." straight after "1." and split
    // the group.
    EXPECT_EQ(codes, (QStringList{"1.", "1.01.", "1.02.", "10."}));
    f->ZQueryEve.first();
    f->ZQueryEve.next();   // the heading is not the row being worked on
    auto* model = f->DBGrid->model();
    EXPECT_EQ(model->data(model->index(0, 0), Qt::BackgroundRole).value<QBrush>().color(), QColor(241, 151, 61));
    // An item row with no background of its own yields a default black brush, which passes this
    // check too.
    EXPECT_NE(model->data(model->index(1, 0), Qt::BackgroundRole).value<QBrush>().color(), QColor(241, 151, 61));
    // -1 means that the grid has no such column: the flag is shown by the row colour alone.
    EXPECT_EQ(f->DBGrid->columnOf(QStringLiteral("szulo")), -1);
    EXPECT_FALSE(f->SpeedButtonPrint->isVisible());
    f->close();
}

TEST_F(EveCatalogue, FindLooksForTheTextAsTyped)
{
    group(1, 0);
    add(QStringLiteral("1.01."), QStringLiteral("Ipari védősisak"));
    add(QStringLiteral("1.02."), QStringLiteral("ipari sapka"));
    TFormFixdata_Eve* f = open();
    // The first two names begin with the same word and differ only in the case of its first
    // letter, so each spelling must land on its own row.
    const struct {
        const char* typed;
        const char* found;
    } cases[] = {{"Ipari", "1.01."}, {"ipari", "1.02."}, {"Csop", "1."}};
    for (const auto& c : cases) {
        f->ZQueryEve.first();
        // The key that opens the panel must not stay in the search text, which is compared with
        // the typed text below.
        QTest::keyClick(f->DBGrid, 'x');   // opens the find panel
        ASSERT_TRUE(f->PanelFind->isVisible());
        clienttest::typeInto(f->EditFind, QString::fromUtf8(c.typed));
        EXPECT_EQ(f->EditFind->text(), QString::fromUtf8(c.typed));   // no capital made
        EXPECT_EQ(f->ZQueryEve.fieldByName(QStringLiteral("szuloszov")).asString(), QString::fromUtf8(c.found)) << c.typed;
        // Hidden again, so that the next round's key press really has to open it.
        f->PanelFind->hide();
    }
    // The shared rule of the other lists capitalises the first letter.
    f->List.config.findAsTyped = false;
    f->ZQueryEve.first();
    f->EditFind->setText(QStringLiteral("ipari"));
    // The capital is written back into the edit itself, not just used for the search, and so the
    // find lands on "Ipari védősisak".
    EXPECT_EQ(f->EditFind->text(), QStringLiteral("Ipari"));
    EXPECT_EQ(f->ZQueryEve.fieldByName(QStringLiteral("szuloszov")).asString(), QStringLiteral("1.01."));
    f->List.config.findAsTyped = true;
    f->close();
}

TEST_F(EveCatalogue, RefusedPostIsReportedOnceAndStaysInEdit)
{
    group(1, 1);
    // The trigger rejects only the name 'Tilos', on insert as well as update; other rows pass
    // through unchanged.
    conn().executeScript(QStringLiteral(
        "create function eve_refuse() returns trigger language plpgsql as $$ begin "
        "if new.nev = 'Tilos' then raise exception 'tiltott megnevezés'; end if; return new; end $$;"
        "create trigger eve_refuse before insert or update on fixdata_egyenivedelem "
        "for each row execute function eve_refuse();"));
    TFormFixdata_Eve* f = open();
    const int before = value(QStringLiteral("select count(*) from fixdata_egyenivedelem")).toInt();
    f->InsertRecord();
    f->ZQueryEve.fieldByName(QStringLiteral("nev")).setValue(QStringLiteral("Tilos"));
    script.clear();
    f->PostRecord();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().contains(QStringLiteral("tiltott megnevezés")));
    // The refused row stays open in Insert, so what the user entered is not lost and can be
    // corrected or cancelled.
    EXPECT_EQ(f->ZQueryEve.state(), db::State::Insert);
    EXPECT_EQ(value(QStringLiteral("select count(*) from fixdata_egyenivedelem")).toInt(), before);
    // Refreshing does not post it behind the user's back.
    f->RefreshList(false);
    EXPECT_EQ(f->ZQueryEve.state(), db::State::Insert);
    EXPECT_EQ(value(QStringLiteral("select count(*) from fixdata_egyenivedelem")).toInt(), before);
    f->ZQueryEve.cancel();
    // The trigger goes first, because PostgreSQL will not drop a function that a trigger still
    // uses.
    conn().executeScript(QStringLiteral("drop trigger eve_refuse on fixdata_egyenivedelem; drop function eve_refuse();"));
    f->close();
}

TEST_F(EveCatalogue, RefusedDeleteShowsTheDatabaseText)
{
    group(1, 1);
    // Raises for every row before it is deleted, so the refusal comes from the database after the
    // user has said Yes.
    conn().executeScript(QStringLiteral(
        "create function eve_keep() returns trigger language plpgsql as $$ begin "
        "raise exception 'a tétel nem törölhető'; end $$;"
        "create trigger eve_keep before delete on fixdata_egyenivedelem "
        "for each row execute function eve_keep();"));
    TFormFixdata_Eve* f = open();
    script.clear();
    script.answerNext(ui::Dialogs::Yes);
    f->DeleteRecord();
    ASSERT_EQ(messages().size(), 2);
    EXPECT_EQ(messages().at(0), QStringLiteral("Végrehajtható a törlés?"));
    // Only part of the message is compared, which leaves room for text around the database's own
    // words.
    EXPECT_TRUE(messages().at(1).contains(QStringLiteral("a tétel nem törölhető")));
    EXPECT_EQ(value(QStringLiteral("select count(*) from fixdata_egyenivedelem")).toInt(), 2);
    // With the trigger gone a delete would succeed, so in the next step it is the answer No alone
    // that keeps both rows.
    conn().executeScript(QStringLiteral("drop trigger eve_keep on fixdata_egyenivedelem; drop function eve_keep();"));
    // Answering No leaves the row.
    script.answerNext(ui::Dialogs::No);
    f->DeleteRecord();
    EXPECT_EQ(value(QStringLiteral("select count(*) from fixdata_egyenivedelem")).toInt(), 2);
    f->close();
}

} // namespace
