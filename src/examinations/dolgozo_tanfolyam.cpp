/*
 * Sets up the first-aid course form on top of the shared TFormAnamnezis list: a descriptor fixes
 * the table, columns and print options, and the constructor adds bound controls for hours, place,
 * date and remark. On printing, BeforeReport takes the result of CertificateLines, which combines
 * the selected row, the current employee, the employee's partner record and the user's row, and
 * fills the certificate with it.
 */
#include "examinations/dolgozo_tanfolyam.h"

#include "core/app.h"
#include "core/currentemployee.h"
#include "core/texthelpers.h"
#include "platform/ui/db_controls.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>

namespace examinations {

namespace {

basedata::AnamnezisDescriptor tanfolyamDescriptor()
{
    basedata::AnamnezisDescriptor d;
    d.table = QStringLiteral("dolgozo_tanfolyam");
    d.caption = QStringLiteral("Elsősegélynyújtó tanfolyam");
    d.columns = {{QStringLiteral("kelthely"), QStringLiteral("Kelt hely")}, {QStringLiteral("datum_kelt"), QStringLiteral("Dátum")}};
    d.newestFirst = true;
    d.printsSelectedRow = true;
    d.townLookup = true;
    d.reportHeader = false;
    return d;
}

} // namespace

TFormDolgozo_Tanfolyam::TFormDolgozo_Tanfolyam(core::App& app, QWidget* parent) : TFormAnamnezis(app, tanfolyamDescriptor(), parent)
{
    setObjectName(QStringLiteral("FormDolgozo_Tanfolyam"));
    ZQueryList.setObjectName(QStringLiteral("ZQueryDolgozo_Tanfolyam"));
    // The edit controls below share the list's own data source, so they show and change the row
    // selected in the list.
    db::DataSource* src = &DataSourceList;
    auto* form = new QFormLayout(m_own);
    auto* hours = new QHBoxLayout;
    DBEditIdo = ui::bound<ui::DbEdit>(m_own, QStringLiteral("DBEditIdo"), src, QStringLiteral("ido"));
    DBEditIdo->setMaximumWidth(60);
    hours->addWidget(DBEditIdo);
    hours->addWidget(new QLabel(QStringLiteral("óra"), m_own));
    hours->addStretch(1);
    form->addRow(QStringLiteral("A végzett tanfolyam hány órás (számmal):"), hours);
    AddPlaceOfIssue(form, QStringLiteral("Kelt hely:"), m_own);
    auto* date = ui::bound<ui::DbDateEdit>(m_own, QStringLiteral("DBDateEditTanfolyam"), src, QStringLiteral("datum_kelt"));
    core::AttachDateEditHelpers(date);
    form->addRow(QStringLiteral("Kelt idő:"), date);
    auto* memo = ui::bound<ui::DbMemo>(m_own, QStringLiteral("DBMemo_megjegyzes"), src, QStringLiteral("megjegyzes"));
    memo->setMinimumHeight(70);
    form->addRow(QStringLiteral("Megjegyzés:"), memo);
    SetUp(DBEditIdo);
}

basedata::TFirstAidCertificate::Lines TFormDolgozo_Tanfolyam::CertificateLines() const
{
    using C = basedata::TFirstAidCertificate;
    C::Lines l;
    // Stays empty when there is no employee form, or when the partner query is closed or has no
    // row; OrganiserLine then receives an empty string.
    QString employer;
    if (core::CurrentEmployee* employee = app().FormDolgozok) {
        l.nev = employee->Value(QStringLiteral("nev")).toString();
        db::Query& partner = employee->ZQueryPartner();
        if (partner.isActive() && !partner.isEmpty())
            employer = partner.fieldByName(QStringLiteral("nev")).asString();
    }
    l.organiser = C::OrganiserLine(employer);
    l.hours = C::HoursLine(RowText("ido"));
    l.kelt = core::PlaceDateLine(RowText("kelthely"), RowText("datum_kelt"));
    l.alairas = userValue("alairas_nev").toString();
    return l;
}

bool TFormDolgozo_Tanfolyam::BeforeReport()
{
    // Filled anew on each call, so the certificate carries the row selected now and not the text
    // of an earlier print.
    Certificate.Fill(CertificateLines());
    return true;
}

} // namespace examinations
