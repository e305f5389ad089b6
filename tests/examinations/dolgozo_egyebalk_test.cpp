/*
 * Tests the form for other fitness examinations, from the rules for its default values to the
 * printed certificate. Two static functions supply the kind names and machine groups and are
 * tested without a database. The remaining tests open the form on a seeded employee, change rows
 * through its dataset and buttons, and compare the dataset with what is stored. The certificate is
 * prepared from posted rows, so every change is posted before the report is built.
 */
#include "exam_fixture.h"
#include "examinations/dolgozo_egyebalk.h"
#include "platform/ui/db_controls.h"

namespace {

using examinations::TFormDolgozo_EgyebAlk;

// A plain TEST is enough, as both functions are static and need no form. Of the six mapped kinds
// five just get a small first letter, while "Darukezelői" also loses its last letter. Any other
// text in the table, the empty one included, comes back unchanged.
TEST(EgyebAlkRules, VisitKindsMapExactly)
{
    const struct {
        const char *visit, *kind;
    } cases[] = {
        {"Szög-belövő", "szög-belövő"},
        {"Könnyűgép-kezelői", "könnyűgép-kezelői"},
        {"Nehézgép-kezelői", "nehézgép-kezelői"},
        {"Darukezelői", "darukezelő"},
        {"Targoncavezetői", "targoncavezetői"},
        {"Mg-i és erdészeti gépkezelői", "mg-i és erdészeti gépkezelői"},
        {"targoncavezetői", "targoncavezetői"},          // case-sensitive: copied unchanged
        {"DARUKEZELŐI", "DARUKEZELŐI"},
        {"Előzetes munkaköri", "Előzetes munkaköri"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TFormDolgozo_EgyebAlk::KindOfVisit(QString::fromUtf8(c.visit)), QString::fromUtf8(c.kind)) << c.visit;
    // Later tests index this list directly, at 0 and 20, so its length and order matter to them.
    ASSERT_EQ(TFormDolgozo_EgyebAlk::MachineGroups().size(), 26);
    // Exactly one tab is allowed, at the end: chopped(1) takes off the last character and the rest
    // must contain none.
    for (const QString& g : TFormDolgozo_EgyebAlk::MachineGroups())
        EXPECT_TRUE(g.endsWith(QLatin1Char('\t')) && !g.chopped(1).contains(QLatin1Char('\t'))) << g.toStdString();
}

class EgyebAlkForm : public examtest::ExamTest {
protected:
    void SetUp() override
    {
        ExamTest::SetUp();
        if (HasFatalFailure())
            return;
        addVisit(QStringLiteral("T-1"), QStringLiteral("2021-03-15"), QStringLiteral("Targoncavezetői"));
        // The leap day is chosen on purpose, because adding a year to it has no exact counterpart.
        addVisit(QStringLiteral("E-1"), QStringLiteral("2020-02-29"), QStringLiteral("Előzetes munkaköri"));
    }
    TFormDolgozo_EgyebAlk* open() { return openForm<TFormDolgozo_EgyebAlk>("TFormDolgozo_EgyebAlk"); }
    // Fixes the table name for this form. It hides the base function of the same name, which is
    // why the call inside is qualified.
    QVariant stored(const char* column, const QString& naploszam)
    {
        return ExamTest::stored(QStringLiteral("dolgozo_egyebalk"), column, naploszam);
    }
    // Returns the live field of the current row, so setting a value through it needs the query to
    // be in insert or edit state.
    db::Field& fld(TFormDolgozo_EgyebAlk* f, const char* name)
    {
        return f->ZQueryDolgozo_EgyebAlk.fieldByName(QLatin1String(name));
    }
};

TEST_F(EgyebAlkForm, InsertMapsTheKindAndAddsAYear)
{
    auto* f = open();
    insertVia(f, QStringLiteral("T-1"));
    ASSERT_TRUE(f->ZQueryDolgozo_EgyebAlk.isEditing());
    EXPECT_EQ(fld(f, "fajta").asString(), QStringLiteral("targoncavezetői"));
    EXPECT_EQ(fld(f, "datum_kelt").asDate(), QDate(2021, 3, 15));
    EXPECT_EQ(fld(f, "datum_ervenyes").asDate(), QDate(2022, 3, 15));
    EXPECT_EQ(fld(f, "alkalmas").asString(), QStringLiteral("alkalmas"));
    // Reading the flag as text tells a stored false from a null, so this proves that the insert
    // sets a default.
    EXPECT_EQ(fld(f, "munkahely").asString(), QStringLiteral("False"));
    f->PostRecord();
    insertVia(f, QStringLiteral("E-1"));
    EXPECT_EQ(fld(f, "fajta").asString(), QStringLiteral("Előzetes munkaköri"));
    // 29 February 2020 plus one year falls on 28 February 2021, as 2021 has no leap day.
    EXPECT_EQ(fld(f, "datum_ervenyes").asDate(), QDate(2021, 2, 28));
    // "+2" during an edit only changes the field.
    f->SpeedButton1->click();
    EXPECT_TRUE(f->ZQueryDolgozo_EgyebAlk.isEditing());
    // The years are counted from the examination date and not from the validity already there:
    // 2020 plus 2 is 2022, whereas adding to the earlier validity would give 2023.
    EXPECT_EQ(fld(f, "datum_ervenyes").asDate(), QDate(2022, 2, 28));
    f->PostRecord();
    // "+3" on a stored row posts at once.
    f->SpeedButton2->click();
    EXPECT_FALSE(f->ZQueryDolgozo_EgyebAlk.isEditing());
    EXPECT_EQ(stored("datum_ervenyes", QStringLiteral("E-1")).toDate(), QDate(2023, 2, 28));
}

TEST_F(EgyebAlkForm, YearButtonsWithoutAnExaminationDateChangeNothing)
{
    // The row has a validity but no examination date, so the button has nothing to count from and
    // must leave 2030-01-01 alone.
    conn().exec(QStringLiteral("insert into dolgozo_egyebalk (dolgozo_egyebalk_pkod, dolgozo_egyebalk_tkod, "
                               "dolgozo_egyebalk_dkod, naploszam, datum_ervenyes) values (1, 1, $1, 'X-1', '2030-01-01')"),
                {anna});
    auto* f = open();
    script.clear();
    f->SpeedButton1->click();
    EXPECT_TRUE(messages().contains(QStringLiteral("Nincsen kitöltve a vizsgálat dátuma!")));
    EXPECT_FALSE(f->ZQueryDolgozo_EgyebAlk.isEditing());
    EXPECT_EQ(stored("datum_ervenyes", QStringLiteral("X-1")).toDate(), QDate(2030, 1, 1));
    // The insert's year on a visit without a date leaves the validity empty.
    conn().exec(QStringLiteral("insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, naploszam, "
                               "vizsgalatfajta) values (1, 1, $1, 'N-0', 'Darukezelői')"),
                {anna});
    script.clear();
    insertVia(f, QStringLiteral("N-0"));
    ASSERT_TRUE(f->ZQueryDolgozo_EgyebAlk.isEditing());
    EXPECT_TRUE(fld(f, "datum_ervenyes").isNull());
    EXPECT_EQ(fld(f, "fajta").asString(), QStringLiteral("darukezelő"));
    // The button warns about the empty date, but the insert's own calculation stays silent.
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(EgyebAlkForm, LicenceTypesKeepTheirTab)
{
    auto* f = open();
    insertVia(f, QStringLiteral("T-1"));
    // The array starts at zero, so element 2 belongs to the field engedely3.
    ui::DbComboBox* c = f->LicenceTypes[2];
    c->setCurrentIndex(20);
    // Setting the index from code does not emit activated in Qt. It is emitted by hand to act like
    // a user's choice, which is what brings the value into the field.
    emit c->activated(20);
    f->PostRecord();
    EXPECT_EQ(stored("engedely3", QStringLiteral("T-1")).toString(), QStringLiteral("Vezetőüléses targoncák\t"));
}

TEST_F(EgyebAlkForm, CertificateUnderlinesOnlyAMatchingVerdict)
{
    conn().exec(QStringLiteral("update zelvo_user set pecsetszam_van = true"));
    auto* f = open();
    insertVia(f, QStringLiteral("T-1"));
    fld(f, "munkahely").setValue(true);
    // The first and fourth licence fields are filled and the two between them left empty, so the
    // print must cope with gaps.
    fld(f, "engedely1").setValue(TFormDolgozo_EgyebAlk::MachineGroups()[0]);
    fld(f, "engedely4").setValue(TFormDolgozo_EgyebAlk::MachineGroups()[20]);
    fld(f, "engedelyszam").setValue(QStringLiteral("GK-7"));
    f->PostRecord();
    report::Document doc = f->QRCompositeReport1.prepare();
    const report::Page& page = doc.pages.at(0);
    for (const char* text : {"Alkalmassági vélemény / igazolás", "A vizsgálat eredménye alapján Kiss Anna munkavállaló ",
                             "Gépgyár Zrt., 6720, Szeged, Fő út 1.", "GK-7", "2022. 03. 15.", "Kelt: Szeged, 2021. 03. 15.",
                             "P-77", "véleményező orvos", "1011, Budapest, Orvos utca 2."})
        EXPECT_TRUE(page.find(QString::fromUtf8(text))) << text << "\n" << doc.pageText(0).toStdString();
    EXPECT_FALSE(page.findAll(QStringLiteral("Alapozás gépei")).empty());
    EXPECT_FALSE(page.findAll(QStringLiteral("Vezetőüléses targoncák")).empty());
    // A word that is not on the page counts as not underlined.
    auto underlined = [](const report::Page& p, const char* word) {
        const report::Item* it = p.find(QLatin1String(word));
        return it && it->font.underline();
    };
    EXPECT_TRUE(underlined(page, "ALKALMAS"));
    EXPECT_FALSE(underlined(page, "NEM ALKALMAS"));
    // "ideiglenesen nem alkalmas" contains "nem alkalmas" and still underlines neither word, so
    // the verdict is compared as a whole and not searched for a part.
    const struct {
        const char* verdict;
        bool yes, no;
    } cases[] = {{"nem alkalmas", false, true}, {"ideiglenesen nem alkalmas", false, false}, {"ismeretlen", false, false}};
    for (const auto& c : cases) {
        f->EditRecord();
        fld(f, "alkalmas").setValue(QString::fromUtf8(c.verdict));
        fld(f, "munkahely").setValue(false);
        f->PostRecord();
        doc = f->QRCompositeReport1.prepare();
        EXPECT_EQ(underlined(doc.pages.at(0), "ALKALMAS"), c.yes) << c.verdict;
        EXPECT_EQ(underlined(doc.pages.at(0), "NEM ALKALMAS"), c.no) << c.verdict;
        EXPECT_FALSE(doc.pages.at(0).find(QStringLiteral("Munkahelye és címe:")));
    }
    // The document left from the loop has the unknown verdict. Both words are still printed on it,
    // as the verdict decides the underline and not the text.
    const QString pdf = examtest::pdfText(doc);
    EXPECT_TRUE(pdf.contains(QStringLiteral("Alkalmassági vélemény / igazolás"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("NEM ALKALMAS")));
}

TEST_F(EgyebAlkForm, ScrollingOverRowsWithoutValidityChangesNone)
{
    conn().exec(QStringLiteral("insert into dolgozo_egyebalk (dolgozo_egyebalk_pkod, dolgozo_egyebalk_tkod, "
                               "dolgozo_egyebalk_dkod, naploszam, datum_kelt) values (1, 1, $1, 'R-1', '2025-01-01'),"
                               "(1, 1, $1, 'R-2', '2025-02-01')"),
                {anna});
    auto* f = open();
    f->ZQueryDolgozo_EgyebAlk.last();
    f->ZQueryDolgozo_EgyebAlk.first();
    EXPECT_FALSE(f->ZQueryDolgozo_EgyebAlk.isEditing());
    // An empty m_date shows that moving through the rows posted nothing, and the empty validity
    // that no default was filled in.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from dolgozo_egyebalk where datum_ervenyes is null and m_date is null"))
                  .toInt(),
              2);
}

} // namespace
