/*
 * Holds the fixed catalogue of vaccine kinds and the orders in which their suffixes are walked.
 * The lists are function-local statics, built at the first call and handed out by const reference,
 * so a caller may hold on to the reference. The suffix ties the pieces together: the order lists
 * name kinds by it, VaccineKindBySuffix turns it into the full entry, and VaccineListExpression
 * turns the grid order into SQL. The order lists are written out separately from the table, so
 * adding or renaming a kind means changing them too.
 */
#include "basedata/vakcinak.h"

#include <stdexcept>

namespace basedata {

namespace {

// Suffix "mening" gives b_mening, s_mening and d_mening; the batch column is passed whole because
// it cannot always be built from the suffix. The values fill VaccineKind by position, and since
// nearly all its members are QStrings, reordering them there would swap columns without a compile
// error.
VaccineKind kind(const char* suffix, const char* caption, const char* batch, QStringList products)
{
    const QString s = QLatin1String(suffix);
    return {s,
            QString::fromUtf8(caption),
            std::move(products),
            QStringLiteral("b_") + s,
            QStringLiteral("s_") + s,
            QLatin1String(batch),
            QStringLiteral("d_") + s};
}

} // namespace

const QVector<VaccineKind>& VaccineKinds()
{
    static const QVector<VaccineKind> kinds{
        kind("kullancs", "Kullancs encephalitis", "r_kullancs",
             {QStringLiteral("ENCEPUR ADULTS szuszpenziós injekció előretöltött fecskendőben"),
              QStringLiteral("FSME-IMMUN felnőtteknek szuszpenziós injekció")}),
        kind("hastifusz", "Hastífusz", "r_hastifusz",
             {QStringLiteral("TYPHERIX oldat injekcióhoz előretöltött fecskendőben"),
              QStringLiteral("TYPHIM Vi vakcina fecskendőben")}),
        kind("hepatitisb", "Hepatitis B", "r_hepatitis_b",
             {QStringLiteral("ENGERIX-B"), QStringLiteral("HBVAXPRO 10 ug/ml szuszpenziós injekció"),
              QStringLiteral("Komb: TWINRIX Felnőtt szuszpenziós inj. előretöltött fecsk.")}),
        kind("hepatitisa", "Hepatitis A", "r_hepatitis_a",
             {QStringLiteral("VAQTA vakcina felnőtteknek"), QStringLiteral("VAQTA Junior vakcina"),
              QStringLiteral("HAVRIX 1440 vakcina fecskendőben")}),
        kind("difteria", "Diftéria", "r_difteria", {QStringLiteral("Diphtheria-pertussis-poliomyelitis-tetanus vaccina")}),
        kind("mening", "Meningococcus", "r_mening",
             {QStringLiteral("MENCEVAX ACWY por és oldószer oldatos injekcióhoz"), QStringLiteral("MENJUGATE"),
              QStringLiteral("NEISVAC-C szuszpenziós injekció")}),
        kind("tetanusz", "Tetanusz", "r_tetanusz", {QStringLiteral("TETANOL PUR vakcina fecskendőben")}),
        kind("veszettseg", "Veszettség", "r_veszettseg", {QStringLiteral("RABIVAC"), QStringLiteral("RABIPUR")}),
        kind("influenza", "Influenza", "r_influenza", {}),
        kind("egyeb", "Egyéb", "r_egyeb", {}),
    };
    return kinds;
}

const VaccineKind& VaccineKindBySuffix(const QString& suffix)
{
    // The match is exact and case-sensitive, and the reference returned points into the static
    // table.
    for (const VaccineKind& k : VaccineKinds())
        if (k.suffix == suffix)
            return k;
    // A reference has no "not found" value, so an unknown suffix throws.
    throw std::out_of_range("unknown vaccine kind");
}

const QStringList& VaccineGridOrder()
{
    static const QStringList order{QStringLiteral("kullancs"), QStringLiteral("hastifusz"), QStringLiteral("hepatitisa"),
                                   QStringLiteral("hepatitisb"), QStringLiteral("difteria"), QStringLiteral("mening"),
                                   QStringLiteral("tetanusz"), QStringLiteral("veszettseg"), QStringLiteral("influenza"),
                                   QStringLiteral("egyeb")};
    return order;
}

const QStringList& VaccineNoteOrder()
{
    static const QStringList order{QStringLiteral("kullancs"), QStringLiteral("hastifusz"), QStringLiteral("hepatitisb"),
                                   QStringLiteral("hepatitisa"), QStringLiteral("difteria"), QStringLiteral("mening"),
                                   QStringLiteral("tetanusz"), QStringLiteral("veszettseg"), QStringLiteral("influenza"),
                                   QStringLiteral("egyeb")};
    return order;
}

const QStringList& VaccineDateOrder()
{
    return VaccineGridOrder();   // hepatitis A before hepatitis B, as the grid
}

const QStringList& OtherVaccineTypes()
{
    static const QStringList types{QStringLiteral("Tüdőgyulladás"), QStringLiteral("Pneumococcus"),
                                   QStringLiteral("Kombinált oltások"), QStringLiteral("Diphtheria-poliomyelitis-tetanus"),
                                   QStringLiteral("Egyéb")};
    return types;
}

// Gives "(coalesce(s_kullancs, '') || ' - ' || coalesce(s_hastifusz, '') ...)::varchar(255)". The
// column names carry no table prefix, so in a join they must be unambiguous.
QString VaccineListExpression()
{
    QStringList parts;
    // In SQL a NULL operand makes the whole || chain NULL, so without coalesce one missing product
    // name would blank the entire column.
    for (const QString& s : VaccineGridOrder())
        parts << QStringLiteral("coalesce(s_%1, '')").arg(s);
    // The explicit cast cuts a longer text to 255 characters instead of raising an error.
    return QStringLiteral("(%1)::varchar(255)").arg(parts.join(QStringLiteral(" || ' - ' || ")));
}

} // namespace basedata
