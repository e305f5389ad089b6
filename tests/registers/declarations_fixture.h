#pragma once
// The declarations and the accident statement on one employer with three
// sites: the user works on site 1 with a place of issue and a signing
// doctor; the service has an address; the employee form is registered and
// shown for the forms that work on its current employee. Pickers are played
// by `pick` (the name to choose; "" leaves the picker with "Mégsem").
#include "basedata/basedata.h"
#include "basedata/dolgozok.h"
#include "core/dbselectdata.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/ui/db_grid.h"
#include "registers_fixture.h"
#include "support/preview_capture.h"

namespace registerstest {

using CapturedPreview = testsupport::RecordingPreview;

using testsupport::pdfText;

// The texts of the document's text items named `name`.
inline QStringList named(const report::Document& doc, const QString& name)
{
    QStringList out;
    for (const report::Page& p : doc.pages)
        for (const report::Item& it : p.items)
            if (it.name == name)
                out << it.text;
    return out;
}

class DeclarationsTest : public RegistersTest {
protected:
    void SetUp() override
    {
        RegistersTest::SetUp();
        if (HasFatalFailure())
            return;
        conn().executeScript(QStringLiteral(
            "truncate fixdata_helyseg, fixdata_feor restart identity cascade;"
            "insert into partner (nev, isz, telepules, cim) values ('Gépgyár Zrt.', '6720', 'Szeged', 'Fő út 1.'),"
            "  ('Malom Kft.', '7621', 'Pécs', 'Malom utca 12.');"
            "insert into telephely (telephely_pkod, nev) values (1, 'Gépgyár székhely'), (1, 'Gépgyár raktár'),"
            "  (2, 'Malom székhely');"
            "update zelvo_user set partner_kod = 1, telephely_kod = 1, kelthely = 'Szeged', kelthely_van = true,"
            "  alairas_nev = 'Dr. Orvos Olga', alairas_antsz = '123456789', alairas_pecsetszam = 'P-77',"
            "  pecsetszam_van = false;"
            "insert into tulajdonos (nev, isz, telepules, cim, telefon) values"
            "  ('Üzemorvosi Kft.', '1011', 'Budapest', 'Orvos utca 2.', '1234567');"
            "insert into fixdata_helyseg (isz, telepules) values ('1011', 'Budapest'), ('6720', 'Szeged'),"
            "  ('7621', 'Pécs'), ('2400', 'Dunaújváros');"));
        reloadUser();
        otherModal = [this](QDialog* d) {
            auto* w = qobject_cast<core::TFormSelectData*>(d);
            if (!w)
                return onOtherModal ? onOtherModal(d) : 0;
            pickerCaptions << w->windowTitle();
            db::DataSet* list = w->ListSource->dataSet();
            offered = list->isActive() ? names(*list, w->ListField) : QStringList();
            if (!pick.isEmpty()) {
                EXPECT_TRUE(list->locate(w->ListField, pick, db::LocateMode::Exact)) << pick.toStdString();
                w->SpeedButtonOk->click();
            } else {
                w->SpeedButtonExit->click();
            }
            return w->result();
        };
    }

    // An employee of employer `partner`, site `site`.
    qint64 addEmployee(const QString& name, qint64 partner = 1, qint64 site = 1)
    {
        return conn()
            .scalar(QStringLiteral("insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev, statusz, feosztaly) "
                                   "values ($1, $2, $3, 'Munkában', 'A') returning dolgozo_kod"),
                    {partner, site, name})
            .toLongLong();
    }
    // A base status of the employee recorded on (partner, site), with or without the epidemiological flag.
    void addBaseStatus(qint64 employee, bool flagged, qint64 partner = 1, qint64 site = 1)
    {
        conn().exec(QStringLiteral("insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, "
                                   "datum_kelt, vizsgalatfajta, be_jarvany) values ($1, $2, $3, current_date, "
                                   "'Időszakos munkaköri', $4)"),
                    {partner, site, employee, flagged});
    }
    void addJob(qint64 employee, const QString& feor, const QString& beosztas)
    {
        conn().exec(QStringLiteral("insert into dolgozo_feor (dolgozo_feor_dkod, feor, beosztas) values ($1, $2, $3)"),
                    {employee, feor, beosztas});
    }
    void setUserSite(qint64 partner, qint64 site)
    {
        conn().exec(QStringLiteral("update zelvo_user set partner_kod = $1, telephely_kod = $2"), {partner, site});
        reloadUser();
    }
    // The logged-in user's row read again after a change made behind the client.
    void reloadUser()
    {
        dm().ZQueryUser.close();
        loginAs(QStringLiteral("admin"));
    }

    // The employee form, shown (not modally) and active, on the employee of that key.
    basedata::TFormDolgozok* showEmployees(qint64 current)
    {
        basedata::registerForms(app);
        auto* form = app.forms().form<basedata::TFormDolgozok>(QStringLiteral("TFormDolgozok"));
        form->ensureCreated();
        form->show();
        QApplication::setActiveWindow(form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        EXPECT_TRUE(form->ZQueryDolgozo().locate(QStringLiteral("dolgozo_kod"), current, db::LocateMode::Exact));
        return form;
    }

    core::TDM& dm() { return *app.dm(); }

    static QStringList names(db::DataSet& ds, const QString& field)
    {
        QStringList out;
        const int at = ds.recNo();
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.fieldByName(field).asString();
        if (at > 0)
            ds.setRecNo(at);
        return out;
    }
    QVariant scalar(const QString& sql, const QVector<QVariant>& params = {}) { return conn().scalar(sql, params); }

    QString pick;
    QStringList offered;          // the rows the last picker listed
    QStringList pickerCaptions;
    std::function<int(QDialog*)> onOtherModal;
};

} // namespace registerstest
