/*
 * Runs the form of chemical risk protocols against the database, from a new protocol and its
 * points through refresh, delete and duplication to the printout. A protocol is a master row and
 * its points refer to it by vegyianyag_kockazat_pont_tkod, while a point also keeps the key of the
 * sample it was copied from. The fixture gives the logged-in user an employer and a site, which a
 * new protocol takes as defaults, and it answers the sample picker in the user's place. Since the
 * form reads the user from a shared open dataset, an SQL change to that user has to be followed by
 * a refresh before the insert button is pressed. Triggers that refuse a statement show that
 * deleting and duplicating are undone as a whole.
 */
#include "risk_fixture.h"

#include "core/dm.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "risk/vegyi_minta.h"
#include "risk/vegyianyag_kockazat.h"

#include "support/preview_capture.h"
#include <QProgressBar>

namespace {

using risk::TFormVegyianyag_Kockazat;

class ChemicalRisk : public risktest::RiskTest {
protected:
    void SetUp() override
    {
        RiskTest::SetUp();
        // A fatal assertion in the base class returns to this point, and the statements below need
        // a working connection and login.
        if (HasFatalFailure())
            return;
        // The suite shares one database: start from empty tables and no test trigger.
        conn().executeScript(QStringLiteral(
            "drop trigger if exists no_delete on vegyianyag_kockazat;"
            "drop trigger if exists no_point on vegyianyag_kockazat_pont;"
            "truncate fixdata_vegyianyag_minta, vegyianyag_kockazat_pont, vegyianyag_kockazat restart identity;"));
        // This employer has its address, leader and title filled in, because new protocols copy
        // the leader and the title page prints the address.
        partner = value(QStringLiteral("insert into partner (nev, isz, telepules, cim, telefon, vezeto, vezetomegsz) "
                                       "values ('Vegyész Kft.', '6720', 'Szeged', 'Gyár u. 2.', '62123456', 'Nagy Géza', "
                                       "'Ügyvezető úr') returning partner_kod"))
                      .toLongLong();
        other = value(QStringLiteral("insert into partner (nev, vezeto) values ('Másik Bt.', 'Más Vezető') returning partner_kod"))
                    .toLongLong();
        // A site refers to its employer through telephely_pkod, so the employer's key must be
        // known before this insert.
        site = value(QStringLiteral("insert into telephely (telephely_pkod, nev) values ($1, 'Üzem') returning telephely_kod"),
                     {partner})
                   .toLongLong();
        conn().exec(QStringLiteral("update zelvo_user set partner_kod = $1, telephely_kod = $2, kelthely = 'Szeged', "
                                   "kelthely_van = true, alairas_nev = 'Dr. Orvos Olga' where felhasznalo = 'admin'"),
                    {partner, site});
        // The user dataset was loaded at login and would keep the old employer, site and signature
        // without this refresh.
        app.dm()->ZQueryUser.refresh();
        // Answers modal dialogs in the user's place. It reads pick when the dialog opens, not when
        // the hook is set, so a test can cancel the first picker and choose in the next. Dialogs
        // other than the sample picker are left untouched and give 0.
        otherModal = [this](QDialog* d) {
            auto* picker = qobject_cast<risk::TFormVegyi_Minta*>(d);
            if (!picker)
                return 0;
            // Counted before the choice, so a cancelled picker is included.
            ++pickerShown;
            if (pick.isEmpty()) {
                picker->SpeedButtonSelectCloseClick();
            } else {
                // EXPECT is used because a fatal assertion needs a function returning void, and
                // this lambda returns the dialog's result. The picker is left through its own
                // buttons, so the form sets its result as it does for a user.
                EXPECT_TRUE(picker->ZQueryMinta.locate(QStringLiteral("nev"), pick, db::LocateMode::Exact));
                picker->SpeedButtonSelectedClick();
            }
            return d->result();
        };
    }
    // Fills texts and flags in several columns, so the copy and refresh tests compare real values
    // and not just nulls.
    qint64 addSample(const QString& name, const QString& extra = {})
    {
        return value(QStringLiteral("insert into fixdata_vegyianyag_minta (nev, gyarto, h_mondat, kockazat_fix, cimkezes_1, cimkezes_4, "
                                    "tevekenyseg_2, v1_nev, tulajdonsag, erintkezes_fix) values ($1, 'Gyártó Zrt.', 'H225', "
                                    "'Tűzveszélyes', true, true, true, 'Etil-acetát', 'Gyúlékony', 'Belélegezve') "
                                    "returning fixdata_vegyianyag_minta_kod"),
                     {name})
            .toLongLong();
        Q_UNUSED(extra);
    }
    // Writes a protocol and its points straight into the tables, bypassing the form and its
    // defaults. The points carry sample key 99, which the few samples added here do not reach, as
    // their keys start again with the restarted sequence. A test that needs the link to a sample
    // sets it afterwards.
    qint64 addProtocol(const QDate& date, int points)
    {
        const qint64 k = value(QStringLiteral("insert into vegyianyag_kockazat (vegyianyag_kockazat_pkod, vegyianyag_kockazat_tkod, "
                                              "kelthely, datum_keltido, vegezte, vezeto, munkavedelmis) values ($1, $2, 'Szeged', $3, "
                                              "'Dr. Orvos Olga', 'Nagy Géza', 'Biztos Béla') returning vegyianyag_kockazat_kod"),
                               {partner, site, date})
                             .toLongLong();
        // Numbers have two digits, so sorting by name keeps the order of creation past nine:
        // "Anyag 02" comes before "Anyag 10".
        for (int i = 0; i < points; ++i)
            conn().exec(QStringLiteral("insert into vegyianyag_kockazat_pont (vegyianyag_kockazat_pont_tkod, vegyianyag_kockazat_pont_mkod, "
                                       "nev, gyarto, cimkezes_2, exp_kozvetlen, exp_kozvetve, exp_ido, exp_mennyiseg, exp_me, "
                                       "kb2_valoszinuseg, kb4_valoszinuseg, kb2_kovetkezmeny) values ($1, 99, $2, 'Gy', true, '3', "
                                       "'', '1h > 2h/hét', '12', 'kg', true, true, 'B. Lehetséges')"),
                        {k, QStringLiteral("Anyag %1").arg(i + 1, 2, 10, QLatin1Char('0'))});
        return k;
    }
    TFormVegyianyag_Kockazat* open() { return showForm<TFormVegyianyag_Kockazat>(QStringLiteral("TFormVegyianyag_Kockazat")); }
    // The table name is joined into the SQL, as a parameter can stand for a value but not for a
    // table. Pass fixed names only.
    int count(const QString& table) { return value(QStringLiteral("select count(*) from ") + table).toInt(); }

    qint64 partner = 0, other = 0, site = 0;
    // Name of the sample the picker is to choose; empty means that the picker is cancelled.
    QString pick;
    int pickerShown = 0;
};

// Presses the insert button with no sample, then with a user who has no employer, then with both
// in place. A refusal has to leave the dataset in Browse, so that no half-made record remains.
TEST_F(ChemicalRisk, ProtocolInsertTakesItsDefaultsOrIsRefused)
{
    TFormVegyianyag_Kockazat* f = open();
    EXPECT_EQ(f->PageControl->tabText(0), QStringLiteral("Törzs adatainak felvétele <F9>"));
    EXPECT_EQ(f->SpeedButtonPrint->text(), QStringLiteral("Duplikálás <F4>"));
    EXPECT_EQ(f->DBGridTorzs->columnField(0), QStringLiteral("datum_keltido"));
    EXPECT_EQ(f->DBGridTorzs->gridModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Dátum"));

    // An empty sample catalogue refuses the insert.
    f->SpeedButtonInsert->click();
    // Comparing the whole list also fails if a second message box appears.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Nincsen felvéve mintajegyzőkönyv!")});
    EXPECT_EQ(f->ZQueryKockazat.state(), db::State::Browse);

    // So does a user without an employer and site.
    addSample(QStringLiteral("Aceton"));
    // 0 marks a missing employer and site. A sample exists by now, so the refusal can come only
    // from the user's settings.
    conn().exec(QStringLiteral("update zelvo_user set partner_kod = 0, telephely_kod = 0 where felhasznalo = 'admin'"));
    app.dm()->ZQueryUser.refresh();
    // Drops the message of the first refusal, so the comparison below sees the new one alone.
    script.clear();
    f->SpeedButtonInsert->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Nincsen beállítva a bejelentkezett felhasználóhoz Partner/Telephely páros!")});
    EXPECT_EQ(f->ZQueryKockazat.state(), db::State::Browse);
    f->close();

    // The employer's leader comes from the protocol's own employer, whatever row the shared employer list is on.
    conn().exec(QStringLiteral("update zelvo_user set partner_kod = $1, telephely_kod = $2 where felhasznalo = 'admin'"), {partner, site});
    app.dm()->ZQueryUser.refresh();
    app.dm()->ZQueryPartner.open();
    // Puts the shared list on the other employer on purpose: a leader read from its current row
    // would be "Más Vezető" and not "Nagy Géza".
    app.dm()->ZQueryPartner.locate(QStringLiteral("partner_kod"), other, db::LocateMode::Exact);
    f = open();
    script.clear();
    f->SpeedButtonInsert->click();
    ASSERT_EQ(f->ZQueryKockazat.state(), db::State::Insert);
    EXPECT_TRUE(f->DBEditKelthely->hasFocus());
    auto field = [&](const char* name) { return f->ZQueryKockazat.fieldByName(QLatin1String(name)).value(); };
    EXPECT_EQ(field("vegyianyag_kockazat_pkod").toLongLong(), partner);
    EXPECT_EQ(field("vegyianyag_kockazat_tkod").toLongLong(), site);
    EXPECT_EQ(field("vezeto").toString(), QStringLiteral("Nagy Géza"));
    EXPECT_EQ(field("vezetomegsz").toString(), QStringLiteral("Ügyvezető úr"));
    EXPECT_EQ(field("kelthely").toString(), QStringLiteral("Szeged"));
    EXPECT_EQ(field("vegezte").toString(), QStringLiteral("Dr. Orvos Olga"));
    EXPECT_EQ(field("datum_keltido").toDate(), QDate::currentDate());
    f->SpeedButtonPost->click();
    // No field was filled by hand, so the defaults by themselves make a record the database
    // accepts.
    EXPECT_EQ(count(QStringLiteral("vegyianyag_kockazat")), 1);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();

    // F2 and F9 are not bound here.
    f->DBGridTorzs->setFocus();
    QTest::keyClick(f->DBGridTorzs, Qt::Key_F9);
    EXPECT_EQ(f->PageControl->currentIndex(), 0);
    f->close();
}

// Picks a sample in the form, stores the point and then compares the two rows column by column in
// the database.
TEST_F(ChemicalRisk, APointIsACopyOfThePickedSample)
{
    const qint64 aceton = addSample(QStringLiteral("Aceton"));
    // Prepares the two values that are not taken over as they stand: the empty text is null in the
    // point, and the null flag is false there.
    conn().exec(QStringLiteral("update fixdata_vegyianyag_minta set veszely = '', cimkezes_3 = null where fixdata_vegyianyag_minta_kod = $1"),
                {aceton});
    addSample(QStringLiteral("Benzol"));
    addProtocol(QDate(2024, 5, 1), 0);
    TFormVegyianyag_Kockazat* f = open();
    // The page of the points has to be in front, because the focus check below would fail for a
    // field on a hidden page.
    f->PageControl->setCurrentIndex(1);

    // The picker cancelled: no point.
    f->SpeedButtonInsert_Pont->click();
    // pick is still empty, so the picker did open and was cancelled.
    EXPECT_EQ(pickerShown, 1);
    EXPECT_EQ(f->ZQueryPont.state(), db::State::Browse);
    EXPECT_TRUE(f->ZQueryPont.isEmpty());

    pick = QStringLiteral("Aceton");
    f->SpeedButtonInsert_Pont->click();
    ASSERT_EQ(f->ZQueryPont.state(), db::State::Insert);
    EXPECT_TRUE(f->DBEditMennyiseg->hasFocus());
    // The sample's key is kept in the point; a later refresh finds the sample again by it.
    EXPECT_EQ(f->ZQueryPont.fieldByName(QStringLiteral("vegyianyag_kockazat_pont_mkod")).asInteger(), aceton);
    EXPECT_TRUE(f->ZQueryPont.fieldByName(QStringLiteral("veszely")).isNull());
    // Set between picking and posting, to show that data entered for the point is stored beside
    // the copied columns.
    f->ZQueryPont.fieldByName(QStringLiteral("exp_kozvetlen")).setValue(QStringLiteral("4"));
    f->SpeedButtonPost_Pont->click();
    ASSERT_EQ(f->ZQueryPont.state(), db::State::Browse);
    ASSERT_EQ(count(QStringLiteral("vegyianyag_kockazat_pont")), 1);

    // Every one of the sixty columns equals the sample's; a null boolean of the sample is false in the point.
    const QStringList columns = [&] {
        // "where false" returns no rows but still the column names in table order. mid(1, 60)
        // skips the key at index 0 and takes the next sixty; the check of the last name below
        // catches a column added or moved in between.
        db::Query q(&conn());
        q.setSql(QStringLiteral("select * from fixdata_vegyianyag_minta where false"));
        q.open();
        return q.fieldNames().mid(1, 60);
    }();
    ASSERT_EQ(columns.size(), 60);
    EXPECT_EQ(columns.last(), QStringLiteral("erintkezes_fix"));
    for (const QString& c : columns) {
        if (c == QLatin1String("cimkezes_3") || c == QLatin1String("veszely"))
            continue;
        // "is not distinct from" treats two nulls as equal, where = would give null and read as
        // false. %1 is filled with the column name by arg(), while $1 stays a bound parameter.
        EXPECT_TRUE(value(QStringLiteral("select p.%1 is not distinct from m.%1 from vegyianyag_kockazat_pont p, "
                                         "fixdata_vegyianyag_minta m where m.fixdata_vegyianyag_minta_kod = $1").arg(c),
                          {aceton})
                        .toBool())
            << c.toStdString();
    }
    EXPECT_EQ(value(QStringLiteral("select cimkezes_3 from vegyianyag_kockazat_pont")).toBool(), false);
    // A null would read as false through toBool() too, so the database itself is asked whether the
    // column is null.
    EXPECT_FALSE(value(QStringLiteral("select cimkezes_3 is null from vegyianyag_kockazat_pont")).toBool());
    EXPECT_EQ(value(QStringLiteral("select exp_kozvetlen from vegyianyag_kockazat_pont")).toString(), QStringLiteral("4"));
    f->close();
}

// A refresh looks the sample up by the key in the point. Benzol is in the catalogue so that taking
// some other row would be noticed.
TEST_F(ChemicalRisk, RefreshCopiesTheSampleAgainButNeverAnother)
{
    const qint64 aceton = addSample(QStringLiteral("Aceton"));
    addSample(QStringLiteral("Benzol"));
    const qint64 k = addProtocol(QDate(2024, 5, 1), 1);
    // Ties the point to Aceton but gives it other texts. "Régi" has to give way to the new maker,
    // while "H999" stays because the sample's own value is null by then.
    conn().exec(QStringLiteral("update vegyianyag_kockazat_pont set vegyianyag_kockazat_pont_mkod = $1, gyarto = 'Régi', "
                               "h_mondat = 'H999'"),
                {aceton});
    conn().exec(QStringLiteral("update fixdata_vegyianyag_minta set gyarto = 'Új Gyártó', h_mondat = null where nev = 'Aceton'"));
    TFormVegyianyag_Kockazat* f = open();
    f->PageControl->setCurrentIndex(1);
    ASSERT_EQ(f->ZQueryPont.recordCount(), 1);

    // Browsing: copied and posted; a null sample value leaves the point's.
    f->SpeedButtonFrissites->click();
    EXPECT_EQ(f->ZQueryPont.state(), db::State::Browse);
    EXPECT_EQ(value(QStringLiteral("select gyarto from vegyianyag_kockazat_pont")).toString(), QStringLiteral("Új Gyártó"));
    EXPECT_EQ(value(QStringLiteral("select h_mondat from vegyianyag_kockazat_pont")).toString(), QStringLiteral("H999"));
    // The point was called "Anyag 01", so the name comes over with the other columns.
    EXPECT_EQ(value(QStringLiteral("select nev from vegyianyag_kockazat_pont")).toString(), QStringLiteral("Aceton"));
    EXPECT_EQ(value(QStringLiteral("select vegyianyag_kockazat_pont_mkod from vegyianyag_kockazat_pont")).toLongLong(), aceton);

    // Editing: copied and left in edit.
    conn().exec(QStringLiteral("update fixdata_vegyianyag_minta set gyarto = 'Harmadik' where nev = 'Aceton'"));
    f->ZQueryPont.edit();
    f->SpeedButtonFrissites->click();
    // Posting here would also store whatever else the user had begun to change, so the edit is
    // left open.
    EXPECT_EQ(f->ZQueryPont.state(), db::State::Edit);
    EXPECT_EQ(f->ZQueryPont.fieldByName(QStringLiteral("gyarto")).asString(), QStringLiteral("Harmadik"));
    // Drops "Harmadik", so the stored maker is still "Új Gyártó", which the last check of this
    // test relies on.
    f->ZQueryPont.cancel();

    // The sample deleted: nothing changes, and the user is told.
    conn().exec(QStringLiteral("delete from fixdata_vegyianyag_minta where nev = 'Aceton'"));
    // Benzol still exists at this point, so the message also shows that no substitute was taken.
    script.clear();
    f->SpeedButtonFrissites->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("A ponthoz tartozó minta már nem található, a pont nem frissíthető!")});
    EXPECT_EQ(f->ZQueryPont.state(), db::State::Browse);
    EXPECT_EQ(value(QStringLiteral("select gyarto from vegyianyag_kockazat_pont")).toString(), QStringLiteral("Új Gyártó"));
    Q_UNUSED(k);
    f->close();
}

TEST_F(ChemicalRisk, DeletingAProtocolTakesItsPointsOrNothing)
{
    addSample(QStringLiteral("Aceton"));
    // The two points of this older protocol must outlive the deletion of the newer one, which has
    // 25.
    const qint64 keep = addProtocol(QDate(2023, 1, 1), 2);
    addProtocol(QDate(2024, 1, 1), 25);
    TFormVegyianyag_Kockazat* f = open();
    // Moving the protocol list has to bring its points along: the count of 25 shows that the
    // detail list follows the master.
    ASSERT_TRUE(f->ZQueryKockazat.locate(QStringLiteral("datum_keltido"), QDate(2024, 1, 1), db::LocateMode::Exact));
    ASSERT_EQ(f->ZQueryPont.recordCount(), 25);
    int maxSeen = 0;
    // The panel is hidden again by the time click() returns, so the highest value is collected
    // through the signal while the deletion runs.
    QObject::connect(f->ProgressBar3, &QProgressBar::valueChanged, f, [&](int v) { maxSeen = qMax(maxSeen, v); });
    script.answerNext(ui::Dialogs::Yes);
    f->SpeedButtonDelete->click();
    // One step per point, so the bar's range equals the number of points.
    EXPECT_EQ(f->ProgressBar3->maximum(), 25);
    EXPECT_EQ(maxSeen, 25);
    EXPECT_FALSE(f->PanelProgress->isVisible());
    EXPECT_EQ(count(QStringLiteral("vegyianyag_kockazat")), 1);
    EXPECT_EQ(count(QStringLiteral("vegyianyag_kockazat_pont")), 2);

    // A delete the database refuses keeps the protocol with all its points.
    conn().executeScript(QStringLiteral(
        "create or replace function no_delete() returns trigger language plpgsql as $$ begin raise exception 'Törlés tiltva'; end $$;"
        "create trigger no_delete before delete on vegyianyag_kockazat for each row execute function no_delete();"));
    ASSERT_TRUE(f->ZQueryKockazat.locate(QStringLiteral("vegyianyag_kockazat_kod"), keep, db::LocateMode::Exact));
    script.clear();
    script.answerNext(ui::Dialogs::Yes);
    f->SpeedButtonDelete->click();
    // The confirming question is in the list as well, so the text is looked for in all messages
    // joined together.
    EXPECT_TRUE(messages().join('|').contains(QStringLiteral("Törlés tiltva"))) << messages().join('|').toStdString();
    EXPECT_EQ(count(QStringLiteral("vegyianyag_kockazat")), 1);
    // The trigger refuses the protocol's own row, so points deleted before it have to come back.
    // That holds only while both deletions belong to one transaction.
    EXPECT_EQ(count(QStringLiteral("vegyianyag_kockazat_pont")), 2);
    f->close();
}

// Duplicates a protocol with three points, then repeats it with the points refused, and at last
// with no protocol at all.
TEST_F(ChemicalRisk, DuplicationCopiesTheProtocolWholeOrNotAtAll)
{
    addSample(QStringLiteral("Aceton"));
    // The source is a year old, so today's date on the copy cannot be mistaken for a copied one.
    const QDate lastYear = QDate::currentDate().addYears(-1);
    const qint64 source = addProtocol(lastYear, 3);
    TFormVegyianyag_Kockazat* f = open();

    // In this form SpeedButtonPrint carries the caption for duplicating and only opens the panel;
    // the copy starts with SpeedButton10 on that panel. The panel takes the place of the edit
    // panel until then.
    f->SpeedButtonPrint->click();
    EXPECT_TRUE(f->PanelDuplicate->isVisible());
    EXPECT_FALSE(f->PanelAlap->isVisible());
    f->SpeedButton10->click();
    EXPECT_FALSE(f->PanelDuplicate->isVisible());
    EXPECT_TRUE(f->PanelAlap->isVisible());
    ASSERT_EQ(count(QStringLiteral("vegyianyag_kockazat")), 2);
    // The form stands on the copy after duplicating, so its key is read from the current record.
    const qint64 copy = f->ZQueryKockazat.fieldByName(QStringLiteral("vegyianyag_kockazat_kod")).asInteger();
    EXPECT_NE(copy, source);
    EXPECT_EQ(f->ZQueryKockazat.fieldByName(QStringLiteral("datum_keltido")).asDate(), QDate::currentDate());
    EXPECT_EQ(value(QStringLiteral("select datum_keltido from vegyianyag_kockazat where vegyianyag_kockazat_kod = $1"), {source}).toDate(),
              lastYear);
    // Same employer, site, texts and the same points with their exposure data and estimates.
    EXPECT_TRUE(value(QStringLiteral("select (a.vegyianyag_kockazat_pkod, a.vegyianyag_kockazat_tkod, a.kelthely, a.vegezte, a.vezeto, "
                                     "a.munkavedelmis) = (b.vegyianyag_kockazat_pkod, b.vegyianyag_kockazat_tkod, b.kelthely, b.vegezte, "
                                     "b.vezeto, b.munkavedelmis) from vegyianyag_kockazat a, vegyianyag_kockazat b "
                                     "where a.vegyianyag_kockazat_kod = $1 and b.vegyianyag_kockazat_kod = $2"),
                      {source, copy})
                    .toBool());
    // intersect keeps the distinct rows found on both sides and treats nulls as equal. The three
    // points have different names, so 3 means that each has a full match in the copy.
    EXPECT_EQ(value(QStringLiteral("select count(*) from (select nev, vegyianyag_kockazat_pont_mkod, exp_kozvetlen, exp_ido, "
                                   "exp_mennyiseg, kb2_valoszinuseg, kb4_valoszinuseg, kb2_kovetkezmeny from vegyianyag_kockazat_pont "
                                   "where vegyianyag_kockazat_pont_tkod = $1 intersect select nev, vegyianyag_kockazat_pont_mkod, "
                                   "exp_kozvetlen, exp_ido, exp_mennyiseg, kb2_valoszinuseg, kb4_valoszinuseg, kb2_kovetkezmeny "
                                   "from vegyianyag_kockazat_pont where vegyianyag_kockazat_pont_tkod = $2) x"),
                    {source, copy})
                  .toInt(),
              3);
    // The points list has moved to the copy too; without that it would still show the source's
    // points.
    EXPECT_EQ(f->ZQueryPont.recordCount(), 3);

    // A copy that fails half-way leaves nothing behind and says so.
    conn().executeScript(QStringLiteral(
        "create or replace function no_point() returns trigger language plpgsql as $$ begin raise exception 'Pont tiltva'; end $$;"
        "create trigger no_point before insert on vegyianyag_kockazat_pont for each row execute function no_point();"));
    script.clear();
    f->SpeedButtonPrint->click();
    f->SpeedButton10->click();
    // Guards messages()[0] below. One message is expected, since no question precedes this copy:
    // the panel has served as the confirmation.
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("A másolás nem sikerült!"))) << messages()[0].toStdString();
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("Pont tiltva")));
    // Only points are refused, so a protocol row written before them would show up here as a third
    // one. The six points are three of the source and three of the first copy.
    EXPECT_EQ(count(QStringLiteral("vegyianyag_kockazat")), 2);
    EXPECT_EQ(count(QStringLiteral("vegyianyag_kockazat_pont")), 6);

    // No protocol: nothing to copy.
    conn().executeScript(QStringLiteral("drop trigger no_point on vegyianyag_kockazat_pont;"
                                        "delete from vegyianyag_kockazat_pont; delete from vegyianyag_kockazat;"));
    // The rows were deleted by SQL behind the form, so it is closed and opened again to load the
    // empty lists.
    f->close();
    f = open();
    script.clear();
    f->SpeedButtonPrint->click();
    f->SpeedButton10->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Nincsen másolható jegyzőkönyv")});
    // The panel has to go away even when there was nothing to copy, or it would keep covering the
    // usual controls.
    EXPECT_FALSE(f->PanelDuplicate->isVisible());
    f->close();
}

// Head counts are stored as text, so HeadCount has to cope with whatever was entered. Spaces
// around a number are ignored, so " 12 " gives 12, while a text that is not a whole number counts
// as 0: "2.5" gives 0 and not 2.
TEST_F(ChemicalRisk, HeadCountsTakeWholeNumbersOnly)
{
    // QString() is an empty text inside a valid variant and QVariant() holds no value at all, so
    // both forms of "nothing" are tried.
    const struct {
        QVariant stored;
        int count;
    } cases[] = {{QStringLiteral("3"), 3}, {QString(), 0}, {QVariant(), 0}, {QStringLiteral(" 12 "), 12},
                 {QStringLiteral("abc"), 0}, {QStringLiteral("2.5"), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(TFormVegyianyag_Kockazat::HeadCount(c.stored), c.count) << c.stored.toString().toStdString();
}

// Builds the document in memory and examines its pages and named items, so the names of the
// report's labels are part of what this test depends on.
TEST_F(ChemicalRisk, ThePrintoutHasItsFourteenPartsInOrder)
{
    addSample(QStringLiteral("Aceton"));
    const qint64 k = addProtocol(QDate(2024, 3, 15), 2);
    // Point 1: pictograms 1 and 9, counts 3 and empty; point 2: none, a migrated count "abc".
    conn().exec(QStringLiteral("update vegyianyag_kockazat_pont set cimkezes_2 = false, cimkezes_1 = true, cimkezes_9 = true "
                               "where nev = 'Anyag 01'"));
    conn().exec(QStringLiteral("update vegyianyag_kockazat_pont set cimkezes_2 = false, exp_kozvetlen = 'abc', exp_kozvetve = '2' "
                               "where nev = 'Anyag 02'"));
    TFormVegyianyag_Kockazat* f = open();
    ASSERT_TRUE(f->ZQueryKockazat.locate(QStringLiteral("vegyianyag_kockazat_kod"), k, db::LocateMode::Exact));
    // With two points the parts add up to 1 + 1 + 2 + 1 + 1 + 1 + 3 + 5 = 15 pages. That is the
    // least, since long texts may run on to further pages.
    report::Document doc = f->PrepareDocument();
    // cover, title, two point sheets, legend, summary title, table, three GHS pages, five phrase pages
    ASSERT_GE(doc.pageCount(), 15);
    // Gives the first page that contains the text, or -1. The order checks below compare these
    // page numbers.
    auto pageWith = [&](const QString& text) {
        for (int p = 0; p < doc.pageCount(); ++p)
            if (!doc.pages[p].findAll(text).empty())
                return p;
        return -1;
    };
    const int cover = pageWith(QStringLiteral("Veszélyes anyagok kockázatbecslése"));
    const int title = pageWith(QStringLiteral("Veszélyes anyag/készítmény/keverék kockázatbecslése"));
    const int sheet1 = pageWith(QStringLiteral("Anyag 01"));
    const int legend = pageWith(QStringLiteral("* 1. Szállítás"));
    const int summary = pageWith(QStringLiteral("Veszélyes anyagok és készítmények összesítése"));
    const int table = pageWith(QStringLiteral("Sorsz."));
    const int ghs = pageWith(QStringLiteral("GHS01 Robbanásveszélyes"));
    const int phrases = pageWith(QStringLiteral("Fizikai veszélyt jelző figyelmeztető mondatok"));
    const int storage = pageWith(QStringLiteral("Óvintézkedésre vonatkozó mondatok – Tárolás"));
    EXPECT_EQ(cover, 0);
    EXPECT_EQ(title, 1);
    EXPECT_EQ(sheet1, 2);
    // From here the pages have to rise strictly from sheet1, which is fixed at 2. A missing text
    // has page -1 and so breaks the chain.
    EXPECT_LT(sheet1, legend);
    EXPECT_LT(legend, summary);
    EXPECT_LT(summary, table);
    EXPECT_LT(table, ghs);
    EXPECT_LT(ghs, phrases);
    EXPECT_LT(phrases, storage);
    EXPECT_EQ(storage, doc.pageCount() - 1);

    // The employer and the leader on the title page; the legal acts line by line.
    const report::Page& tp = doc.pages[title];
    EXPECT_NE(tp.find(QStringLiteral("Vegyész Kft.")), nullptr);
    // The address is put together from three columns: postal code, town and street.
    EXPECT_NE(tp.find(QStringLiteral("6720 Szeged Gyár u. 2.")), nullptr);
    EXPECT_NE(tp.find(QStringLiteral("2024. 03. 15.")), nullptr);
    EXPECT_NE(tp.find(QStringLiteral("Biztos Béla")), nullptr);
    EXPECT_NE(tp.find(QStringLiteral("   a tűzoltóságról")), nullptr);
    EXPECT_NE(tp.find(QStringLiteral("- 2000. évi XXV. törvény a kémiai biztonságról")), nullptr);

    // Each point on its own sheet, with only the pictograms its flags set.
    const int sheet2 = pageWith(QStringLiteral("Anyag 02"));
    // The sheets follow each other directly, one page for one point.
    EXPECT_EQ(sheet2, sheet1 + 1);
    // Collects the codes printed on a page. The prefix QRLabelGHS also fits the labels beginning
    // with QRLabelGHSNev, so those are taken out by name.
    auto pictograms = [&](int page) {
        QStringList codes;
        for (const report::Item& it : doc.pages[page].items)
            if (it.name.startsWith(QLatin1String("QRLabelGHS")) && !it.name.startsWith(QLatin1String("QRLabelGHSNev")))
                codes << it.text;
        return codes;
    };
    EXPECT_EQ(pictograms(sheet1), (QStringList{QStringLiteral("GHS01"), QStringLiteral("GHS09")}));
    EXPECT_TRUE(pictograms(sheet2).isEmpty());
    int images = 0;
    for (const report::Item& it : doc.pages[sheet1].items)
        images += it.kind == report::ItemKind::Image;
    // Two flags are set, so two images are expected. An image for a flag that is off would raise
    // the count even if its label were missing.
    EXPECT_EQ(images, 2);

    // The summary: running number, exposed = direct + indirect (empty and "abc" count 0).
    auto cells = [&](const char* name) {
        // Labels of one name occur once per row of the table, so the list holds the column from
        // top to bottom.
        QStringList t;
        for (const report::Item& it : doc.pages[table].items)
            if (it.name == QLatin1String(name) && it.kind == report::ItemKind::Text)
                t << it.text;
        return t;
    };
    EXPECT_EQ(cells("QRLabelSorszam"), (QStringList{"1", "2"}));
    // Row 1 has 3 direct and an empty indirect count, giving 3. Row 2 has "abc", taken as 0, and 2
    // indirect, giving 2.
    EXPECT_EQ(cells("QRLabelExp"), (QStringList{"3", "2"}));
    // Amount and unit are stored in separate columns and printed as one text.
    EXPECT_EQ(cells("QRLabelMennyiseg"), (QStringList{"12 kg", "12 kg"}));
    // A second preparation numbers from 1 again.
    doc = f->PrepareDocument();
    // cells() refers to doc by reference, so it now reads the new document. The page number comes
    // from the first one and still fits, as the data has not changed. A running number kept
    // between preparations would give 3 and 4 here.
    EXPECT_EQ(cells("QRLabelSorszam"), (QStringList{"1", "2"}));

    // The PDF carries the same texts.
    const QString out = testsupport::pdfText(doc);
    // The texts are taken back out of the PDF, so they must have been written as characters with
    // their accents and not merely drawn.
    for (const QString& t : {QStringLiteral("Veszélyes anyagok kockázatbecslése"), QStringLiteral("Anyag 02"),
                             QStringLiteral("Veszélyes összetevők"), QStringLiteral("1272/2008/EK")})
        EXPECT_TRUE(out.contains(t)) << t.toStdString();
    f->close();
}

} // namespace
