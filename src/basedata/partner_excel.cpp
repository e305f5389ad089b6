/*
 * Imports employers from a workbook in two stages: the rows are first read into an in-memory
 * staging table for picking, then the chosen ones are written to the database together. The
 * StagingFields table drives the staging declaration, the reading, the picking grid and the
 * mapping to employer columns. Storing prepares and checks every chosen row before the transaction
 * opens, and each new employer gets its seat row in that same transaction. The employer form's
 * button handlers start the import and open the sample workbook.
 */
#include "basedata/partner_excel.h"

#include "basedata/dolgozo_excel.h"
#include "basedata/partner.h"
#include "basedata/partnerlist.h"
#include "core/app.h"
#include "core/dm.h"
#include "core/formregistry.h"
#include "platform/db/connection.h"
#include "platform/db/memtable.h"
#include "platform/os/desktop.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/wait_cursor.h"

#include <QDate>
#include <QFileInfo>
#include <QUrl>

namespace basedata {

namespace {

// The staging fields in workbook column order (A to H), with their widths.
struct StagingField {
    const char* name;
    int width;
    const char* column;   // the employer column written
    const char* title;    // the picking grid's column
    int gridWidth;
};
// A row's position here is its index into WorkbookRow::texts, so reordering the entries changes
// which workbook column feeds which field.
const StagingField StagingFields[] = {
    {"_nev", 50, "nev", "Partner neve", 180},     {"_isz", 4, "isz", "Irsz.", 50},
    {"_telepules", 80, "telepules", "Település", 120}, {"_cim", 80, "cim", "Cím", 160},
    {"_telefon", 60, "telefon", "Telefon", 100},  {"_email", 100, "email", "E-mail", 150},
    {"_vezetoneve", 60, "vezeto", "Vezető neve", 130}, {"_adoszam", 20, "adoszam", "Adószám", 100},
};
// Staging keeps up to 60 characters of the phone, but only this many are stored: a 20-character
// entry loses its last five.
constexpr int PhoneWidth = 15;

} // namespace

// The names are employer columns, not staging fields, because StoreStagedPartners looks them up in
// values keyed by column. A name missing from those keys would read as empty and refuse every row.
const QVector<core::ListField>& EmployerRequiredFields()
{
    static const QVector<core::ListField> fields = {{QStringLiteral("nev"), QStringLiteral("Partner neve"), true},
                                                    {QStringLiteral("isz"), QStringLiteral("isz"), true},
                                                    {QStringLiteral("telepules"), QStringLiteral("Település"), true},
                                                    {QStringLiteral("cim"), QStringLiteral("cim"), true}};
    return fields;
}

// Updates the site with the smallest key, or inserts one when the employer has none. It opens no
// transaction itself, so the caller must hold one if employer and seat are to stand or fall
// together.
void WriteSeat(db::Connection& conn, qint64 partnerKod, const SeatValues& v, const AuditStamp& stamp)
{
    const int updated = conn.exec(
        QStringLiteral("update telephely set nev = $2, isz = $3, telepules = $4, cim = $5, telefon = $6, fax = $7,"
                       " m_userid = $8, m_date = $9, m_time = $10"
                       " where telephely_kod = (select min(telephely_kod) from telephely where telephely_pkod = $1)"),
        {partnerKod, v.nev, v.isz, v.telepules, v.cim, v.telefon, v.fax, stamp.user, stamp.date, stamp.time});
    // With no sites, min() yields null and the comparison matches nothing, so zero updated rows
    // means the seat has to be created. A freshly inserted employer takes this path.
    if (updated == 0)
        conn.exec(QStringLiteral("insert into telephely (telephely_pkod, nev, isz, telepules, cim, telefon, fax, megszunt,"
                                 " ellenorzes, c_userid, c_date, c_time, group_name)"
                                 " values ($1, $2, $3, $4, $5, $6, $7, false, false, $8, $9, $10, $11)"),
                  {partnerKod, v.nev, v.isz, v.telepules, v.cim, v.telefon, v.fax, stamp.user, stamp.date, stamp.time,
                   stamp.group});
}

void DeclarePartnerStaging(db::MemTable& staging)
{
    staging.addField(QStringLiteral("_kod"), db::FieldType::Integer);
    for (const StagingField& f : StagingFields)
        staging.addField(QLatin1String(f.name), db::FieldType::Text, f.width);
}

// Replaces the staged rows with the workbook's. The file is read before the table is emptied, so a
// read that throws leaves the earlier rows in place.
void ReadPartnerWorkbook(const QString& path, db::MemTable& staging)
{
    const QVector<WorkbookRow> rows = ReadWorkbookRows(path, int(std::size(StagingFields)));
    if (!staging.isActive())
        staging.open();
    staging.emptyTable();
    int n = 1;
    for (const WorkbookRow& row : rows) {
        staging.append();
        // Numbers the staged rows from 1. The picking grid shows this number and the store errors
        // quote it, so the user can find the row.
        staging.fieldByName(QStringLiteral("_kod")).setValue(n++);
        for (int c = 0; c < int(std::size(StagingFields)); ++c) {
            // Cuts the text to the staging width, so a postal code of "12345" is staged as "1234".
            // Empty text becomes null.
            const QString text = row.texts[c].left(StagingFields[c].width);
            staging.fieldByName(QLatin1String(StagingFields[c].name))
                .setValue(text.isEmpty() ? QVariant() : QVariant(text));
        }
        staging.post();
    }
    staging.first();
}

// Stores all chosen rows or none. A row lacking a required value throws ImportError before the
// transaction starts; a later failure rolls everything back and is rethrown as ImportError naming
// the row.
void StoreStagedPartners(core::App& app, db::MemTable& staging, const QVector<int>& chosen,
                         const std::function<void()>& advance)
{
    core::TDM& dm = *app.dm();
    db::Connection& conn = dm.ZConnection;
    const QStringList names = staging.fieldNames();
    QVector<int> rows = chosen;
    // Stores in staging order whatever the order of picking: {4, 0, 2} is handled as 0, 2, 4.
    std::sort(rows.begin(), rows.end());

    // Each row as it would be stored, the look-ups done, before anything is written.
    struct Employer {
        QString kod;
        QHash<QString, QString> values;   // by employer column
    };
    QVector<Employer> employers;
    for (int row : std::as_const(rows)) {
        Employer e;
        e.kod = staging.valueAt(row, int(names.indexOf(QStringLiteral("_kod")))).toString();
        for (const StagingField& f : StagingFields)
            e.values.insert(QLatin1String(f.column),
                            staging.valueAt(row, int(names.indexOf(QLatin1String(f.name)))).toString().trimmed());
        // Both keys were inserted by the loop above, so these lookups add nothing to the hash and
        // the two references stay valid.
        QString& isz = e.values[QStringLiteral("isz")];
        QString& town = e.values[QStringLiteral("telepules")];
        // The workbook's postal code is kept; the catalogue only fills a gap.
        if (isz.isEmpty() && !town.isEmpty())
            isz = dm.GetIszam(town);
        else if (town.isEmpty() && !isz.isEmpty())
            town = dm.GetTelepules(isz);
        e.values[QStringLiteral("telefon")] = e.values.value(QStringLiteral("telefon")).left(PhoneWidth);
        // Runs after trimming and the look-ups, so a cell of blanks counts as empty, while a
        // postal code or town filled from the other passes. When both are missing, neither look-up
        // runs and the row is refused here.
        for (const core::ListField& f : EmployerRequiredFields())
            if (e.values.value(f.name).isEmpty())
                throw ImportError(QStringLiteral("A(z) %1. sor: A(z) %2 nem maradhat üresen!").arg(e.kod, f.label));
        employers << e;
    }

    // One stamp serves the whole batch, so all its employers and seats carry the same user, date
    // and time; the date also becomes the contract start.
    const AuditStamp stamp = CurrentStamp(app);
    auto orNull = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    conn.startTransaction();
    // Remembers the row being written for the error message. If the commit itself fails, it still
    // names the last row.
    QString current;
    try {
        for (const Employer& e : std::as_const(employers)) {
            current = e.kod;
            auto v = [&](const char* column) { return orNull(e.values.value(QLatin1String(column))); };
            const qint64 kod =
                conn.scalar(QStringLiteral("insert into partner (nev, isz, telepules, cim, telefon, email, vezeto, adoszam,"
                                           " szerzodeses, datum_szkezdete, c_userid, c_date, c_time, group_name)"
                                           " values ($1, $2, $3, $4, $5, $6, $7, $8, true, $9, $10, $9, $11,"
                                           " nullif($12, '')) returning partner_kod"),
                            {v("nev"), v("isz"), v("telepules"), v("cim"), v("telefon"), v("email"), v("vezeto"),
                             v("adoszam"), stamp.date, stamp.user, stamp.time, stamp.group})
                    .toLongLong();
            // The workbook has no fax column, hence the null in the last place.
            WriteSeat(conn, kod, {v("nev"), v("isz"), v("telepules"), v("cim"), v("telefon"), QVariant()}, stamp);
            // Reports progress per row before the commit, so a reported row can still be rolled
            // back.
            if (advance)
                advance();
        }
        conn.commit();
    } catch (const std::exception& e) {
        conn.rollback();
        throw ImportError(QStringLiteral("A(z) %1. sor nem menthető, egyetlen sor sem került rögzítésre!\n%2")
                              .arg(current, QString::fromUtf8(e.what())));
    }
}

TFormPartner_Excel::TFormPartner_Excel(core::App& app, QWidget* parent)
    : TFormExcelPick(app, QStringLiteral("FormPartner_Excel"), QStringLiteral("FormPartner_Excel"),
                     QStringLiteral("Partnerek Excel táblából importálása"), parent)
{
    // The fields have to be declared before the table is opened and before any row is read into
    // it.
    DeclarePartnerStaging(ExcelMemoryTable);
    ExcelMemoryTable.open();
    QVector<Column> columns{{QStringLiteral("_kod"), QStringLiteral("Sorszám")}};
    for (const StagingField& f : StagingFields)
        columns << Column{QLatin1String(f.name), QString::fromUtf8(f.title), f.gridWidth};
    SetColumns(columns);
    StoreRows = [this](const QVector<int>& rows, const std::function<void()>& advance) {
        StoreStagedPartners(this->app(), ExcelMemoryTable, rows, advance);
    };
}

// --- the employer form's buttons -----------------------------------------------------

void TFormPartner::BitBtn3Click()
{
    if (EditGuard())
        return;
    const QString path = ui::Dialogs::openFileName(QStringLiteral("Partnerek importálása Excelből"), {},
                                                   QStringLiteral("Excel|*.xls; *.xlsx"));
    if (path.isEmpty())
        return;
    auto* picker = app().forms().form<TFormPartner_Excel>(QStringLiteral("TFormPartner_Excel"));
    if (!picker)
        return;
    picker->ensureCreated();
    try {
        // The cursor object lives only inside the try block, so it is gone before either the
        // warning or the picker appears.
        ui::WaitCursor wait;
        ReadPartnerWorkbook(path, picker->ExcelMemoryTable);
    } catch (const ImportError& e) {
        ui::Dialogs::messageBox(e.message(), QStringLiteral("Figyelmeztetés a felhasználónak"), ui::Dialogs::Buttons::Ok,
                                ui::Dialogs::Icon::Warning);
        return;
    }
    picker->showModal();
    // The employer list is read again only when something was stored.
    if (picker->StoredCount > 0)
        SpeedButton_RefreshClick();
}

void TFormPartner::BitBtnMintaClick()
{
    // ExePath is joined without a separator, so it has to end with one. When the sample is absent,
    // the click does nothing.
    const QString path = app().settings.ExePath + QStringLiteral("partneradatok.xls");
    if (QFileInfo::exists(path))
        os::openWithDesktop(QUrl::fromLocalFile(path));
}

} // namespace basedata
