#pragma once
// The import from the other practice program (MEDIKORA): its employers
// (Partner.dbf) and patients (Paciens.dbf), read with the dBase reader, copied
// into partner with one site each, and into the employees of a chosen site.
//
// Duplicates are found by whole name (letter case ignored); a copy that is
// refused says why. Each single copy is one transaction; the copy of every
// employer is one transaction with a savepoint per employer.
#include "administration/legacyimport.h"   // ImportUser
#include "core/tablecatalogue.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

namespace db {
class Connection;
class PreparedStatement;
}

namespace administration {

struct MedikoraEmployer {
    QString nev, isz, telepules, cim, teaor, adoszam, vezeto;
    QDate szkezdete, szvege;
};

struct MedikoraPatient {
    QString nev, isz, telepules, cim, taj;
    QDate szuletes, kilep;
};

// An address memo: the postal code from the first line's third character,
// the town in the second line, the street address in the third; a missing
// line is empty.
struct AddressLines {
    QString isz, telepules, cim;
};
AddressLines splitAddress(const QString& memo);

// A file the import reads lacks a field it needs.
class MedikoraFieldMissing : public std::runtime_error {
public:
    MedikoraFieldMissing(QString file, QString field);
    QString file, field;
    QString message() const;
};

struct MedikoraFiles {
    QVector<MedikoraEmployer> employers;
    QVector<MedikoraPatient> patients;
};
// Reads Partner.dbf and Paciens.dbf of the folder (file names in any letter
// case). Throws legacy::Error when a file is missing or cannot be read, and
// MedikoraFieldMissing naming the field a file lacks.
MedikoraFiles readMedikora(const QString& folder);

class MedikoraImporter {
public:
    MedikoraImporter(db::Connection& connection, ImportUser user);
    ~MedikoraImporter();

    enum class Outcome { Copied, Exists, Refused };
    struct Result {
        Outcome outcome = Outcome::Refused;
        QString text;      // what the user is told; empty after a copy
        qint64 key = 0;    // the new employer's or employee's key
    };
    Result copyEmployer(const MedikoraEmployer& e);

    struct AllResult {
        int copied = 0;
        int skipped = 0;         // already present by name
        QStringList refused;     // "name: reason", one a refused employer
        QString summary() const;
    };
    AllResult copyAllEmployers(const QVector<MedikoraEmployer>& employers,
                               const std::function<void(int)>& progress = {});

    Result copyPatient(const MedikoraPatient& p, qint64 partnerKod, qint64 telephelyKod);

private:
    // Stores an employer and its site inside the open transaction. names:
    // the database's employer names (lower case), when the caller holds them.
    Result storeEmployer(const MedikoraEmployer& e, QSet<QString>* names = nullptr);
    qint64 insert(const core::TableInfo& t, const QVector<QPair<QString, QVariant>>& values);
    void stamp(QVector<QPair<QString, QVariant>>& values);
    bool exists(const QString& sql, const QVector<QVariant>& params);

    db::Connection& m_conn;
    ImportUser m_user;
    core::TableInfo m_partner, m_site, m_employee;
    // The INSERTs, prepared once, by table and column list.
    std::map<QString, std::unique_ptr<db::PreparedStatement>> m_inserts;
};

} // namespace administration
