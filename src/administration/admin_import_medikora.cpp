/*
 * Copies employers and patients from a Medikora folder into the database. openFolder reads the
 * folder into m_files and shows the names in two memory tables; three queries show the target
 * side, chained from employer to site to employees. A copy button takes the current row's index,
 * passes the full record to MedikoraImporter and reopens the target lists to show the result. The
 * chain must be refreshed from the top down, since each query takes its keys from the current row
 * of the one above.
 */
#include "administration/admin_import_medikora.h"

#include "administration/targetgrid.h"

#include "core/app.h"
#include "core/dm.h"
#include "core/login.h"
#include "platform/legacy/paradox.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/directory_dialog.h"
#include "platform/ui/speed_button.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace administration {

namespace {

const QString kWarningCaption = QStringLiteral("Figyelmeztetés a felhasználónak");
// Holds the record's position in m_files, which is how a copy handler gets from a row that shows
// only a name back to the complete record.
const QString kIndex = QStringLiteral("sor");
const QString kName = QStringLiteral("nev");


// Shows employers or patients; the type only needs a nev member. The index written is the position
// in the vector, so the table must be filled again whenever m_files changes. An empty vector gives
// an open table without rows, which the copy handlers test for.
template <class T> void fill(db::MemTable& t, const QVector<T>& items)
{
    std::vector<db::Row> rows;
    rows.reserve(size_t(items.size()));
    for (int i = 0; i < items.size(); ++i)
        rows.push_back({i, items[i].nev});
    t.close();
    t.setOpenRows(std::move(rows));
    t.open();
}

} // namespace

TFormAdminImport_Medikora::TFormAdminImport_Medikora(core::App& app, QWidget* parent)
    : ui::Form(parent)
    , m_app(app)
{
    setObjectName(QStringLiteral("FormAdminImport_Medikora"));
    setWindowTitle(QStringLiteral("Medikora adatok Importálása"));
    m_app.progress()->StepWindowProgress();
}

TFormAdminImport_Medikora::~TFormAdminImport_Medikora() = default;

void TFormAdminImport_Medikora::onCreate()
{
    // Both tables get the same two fields, in the order in which fill pushes its values.
    for (db::MemTable* t : {&TablePartner, &TablePaciens}) {
        t->addField(kIndex, db::FieldType::Integer);
        t->addField(kName, db::FieldType::Text, 30);
    }
    DataSourceTablePartner.setDataSet(&TablePartner);
    DataSourceTablePaciens.setDataSet(&TablePaciens);
    db::Connection* conn = &m_app.dm()->ZConnection;
    // These queries only display; the copies are written by MedikoraImporter, which is given the
    // same connection.
    for (db::Query* qy : {&ZQueryPartner, &ZQueryTelephely, &ZQueryDolgozo}) {
        qy->setConnection(conn);
        qy->readOnly = true;
    }
    // The patients' pseudo-employer is no target.
    ZQueryPartner.setSql(QStringLiteral("select * \nfrom partner\nwhere partner_kod <> 999999999\norder by nev, partner_kod"));
    // Sorted by code, so when no site is asked for the first row is the employer's site with the
    // lowest telephely_kod. This query has no grid: its current row is the target site.
    ZQueryTelephely.setSql(QStringLiteral("select * \nfrom telephely\nwhere telephely_pkod=:parampkod\norder by telephely_kod asc"));
    // Both keys come from the current site row; see openEmployees.
    ZQueryDolgozo.setSql(QStringLiteral("select * \nfrom dolgozo\nwhere (dolgozo_pkod=:pkod) and\n(dolgozo_tkod=:tkod)\norder by nev"));
    DataSourcePartner.setDataSet(&ZQueryPartner);
    DataSourceDolgozo.setDataSet(&ZQueryDolgozo);

    auto* main = new QVBoxLayout(this);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(QStringLiteral("Importálandó fájl:"), this));
    PanelPath = new QLabel(this);
    PanelPath->setObjectName(QStringLiteral("PanelPath"));
    PanelPath->setFrameShape(QFrame::Panel);
    PanelPath->setFrameShadow(QFrame::Sunken);
    PanelPath->setMinimumHeight(22);
    pathRow->addWidget(PanelPath, 1);
    SpeedButtonDir = ui::speedButton(this, QStringLiteral("SpeedButtonDir"), QStringLiteral("..."), QStringLiteral("Könyvtár választás"));
    pathRow->addWidget(SpeedButtonDir);
    main->addLayout(pathRow);

    auto makeGrid = [this](const QString& name, db::DataSource* src) {
        auto* g = new ui::DbGrid(this);
        g->setObjectName(name);
        g->setDataSource(src);
        g->setMinimumHeight(140);
        return g;
    };
    auto* step1 = new QGroupBox(QStringLiteral(" 1. Lépés: Partner adatok átvétele"), this);
    auto* row1 = new QHBoxLayout(step1);
    DBGridFilePartner = makeGrid(QStringLiteral("DBGridFilePartner"), &DataSourceTablePartner);
    DBGridFilePartner->addColumn(kName, QStringLiteral("Partner név"), 230);
    DBGridPartner = makeGrid(QStringLiteral("DBGridPartner"), &DataSourcePartner);
    DBGridPartner->addColumn(QStringLiteral("nev"), QStringLiteral("Partner neve"), 220);
    DBGridPartner->addColumn(QStringLiteral("isz"), QStringLiteral("Isz"), 45);
    DBGridPartner->addColumn(QStringLiteral("telepules"), QStringLiteral("Település"), 110);
    DBGridPartner->addColumn(QStringLiteral("cim"), QStringLiteral("Cím"), 140);
    DBGridPartner->addColumn(QStringLiteral("email"), QStringLiteral("E-mail"), 110);
    DBGridPartner->addColumn(QStringLiteral("adoszam"), QStringLiteral("Adószám"), 100);
    DBGridPartner->addColumn(QStringLiteral("teaor"), QStringLiteral("TEÁOR"), 55);
    auto* buttons1 = new QVBoxLayout;
    SpeedButtonPartnerCopy = ui::speedButton(this, QStringLiteral("SpeedButtonPartnerCopy"), QStringLiteral(">"),
                                             QStringLiteral("Egy partner másolása"));
    SpeedButtonPartnerCopyAll = ui::speedButton(this, QStringLiteral("SpeedButtonPartnerCopyAll"), QStringLiteral(">>"),
                                                QStringLiteral("Minden partner másolása"));
    buttons1->addStretch();
    buttons1->addWidget(SpeedButtonPartnerCopy);
    buttons1->addWidget(SpeedButtonPartnerCopyAll);
    buttons1->addStretch();
    row1->addWidget(DBGridFilePartner, 2);
    row1->addLayout(buttons1);
    row1->addWidget(DBGridPartner, 3);
    main->addWidget(step1, 1);

    auto* step2 = new QGroupBox(QStringLiteral(" 2. Lépés: Dolgozók adatainak átvétele"), this);
    auto* row2 = new QHBoxLayout(step2);
    DBGridFilePaciens = makeGrid(QStringLiteral("DBGridFilePaciens"), &DataSourceTablePaciens);
    DBGridFilePaciens->addColumn(kName, QStringLiteral("Páciens neve"), 230);
    DBGridDolgozo = makeGrid(QStringLiteral("DBGridDolgozo"), &DataSourceDolgozo);
    DBGridDolgozo->addColumn(QStringLiteral("nev"), QStringLiteral("Dolgozó neve"), 200);
    DBGridDolgozo->addColumn(QStringLiteral("anyn"), QStringLiteral("Anyja neve"), 160);
    DBGridDolgozo->addColumn(QStringLiteral("datum_szuletes"), QStringLiteral("Születési dátum"), 110);
    auto* buttons2 = new QVBoxLayout;
    SpeedButtonDolgozoCopy = ui::speedButton(this, QStringLiteral("SpeedButtonDolgozoCopy"), QStringLiteral(">"),
                                             QStringLiteral("Dolgozó másolása"));
    buttons2->addStretch();
    buttons2->addWidget(SpeedButtonDolgozoCopy);
    buttons2->addStretch();
    row2->addWidget(DBGridFilePaciens, 2);
    row2->addLayout(buttons2);
    row2->addWidget(DBGridDolgozo, 3);
    main->addWidget(step2, 1);

    for (const QString& line :
         {QStringLiteral("Első  lépés  a  Partnerek  áthelyezése.  Második  lépés,  hogy a felső jobb oldali partner ablakban kijelöljük a cél"),
          QStringLiteral("Partnert,  majd  a  bal  alsó  ablakban  kiválasszuk  az  átmásolni  kívánt  Dolgozót, majd a zöld nyil segítségével"),
          QStringLiteral("átmozgatható.")}) {
        auto* l = new QLabel(this);
        // Plain text keeps the double blanks as written.
        l->setTextFormat(Qt::PlainText);
        l->setText(line);
        main->addWidget(l);
    }
    DirectoryDialog = new ui::TDirectoryDialog(this);
    DirectoryDialog->Caption = QStringLiteral("Könyvtár választás");

    connect(SpeedButtonDir, &QToolButton::clicked, this, &TFormAdminImport_Medikora::SpeedButtonDirClick);
    connect(SpeedButtonPartnerCopy, &QToolButton::clicked, this, &TFormAdminImport_Medikora::SpeedButtonPartnerCopyClick);
    connect(SpeedButtonPartnerCopyAll, &QToolButton::clicked, this, &TFormAdminImport_Medikora::SpeedButtonPartnerCopyAllClick);
    connect(SpeedButtonDolgozoCopy, &QToolButton::clicked, this, &TFormAdminImport_Medikora::SpeedButtonDolgozoCopyClick);
    // Passes RefreshTarget as the callback for the employer grid, so that the site and the
    // employees follow the employer chosen there.
    followTargetGrid(DBGridPartner, [this] { RefreshTarget(); }, /*onKeyRelease=*/true);
    resize(1000, 680);
}

bool TFormAdminImport_Medikora::onKeyPress(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return false;
}

// Sets up the database side only; the folder's lists are not touched, so records read earlier stay
// listed.
void TFormAdminImport_Medikora::onShow()
{
    // The lists stand on the user's current employer and site (the first when none).
    qint64 partnerKod = 0, siteKod = 0;
    if (core::LocateLoggedInUser(m_app)) {
        // Read only after the user's row was found. Otherwise both keys stay 0, which
        // reopenEmployers and openSites take as no wish for a certain row.
        partnerKod = m_app.dm()->ZQueryUser.fieldByName(QStringLiteral("partner_kod")).value().toLongLong();
        siteKod = m_app.dm()->ZQueryUser.fieldByName(QStringLiteral("telephely_kod")).value().toLongLong();
    }
    reopenEmployers(partnerKod);
    // The key is read back from the employer list instead of reusing partnerKod. If the user's
    // employer is not in the list, as with the excluded 999999999, the sites opened are still
    // those of the row the list really stands on.
    openSites(keyOf(ZQueryPartner, QStringLiteral("partner_kod")), siteKod);
}

bool TFormAdminImport_Medikora::onClose()
{
    ZQueryPartner.close();
    ZQueryTelephely.close();
    return true;
}

// Runs the query again so that newly copied employers appear, then looks for the given key. With 0
// no search is made.
void TFormAdminImport_Medikora::reopenEmployers(qint64 partnerKod)
{
    ZQueryPartner.close();
    ZQueryPartner.open();
    if (partnerKod != 0)
        ZQueryPartner.locate(QStringLiteral("partner_kod"), partnerKod, db::LocateMode::Exact);
}

// Opens the sites of one employer, and then the employees of the site it ends on. The query is
// closed first so that it runs again with the new key.
void TFormAdminImport_Medikora::openSites(qint64 partnerKod, qint64 siteKod)
{
    ZQueryTelephely.close();
    ZQueryTelephely.setParam(QStringLiteral("parampkod"), partnerKod);
    ZQueryTelephely.open();
    if (siteKod != 0)
        ZQueryTelephely.locate(QStringLiteral("telephely_kod"), siteKod, db::LocateMode::Exact);
    // Must come after the locate, because the employee query takes its keys from the site row that
    // is current at this moment.
    openEmployees();
}

// Reloads the employees for the current site and leaves the site query alone, so it can be called
// without losing the chosen site.
void TFormAdminImport_Medikora::openEmployees()
{
    ZQueryDolgozo.close();
    ZQueryDolgozo.setParam(QStringLiteral("pkod"), targetPartnerKod());
    ZQueryDolgozo.setParam(QStringLiteral("tkod"), targetTelephelyKod());
    ZQueryDolgozo.open();
}

// The 0 asks for no particular site, so an employer change lands on the first one by code.
void TFormAdminImport_Medikora::RefreshTarget()
{
    openSites(keyOf(ZQueryPartner, QStringLiteral("partner_kod")), 0);
}

// Taken from the site row and not from the employer list, so the employer and site keys used
// together come from one record.
qint64 TFormAdminImport_Medikora::targetPartnerKod() const
{
    return keyOf(ZQueryTelephely, QStringLiteral("telephely_pkod"));
}

// A value of 0 counts as no target site, and SpeedButtonDolgozoCopyClick then refuses to copy.
qint64 TFormAdminImport_Medikora::targetTelephelyKod() const
{
    return keyOf(ZQueryTelephely, QStringLiteral("telephely_kod"));
}

void TFormAdminImport_Medikora::warn(const QString& text)
{
    ui::Dialogs::messageBox(text, kWarningCaption, ui::Dialogs::Buttons::Ok, ui::Dialogs::Icon::Warning);
}

void TFormAdminImport_Medikora::SpeedButtonDirClick()
{
    // The dialog starts from the folder now shown; cancelling keeps that folder and its lists.
    DirectoryDialog->StartDirectory = PanelPath->text();
    if (!DirectoryDialog->Execute())
        return;
    openFolder(DirectoryDialog->Directory);
}

// Reads the folder and fills both lists, or empties both if it fails. Clearing m_files together
// with the tables keeps the stored indexes from pointing into records of an earlier folder.
void TFormAdminImport_Medikora::openFolder(const QString& folder)
{
    PanelPath->setText(folder);
    try {
        m_files = readMedikora(folder);
    } catch (const legacy::Error&) {
        // Covers folders whose tables cannot be read; the warning is a fixed text, while the
        // missing field case below shows the message of its exception.
        m_files = {};
        fill(TablePartner, m_files.employers);
        fill(TablePaciens, m_files.patients);
        warn(QStringLiteral("Nem lehet a külső adattáblához csatlakozni!"));
        return;
    } catch (const MedikoraFieldMissing& e) {
        m_files = {};
        fill(TablePartner, m_files.employers);
        fill(TablePaciens, m_files.patients);
        warn(e.message());
        return;
    }
    // Reached only when the read succeeded, as both handlers return.
    fill(TablePartner, m_files.employers);
    fill(TablePaciens, m_files.patients);
}

// Collects who is doing the import, anew for each copy. The login comes from the settings and is
// set in any case; the group and the user key are added only when the user's row is found.
ImportUser TFormAdminImport_Medikora::user()
{
    ImportUser u;
    u.login = m_app.settings.LoginName;
    if (core::LocateLoggedInUser(m_app)) {
        u.groupName = m_app.dm()->ZQueryUser.fieldByName(QStringLiteral("group_name")).value().toString();
        u.userKod = m_app.dm()->ZQueryUser.fieldByName(QStringLiteral("user_kod")).value().toLongLong();
    }
    return u;
}

// Copies the current employer and then moves the target side to it.
void TFormAdminImport_Medikora::SpeedButtonPartnerCopyClick()
{
    if (!TablePartner.isActive() || TablePartner.isEmpty())
        return;
    const int at = int(TablePartner.fieldByName(kIndex).value().toLongLong());
    MedikoraImporter importer(m_app.dm()->ZConnection, user());
    // value() returns an empty record for an index out of range, where operator[] would not be
    // allowed.
    const MedikoraImporter::Result r = importer.copyEmployer(m_files.employers.value(at));
    if (!r.text.isEmpty())
        warn(r.text);
    // A non-zero key puts the list on the employer the importer named. With 0 the list returns to
    // the row it stood on; that key is read as the argument, before reopenEmployers closes the
    // query.
    reopenEmployers(r.key != 0 ? r.key : keyOf(ZQueryPartner, QStringLiteral("partner_kod")));
    // Follows the reopening because it reads the employer that is current by then.
    RefreshTarget();
}

void TFormAdminImport_Medikora::SpeedButtonPartnerCopyAllClick()
{
    if (!TablePartner.isActive() || TablePartner.isEmpty())
        return;
    // Kept before the list is reopened, so after copying many employers the user is back on the
    // one chosen before.
    const qint64 current = keyOf(ZQueryPartner, QStringLiteral("partner_kod"));
    MedikoraImporter importer(m_app.dm()->ZConnection, user());
    const MedikoraImporter::AllResult all = importer.copyAllEmployers(m_files.employers);
    // Shown after every full run, unlike the single copy, which speaks only when the importer
    // returned a text.
    warn(all.summary());
    reopenEmployers(current);
    RefreshTarget();
}

void TFormAdminImport_Medikora::SpeedButtonDolgozoCopyClick()
{
    if (!TablePaciens.isActive() || TablePaciens.isEmpty())
        return;
    // Without a site there is nothing to attach the employee to, so the click does nothing.
    if (targetTelephelyKod() == 0)
        return;
    const int at = int(TablePaciens.fieldByName(kIndex).value().toLongLong());
    MedikoraImporter importer(m_app.dm()->ZConnection, user());
    const MedikoraImporter::Result r = importer.copyPatient(m_files.patients.value(at), targetPartnerKod(), targetTelephelyKod());
    if (!r.text.isEmpty())
        warn(r.text);
    // Only the employees are read again. RefreshTarget would reopen the sites too and fall back to
    // the first one, losing the user's own site that onShow had selected.
    openEmployees();
}

} // namespace administration
