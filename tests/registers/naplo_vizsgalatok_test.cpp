// The collected examinations: the lines of the nine sources, and the export
// into a copy of the workbook template.
#include "naplo_fixture.h"

#include "platform/office/template_fill.h"
#include "platform/office/workbook.h"
#include "platform/os/desktop.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "registers/naplo_vizsgalatok.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <pugixml.hpp>
#include <xlsxwriter.h>
#include <zip.h>

namespace registerstest {
namespace {

// Checks the lines collected from nine examination tables for a period, and their export into a
// copy of a workbook template. SetUp posts dated records for one employee and one patient;
// collect() runs the query over them and flattens the result to strings, so a test compares order
// and content at once. The export test drives the form from an empty grid through bad templates
// and refused targets to a good save, then reads the file back, partly as a workbook and partly
// from its raw XML. makeTemplate() supplies headings, a stale row and a second sheet, which show
// what filling changes and what it leaves.
class Collection : public NaploTest {
protected:
    void SetUp() override
    {
        NaploTest::SetUp();
        // A failed ASSERT in the base set-up returns from that function alone, so without this
        // check the inserts below would run on a half-built client.
        if (HasFatalFailure())
            return;
        // One record of each source on 2014-03-05, the employee moved to a
        // second site of the employer in between.
        anna = employee(QStringLiteral("Kiss Anna"), 0, 0, QStringLiteral("1980-06-15"), QStringLiteral("123-456-789"));
        // Captured by reference, so successive visits get the log numbers 2014/1, 2014/2 and so
        // on, and no two share one.
        int n = 0;
        auto v = [&](const char* day = "2014-03-05") {
            return visit(anna, QLatin1String(day), QStringLiteral("Időszakos munkaköri"),
                         QStringLiteral("2014/%1").arg(++n));
        };
        // Starts with a comma because it is appended to a list of assignments; it cannot stand
        // alone as the third argument of record().
        const QString doctor = QStringLiteral(", alairas_nev = 'Dr. Orvos Olga', datum_ervenyes = '2015-03-05'");
        record(QStringLiteral("dolgozo_orvalk"), v(), QStringLiteral("fajta = 'időszakos', alkalmas = 'ideiglenesen nem alkalmas'") + doctor);
        record(QStringLiteral("dolgozo_gepalk"), v(), QStringLiteral("alkalmas = 'alkalmas'") + doctor);
        record(QStringLiteral("dolgozo_lofalk"), v(), QStringLiteral("alkalmas = 'alkalmatlan'") + doctor);
        // This source has a flag in place of a verdict text; with the flag false the collected
        // line shows "-" as its verdict but keeps the validity date and the doctor.
        record(QStringLiteral("dolgozo_foglalkoz"), v(), QStringLiteral("nemfoglalkozhat = false") + doctor);
        record(QStringLiteral("dolgozo_hajos"), v(), QStringLiteral("alkalmas_fedelzet = 'alkalmas'") + doctor);
        // Without the doctor fragment the record has neither signature nor validity, and the line
        // ends in "|-|-|" with an empty doctor.
        record(QStringLiteral("dolgozo_oltas"), v(), QStringLiteral("b_tetanusz = true"));
        record(QStringLiteral("dolgozo_ellatas"), v(), QStringLiteral("e_ekg = true"));
        record(QStringLiteral("dolgozo_bakter"), v());
        // Two other-fitness certificates: listed oldest first.
        record(QStringLiteral("dolgozo_egyebalk"), v("2014-03-06"), QStringLiteral("fajta = 'targonca', alkalmas = 'alkalmas'") + doctor);
        // Inserted after the certificate of 03-06 although it is a day older, so the oldest-first
        // listing cannot come from the order of insertion.
        record(QStringLiteral("dolgozo_egyebalk"), v(), QStringLiteral("fajta = 'emelőgép', alkalmas = 'alkalmas'") + doctor);
        // A record of another day.
        record(QStringLiteral("dolgozo_bakter"), v("2014-03-07"));
        // Runs after Anna's records are in: they belong to the old site while the employee now
        // points to the new one. A query that matched records to the employee's present site would
        // lose them.
        conn().exec(QStringLiteral("update dolgozo set dolgozo_tkod = $1 where dolgozo_kod = $2"), {site(acme), anna});
        // A patient.
        const qint64 p = employee(QStringLiteral("Beteg Béla"), 999999999, 999999999);
        // Filed under the employer key 999999999, which the test later passes as a filter to get
        // the patients. No birth date or TAJ was given above, so the values expected for Béla are
        // the defaults of employee().
        record(QStringLiteral("dolgozo_oltas"),
               visit(p, QStringLiteral("2014-03-05"), QStringLiteral("Védőoltások"), QStringLiteral("2014/p")),
               QStringLiteral("b_kullancs = true"));
    }
    // Joins the nine fields with "|". The two dates are turned into ISO text here, while
    // validUntil arrives as finished text, which is why one line can hold both 2014-03-05 and
    // 2015.03.05. as dates.
    static QString line(const registers::CollectedLine& l)
    {
        return QStringList{l.partner, l.employee, l.birth.toString(Qt::ISODate), l.taj, l.kind,
                           l.date.toString(Qt::ISODate), l.validUntil, l.verdict, l.doctor}
            .join(QLatin1Char('|'));
    }
    // Both ends of the period are included, so the same day given twice collects that day. A
    // partnerKod of 0 means no employer filter.
    QStringList collect(const char* first, const char* last, qint64 partnerKod = 0)
    {
        QStringList out;
        for (const auto& l : registers::CollectExaminations(conn(), QDate::fromString(QLatin1String(first), Qt::ISODate),
                                                            QDate::fromString(QLatin1String(last), Qt::ISODate), partnerKod))
            out << line(l);
        return out;
    }
    qint64 anna = 0;
};

TEST_F(Collection, NineSourcesInTheirOrder)
{
    const QString a = QStringLiteral("Acél Zrt.|Kiss Anna|1980-06-15|123-456-789|");
    const QString d = QStringLiteral("|2014-03-05|2015.03.05.|");
    // The sequence is that of the sources, not of dates or names; it matches the order in which
    // SetUp posts them. Where the source has a kind of its own (időszakos, emelőgép) that text
    // stands in the line, otherwise a fixed name of the source does.
    const QStringList annaDay{
        a + QStringLiteral("időszakos") + d + QStringLiteral("ideiglenesen nem alkalmas|Dr. Orvos Olga"),
        a + QStringLiteral("Gépjármű alkalmasági") + d + QStringLiteral("alkalmas|Dr. Orvos Olga"),
        a + QStringLiteral("Lőfegyver alkalmassági") + d + QStringLiteral("alkalmatlan|Dr. Orvos Olga"),
        a + QStringLiteral("Foglalkoztatás") + d + QStringLiteral("-|Dr. Orvos Olga"),
        a + QStringLiteral("Belvízi hajós") + d + QStringLiteral("alkalmas|Dr. Orvos Olga"),
        a + QStringLiteral("Oltás|2014-03-05|-|-|"),
        a + QStringLiteral("Ellátás|2014-03-05|-|-|"),
        a + QStringLiteral("Bakteriológia|2014-03-05|-|-|"),
        a + QStringLiteral("emelőgép") + d + QStringLiteral("alkalmas|Dr. Orvos Olga"),
    };
    const QString patient = QStringLiteral("Páciensek|Beteg Béla|1980-01-02|111-222-333|Oltás|2014-03-05|-|-|");

    // A day: only that day's records, the moved employee's included, every employer.
    QStringList day = collect("2014-03-05", "2014-03-05");
    // The patient's vaccination comes after Anna's nine lines instead of beside her own "Oltás"
    // line, so the source order holds within a person and not across the whole list.
    EXPECT_EQ(day, annaDay + QStringList{patient}) << joined(day);
    // One employer: the patients.
    EXPECT_EQ(collect("2014-03-05", "2014-03-05", 999999999), QStringList{patient});
    // A period: the other-fitness certificates oldest first, the rest newest first.
    const QStringList period = collect("2014-03-01", "2014-03-31", acme);
    // Nine lines of 03-05, the certificate of 03-06 and the bacteriology record of 03-07 make 11;
    // the patient belongs to another employer. It is an ASSERT because the checks below index up
    // to 10. Seven sources with one record each fill 0 to 6, so bacteriology takes 7 and 8 and the
    // other certificates 9 and 10.
    ASSERT_EQ(period.size(), 11) << joined(period);
    EXPECT_TRUE(period[7].contains(QStringLiteral("Bakteriológia|2014-03-07"))) << joined(period);
    EXPECT_TRUE(period[8].contains(QStringLiteral("Bakteriológia|2014-03-05"))) << joined(period);
    EXPECT_TRUE(period[9].contains(QStringLiteral("emelőgép|2014-03-05"))) << joined(period);
    EXPECT_TRUE(period[10].contains(QStringLiteral("targonca|2014-03-06"))) << joined(period);
}

// A template like the shipped one, with a second sheet; `active` marks the
// sheet the workbook opens on.
QString makeTemplate(const QString& path, int active = 0)
{
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* first = workbook_add_worksheet(wb, "Munka1");
    lxw_worksheet* second = workbook_add_worksheet(wb, "Jegyzet");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    const char* heads[] = {"Partner", "Dolgozó", "Születési dátum", "TAJ", "Vizsgálat", "Vizsgálat dátuma", "Érvényes",
                           "Minősítése"};
    // Both sheets get the same headings, so row 1 cannot tell which one was filled; the texts
    // written below it can.
    for (int c = 0; c < 8; ++c) {
        worksheet_write_string(first, 0, lxw_col_t(c), heads[c], bold);
        worksheet_write_string(second, 0, lxw_col_t(c), heads[c], bold);
    }
    worksheet_write_string(second, 1, 0, "megjegyzés", nullptr);
    // Rows count from 0, so this is cell A6. An export of ten rows covers it, while one into the
    // other sheet must leave it in place.
    worksheet_write_string(first, 5, 0, "régi sor", nullptr);
    worksheet_activate(active == 0 ? first : second);
    // The file is written here, and the workbook with its sheets and formats is freed; none of the
    // pointers may be used afterwards.
    workbook_close(wb);
    return path;
}

// The font size and alignment of a written cell, read from the file's parts.
struct CellStyle {
    double size = 0;
    QString horizontal, vertical;
};
// Follows the chain a workbook uses for styles: the cell's "s" attribute is an index into cellXfs,
// and that entry's fontId is an index into fonts. sheetPart is the path inside the zip and ref a
// cell name such as "A2".
CellStyle styleOf(const QString& path, const char* sheetPart, const char* ref)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    // Takes the unpacked size from the zip directory first, so the buffer fits the whole part and
    // one read fills it.
    auto read = [z](const char* name) {
        zip_stat_t st;
        zip_stat(z, name, 0, &st);
        QByteArray b(qsizetype(st.size), 0);
        zip_file_t* f = zip_fopen(z, name, 0);
        zip_fread(f, b.data(), st.size);
        zip_fclose(f);
        return b;
    };
    const QByteArray sheetXml = read(sheetPart), stylesXml = read("xl/styles.xml");
    // Closes the archive without writing to it. Both parts are already copied into byte arrays, so
    // parsing no longer needs it.
    zip_discard(z);
    pugi::xml_document sheet, styles;
    sheet.load_buffer(sheetXml.constData(), size_t(sheetXml.size()));
    styles.load_buffer(stylesXml.constData(), size_t(stylesXml.size()));
    const pugi::xml_node cell = sheet.select_node((std::string("//c[@r='") + ref + "']").c_str()).node();
    // A cell without the attribute gives 0, which is the first entry of cellXfs, the default
    // style.
    const int s = cell.attribute("s").as_int();
    pugi::xml_node xf = styles.child("styleSheet").child("cellXfs").first_child();
    // Indexes count from 0: s = 2 takes two steps from the first entry and ends on the third.
    for (int i = 0; i < s; ++i)
        xf = xf.next_sibling();
    pugi::xml_node font = styles.child("styleSheet").child("fonts").first_child();
    for (int i = 0; i < xf.attribute("fontId").as_int(); ++i)
        font = font.next_sibling();
    return {font.child("sz").attribute("val").as_double(), QString::fromUtf8(xf.child("alignment").attribute("horizontal").value()),
            QString::fromUtf8(xf.child("alignment").attribute("vertical").value())};
}

TEST_F(Collection, ExportIntoTheTemplate)
{
    auto* f = showForm<registers::TFormNaplo_Vizsgalatok>(QStringLiteral("TFormNaplo_Vizsgalatok"));
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->DBGridPartner->isVisible());
    // Declared before the hand-off object, whose callback holds a reference to it, so it outlives
    // that object.
    QList<QUrl> handedOff;
    // Catches the URLs the form would open on the desktop; returning true reports the opening as
    // successful, and no outside program starts during the test.
    os::ScopedDesktopHandOff handOff([&](const QUrl& url) { handedOff << url; return true; });
    const QString templatePath = app.settings.ExePath + registers::CollectionTemplate;
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("vizsgalatok.xlsx"));

    // Nothing collected yet.
    EXPECT_TRUE(f->SpeedButton36Click().isEmpty());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("A lekérdezés táblája üres!")});

    // The period choice puts 1 January of the current year into the start field, so the dates have
    // to be typed after it.
    f->RadioButton2->setChecked(true);
    EXPECT_EQ(f->DateEditKezd->date(), QDate(QDate::currentDate().year(), 1, 1));
    f->DateEditKezd->setText(QStringLiteral("2014.03.05."));
    f->DateEditVeg->setText(QStringLiteral("2014.03.05."));
    ASSERT_TRUE(f->ButtonNaploClick());
    // Anna's nine lines of that day and the patient's one.
    ASSERT_EQ(f->RxMemoryData1.recordCount(), 10);
    // The verdict keeps its whole text.
    EXPECT_EQ(f->DBGrid->model()->index(0, f->DBGrid->columnOf(QStringLiteral("vizsgalat_minosites"))).data().toString(),
              QStringLiteral("ideiglenesen nem alkalmas"));

    // No template, or one that is not a workbook: the message, nothing written.
    for (const QByteArray& content : {QByteArray(), QByteArray("nem munkafüzet"), QByteArray("PK\x03\x04 broken")}) {
        // Drops the messages of the previous pass, so the checks for a single message count this
        // pass alone.
        script.clear();
        QFile::remove(templatePath);
        if (!content.isEmpty()) {
            // Leaves scope before the click, which flushes and closes the file; the form then
            // finds the full content on disk.
            QFile t(templatePath);
            ASSERT_TRUE(t.open(QIODevice::WriteOnly));
            t.write(content);
        }
        EXPECT_TRUE(f->SpeedButton36Click().isEmpty());
        EXPECT_EQ(messages(), QStringList{QStringLiteral("Hiányzik a KAPRO_forgalmiadatok.xlsx fálj!")});
        EXPECT_EQ(script.shown().size(), 1);   // no save dialog either
        EXPECT_FALSE(QFile::exists(target));
    }
    QFile::remove(templatePath);
    makeTemplate(templatePath);

    // The save dialog cancelled: nothing written.
    script.clear();
    // An empty name is the scripted form of a cancelled dialog.
    script.answerNextFile(QString());
    EXPECT_TRUE(f->SpeedButton36Click().isEmpty());
    // Hidden files are listed too, so a temporary file left beside the target would show up.
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // A folder that does not exist: the error, and no file left behind.
    script.clear();
    script.answerNextFile(out.filePath(QStringLiteral("nincs/vizsgalatok.xlsx")));
    EXPECT_TRUE(f->SpeedButton36Click().isEmpty());
    EXPECT_EQ(messages().size(), 1);
    // Directories are included here, because the export must not create the absent folder either.
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(handedOff.isEmpty());

    script.clear();
    script.answerNextFile(target);
    // The click returns the path it wrote, and an empty string in the refused cases above; on
    // failure the shown messages are printed as the reason.
    ASSERT_EQ(f->SpeedButton36Click(), target) << messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(handedOff, QList<QUrl>{QUrl::fromLocalFile(target)});
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("vizsgalatok.xlsx")});

    const office::Workbook book = office::Workbook::open(target);
    ASSERT_EQ(book.sheetCount(), 2);
    const office::Sheet& s = book.sheet(0);
    EXPECT_EQ(s.cell(0, 0).text(), QStringLiteral("Partner"));
    EXPECT_EQ(s.cell(0, 7).text(), QStringLiteral("Minősítése"));
    // Dates go out in the dotted form, unlike the ISO text that line() builds for the comparison
    // of collected lines.
    const QStringList row2{QStringLiteral("Acél Zrt."), QStringLiteral("Kiss Anna"), QStringLiteral("1980.06.15."),
                           QStringLiteral("123-456-789"), QStringLiteral("időszakos"), QStringLiteral("2014.03.05."),
                           QStringLiteral("2015.03.05."), QStringLiteral("ideiglenesen nem alkalmas")};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(s.cell(1, c).text(), row2[c]) << c;
    EXPECT_TRUE(s.cell(1, 8).isEmpty());   // the doctor is not exported
    // Row 0 holds the headings, so the tenth record, the patient's, lands in row 10 and row 11 is
    // the first one behind the data.
    EXPECT_EQ(s.cell(10, 1).text(), QStringLiteral("Beteg Béla"));
    EXPECT_TRUE(s.cell(11, 0).isEmpty());  // the template's old rows are replaced
    EXPECT_EQ(book.sheet(1).cell(1, 0).text(), QStringLiteral("megjegyzés"));
    // A2 is the first cell written by the export. Its font size and centring are read from the
    // XML, and the template's own cells were given neither.
    const CellStyle st = styleOf(target, "xl/worksheets/sheet1.xml", "A2");
    EXPECT_EQ(st.size, 8);
    EXPECT_EQ(st.horizontal, QStringLiteral("center"));
    EXPECT_EQ(st.vertical, QStringLiteral("center"));
}

TEST(TemplateFill, WritesTheActiveSheet)
{
    QTemporaryDir dir;
    const QString tpl = makeTemplate(dir.filePath(QStringLiteral("sablon.xlsx")), 1);
    // Sheet indexes count from 0, so the second sheet is 1.
    EXPECT_EQ(office::activeSheet(tpl), 1);
    const QString target = dir.filePath(QStringLiteral("ki.xlsx"));
    // One row with a plain text, a null string and a text with outer spaces. The null must leave
    // its cell empty, and the spaces must survive the trip through XML.
    office::fillTemplate(tpl, target, {{QStringLiteral("a"), QString(), QStringLiteral(" b ")}});
    const office::Workbook book = office::Workbook::open(target);
    EXPECT_EQ(book.sheet(0).cell(1, 0).text(), QString());   // the first sheet untouched (its old row 6 stays)
    EXPECT_EQ(book.sheet(0).cell(5, 0).text(), QStringLiteral("régi sor"));
    EXPECT_EQ(book.sheet(1).cell(0, 0).text(), QStringLiteral("Partner"));
    // Data starts below the headings and replaces the "megjegyzés" that makeTemplate() put into
    // this cell.
    EXPECT_EQ(book.sheet(1).cell(1, 0).text(), QStringLiteral("a"));
    EXPECT_TRUE(book.sheet(1).cell(1, 1).isEmpty());
    EXPECT_EQ(book.sheet(1).cell(1, 2).text(), QStringLiteral(" b "));
}

TEST(TemplateFill, ShippedTemplateHasTheHeadings)
{
    // Reads the file beside the test program, not one built by makeTemplate(), so a change to its
    // headings or their order fails here.
    const QString shipped = QCoreApplication::applicationDirPath() + QLatin1Char('/') + registers::CollectionTemplate;
    const office::Workbook book = office::Workbook::open(shipped);
    QStringList heads;
    for (int c = 0; c < 8; ++c)
        heads << book.sheet(0).cell(0, c).text();
    EXPECT_EQ(heads, (QStringList{QStringLiteral("Partner"), QStringLiteral("Dolgozó"), QStringLiteral("Születési dátum"),
                                  QStringLiteral("TAJ"), QStringLiteral("Vizsgálat"), QStringLiteral("Vizsgálat dátuma"),
                                  QStringLiteral("Érvényes"), QStringLiteral("Minősítése")}));
    // Nothing but the heading row may be present; a sample row would count as a second one.
    EXPECT_EQ(book.sheet(0).rowCount(), 1);
}

} // namespace
} // namespace registerstest
