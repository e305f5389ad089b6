// The full import sends its rows in blocks: whatever the block size, the
// database and the log come out the same, refused rows included; and the
// contracts are copied with the other whole tables.
#include "administration/legacyimport.h"
#include "import_fixture.h"

#include <QRegularExpression>

using namespace importtest;

namespace {

class ImportBlocksTest : public ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        if (HasFatalFailure())
            return;
        // More employees than a small block holds, with refusals spread over
        // the blocks: duplicate journal numbers (within an employee and from
        // the one before; each drops its opinion), and employees the
        // database refuses.
        Rows employees, alap, orvalk;
        const int sites[][2] = {{10, 101}, {10, 102}, {20, 201}};
        for (int d = 1; d <= 30; ++d) {
            const auto& s = sites[d % 3];
            const int site = d == 13 ? 555 : s[1];   // a site that was not copied: skipped
            employees.push_back({d, s[0], site, d % 9 == 0 ? QStringLiteral("Elutasítandó %1").arg(d) : QStringLiteral("Dolgozó Ödön %1").arg(d),
                                 QDate(1960 + d, 1 + d % 12, 1 + d % 28)});
            for (int a = 0; a < 3; ++a) {
                const int key = d * 10 + a;
                const int journal = a == 2 && d % 2 == 0 ? key - 1 : a == 0 && d % 5 == 0 ? key - 10 : key;
                alap.push_back({key, s[0], site, d, QStringLiteral("N-%1").arg(journal), QDate(2018 + a, 2, 3)});
                orvalk.push_back({key, d, s[0], site, key, QStringLiteral("időszakos"), a == 1 ? QStringLiteral("alkalmas") : QStringLiteral("ideiglenesen alkalmatlan")});
            }
        }
        table(QStringLiteral("dolgozo.db"),
              {{"DOLGOZO_KOD", 'I'}, {"DOLGOZO_PKOD", 'I'}, {"DOLGOZO_TKOD", 'I'}, {"DOLGOZO_NEV", 'A', 50}, {"DOLGOZO_SZDAT", 'D'}},
              employees);
        writeMap(QStringLiteral("dolgozo.imp"), QStringLiteral("DOLGOZO_PKOD - dolgozo_pkod\nDOLGOZO_TKOD - dolgozo_tkod\n"
                                                               "DOLGOZO_NEV - nev\nDOLGOZO_SZDAT - datum_szuletes\n"));
        writeMap(QStringLiteral("dolgozo_alap.imp"), QStringLiteral("ALAP_NAPLOSZAM - naploszam\nALAP_DATUM - datum_kelt\n"));
        table(QStringLiteral("dolgozoalap.db"),
              {{"ALAP_KOD", 'I'}, {"ALAP_PKOD", 'I'}, {"ALAP_TKOD", 'I'}, {"ALAP_DKOD", 'I'}, {"ALAP_NAPLOSZAM", 'A', 30},
               {"ALAP_DATUM", 'D'}},
              alap);
        table(QStringLiteral("dolgozoorvalk.db"),
              {{"DOA_KOD", 'I'}, {"DOA_DKOD", 'I'}, {"DOA_PKOD", 'I'}, {"DOA_TKOD", 'I'}, {"DOA_AKOD", 'I'},
               {"DOA_FAJTA", 'A', 60}, {"DOA_ALKALMAS", 'A', 60}},
              orvalk);
        conn().exec(QStringLiteral("alter table dolgozo add constraint zelvo_teszt_elutasit check (nev not like 'Elutasítandó%')"));
    }
    void TearDown() override
    {
        conn().exec(QStringLiteral("alter table dolgozo drop constraint if exists zelvo_teszt_elutasit"));
        if (createdContracts)
            conn().exec(QStringLiteral("drop table egyeb_szerzodes"));
        ImportTest::TearDown();
    }

    struct Outcome {
        administration::LegacyImporter::Summary summary;
        QStringList log;
    };
    Outcome importWithBlocks(int blockSize)
    {
        conn().executeScript(QStringLiteral(
            "truncate partner, telephely, dolgozo, naptar, tulajdonos, kockazat_felmero restart identity cascade;"));
        administration::LegacyImporter importer(conn(), {QStringLiteral("admin"), QStringLiteral("admin"), userKod},
                                                oldFolder(), importFolder());
        importer.setBlockSize(blockSize);
        Outcome out;
        importer.observer.log = [&](const QString& l) { out.log << l; };
        out.summary = importer.runFull({});
        return out;
    }
    // Every copied row (without the time of day it was stamped at) and every
    // sequence's position.
    QString databaseState()
    {
        QString state;
        for (const char* t : {"tulajdonos", "partner", "telephely", "dolgozo", "dolgozo_feor", "dolgozo_alap", "dolgozo_orvalk",
                              "dolgozo_oltas", "dolgozo_oltas_ny", "kockazat_felmero", "kockazat_felmeroeve", "naptar"})
            state += value(QStringLiteral("select coalesce(string_agg(j, E'\\n' order by j), '') from "
                                          "(select (to_jsonb(t) - 'c_time' - 'm_time')::text j from %1 t) s").arg(QString::fromLatin1(t)))
                         .toString() + QLatin1Char('\n');
        state += value(QStringLiteral("select string_agg(sequencename || '=' || coalesce(last_value::text, '-'), ' ' order by sequencename) "
                                      "from pg_sequences where schemaname = 'public'")).toString();
        return state;
    }

    // The lines, without the time of day a refused row was stamped with
    // (the server quotes the row).
    static std::string untimed(const QStringList& lines)
    {
        static const QRegularExpression time(QStringLiteral("\\b\\d{1,2}:\\d{2}:\\d{2}\\b"));
        return lines.join(QLatin1Char('\n')).replace(time, QStringLiteral("<idő>")).toStdString();
    }

    void createContractsIfMissing()
    {
        if (value(QStringLiteral("select to_regclass('egyeb_szerzodes') is not null")).toBool())
            return;
        createdContracts = true;
        conn().executeScript(QStringLiteral(
            "create table egyeb_szerzodes (egyeb_szerzodes_kod serial primary key,"
            "  egyeb_szerzodes_pkod integer references partner (partner_kod), datum_kelt date, kelthely varchar(80),"
            "  birosag varchar(80), datum_hataly date, fizetes varchar(20), fizetesido varchar(20), letszam integer,"
            "  letszam_a integer, letszam_b integer, letszem_c integer, letszam_d integer, ft_a integer, ft_b integer,"
            "  ft_c integer, ft_d integer, keplet boolean, emblema varchar(250), c_userid varchar(20), c_date date,"
            "  c_time varchar(10), m_userid varchar(20), m_date date, m_time varchar(10));"));
    }
    bool createdContracts = false;
};

} // namespace

TEST_F(ImportBlocksTest, EveryBlockSizeGivesTheSameDatabaseAndLog)
{
    const Outcome oneByOne = importWithBlocks(1);
    const QString expectedState = databaseState();
    // The refusals are there to be compared: a duplicate journal number drops
    // its opinion, a refused employee his records; each is listed once.
    EXPECT_EQ(value(QStringLiteral("select count(*) from dolgozo")).toInt(), 26);   // 30 less one skipped, three refused
    EXPECT_EQ(oneByOne.summary.skippedEmployees, 4);
    const QStringList refusedEmployees = oneByOne.summary.refused.filter(QStringLiteral("dolgozo, régi kulcs:"));
    EXPECT_EQ(refusedEmployees.size(), 3);
    EXPECT_TRUE(refusedEmployees.value(0).startsWith(QStringLiteral("dolgozo, régi kulcs: 9 - "))) << refusedEmployees.value(0).toStdString();
    EXPECT_EQ(value(QStringLiteral("select count(*) from dolgozo_alap a left join dolgozo_orvalk o on o.dolgozo_orvalk_akod = a.dolgozo_alap_kod "
                                   "where o.dolgozo_orvalk_kod is null")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from dolgozo_orvalk o join dolgozo_alap a on a.dolgozo_alap_kod = o.dolgozo_orvalk_akod "
                                   "and a.dolgozo_alap_dkod = o.dolgozo_orvalk_dkod")).toLongLong(),
              value(QStringLiteral("select count(*) from dolgozo_orvalk")).toLongLong());
    EXPECT_EQ(value(QStringLiteral("select count(*) from dolgozo where nev like 'Elutasítandó%'")).toInt(), 0);
    for (const QString& r : oneByOne.summary.refused)
        EXPECT_EQ(oneByOne.log.count(QStringLiteral("Elutasított sor: ") + r), 1) << r.toStdString();

    for (int blockSize : {4, 7, 100000}) {
        SCOPED_TRACE(blockSize);
        const Outcome blocks = importWithBlocks(blockSize);
        EXPECT_EQ(databaseState(), expectedState);
        EXPECT_EQ(untimed(blocks.log), untimed(oneByOne.log));
        EXPECT_EQ(untimed(blocks.summary.refused), untimed(oneByOne.summary.refused));
        EXPECT_EQ(blocks.summary.skippedEmployees, oneByOne.summary.skippedEmployees);
        EXPECT_EQ(blocks.summary.passedOver, oneByOne.summary.passedOver);
        EXPECT_EQ(blocks.summary.cutValues, oneByOne.summary.cutValues);
    }
}

TEST_F(ImportBlocksTest, ContractsAreCopiedWithTheirEmployerAndTheSequenceFollows)
{
    createContractsIfMissing();
    struct Case {
        const char* name;
        Rows rows;
        QString stored;      // pkod:kelthely:letszam, in key order
        qint64 nextKey;
        bool logged;
    };
    const Case cases[] = {
        {"two contracts", {{10, QStringLiteral("Győr"), QDate(2019, 1, 15), 120}, {20, QStringLiteral("Pécs"), QVariant(), QVariant()}},
         QStringLiteral("10:Győr:120:2019-01-15|20:Pécs:-:-"), 3, true},
        {"no old contract", {}, QString(), 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table(QStringLiteral("szerzodes.db"),
              {{"SZ_PKOD", 'I'}, {"SZ_KELTHELY", 'A', 80}, {"SZ_KELT", 'D'}, {"SZ_LETSZAM", 'I'}}, c.rows);
        writeMap(QStringLiteral("egyeb_szerzodes.imp"),
                 QStringLiteral("SZ_PKOD - egyeb_szerzodes_pkod\nSZ_KELTHELY - kelthely\nSZ_KELT - datum_kelt\nSZ_LETSZAM - letszam\n"));
        // A contract left from before is replaced by the copy's keys.
        conn().exec(QStringLiteral("select setval('egyeb_szerzodes_egyeb_szerzodes_kod_seq', 40)"));
        const Outcome out = importWithBlocks(administration::ImportBatch::kDefaultBlockSize);
        EXPECT_EQ(value(QStringLiteral("select coalesce(string_agg(egyeb_szerzodes_pkod || ':' || kelthely || ':' || coalesce(letszam::text, '-') "
                                       "|| ':' || coalesce(datum_kelt::text, '-'), '|' order by egyeb_szerzodes_kod), '') from egyeb_szerzodes"))
                      .toString(),
                  c.stored);
        EXPECT_EQ(nextOf(QStringLiteral("egyeb_szerzodes_egyeb_szerzodes_kod_seq")), c.nextKey);
        EXPECT_EQ(out.log.contains(QStringLiteral("Szerződések másolása - Rendben")), c.logged) << out.log.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(out.summary.skippedCopiers.filter(QStringLiteral("egyeb_szerzodes")).isEmpty());
    }
}
