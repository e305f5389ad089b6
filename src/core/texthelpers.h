#pragma once
#include <QDate>
#include <QString>
#include <QVariant>

namespace db {
class Field;
}

namespace ui {
class DataAware;
class DbDateEdit;
class DbEdit;
}

namespace core {

// Upper case with the Hungarian accented pairs (á/Á ... ű/Ű); every other
// character is upper-cased as plain ASCII (only a-z change).
QString UpperCaseHu(const QString& text);
// The first character and every one after a blank or a hyphen in upper case
// (UpperCaseHu's rule); nothing is turned to lower case.
QString CapitalizeWords(const QString& text);
// Trims the blanks and upper-cases the first character only.
QString CapitalizeFirst(const QString& text);

// Exit handler of name edits: while the edit's row is being edited and its
// field holds text, the field becomes CapitalizeWords of the trimmed text.
void CapitalizeFieldOnExit(ui::DataAware& edit);
// Runs CapitalizeFieldOnExit whenever the edit loses the focus.
void CapitalizeOnExit(ui::DbEdit* edit);

// "2024. 03. 05." for printed forms; the zero date (an invalid date, or the
// day zero 1899-12-30 that migrated data carries for "no date") gives "".
QString DateToText(const QDate& date);
// The same for a date field's value, as a report element's format.
QString DateValueText(const QVariant& value);

// The parts that hold text (blanks trimmed), joined by `separator`: an empty
// part leaves no separator standing ("Szeged, 2026. 12. 18.", "Szeged", "").
QString JoinPresent(const QStringList& parts, const QString& separator = QStringLiteral(", "));
// Postal code, town and street of an address joined by ", " (JoinPresent).
QString AddressLine(const QString& isz, const QString& telepules, const QString& cim);
// The place and date line of a printed form: place + ", " + date (JoinPresent).
QString PlaceDateLine(const QString& place, const QString& date);

// A field's value as a printout shows it: "" for null or no field, a date as
// DateToText writes it (the one date form of the printouts), anything else as its text.
QString PrintedText(const db::Field* field);

// Check digit of a TAJ number (blanks and hyphens ignored). A nine-character
// number with a non-digit in it is reported to the user as not convertible.
bool IsValidTaj(const QString& text);
// "xxx-xxx-xxx" from the digits; the separator is removed first unless it is "*".
QString FormatTaj(const QString& separator, const QString& text);

// Sort key of a dotted outline number: one-character parts get a leading
// zero, every part ends in a dot ("1.12.3" gives "01.12.03.").
QString PadDottedNumber(const QString& text);
// Workbook column letters of a column index from 0 ("A", ..., "Z", "AA", ...).
QString ExcelColumnName(int index);
QString ReverseString(const QString& text);

// Colour of a date edit whose field holds a date (a TColor value).
constexpr int DateEditFilledColor = 12566935;
// Colours the date edit by whether its field holds a date (while its dataset is open).
void UpdateDateEditColor(ui::DbDateEdit* edit);
// Delete in a date edit empties its date; a browsed row is stored at once
// in a transaction of its own (a failure is rolled back silently), a new
// row keeps it in the edit buffer. The key itself goes on to the edit.
void DateEditDeleteKey(ui::DbDateEdit* edit, int key);
// Wires both handlers to a date edit: colour on every change, Delete empties.
void AttachDateEditHelpers(ui::DbDateEdit* edit);

} // namespace core
