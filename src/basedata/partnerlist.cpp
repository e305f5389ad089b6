/*
 * Builds the employer list query for the logged-in user, colours employer and site rows in grids,
 * and moves the shared employer and site datasets to the user's current pair. What depends on the
 * user is read through LoggedInUserRow, which positions the data module's shared ZQueryUser
 * instead of copying a row. The returned pointer therefore shows whatever row that dataset stands
 * on at the moment of reading.
 */
#include "basedata/partnerlist.h"

#include "core/app.h"
#include "core/dm.h"
#include "core/fomenu.h"
#include "core/login.h"
#include "platform/ui/colors.h"
#include "platform/ui/db_grid.h"

#include <QLabel>
#include <QTime>

namespace basedata {

db::DataSet* LoggedInUserRow(core::App& app)
{
    if (!app.dm() || !core::LocateLoggedInUser(app))
        return nullptr;
    return &app.dm()->ZQueryUser;
}

bool IsAdminUser(core::App& app)
{
    // Without a located user row the answer is false, so SetPartnerListSql falls back to the
    // statement restricted by group.
    const db::DataSet* user = LoggedInUserRow(app);
    return user && user->fieldByName(QStringLiteral("felhasznalo")).asString().compare(QLatin1String("admin"),
                                                                                          Qt::CaseInsensitive) == 0;
}

void SetPartnerListSql(core::App& app, db::Query& query, const PartnerListOptions& options)
{
    const db::DataSet* user = LoggedInUserRow(app);
    const bool admin = IsAdminUser(app);
    // Both forms use the same parameter name, so one setParam below serves either. A single
    // employer with code 12 gives partner_kod=12; otherwise the condition is
    // partner_kod<>999999999.
    const QString cond = options.singleEmployer ? QStringLiteral("(partner_kod=:pkod)")
                                                : QStringLiteral("(partner_kod<>:pkod)");
    QStringList sql{QStringLiteral("select *"), QStringLiteral("from partner")};
    // The group condition also applies to a single employer, so a non-admin gets an empty list for
    // an employer of another group.
    sql << (admin ? QStringLiteral("where ") + cond : QStringLiteral("where (group_name=:usergroup) and ") + cond);
    if (options.hideEnded)
        sql << QStringLiteral("and (datum_szvege is null)");
    sql << QStringLiteral("order by nev");
    // The query is left closed with its new text and parameters; opening it is up to the caller.
    query.close();
    query.setSql(sql.join(QLatin1Char('\n')));
    query.setParam(QStringLiteral("pkod"), options.singleEmployer ? options.selectedPartnerKod : PatientPartnerKod);
    // The admin statement has no :usergroup, hence the same test as above. With no user row a null
    // is passed, and SQL equality with null matches no row.
    if (!admin)
        query.setParam(QStringLiteral("usergroup"),
                       user ? user->fieldByName(QStringLiteral("group_name")).value() : QVariant());
}

void ColorPartnerRows(ui::DbGrid* grid)
{
    grid->setCellColor([grid](int row, const QString&) -> std::optional<QColor> {
        // Any end date counts, even one in the future, because it is not compared with today.
        const QVariant ended = grid->valueAt(row, QStringLiteral("datum_szvege"));
        if (ended.isValid() && !ended.isNull())
            return ui::fromTColor(ui::clRed);
        if (grid->valueAt(row, QStringLiteral("szerzodeses")).toBool())
            return ui::fromTColor(ContractColor);
        return std::nullopt;
    });
}

void ColorSiteRows(ui::DbGrid* grid)
{
    grid->setCellColor([grid](int row, const QString&) -> std::optional<QColor> {
        const QVariant closed = grid->valueAt(row, QStringLiteral("datum_megszunt"));
        // Both the flag and the date are needed; a site with just one of them keeps the default
        // colour.
        if (grid->valueAt(row, QStringLiteral("megszunt")).toBool() && closed.isValid() && !closed.isNull())
            return ui::fromTColor(ClosedSiteColor);
        return std::nullopt;
    });
}

void ShowCurrentPartner(core::App& app, bool prefixed)
{
    core::TDM* dm = app.dm();
    const db::DataSet* user = LoggedInUserRow(app);
    if (!dm || !user)
        return;
    const QVariant partnerKod = user->fieldByName(QStringLiteral("partner_kod")).value();
    const QVariant telephelyKod = user->fieldByName(QStringLiteral("telephely_kod")).value();
    if (dm->ZQueryPartner.isActive())
        dm->ZQueryPartner.refresh();
    else
        dm->ZQueryPartner.open();
    const bool partnerFound = dm->ZQueryPartner.locate(QStringLiteral("partner_kod"), partnerKod, db::LocateMode::Exact);
    // The site query is filtered by employer, so it is reopened with the new parameter before the
    // site is looked up in it.
    dm->ZQueryTelephely.close();
    dm->ZQueryTelephely.setParam(QStringLiteral("parampkod"), partnerKod);
    dm->ZQueryTelephely.open();
    const bool siteFound = dm->ZQueryTelephely.locate(QStringLiteral("telephely_kod"), telephelyKod, db::LocateMode::Exact);
    // The datasets have been positioned by now, even when there is no main window to write to.
    if (!app.FormFomenu)
        return;
    // A failed locate gives an empty name, not the name of the row the dataset happens to stand
    // on.
    const QString partnerName = partnerFound ? dm->ZQueryPartner.fieldByName(QStringLiteral("nev")).asString() : QString();
    const QString siteName = siteFound ? dm->ZQueryTelephely.fieldByName(QStringLiteral("nev")).asString() : QString();
    app.FormFomenu->PanelPartner->setText(prefixed ? QStringLiteral("Partner: ") + partnerName : partnerName);
    app.FormFomenu->PanelTelephely->setText(prefixed ? QStringLiteral("Telephely: ") + siteName : siteName);
}

AuditStamp CurrentStamp(core::App& app)
{
    AuditStamp s;
    s.user = app.settings.LoginName;
    s.date = QDate::currentDate();
    // The hour has no leading zero: five past eight is "8:05:00".
    s.time = QTime::currentTime().toString(QStringLiteral("H:mm:ss"));
    if (const db::DataSet* user = LoggedInUserRow(app))
        s.group = user->fieldByName(QStringLiteral("group_name")).asString();
    return s;
}

} // namespace basedata
