// The full old-version import through the wizard's third step, against a
// small old data folder written with pxlib.
#include "administration/admin_convert.h"
#include "administration/legacyimport.h"
#include "import_fixture.h"
#include "support/hostile_files.h"

#include <QPlainTextEdit>
#include <QTimer>
#include <QRadioButton>
#include <QToolButton>

using namespace importtest;

namespace {

// Adds to the fixture what a whole run needs: run() starts the copy and hands back the form, log()
// reads that form's lines, and resetDatabase() lets one test run the import several times.
class FullImportTest : public ImportTest {
protected:
    // Runs step 3 as the wizard does (its timer's event at once).
    administration::TFormAdmin_Convert_All* run(const core::ImportDBType& settings)
    {
        // The whole settings record is replaced, so flags left by an earlier run, such as
        // ImportFailed, do not carry over. The path is set afterwards and overrides whatever the
        // caller put there.
        app.ImportSettings = settings;
        app.ImportSettings.ImportPath = oldFolder();
        auto* f = app.forms().form<administration::TFormAdmin_Convert_All>(QStringLiteral("TFormAdmin_Convert_All"));
        f->ensureCreated();
        // show() does nothing on a widget that is already visible, so the form is hidden first and
        // each run gets a show of its own.
        f->hide();
        f->show();
        // Called directly instead of waiting for the event loop. The copy is over when this
        // returns, so callers can read the database, the messages and the log at once.
        f->Timer1Timer();
        return f;
    }
    QStringList log(administration::TFormAdmin_Convert_All* f) const
    {
        // An empty log still splits into one empty string, so last() on the result has something
        // to return.
        return f->MemoLog->toPlainText().split(QLatin1Char('\n'));
    }
    void resetDatabase()
    {
        // CASCADE also empties the tables that refer to these by foreign key, and the sequences
        // owned by the emptied tables go back to their start. The fixdata_ catalogues are not in
        // the list, so tests that use them set up their rows themselves.
        conn().executeScript(QStringLiteral(
            "truncate partner, telephely, dolgozo, naptar, tulajdonos, kockazat_felmero restart identity cascade;"));
    }
};

} // namespace

// One run is judged by the rows stored, by the messages shown and by the log, whose lines are
// compared in order. The expected numbers hang together: a row added to the fixture's old tables
// shifts counts, sequence values and log lines alike.
TEST_F(FullImportTest, CopiesEveryTableWithKeysLinksStampsAndLogLines)
{
    auto* f = run({});
    // Employers and sites keep their old keys; the employer's name, memo,
    // logical and date come across; a telephone longer than the column is
    // cut to it and named in the log.
    EXPECT_EQ(value(QStringLiteral("select string_agg(partner_kod || ':' || nev, '|' order by partner_kod) from partner")).toString(),
              QStringLiteral("10:Győri Építő Kft.|20:Ács és Társa Bt."));
    EXPECT_EQ(value(QStringLiteral("select feljegyzes from partner where partner_kod = 10")).toString(),
              QStringLiteral("Hosszú feljegyzés: évente kétszer szűrővizsgálat, ősszel és tavasszal."));
    // Both conditions sit in one boolean. A null flag or date makes it null or false, never true,
    // so a column that was not copied fails here too.
    EXPECT_EQ(value(QStringLiteral("select szerzodeses and datum_szkezdete = '2015-03-01' from partner where partner_kod = 10")), QVariant(true));
    // Exactly 15 characters, the width of the column; the log line expected further down gives 31
    // as the old length.
    EXPECT_EQ(value(QStringLiteral("select telefon from partner where partner_kod = 20")).toString(), QStringLiteral("+36 30 123 4567"));
    EXPECT_EQ(value(QStringLiteral("select string_agg(cim, '|' order by partner_kod) from partner")).toString(),
              QStringLiteral("Győr|Kossuth tér 2."));
    EXPECT_EQ(value(QStringLiteral("select count(*) from partner where group_name = 'admin' and c_userid = 'admin' and c_date = current_date")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("select string_agg(telephely_kod || ':' || telephely_pkod, '|' order by telephely_kod) from telephely")).toString(),
              QStringLiteral("101:10|102:10|201:20"));
    // Employees placed by their old employer and site; three skipped.
    EXPECT_EQ(value(QStringLiteral("select string_agg(dolgozo_kod || ':' || nev || ':' || dolgozo_pkod || '/' || dolgozo_tkod, '|' order by dolgozo_kod) from dolgozo")).toString(),
              QStringLiteral("1:Kovács Éva:10/101|2:Szűcs Ödön:10/102|3:Nagy Béla:20/201"));
    EXPECT_EQ(value(QStringLiteral("select masol and datum_szuletes = '1970-05-06' and c_userid = 'admin' from dolgozo where dolgozo_kod = 1")), QVariant(true));
    // texts() is a list, so contains() asks for a message that equals this text in full, not for a
    // part of one.
    EXPECT_TRUE(script.texts().contains(QStringLiteral("Kihagyott Dolgozók száma: 3"))) << script.texts().join(QLatin1Char('\n')).toStdString();
    // The record tree: links from the new parents (the program's value wins
    // over the map's line into dolgozo_alap_dkod); the refused base status
    // (duplicate journal number) is dropped with its opinion and vaccination.
    EXPECT_EQ(value(QStringLiteral("select string_agg(naploszam || ':' || dolgozo_alap_dkod || ':' || dolgozo_alap_pkod || '/' || dolgozo_alap_tkod, '|' order by naploszam) from dolgozo_alap")).toString(),
              QStringLiteral("N-1:1:10/101|N-2:1:10/101|N-4:3:20/201"));
    // The table holds three rows in all, as the check above shows, so three stamped rows mean that
    // none went without its stamp.
    EXPECT_EQ(value(QStringLiteral("select count(*) from dolgozo_alap where c_userid = 'admin'")).toInt(), 3);
    // Base statuses get new keys, so the opinion is reached by joining on the new key and picking
    // the journal number. Had the opinion kept its old link, the join would find nothing.
    EXPECT_EQ(value(QStringLiteral("select o.fajta || ':' || o.dolgozo_orvalk_dkod from dolgozo_orvalk o join dolgozo_alap a "
                                   "on a.dolgozo_alap_kod = o.dolgozo_orvalk_akod where a.naploszam = 'N-1'")).toString(),
              QStringLiteral("időszakos:1"));
    // The join above cannot see an opinion that hangs on some other base status. Only the plain
    // count shows that the one belonging to the refused row is gone.
    EXPECT_EQ(count(QStringLiteral("dolgozo_orvalk")), 1);
    EXPECT_EQ(value(QStringLiteral("select s_hepatitisb from dolgozo_oltas")).toString(), QStringLiteral("Engerix-B"));
    EXPECT_EQ(count(QStringLiteral("dolgozo_oltas")), 1);
    // A declaration is linked twice, to its vaccination and to the base status. Both links must
    // lead to the same base status, so the row counts only if its own akod equals that of the
    // vaccination it points to.
    EXPECT_EQ(value(QStringLiteral("select count(*) from dolgozo_oltas_ny n join dolgozo_oltas o on o.dolgozo_oltas_kod = n.dolgozo_oltas_ny_okod "
                                   "where n.dolgozo_oltas_ny_akod = o.dolgozo_oltas_akod and n.allergia")).toInt(), 1);
    // Audit columns only where the program stamps them.
    EXPECT_TRUE(value(QStringLiteral("select c_userid from dolgozo_oltas")).isNull());
    EXPECT_EQ(value(QStringLiteral("select beosztas || ':' || dolgozo_feor_dkod from dolgozo_feor")).toString(), QStringLiteral("Könyvelő:1"));
    // Survey with its own sub-rows only; diary entries all the importing user's.
    EXPECT_EQ(value(QStringLiteral("select string_agg(e.nev || ':' || e.kockazat_felmeroeve_tkod, '|') from kockazat_felmeroeve e")).toString(),
              QStringLiteral("Védősisak:7"));
    // Filtering on the importing user's key shows that the entries were given to that user,
    // whatever user key the old rows carried.
    EXPECT_EQ(value(QStringLiteral("select count(*) from naptar where naptar_userkod = $1"), {userKod}).toInt(), 2);
    // The owner: one row, later non-null values overwrite.
    EXPECT_EQ(value(QStringLiteral("select count(*) || ':' || min(nev) || ':' || min(cim) from tulajdonos")).toString(),
              QStringLiteral("1:Első Üzemorvosi Kft.:Ady Endre út 5."));
    // Sequences: the top-level tables continue above the copied keys.
    EXPECT_EQ(nextOf(QStringLiteral("partner_partner_kod_seq")), 21);
    // The next value is the highest copied key plus one: site 201 gives 202, employee 3 gives 4,
    // survey 7 gives 8. A sequence left at its start would later hand out keys that the copied
    // rows already hold.
    EXPECT_EQ(nextOf(QStringLiteral("telephely_telephely_kod_seq")), 202);
    EXPECT_EQ(nextOf(QStringLiteral("dolgozo_dolgozo_kod_seq")), 4);
    EXPECT_EQ(nextOf(QStringLiteral("kockazat_felmero_kockazat_felmero_kod_seq")), 8);
    // Only "greater than" is asked here. PostgreSQL does not take back a sequence value used by a
    // refused insert, so the next number may lie more than one above the highest key.
    EXPECT_GT(nextOf(QStringLiteral("dolgozo_alap_dolgozo_alap_kod_seq")),
              value(QStringLiteral("select max(dolgozo_alap_kod) from dolgozo_alap")).toLongLong());

    // These four lines close the block of each stored base status. They are expected three times,
    // for N-1, N-2 and N-4, and not for the refused one.
    const QStringList deep = {QStringLiteral(" Dolgozó Foglalkoztathatóság másolása - Rendben"),
                              QStringLiteral(" Gépjármű alkalmassági vizsgálat másolása - Rendben"),
                              QStringLiteral(" Hajós alkalmassági vizsgálat másolása - Rendben"),
                              QStringLiteral(" Lőfegyver alkalmassági vizsgálat másolása - Rendben")};
    // Lines of inner tables begin with a blank and come before the closing line of the table they
    // belong to. The cut telephone is likewise named before "Partnerek másolása". The
    // declaration's line appears once, inside the vaccination of N-1, the only one that has a
    // declaration.
    QStringList expected = {QStringLiteral("Csatlakozás az adatbázishoz - Rendben"),
                            QStringLiteral("Tulajdonos adatainak másolása - Rendben"),
                            QStringLiteral("Levágott szöveg: partner, régi kulcs: 20, mező: PARTNER_TELEFON (telefon), "
                                           "31 karakterből az első 15 maradt"),
                            QStringLiteral("Partnerek másolása - Rendben"),
                            QStringLiteral("Telephelyek másolása - Rendben"),
                            QStringLiteral(" Doglozók Feor másolása - Rendben"),
                            QStringLiteral(" Orvosi alkalmassági vizsgálat másolása - Rendben"),
                            QStringLiteral(" Oltási nyilatkozat másolása - Rendben"),
                            QStringLiteral(" Oltási adatok másolása - Rendben")};
    // The second base status of the first employee follows, again with its four deep lines, and
    // then the line that closes this employee's base statuses.
    expected << deep << QStringLiteral(" Orvosi alkalmassági vizsgálat másolása - Rendben")
             << QStringLiteral(" Oltási adatok másolása - Rendben") << deep
             << QStringLiteral(" Doglozó Alapstátuszainak másolása - Rendben");
    const QStringList lines = log(f);
    // The refusal line and the closing line must exist beyond the expected block. With fewer
    // lines, lines[i] below would be out of range.
    ASSERT_GE(lines.size(), expected.size() + 2);
    EXPECT_EQ(lines.mid(0, expected.size()), expected);
    // The refusal line stands right after the first block, so its index is that block's length. It
    // is left out of the list comparison because the text after the dash is the reason given for
    // the refusal; only the part before it is fixed.
    int i = int(expected.size());
    EXPECT_TRUE(lines[i].startsWith(QStringLiteral("Elutasított sor: dolgozo_alap, régi kulcs: 1003 - "))) << lines[i].toStdString();
    // No line of an opinion or a vaccination stands between the refusal and the next closing line:
    // the refused base status took its children's log lines with it. The block of N-4 follows.
    expected = {QStringLiteral(" Doglozó Alapstátuszainak másolása - Rendben"),
                QStringLiteral(" Orvosi alkalmassági vizsgálat másolása - Rendben"),
                QStringLiteral(" Oltási adatok másolása - Rendben")};
    expected << deep << QStringLiteral(" Doglozó Alapstátuszainak másolása - Rendben")
             << QStringLiteral("Dolgozók másolása - Rendben")
             << QStringLiteral(" Felmérők Egyénivédőeszközök másolása - Rendben")
             << QStringLiteral("Felmérők másolása - Rendben") << QStringLiteral("Naptár másolása - Rendben");
    // mid() returns a shorter list when the log ends early, so missing lines show up as a
    // difference and not as an access out of range.
    EXPECT_EQ(lines.mid(i + 1, expected.size()), expected);
    // The last line: not "Rendben", but what was not taken whole.
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("Az importálás befejeződött, de nem került át minden adat - "
                                                       "levágott szöveg: 1, elutasított sor: 1, kihagyott dolgozó: 3")))
        << lines.last().toStdString();
    // A run that lost some rows still counts as finished, so the button appears just as after a
    // complete one.
    EXPECT_TRUE(f->SpeedButtonOk->isVisible());
    EXPECT_TRUE(script.texts().contains(QStringLiteral("Az adatbázis által el nem fogadott sorok száma: 1 (a naplóban felsorolva)")));
}

TEST_F(FullImportTest, CatalogueBoxesReplaceOnlyTheChosenCatalogues)
{
    // The three flags go into the settings as the ticked boxes. Each is also used below as the
    // expected answer, both for the log lines and for which catalogue changes.
    struct Case {
        const char* name;
        bool streets, chemicals, clinics;
    };
    // At most one box is ticked per run, so every run also shows that the other two catalogues
    // were left alone.
    const Case cases[] = {{"none", false, false, false},
                          {"clinics", false, false, true},
                          {"chemicals", false, true, false},
                          {"streets", true, false, false}};
    // The order must match that of chosen[] below, since both are read with the same index.
    const QStringList catalogues = {QStringLiteral("fixdata_utcanevek"), QStringLiteral("fixdata_vegyianyag"),
                                    QStringLiteral("fixdata_rendelok")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Employers keep their old keys, so a second run without this would meet employer 10 from
        // the run before.
        resetDatabase();
        for (const QString& t : catalogues)
            conn().exec(QStringLiteral("insert into %1 (nev) values ('Beépített')").arg(t));
        // Counts are taken afresh in each round, because every round adds its own row and an
        // earlier one may have replaced a catalogue.
        QMap<QString, qint64> before;
        for (const QString& t : catalogues)
            before[t] = count(t);
        core::ImportDBType s;
        s.CopyStreets = c.streets;
        s.CopyChemicals = c.chemicals;
        s.CopyClinics = c.clinics;
        auto* f = run(s);
        const bool chosen[] = {c.streets, c.chemicals, c.clinics};
        for (int i = 0; i < 3; ++i) {
            const QString& t = catalogues[i];
            if (chosen[i]) {
                // The old names begin with "Régi ", five characters. Together with the count of
                // one below, this shows that the built-in rows were removed and not merely added
                // to.
                EXPECT_EQ(value(QStringLiteral("select string_agg(nev, '|') from ") + t).toString().left(5), QStringLiteral("Régi "));
                EXPECT_EQ(count(t), 1) << t.toStdString();
                EXPECT_EQ(value(QStringLiteral("select c_userid from ") + t).toString(), QStringLiteral("admin"));
            } else {
                EXPECT_EQ(count(t), before[t]) << t.toStdString();
            }
        }
        // This local text hides the fixture's log() for the rest of the loop body. The clinics are
        // searched as two lines joined by a line break, so the deletion must stand directly before
        // the copying.
        const QString log = f->MemoLog->toPlainText();
        EXPECT_EQ(log.contains(QStringLiteral("Rendelők törlése - Rendben\nRendelők másolása - Rendben")), c.clinics);
        EXPECT_EQ(log.contains(QStringLiteral("Vegyianyagok másolása - Rendben")), c.chemicals);
        EXPECT_EQ(log.contains(QStringLiteral("Utcanevek másolása - Rendben")), c.streets);
        if (c.clinics) {
            EXPECT_EQ(value(QStringLiteral("select telepules from fixdata_rendelok")).toString(), QStringLiteral("Pécs"));
        }
    }
}

TEST_F(FullImportTest, StepOneRefusesAFullImportIntoADatabaseWithEmployers)
{
    // A single employer row is enough to make the database count as not empty, and this one has a
    // key far above those in the old data.
    conn().exec(QStringLiteral("insert into partner (partner_kod, nev) values (999999999, 'Páciensek')"));
    auto* f = app.forms().form<administration::TFormAdmin_Convert>(QStringLiteral("TFormAdmin_Convert"));
    f->ensureCreated();
    f->show();
    f->RadioButton1->setChecked(true);
    f->SpeedButtonCopyClick();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Az adatbázis nem üres, ezért ez a fajta importálás nem hajtható végre!")});
    // After the refusal the step stays on screen and no further form is opened, so the user can
    // still choose the other kind of import, as the second half does.
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(opened.isEmpty());
    // The selective import has no emptiness condition.
    f->RadioButton2->setChecked(true);
    f->SpeedButtonCopyClick();
    EXPECT_EQ(opened, QStringList{QStringLiteral("FormAdmin_Convert_Dolgozo")});
    // The two flags exclude each other: the earlier refused attempt at a full import must leave no
    // trace in the settings.
    EXPECT_TRUE(app.ImportSettings.FreeImport);
    EXPECT_FALSE(app.ImportSettings.FullImport);
}

// Each case starts from intact files and an empty database, spoils one thing, and then expects the
// same outcome: no rows, untouched sequences, one message naming the cause. The cases differ in
// when the run stops, either at the check before the start or in the middle of the copying.
TEST_F(FullImportTest, AFailureStoresNothingAndNamesTheCause)
{
    struct Case {
        const char* name;
        // The functions run later, inside the loop, and hold the local variables by reference, so
        // the two folder names have to be declared before the list and outlive it.
        std::function<void()> spoil;
        const char* cause;       // in the message shown
        bool refusedBeforeStart; // the preflight refused the run
    };
    const QString oldDir = oldFolder();
    const QString maps = importFolder();
    const Case cases[] = {
        {"missing map file", [&] { QFile::remove(maps + QStringLiteral("/dolgozo_orvalk.imp")); }, "dolgozo_orvalk.imp", true},
        // The old fitness opinions' link to their base status renamed: the
        // copier would find no row and the run would end "Rendben".
        {"link field missing",
         [&] {
             // The file is written again with DOA_ALAPKOD where DOA_AKOD is expected. The row
             // itself is sound, so the missing link field is the only thing to report.
             table(QStringLiteral("dolgozoorvalk.db"),
                   {{"DOA_KOD", 'I'}, {"DOA_DKOD", 'I'}, {"DOA_PKOD", 'I'}, {"DOA_TKOD", 'I'}, {"DOA_ALAPKOD", 'I'},
                    {"DOA_FAJTA", 'A', 60}, {"DOA_ALKALMAS", 'A', 60}},
                   {{1, 1, 10, 101, 1001, QStringLiteral("időszakos"), QStringLiteral("alkalmas")}});
         },
         "dolgozoorvalk.db: hiányzik a(z) „doa_akod” kapcsoló- vagy kulcsmező", true},
        {"key field missing",
         [&] {
             // DOLGOZO_SZAM takes the place of DOLGOZO_KOD.
             table(QStringLiteral("dolgozo.db"), {{"DOLGOZO_SZAM", 'I'}, {"DOLGOZO_PKOD", 'I'}, {"DOLGOZO_TKOD", 'I'}, {"DOLGOZO_NEV", 'A', 50}},
                   {{1, 10, 101, QStringLiteral("Kovács Éva")}});
             // The map has to shrink along with the table. These three pairs all name fields that
             // the new table has, which leaves the missing key as the only complaint; a map naming
             // other fields would bring in the "paired field missing" cause as well.
             writeMap(QStringLiteral("dolgozo.imp"), QStringLiteral("DOLGOZO_PKOD - dolgozo_pkod\nDOLGOZO_TKOD - dolgozo_tkod\nDOLGOZO_NEV - nev\n"));
         },
         "dolgozo.db: hiányzik a(z) „dolgozo_kod” kapcsoló- vagy kulcsmező", true},
        {"paired field missing",
         [&] { writeMap(QStringLiteral("dolgozo_orvalk.imp"), QStringLiteral("DOA_FAJTA - fajta\nDOA_MEGJEGYZES - alkalmas\n")); },
         "dolgozoorvalk.db: hiányzik a(z) „DOA_MEGJEGYZES” mező, amelyet a(z) dolgozo_orvalk.imp párosít", true},
        {"paired column missing",
         [&] { writeMap(QStringLiteral("partner.imp"), QStringLiteral("PARTNER_KOD - partner_kod\nPARTNER_NEV - nincs_ilyen\n")); },
         "partner.imp: a(z) partner táblának nincs „nincs_ilyen” oszlopa", true},
        {"missing old table", [&] { QFile::remove(oldDir + QStringLiteral("/dolgozoorvalk.db")); }, "dolgozoorvalk.db", true},
        {"truncated table",
         [&] {
             // Many rows, so that the table has several blocks; the file then
             // loses its last block, which the chain of blocks still names:
             // the table is refused when it is opened, before the run.
             Rows rows;
             for (int i = 0; i < 300; ++i)
                 rows.push_back({1, QStringLiteral("Bejegyzés %1").arg(i), QDate(2020, 1, 1)});
             table(QStringLiteral("naptar.db"), {{"NAPTAR_USERKOD", 'I'}, {"NAPTAR_TARGY", 'A', 80}, {"NAPTAR_DATUM", 'D'}}, rows);
             const QString path = oldDir + QStringLiteral("/naptar.db");
             QFile::resize(path, QFileInfo(path).size() - 2048);
         },
         "naptar.db", true},
        {"data blocks in a loop",
         [&] {
             // The second data block names the first as its next: a reader
             // that follows the chain blindly never ends.
             Rows rows;
             for (int i = 0; i < 300; ++i)
                 rows.push_back({1, QStringLiteral("Bejegyzés %1").arg(i), QDate(2020, 1, 1)});
             table(QStringLiteral("naptar.db"), {{"NAPTAR_USERKOD", 'I'}, {"NAPTAR_TARGY", 'A', 80}, {"NAPTAR_DATUM", 'D'}}, rows);
             const QString path = oldDir + QStringLiteral("/naptar.db");
             // The sizes are read from the file just written and not assumed. Blocks are numbered
             // from 1 and follow the header, so block 2 begins at headerSize + blockSize. Its
             // first two bytes hold the number of the next block, in little-endian order, and are
             // set to 1.
             const hostile::ParadoxHeader h = hostile::paradoxHeader(path);
             hostile::patch(path, h.headerSize + h.blockSize, hostile::le16(1));
         },
         "naptar.db", true},
        {"statement failing late",
         [&] {
             // The trigger lets the run get as far as emptying the clinics catalogue and then
             // fails that statement. This works only with CopyClinics set, as the loop does for
             // every case; without it the catalogue would not be touched and the run would
             // succeed.
             conn().executeScript(QStringLiteral(
                 "create function zelvo_test_no_truncate() returns trigger language plpgsql as "
                 "$$ begin raise exception 'a rendelők nem törölhetők'; end $$;"
                 "create trigger zelvo_test_no_truncate before truncate on fixdata_rendelok "
                 "for each statement execute function zelvo_test_no_truncate();"));
         },
         "a rendelők nem törölhetők", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before has removed or altered files, so the tables and maps are written anew
        // before the next one spoils them.
        writeOldData();
        writeMaps();
        resetDatabase();
        // This must come after resetDatabase(), whose RESTART IDENTITY would undo the two sequence
        // values. 77 and 55 are arbitrary marks that a run would overwrite: had the fixture's
        // employers been stored, the next key would be 21. The trigger goes first, so that only
        // the case that creates it meets it.
        conn().executeScript(QStringLiteral("drop trigger if exists zelvo_test_no_truncate on fixdata_rendelok;"
                                            "drop function if exists zelvo_test_no_truncate();"
                                            "alter sequence partner_partner_kod_seq restart with 77;"
                                            "alter sequence dolgozo_dolgozo_kod_seq restart with 55;"
                                            "delete from fixdata_rendelok; insert into fixdata_rendelok (nev) values ('Beépített');"));
        c.spoil();
        // Clearing here makes the later count of one message refer to this run alone.
        script.clear();
        core::ImportDBType s;
        s.CopyClinics = true;
        auto* f = run(s);
        EXPECT_EQ(count(QStringLiteral("partner")), 0);
        EXPECT_EQ(count(QStringLiteral("tulajdonos")), 0);
        EXPECT_EQ(count(QStringLiteral("dolgozo")), 0);
        EXPECT_EQ(count(QStringLiteral("naptar")), 0);
        EXPECT_EQ(value(QStringLiteral("select string_agg(nev, '|') from fixdata_rendelok")).toString(), QStringLiteral("Beépített"));
        // In PostgreSQL, setval() is not undone by a rollback. An import that moved the sequences
        // before its last failing statement would therefore leave them changed although its rows
        // are gone, and this check would catch it.
        EXPECT_EQ(nextOf(QStringLiteral("partner_partner_kod_seq")), 77);
        EXPECT_EQ(nextOf(QStringLiteral("dolgozo_dolgozo_kod_seq")), 55);
        // Exactly one message may appear per failure; the ASSERT also protects the reads of
        // texts()[0] that follow.
        ASSERT_EQ(script.texts().size(), 1);
        EXPECT_TRUE(script.texts()[0].contains(QString::fromUtf8(c.cause))) << script.texts()[0].toStdString();
        // Compared with the flag in both directions: a refusal must use this wording, and a run
        // that had begun must not.
        EXPECT_EQ(script.texts()[0].startsWith(QStringLiteral("Az importálás nem indult el")), c.refusedBeforeStart);
        EXPECT_FALSE(f->SpeedButtonOk->isVisible());
        // The log shows how far the run got and that nothing of it stayed.
        if (!c.refusedBeforeStart) {
            // This line proves that the employers had already been copied when the run failed, so
            // the zero counts above come from taking the work back and not from never having
            // begun.
            EXPECT_TRUE(f->MemoLog->toPlainText().contains(QStringLiteral("Partnerek másolása - Rendben\n")));
            EXPECT_TRUE(f->MemoLog->toPlainText().contains(QStringLiteral("Az importálás megszakadt, semmi nem került tárolásra.")));
        }
    }
}

TEST_F(FullImportTest, LongTextsAreCutToTheirColumnAndEachIsNamed)
{
    // partner.nev holds 80 characters, telefon 15.
    const QString longName = QStringLiteral("Győri Építő és Szerelő Korlátolt Felelősségű Társaság Ipari Park Kelet Telephely 1234");
    // The expected log line below names 85 characters, so a change to this text must stop the test
    // here. The length counts characters, not UTF-8 bytes, of which the accented letters take two
    // each.
    ASSERT_EQ(longName.size(), 85);
    struct Case {
        const char* name;
        QVariant nev, telefon;
        QStringList cutLines;   // in log order
        QString closing;
    };
    // The second telephone text has 21 characters: the first 15 are "+36 30 123 4567" and the
    // remaining " / 221" is lost. The other case has no cut lines, and its closing line must then
    // be the plain "Rendben" one.
    const Case cases[] = {
        {"name and telephone too long", longName, QStringLiteral("+36 30 123 4567 / 221"),
         {QStringLiteral("Levágott szöveg: partner, régi kulcs: 10, mező: PARTNER_NEV (nev), 85 karakterből az első 80 maradt"),
          QStringLiteral("Levágott szöveg: partner, régi kulcs: 10, mező: PARTNER_TELEFON (telefon), 21 karakterből az első 15 maradt")},
         QStringLiteral("Az importálás befejeződött, de nem került át minden adat - levágott szöveg: 2")},
        {"everything fits", QStringLiteral("Rövid Kft."), QStringLiteral("96/123-456"), {},
         QStringLiteral("Az importálás befejeződött - Rendben")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetDatabase();
        // Only one employer, one site and one employee remain. The fixture's skipped employees and
        // refused base status would otherwise be added to the closing line, which is compared in
        // full.
        table(QStringLiteral("Partner.db"), {{"PARTNER_KOD", 'I'}, {"PARTNER_NEV", 'A', 100}, {"PARTNER_TELEFON", 'A', 60}},
              {{10, c.nev, c.telefon}});
        table(QStringLiteral("PTelep.DB"), {{"PTELEP_PKOD", 'I'}, {"PTELEP_KOD", 'I'}, {"PTELEP_NEV", 'A', 100}},
              {{10, 101, QStringLiteral("Központ")}});
        table(QStringLiteral("dolgozo.db"), {{"DOLGOZO_KOD", 'I'}, {"DOLGOZO_PKOD", 'I'}, {"DOLGOZO_TKOD", 'I'}, {"DOLGOZO_NEV", 'A', 50}},
              {{1, 10, 101, QStringLiteral("Kovács Éva")}});
        // The map may name only fields that the small table above has, since a pair with a missing
        // field stops the run before it starts.
        writeMap(QStringLiteral("partner.imp"), QStringLiteral("PARTNER_KOD - partner_kod\nPARTNER_NEV - nev\nPARTNER_TELEFON - telefon\n"));
        writeMap(QStringLiteral("dolgozo.imp"), QStringLiteral("DOLGOZO_PKOD - dolgozo_pkod\nDOLGOZO_TKOD - dolgozo_tkod\nDOLGOZO_NEV - nev\n"));
        script.clear();
        auto* f = run({});
        // left(80) returns a shorter text unchanged, so the same check serves the cut name and the
        // one that fits.
        EXPECT_EQ(value(QStringLiteral("select nev from partner where partner_kod = 10")).toString(),
                  c.nev.toString().left(80));
        EXPECT_EQ(value(QStringLiteral("select telefon from partner where partner_kod = 10")).toString(),
                  c.telefon.toString().left(15));
        const QStringList lines = log(f);
        // filter() keeps the order of the log, so the name must be reported before the telephone;
        // an empty expected list means that no cut may be reported at all.
        EXPECT_EQ(lines.filter(QStringLiteral("Levágott szöveg: ")), c.cutLines);
        EXPECT_EQ(lines.last(), c.closing) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(f->SpeedButtonOk->isVisible());
    }
}

TEST_F(FullImportTest, DiarySequenceStartsAboveTheDiaryEntriesAlreadyThere)
{
    // A database without employers may already hold diary entries.
    struct Case {
        const char* name;
        Rows oldRows;
        // With the sequence restarted, the two entries inserted below take keys 1 and 2, so the
        // first copied one gets 3.
        qint64 copiedFrom;   // the first copied entry's key (0: none copied)
    };
    const Case cases[] = {{"no old entries", {}, 0},
                          {"old entries", {{42, QStringLiteral("Régi bejegyzés"), QDate(2020, 2, 3)}}, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetDatabase();
        conn().exec(QStringLiteral("insert into naptar (naptar_userkod, targy) values ($1, 'Meglévő 1'), ($1, 'Meglévő 2')"), {userKod});
        // Replaces the fixture's diary even when there are no rows. An empty old table is the
        // delicate case: the sequence must then stay above the entries already there and not go
        // back to its start.
        table(QStringLiteral("naptar.db"), {{"NAPTAR_USERKOD", 'I'}, {"NAPTAR_TARGY", 'A', 80}, {"NAPTAR_DATUM", 'D'}}, c.oldRows);
        run({});
        if (c.copiedFrom > 0)
            EXPECT_EQ(value(QStringLiteral("select naptar_kod from naptar where targy = 'Régi bejegyzés'")).toLongLong(), c.copiedFrom);
        // The next entry written in the diary gets a key of its own.
        EXPECT_NO_THROW(conn().exec(QStringLiteral("insert into naptar (naptar_userkod, targy) values ($1, 'Új')"), {userKod}));
        // Two entries from before, one added after the run, and the copied ones: 3 in the first
        // case, 4 in the second.
        EXPECT_EQ(count(QStringLiteral("naptar")), 3 + c.oldRows.size());
    }
}

TEST_F(FullImportTest, AMapWithoutPairingLinesIsNamedAskedAboutAndStoresNothing)
{
    // A map that holds nothing but a comment line parses without error yet pairs no field, which
    // is different from a missing map file: that one refuses the run outright.
    writeMap(QStringLiteral("dolgozo_orvalk.imp"), QStringLiteral("; a régi mezők még nincsenek párosítva\n"));
    writeMap(QStringLiteral("fixdata_rendelo.imp.imp"), QString());
    conn().executeScript(QStringLiteral("delete from fixdata_rendelok; insert into fixdata_rendelok (nev) values ('Beépített');"));
    core::ImportDBType s;
    // The clinics' map matters only when this catalogue is to be copied, so the box must be set
    // for the question to name both maps.
    s.CopyClinics = true;

    // No: nothing is written.
    script.answerNext(ui::Dialogs::No);
    auto* f = run(s);
    // Both maps are gathered into one question, which gives the number of old rows that would stay
    // behind for each.
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].text,
              QStringLiteral("Az alábbi mezőmegfeleltető fájlok szerint a táblák egyetlen mezője sem kerülne át, ezért "
                             "ezek a táblák kimaradnak:\n"
                             "dolgozo_orvalk.imp nem tartalmaz mezőpárosítást (dolgozoorvalk.db: 2 sor)\n"
                             "fixdata_rendelo.imp.imp nem tartalmaz mezőpárosítást (rendelok.db: 1 sor)\n\n"
                             "Folytatja az importálást?"));
    EXPECT_EQ(count(QStringLiteral("partner")), 0);
    EXPECT_EQ(log(f).last(), QStringLiteral("Az importálás nem indult el."));

    // Yes: the run goes on without the rows those maps would have made of
    // nothing but links and stamps; the built-in clinics stay.
    resetDatabase();
    script.clear();
    script.answerNext(ui::Dialogs::Yes);
    f = run(s);
    // Leaving out the opinions does not affect their parents: the same three base statuses arrive
    // as in a full run.
    EXPECT_EQ(count(QStringLiteral("dolgozo_alap")), 3);
    EXPECT_EQ(count(QStringLiteral("dolgozo_orvalk")), 0);
    // The box is ticked, but a catalogue whose map pairs nothing must not be emptied either, or
    // the built-in rows would be lost with nothing to replace them. The missing deletion line in
    // the log, checked below, says the same.
    EXPECT_EQ(value(QStringLiteral("select string_agg(nev, '|') from fixdata_rendelok")).toString(), QStringLiteral("Beépített"));
    const QStringList lines = log(f);
    // Named once for the whole run, although opinions are looked up for every base status.
    EXPECT_EQ(lines.filter(QStringLiteral("dolgozo_orvalk.imp nem tartalmaz mezőpárosítást")).size(), 1);
    EXPECT_FALSE(log(f).join(QLatin1Char('\n')).contains(QStringLiteral("Rendelők törlése")));
    EXPECT_TRUE(lines.last().contains(QStringLiteral("mezőpárosítás nélküli, át nem vett sor: "))) << lines.last().toStdString();
}

TEST_F(FullImportTest, AFolderWithoutTablesCannotBeOpened)
{
    QTemporaryDir empty;
    // Set directly, because run() would put the fixture's old folder in its place.
    app.ImportSettings.ImportPath = empty.path();
    auto* f = app.forms().form<administration::TFormAdmin_Convert_All>(QStringLiteral("TFormAdmin_Convert_All"));
    f->ensureCreated();
    // Connecting is tried as soon as the form is shown; the timer's slot is not called in this
    // test, and the message is already there.
    f->show();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Nem lehet a külső adattáblához csatlakozni!")});
    EXPECT_TRUE(app.ImportSettings.ImportFailed);
    EXPECT_TRUE(f->SpeedButtonOk->isVisible());
    // A timer still running would start the copy later, on a folder that could not be opened.
    EXPECT_FALSE(f->Timer1->isActive());
    EXPECT_EQ(count(QStringLiteral("partner")), 0);
}
