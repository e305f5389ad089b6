// The other practice program's import: its dBase files read into employers
// with their site and into employees of the chosen site.
#include "administration/admin_import_medikora.h"
#include "administration/medikora.h"
#include "import_fixture.h"
#include "support/dbase_writer.h"
#include "support/hostile_files.h"

#include "platform/legacy/paradox.h"
#include "platform/ui/db_grid.h"

#include <QLabel>

using namespace importtest;
using legacytest::DbfColumn;

namespace {

const QVector<DbfColumn> kPartnerFields = {
    {QStringLiteral("IAZO"), 'N', 8},        {QStringLiteral("CNÉV"), 'C', 30},       {QStringLiteral("MCÍM"), 'M', 10},
    {QStringLiteral("CTEÁOR"), 'C', 4},      {QStringLiteral("CADÓSZÁM"), 'C', 20},   {QStringLiteral("DSZERZŐDÉS"), 'D'},
    {QStringLiteral("DSZERZŐDÉ2"), 'D'},     {QStringLiteral("CVEZETŐNEV"), 'C', 30},
};
const QVector<DbfColumn> kPatientFields = {
    {QStringLiteral("IAZO"), 'N', 8},  {QStringLiteral("CNÉV"), 'C', 30}, {QStringLiteral("MLAKCÍM"), 'M', 10},
    {QStringLiteral("DSZÜLDÁTUM"), 'D'}, {QStringLiteral("CTAJ"), 'C', 9}, {QStringLiteral("DTÁVDÁTUM"), 'D'},
};

class MedikoraTest : public ImportTest {
protected:
    void writeFiles(const Rows& partners, const Rows& patients, QVector<DbfColumn> partnerFields = kPartnerFields)
    {
        legacytest::writeDbf(QDir(src.path()).filePath(QStringLiteral("Partner.dbf")), partnerFields, partners);
        legacytest::writeDbf(QDir(src.path()).filePath(QStringLiteral("Paciens.dbf")), kPatientFields, patients);
    }
    static Rows standardPartners()
    {
        return {
            {1, QStringLiteral("Győri Gép Kft."), QStringLiteral("H-9021\r\nGyőr\r\nIpar u. 3."), QStringLiteral("2511"),
             QStringLiteral("12345678-2-08"), QDate(2020, 1, 15), QDate(2024, 12, 31), QStringLiteral("Kovács Ödön")},
            {2, QStringLiteral("Ács Bt."), QStringLiteral("H-7622\r\nPécs\r\nFő tér 1."), QVariant(), QVariant(), QVariant(),
             QVariant(), QVariant()},
            // Two address lines: no street address.
            {3, QStringLiteral("Csonka Kft."), QStringLiteral("H-1111\r\nBudapest"), QVariant(), QVariant(), QVariant(),
             QVariant(), QVariant()},
        };
    }
    static Rows standardPatients()
    {
        return {{1, QStringLiteral("Szűcs Éva"), QStringLiteral("H-9022\r\nGyőr\r\nSzéchenyi tér 2."), QDate(1980, 5, 6),
                 QStringLiteral("111222333"), QDate(2023, 6, 30)},
                {2, QStringLiteral("Nagy Béla"), QVariant(), QVariant(), QStringLiteral("12345"), QVariant()}};
    }
    administration::MedikoraImporter importer()
    {
        return administration::MedikoraImporter(conn(), {QStringLiteral("admin"), QStringLiteral("admin"), userKod});
    }
    administration::TFormAdminImport_Medikora* form()
    {
        auto* f = app.forms().form<administration::TFormAdminImport_Medikora>(QStringLiteral("TFormAdminImport_Medikora"));
        f->ensureCreated();
        f->show();
        return f;
    }
    QString employer(const QString& name)
    {
        return value(QStringLiteral(
                         "select concat_ws('|', nev, isz, telepules, cim, coalesce(teaor, '-'), coalesce(adoszam, '-'), "
                         "coalesce(datum_szkezdete::text, '-'), coalesce(datum_szvege::text, '-'), coalesce(vezeto, '-'), "
                         "szerzodeses, group_name) from partner where nev = $1"), {name}).toString();
    }

    QTemporaryDir src;
};

} // namespace

TEST(MedikoraAddress, LinesSplitIntoPostalCodeTownAndStreet)
{
    struct Case {
        QString memo, isz, town, street;
    };
    const QVector<Case> cases = {
        {QStringLiteral("H-9021\r\nGyőr\r\nIpar u. 3."), QStringLiteral("9021"), QStringLiteral("Győr"), QStringLiteral("Ipar u. 3.")},
        {QStringLiteral("H-7622\nPécs\nFő tér 1.\nnegyedik sor"), QStringLiteral("7622"), QStringLiteral("Pécs"), QStringLiteral("Fő tér 1.")},
        {QStringLiteral("H-1111\r\nBudapest"), QStringLiteral("1111"), QStringLiteral("Budapest"), QString()},
        {QString(), QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        const administration::AddressLines a = administration::splitAddress(c.memo);
        EXPECT_EQ(a.isz, c.isz) << c.memo.toStdString();
        EXPECT_EQ(a.telepules, c.town);
        EXPECT_EQ(a.cim, c.street);
    }
}

TEST_F(MedikoraTest, FilesThatCannotBeReadAreRefusedWithTheirReason)
{
    auto* f = form();
    struct Case {
        const char* what;
        std::function<void()> prepare;
        QString message;
    };
    QVector<DbfColumn> noTaxNumber = kPartnerFields;
    noTaxNumber.removeAt(4);
    const QVector<Case> cases = {
        {"an empty folder", [] {}, QStringLiteral("Nem lehet a külső adattáblához csatlakozni!")},
        {"a patient file that is no table", [&] {
             writeFiles(standardPartners(), standardPatients());
             QFile p(QDir(src.path()).filePath(QStringLiteral("Paciens.dbf")));
             p.open(QIODevice::WriteOnly | QIODevice::Truncate);
             p.write(QByteArray(600, 'x'));
         }, QStringLiteral("Nem lehet a külső adattáblához csatlakozni!")},
        {"a missing memo file", [&] {
             writeFiles(standardPartners(), standardPatients());
             QFile::remove(QDir(src.path()).filePath(QStringLiteral("Partner.dbt")));
         }, QStringLiteral("Nem lehet a külső adattáblához csatlakozni!")},
        {"a memo block number of seventeen digits", [&] {
             // CNÉV gives seven of its bytes to MCÍM, whose number in the
             // first row then times the block size would overflow.
             writeFiles(standardPartners(), standardPatients());
             const QString partner = QDir(src.path()).filePath(QStringLiteral("Partner.dbf"));
             QFile f(partner);
             ASSERT_TRUE(f.open(QIODevice::ReadOnly));
             const QByteArray h = f.read(12);
             f.close();
             const qint64 firstRecord = qint64(uchar(h[8]) | uchar(h[9]) << 8);
             hostile::patch(partner, 32 + 32 * 1 + 16, QByteArray(1, char(23)));
             hostile::patch(partner, 32 + 32 * 2 + 16, QByteArray(1, char(17)));
             hostile::patch(partner, firstRecord + 1 + 8 + 23, QByteArray(17, '9'));
         }, QStringLiteral("Nem lehet a külső adattáblához csatlakozni!")},
        {"a field missing", [&] { writeFiles(standardPartners(), standardPatients(), noTaxNumber); },
         QStringLiteral("A(z) Partner.dbf fájlból hiányzik a(z) CADÓSZÁM mező!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(src.path()).removeRecursively();
        QDir().mkpath(src.path());
        c.prepare();
        script.clear();
        f->openFolder(src.path());
        EXPECT_EQ(script.texts(), QStringList{c.message});
        EXPECT_TRUE(f->TablePartner.isEmpty());
        f->SpeedButtonPartnerCopyAllClick();
        EXPECT_EQ(count(QStringLiteral("partner")), 0);
    }
}

TEST_F(MedikoraTest, CopiesOneEmployerWithItsSiteOnceByWholeName)
{
    writeFiles(standardPartners(), standardPatients());
    // A database employer whose name begins with a file employer's name is another employer.
    conn().exec(QStringLiteral("insert into partner (nev, isz, telepules, cim) values ('Ács Bt. Budapesti fiók', '1011', 'Budapest', 'Fő u. 2.')"));
    auto* f = form();
    f->openFolder(src.path());
    ASSERT_EQ(f->TablePartner.recordCount(), 3);
    EXPECT_EQ(f->TablePartner.fieldByName(QStringLiteral("nev")).value().toString(), QStringLiteral("Győri Gép Kft."));

    struct Step {
        int row;
        QStringList messages;
        QString name, stored;
    };
    const QVector<Step> steps = {
        {0, {}, QStringLiteral("Győri Gép Kft."),
         QStringLiteral("Győri Gép Kft.|9021|Győr|Ipar u. 3.|2511|12345678-2-08|2020-01-15|2024-12-31|Kovács Ödön|t|admin")},
        {1, {}, QStringLiteral("Ács Bt."), QStringLiteral("Ács Bt.|7622|Pécs|Fő tér 1.|-|-|-|-|-|f|admin")},
        {0, {QStringLiteral("A Partner-Telephely már létezik! A másolás nem hajtható végre!")}, QStringLiteral("Győri Gép Kft."),
         QStringLiteral("Győri Gép Kft.|9021|Győr|Ipar u. 3.|2511|12345678-2-08|2020-01-15|2024-12-31|Kovács Ödön|t|admin")},
        {2, {QStringLiteral("A(z) cim nem maradhat üresen!")}, QStringLiteral("Csonka Kft."), QString()},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name.toStdString());
        f->TablePartner.setRecNo(s.row + 1);
        script.clear();
        f->SpeedButtonPartnerCopyClick();
        EXPECT_EQ(script.texts(), s.messages);
        EXPECT_EQ(employer(s.name).toStdString(), s.stored.toStdString());
    }
    EXPECT_EQ(count(QStringLiteral("partner")), 3);
    // Each copied employer has one site with its name and address.
    EXPECT_EQ(value(QStringLiteral("select string_agg(concat_ws('|', t.nev, t.isz, t.telepules, t.cim, t.group_name), ';' order by t.nev collate \"C\") "
                                   "from telephely t join partner p on p.partner_kod = t.telephely_pkod")).toString().toStdString(),
              "Győri Gép Kft.|9021|Győr|Ipar u. 3.|admin;Ács Bt.|7622|Pécs|Fő tér 1.|admin");
}

TEST_F(MedikoraTest, CopyingEveryEmployerSkipsThePresentAndListsTheRefused)
{
    writeFiles(standardPartners(), standardPatients());
    conn().exec(QStringLiteral("insert into partner (nev, isz, telepules, cim) values ('GYŐRI GÉP KFT.', '9021', 'Győr', 'x')"));
    auto* f = form();
    f->openFolder(src.path());
    script.clear();
    f->SpeedButtonPartnerCopyAllClick();
    ASSERT_EQ(script.texts().size(), 1);
    const QString summary = script.texts().first();
    EXPECT_TRUE(summary.contains(QStringLiteral("Átmásolt partnerek: 1"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("Már létező, kihagyott partnerek: 1")));
    EXPECT_TRUE(summary.contains(QStringLiteral("Csonka Kft.: A(z) cim nem maradhat üresen!")));
    EXPECT_EQ(value(QStringLiteral("select string_agg(nev, ';' order by nev collate \"C\") from partner")).toString().toStdString(),
              "GYŐRI GÉP KFT.;Ács Bt.");
    EXPECT_EQ(count(QStringLiteral("telephely")), 1);
    // A second run doubles nothing.
    f->SpeedButtonPartnerCopyAllClick();
    EXPECT_EQ(count(QStringLiteral("partner")), 2);

    // The same through the importer: a row the database refuses is listed, the rest stored.
    QVector<administration::MedikoraEmployer> list = {
        {QStringLiteral("Hosszú Kft."), QStringLiteral("1234"), QStringLiteral("Eger"), QStringLiteral("Vár u. 1."),
         QString(), QString(), QString(), QDate(), QDate()},
        {QStringLiteral("Rossz Kft."), QStringLiteral("1234"), QStringLiteral("Eger"), QStringLiteral("Vár u. 2."),
         QString(), QString(), QString(), QDate(), QDate()},
    };
    conn().executeScript(QStringLiteral(
        "create function zelvo_test_refuse() returns trigger language plpgsql as $$ begin "
        "if new.nev = 'Rossz Kft.' then raise exception 'elutasítva'; end if; return new; end $$;"
        "create trigger zelvo_test_refuse before insert on partner for each row execute function zelvo_test_refuse();"));
    const auto all = importer().copyAllEmployers(list);
    EXPECT_EQ(all.copied, 1);
    ASSERT_EQ(all.refused.size(), 1);
    EXPECT_TRUE(all.refused.first().startsWith(QStringLiteral("Rossz Kft.: "))) << all.refused.first().toStdString();
    EXPECT_TRUE(all.refused.first().contains(QStringLiteral("elutasítva")));
    EXPECT_EQ(count(QStringLiteral("partner")), 3);
}

TEST_F(MedikoraTest, PatientGoesToTheSiteTheListShows)
{
    writeFiles(standardPartners(), standardPatients());
    conn().executeScript(QStringLiteral(
        "insert into partner (partner_kod, nev) values (999999999, 'Páciensek'), (10, 'Alfa Kft.'), (20, 'Béta Kft.');"
        "insert into telephely (telephely_kod, telephely_pkod, nev) values (11, 10, 'Alfa központ'), (21, 20, 'Béta első'), "
        "(22, 20, 'Béta második');"));
    conn().exec(QStringLiteral("update zelvo_user set partner_kod = 20, telephely_kod = 22 where user_kod = $1"), {userKod});
    app.dm()->ZQueryUser.close();   // as after the user's switch to that employer
    auto* f = form();
    QStringList labels;
    for (QLabel* l : f->findChildren<QLabel*>())
        labels << l->text();
    EXPECT_TRUE(labels.contains(QStringLiteral(
        "Partnert,  majd  a  bal  alsó  ablakban  kiválasszuk  az  átmásolni  kívánt  Dolgozót, majd a zöld nyil segítségével")));
    // At opening the lists stand on the user's employer and site; the patients' pseudo-employer is not offered.
    EXPECT_EQ(f->ZQueryPartner.recordCount(), 2);
    EXPECT_EQ(f->targetPartnerKod(), 20);
    EXPECT_EQ(f->targetTelephelyKod(), 22);
    f->openFolder(src.path());
    ASSERT_EQ(f->TablePaciens.recordCount(), 2);
    f->SpeedButtonDolgozoCopyClick();
    EXPECT_EQ(value(QStringLiteral("select concat_ws('|', nev, isz, telepules, cim, datum_szuletes, taj, datum_kilepdat, group_name) "
                                   "from dolgozo where dolgozo_pkod = 20 and dolgozo_tkod = 22")).toString().toStdString(),
              "Szűcs Éva|9022|Győr|Széchenyi tér 2.|1980-05-06|111-222-333|2023-06-30|admin");
    ASSERT_EQ(f->ZQueryDolgozo.recordCount(), 1);
    EXPECT_EQ(f->ZQueryDolgozo.fieldByName(QStringLiteral("nev")).value().toString(), QStringLiteral("Szűcs Éva"));
    script.clear();
    f->SpeedButtonDolgozoCopyClick();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("A Dolgozó már létezik! A másolás nem hajtható végre!")});

    // Moving in the employer list makes that employer's first site the target.
    ASSERT_TRUE(f->ZQueryPartner.locate(QStringLiteral("partner_kod"), 10, db::LocateMode::Exact));
    f->RefreshTarget();
    EXPECT_EQ(f->targetTelephelyKod(), 11);
    EXPECT_EQ(f->ZQueryDolgozo.recordCount(), 0);
    f->TablePaciens.setRecNo(2);
    f->SpeedButtonDolgozoCopyClick();
    // A TAJ that is not nine digits is stored as it stands.
    EXPECT_EQ(value(QStringLiteral("select taj from dolgozo where dolgozo_tkod = 11")).toString(), QStringLiteral("12345"));

    // An empty patient file: the button does nothing although employers are there.
    writeFiles(standardPartners(), {});
    f->openFolder(src.path());
    EXPECT_EQ(f->TablePartner.recordCount(), 3);
    script.clear();
    f->SpeedButtonDolgozoCopyClick();
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_EQ(count(QStringLiteral("dolgozo")), 2);
}
