/*
 * Copies employers and patients from two dBase files into the partner, telephely and dolgozo
 * tables. readMedikora() turns each row into a plain struct, and the importer later takes these
 * structs one at a time or, for employers, as a whole list. The public copy methods open and close
 * the transaction, while storeEmployer() and insert() work inside the one already open. A name
 * already present or a missing required value comes back as a Result. A database error is turned
 * into text for the user where a method can go on or end cleanly, after the failed writes have
 * been rolled back.
 */
#include "administration/medikora.h"

#include "core/texthelpers.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/prepared.h"
#include "platform/legacy/dbase.h"

#include <QDir>
#include <QRegularExpression>
#include <QTime>

namespace administration {

namespace {

const QString kEmployerExists = QStringLiteral("A Partner-Telephely már létezik! A másolás nem hajtható végre!");
const QString kEmployeeExists = QStringLiteral("A Dolgozó már létezik! A másolás nem hajtható végre!");

// Table and column names cannot be bound as parameters, so they go into the SQL text and have to
// be quoted first.
QString q(const QString& identifier) { return db::Connection::quoteIdentifier(identifier); }

QString requiredText(const QString& label)
{
    return QStringLiteral("A(z) ") + label + QStringLiteral(" nem maradhat üresen!");
}

// The table file of that name in the folder, whatever its letter case.
QString fileIn(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    // The test for an empty name matters because QDir treats an empty path as the current
    // directory, which would then be searched instead.
    if (folder.isEmpty() || !dir.exists())
        return {};
    // The listing is compared by hand because file systems may be case-sensitive. The first match
    // wins, and an empty result tells openTable() that there is none.
    for (const QString& f : dir.entryList(QDir::Files))
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(f);
    return {};
}

std::unique_ptr<legacy::DbaseTable> openTable(const QString& folder, const QString& name)
{
    const QString path = fileIn(folder, name);
    // The error carries the path with the name as it was asked for, since there is no real file
    // name to show.
    if (path.isEmpty())
        throw legacy::Error(QStringLiteral("A tábla nem található"), QDir(folder).filePath(name));
    return std::make_unique<legacy::DbaseTable>(path);
}

// Looks the names up once, so that rows can be read by position. The result keeps the order of
// names: at[k] is the position of names[k]. The first absent name ends the search with an
// exception, so a returned list is always complete.
QVector<int> indices(const legacy::DbaseTable& t, const QString& file, const QStringList& names)
{
    QVector<int> at;
    for (const QString& n : names) {
        const int i = t.fieldIndex(n);
        if (i < 0)
            throw MedikoraFieldMissing(file, n);
        at << i;
    }
    return at;
}

// Null becomes an empty string and surrounding blanks go, so a value of spaces alone counts as
// empty in the later required-field tests.
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }
// A value of another type gives an invalid date, which insert() later writes as null.
QDate date(const QVariant& v) { return v.typeId() == QMetaType::QDate ? v.toDate() : QDate(); }

} // namespace

AddressLines splitAddress(const QString& memo)
{
    // The pair \r\n stands first in the pattern so that it counts as one break. Matched singly,
    // its two characters would put an empty line between the postal code and the town.
    const QStringList lines = memo.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    AddressLines a;
    // For "H-1234", mid(2) leaves "1234"; a line of two characters or fewer leaves an empty code.
    if (lines.size() > 0)
        a.isz = lines[0].mid(2).trimmed();
    if (lines.size() > 1)
        a.telepules = lines[1].trimmed();
    if (lines.size() > 2)
        a.cim = lines[2].trimmed();
    return a;
}

// The base class is built before the members, so field_ still holds its text when what() copies it
// and is moved from only afterwards. what() therefore carries just the field name, and message()
// gives the full sentence.
MedikoraFieldMissing::MedikoraFieldMissing(QString file_, QString field_)
    : std::runtime_error(field_.toStdString())
    , file(std::move(file_))
    , field(std::move(field_))
{
}

QString MedikoraFieldMissing::message() const
{
    // Passing both values to one arg() call replaces them in a single pass, so a percent sign in
    // the file name is not taken for a placeholder.
    return QStringLiteral("A(z) %1 fájlból hiányzik a(z) %2 mező!").arg(file, field);
}

MedikoraFiles readMedikora(const QString& folder)
{
    const QString partnerFile = QStringLiteral("Partner.dbf"), patientFile = QStringLiteral("Paciens.dbf");
    // Both files are opened and their fields checked before a row is read from either, so a wrong
    // folder fails early and no half-filled result is returned.
    auto partners = openTable(folder, partnerFile);
    auto patients = openTable(folder, patientFile);
    // The subscripts of e below follow this list: e[0] is CNÉV and e[6] is CVEZETŐNEV. A name
    // inserted in the middle shifts the later ones, so new fields belong at the end.
    const QVector<int> e = indices(*partners, partnerFile,
                                   {QStringLiteral("CNÉV"), QStringLiteral("MCÍM"), QStringLiteral("CTEÁOR"),
                                    QStringLiteral("CADÓSZÁM"), QStringLiteral("DSZERZŐDÉS"), QStringLiteral("DSZERZŐDÉ2"),
                                    QStringLiteral("CVEZETŐNEV")});
    // The subscripts p[0] to p[4] depend on this order in the same way.
    const QVector<int> p = indices(*patients, patientFile,
                                   {QStringLiteral("CNÉV"), QStringLiteral("MLAKCÍM"), QStringLiteral("DSZÜLDÁTUM"),
                                    QStringLiteral("CTAJ"), QStringLiteral("DTÁVDÁTUM")});
    MedikoraFiles files;
    partners->forEach([&](const legacy::Row& r) {
        MedikoraEmployer m;
        m.nev = text(r[e[0]]);
        const AddressLines a = splitAddress(text(r[e[1]]));
        m.isz = a.isz;
        m.telepules = a.telepules;
        m.cim = a.cim;
        m.teaor = text(r[e[2]]);
        m.adoszam = text(r[e[3]]);
        m.szkezdete = date(r[e[4]]);
        m.szvege = date(r[e[5]]);
        m.vezeto = text(r[e[6]]);
        files.employers.push_back(m);
        return true;
    });
    patients->forEach([&](const legacy::Row& r) {
        MedikoraPatient m;
        m.nev = text(r[p[0]]);
        const AddressLines a = splitAddress(text(r[p[1]]));
        m.isz = a.isz;
        m.telepules = a.telepules;
        m.cim = a.cim;
        m.szuletes = date(r[p[2]]);
        m.taj = text(r[p[3]]);
        m.kilep = date(r[p[4]]);
        files.patients.push_back(m);
        return true;
    });
    return files;
}

MedikoraImporter::MedikoraImporter(db::Connection& connection, ImportUser user)
    : m_conn(connection)
    , m_user(std::move(user))
{
    // The catalogue lives only during construction; the three table layouts are kept. A missing
    // table throws db::Error here, before a copy can begin.
    core::TableCatalogue catalogue(connection);
    // Copies: the catalogue's entries may move as it reads further tables.
    auto info = [&catalogue](const QString& name) {
        const core::TableInfo* t = catalogue.table(name);
        if (!t)
            throw db::Error(QStringLiteral("Hiányzó tábla: ") + name);
        return *t;
    };
    m_partner = info(QStringLiteral("partner"));
    m_site = info(QStringLiteral("telephely"));
    m_employee = info(QStringLiteral("dolgozo"));
}

// Defined here and not in the header, where PreparedStatement is only declared: destroying the map
// of unique_ptr needs the complete type.
MedikoraImporter::~MedikoraImporter() = default;

// Appends who made the record and when. A table without one of these columns does no harm, because
// insert() leaves out names it does not find.
void MedikoraImporter::stamp(QVector<QPair<QString, QVariant>>& values)
{
    values.push_back({QStringLiteral("c_userid"), m_user.login});
    values.push_back({QStringLiteral("c_date"), QDate::currentDate()});
    values.push_back({QStringLiteral("c_time"), QTime::currentTime().toString(QStringLiteral("H:mm:ss"))});
    values.push_back({QStringLiteral("group_name"), m_user.groupName});
}

// Writes one row and returns the key the database gave it. The placeholder number is taken from
// params after the value is added, so a skipped column leaves no gap: of three pairs with the
// second unknown, the others become $1 and $2.
qint64 MedikoraImporter::insert(const core::TableInfo& t, const QVector<QPair<QString, QVariant>>& values)
{
    QStringList cols, marks;
    QVector<QVariant> params;
    for (const auto& [name, value] : values) {
        const int i = t.columnIndex(name);
        if (i < 0)
            continue;
        QVariant v = value;
        // Text longer than the column is cut to its width.
        if (v.typeId() == QMetaType::QString && t.columns[i].maxLength > 0 && v.toString().size() > t.columns[i].maxLength)
            v = v.toString().left(t.columns[i].maxLength);
        // An empty text is stored as null, and so is an invalid date below, which means "not
        // given" looks the same whichever type the column has.
        if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
            v = QVariant();
        if (v.typeId() == QMetaType::QDate && !v.toDate().isValid())
            v = QVariant();
        cols << q(t.columns[i].name);
        params << v;
        marks << QStringLiteral("$%1").arg(params.size());
    }
    const QString sql = QStringLiteral("insert into %1 (%2) values (%3) returning %4")
                            .arg(q(t.name), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')), q(t.keyColumn));
    // The text depends on the table and columns but not on the values, so rows of the same shape
    // share one statement. The lookup creates an empty entry on first use; if preparing throws,
    // the entry stays empty and the next call tries again.
    std::unique_ptr<db::PreparedStatement>& statement = m_inserts[sql];
    if (!statement)
        statement = std::make_unique<db::PreparedStatement>(m_conn, sql);
    return statement->scalar(params).toLongLong();
}

bool MedikoraImporter::exists(const QString& sql, const QVector<QVariant>& params)
{
    return m_conn.scalar(sql, params).toLongLong() > 0;
}

// Neither commits nor rolls back; that is the caller's task. Exists and Refused are returned
// before the first write, while a db::Error may leave the partner row without its site, so the
// caller must undo the work on an exception.
MedikoraImporter::Result MedikoraImporter::storeEmployer(const MedikoraEmployer& e, QSet<QString>* names)
{
    // The set is only read here. A caller that passes one must add the name itself after a
    // successful copy.
    const bool present = names ? names->contains(e.nev.toLower())
                               : exists(QStringLiteral("select count(*) from partner where lower(trim(nev)) = lower($1)"), {e.nev});
    if (present)
        return {Outcome::Exists, kEmployerExists};
    // The employer form's required fields.
    const QVector<QPair<QString, QString>> required = {
        {e.nev, QStringLiteral("Partner neve")}, {e.isz, QStringLiteral("isz")},
        {e.telepules, QStringLiteral("Település")}, {e.cim, QStringLiteral("cim")}};
    // Checked in the order listed, and only the first empty field is reported.
    for (const auto& [value, label] : required)
        if (value.isEmpty())
            return {Outcome::Refused, requiredText(label)};
    QVector<QPair<QString, QVariant>> v = {
        {QStringLiteral("nev"), e.nev},           {QStringLiteral("isz"), e.isz},
        {QStringLiteral("telepules"), e.telepules}, {QStringLiteral("cim"), e.cim},
        {QStringLiteral("teaor"), e.teaor},       {QStringLiteral("adoszam"), e.adoszam},
        {QStringLiteral("datum_szkezdete"), e.szkezdete}, {QStringLiteral("datum_szvege"), e.szvege},
        {QStringLiteral("vezeto"), e.vezeto}};
    // Without a valid start date the column is left out of the insert altogether, so the employer
    // has a statement of its own for each of the two cases.
    if (e.szkezdete.isValid())
        v.push_back({QStringLiteral("szerzodeses"), true});
    stamp(v);
    // The partner goes in first because the site refers to it through the key returned here.
    const qint64 key = insert(m_partner, v);
    QVector<QPair<QString, QVariant>> site = {
        {QStringLiteral("telephely_pkod"), key}, {QStringLiteral("nev"), e.nev}, {QStringLiteral("isz"), e.isz},
        {QStringLiteral("telepules"), e.telepules}, {QStringLiteral("cim"), e.cim}};
    stamp(site);
    insert(m_site, site);
    return {Outcome::Copied, QString(), key};
}

MedikoraImporter::Result MedikoraImporter::copyEmployer(const MedikoraEmployer& e)
{
    m_conn.startTransaction();
    try {
        const Result r = storeEmployer(e);
        // The other outcomes wrote nothing, so the rollback merely closes the transaction.
        if (r.outcome == Outcome::Copied)
            m_conn.commit();
        else
            m_conn.rollback();
        return r;
    } catch (const db::Error& err) {
        // This also removes the partner row when it was the insert of the site that failed.
        m_conn.rollback();
        return {Outcome::Refused, QStringLiteral("A partner nem másolható:\n") + err.message().trimmed()};
    }
}

QString MedikoraImporter::AllResult::summary() const
{
    QString s = QStringLiteral("Átmásolt partnerek: %1\nMár létező, kihagyott partnerek: %2").arg(copied).arg(skipped);
    if (!refused.isEmpty())
        s += QStringLiteral("\nNem másolható partnerek: %1\n").arg(refused.size()) + refused.join(QLatin1Char('\n'));
    return s;
}

MedikoraImporter::AllResult MedikoraImporter::copyAllEmployers(const QVector<MedikoraEmployer>& employers,
                                                               const std::function<void(int)>& progress)
{
    // First without savepoints: thousands of subtransactions slow every
    // later statement of the transaction. Only when the database refuses a
    // row is the copy run again with a savepoint per employer, so that the
    // refused one is listed and the rest stored.
    struct Refused {};
    // Each run starts with its own AllResult, so counts from an abandoned first pass do not reach
    // the second. The progress callback does start again from 1.
    auto run = [&](bool savepoints) {
        AllResult all;
        m_conn.startTransaction();
        try {
            // The names are read once: a look-up per employer would scan the
            // growing table for each.
            QSet<QString> names;
            // A control character separates the names because a comma may be part of one. For an
            // empty table the aggregate is null, which ends as an empty set.
            const QString list = m_conn.scalar(QStringLiteral("select string_agg(trim(nev), chr(1)) from partner")).toString();
            for (const QString& n : list.split(QChar(1), Qt::SkipEmptyParts))
                names.insert(n.toLower());
            for (int i = 0; i < employers.size(); ++i) {
                const MedikoraEmployer& e = employers[i];
                try {
                    Result r;
                    // PostgreSQL refuses further statements in a transaction after an error. The
                    // savepoint limits the undoing to this one employer and lets the loop go on.
                    if (savepoints)
                        m_conn.underSavepoint([&] { r = storeEmployer(e, &names); });
                    else
                        r = storeEmployer(e, &names);
                    if (r.outcome == Outcome::Copied) {
                        ++all.copied;
                        // Makes a repeated name within the list itself count as present: "Alfa"
                        // followed by "ALFA" gives one copied and one skipped.
                        names.insert(e.nev.toLower());
                    } else if (r.outcome == Outcome::Exists) {
                        ++all.skipped;
                    } else {
                        all.refused << QStringLiteral("%1: %2").arg(e.nev, r.text);
                    }
                } catch (const db::Error& err) {
                    // Refused is not a db::Error, so it passes through the outer handler, which
                    // rolls back and rethrows, and reaches the catch that starts the second run.
                    if (!savepoints)
                        throw Refused{};
                    all.refused << QStringLiteral("%1: %2").arg(e.nev, err.message().simplified());
                }
                // Counts employers dealt with, including skipped and refused ones, so the last
                // call equals the size of the list.
                if (progress)
                    progress(i + 1);
            }
            m_conn.commit();
        } catch (...) {
            m_conn.rollback();
            throw;
        }
        return all;
    };
    try {
        return run(false);
    } catch (const Refused&) {
        // Only Refused leads here. An error from reading the names or from the commit goes to the
        // caller as an exception.
        return run(true);
    }
}

MedikoraImporter::Result MedikoraImporter::copyPatient(const MedikoraPatient& p, qint64 partnerKod, qint64 telephelyKod)
{
    // Tested before the transaction is opened, so there is nothing to close on this return.
    if (p.nev.isEmpty())
        return {Outcome::Refused, requiredText(QStringLiteral("Dolgozó neve"))};
    m_conn.startTransaction();
    try {
        // The name is compared only within the given employer and site; the same name elsewhere
        // does not block the copy.
        if (exists(QStringLiteral("select count(*) from dolgozo where dolgozo_pkod = $1 and dolgozo_tkod = $2 "
                                  "and lower(trim(nev)) = lower($3)"),
                   {partnerKod, telephelyKod, p.nev})) {
            m_conn.rollback();
            return {Outcome::Exists, kEmployeeExists};
        }
        // A nine-digit TAJ is stored as the employee forms store it.
        QString taj = p.taj;
        // Text of another shape, such as eight digits or digits with separators, is stored as it
        // was read, apart from insert() cutting it to the column width.
        if (QRegularExpression(QStringLiteral("^\\d{9}$")).match(taj).hasMatch())
            taj = core::FormatTaj(QStringLiteral(""), taj);
        QVector<QPair<QString, QVariant>> v = {
            {QStringLiteral("dolgozo_pkod"), partnerKod}, {QStringLiteral("dolgozo_tkod"), telephelyKod},
            {QStringLiteral("nev"), p.nev},              {QStringLiteral("isz"), p.isz},
            {QStringLiteral("telepules"), p.telepules},  {QStringLiteral("cim"), p.cim},
            {QStringLiteral("datum_szuletes"), p.szuletes}, {QStringLiteral("taj"), taj},
            {QStringLiteral("datum_kilepdat"), p.kilep}};
        stamp(v);
        const qint64 key = insert(m_employee, v);
        m_conn.commit();
        return {Outcome::Copied, QString(), key};
    } catch (const db::Error& err) {
        m_conn.rollback();
        return {Outcome::Refused, QStringLiteral("A dolgozó nem másolható:\n") + err.message().trimmed()};
    }
}

} // namespace administration
