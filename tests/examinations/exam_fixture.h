#pragma once
// An examination form on one employee: the user with a place of issue and a
// signing doctor, the owner and employer addresses, the employee "Kiss Anna"
// and a journal picker played by the test (pick = the journal number to
// choose, "" for "Mégsem").
#include "basedata/employee_fixture.h"
#include "core/dbselectdata.h"
#include "examinations/examinations.h"
#include "examinations/vizsgalat.h"
#include "platform/report/document.h"
#include "support/preview_capture.h"

namespace examtest {

using testsupport::RecordingPreview;

using testsupport::pdfText;

// Items of a page whose element name is `name` and whose kind is `kind`.
inline int countItems(const report::Page& page, const QString& name, report::ItemKind kind)
{
    int n = 0;
    for (const report::Item& it : page.items)
        if (it.name == name && it.kind == kind)
            ++n;
    return n;
}

class ExamTest : public employeetest::EmployeeTest {
protected:
    void SetUp() override
    {
        EmployeeTest::SetUp();
        if (HasFatalFailure())
            return;
        examinations::registerForms(app);
        conn().executeScript(QStringLiteral(
            "update zelvo_user set kelthely = 'Szeged', kelthely_van = true, alairas_nev = 'Dr. Orvos Olga',"
            "  alairas_antsz = '123456789', alairas_pecsetszam = 'P-77', pecsetszam_van = false;"
            "update partner set isz = '6720', telepules = 'Szeged', cim = 'Fő út 1.' where partner_kod = 1;"
            "update tulajdonos set isz = '1011', telepules = 'Budapest', cim = 'Orvos utca 2.', telefon = '1234567';"));
        anna = addEmployee(QStringLiteral("Kiss Anna"));
        conn().exec(QStringLiteral("update dolgozo set datum_szuletes = '1980-06-15', szuletes_hely = 'Pécs', "
                                   "isz = '7621', telepules = 'Pécs', cim = 'Rét u. 3.', vezengszam = 'VE123456', "
                                   "szemigszam = 'SZ987654', taj = '111222333' where dolgozo_kod = $1"),
                    {anna});
        otherModal = [this](QDialog* d) {
            auto* w = qobject_cast<core::TFormSelectData*>(d);
            if (!w)
                return onOtherModal ? onOtherModal(d) : 0;
            ++pickerShown;
            if (!pick.isEmpty()) {
                EXPECT_TRUE(w->ListSource->dataSet()->locate(QStringLiteral("naploszam"), pick, db::LocateMode::Exact));
                w->SpeedButtonOk->click();
            } else {
                w->SpeedButtonExit->click();
            }
            return w->result();
        };
    }

    void setBirth(const QString& date)
    {
        conn().exec(QStringLiteral("update dolgozo set datum_szuletes = nullif($2, '')::date where dolgozo_kod = $1"),
                    {anna, date});
    }
    // A visit of the employee.
    void addVisit(const QString& naploszam, const QString& date, const QString& kind)
    {
        conn().exec(QStringLiteral("insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, "
                                   "naploszam, datum_kelt, vizsgalatfajta) values (1, 1, $1, $2, $3::date, $4)"),
                    {anna, naploszam, date, kind});
    }

    template <class Form>
    Form* openForm(const char* name, QDate today = QDate(2026, 3, 10))
    {
        auto* employees = showEmployees();
        EXPECT_TRUE(employees->ZQueryDolgozo().locate(QStringLiteral("dolgozo_kod"), anna, db::LocateMode::Exact));
        auto* f = app.forms().form<Form>(QLatin1String(name));
        f->Today = [today] { return today; };
        f->ensureCreated();
        f->show();
        return f;
    }
    // Inserts a row linked to the visit of that journal number (none: "Mégsem").
    void insertVia(examinations::TFormVizsgalat* f, const QString& naploszam)
    {
        pick = naploszam;
        core::Guarded([f] { f->InsertRecord(); });
    }
    QVariant stored(const QString& table, const char* column, const QString& naploszam)
    {
        return conn().scalar(QStringLiteral("select %1 from %2 where naploszam = $1").arg(QLatin1String(column), table),
                             {naploszam});
    }

    qint64 anna = 0;
    QString pick;
    int pickerShown = 0;
    std::function<int(QDialog*)> onOtherModal;
};

} // namespace examtest
