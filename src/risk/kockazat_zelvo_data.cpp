/*
 * Edits the lists that hang on one survey and converts the texts its printout needs. The additions
 * and removals of single list rows run inside lockedSurvey, which opens the transaction, locks the
 * survey row and then calls the operation's own checks and writes, so a check and the insert that
 * relies on it belong together. Group headings are ordinary rows of the same lists, kept in step
 * with their items by code prefix. Deleting a survey uses its own transaction, and copying one is
 * described to core::RowCopy. The remaining functions touch no database: fixed captions, and the
 * matrix text split into 54 cells and joined again.
 */
#include "risk/kockazat_zelvo_data.h"

#include "core/rowcopy.h"
#include "platform/db/connection.h"

#include <QStringList>

namespace risk::survey {

namespace {

// Runs `work` in a transaction that holds the survey row locked; false
// (nothing done) when the survey is gone.
template <class Work> bool lockedSurvey(db::Connection& c, const QVariant& survey, Work work)
{
    // The lock lasts until commit or rollback, so what `work` finds about duplicates and headings
    // still holds when it writes, as long as other writers of these lists lock the same row first.
    c.startTransaction();
    try {
        if (!c.scalar(QStringLiteral("select 1 from kockazat_felmero where kockazat_felmero_kod = $1 for update"), {survey})
                 .isValid()) {
            c.rollback();
            return false;
        }
        // A false result from `work` is committed too. That is harmless only because the
        // operations here return false before they have written a row; a new one must keep to this
        // or throw.
        const bool done = work();
        c.commit();
        return done;
    } catch (...) {
        // An exception from the lock query, from `work` or from the commit itself ends here, and
        // the caller sees the original exception after the rollback.
        c.rollback();
        throw;
    }
}

} // namespace

QString EquipmentGroupName(const QString& digit)
{
    static const QStringList names = {QStringLiteral("Fejvédelem"),   QStringLiteral("Szem- és arcvédelem"),
                                      QStringLiteral("Légzésvédelem"), QStringLiteral("Hallásvédelem"),
                                      QStringLiteral("Védőruházat"),   QStringLiteral("Kézvédelem"),
                                      QStringLiteral("Lábvédelem"),    QStringLiteral("Leesés elleni eszközök")};
    // The length test comes first because digit[0] needs at least one character. '1' gives index 0
    // and '8' gives index 7, the last name; "", "9" and "12" give an empty string.
    if (digit.size() != 1 || digit[0] < QLatin1Char('1') || digit[0] > QLatin1Char('8'))
        return QString();
    return names[digit[0].unicode() - '1'];
}

bool AddEquipment(db::Connection& c, const QVariant& survey, const QString& code, const QString& name,
                  const QString& standard, bool heading)
{
    // Answered before the transaction opens, so a click on a heading costs no lock.
    if (heading)
        return false;
    return lockedSurvey(c, survey, [&] {
        // The comparison runs one way: a row named "Kesztyű, hosszú" blocks adding "Kesztyű",
        // while "Kesztyű" does not block "Kesztyű, hosszú". Heading rows take part in it too,
        // since the query does not filter on szulo.
        if (c.scalar(QStringLiteral("select 1 from kockazat_felmeroeve where kockazat_felmeroeve_tkod = $1 "
                                    "and starts_with(coalesce(nev, ''), $2) limit 1"),
                     {survey, name}).isValid())
            return false;
        c.exec(QStringLiteral("insert into kockazat_felmeroeve (kockazat_felmeroeve_tkod, szuloszov, nev, szabvany, szulo) "
                              "values ($1, $2, $3, $4, false)"),
               {survey, code, name, standard});
        // The group is the first character of the code alone. A code beginning with 3 belongs to
        // heading "3.", which gets the title "Légzésvédelem".
        const QString digit = code.left(1);
        const QString headingCode = digit + QLatin1Char('.');
        if (!c.scalar(QStringLiteral("select 1 from kockazat_felmeroeve where kockazat_felmeroeve_tkod = $1 "
                                     "and szulo and szuloszov = $2 limit 1"),
                      {survey, headingCode}).isValid()) {
            // Groups outside 1 to 8 take the catalogue's own heading of the group.
            QString title = EquipmentGroupName(digit);
            // The title is looked for in three steps: the fixed name, the catalogue's heading,
            // then "Egyéb". A catalogue without such a heading yields an invalid value, whose text
            // is empty, so the last step catches it.
            if (title.isEmpty())
                title = c.scalar(QStringLiteral("select nev from fixdata_egyenivedelem where szulo and szuloszov = $1 "
                                                "order by fixdata_egyenivedelem_kod limit 1"),
                                 {headingCode}).toString();
            if (title.isEmpty())
                title = QStringLiteral("Egyéb");
            c.exec(QStringLiteral("insert into kockazat_felmeroeve (kockazat_felmeroeve_tkod, szuloszov, nev, szulo) "
                                  "values ($1, $2, $3, true)"),
                   {survey, headingCode, title});
        }
        return true;
    });
}

bool RemoveEquipment(db::Connection& c, const QVariant& survey, const QVariant& row)
{
    return lockedSurvey(c, survey, [&] {
        // The coalesce keeps an item without a code apart from a row that is not there: the first
        // gives an empty text, the second no value. Matching on the survey key as well makes a row
        // of another survey count as not found.
        const QVariant code = c.scalar(QStringLiteral("select coalesce(szuloszov, '') from kockazat_felmeroeve "
                                                      "where kockazat_felmeroeve_kod = $1 and kockazat_felmeroeve_tkod = $2 "
                                                      "and not coalesce(szulo, false)"),
                                       {row, survey});
        if (!code.isValid())
            return false;   // gone, or a heading: headings go only with their last item
        // The item must go before the heading is examined, or it would itself count as a remaining
        // item of the group and keep the heading alive.
        c.exec(QStringLiteral("delete from kockazat_felmeroeve where kockazat_felmeroeve_kod = $1"), {row});
        const QString headingCode = code.toString().left(1) + QLatin1Char('.');
        // The heading goes by its code when no item of its group is left.
        c.exec(QStringLiteral("delete from kockazat_felmeroeve h where h.kockazat_felmeroeve_tkod = $1 and h.szulo "
                              "and h.szuloszov = $2 and not exists (select 1 from kockazat_felmeroeve i "
                              "where i.kockazat_felmeroeve_tkod = $1 and not coalesce(i.szulo, false) "
                              "and left(coalesce(i.szuloszov, ''), 1) = left($2, 1))"),
               {survey, headingCode});
        return true;
    });
}

bool AddFactor(db::Connection& c, const QVariant& survey, const QVariant& catalogueKey)
{
    return lockedSurvey(c, survey, [&] {
        // `kind` decides the path: "1" is refused, "2" is added alone, and other values are added
        // and then looked after by the heading insert at the end.
        const QVariant kind = c.scalar(QStringLiteral("select coalesce(szulo, '') from fixdata_pszichoalap "
                                                      "where fixdata_pszichoalap_kod = $1"),
                                       {catalogueKey});
        if (!kind.isValid() || kind.toString() == QLatin1String("1"))
            return false;   // gone, or a group heading: headings come with their factors
        // Both names come from the tables here, so the caller passes only the key. As with
        // equipment, a longer name already in the survey blocks a shorter one that begins it.
        if (c.scalar(QStringLiteral("select 1 from kockazat_felmeropszicho p, fixdata_pszichoalap f "
                                    "where p.kockazat_felmeropszicho_tkod = $1 and f.fixdata_pszichoalap_kod = $2 "
                                    "and starts_with(coalesce(p.nev, ''), coalesce(f.nev, '')) limit 1"),
                     {survey, catalogueKey}).isValid())
            return false;
        // szulo is copied along with the name, because the printout and RemoveFactor later tell
        // headings from factors by it.
        c.exec(QStringLiteral("insert into kockazat_felmeropszicho (kockazat_felmeropszicho_tkod, szuloszov, nev, szulo) "
                              "select $1, szuloszov, nev, szulo from fixdata_pszichoalap where fixdata_pszichoalap_kod = $2"),
               {survey, catalogueKey});
        // For the remaining kinds the group is the first two characters of szuloszov: a factor
        // coded "2.4" looks for a heading coded "2.". The insert below selects nothing when the
        // survey already has that heading, so adding a second factor of the group leaves one
        // heading.
        if (kind.toString() == QLatin1String("2"))
            return true;
        // A factor brings its group heading: the catalogue's first row of the group.
        c.exec(QStringLiteral(
                   "insert into kockazat_felmeropszicho (kockazat_felmeropszicho_tkod, szuloszov, nev, szulo) "
                   "select $1, h.szuloszov, h.nev, h.szulo from fixdata_pszichoalap h, fixdata_pszichoalap f "
                   "where f.fixdata_pszichoalap_kod = $2 and starts_with(coalesce(h.szuloszov, ''), left(f.szuloszov, 2)) "
                   "and not exists (select 1 from kockazat_felmeropszicho p where p.kockazat_felmeropszicho_tkod = $1 "
                   "and p.szulo = '1' and p.szuloszov = left(f.szuloszov, 2)) "
                   "order by h.szuloszov, h.fixdata_pszichoalap_kod limit 1"),
               {survey, catalogueKey});
        return true;
    });
}

bool RemoveFactor(db::Connection& c, const QVariant& survey, const QVariant& row)
{
    return lockedSurvey(c, survey, [&] {
        // Only kind "1" is excluded, so a sub-heading of kind "2" can be removed like a factor.
        const QVariant code = c.scalar(QStringLiteral("select coalesce(szuloszov, '') from kockazat_felmeropszicho "
                                                      "where kockazat_felmeropszicho_kod = $1 and kockazat_felmeropszicho_tkod = $2 "
                                                      "and coalesce(szulo, '') <> '1'"),
                                       {row, survey});
        if (!code.isValid())
            return false;
        // Deleting first lets the count below mean what it says: a count of 1 is the heading
        // alone. A sub-heading still in the group makes it 2 and keeps the heading.
        c.exec(QStringLiteral("delete from kockazat_felmeropszicho where kockazat_felmeropszicho_kod = $1"), {row});
        // The heading goes by its code when it is the last row of its group.
        c.exec(QStringLiteral("delete from kockazat_felmeropszicho h where h.kockazat_felmeropszicho_tkod = $1 "
                              "and h.szulo = '1' and h.szuloszov = $2 and (select count(*) from kockazat_felmeropszicho i "
                              "where i.kockazat_felmeropszicho_tkod = $1 and starts_with(coalesce(i.szuloszov, ''), $2)) = 1"),
               {survey, code.toString().left(2)});
        return true;
    });
}

bool AddChemical(db::Connection& c, const QVariant& survey, const QVariant& sampleKey)
{
    // The number of inserted rows is the answer: the select finds no row for a sample that is
    // gone, so the insert adds 0 rows and the result is false. No duplicate check is made, so the
    // same sample can be added twice.
    return lockedSurvey(c, survey, [&] {
        // H-statements go into r_mondat and P-statements into s_mondat: the
        // printout heads those columns "H-mondat" and "P-mondat".
        return c.exec(QStringLiteral("insert into kockazat_felmerovegyi (kockazat_felmerovegyi_tkod, nev, cas, euszam, "
                                     "veszely, r_mondat, s_mondat) "
                                     "select $1, left(nev, 200), '', '', left(veszely, 100), left(h_mondat, 250), "
                                     "left(p_mondat, 250) from fixdata_vegyianyag_minta "
                                     "where fixdata_vegyianyag_minta_kod = $2"),
                      {survey, sampleKey})
            > 0;
    });
}

void DeleteSurvey(db::Connection& c, const QVariant& survey)
{
    // The list rows go before the survey row they refer to, and the single transaction keeps a
    // failure halfway from leaving a survey with part of its lists.
    c.startTransaction();
    try {
        // arg() fills both %1 places with the table name and leaves $1 for the bound key, giving
        // for example "kockazat_felmeroeve_tkod = $1".
        for (const char* list : {"kockazat_felmeropszicho", "kockazat_felmerovegyi", "kockazat_felmeroeve"})
            c.exec(QStringLiteral("delete from %1 where %1_tkod = $1").arg(QLatin1String(list)), {survey});
        c.exec(QStringLiteral("delete from kockazat_felmero where kockazat_felmero_kod = $1"), {survey});
        c.commit();
    } catch (...) {
        c.rollback();
        throw;
    }
}

QVariant CopySurvey(db::Connection& c, const QVariant& source, const QVariant& employer, const QVariant& site,
                    const QString& userId)
{
    core::RowCopy copy;
    copy.table = QStringLiteral("kockazat_felmero");
    copy.keyColumn = QStringLiteral("kockazat_felmero_kod");
    // In the survey table the _tkod column holds the site, whereas in the three list tables _tkod
    // holds the survey's key. The details below rely on the second meaning.
    copy.values = {{QStringLiteral("kockazat_felmero_pkod"), employer}, {QStringLiteral("kockazat_felmero_tkod"), site}};
    copy.nameColumn = QStringLiteral("technologia");
    copy.nameSuffix = QStringLiteral(" - Duplikálva");
    copy.userId = userId;
    // The lists keep the audit columns of their rows.
    for (const char* list : {"kockazat_felmeropszicho", "kockazat_felmerovegyi", "kockazat_felmeroeve"}) {
        core::RowCopy::Detail d;
        d.table = QLatin1String(list);
        d.keyColumn = d.table + QStringLiteral("_kod");
        d.parentColumn = d.table + QStringLiteral("_tkod");
        d.renewStamp = false;
        copy.details.push_back(d);
    }
    return copy.copy(c, source);
}

// Read in parallel with ChemicalFactorCaptions: entry i of one belongs to entry i of the other, so
// an insertion or a move must be made in both at the same place.
const QStringList& ChemicalFactorFields()
{
    static const QStringList fields = {
        QStringLiteral("arzen"),   QStringLiteral("benzol"),   QStringLiteral("benzola"), QStringLiteral("benzoln"),
        QStringLiteral("dimetil"), QStringLiteral("dioxan"),   QStringLiteral("etilen"),  QStringLiteral("etileno"),
        QStringLiteral("higany"),  QStringLiteral("mangan"),   QStringLiteral("kadmium"), QStringLiteral("krom"),
        QStringLiteral("metilb"),  QStringLiteral("metilk"),   QStringLiteral("kriolit"), QStringLiteral("nikkel"),
        QStringLiteral("nitrogen"), QStringLiteral("olom"),    QStringLiteral("szelen"),  QStringLiteral("szenken"),
        QStringLiteral("szentet"), QStringLiteral("sztirol"),  QStringLiteral("tetrak"),  QStringLiteral("toluol"),
        QStringLiteral("triklor"), QStringLiteral("trotyl"),   QStringLiteral("vanadium"), QStringLiteral("vinilk"),
        QStringLiteral("noveny")};
    return fields;
}

const QStringList& ChemicalFactorCaptions()
{
    // Two captions end in a blank, as the survey has always shown them.
    static const QStringList captions = {
        QStringLiteral("Arzén és vegyületei"), QStringLiteral("Benzol"), QStringLiteral("Benzol aminovegyületei"),
        QStringLiteral("Benzol nitrovegyületei"), QStringLiteral("Dimetil-formamid"), QStringLiteral("Dioxan (dietilén dioxid)"),
        QStringLiteral("Etiléndiklorid"), QStringLiteral("Etilénoxid"), QStringLiteral("Higany és vegyületei"), QStringLiteral("Mangán"),
        QStringLiteral("Kadmium és vegyületei"), QStringLiteral("Króm és vegyületei"), QStringLiteral("Metilbromid"),
        QStringLiteral("Metilklorid"), QStringLiteral("Na-Al-fluorid (kriolit)"), QStringLiteral("Nikkel"), QStringLiteral("Nitrogénoxidul"),
        QStringLiteral("Ólom és vegyületei"), QStringLiteral("Szelén"), QStringLiteral("Szénkéneg"), QStringLiteral("Széntetraklorid"),
        QStringLiteral("Sztirol"), QStringLiteral("Tetraklóretán"), QStringLiteral("Toluol "), QStringLiteral("Triklóretilén"),
        QStringLiteral("Trinitrotoluol (trotyl)"), QStringLiteral("Vanádium"), QStringLiteral("Vinilklorid "),
        QStringLiteral("Növényvédőszerek")};
    return captions;
}

// The result has 54 entries whatever the length of the text, so callers may index it without a
// check. Characters past the 54th are ignored. Row r and column c, both from 0, sit at r * 6 + c.
QStringList MatrixCells(const QString& tabla)
{
    QStringList cells;
    for (int k = 0; k < 54; ++k) {
        const QChar ch = k < tabla.size() ? tabla[k] : QChar(QLatin1Char(' '));
        cells << (ch.isSpace() ? QString() : QString(ch));
    }
    return cells;
}

// The inverse of MatrixCells. Only the first character of a trimmed cell is kept, so one cell
// cannot push the later ones out of place, and a short list is filled up with blanks to 54.
QString MatrixText(const QStringList& cells)
{
    QString text;
    for (int k = 0; k < 54; ++k) {
        const QString cell = k < cells.size() ? cells[k].trimmed() : QString();
        text += cell.isEmpty() ? QChar(QLatin1Char(' ')) : cell[0];
    }
    return text;
}

} // namespace risk::survey
