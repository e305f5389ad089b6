#pragma once
// The contract templates' merge: markers "~DATASET.FIELD~" in a rich-text
// document are replaced by the current value of that field of the named
// dataset.
//
//   office::MergeDatasets data{{"PARTNER", &ZQueryPartner}, {"TELEPHELY", &ZQueryTelephely}};
//   office::mergeTemplate(doc, data);
//
// Tildes pair from left to right: the first tilde opens a marker, the next
// one closes it, whatever lies between (a stray tilde thus pairs with the
// next one). In the marker text the blanks are removed and the dataset part
// (before the first dot) and field part (after it) are compared upper-cased
// in the letters a-z. An unknown dataset or field, a closed dataset and a
// marker without a dot give "{HIBÁS MEZŐ}"; a null or empty value gives the
// empty text; dates read yyyy.MM.dd. A value takes the character format of
// the marker's opening tilde. An opening tilde without a closing one stays.
//
// The text is scanned once: the scan goes on after an inserted value, so a
// value that itself reads like a marker stays as it is.
#include <QHash>
#include <QString>

class QTextDocument;

namespace db {
class DataSet;
}

namespace office {

// Dataset names upper-case, without the "ZQuery" prefix: "EGYEB_SZERZODES".
using MergeDatasets = QHash<QString, const db::DataSet*>;

// The value of a marker that names no field.
QString mergeErrorText();

// A marker's value (its text between the tildes).
QString mergeValue(const QString& marker, const MergeDatasets& datasets);

// Merges the document in place; returns the number of markers replaced.
int mergeTemplate(QTextDocument& doc, const MergeDatasets& datasets);

} // namespace office
