#pragma once
// Employers from a workbook: the staging fields, the reading of the layout,
// the storing of the chosen rows, and the picking window.
#include "basedata/excelpick.h"
#include "core/recordlist.h"

#include <QVariant>
#include <QVector>

namespace db {
class Connection;
}

namespace basedata {

struct AuditStamp;

// The fields a new or changed employer cannot be stored without, in the
// order they are checked, with the names the message gives.
const QVector<core::ListField>& EmployerRequiredFields();

// The seat of an employer (its site with the smallest key) takes the
// employer's name, address, phone and fax; an employer without any site
// gets one. Runs inside the caller's transaction.
struct SeatValues {
    QVariant nev, isz, telepules, cim, telefon, fax;
};
void WriteSeat(db::Connection& connection, qint64 partnerKod, const SeatValues& values, const AuditStamp& stamp);

// Declares the staging fields (_kod and the eight columns A–H with their widths).
void DeclarePartnerStaging(db::MemTable& staging);
// Empties the staging table and fills it from the workbook: one row per
// data row, each cell as text cut to its field's width. Throws ImportError
// for a file that is no readable workbook; nothing is staged then.
void ReadPartnerWorkbook(const QString& path, db::MemTable& staging);

// Stores the staged rows (0-based positions, taken in staging order) as new
// employers in one transaction: the employer form's insert defaults (under
// contract, contract start today), the staged fields (the phone cut to 15
// characters; an empty postal code or town filled from the catalogue), the
// creation stamp and the seat. The required fields of every row are checked
// first; a gap, or a failing row, stores nothing and is thrown as
// ImportError naming the row's running number. `advance` after each row.
void StoreStagedPartners(core::App& app, db::MemTable& staging, const QVector<int>& rows,
                         const std::function<void()>& advance = {});

// "Partnerek Excel táblából importálása": the staged employers.
class TFormPartner_Excel : public TFormExcelPick {
    Q_OBJECT
public:
    explicit TFormPartner_Excel(core::App& app, QWidget* parent = nullptr);
};

} // namespace basedata
