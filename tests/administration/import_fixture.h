#pragma once
// A client logged in as "admin" (group "admin") with the administration forms
// registered, a small old data folder written with pxlib's writer (code page
// 852, accented names, a memo, dates, logicals, nulls) and the tests' own
// field-map files in the client's Import folder.
#include "administration/administration.h"
#include "administration/copytrees.h"
#include "core/client_fixture.h"
#include "core/login.h"
#include "support/paradox_writer.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

namespace importtest {

using legacytest::Column;
using Rows = QVector<QVector<QVariant>>;

class ImportTest : public clienttest::ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(old.isValid());
        const qint64 admin = addGroup(QStringLiteral("admin"));
        conn().exec(QStringLiteral("insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, superuser) "
                                   "values ($1, 'admin', $2, 'ADMIN', 'admin', true)"),
                    {admin, core::HashPassword(QStringLiteral("jelszo"))});
        app.settings.LoginName = QStringLiteral("admin");
        ASSERT_TRUE(core::LocateLoggedInUser(app));
        userKod = conn().scalar(QStringLiteral("select user_kod from zelvo_user where felhasznalo = 'admin'")).toLongLong();
        administration::registerForms(app);
        writeOldData();
        writeMaps();
    }

    QString oldFolder() const { return old.path(); }
    QString importFolder() const { return app.settings.ExePath + QStringLiteral("Import"); }

    void table(const QString& file, const QVector<Column>& cols, const Rows& rows)
    {
        legacytest::writeTable(old.path(), file, cols, rows, 852);
        written.insert(QFileInfo(file).completeBaseName().toLower());
    }
    void writeMap(const QString& file, const QString& text)
    {
        QDir().mkpath(importFolder());
        QFile f(QDir(importFolder()).filePath(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

    void writeOldData()
    {
        table(QStringLiteral("TULAJ.DB"), {{"TULAJ_NEV", 'A', 80}, {"TULAJ_CIM", 'A', 80}},
              {{QStringLiteral("Első Üzemorvosi Kft."), QStringLiteral("Fő utca 1.")},
               {QVariant(), QStringLiteral("Ady Endre út 5.")},
               {QVariant(), QVariant()}});   // a blank row changes nothing
        table(QStringLiteral("Partner.db"),
              {{"PARTNER_KOD", 'I'}, {"PARTNER_NEV", 'A', 100}, {"PARTNER_TELEFON", 'A', 60},
               {"PARTNER_FELJEGYZES", 'M', 20}, {"PARTNER_SZERZODESES", 'L'}, {"PARTNER_SZKEZDET", 'D'},
               {"PARTNER_ISZ", 'A', 4}, {"PARTNER_TELEPULES", 'A', 60}, {"PARTNER_CIM", 'A', 80}},
              {{10, QStringLiteral("Győri Építő Kft."), QStringLiteral("96/123-456"),
                QStringLiteral("Hosszú feljegyzés: évente kétszer szűrővizsgálat, ősszel és tavasszal."), true,
                QDate(2015, 3, 1), QStringLiteral("9021"), QStringLiteral("Győr"), QStringLiteral("Ipar u. 3.")},
               {20, QStringLiteral("Ács és Társa Bt."), QStringLiteral("+36 30 123 4567 / 221-es mellék"), QVariant(),
                false, QVariant(), QVariant(), QVariant(), QStringLiteral("Kossuth tér 2.")}});
        table(QStringLiteral("PTelep.DB"),
              {{"PTELEP_PKOD", 'I'}, {"PTELEP_KOD", 'I'}, {"PTELEP_NEV", 'A', 100}},
              {{20, 201, QStringLiteral("Műhely")},
               {10, 101, QStringLiteral("Központ")},
               {99, 991, QStringLiteral("Árva telephely")},
               {10, 102, QStringLiteral("Raktár")}});
        table(QStringLiteral("dolgozo.db"),
              {{"DOLGOZO_KOD", 'I'}, {"DOLGOZO_PKOD", 'I'}, {"DOLGOZO_TKOD", 'I'}, {"DOLGOZO_NEV", 'A', 50},
               {"DOLGOZO_ANYN", 'A', 50}, {"DOLGOZO_SZDAT", 'D'}, {"DOLGOZO_TAJ", 'A', 20}, {"DOLGOZO_MASOL", 'L'}},
              {{1, 10, 101, QStringLiteral("Kovács Éva"), QStringLiteral("Szabó Ilona"), QDate(1970, 5, 6),
                QStringLiteral("111 222 333"), true},
               {2, 10, 102, QStringLiteral("Szűcs Ödön"), QVariant(), QDate(1965, 1, 2), QStringLiteral("222 333 444"), false},
               {3, 20, 201, QStringLiteral("Nagy Béla"), QVariant(), QVariant(), QVariant(), QVariant()},
               {4, 99, 991, QStringLiteral("Árva Péter")},
               {5, 10, 555, QStringLiteral("Telep Nélküli")},
               {6, QVariant(), 101, QStringLiteral("Kulcs Nélküli")}});
        table(QStringLiteral("dolgozofeor.db"),
              {{"DOLGOZOFEOR_PKOD", 'I'}, {"DOLGOZOFEOR_TKOD", 'I'}, {"DOLGOZOFEOR_DKOD", 'I'}, {"FEOR", 'A', 10},
               {"BEOSZTAS", 'A', 150}},
              {{10, 101, 1, QStringLiteral("3611"), QStringLiteral("Könyvelő")}});
        table(QStringLiteral("dolgozoalap.db"),
              {{"ALAP_KOD", 'I'}, {"ALAP_PKOD", 'I'}, {"ALAP_TKOD", 'I'}, {"ALAP_DKOD", 'I'}, {"ALAP_NAPLOSZAM", 'A', 30},
               {"ALAP_DATUM", 'D'}, {"ALAP_FAJTA", 'A', 40}},
              {{1001, 10, 101, 1, QStringLiteral("N-1"), QDate(2019, 4, 2), QStringLiteral("Időszakos munkaköri")},
               {1002, 10, 101, 1, QStringLiteral("N-2"), QDate(2020, 4, 2), QStringLiteral("Időszakos munkaköri")},
               {1003, 10, 102, 2, QStringLiteral("N-1"), QDate(2020, 5, 5), QStringLiteral("Előzetes munkaköri")},
               {1004, 20, 201, 3, QStringLiteral("N-4"), QDate(2021, 1, 7), QStringLiteral("Előzetes munkaköri")}});
        table(QStringLiteral("dolgozoorvalk.db"),
              {{"DOA_KOD", 'I'}, {"DOA_DKOD", 'I'}, {"DOA_PKOD", 'I'}, {"DOA_TKOD", 'I'}, {"DOA_AKOD", 'I'},
               {"DOA_FAJTA", 'A', 60}, {"DOA_ALKALMAS", 'A', 60}},
              {{1, 1, 10, 101, 1001, QStringLiteral("időszakos"), QStringLiteral("alkalmas")},
               {2, 2, 10, 102, 1003, QStringLiteral("előzetes"), QStringLiteral("alkalmas")}});
        table(QStringLiteral("dolgozoOltas.DB"),
              {{"OLTAS_KOD", 'I'}, {"OLTAS_DKOD", 'I'}, {"OLTAS_PKOD", 'I'}, {"OLTAS_TKOD", 'I'}, {"OLTAS_AKOD", 'I'},
               {"OLTAS_B_HEPB", 'L'}, {"OLTAS_S_HEPB", 'A', 80}},
              {{501, 1, 10, 101, 1001, true, QStringLiteral("Engerix-B")},
               {502, 2, 10, 102, 1003, true, QStringLiteral("Twinrix")}});
        table(QStringLiteral("DolgozoOltasNy.db"),
              {{"OLTAS_N_KOD", 'I'}, {"OLTAS_N_DKOD", 'I'}, {"OLTAS_N_PKOD", 'I'}, {"OLTAS_N_TKOD", 'I'},
               {"OLTAS_N_OKOD", 'I'}, {"OLTAS_N_ALLERGIA", 'L'}},
              {{1, 1, 10, 101, 501, true}});
        table(QStringLiteral("felmero.db"),
              {{"FELMERO_KOD", 'I'}, {"FELMERO_PKOD", 'I'}, {"FELMERO_TKOD", 'I'}, {"FELMERO_NEV", 'A', 60}},
              {{7, 10, 101, QStringLiteral("Felmérés 2019")}});
        table(QStringLiteral("felmeroeve.db"), {{"EVE_KOD", 'I'}, {"EVE_FKOD", 'I'}, {"EVE_NEV", 'A', 60}},
              {{1, 7, QStringLiteral("Védősisak")}, {2, 8, QStringLiteral("Másik felmérőé")}});
        table(QStringLiteral("naptar.db"), {{"NAPTAR_USERKOD", 'I'}, {"NAPTAR_TARGY", 'A', 80}, {"NAPTAR_DATUM", 'D'}},
              {{42, QStringLiteral("Megbeszélés a partnernél"), QDate(2020, 2, 3)},
               {43, QStringLiteral("Szabadság"), QDate(2020, 8, 1)}});
        table(QStringLiteral("rendelok.db"), {{"NEV", 'A', 80}, {"TELEPULES", 'A', 60}},
              {{QStringLiteral("Régi Szemészet"), QStringLiteral("Pécs")}});
        table(QStringLiteral("vegyianyag.db"), {{"NEV", 'A', 200}}, {{QStringLiteral("Régi aceton")}});
        table(QStringLiteral("utcanevek.db"), {{"NEV", 'A', 60}}, {{QStringLiteral("Régi utca")}});
        // Every other table the copiers read, empty, with its link fields.
        QVector<const administration::CopierSpec*> all = administration::flatten(administration::employeeTree());
        all += administration::flatten(administration::surveyTree());
        for (const administration::CopierSpec* c : all) {
            if (written.contains(c->oldTable.toLower()))
                continue;
            QVector<Column> cols;
            if (!c->oldKeyField.isEmpty())
                cols.push_back({c->oldKeyField, 'I'});
            for (const auto& f : c->filter)
                cols.push_back({f.name, 'I'});
            table(c->oldTable + QStringLiteral(".db"), cols, {});
        }
        for (const char* t : {"szerzodes", "pszmintatorzs", "pszmintapont"})
            table(QString::fromLatin1(t) + QStringLiteral(".db"), {{"KOD", 'I'}}, {});
    }

    void writeMaps()
    {
        writeMap(QStringLiteral("tulajdonos.imp"), QStringLiteral("TULAJ_NEV - nev\nTULAJ_CIM - cim\n"));
        writeMap(QStringLiteral("partner.imp"),
                 QStringLiteral("; employer map\nPARTNER_KOD - partner_kod\nPARTNER_NEV - nev\nPARTNER_TELEFON - telefon\n"
                                "PARTNER_FELJEGYZES - feljegyzes\nPARTNER_SZERZODESES - szerzodeses\n"
                                "PARTNER_SZKEZDET - datum_szkezdete\nPARTNER_ISZ - isz\nPARTNER_TELEPULES - telepules\n"
                                "PARTNER_CIM - cim\n"
                                // A later line into the same column wins unless its value is null.
                                "PARTNER_TELEPULES - cim\n"));
        writeMap(QStringLiteral("partner_telep.imp"),
                 QStringLiteral("PTELEP_KOD - telephely_kod\nPTELEP_PKOD - telephely_pkod\nPTELEP_NEV - nev\n"));
        writeMap(QStringLiteral("dolgozo.imp"),
                 QStringLiteral("DOLGOZO_PKOD - dolgozo_pkod\nDOLGOZO_TKOD - dolgozo_tkod\nDOLGOZO_NEV - nev\n"
                                "DOLGOZO_ANYN - anyn\nDOLGOZO_SZDAT - datum_szuletes\nDOLGOZO_TAJ - taj\nDOLGOZO_MASOL - masol\n"));
        writeMap(QStringLiteral("dolgozo_feor.imp"), QStringLiteral("FEOR - feor\nBEOSZTAS - beosztas\n"));
        // The map also fills a link column: the program's value wins.
        writeMap(QStringLiteral("dolgozo_alap.imp"),
                 QStringLiteral("ALAP_NAPLOSZAM - naploszam\nALAP_DATUM - datum_kelt\nALAP_FAJTA - vizsgalatfajta\n"
                                "ALAP_PKOD - dolgozo_alap_dkod\n"));
        writeMap(QStringLiteral("dolgozo_orvalk.imp"), QStringLiteral("DOA_FAJTA - fajta\nDOA_ALKALMAS - alkalmas\n"));
        writeMap(QStringLiteral("dolgozo_oltas.imp"), QStringLiteral("OLTAS_B_HEPB - b_hepatitisb\nOLTAS_S_HEPB - s_hepatitisb\n"));
        writeMap(QStringLiteral("dolgozo_oltas_ny.imp"), QStringLiteral("OLTAS_N_ALLERGIA - allergia\n"));
        writeMap(QStringLiteral("felmero.imp"),
                 QStringLiteral("FELMERO_KOD - kockazat_felmero_kod\nFELMERO_PKOD - kockazat_felmero_pkod\n"
                                "FELMERO_TKOD - kockazat_felmero_tkod\nFELMERO_NEV - nev\n"));
        writeMap(QStringLiteral("felmero_eve.imp"), QStringLiteral("EVE_NEV - nev\n"));
        writeMap(QStringLiteral("naptar.imp"), QStringLiteral("NAPTAR_USERKOD - naptar_userkod\nNAPTAR_TARGY - targy\nNAPTAR_DATUM - datum_kelt\n"));
        writeMap(QStringLiteral("fixdata_rendelo.imp.imp"), QStringLiteral("NEV - nev\nTELEPULES - telepules\n"));
        writeMap(QStringLiteral("fixdata_vegyianyag.imp"), QStringLiteral("NEV - nev\n"));
        writeMap(QStringLiteral("fixdata_utcanevek.imp"), QStringLiteral("NEV - nev\n"));
        QVector<const administration::CopierSpec*> all = administration::flatten(administration::employeeTree());
        all += administration::flatten(administration::surveyTree());
        for (const administration::CopierSpec* c : all)
            if (!QFile::exists(QDir(importFolder()).filePath(c->mapFile)))
                writeMap(c->mapFile, QStringLiteral("; nothing beyond the links\n"));
        for (const char* m : {"egyeb_szerzodes.imp", "pszminta_torzs.imp", "pszminta_pont.imp"})
            writeMap(QString::fromLatin1(m), QString());
    }

    QVariant value(const QString& sql, const QVector<QVariant>& params = {}) { return conn().scalar(sql, params); }
    qint64 count(const QString& table) { return value(QStringLiteral("select count(*) from ") + table).toLongLong(); }
    // Next value a sequence would give, without taking it.
    qint64 nextOf(const QString& seq)
    {
        return value(QStringLiteral("select case when is_called then last_value + 1 else last_value end from ") + seq).toLongLong();
    }

    QTemporaryDir old;
    QSet<QString> written;
    qint64 userKod = 0;
};

} // namespace importtest
