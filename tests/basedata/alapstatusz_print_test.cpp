/*
 * Checks the printed base status of an employee by reading back the text of the document that the
 * print command shows. The fixture stores an employee and one base status; a test adds the rows it
 * needs, opens the form, ticks sections on the printer panel and triggers printing, while a
 * recording preview catches the document. Rows are put in or removed before the form is opened.
 * Assertions then look for titles and values in the extracted text, and often for their order,
 * since position is what shows which record a value was printed under.
 */
#include "employee_fixture.h"

#include "basedata/alapstatusz_print.h"
#include "core/printpanel.h"
#include "support/preview_capture.h"

#include <QAbstractButton>
#include <QToolButton>

namespace {

using basedata::TAlapstatuszPrint;
using basedata::TFormDolgozo_Alapstatusz;

// The employee "Kovács Anna" with one base status and a few history rows.
class BaseStatusPrint : public employeetest::EmployeeTest {
protected:
    void SetUp() override
    {
        EmployeeTest::SetUp();
        if (HasFatalFailure())
            return;
        anna = addEmployee(QStringLiteral("Kovács Anna"));
        // Citizenship is stored as a code; the main page has to print the text for '5', "Egyéb
        // (pl.: kettős állampolgárság)".
        conn().exec(QStringLiteral("update dolgozo set allampolgar = '5', anyn = 'Nagy Mária', datum_szuletes = '1980-06-15'"
                                   " where dolgozo_kod = $1"),
                    {anna});
        // Each value serves a test: blood pressure is left out to see its line without a unit,
        // m_zaj is set although the risk page is not always printed, and szem_egyeb carries bold
        // tags that must not show up in the printed text.
        visit = conn().scalar(QStringLiteral("insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, "
                                             "datum_kelt, vizsgalatfajta, alkalmas, pulzus, m_zaj, szem_egyeb, egyeb) values "
                                             "(1, 1, $1, '2026-02-03', 'Időszakos', 'Alkalmas', '72', true, "
                                             "'<b>Szemüveg</b> olvasáshoz', 'Egyéb megjegyzés') returning dolgozo_alap_kod"),
                              {anna})
                    .toLongLong();
        showEmployees();
    }
    TFormDolgozo_Alapstatusz* open()
    {
        TFormDolgozo_Alapstatusz* f = showBaseStatus();
        // Forgets the messages recorded while opening, so a message found later comes from what
        // the test itself did.
        script.clear();
        return f;
    }
    // Prints with the given boxes ticked; the text of the document shown ("" for none).
    QString print(TFormDolgozo_Alapstatusz* f, const QVector<int>& ticked)
    {
        // Clearing has to come before the loop, or it would take away the ticks just set.
        f->Printing->PanelPrinterCenter->SetAll(false);
        for (int i : ticked)
            f->Printing->PanelPrinterCenter->SetChecked(i);
        // The recorder has to exist before the key is pressed, and it stays alive until the pages
        // and the text have been read from its document.
        testsupport::RecordingPreview preview;
        QTest::keyClick(f, Qt::Key_F5);
        // Two documents count as a failure just like none, and both give "". The pages member then
        // keeps its former value, so check the text before reading pages.
        if (preview.shown.size() != 1)
            return {};
        pages = testsupport::pdfPages(*preview.shown.front());
        return testsupport::pdfText(*preview.shown.front());
    }
    // Returns the key of the new request, which labRow needs to attach results to it.
    qint64 labRequest(const QString& date, const QString& reason)
    {
        return conn().scalar(QStringLiteral("insert into dolgozo_labor (dolgozo_labor_pkod, dolgozo_labor_tkod, dolgozo_labor_dkod, "
                                            "datum_kelt, vizsgalat_oka) values (1, 1, $1, $2::date, $3) "
                                            "returning dolgozo_labor_kod"),
                             {anna, date, reason})
            .toLongLong();
    }
    void labRow(const char* table, qint64 request, const QString& name, const QString& measured)
    {
        // A table name cannot be a bound parameter, so it is put into the text, where %1 also
        // forms the column names: dolgozo_labor_ver gives dolgozo_labor_ver_lkod, the link to the
        // request. The values stay bound as $1 to $4.
        conn().exec(QStringLiteral("insert into %1 (%1_pkod, %1_tkod, %1_dkod, %1_lkod, megnevezes, mert) "
                                   "values (1, 1, $1, $2, $3, $4)").arg(QLatin1String(table)),
                    {anna, request, name, measured});
    }

    qint64 anna = 0, visit = 0;
    // Pages of the last document that print() read successfully.
    QStringList pages;
};

TEST_F(BaseStatusPrint, MainPageAloneWhenNothingIsTicked)
{
    TFormDolgozo_Alapstatusz* f = open();
    const QString text = print(f, {});
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(pages.size(), 1);
    // Text taken from a PDF has line breaks and runs of spaces that depend on the layout. Folding
    // them into single spaces lets a label and its value match as one string.
    const QString flat = text.simplified();
    for (const char* s : {"ALAPSTÁTUSZ", "Dolgozó neve: Kovács Anna", "Anyja neve: Nagy Mária",
                          "Születés ideje: 1980. 06. 15.", "Állampolgársága: Egyéb (pl.: kettős állampolgárság)",
                          "Vizsgálat ideje: 2026. 02. 03.", "Vizsgálat fajtája: Időszakos", "Munkahelye: Gépgyár Zrt.",
                          "Pulzus: 72 /min", "Szemüveg olvasáshoz", "Egyéb megjegyzés"})
        EXPECT_TRUE(flat.contains(QString::fromUtf8(s))) << s << "\n" << flat.toStdString();
    // An empty blood pressure prints neither value nor unit.
    EXPECT_FALSE(flat.contains(QStringLiteral("Hgmm")));
    // The row has m_zaj set, so this shows that the tick decides about the page and not the stored
    // risk.
    EXPECT_FALSE(flat.contains(QStringLiteral("Kockázati tényezők")));
}

// The section is ticked in both cases; patient mode alone has to suppress it.
TEST_F(BaseStatusPrint, RiskPageLeftOutForPatients)
{
    const struct {
        bool patient;
        bool riskPage;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.patient);
        // Set before the form is opened, so that each case runs on a form opened in its own mode.
        app.PatientMode = c.patient;
        TFormDolgozo_Alapstatusz* f = open();
        const QString text = print(f, {TAlapstatuszPrint::Kockazat});
        EXPECT_EQ(text.contains(QStringLiteral("Kockázati tényezők")), c.riskPage);
        // The row sets only m_zaj to true, so finding this caption shows that the page also lists
        // risks that were not marked.
        if (c.riskPage)
            EXPECT_TRUE(text.contains(QStringLiteral("Ultraibolya, infravörös, egyéb nem ionizálós sugárzásnak kitett munka")));
        f->close();
    }
    // The last case leaves patient mode on.
    app.PatientMode = false;
}

// Both requests have a Hemoglobin row, with 111 and 222 as results, so a value printed under the
// wrong request can be told apart.
TEST_F(BaseStatusPrint, EachLaboratoryRequestKeepsItsOwnRows)
{
    const qint64 first = labRequest(QStringLiteral("2025-01-10"), QStringLiteral("Első ok"));
    const qint64 second = labRequest(QStringLiteral("2025-06-20"), QStringLiteral("Második ok"));
    labRow("dolgozo_labor_ver", first, QStringLiteral("Hemoglobin"), QStringLiteral("111"));
    labRow("dolgozo_labor_ver", second, QStringLiteral("Hemoglobin"), QStringLiteral("222"));
    labRow("dolgozo_labor_vizelet", second, QStringLiteral("Fehérje"), QStringLiteral("negatív"));
    TFormDolgozo_Alapstatusz* f = open();
    const QString text = print(f, {TAlapstatuszPrint::Labor});
    const int blood = text.indexOf(QStringLiteral("Labor adatok rögzítése (Vér)"));
    const int urine = text.indexOf(QStringLiteral("Labor adatok rögzítése (Vizelet)"));
    // Both positions must be valid and in this order, because the length of the blood part is
    // their difference.
    ASSERT_GE(blood, 0);
    ASSERT_GT(urine, blood);
    const QString bloodPart = text.mid(blood, urine - blood);
    const int r1 = bloodPart.indexOf(QStringLiteral("Első ok")), v1 = bloodPart.indexOf(QStringLiteral("111"));
    const int r2 = bloodPart.indexOf(QStringLiteral("Második ok")), v2 = bloodPart.indexOf(QStringLiteral("222"));
    // A missing text has position -1, which is less than any real position and would satisfy the
    // comparisons below, so all four are checked first.
    ASSERT_TRUE(r1 >= 0 && v1 >= 0 && r2 >= 0 && v2 >= 0) << bloodPart.toStdString();
    // The expected order is first reason, 111, second reason, 222: each result stands after its
    // own request and before the next one.
    EXPECT_LT(r1, v1);
    EXPECT_LT(v1, r2);
    EXPECT_LT(r2, v2);
    // One row for each request. If every result were printed under every request, there would be
    // four.
    EXPECT_EQ(bloodPart.count(QStringLiteral("Hemoglobin")), 2);
    const QString urinePart = text.mid(urine);
    // A result that is not printed gives -1, which is greater than no position, so this fails for
    // it too.
    EXPECT_GT(urinePart.indexOf(QStringLiteral("negatív")), urinePart.indexOf(QStringLiteral("Második ok")));
    EXPECT_FALSE(urinePart.contains(QStringLiteral("Hemoglobin")));
}

TEST_F(BaseStatusPrint, VaccinationsListOnlyTheKindsTheRowRecords)
{
    // A second base status, so that the two vaccination rows can each refer to one of their own.
    const qint64 later = conn().scalar(QStringLiteral("insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, "
                                                      "dolgozo_alap_dkod, datum_kelt, vizsgalatfajta) values "
                                                      "(1, 1, $1, '2025-03-01', 'Oltás') returning dolgozo_alap_kod"),
                                       {anna}).toLongLong();
    // The names in the s_ columns are filled in both rows, while the b_ flags are opposite: the
    // first row records only tick fever, the second only hepatitis B. Tetanus has a name but no
    // flag is given, so it must not be printed at all.
    conn().exec(QStringLiteral("insert into dolgozo_oltas (dolgozo_oltas_pkod, dolgozo_oltas_tkod, dolgozo_oltas_dkod, "
                               "dolgozo_oltas_akod, datum_kelt, b_kullancs, s_kullancs, b_hepatitisb, s_hepatitisb, r_hepatitis_b,"
                               " s_tetanusz) values "
                               "(1, 1, $1, $2, '2025-01-01', true, 'FSME', false, 'ENGERIX-B', 'X1', 'TETANOL'),"
                               "(1, 1, $1, $3, '2025-03-01', false, 'FSME', true, 'ENGERIX-B', 'HB-42', 'TETANOL')"),
                {anna, visit, later});
    TFormDolgozo_Alapstatusz* f = open();
    const QString text = print(f, {TAlapstatuszPrint::Oltas});
    // From the second date to the end of the text. The earlier row is expected above this point,
    // so its tick vaccine must not turn up here.
    const QString second = text.mid(text.indexOf(QStringLiteral("2025. 03. 01.")));
    EXPECT_TRUE(second.contains(QStringLiteral("Hepatitis B - ENGERIX-B")));
    EXPECT_TRUE(second.contains(QStringLiteral("HB-42")));
    EXPECT_FALSE(second.contains(QStringLiteral("Kullancs")));
    // Counted over the whole document: the first row prints the kind, the second has its name
    // stored but its flag off.
    EXPECT_EQ(text.count(QStringLiteral("Kullancs encephalitis")), 1);
    EXPECT_FALSE(text.contains(QStringLiteral("Tetanusz")));
}

TEST_F(BaseStatusPrint, PanelButtonsAndRefusals)
{
    TFormDolgozo_Alapstatusz* f = open();
    core::TPanelPrinterCenter* panel = f->Printing->PanelPrinterCenter;
    // Ten general sections and the risk page. The number is fatal because the loops below use it
    // as the range of indexes.
    ASSERT_EQ(panel->Choices.size(), 11);
    for (int i = 0; i < 11; ++i)
        EXPECT_FALSE(panel->IsChecked(i)) << i;
    f->SpeedButtonPrint->click();
    EXPECT_TRUE(panel->isVisible());
    panel->SpeedButtonAll->click();
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(panel->IsChecked(i)) << i;
    // The All button passes over the risk section, which has to be ticked by itself.
    EXPECT_FALSE(panel->IsChecked(TAlapstatuszPrint::Kockazat));
    panel->SetChecked(TAlapstatuszPrint::Kockazat);
    // None passes over it as well, so the tick set by hand has to survive. It is still there for
    // the printing below, which is why that document has all eleven titles.
    panel->SpeedButtonNone->click();
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(panel->IsChecked(i)) << i;
    EXPECT_TRUE(panel->IsChecked(TAlapstatuszPrint::Kockazat));

    // "Nyomtatás indítása" hides the panel and prints every ticked section.
    panel->SpeedButtonAll->click();
    {
        // The braces end this recorder before print() creates its own further down.
        testsupport::RecordingPreview preview;
        panel->SpeedButtonStart->click();
        EXPECT_FALSE(panel->isVisible());
        // Fatal, since front() needs a document to be there.
        ASSERT_EQ(preview.shown.size(), 1u);
        const QString text = testsupport::pdfText(*preview.shown.front());
        for (const char* title : {"Felírt gyógyszerek", "Műtétek, betegségek", "Ismert allergiák", "Spirometria",
                                  "Audiometria", "Panaszok", "Családi anamnézis", "Ellátás", "Laboradatok",
                                  "Kapott oltások", "Kockázati tényezők"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(title))) << title;
    }

    // While the entry is edited: the guard's message; without any entry: nothing.
    f->ZQueryDolgozo_Alap.edit();
    EXPECT_TRUE(print(f, {}).isEmpty());
    EXPECT_TRUE(script.texts().contains(QStringLiteral("Az adatok még szerkesztés alatt vannak. Először rögzítsük!")));
    // Leaves the edit state before the form is closed.
    f->ZQueryDolgozo_Alap.cancel();
    f->close();
    // Removes the rows while the form is closed, so the one opened next starts without any entry.
    conn().exec(QStringLiteral("delete from dolgozo_alap"));
    f = open();
    EXPECT_TRUE(print(f, {}).isEmpty());
}

} // namespace

namespace {

// Pictures for a look by eye: ZELVO_SHOTS=<folder> writes the panel and the printout.
TEST_F(BaseStatusPrint, Shots)
{
    const QString out = qEnvironmentVariable("ZELVO_SHOTS");
    // Without the variable the test is skipped, so an ordinary run writes no files.
    if (out.isEmpty())
        GTEST_SKIP();
    const qint64 request = labRequest(QStringLiteral("2025-01-10"), QStringLiteral("Éves szűrés"));
    labRow("dolgozo_labor_ver", request, QStringLiteral("Hemoglobin"), QStringLiteral("140"));
    TFormDolgozo_Alapstatusz* f = open();
    f->resize(1280, 900);
    // Opens the panel first, so that the grabbed picture of the form includes it.
    f->SpeedButtonPrint->click();
    f->grab().save(out + QStringLiteral("/alapstatusz_panel.png"));
    f->Printing->PanelPrinterCenter->SetAll(true);
    // Builds the document directly and writes it out without going through a preview. The folder
    // must already exist, as saving the picture above does not create it.
    f->Printing->Prepare().writePdf(out + QStringLiteral("/alapstatusz.pdf"));
}

} // namespace
