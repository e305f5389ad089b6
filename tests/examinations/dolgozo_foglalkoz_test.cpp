/*
 * Tests for the employability opinion form and its two printouts, run against a live database
 * connection and real widgets. One suite compares the item, category and machine group tables
 * compiled into the forms with the database schema; the other opens the form, inserts an opinion
 * for a visit and follows the values from check boxes and fields into the stored row and onto the
 * printed pages. A typical test calls open, then insertVia, then PostRecord, and wraps later
 * changes in EditRecord and PostRecord, because the stored values are read back by separate SQL.
 * Printouts are examined as prepared report documents, by item text, name and position, so wording
 * and layout are part of what is checked.
 */
#include "exam_fixture.h"
#include "core/dbinfolabel.h"
#include "core/printpanel.h"
#include "examinations/dolgozo_egyebalk.h"
#include "examinations/dolgozo_foglalkoz.h"
#include "examinations/dolgozo_gepalk.h"
#include "platform/ui/db_controls.h"

#include <QTabWidget>

namespace {

using examinations::TFormDolgozo_Foglalkoz;
namespace employability = examinations::employability;

// Adds nothing to the base fixture; it only gives the schema test a suite name of its own, without
// the visits that the form tests need.
class BoxFamilies : public examtest::ExamTest {};

// The tables that feed the forms and printouts agree with the schema.
TEST_F(BoxFamilies, TablesMatchTheSchema)
{
    // Yields the type and maximum length joined by a colon, such as "character varying:26". Types
    // without a length get 0, hence "boolean:0". A column that does not exist gives no row and so
    // an empty string, which the check for munkahely further down relies on.
    auto column = [&](const QString& table, const QString& name) {
        return conn().scalar(QStringLiteral("select data_type || ':' || coalesce(character_maximum_length, 0) "
                                            "from information_schema.columns where table_name = $1 and column_name = $2"),
                             {table, name})
            .toString();
    };
    // A set, so two items that map to the same column name would make it smaller than the number
    // of names generated.
    QSet<QString> columns;
    for (int i = 0; i < employability::Items; ++i)
        for (bool ki : {true, false}) {
            const QString c = employability::Column(i, ki);
            EXPECT_EQ(column(QStringLiteral("dolgozo_foglalkoz"), c), QStringLiteral("boolean:0")) << c.toStdString();
            columns << c;
        }
    // Two columns per item, so 92 means 46 items. The query after it counts the matching columns
    // in the schema as well; together with the check of every generated name this proves that
    // neither side has an item column the other lacks.
    EXPECT_EQ(columns.size(), 92);
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from information_schema.columns where table_name = "
                                           "'dolgozo_foglalkoz' and column_name ~ '^_[0-9_]+_k[io]$'")).toInt(),
              92);
    // Fixed samples that pin the naming scheme and the item order: a shifted table row would still
    // give valid column names, but these indexes would no longer match.
    EXPECT_EQ(employability::Column(2, true), QStringLiteral("_1_31_ki"));
    EXPECT_EQ(employability::Column(34, false), QStringLiteral("_5_10_ko"));
    // FirstPageItems is both the number of items on the first printed page and the index of the
    // first item on the second, which has to be 5.5.
    EXPECT_EQ(QString::fromUtf8(employability::Table()[employability::FirstPageItems].number), QStringLiteral("5.5"));

    EXPECT_EQ(column(QStringLiteral("dolgozo_gepalk"), QStringLiteral("teszt")), QStringLiteral("character varying:26"));
    // Builds the longest value the field can receive by appending every category to the same
    // string, separators included, as far as AppendCategory adds them.
    QString all;
    for (const auto& c : examinations::TFormDolgozo_GepAlk::Categories())
        all = examinations::TFormDolgozo_GepAlk::AppendCategory(all, QString::fromUtf8(c.category));
    // The part after the colon is the length limit. For a missing column it is empty and converts
    // to 0, so the comparison fails instead of passing unnoticed.
    EXPECT_LE(all.size(), column(QStringLiteral("dolgozo_gepalk"), QStringLiteral("kategoria")).section(':', 1).toInt());
    int longest = 0;
    for (const QString& g : examinations::TFormDolgozo_EgyebAlk::MachineGroups())
        longest = std::max(longest, int(g.size()));
    EXPECT_LE(longest, column(QStringLiteral("dolgozo_egyebalk"), QStringLiteral("engedely1")).section(':', 1).toInt());
    EXPECT_EQ(column(QStringLiteral("dolgozo_lofalk"), QStringLiteral("ervenyes")), QStringLiteral("character varying:2"));
    EXPECT_EQ(column(QStringLiteral("dolgozo_foglalkoz"), QStringLiteral("munkahely")), QString());
    // One opinion per visit in each table.
    for (const char* t : {"dolgozo_gepalk", "dolgozo_lofalk", "dolgozo_foglalkoz", "dolgozo_egyebalk"})
        EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from pg_indexes where tablename = $1 and indexdef like "
                                               "'CREATE UNIQUE INDEX%' and indexname = $1 || '_akod_idx'"),
                                {QString::fromUtf8(t)})
                      .toInt(),
                  1)
            << t;
}

// Fixture for the form tests: two visits of the employability kind a year apart, and helpers that
// read the saved row rather than the widgets.
class FoglalkozForm : public examtest::ExamTest {
protected:
    void SetUp() override
    {
        ExamTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so it has to be checked
        // here before visits are added to a fixture that is not ready.
        if (HasFatalFailure())
            return;
        addVisit(QStringLiteral("K-1"), QStringLiteral("2026-02-20"), QStringLiteral("Foglalkoztathatóság"));
        addVisit(QStringLiteral("K-2"), QStringLiteral("2025-02-20"), QStringLiteral("Foglalkoztathatóság"));
    }
    TFormDolgozo_Foglalkoz* open() { return openForm<TFormDolgozo_Foglalkoz>("TFormDolgozo_Foglalkoz"); }
    QVariant stored(const char* column, const QString& naploszam = QStringLiteral("K-1"))
    {
        // The qualification is needed: this overload hides the base one, and an unqualified call
        // with three arguments would not compile.
        return ExamTest::stored(QStringLiteral("dolgozo_foglalkoz"), column, naploszam);
    }
    db::Field& fld(TFormDolgozo_Foglalkoz* f, const QString& name) { return f->ZQueryDolgozo_Foglalkoz.fieldByName(name); }
    // Names of the item columns that are true in the stored row.
    QStringList ticked()
    {
        // Turning the row into JSON makes column names available as data, so one query can look at
        // all item columns. The names come back sorted as text, not in item order.
        const QString on = conn()
                               .scalar(QStringLiteral("select string_agg(key, ',' order by key) from dolgozo_foglalkoz t, "
                                                      "json_each_text(row_to_json(t)) where naploszam = 'K-1' "
                                                      "and key ~ '^_[0-9_]+_k[io]$' and value = 'true'"))
                               .toString();
        // With no true column string_agg gives null, which becomes an empty string. Splitting that
        // would produce a list with one empty element, so it is handled apart.
        return on.isEmpty() ? QStringList() : on.split(QLatin1Char(','));
    }
};

TEST_F(FoglalkozForm, NewOpinionHasNoTickAndTheVisitsDate)
{
    auto* f = open();
    EXPECT_EQ(f->DBCheckBox1, nullptr);   // no workplace column
    insertVia(f, QStringLiteral("K-1"));
    // insertVia leaves the new record in edit state, which is why fields can be set right after it
    // without EditRecord.
    ASSERT_TRUE(f->ZQueryDolgozo_Foglalkoz.isEditing());
    EXPECT_EQ(fld(f, QStringLiteral("datum_kelt")).asDate(), QDate(2026, 2, 20));
    EXPECT_TRUE(fld(f, QStringLiteral("datum_ervenyes")).isNull());
    f->PostRecord();
    EXPECT_TRUE(ticked().isEmpty());
    // toBool is false for null as well, so these three checks accept an unset column as well as a
    // stored false.
    EXPECT_FALSE(stored("csokken").toBool());
    EXPECT_FALSE(stored("nemcsokken").toBool());
    EXPECT_FALSE(stored("foglalkozhat").toBool());
    EXPECT_EQ(stored("kelthely").toString(), QStringLiteral("Szeged"));
}

// Above the pages the employee's name and the journal number stand once each.
TEST_F(FoglalkozForm, NameAndJournalNumberShowOnce)
{
    auto* f = open();
    insertVia(f, QStringLiteral("K-1"));
    f->PostRecord();
    int names = 0, numbers = 0;
    // The search goes through all nested children, so labels on pages not currently shown are
    // found too; skipping the invisible ones leaves what the user sees.
    for (core::TDBInfoLabel* l : f->findChildren<core::TDBInfoLabel*>()) {
        if (!l->isVisible())
            continue;
        names += l->displayText() == QStringLiteral("Kiss Anna") ? 1 : 0;
        numbers += l->displayText() == QStringLiteral("K-1") ? 1 : 0;
    }
    EXPECT_EQ(names, 1);
    EXPECT_EQ(numbers, 1);
    f->close();
}

TEST_F(FoglalkozForm, EachItemBoxChangesItsOwnColumnAndPrintsInItsPlace)
{
    auto* f = open();
    insertVia(f, QStringLiteral("K-1"));
    f->PostRecord();
    // Each round ticks one box, saves, checks and unticks it again, so the next round starts from
    // a row without ticks. Leaving out the second click would make the following comparisons fail.
    for (int i = 0; i < employability::Items; ++i) {
        for (bool ki : {true, false}) {
            const QString column = employability::Column(i, ki);
            ui::DbCheckBox* box = (ki ? f->ExcludingBoxes : f->RestrictingBoxes)[i];
            f->EditRecord();
            box->click();
            f->PostRecord();
            // Comparing the whole list, not just the one column, also catches a box that writes to
            // a second column.
            EXPECT_EQ(ticked(), QStringList{column}) << column.toStdString();
            // On the detailed opinion the cross stands in this box alone, on the item's line.
            report::Document doc = f->QRCompositeReport1.prepare();
            ASSERT_EQ(doc.pageCount(), 2);
            int crosses = 0;
            for (int p = 0; p < 2; ++p)
                for (const report::Item& it : doc.pages[p].items)
                    if (it.kind == report::ItemKind::Cross) {
                        ++crosses;
                        EXPECT_EQ(it.name, QStringLiteral("QRCheck") + column);
                        EXPECT_EQ(p, i < employability::FirstPageItems ? 0 : 1) << column.toStdString();
                        // The printed text may be broken into several lines, each a separate item;
                        // the first line is the one the cross has to stand beside.
                        const report::Item* text = doc.pages[p].find(employability::PrintedText(i).section(QLatin1Char('\n'), 0, 0));
                        ASSERT_TRUE(text) << column.toStdString();
                        // The centre of the cross may lie 0.8 to 3.8 units below the top of the
                        // text: with the text at 100, anything from 100.8 to 103.8 passes.
                        EXPECT_NEAR(it.rect.center().y(), text->rect.top() + 2.3, 1.5) << column.toStdString();
                    }
            // Without this count a printout with no cross at all would pass, since the checks
            // above run only for crosses that are found.
            EXPECT_EQ(crosses, 1) << column.toStdString();
            f->EditRecord();
            box->click();
            f->PostRecord();
        }
    }
    EXPECT_TRUE(ticked().isEmpty());
}

TEST_F(FoglalkozForm, DetailedOpinionHasBothPagesAndThePrintedWording)
{
    // The seal number P-77 is expected on the second page below even with this flag switched off.
    conn().exec(QStringLiteral("update zelvo_user set pecsetszam_van = false"));
    auto* f = open();
    insertVia(f, QStringLiteral("K-1"));
    fld(f, QStringLiteral("csokken")).setValue(true);
    fld(f, QStringLiteral("feorszoveg")).setValue(QStringLiteral("Raktáros"));
    f->PostRecord();
    report::Document doc = f->QRCompositeReport1.prepare();
    ASSERT_EQ(doc.pageCount(), 2);
    const report::Page& p1 = doc.pages[0];
    const report::Page& p2 = doc.pages[1];
    for (const char* text : {"Foglalkozás-egészségügyi szakvélemény a foglalkoztathatóságról", "Kiss Anna", "Raktáros",
                             "111222333", "1011, Budapest, Orvos utca 2.", "1.1. Jó látást igénylő munka végzésére nem alkalmas",
                             "5.4. Nedves, nyirkos, párás munkahelyen munkát nem végezhet",
                             "2.2. Tartós kényszertesthelyzettel (görnyedés, térdelés, guggolás, előrehajlott vagy egyéb) járó",
                             "munkát nem végezhet"})
        EXPECT_TRUE(p1.find(QString::fromUtf8(text))) << text << "\n" << doc.pageText(0).toStdString();
    for (const char* text : {"5.5. Poros, füstös, gőzös, gázos munkahelyen munkát nem végezhet",
                             "7.2. Túlmunkát, nyújtott műszakot igénylő munkahelyen munkát nem végezht",
                             "foglalkozás-egészségügyi ", "pecsétszáma: P-77", "Kelt: Szeged, 2026. 02. 20."})
        EXPECT_TRUE(p2.find(QString::fromUtf8(text))) << text << "\n" << doc.pageText(1).toStdString();
    for (const report::Page* p : {&p1, &p2}) {
        EXPECT_TRUE(p->find(QStringLiteral("kizáró")));
        EXPECT_TRUE(p->find(QStringLiteral("korlátozó")));
    }
    // Only csokken was set, so its box carries the cross and the opposite box must stay empty.
    EXPECT_EQ(examtest::countItems(p1, QStringLiteral("QRCheckCsokken"), report::ItemKind::Cross), 1);
    EXPECT_EQ(examtest::countItems(p1, QStringLiteral("QRCheckNemcsokken"), report::ItemKind::Cross), 0);

    f->EditRecord();
    // The field's text is printed directly after "foglalkozás-egészségügyi ", as the joined phrase
    // checked below shows; the first printout had only that prefix.
    fld(f, QStringLiteral("szakvelemeny")).setValue(QStringLiteral("szakellátó hely orvosa"));
    f->PostRecord();
    conn().exec(QStringLiteral("update tulajdonos set isz = null"));
    // The owner row was changed by direct SQL, so the data set is reopened to read it again before
    // printing.
    app.dm()->ZQueryTulajdonos.close();
    app.dm()->ZQueryTulajdonos.open();
    // p1 and p2 refer to pages of the previous document, so from here on the pages are taken from
    // doc again.
    doc = f->QRCompositeReport1.prepare();
    EXPECT_TRUE(doc.pages[1].find(QStringLiteral("foglalkozás-egészségügyi szakellátó hely orvosa")));
    EXPECT_TRUE(doc.pages[0].findAll(QStringLiteral("Budapest")).empty());   // no address without a postcode
    // Checks the text of the generated PDF too, since the earlier checks look only at the prepared
    // report items.
    const QString pdf = examtest::pdfText(doc);
    EXPECT_TRUE(pdf.contains(QStringLiteral("II. Foglalkoztatási korlátozások"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("7.3. Többműszakos munkarendben munkát nem végezhet")));
}

TEST_F(FoglalkozForm, ClientCopyListsInItemOrderOrNincsen)
{
    auto* f = open();
    insertVia(f, QStringLiteral("K-1"));
    f->PostRecord();
    report::Document doc = f->QRCompositeReport2.prepare();
    // One "Nincsen" for each empty list, restrictions and exclusions.
    EXPECT_EQ(doc.pages.at(0).findAll(QStringLiteral("Nincsen")).size(), 2u) << doc.pageText(0).toStdString();

    // Ticked in the order 5.10, 3.2, 1.1 (excluding), 3.2 also excluding.
    f->EditRecord();
    fld(f, QStringLiteral("_5_10_ko")).setValue(true);
    fld(f, QStringLiteral("_3_2_ko")).setValue(true);
    fld(f, QStringLiteral("_1_1_ki")).setValue(true);
    f->PostRecord();
    // The argument chooses the column family: false reads the _ko columns (restrictions), true the
    // _ki columns (exclusions).
    EXPECT_EQ(f->ClientList(false),
              (QStringList{QStringLiteral("3.2. Közepesen nehéz fizikai munkát nem végezhet"),
                           QStringLiteral("5.10. Ionizáló sugárveszéllyel járó munkahelyen munkát nem végezhet")}));
    EXPECT_EQ(f->ClientList(true), QStringList{QStringLiteral("1.1. Jó látást igénylő munka végzésére nem alkalmas")});
    f->EditRecord();
    fld(f, QStringLiteral("_3_2_ki")).setValue(true);
    fld(f, QStringLiteral("datum_ervenyes")).setValue(QDate(2027, 2, 20));
    f->PostRecord();
    doc = f->QRCompositeReport2.prepare();
    const report::Page& page = doc.pages.at(0);
    const QString text = doc.pageText(0);
    EXPECT_TRUE(page.findAll(QStringLiteral("Nincsen")).empty());
    const qsizetype restrictions = text.indexOf(QStringLiteral("Foglalkoztatási korlátozások:"));
    const qsizetype exclusions = text.indexOf(QStringLiteral("Foglalkoztatási kizárások:"));
    const qsizetype r32 = text.indexOf(QStringLiteral("3.2. Közepesen"));
    const qsizetype r510 = text.indexOf(QStringLiteral("5.10. Ionizáló"));
    const qsizetype e11 = text.indexOf(QStringLiteral("1.1. Jó látást"));
    // Item 3.2 now stands in both lists. The plain search finds the one among the restrictions, so
    // this search starts at the exclusions heading to find the second.
    const qsizetype e32 = text.indexOf(QStringLiteral("3.2. Közepesen"), exclusions);
    // Once both headings are known to be present, a missing item, whose position is -1, fails the
    // order checks below.
    ASSERT_TRUE(restrictions >= 0 && exclusions > restrictions) << text.toStdString();
    EXPECT_TRUE(restrictions < r32 && r32 < r510 && r510 < exclusions);
    EXPECT_TRUE(exclusions < e11 && e11 < e32);
    EXPECT_TRUE(page.find(QStringLiteral("2027. 02. 20.")));
    EXPECT_TRUE(page.find(QStringLiteral("a szakvéleményt kiállító orvos")));
    // The signature block follows the lists.
    const report::Item* signer = page.find(QStringLiteral("a szakvéleményt kiállító orvos"));
    const auto lists = page.findAll(QStringLiteral("5.10. Ionizáló"));
    ASSERT_TRUE(signer && !lists.empty());
    // Vertical positions grow downwards, so a greater top means the signature stands lower on the
    // page.
    EXPECT_GT(signer->rect.top(), lists.front()->rect.bottom());
}

TEST_F(FoglalkozForm, PrintingChecksTheBaseStatus)
{
    // Collects the documents sent to preview, so the test can count them and look at their pages.
    examtest::RecordingPreview previews;
    auto* f = open();
    insertVia(f, QStringLiteral("K-1"));
    f->PostRecord();
    QTest::keyClick(f, Qt::Key_F12);
    ASSERT_TRUE(f->PanelPrinterCenter->isVisible());
    // The panel sits at a fixed offset inside a 785 by 500 area centred on the form. For a form of
    // 1024 by 768 that gives 119 + 240 = 359 and 134 + 80 = 214, with integer division.
    EXPECT_EQ(f->PanelPrinterCenter->pos(), QPoint((f->width() - 785) / 2 + 240, (f->height() - 500) / 2 + 80));
    f->PanelPrinterCenter->Choices[1]->click();
    // The visit's kind changed after linking: refused, the panel stays.
    conn().exec(QStringLiteral("update dolgozo_alap set vizsgalatfajta = 'Egyéb' where naploszam = 'K-1'"));
    script.clear();
    f->PanelPrinterCenter->SpeedButtonStart->click();
    EXPECT_TRUE(messages().contains(QStringLiteral("Az adott naplószámhoz nem található az alapstátusz!")));
    EXPECT_TRUE(previews.shown.empty());
    EXPECT_TRUE(f->PanelPrinterCenter->isVisible());
    conn().exec(QStringLiteral("update dolgozo_alap set vizsgalatfajta = 'Foglalkoztathatóság' where naploszam = 'K-1'"));
    // The panel stayed open after the refusal and kept its choice, so pressing start again is
    // enough. A successful print hides it.
    f->PanelPrinterCenter->SpeedButtonStart->click();
    ASSERT_EQ(previews.shown.size(), 1u);
    EXPECT_TRUE(previews.shown[0]->pages.at(0).find(QStringLiteral("Szakvélemény a foglalkoztathatóságról")));
    EXPECT_FALSE(f->PanelPrinterCenter->isVisible());
    // F5 leads to a preview without opening the panel first, and the result is the two-page
    // document, not the client copy chosen before.
    QTest::keyClick(f, Qt::Key_F5);
    ASSERT_EQ(previews.shown.size(), 2u);
    EXPECT_EQ(previews.shown[1]->pageCount(), 2);
}

TEST_F(FoglalkozForm, JobCopyAndDeleteOnTheSecondPage)
{
    // The job is added before the form opens, for the same employee whose visit is used below.
    conn().exec(QStringLiteral("insert into dolgozo_feor (dolgozo_feor_dkod, feor, beosztas) values ($1, '9310', 'Raktáros')"),
                {anna});
    auto* f = open();
    insertVia(f, QStringLiteral("K-1"));
    f->PostRecord();
    QTest::keyClick(f, Qt::Key_F9);
    EXPECT_EQ(f->PageControl->currentIndex(), 1);
    f->SpeedButtonFEORInsert->click();
    // No PostRecord is called between the click and the read, so the button itself has to save the
    // copied job; the delete button likewise clears the stored value to null.
    EXPECT_EQ(stored("feorszoveg").toString(), QStringLiteral("Raktáros"));
    f->SpeedButtonFEORDelete->click();
    EXPECT_TRUE(stored("feorszoveg").isNull());
    // Saving must not throw the user back to the first page.
    EXPECT_EQ(f->PageControl->currentIndex(), 1);
}

} // namespace
