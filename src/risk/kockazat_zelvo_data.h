#pragma once
#include <QString>
#include <QVariant>

namespace db { class Connection; }

namespace risk {

// The survey's lists as statements on the shared connection. Each operation
// runs in one transaction; those that add to or remove from a list lock the
// survey row first, so that two workstations adding items of one group at
// the same time cannot both add its heading. A database error rolls the
// operation back and is thrown on (db::Error).
namespace survey {

// The fixed heading of a protective-equipment group by its digit; "" for a
// digit outside 1 to 8.
QString EquipmentGroupName(const QString& digit);

// Adds the catalogue item (szuloszov, nev, szabvany) to the survey's
// equipment, with its group heading when the survey has none yet. Nothing
// is added for a heading, or when a row of the survey's list already has a
// name beginning with the item's name. True when the item was added.
bool AddEquipment(db::Connection& c, const QVariant& survey, const QString& code, const QString& name,
                  const QString& standard, bool heading);
// Removes an equipment row (not a heading); the group's heading goes with
// its last item. True when a row was removed.
bool RemoveEquipment(db::Connection& c, const QVariant& survey, const QVariant& row);

// Adds the psychological catalogue row `catalogueKey` to the survey, with
// its group heading when it is a factor ("0") and the survey lacks the
// heading. True when the row was added.
bool AddFactor(db::Connection& c, const QVariant& survey, const QVariant& catalogueKey);
// Removes a factor or sub-heading; the group heading goes when it is the
// group's last row. True when a row was removed.
bool RemoveFactor(db::Connection& c, const QVariant& survey, const QVariant& row);

// Adds the chemical sample `sampleKey` to the survey's chemicals (name,
// pictograms, H- and P-statements cut to the list's widths). False when the
// sample or the survey no longer exists.
bool AddChemical(db::Connection& c, const QVariant& survey, const QVariant& sampleKey);

// Deletes the survey with its three lists.
void DeleteSurvey(db::Connection& c, const QVariant& survey);

// Copies a survey (of any employer) with its three lists to the employer
// and site given, named with " - Duplikálva"; returns the new key.
QVariant CopySurvey(db::Connection& c, const QVariant& source, const QVariant& employer, const QVariant& site,
                    const QString& userId);

// The 29 chemical factors: their boolean columns without the "veg_k_"
// prefix, and their captions, in the order of the survey and the printout.
const QStringList& ChemicalFactorFields();
const QStringList& ChemicalFactorCaptions();

// The 54 cells of the evaluation matrix from a stored `tabla`: digit k is
// character k; a missing or blank character gives an empty cell.
QStringList MatrixCells(const QString& tabla);
// The cells back into a `tabla` text, an empty cell as a blank, so that
// every digit keeps its position.
QString MatrixText(const QStringList& cells);

} // namespace survey
} // namespace risk
