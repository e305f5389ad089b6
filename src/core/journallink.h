#pragma once
#include <QString>
#include <functional>

namespace db {
class DataSet;
class DataSource;
class Query;
}

namespace core {

class TDBSelectData;

// The journal link: a new row of a per-employee table tied to one of the
// employee's base-status entries (dolgozo_alap), whose key, journal number
// and kind it takes over. The form owns the base-status list, a search query
// over its own rows of the employee and the record picker; this sets them up
// and runs the link inside the new row's after-insert step.
struct JournalLinkOptions {
    QString linkField;                 // the row's column for dolgozo_alap_kod ("dolgozo_orvalk_akod")
    bool duplicateCheck = true;        // a journal number already in one of the employee's rows is refused
    bool offerOnlyWithEntries = false; // no entry: no picker (else the picker opens on an empty list)
    bool keepUnlinked = false;         // nothing picked: the row stays, unlinked (else the insert is cancelled)
    QString kindField;                 // "": the entry's kind is not copied; else the column it goes into
    std::function<void(const QString& kind)> useKind;   // called with the picked entry's vizsgalatfajta
};

// The base-status list the picker shows: the employee's entries (`:dkod`),
// oldest first, limited by an SQL condition written by the program (never
// typed by a user) and/or by one kind (a parameter), showing the date and the
// kind. The picker gets the caption "Alapsátusz kiválasztása", the list's
// date as key and list field and, when `target` is given, writes the picked
// date into the target's datum_kelt.
void SetUpJournalLink(db::Query& alap, db::DataSource& alapSource, TDBSelectData& picker, const QString& condition,
                      const QString& kind = QString(), db::DataSource* target = nullptr);

// Runs the link on the row being inserted. Returns true when an entry was
// linked. A journal number already used, or (without keepUnlinked) no entry
// picked, cancels the insert and throws db::Abort; the used number is told
// with "Ilyen naplószámmal már létezik vizsgálat!".
bool RunJournalLink(db::Query& alap, db::Query& search, TDBSelectData& picker, db::DataSet& row, qint64 dkod,
                    const JournalLinkOptions& options);

} // namespace core
