// Copy and move of employees, and the employee workbook import and export.
#include "employee_fixture.h"

#include "basedata/dolgozo_athelyezes.h"
#include "basedata/dolgozo_excel.h"
#include "basedata/employee_examinations.h"
#include "basedata/excelpick.h"
#include "platform/db/error.h"
#include "platform/office/workbook.h"
#include "platform/os/desktop.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

namespace {

using employeetest::EmployeeTest;

// Supplies detail rows in the tables a move touches and reads back where they stand. The helpers
// build column names from the table name plus _kod, _pkod, _tkod or _dkod and splice them into the
// SQL, so a table name must be a plain identifier that follows this scheme.
class TransferTest : public EmployeeTest {
protected:
    // One row in the table for the employee at employer/site, with every
    // NOT NULL column filled: links to other listed tables take the row
    // inserted there before, other columns a value of their type.
    void insertDetail(const QString& table, qint64 dkod, qint64 pkod, qint64 tkod)
    {
        db::Query cols(&conn());
        cols.readOnly = true;
        // Asks the PostgreSQL catalogue for the columns an insert must name: those that are not
        // null and have no default, plus the place and employee columns even where they may be
        // null. A serial key has a default and so stays out. attnum > 0 drops the system columns,
        // and ref is the table a foreign key on the column points to, if there is one.
        cols.setSql(QStringLiteral(
            "select a.attname::text as name, format_type(a.atttypid, a.atttypmod) as type,\n"
            "  (select cf.relname::text from pg_constraint c join pg_class cf on cf.oid = c.confrelid\n"
            "   where c.conrelid = a.attrelid and c.contype = 'f' and a.attnum = any(c.conkey) limit 1) as ref\n"
            "from pg_attribute a\n"
            "where a.attrelid = cast(:t as regclass) and a.attnum > 0 and not a.attisdropped\n"
            "  and ((a.attnotnull and not a.atthasdef) or a.attname ~ '_(pkod|tkod|dkod)$')\norder by a.attnum"));
        cols.setParam(QStringLiteral("t"), table);
        cols.open();
        QStringList names, values;
        QVector<QVariant> params;
        for (cols.first(); !cols.eof(); cols.next()) {
            const QString name = cols.fieldByName(QStringLiteral("name")).asString();
            const QString type = cols.fieldByName(QStringLiteral("type")).asString();
            const QString ref = cols.fieldByName(QStringLiteral("ref")).asString();
            QVariant v;
            // The row's own place and employee columns are tested before ref, since they may carry
            // foreign keys too and would otherwise take a key from lastKey instead of the caller's
            // value. A reference to a table not filled before finds no key there, so referenced
            // tables have to be filled first.
            if (name == table + QStringLiteral("_pkod"))
                v = pkod;
            else if (name == table + QStringLiteral("_tkod"))
                v = tkod;
            else if (name == table + QStringLiteral("_dkod"))
                v = dkod;
            else if (!ref.isEmpty())
                v = lastKey.value(ref);
            else if (type.startsWith(QLatin1String("integer")) || type.startsWith(QLatin1String("numeric"))
                     || type.startsWith(QLatin1String("smallint")))
                v = 1;
            else if (type == QLatin1String("date"))
                v = QDate(2024, 1, 1);
            else if (type == QLatin1String("boolean"))
                v = false;
            else
                v = QStringLiteral("x");
            names << name;
            params << v;
            // The size is read after the append, so numbering starts at 1: a third column of type
            // date becomes cast($3 as date). The cast lets one plain value such as 1 or x serve
            // columns of different types.
            values << QStringLiteral("cast($%1 as %2)").arg(params.size()).arg(type);
        }
        const QVariant key = conn().scalar(QStringLiteral("insert into %1 (%2) values (%3) returning %1_kod")
                                               .arg(table, names.join(QLatin1Char(',')), values.join(QLatin1Char(','))),
                                           params);
        // Replaces the key of an earlier row of the same table, so later rows link to the newest
        // one.
        lastKey.insert(table, key);
    }
    // Key of the row insertDetail added last, by table name. It fills foreign keys and lets a test
    // update exactly the row it has just inserted.
    QMap<QString, QVariant> lastKey;

    // "pkod/tkod" of every row of the employee in a table.
    QStringList places(const QString& table, qint64 dkod)
    {
        db::Query q(&conn());
        q.readOnly = true;
        q.setSql(QStringLiteral("select %1_pkod::text || '/' || %1_tkod::text as p from %1 where %1_dkod = :d").arg(table));
        q.setParam(QStringLiteral("d"), dkod);
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName(QStringLiteral("p")).asString();
        return out;
    }

    // The existing listed tables, each with one row of the employee at 1/1.
    QStringList fillEveryTable(qint64 dkod)
    {
        QStringList present;
        for (const QString& t : basedata::EmployeeMoveTables()) {
            // to_regclass gives null for a name that does not exist instead of raising an error,
            // so a table that is not installed is skipped.
            if (!conn().scalar(QStringLiteral("select to_regclass($1) is not null"), {t}).toBool())
                continue;
            insertDetail(t, dkod, 1, 1);
            present << t;
        }
        return present;
    }

    // A declaration table keeps its place; made here when its form is not installed.
    void addDeclaration(qint64 dkod)
    {
        conn().executeScript(QStringLiteral(
            "create table if not exists egyeb_nyilatkozat (egyeb_nyilatkozat_kod serial primary key,"
            " egyeb_nyilatkozat_pkod integer, egyeb_nyilatkozat_tkod integer, egyeb_nyilatkozat_dkod integer)"));
        insertDetail(QStringLiteral("egyeb_nyilatkozat"), dkod, 1, 1);
    }
};

TEST_F(TransferTest, TheMoveTakesEveryListedRowAndLeavesJobsAndDeclarations)
{
    const qint64 dkod = addEmployee(QStringLiteral("Mozgó Márton"), QStringLiteral("123-456-788"));
    const qint64 other = addEmployee(QStringLiteral("Maradó Mária"));
    const QStringList tables = fillEveryTable(dkod);
    // Guards the loops below: with an empty or very short list they would pass while checking next
    // to nothing.
    ASSERT_GE(tables.size(), 20);
    // A second employee's row in a table the move updates shows whether the update is limited to
    // the employee moved.
    insertDetail(QStringLiteral("dolgozo_alap"), other, 1, 1);
    conn().exec(QStringLiteral("insert into dolgozo_feor (dolgozo_feor_dkod, feor, beosztas) values ($1, '8211', 'Szerelő')"),
                {dkod});
    addDeclaration(dkod);

    const QVector<basedata::DetailRows> counts = basedata::CountEmployeeRows(conn(), dkod);
    // One entry for each filled table. The job and the declaration inserted above must not bring
    // entries of their own.
    ASSERT_EQ(counts.size(), tables.size());
    int advanced = 0;
    // The callback receives row counts as the move proceeds. Each table holds one row of this
    // employee, so the sum has to equal the number of tables.
    basedata::MoveEmployee(conn(), dkod, 2, 2, counts, [&](int rows) { advanced += rows; });
    EXPECT_EQ(advanced, tables.size());

    for (const QString& t : tables)
        EXPECT_EQ(places(t, dkod), QStringList{QStringLiteral("2/2")}) << t.toStdString();
    EXPECT_EQ(employeeColumn(dkod, "dolgozo_pkod").toInt(), 2);
    EXPECT_EQ(employeeColumn(dkod, "dolgozo_tkod").toInt(), 2);
    // The jobs follow by key, the declaration and the other employee stay.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from dolgozo_feor where dolgozo_feor_dkod = $1"), {dkod}).toInt(), 1);
    EXPECT_EQ(places(QStringLiteral("egyeb_nyilatkozat"), dkod), QStringList{QStringLiteral("1/1")});
    EXPECT_EQ(places(QStringLiteral("dolgozo_alap"), other), QStringList{QStringLiteral("1/1")});
}

TEST_F(TransferTest, AFailedMoveLeavesTheEmployeeWholeWhereHeWas)
{
    const qint64 dkod = addEmployee(QStringLiteral("Mozgó Márton"));
    const QStringList tables = fillEveryTable(dkod);
    // The trigger goes on the last table of the list, so that a move working in list order has
    // already updated the others when the error comes and has to take them back.
    const QString last = tables.last();
    // Raises on any update of a row in that table. Inserts are not affected, and the rows are
    // there already.
    conn().executeScript(QStringLiteral("create function athelyezes_tilt() returns trigger language plpgsql as "
                                        "$$ begin raise exception 'késői tábla hibája'; end $$;"
                                        "create trigger tilt before update on %1 for each row "
                                        "execute function athelyezes_tilt();")
                             .arg(last));
    struct Case {
        const char* what;
        qint64 employee, partner, site;
        const char* error;   // a part of the error's text
    };
    // The employee stands at 1/1. Site 3 belongs to employer 1, so 2/3 is a place whose two halves
    // exist but do not go together; 987654 stands for a key that no longer exists.
    const Case cases[] = {
        {"a late table refuses", dkod, 2, 2, "késői tábla hibája"},
        {"same place", dkod, 1, 1, "Ugyanaz a Partner és Telephely"},
        {"employee deleted meanwhile", 987654, 2, 2, "törlésre került"},
        {"site gone", dkod, 2, 987654, "telephely időközben"},
        {"site of another employer", dkod, 2, 3, "telephely időközben"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // The counts are taken for dkod in every case, also where c.employee is 987654, so
            // that case too passes a list with rows in it.
            basedata::MoveEmployee(conn(), c.employee, c.partner, c.site, basedata::CountEmployeeRows(conn(), dkod));
            ADD_FAILURE() << "moved";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.error))) << e.message().toStdString();
        }
        // A transaction left open after an error would make PostgreSQL refuse the queries that
        // follow, and the next case would fail for the wrong reason.
        EXPECT_FALSE(conn().inTransaction());
        // Checked after each case, so a partial move is reported under the case that caused it.
        for (const QString& t : tables)
            EXPECT_EQ(places(t, dkod), QStringList{QStringLiteral("1/1")}) << t.toStdString();
        EXPECT_EQ(employeeColumn(dkod, "dolgozo_tkod").toInt(), 1);
    }
}

TEST_F(TransferTest, TheMovePanelRefusesTheSamePlaceAndAnEmployerWithoutSite)
{
    const qint64 dkod = addEmployee(QStringLiteral("Mozgó Márton"));
    // The name is chosen to sort before the other employers, which makes it the current row when
    // the panel opens.
    conn().exec(QStringLiteral("insert into partner (nev) values ('Aaa Telep Nélkül')"));
    basedata::TFormDolgozok* form = showEmployees();
    form->SpeedButtonAthelyezesClick();
    EXPECT_TRUE(form->PanelMoveNotice->isVisible());
    // The notice is a gate: its Next button stays disabled until the risk box is ticked.
    EXPECT_FALSE(form->SpeedButtonMoveNoticeNext->isEnabled());
    form->CheckBoxRisk->setChecked(true);
    EXPECT_TRUE(form->SpeedButtonMoveNoticeNext->isEnabled());
    form->SpeedButtonMoveNoticeNext->click();
    ASSERT_TRUE(form->PanelMove->isVisible());

    // The first employer by name has no site.
    EXPECT_EQ(form->ZQueryCopyPartner.fieldByName(QStringLiteral("nev")).asString(), QStringLiteral("Aaa Telep Nélkül"));
    form->SpeedButtonMoveStart->click();
    // Has to stop the test when there is no message, since last() on an empty list is not allowed.
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_EQ(messages().last(), QStringLiteral("A kiválasztott partnernek nincs telephelye!"));

    // The find locates the employer and reloads its sites.
    form->EditMoveFind->setText(QStringLiteral("gépgyár"));
    // The edit capitalises what is put into it, so the lower-case search text comes back as
    // 'Gépgyár' and still finds 'Gépgyár Zrt.'.
    EXPECT_EQ(form->EditMoveFind->text(), QStringLiteral("Gépgyár"));
    EXPECT_EQ(form->ZQueryCopyPartner.fieldByName(QStringLiteral("nev")).asString(), QStringLiteral("Gépgyár Zrt."));
    // Site 1 is where the employee already is, so starting the move here must give the same-place
    // message.
    ASSERT_TRUE(form->ZQueryCopyTelephely.locate(QStringLiteral("telephely_kod"), 1, db::LocateMode::Exact));
    form->SpeedButtonMoveStart->click();
    EXPECT_EQ(messages().last(), basedata::SamePlaceMessage());

    // The raktár site of the same employer: the employee leaves the list.
    ASSERT_TRUE(form->ZQueryCopyTelephely.locate(QStringLiteral("telephely_kod"), 3, db::LocateMode::Exact));
    form->SpeedButtonMoveStart->click();
    EXPECT_FALSE(form->PanelMove->isVisible());
    // The list shows one site's employees. With its single employee moved from site 1 to site 3,
    // it has to be empty afterwards.
    EXPECT_EQ(employeeColumn(dkod, "dolgozo_tkod").toInt(), 3);
    EXPECT_TRUE(form->ZQueryDolgozo().isEmpty());
}

TEST_F(TransferTest, TheCopyTakesPersonalDataOnlyWithAFreshStamp)
{
    // The source has left and belongs to employer 2, so a status or an employer carried over by
    // mistake would show in the copy.
    const qint64 source = addEmployee(QStringLiteral("Forrás Flóra"), QStringLiteral("123-456-788"),
                                      QStringLiteral("Kilépett"), 2, 2, QStringLiteral("Lány Flóra"));
    // Fills the columns the copy must drop with recognisable values. The modification stamp is the
    // exception: it is expected to arrive unchanged, while the creation stamp is renewed.
    conn().exec(QStringLiteral("update dolgozo set datum_belepdat = '2020-01-01', datum_kilepdat = '2023-01-01', "
                               "c_userid = 'regi', c_date = '2020-01-01', m_userid = 'modosito', m_date = '2021-02-02', "
                               "munkarend = 'Egy műszak', iskola = 'Érettségi', eu_kartya = 'EU1', okmany = 'EU-s azonosító' "
                               "where dolgozo_kod = $1"),
                {source});
    conn().exec(QStringLiteral("insert into dolgozo_feor (dolgozo_feor_dkod, feor, beosztas) values ($1, '8211', 'Szerelő')"),
                {source});

    struct Case {
        bool patient;
        qint64 partner;
    };
    for (const Case c : {Case{false, 1}, Case{true, basedata::PatientPartnerKod}}) {
        SCOPED_TRACE(c.patient ? "patient mode" : "employees");
        // Set before the form is shown, so that it opens in the mode under test.
        app.PatientMode = c.patient;
        basedata::TFormDolgozok* form = showEmployees();
        form->SpeedButtonMasolasClick();
        form->SpeedButtonCopyNoticeNext->click();
        ASSERT_TRUE(form->PanelCopy->isVisible());
        EXPECT_FALSE(form->DBGridCopyPartner->isVisible());
        // A letter typed in the source grid opens the find, which asks the server.
        form->DBGridCopyDolgozo->setFocus();
        // One key press has to open the find panel and put its letter to use: F leads to 'Forrás
        // Flóra'.
        QTest::keyClick(form->DBGridCopyDolgozo, Qt::Key_F, Qt::NoModifier);
        EXPECT_TRUE(form->PanelCopyFind->isVisible());
        EXPECT_EQ(form->ZQueryCopyDolgozo.fieldByName(QStringLiteral("nev")).asString(), QStringLiteral("Forrás Flóra"));
        form->SpeedButtonCopyStart->click();
        EXPECT_FALSE(form->PanelCopy->isVisible());

        // In the second pass the copy from the first one is still there under the same name, so
        // the highest key is taken to get the newest.
        const qint64 copy = conn()
                                .scalar(QStringLiteral("select max(dolgozo_kod) from dolgozo where nev = 'Forrás Flóra' "
                                                       "and dolgozo_kod <> $1"),
                                        {source})
                                .toLongLong();
        // Without a copy max gives null, which reads as 0 and fails here, before the column checks
        // run on a row that does not exist.
        ASSERT_GT(copy, source);
        EXPECT_EQ(employeeColumn(copy, "dolgozo_pkod").toLongLong(), c.partner);
        EXPECT_EQ(employeeColumn(copy, "taj").toString(), QStringLiteral("123-456-788"));
        EXPECT_EQ(employeeColumn(copy, "leanykorinev").toString(), QStringLiteral("Lány Flóra"));
        // An invalid value stands for a null column, which is stricter than an empty text.
        for (const char* empty : {"statusz", "datum_belepdat", "datum_kilepdat", "munkarend", "iskola", "eu_kartya"})
            EXPECT_FALSE(employeeColumn(copy, empty).isValid()) << empty;
        // Not carried over: the source has 'EU-s azonosító', while the copy gets the document type
        // that fits its TAJ number.
        EXPECT_EQ(employeeColumn(copy, "okmany").toString(), QStringLiteral("TAJ szám (xxx-xxx-xxx)"));
        EXPECT_EQ(employeeColumn(copy, "c_userid").toString(), QStringLiteral("teszt"));
        EXPECT_EQ(employeeColumn(copy, "c_date").toDate(), QDate::currentDate());
        EXPECT_EQ(employeeColumn(copy, "m_userid").toString(), QStringLiteral("modosito"));
        EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from dolgozo_feor where dolgozo_feor_dkod = $1"), {copy}).toInt(), 0);
        // The form shows the new employee.
        EXPECT_EQ(form->ZQueryDolgozo().fieldByName(QStringLiteral("dolgozo_kod")).asInteger(), copy);
        // Closed so that the next pass opens the form afresh in the other mode.
        form->close();
    }
    // The source is untouched.
    EXPECT_EQ(employeeColumn(source, "statusz").toString(), QStringLiteral("Kilépett"));
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from dolgozo_feor where dolgozo_feor_dkod = $1"), {source}).toInt(), 1);
}

// --- workbooks --------------------------------------------------------------------

// The import fixtures as .xlsx: the same cases the script writes as .xls.
struct ImportCell {
    // Both count from 0 and row 0 holds the heading. {2, 4, ...} is therefore cell E3, the one the
    // bad_date message names.
    int row, column;
    QVariant value;
};
// The name selects the stored .xls file and names the .xlsx written from cells, so both must hold
// the same data. An empty error means the file has to be accepted, and an empty check that
// comparing the names is enough.
struct ImportCase {
    const char* name;
    QVector<ImportCell> cells;
    QStringList names;       // staged _nev in order
    QString error;           // the message when the file is refused
    std::function<void(db::MemTable&)> check;
};

// Looks the column up by name, so the checks do not depend on the order in which the staging
// fields are declared.
QString stagedText(db::MemTable& t, int row, const char* field)
{
    return t.valueAt(row, int(t.fieldNames().indexOf(QLatin1String(field)))).toString();
}
QDate stagedDate(db::MemTable& t, int row, const char* field)
{
    return t.valueAt(row, int(t.fieldNames().indexOf(QLatin1String(field)))).toDate();
}

// Built once, at the first call. Reading stops at the first row without a name in column A:
// a2_empty therefore yields no rows and no error although 'Kiss Anna' stands below, and gap ends
// after 'Kettő' without reaching 'Négy'. In long_name texts are cut to their field, 60 letters to
// 50 for the name and 90 to 80 for the address.
const QVector<ImportCase>& importCases()
{
    static const QVector<ImportCase> cases = {
        {"plain",
         {{1, 0, QStringLiteral("Kiss Anna")}, {1, 1, QStringLiteral("Nagy Anna")}, {1, 2, QStringLiteral("Kovács Éva")},
          {1, 3, QStringLiteral("Szeged")}, {1, 4, QDate(1980, 5, 17)}, {1, 5, QStringLiteral("6720")},
          {1, 6, QStringLiteral("Szeged")}, {1, 7, QStringLiteral("Fő u. 1.")}, {1, 8, QStringLiteral("(62)123-45-67")},
          {1, 9, QStringLiteral("123-456-789")}, {1, 10, QStringLiteral("8123456789")}, {2, 0, QStringLiteral("Nagy Béla")},
          {2, 6, QStringLiteral("Pécs")}},
         {QStringLiteral("Kiss Anna"), QStringLiteral("Nagy Béla")},
         {},
         [](db::MemTable& t) {
             // _kod is a running number over the staged rows that starts at 1, not a database key.
             EXPECT_EQ(stagedText(t, 0, "_kod"), QStringLiteral("1"));
             EXPECT_EQ(stagedText(t, 1, "_kod"), QStringLiteral("2"));
             EXPECT_EQ(stagedText(t, 0, "_anyja"), QStringLiteral("Kovács Éva"));
             EXPECT_EQ(stagedDate(t, 0, "_szul_ido"), QDate(1980, 5, 17));
             EXPECT_EQ(stagedText(t, 0, "_taj"), QStringLiteral("123-456-789"));
             EXPECT_EQ(stagedText(t, 0, "_adoszam"), QStringLiteral("8123456789"));
             EXPECT_EQ(stagedText(t, 1, "_telepules"), QStringLiteral("Pécs"));
             // Cells missing from the workbook stage as empty and do not shift their neighbours.
             EXPECT_TRUE(stagedText(t, 1, "_taj").isEmpty());
         }},
        {"a2_empty", {{1, 1, QStringLiteral("Születési")}, {2, 0, QStringLiteral("Kiss Anna")}}, {}, {}, {}},
        {"gap",
         {{1, 0, QStringLiteral("Egy")}, {2, 0, QStringLiteral("Kettő")}, {4, 0, QStringLiteral("Négy")}},
         {QStringLiteral("Egy"), QStringLiteral("Kettő")},
         {},
         {}},
        {"dates",
         {{1, 0, QStringLiteral("Egy")}, {1, 4, QDate(1975, 1, 2)}, {2, 0, QStringLiteral("Kettő")},
          {2, 4, QStringLiteral("1976.03.04.")}},
         {QStringLiteral("Egy"), QStringLiteral("Kettő")},
         {},
         [](db::MemTable& t) {
             EXPECT_EQ(stagedDate(t, 0, "_szul_ido"), QDate(1975, 1, 2));
             // A date typed as text in the form 1976.03.04. is accepted beside real date cells. In
             // bad_date the same text passes in the first row, and 'tegnap' in the second refuses
             // the whole file.
             EXPECT_EQ(stagedDate(t, 1, "_szul_ido"), QDate(1976, 3, 4));
         }},
        {"bad_date",
         {{1, 0, QStringLiteral("Egy")}, {1, 4, QStringLiteral("1976.03.04.")}, {2, 0, QStringLiteral("Kettő")},
          {2, 4, QStringLiteral("tegnap")}},
         {},
         QStringLiteral("Hibás dátum az E3 cellában!"),
         {}},
        {"long_name",
         {{1, 0, QString(60, QLatin1Char('A'))}, {1, 7, QString(90, QLatin1Char('C'))}},
         {QString(50, QLatin1Char('A'))},
         {},
         [](db::MemTable& t) { EXPECT_EQ(stagedText(t, 0, "_cim"), QString(80, QLatin1Char('C'))); }},
        {"numbers",
         {{1, 0, QStringLiteral("Egy")}, {1, 5, 6720}, {1, 9, 12345678}, {2, 0, QStringLiteral("Kettő")},
          {2, 9, 123456789}, {2, 10, 8123456789.0}},
         {QStringLiteral("Egy"), QStringLiteral("Kettő")},
         {},
         [](db::MemTable& t) {
             // A numeric cell has to come back as plain digits, without a decimal part.
             EXPECT_EQ(stagedText(t, 0, "_isz"), QStringLiteral("6720"));
             // 12345678 has eight digits; it is padded to 012345678 and then grouped by threes.
             EXPECT_EQ(stagedText(t, 0, "_taj"), QStringLiteral("012-345-678"));   // lost its leading zero
             EXPECT_EQ(stagedText(t, 1, "_taj"), QStringLiteral("123-456-789"));
             // The number is too large for a 32-bit integer and is written as a double, so this
             // also shows that no exponent gets into the text.
             EXPECT_EQ(stagedText(t, 1, "_adoszam"), QStringLiteral("8123456789"));
         }},
    };
    return cases;
}

TEST_F(TransferTest, TheImportReadsTheLayoutFromBothFormats)
{
    QTemporaryDir dir;
    for (const ImportCase& c : importCases()) {
        const QString xlsx = dir.filePath(QStringLiteral("import_%1.xlsx").arg(QLatin1String(c.name)));
        {
            office::WorkbookWriter w(xlsx);
            w.write(0, 0, QStringLiteral("Dolgozó neve"));
            for (const ImportCell& cell : c.cells)
                w.write(cell.row, cell.column, cell.value);
            w.save();
        }
        // The macro has to expand to a string literal, because it is joined to the file name at
        // compile time.
        const QString xls = QStringLiteral(ZELVO_BASEDATA_TEST_DATA "/import_%1.xls").arg(QLatin1String(c.name));
        for (const QString& path : {xls, xlsx}) {
            SCOPED_TRACE(path.toStdString());
            db::MemTable staging;
            basedata::DeclareEmployeeStaging(staging);
            staging.open();
            // A previous reading is replaced, or kept when the file is refused.
            staging.append();
            staging.fieldByName(QStringLiteral("_nev")).setValue(QStringLiteral("Korábbi"));
            staging.post();
            try {
                basedata::ReadEmployeeWorkbook(path, staging);
                // Catches a file that was read although the case expects a refusal. The opposite
                // mistake fails in the handler, where the message is compared with an empty text.
                EXPECT_TRUE(c.error.isEmpty()) << "read";
                EXPECT_EQ(EmployeeTest::names(staging, "_nev"), c.names);
                if (c.check)
                    c.check(staging);
            } catch (const basedata::ImportError& e) {
                EXPECT_EQ(e.message(), c.error);
                EXPECT_EQ(EmployeeTest::names(staging, "_nev"), QStringList{QStringLiteral("Korábbi")});
            }
        }
    }
    // Not a workbook at all.
    const QString text = dir.filePath(QStringLiteral("lista.xlsx"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("nev;taj\nKiss;123\n");
    // Closing writes the buffered text out; before that the reader could find an empty file.
    f.close();
    db::MemTable staging;
    basedata::DeclareEmployeeStaging(staging);
    try {
        basedata::ReadEmployeeWorkbook(text, staging);
        ADD_FAILURE() << "read";
    } catch (const basedata::ImportError& e) {
        EXPECT_EQ(e.message(), basedata::UnreadableWorkbookMessage());
    }
}

TEST_F(TransferTest, ThePickingWindowStoresTheSelectionWholeOrNotAtAll)
{
    // The trigger refuses a single name and lets other rows through, so the import meets its error
    // in the middle of the selection.
    conn().executeScript(QStringLiteral(
        "create function import_tilt() returns trigger language plpgsql as "
        "$$ begin if new.nev = 'Hibás Hugó' then raise exception 'nem menthető'; end if; return new; end $$;"
        "create trigger import_tilt before insert on dolgozo for each row execute function import_tilt();"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("be.xlsx"));
    {
        office::WorkbookWriter w(path);
        const QVector<QStringList> rows = {
            {QStringLiteral("Első Ede"), QStringLiteral("2400"), QStringLiteral("Budapest"), QStringLiteral("123456788")},
            {QStringLiteral("Hibás Hugó"), {}, {}, {}},
            {QStringLiteral("Harmadik Hedvig"), {}, QStringLiteral("Szeged"), {}},
        };
        // Row 0 is left for the heading, so list index r lands on worksheet row r + 1. Columns 0,
        // 5, 6 and 9 are name, postal code, town and TAJ number.
        for (int r = 0; r < rows.size(); ++r) {
            w.write(r + 1, 0, rows[r][0]);
            w.write(r + 1, 5, rows[r][1]);
            w.write(r + 1, 6, rows[r][2]);
            w.write(r + 1, 9, rows[r][3]);
        }
        w.save();
    }
    basedata::TFormDolgozok* form = showEmployees();
    // The answer has to be queued before the import button is clicked, because the click asks for
    // the file and opens the picking window in one go.
    script.answerNextFile(path);
    // Set inside the callback and checked after the click, which shows that the picking window
    // really came up.
    basedata::TFormDolgozo_Excel* picker = nullptr;
    otherModal = [&](QDialog* d) {
        picker = qobject_cast<basedata::TFormDolgozo_Excel*>(d);
        if (!picker)
            return 0;
        EXPECT_TRUE(picker->windowFlags() & Qt::FramelessWindowHint);
        // The workbook is already staged when the window appears; the heading is not counted.
        EXPECT_EQ(picker->ExcelMemoryTable.recordCount(), 3);
        // Every row: the failing one stops the lot.
        picker->SpeedButtonSelectAll->click();
        EXPECT_EQ(picker->SelectedRows(), (QVector<int>{0, 1, 2}));
        picker->SpeedButtonCopy->click();
        // The progress panel has to go away after a failed copy too, and the window stays usable
        // for a second attempt.
        EXPECT_FALSE(picker->PanelProgress->isVisible());
        // Without the failing row.
        picker->SpeedButtonUnselect->click();
        EXPECT_TRUE(picker->SelectedRows().isEmpty());
        // Select adds to the current selection, so the second call keeps row 0. Rows widens the
        // single index to its full row. The result is rows 0 and 2, a selection with a gap.
        picker->DBGrid->selectionModel()->select(picker->DBGrid->model()->index(0, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
        picker->DBGrid->selectionModel()->select(picker->DBGrid->model()->index(2, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
        picker->SpeedButtonCopy->click();
        return 0;
    };
    form->SpeedButtonImport->click();
    ASSERT_TRUE(picker) << messages().join(QLatin1Char('|')).toStdString();
    const QStringList shown = messages();
    // Exactly two messages, one per copy attempt; the size is asserted first because both are then
    // read by index.
    ASSERT_EQ(shown.size(), 2);
    // The number counts data rows from 1: Hibás Hugó has grid index 1 and is reported as row 2,
    // although he stands in the third row of the worksheet.
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("A(z) 2. sor (Hibás Hugó) nem menthető"))) << shown[0].toStdString();
    EXPECT_EQ(shown[1], QStringLiteral("Másolási folyamat befejeződött!"));

    // Stored with the form's defaults at the user's site; the list shows them.
    EXPECT_EQ(EmployeeTest::names(form->ZQueryDolgozo()),
              (QStringList{QStringLiteral("Első Ede"), QStringLiteral("Harmadik Hedvig")}));
    const qint64 first = conn().scalar(QStringLiteral("select dolgozo_kod from dolgozo where nev = 'Első Ede'")).toLongLong();
    const qint64 third = conn().scalar(QStringLiteral("select dolgozo_kod from dolgozo where nev = 'Harmadik Hedvig'")).toLongLong();
    EXPECT_EQ(employeeColumn(first, "statusz").toString(), QStringLiteral("Munkában"));
    EXPECT_EQ(employeeColumn(first, "datum_belepdat").toDate(), QDate::currentDate());
    EXPECT_EQ(employeeColumn(first, "dolgozo_tkod").toInt(), 1);
    EXPECT_EQ(employeeColumn(first, "c_userid").toString(), QStringLiteral("teszt"));
    // The workbook holds 123456788 without hyphens; the grouped form shows that the number was
    // normalised on the way in.
    EXPECT_EQ(employeeColumn(first, "taj").toString(), QStringLiteral("123-456-788"));
    // The workbook's postal code is kept; an empty one comes from the catalogue.
    EXPECT_EQ(employeeColumn(first, "isz").toString(), QStringLiteral("2400"));
    EXPECT_EQ(employeeColumn(first, "telepules").toString(), QStringLiteral("Budapest"));
    EXPECT_EQ(employeeColumn(third, "isz").toString(), QStringLiteral("6720"));
}

TEST_F(TransferTest, TheExportWritesTheLoadedRowsAsTextAndHandsTheFileOver)
{
    const qint64 kiss = addEmployee(QStringLiteral("Kiss Anna"), QStringLiteral("012-345-678"));
    addEmployee(QStringLiteral("Nagy Béla"));
    conn().exec(QStringLiteral("update dolgozo set datum_szuletes = '1980-05-17', isz = '1011', telepules = 'Budapest' "
                               "where dolgozo_kod = $1"),
                {kiss});
    // The higher code is inserted first, so an export taking jobs in insertion order would write
    // 8212 instead of 2211.
    conn().exec(QStringLiteral("insert into dolgozo_feor (dolgozo_feor_dkod, feor, beosztas) values "
                               "($1, '8212', 'Gépösszeszerelő'), ($1, '2211', 'Orvos')"),
                {kiss});
    basedata::TFormDolgozok* form = showEmployees();
    QTemporaryDir dir;
    QList<QUrl> handed;
    // Records the handed URLs instead of opening a program, which lets the test count hand-offs as
    // well as inspect them.
    os::ScopedDesktopHandOff seam([&](const QUrl& url) {
        handed << url;
        return true;
    });

    // Cancelled: nothing.
    form->SpeedButtonExport->click();
    EXPECT_TRUE(handed.isEmpty());

    // Given without an extension; the export has to add .xlsx, and the hand-off must carry the
    // completed name.
    script.answerNextFile(dir.filePath(QStringLiteral("dolgozok")));
    form->SpeedButtonExport->click();
    const QString path = dir.filePath(QStringLiteral("dolgozok.xlsx"));
    ASSERT_EQ(handed, QList<QUrl>{QUrl::fromLocalFile(path)}) << messages().join(QLatin1Char('|')).toStdString();
    const office::Workbook book = office::Workbook::open(path);
    const office::Sheet& s = book.sheet(0);
    // The first eleven columns stand in the same order as the import reads them, from the name in
    // column 0 to the tax number in column 10. The two job columns follow.
    const QStringList titles = {QStringLiteral("Dolgozó neve"), QStringLiteral("Születési neve"), QStringLiteral("Anyja neve"),
                                QStringLiteral("Születési hely"), QStringLiteral("Születési idő"), QStringLiteral("ISZ"),
                                QStringLiteral("Település"), QStringLiteral("Cím"), QStringLiteral("Telefon"),
                                QStringLiteral("TAJ szám"), QStringLiteral("Adóazonosító jel"), QStringLiteral("FEOR szám"),
                                QStringLiteral("Munkakör")};
    for (int c = 0; c < titles.size(); ++c)
        EXPECT_EQ(s.cell(0, c).value.toString(), titles[c]);
    EXPECT_EQ(s.cell(1, 0).value.toString(), QStringLiteral("Kiss Anna"));
    EXPECT_EQ(s.cell(1, 4).value.toString(), QStringLiteral("1980.05.17."));
    // Stored as text, so that a spreadsheet does not turn codes into numbers and strip zeros such
    // as the one in 012-345-678.
    EXPECT_EQ(s.cell(1, 5).type, office::Cell::Text);
    EXPECT_EQ(s.cell(1, 5).value.toString(), QStringLiteral("1011"));
    EXPECT_EQ(s.cell(1, 9).value.toString(), QStringLiteral("012-345-678"));
    EXPECT_EQ(s.cell(1, 11).value.toString(), QStringLiteral("2211"));   // first job by FEOR code
    EXPECT_EQ(s.cell(1, 12).value.toString(), QStringLiteral("Orvos"));
    EXPECT_EQ(s.cell(2, 0).value.toString(), QStringLiteral("Nagy Béla"));
    // An employee without a job still gets a row, with the job cells left empty.
    EXPECT_TRUE(s.cell(2, 11).isEmpty());
    // Two employees fill rows 1 and 2. A third row would mean that the second job had doubled Kiss
    // Anna.
    EXPECT_TRUE(s.cell(3, 0).isEmpty());

    // A folder that cannot be written: the error, no file, no hand-off.
    script.answerNextFile(dir.filePath(QStringLiteral("nincs/ki.xlsx")));
    form->SpeedButtonExport->click();
    EXPECT_EQ(handed.size(), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("nincs/ki.xlsx"))));
    EXPECT_FALSE(messages().isEmpty());

    // The sample goes to the desktop when it is installed.
    app.settings.ExePath = dir.path() + QLatin1Char('/');
    // The sample is not there yet, so this click must leave the number of hand-offs at one. The
    // next click comes after the file has been copied into place.
    form->SpeedButtonMinta->click();
    EXPECT_EQ(handed.size(), 1);
    QFile::copy(QStringLiteral(ZELVO_BASEDATA_TEST_DATA "/import_plain.xls"), dir.filePath(QStringLiteral("dolgozok_adatai.xls")));
    form->SpeedButtonMinta->click();
    EXPECT_EQ(handed.last(), QUrl::fromLocalFile(dir.filePath(QStringLiteral("dolgozok_adatai.xls"))));
}

// --- pieces the printouts share ----------------------------------------------------

TEST_F(TransferTest, TheExaminationListTakesEachSourceNewestFirst)
{
    const qint64 dkod = addEmployee(QStringLiteral("Vizsgált Vilma"));
    EXPECT_TRUE(basedata::CollectExaminations(conn(), dkod).isEmpty());
    // Inserted ahead of the other tables so that its key is in lastKey if one of them refers to
    // it.
    insertDetail(QStringLiteral("dolgozo_alap"), dkod, 1, 1);
    // Only a vaccination: listed with "-" and no validity.
    insertDetail(QStringLiteral("dolgozo_oltas"), dkod, 1, 1);
    // Needs no condition, as this is the one vaccination row in the table.
    conn().exec(QStringLiteral("update dolgozo_oltas set datum_kelt = '2024-03-01'"));
    auto lines = basedata::CollectExaminations(conn(), dkod);
    // Stops the test before lines[0] is read from an empty list.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].fajta, QStringLiteral("Védőoltás felvétele"));
    EXPECT_EQ(lines[0].minosites, QStringLiteral("-"));
    EXPECT_EQ(basedata::ValidityText(lines[0].datum_ervenyes), QStringLiteral("-"));

    // The older date goes in first, so rows returned in insertion order would fail the
    // newest-first check.
    for (const char* date : {"2022-05-05", "2023-06-06"}) {
        insertDetail(QStringLiteral("dolgozo_alap"), dkod, 1, 1);
        insertDetail(QStringLiteral("dolgozo_orvalk"), dkod, 1, 1);
        // Limited by key to the row just inserted; without that the second pass would overwrite
        // the 2022 examination.
        conn().exec(QStringLiteral("update dolgozo_orvalk set datum_kelt = $1, fajta = 'Időszakos', alkalmas = 'Alkalmas', "
                                   "datum_ervenyes = cast($1 as date) + 365 where dolgozo_orvalk_kod = $2"),
                    {QString::fromLatin1(date), lastKey.value(QStringLiteral("dolgozo_orvalk"))});
    }
    insertDetail(QStringLiteral("dolgozo_foglalkoz"), dkod, 1, 1);
    conn().exec(QStringLiteral("update dolgozo_foglalkoz set datum_kelt = '2021-01-01', foglalkozhat = true, "
                               "egfoglalkozhat = true, datum_ervenyes = null"));
    lines = basedata::CollectExaminations(conn(), dkod);
    // Two fitness examinations, one employability opinion and one vaccination.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].datum_kelt, QDate(2023, 6, 6));
    // kod numbers the lines of the finished list, here from 1 to 4, and is not a key of the source
    // table.
    EXPECT_EQ(lines[0].kod, 1);
    // 365 days after 2023-06-06 is 2024-06-05 and not the 6th, because 29 February 2024 lies
    // between.
    EXPECT_EQ(basedata::ValidityText(lines[0].datum_ervenyes), QStringLiteral("2024. 06. 05."));
    EXPECT_EQ(lines[1].datum_kelt, QDate(2022, 5, 5));
    // The opinion of 2021 stands before the vaccination of 2024: sources follow a fixed order, and
    // dates sort the lines within one source.
    EXPECT_EQ(lines[2].fajta, QStringLiteral("Foglalkoztathatóság"));
    EXPECT_EQ(lines[2].minosites, QStringLiteral("Megfelelő munkafeltételeklel foglalkoztatható"));
    EXPECT_EQ(lines[3].fajta, QStringLiteral("Védőoltás felvétele"));
    EXPECT_EQ(lines[3].kod, 4);
}

// A plain TEST, because the text depends on the code alone and needs no database or form.
TEST(EmployeePrintoutPieces, CitizenshipTexts)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1", "Ismeretlen állampolgáságú"}, {"2", "Magyar állampolgár (belföldi)"},
        {"5", "Egyéb (pl.: kettős állampolgárság)"}, {"", ""}, {"9", ""}};
    // A code without a text, such as 9, gives an empty string just as an empty code does.
    for (const auto& [code, text] : cases)
        EXPECT_EQ(basedata::CitizenshipText(QString::fromLatin1(code)), QString::fromUtf8(text)) << code;
}

// Pictures of the panels for a look (ZELVO_SHOTS=folder).
TEST_F(TransferTest, PanelsRender)
{
    const QString out = qEnvironmentVariable("ZELVO_SHOTS");
    // In an ordinary run the variable is not set and the test counts as skipped, not as passed.
    if (out.isEmpty())
        GTEST_SKIP();
    addEmployee(QStringLiteral("Kiss Anna"));
    basedata::TFormDolgozok* form = showEmployees();
    // A fixed size keeps the pictures comparable from one run to the next.
    form->resize(1280, 900);
    form->SpeedButtonMasolasClick();
    form->grab().save(out + QStringLiteral("/copynotice.png"));
    form->SpeedButtonCopyNoticeNext->click();
    form->RadioButtonSite->click();
    form->grab().save(out + QStringLiteral("/copy.png"));
    // The copy panel is closed first, so that the move notice is not drawn together with it.
    form->CloseCopyPanel();
    form->SpeedButtonAthelyezesClick();
    form->grab().save(out + QStringLiteral("/movenotice.png"));
    // Needed before the next click, since the button is disabled while the box is empty.
    form->CheckBoxRisk->setChecked(true);
    form->SpeedButtonMoveNoticeNext->click();
    form->grab().save(out + QStringLiteral("/move.png"));
    auto* picker = app.forms().form<basedata::TFormDolgozo_Excel>(QStringLiteral("TFormDolgozo_Excel"));
    // The widgets and their table have to exist before the workbook is read straight into
    // ExcelMemoryTable, past the file dialog.
    picker->ensureCreated();
    basedata::ReadEmployeeWorkbook(QStringLiteral(ZELVO_BASEDATA_TEST_DATA "/import_plain.xls"), picker->ExcelMemoryTable);
    // Shown without a modal loop, so the test runs on to take the picture.
    picker->show();
    picker->grab().save(out + QStringLiteral("/picker.png"));
}

} // namespace
