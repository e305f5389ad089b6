/*
 * Ties a new row to one of an employee's dolgozo_alap entries in two stages. SetUpJournalLink
 * writes the list's SQL and the picker's settings but opens nothing; RunJournalLink supplies
 * :dkod, opens the list, shows the picker and copies the chosen entry's values into the row. The
 * list's cursor connects the two: once the picker is accepted, the list's current row is taken as
 * the chosen entry. Set-up has to come first, because the run fills a parameter that exists only
 * in that SQL.
 */
#include "core/journallink.h"

#include "core/dbselectdata.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"

namespace core {

void SetUpJournalLink(db::Query& alap, db::DataSource& alapSource, TDBSelectData& picker, const QString& condition,
                      const QString& kind, db::DataSource* target)
{
    QString where = QStringLiteral("(dolgozo_alap_dkod=:dkod)");
    // The brackets keep an "or" inside the condition from widening the employee filter: "a or b"
    // becomes "(dolgozo_alap_dkod=:dkod) and (a or b)".
    if (!condition.isEmpty())
        where += QStringLiteral(" and (%1)").arg(condition);
    if (!kind.isEmpty())
        where += QStringLiteral(" and\n           (vizsgalatfajta=:vizsgalatfajta)");
    alap.setSql(QStringLiteral("select *\nfrom dolgozo_alap\nwhere %1\norder by datum_kelt").arg(where));
    // :vizsgalatfajta is in the SQL only when a kind was given, so the same test guards setting
    // it.
    if (!kind.isEmpty())
        alap.setParam(QStringLiteral("vizsgalatfajta"), kind);
    alap.readOnly = true;
    // The picker shows the date and the kind of each visit.
    alap.afterOpen = [](db::DataSet& ds) {
        // Hidden columns stay readable by name; RunJournalLink takes dolgozo_alap_kod and
        // naploszam from them.
        for (int i = 0; i < ds.fieldCount(); ++i) {
            db::Field& f = ds.field(i);
            f.setVisible(f.name() == QStringLiteral("datum_kelt") || f.name() == QStringLiteral("vizsgalatfajta"));
        }
        ds.fieldByName(QStringLiteral("datum_kelt")).setDisplayLabel(QStringLiteral("Vizsgálat dátuma"));
        ds.fieldByName(QStringLiteral("vizsgalatfajta")).setDisplayLabel(QStringLiteral("Vizsgálat fajtája"));
    };

    picker.DialogCaption = QStringLiteral("Alapsátusz kiválasztása");
    picker.KeyField = QStringLiteral("datum_kelt");
    picker.ListField = QStringLiteral("datum_kelt");
    picker.DataField = QStringLiteral("datum_kelt");
    picker.ListSource = &alapSource;
    picker.DataSource = target;
    picker.WriteField = TDBSelectData::wfClear;
    picker.FindOptions = TDBSelectData::CaseInsensitive;
}

bool RunJournalLink(db::Query& alap, db::Query& search, TDBSelectData& picker, db::DataSet& row, qint64 dkod,
                    const JournalLinkOptions& o)
{
    alap.close();
    alap.setParam(QStringLiteral("dkod"), dkod);
    alap.open();
    // The form's own rows are read only for the duplicate check.
    search.close();
    if (o.duplicateCheck) {
        search.setParam(QStringLiteral("dkod"), dkod);
        search.open();
    }

    bool linked = false;
    const bool offer = !o.offerOnlyWithEntries || !alap.isEmpty();
    // The emptiness test is repeated after the picker because it can be accepted on an empty list,
    // which leaves no row to read.
    if (offer && picker.Execute() && !alap.isEmpty()) {
        const QString naploszam = alap.fieldByName(QStringLiteral("naploszam")).asString();
        // An entry without a journal number skips the duplicate check, so several rows may be
        // linked to such entries.
        if (o.duplicateCheck && !naploszam.isEmpty()
            && search.locate(QStringLiteral("naploszam"), naploszam, db::LocateMode::CaseInsensitive)) {
            ui::Dialogs::message(QStringLiteral("Ilyen naplószámmal már létezik vizsgálat!"));
            row.cancel();
            throw db::Abort();
        }
        const QString kind = alap.fieldByName(QStringLiteral("vizsgalatfajta")).asString();
        row.fieldByName(o.linkField).setValue(alap.fieldByName(QStringLiteral("dolgozo_alap_kod")).value());
        if (!o.kindField.isEmpty())
            row.fieldByName(o.kindField).setValue(kind);
        if (o.useKind)
            o.useKind(kind);
        row.fieldByName(QStringLiteral("naploszam")).setValue(naploszam);
        linked = true;
    }
    // Tests the column rather than `linked`, so a row whose link was already filled survives a
    // cancelled picker.
    if (!o.keepUnlinked && row.fieldByName(o.linkField).isNull()) {
        row.cancel();
        throw db::Abort();
    }
    return linked;
}

} // namespace core
