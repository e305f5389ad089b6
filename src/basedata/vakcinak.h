#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

namespace basedata {

// One of the ten vaccine kinds a vaccination row (dolgozo_oltas) records:
// its column suffix, the check-box caption, the product names offered and
// the four columns that hold it. The batch columns of the two hepatitis
// kinds are named irregularly (r_hepatitis_a beside b_hepatitisa).
struct VaccineKind {
    QString suffix;           // "hepatitisa"
    QString caption;          // "Hepatitis A"
    QStringList products;     // offered in the product list; free text is accepted too
    QString given;            // b_: the kind was given
    QString product;          // s_: product name
    QString batch;            // r_: batch number
    QString validUntil;       // d_: protection valid until
};

// The kinds in the order of the form's rows and of the table's columns:
// kullancs, hastifusz, hepatitisb, hepatitisa, difteria, mening, tetanusz,
// veszettseg, influenza, egyeb.
const QVector<VaccineKind>& VaccineKinds();
const VaccineKind& VaccineKindBySuffix(const QString& suffix);

// The orders in which the printouts and reminders go through the kinds.
// Grid column "Vakcina" (product names joined by " - ", empty ones too).
const QStringList& VaccineGridOrder();
// The diary note and the request form: hepatitis B before hepatitis A.
const QStringList& VaccineNoteOrder();
// The validity dates, hepatitis A first.
const QStringList& VaccineDateOrder();

// The kinds offered for the "other" vaccine (egyebtipus).
const QStringList& OtherVaccineTypes();

// SQL expression of the grid column "Vakcina" over a dolgozo_oltas row:
// the ten product names in the grid order joined by " - ".
QString VaccineListExpression();

} // namespace basedata
