/*
 * Tests the import of employers from a workbook, first the reading into a staging table, then the
 * copying of chosen rows through the employer form. The fixture writes real xlsx files into a
 * temporary folder and drives the modal import dialog from a handler that runs inside the button
 * click. That handler leaves the staged row count and the dialog's visibility in members for the
 * test to check afterwards. The remaining checks read the partner table and the messages shown.
 */
#include "employer_fixture.h"

#include "basedata/dolgozo_excel.h"
#include "basedata/partner.h"
#include "basedata/partner_excel.h"
#include "platform/db/memtable.h"
#include "platform/office/workbook.h"
#include "platform/ui/db_grid.h"

#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

using basedata::TFormPartner;
using basedata::TFormPartner_Excel;

// Rows of a workbook from row 2 on, columns A to H (an invalid value leaves the cell empty).
using Rows = QVector<QVector<QVariant>>;

class PartnerImport : public employertest::EmployerTest {
protected:
    void SetUp() override
    {
        EmployerTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(folder.isValid());
        // Replaces the town list with three known rows, so a code looked up from a town has one
        // possible result, such as 7621 for Pécs.
        conn().executeScript(QStringLiteral("delete from fixdata_helyseg;"
                                            "insert into fixdata_helyseg (isz, telepules) values ('6720', 'Szeged'),"
                                            "  ('1011', 'Budapest'), ('7621', 'Pécs');"));
    }

    // Writes a title row and then the data below it, and returns the path of the saved file. The
    // counter gives each call its own name, partnerek1.xlsx, partnerek2.xlsx and so on. A row may
    // be shorter than eight cells; the rest stay empty.
    QString workbook(const Rows& rows)
    {
        const QString path = folder.filePath(QStringLiteral("partnerek%1.xlsx").arg(++files));
        office::WorkbookWriter book(path);
        const char* titles[] = {"Név", "Irsz", "Település", "Cím", "Telefon", "E-mail", "Vezető", "Adószám"};
        for (int c = 0; c < 8; ++c)
            book.write(0, c, QString::fromUtf8(titles[c]));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                if (rows[r][c].isValid())
                    book.write(r + 1, c, rows[r][c]);
        book.save();
        return path;
    }

    // Imports the workbook through the employer form, selecting the staged
    // rows (1-based running numbers) in the given order and copying them.
    void import(TFormPartner* f, const QString& path, const QVector<int>& pick)
    {
        // The handler runs while BitBtn3Click is still executing. For another kind of dialog it
        // returns at once and staged keeps its earlier value, -1 before the first import.
        otherModal = [this, pick](QDialog* d) {
            auto* w = qobject_cast<TFormPartner_Excel*>(d);
            if (!w)
                return 0;
            staged = w->ExcelMemoryTable.recordCount();
            QItemSelectionModel* sel = w->DBGrid->selectionModel();
            // Select adds to the selection without clearing it, so the order of pick is the order
            // of selecting. Running number 3 is model row 2.
            for (int row : pick)
                sel->select(w->DBGrid->model()->index(row - 1, 0),
                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
            w->SpeedButtonCopy->click();
            // Has to be read before close(), which hides the dialog in any case.
            stayedOpen = w->isVisible();
            w->close();
            return 0;
        };
        // The file name is queued first, because the form asks for it during the click.
        script.answerNextFile(path);
        f->BitBtn3Click();
    }
    QStringList stored(const char* column = "nev")
    {
        QStringList out;
        db::Query q(&conn());
        // A column name cannot be a bound parameter, so it is put into the text; callers pass
        // literals only. Ordering by key lets a test see the order in which rows were stored.
        q.setSql(QStringLiteral("select %1 from partner where partner_kod <> 999999999 order by partner_kod")
                     .arg(QLatin1String(column)));
        q.open();
        for (q.first(); !q.eof(); q.next())
            out << q.field(0).asString();
        return out;
    }

    QTemporaryDir folder;
    int files = 0;
    // Stays -1 until the import dialog has opened, which tells "never opened" from "no rows
    // staged".
    int staged = -1;
    bool stayedOpen = false;
};

TEST_F(PartnerImport, StagingReadsEveryCellAsTextCutToItsField)
{
    db::MemTable staging;
    basedata::DeclarePartnerStaging(staging);
    // The first row mixes numbers, an empty text and missing cells, the second has texts longer
    // than their fields. The third has a town but no name, so it must end the list and not be
    // staged.
    basedata::ReadPartnerWorkbook(workbook({{QStringLiteral("Szám Kft."), 6720, QStringLiteral("Szeged"), QString(),
                                              QString(20, QLatin1Char('1')), QVariant(), QVariant(), 12345678},
                                             {QString(70, QLatin1Char('N')), QStringLiteral("123456")},
                                             {QVariant(), QStringLiteral("után")}}),
                                   staging);
    ASSERT_EQ(staging.recordCount(), 2);   // an empty A ends the list
    staging.first();
    EXPECT_EQ(staging.fieldByName(QStringLiteral("_kod")).asInteger(), 1);
    EXPECT_EQ(staging.fieldByName(QStringLiteral("_isz")).asString(), QStringLiteral("6720"));
    EXPECT_EQ(staging.fieldByName(QStringLiteral("_telefon")).asString().size(), 20);
    EXPECT_EQ(staging.fieldByName(QStringLiteral("_adoszam")).asString(), QStringLiteral("12345678"));
    staging.next();
    // 70 characters are cut to 50 and the code "123456" to "1234", without an error for the row.
    EXPECT_EQ(staging.fieldByName(QStringLiteral("_nev")).asString().size(), 50);
    EXPECT_EQ(staging.fieldByName(QStringLiteral("_isz")).asString(), QStringLiteral("1234"));

    // A file that is no workbook stages nothing and says so.
    const QString bad = folder.filePath(QStringLiteral("rossz.xlsx"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("nem munkafüzet");
    // Closed before reading, so the bytes are on disk when the reader opens the file.
    file.close();
    try {
        basedata::ReadPartnerWorkbook(bad, staging);
        // Reached only if the read returned normally, which would hide a bad file from the user.
        ADD_FAILURE() << "no error";
    } catch (const basedata::ImportError& e) {
        EXPECT_EQ(e.message(), basedata::UnreadableWorkbookMessage());
    }
    // The two rows of the first read are still there: the failed read neither added nor removed
    // any.
    EXPECT_EQ(staging.recordCount(), 2);
}

TEST_F(PartnerImport, ChosenRowsAreStoredInStagingOrderWithTheFormsRules)
{
    TFormPartner* f = showForm<TFormPartner>(QStringLiteral("TFormPartner"));
    const QString phone = QStringLiteral("(62)123-45-67-890123");
    import(f, workbook({{QStringLiteral("Egy Kft."), 6720, QStringLiteral("Szeged"), QStringLiteral("Fő utca 1."), phone,
                         QStringLiteral("egy@pelda.hu"), QStringLiteral("Egy Elek"), QStringLiteral("11111111-1-11")},
                        {QStringLiteral("Kettő Bt."), QStringLiteral("6725"), QStringLiteral("Szeged"), QStringLiteral("Tisza u. 2.")},
                        {QStringLiteral("Három Zrt."), QVariant(), QStringLiteral("Pécs"), QStringLiteral("Rét u. 3.")}}),
           {3, 1, 2});
    EXPECT_EQ(staged, 3);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(script.texts().contains(QStringLiteral("Másolási folyamat befejeződött!")));
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("Egy Kft."), QStringLiteral("Kettő Bt."), QStringLiteral("Három Zrt.")}));
    // The workbook's code is kept, a missing one comes from the town.
    EXPECT_EQ(stored("isz"), (QStringList{QStringLiteral("6720"), QStringLiteral("6725"), QStringLiteral("7621")}));
    // The staging field holds all 20 characters, but the stored phone is cut to 15:
    // "(62)123-45-67-8".
    EXPECT_EQ(stored("telefon").first(), phone.left(15));
    EXPECT_EQ(stored("vezeto").first(), QStringLiteral("Egy Elek"));
    // The workbook has no column for this or the three values below, so the import has to fill
    // them in for each row.
    EXPECT_EQ(stored("szerzodeses"), QStringList(3, QStringLiteral("True")));
    EXPECT_EQ(stored("datum_szkezdete"), QStringList(3, QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd."))));
    EXPECT_EQ(stored("c_userid"), QStringList(3, QStringLiteral("admin")));
    EXPECT_EQ(stored("group_name"), QStringList(3, QStringLiteral("admin")));
    // Each with its seat, named and addressed as the employer.
    EXPECT_EQ(value(QStringLiteral("select count(*) from partner p join telephely t on t.telephely_pkod = p.partner_kod "
                                   "and t.nev = p.nev and t.cim = p.cim and t.isz = p.isz")).toInt(),
              3);
    // The form's list shows them.
    EXPECT_EQ(f->ZQueryPartner.recordCount(), 3);
}

TEST_F(PartnerImport, ARowWithoutARequiredFieldStoresNothingAndIsNamed)
{
    TFormPartner* f = showForm<TFormPartner>(QStringLiteral("TFormPartner"));
    // In the first case a good row comes before the bad one, in the second after it. Nothing may
    // be stored either way, so a good row must not slip in ahead of the error. The number in the
    // message is the row's running number in the staging, not its line in the workbook.
    const struct {
        const char* what;
        Rows rows;
        const char* message;
    } cases[] = {
        {"no town", {{QStringLiteral("Jó Kft."), QStringLiteral("6720"), QStringLiteral("Szeged"), QStringLiteral("Fő u. 1.")},
                     {QStringLiteral("Rossz Kft."), QStringLiteral("9999"), QVariant(), QStringLiteral("Fő u. 2.")}},
         "A(z) 2. sor: A(z) Település nem maradhat üresen!"},
        {"no street", {{QStringLiteral("Utca Nélkül"), QStringLiteral("6720"), QStringLiteral("Szeged")},
                       {QStringLiteral("Jó Kft."), QStringLiteral("6720"), QStringLiteral("Szeged"), QStringLiteral("Fő u. 1.")}},
         "A(z) 1. sor: A(z) cim nem maradhat üresen!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the messages of the previous case, which could otherwise satisfy or break the
        // text checks of this one.
        script.clear();
        import(f, workbook(c.rows), {1, 2});
        EXPECT_TRUE(script.texts().contains(QString::fromUtf8(c.message))) << script.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(script.texts().contains(QStringLiteral("Másolási folyamat befejeződött!")));
        EXPECT_TRUE(stored().isEmpty());
        // The failed copy must not leave the form's own query in an open edit, since the next case
        // imports through the same form.
        EXPECT_FALSE(f->ZQueryPartner.isEditing());
    }
}

} // namespace
