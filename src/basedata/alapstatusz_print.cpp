/*
 * Builds the base-status document of one employee from the data behind the form and from the
 * employee's history tables. The constructor sets up the panel of section ticks; Prepare reads
 * those ticks and puts together one composite report. Its main page is always made, and a section
 * is added only when its tick is set. The main page and the risk factors print values copied from
 * the visit row the form stands on, while the history sections bind their bands to queries opened
 * for the employee's key. Parts owns all of these queries and reports until the composite has been
 * prepared.
 */
#include "basedata/alapstatusz_print.h"

#include "basedata/alapstatusz_lists.h"
#include "basedata/dolgozo_alapstatusz.h"
#include "basedata/dolgozok_nyomtatas.h"
#include "basedata/employee_examinations.h"
#include "basedata/vakcinak.h"
#include "core/app.h"
#include "core/currentemployee.h"
#include "core/dm.h"
#include "core/printpanel.h"
#include "core/texthelpers.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/report/blocks.h"
#include "platform/report/report.h"

#include <QAbstractButton>
#include <QRegularExpression>
#include <QToolButton>

#include <memory>
#include <vector>

namespace basedata {

using report::BandKind;
using report::arial;

namespace {


// The reports and their data of one printing; they live until it is prepared.
struct Parts {
    // Members are destroyed in reverse order: the composite first, then the reports, then the data
    // sets. Keep the data first, because the reports hold pointers to it. The unique_ptr elements
    // also keep each object at one address while the vectors grow, so the references handed out by
    // add, query and table stay valid for the whole printing.
    std::vector<std::unique_ptr<db::DataSet>> data;
    std::vector<std::unique_ptr<report::Report>> reports;
    report::CompositeReport composite;

    // Creates a report and hands it to the composite at once, so the order of the add calls is the
    // order of the sections. Pass no rows for a report whose bands get finished texts; bands with
    // fields need the data set those fields belong to.
    report::Report& add(db::DataSet* rows = nullptr)
    {
        reports.push_back(std::make_unique<report::Report>());
        report::Report& r = *reports.back();
        r.setDataSet(rows);
        composite.add(r);
        return r;
    }
    // The statement must contain the parameter :dkod, as its value is set here for every query.
    // The query is opened before it is returned, so callers can bind it or walk it straight away.
    db::Query& query(db::Connection& conn, const QString& sql, qint64 dolgozoKod)
    {
        auto q = std::make_unique<db::Query>(&conn);
        q->readOnly = true;
        q->setSql(sql);
        q->setParam(QStringLiteral("dkod"), dolgozoKod);
        q->open();
        // Taken before the move: afterwards q is empty and *q would dereference null. The query
        // itself stays where it is on the heap, so the reference remains good.
        db::Query& ref = *q;
        data.push_back(std::move(q));
        return ref;
    }
    // The table comes back without fields and closed; the caller defines the fields and then opens
    // it. The downcast holds because the last element was created as a MemTable one line earlier.
    db::MemTable& table()
    {
        data.push_back(std::make_unique<db::MemTable>());
        return static_cast<db::MemTable&>(*data.back());
    }
};

// Relies on the naming rule of the history tables: the owner and key columns are the table name
// plus _dkod and _kod. One arg call fills every %1, so dolgozo_mutet gives "where
// dolgozo_mutet_dkod = :dkod order by datum_kelt, dolgozo_mutet_kod". The key settles the order of
// rows with the same date. The name becomes part of the SQL text, so pass only fixed table names,
// as the callers do.
QString historySql(const QString& table)
{
    return QStringLiteral("select * from %1 where %1_dkod = :dkod order by datum_kelt, %1_kod").arg(table);
}

// A caption and a field of the band's row.
void pair(report::Band& b, const QString& caption, const QString& field, double x, double y, double captionWidth,
          double width, bool date = false)
{
    // The value starts where the caption ends. With x 145, caption width 14 and width 31 the
    // caption covers 145 to 159 and the value 159 to 190, the right edge of the layout used
    // throughout.
    b.addText(caption, {x, y, captionWidth, 5}, arial(9, report::Bold));
    auto& e = b.addField(field, {x + captionWidth, y, width, 5}, arial(9));
    if (date)
        e.format = core::DateValueText;
}

// Heads every section after the main page. The employee's name is repeated here so that a
// section's sheet can be matched to its person without the main page.
void sectionTitle(report::Report& r, const QString& title, const QString& employee)
{
    auto& b = r.addBand(BandKind::Title, 16);
    b.addText(title, {0, 1, 190, 8}, arial(14, report::Bold), Qt::AlignHCenter);
    b.addText(QStringLiteral("Dolgozó neve: ") + employee, {0, 9, 190, 5}, arial(9));
    b.addHLine(0, 15, 190);
}

// A framed grid of values: a row caption, then one cell per column.
void valueGrid(report::Band& b, double y, const QStringList& columns, const QStringList& rows,
               const std::function<QString(int row, int column)>& field, double captionWidth = 30,
               double cellWidth = 30)
{
    // The heading row takes y to y + 5 and row r starts at y + (r + 1) * 5, so the grid needs 5 *
    // (rows + 1) of height below y. The caller must make the band tall enough: six rows from y =
    // 13 end at 48, eight rows at 58.
    const double h = 5;
    for (int c = 0; c < columns.size(); ++c)
        b.addText(columns[c], {captionWidth + c * cellWidth, y, cellWidth, h}, arial(8, report::Bold), Qt::AlignCenter)
            .frame = report::AllSides;
    for (int r = 0; r < rows.size(); ++r) {
        const double ry = y + (r + 1) * h;
        b.addText(rows[r], {0, ry, captionWidth, h}, arial(8, report::Bold)).frame = report::AllSides;
        // The function is called now, while the band is built, and only has to return the name of
        // the column for the cell. The value is read from the report's data set later, so the
        // function may use locals of its caller.
        for (int c = 0; c < columns.size(); ++c)
            b.addField(field(r, c), {captionWidth + c * cellWidth, ry, cellWidth, h}, arial(8), Qt::AlignCenter)
                .frame = report::AllSides;
    }
}

// A caption and a text of the band's row printed through the rich-text element.
void richChild(report::Band& after, const QString& caption, const QString& field, double captionWidth = 0)
{
    auto& c = after.addChild(7);
    if (!caption.isEmpty())
        c.addText(caption, {0, 1, captionWidth > 0 ? captionWidth : 190, 5}, arial(9, report::Bold));
    const double x = captionWidth > 0 ? captionWidth : 0;
    const double y = captionWidth > 0 ? 1 : 6;
    if (captionWidth <= 0)
        c.height = 12;
    c.addRichTextField(field, {x, y, 190 - x, 5}, arial(9));
}

std::vector<report::Element*> ticks(report::Band& b, const QPointF& at, const QStringList& captions,
                                    double captionWidth = 80)
{
    report::TickBoxLayout layout;
    layout.boxSize = 3.5;
    layout.step = 5;
    layout.captionWidth = captionWidth;
    layout.font = arial(8);
    return report::addTickBoxes(b, at, captions, layout);
}

} // namespace

// The form is the QObject parent, so this object is destroyed with it and m_form stays valid for
// as long as it is needed.
TAlapstatuszPrint::TAlapstatuszPrint(TFormDolgozo_Alapstatusz& form) : QObject(&form), m_form(form)
{
    setObjectName(QStringLiteral("AlapstatuszPrint"));
    // The position of a caption is the index by which SetHistory and Prepare address its tick
    // through the Section values. A caption that is moved, inserted or removed needs the same
    // change in Section, or the ticks will switch the wrong sections.
    PanelPrinterCenter = new core::TPanelPrinterCenter(
        &form, core::TPanelPrinterCenter::Tick,
        {QStringLiteral("Felírt gyógyszerek"), QStringLiteral("Műtétek, betegségek"), QStringLiteral("Ismert allergiák"),
         QStringLiteral("Spirometriai vizsgálatok"), QStringLiteral("Audiometriai  vizsgálatok"), QStringLiteral("Panaszok"),
         QStringLiteral("Labor eredmények"), QStringLiteral("Ellátás"), QStringLiteral("Családi anamnézis"),
         QStringLiteral("Kapott oltások"), QStringLiteral("Kockázati tényezők")});
    // The two buttons leave the risk factors as they are.
    for (auto [button, on] : {std::pair{PanelPrinterCenter->SpeedButtonAll, true},
                              std::pair{PanelPrinterCenter->SpeedButtonNone, false}}) {
        // Removes whatever the panel itself has connected to the click. Without this the panel's
        // own handling would run beside SetHistory and could change the risk-factor tick too.
        disconnect(button, &QToolButton::clicked, PanelPrinterCenter, nullptr);
        // The init capture copies the flag into the lambda; the structured binding ends with its
        // loop pass, while the click comes much later.
        connect(button, &QToolButton::clicked, this, [this, on = on] { SetHistory(on); });
    }
    PanelPrinterCenter->SpeedButtonAll->setText(QStringLiteral("Mind kijelöl"));
    PanelPrinterCenter->SpeedButtonNone->setText(QStringLiteral("Kijelölés visszavonása"));
}

void TAlapstatuszPrint::SetHistory(bool on)
{
    // Relies on the Section values from Gyogyszer to Oltas being consecutive, with both ends
    // included. A new history section must fall inside this range to follow the two buttons;
    // Kockazat has to stay outside it.
    for (int i = Gyogyszer; i <= Oltas; ++i)
        PanelPrinterCenter->SetChecked(i, on);
}

// Reads the form, the current employee and the ticks as they are at the moment of the call and
// saves nothing. Without an employee the key is 0 and the personal lines are empty, and without an
// open visit its values are empty, but the main page is still built.
report::Document TAlapstatuszPrint::Prepare()
{
    core::App& app = m_form.app();
    db::Connection& conn = m_form.dm().ZConnection;
    core::CurrentEmployee* employee = app.FormDolgozok;
    const qint64 dkod = employee ? employee->DolgozoKod() : 0;
    // Gives an empty string without an employee, so the lines of the main page need no check of
    // their own.
    auto person = [employee](const char* field) {
        return employee ? employee->Value(QLatin1String(field)).toString() : QString();
    };
    // The form's own query, read at the row it stands on. It is never moved here, so the document
    // shows the visit selected on the form, while the history sections cover all rows of the
    // employee.
    const db::Query& visit = m_form.ZQueryDolgozo_Alap;
    // A closed query, an empty one and an unknown column all give an empty string. A mistyped
    // column name therefore shows up only as a blank on paper, not as an error.
    auto visitText = [&visit](const QString& field) {
        const db::Field* f = visit.isActive() && !visit.isEmpty() ? visit.findField(field) : nullptr;
        return f ? f->asString() : QString();
    };
    // Stays empty when there is no employee or the partner query is closed or has no row.
    QString employer;
    if (employee) {
        const db::Query& p = employee->ZQueryPartner();
        if (p.isActive() && !p.isEmpty())
            employer = p.fieldByName(QStringLiteral("nev")).asString();
    }
    const QString name = person("nev");
    auto ticked = [this](Section s) { return PanelPrinterCenter->IsChecked(s); };
    Parts parts;

    // --- the main page
    {
        // Added without a data set and without asking for a tick, so a printing with nothing
        // ticked still consists of this page. Its values are put in as finished texts because
        // there is no row to bind fields to.
        report::Report& r = parts.add();
        r.title = QStringLiteral("ALAPSTÁTUSZ");
        auto& t = r.addBand(BandKind::Title, 12);
        t.addText(QStringLiteral("ALAPSTÁTUSZ"), {0, 1, 190, 9}, arial(16, report::Bold), Qt::AlignHCenter);
        const QDate birth = employee ? employee->Value(QStringLiteral("datum_szuletes")).toDate() : QDate();
        const QDate visitDate = visit.isActive() && !visit.isEmpty()
            ? visit.fieldByName(QStringLiteral("datum_kelt")).asDate() : QDate();
        // The band height and the closing rule follow from the number of entries, so a line can be
        // added or removed here alone. With 13 lines the band is 5.5 * 13 + 3 = 74.5 high and the
        // rule lies at 73.5.
        const std::pair<QString, QString> lines[] = {
            {QStringLiteral("Dolgozó neve:"), name},
            {QStringLiteral("Születési neve:"), person("leanykorinev")},
            {QStringLiteral("Anyja neve:"), person("anyn")},
            {QStringLiteral("Születés helye:"), person("szuletes_hely")},
            {QStringLiteral("Születés ideje:"), core::DateToText(birth)},
            {QStringLiteral("Állampolgársága:"), CitizenshipText(person("allampolgar"))},
            {QStringLiteral("Lakcíme:"), AddressLine(person("isz"), person("telepules"), person("cim"))},
            {QStringLiteral("Telefon:"), person("telefon")},
            {QStringLiteral("TAJ szám:"), person("taj")},
            {QStringLiteral("Vizsgálat ideje:"), core::DateToText(visitDate)},
            {QStringLiteral("Vizsgálat fajtája:"), visitText(QStringLiteral("vizsgalatfajta"))},
            {QStringLiteral("Vizsgálat minősítése:"), visitText(QStringLiteral("alkalmas"))},
            {QStringLiteral("Munkahelye:"), employer},
        };
        auto& who = r.addBand(BandKind::Detail, 5.5 * std::size(lines) + 3);
        double y = 1;
        for (const auto& [caption, value] : lines) {
            who.addText(caption, {0, y, 40, 5}, arial(9, report::Bold));
            who.addText(value, {40, y, 150, 5}, arial(9));
            y += 5.5;
        }
        who.addHLine(0, y + 1, 190);

        const QVector<FindingList>& findings = FindingLists();
        // Colour vision is left out because it prints in the eye band together with its chart;
        // otherwise it would appear twice and lengthen the columns.
        QStringList body;
        for (const FindingList& f : findings)
            if (f.column != QLatin1String("szem_szinlatas"))
                body << f.column;
        // Rounded up so that the left column takes the odd one. With 19 findings half is 10: ten
        // on the left, nine on the right. The band gets 8 for its heading, 5 for each row and 18
        // for the measurements below.
        const int half = int(body.size() + 1) / 2;
        auto& org = r.addBand(BandKind::Detail, 8 + 5 * half + 18);
        org.addText(QStringLiteral("Szervezet"), {0, 1, 190, 6}, arial(11, report::Bold));
        for (int i = 0; i < body.size(); ++i) {
            // Needs no null check, since the names in body were collected from the same lists.
            const FindingList* f = FindingListOf(body[i]);
            // The second half starts again from the top at x = 95. With half = 10, finding 12 goes
            // to x 95 and y 8 + 5 * 2 = 18, beside finding 2.
            const double x = i < half ? 0 : 95;
            const double fy = 8 + 5 * (i < half ? i : i - half);
            org.addText(f->label, {x, fy, 30, 5}, arial(8, report::Bold));
            org.addMemo(visitText(f->column), {x + 30, fy, 63, 5}, arial(8));
        }
        // A measurement prints with its unit only when it is set.
        const struct {
            const char* caption;
            const char* field;
            const char* unit;
        } measures[] = {{"Vérnyomás:", "vernyomas", " Hgmm"}, {"Pulzus:", "pulzus", " /min"},
                        {"Magasság:", "magassag", " cm"},    {"Testsúly:", "testsuly", " Kg"},
                        {"BMI:", "bmi", ""}};
        // Three measurements to a row, 63 apart. With half = 10 the first row is at 60, and the
        // fourth and fifth items (i = 3 and 4) go to 66 at x 0 and 63, which the 18 units reserved
        // in the band height cover. A seventh item would open a third row and need a taller band.
        double my = 8 + 5 * half + 2;
        for (int i = 0; i < int(std::size(measures)); ++i) {
            // Trimmed so that a value of blanks counts as not set and does not leave a lone unit
            // on the page. A value of "0" is not empty and prints with its unit.
            const QString value = visitText(QLatin1String(measures[i].field)).trimmed();
            const double x = (i % 3) * 63;
            const double yy = my + (i / 3) * 6;
            org.addText(QString::fromUtf8(measures[i].caption), {x, yy, 22, 5}, arial(9, report::Bold));
            org.addText(value.isEmpty() ? QString() : value + QString::fromUtf8(measures[i].unit), {x + 22, yy, 40, 5},
                        arial(9));
        }

        auto& eyes = r.addBand(BandKind::Detail, 40);
        eyes.addText(QStringLiteral("Látás (szem)"), {0, 1, 190, 6}, arial(11, report::Bold));
        const QStringList columns{QStringLiteral("Alap visus"), QStringLiteral("Korrekciós üveg adatai"),
                                  QStringLiteral("Korrigált visus")};
        const QStringList rows{QStringLiteral("Jobb szem"), QStringLiteral("Bal szem")};
        // Drawn by hand rather than with valueGrid, which binds fields to a data set that this
        // report lacks. The measures are chosen to fit: the columns end at 30 + 3 * 50 = 180, and
        // the second eye's row ends at 23, above the colour-vision line at 26.
        const double gx = 30, cw = 50, h = 5;
        for (int c = 0; c < columns.size(); ++c)
            eyes.addText(columns[c], {gx + c * cw, 8, cw, h}, arial(8, report::Bold), Qt::AlignCenter).frame =
                report::AllSides;
        for (int row = 0; row < rows.size(); ++row) {
            const QString side = row == 0 ? QStringLiteral("szem_jobb") : QStringLiteral("szem_bal");
            // The three columns of an eye share a stem: szem_jobb, szem_jobb_uveg and
            // szem_jobb_plusz for the right one. Their order must match the headings above.
            const QStringList fields{side, side + QStringLiteral("_uveg"), side + QStringLiteral("_plusz")};
            eyes.addText(rows[row], {0, 8 + (row + 1) * h, gx, h}, arial(8, report::Bold)).frame = report::AllSides;
            for (int c = 0; c < fields.size(); ++c)
                eyes.addText(visitText(fields[c]), {gx + c * cw, 8 + (row + 1) * h, cw, h}, arial(8), Qt::AlignCenter)
                    .frame = report::AllSides;
        }
        eyes.addText(QStringLiteral("Színlátás:"), {0, 26, 25, 5}, arial(9, report::Bold));
        eyes.addText(visitText(QStringLiteral("szem_szinlatas")), {25, 26, 70, 5}, arial(9));
        eyes.addText(QStringLiteral("Vizsg. tábla:"), {95, 26, 25, 5}, arial(9, report::Bold));
        eyes.addText(visitText(QStringLiteral("szem_tabla")), {120, 26, 70, 5}, arial(9));
        eyes.addText(QStringLiteral("Egyéb:"), {0, 32, 25, 5}, arial(9, report::Bold));
        eyes.addRichText(visitText(QStringLiteral("szem_egyeb")), {25, 32, 165, 5}, arial(9));
        auto& other = r.addBand(BandKind::Detail, 8);
        other.addText(QStringLiteral("Egyéb:"), {0, 1, 25, 5}, arial(9, report::Bold));
        other.addRichText(visitText(QStringLiteral("egyeb")), {25, 1, 165, 5}, arial(9));
    }

    // --- the simple history sections
    auto simple = [&](const QString& table, const QString& title, const std::function<void(report::Band&)>& fill,
                      double height) {
        db::Query& q = parts.query(conn, historySql(table), dkod);
        report::Report& r = parts.add(&q);
        r.title = title;
        sectionTitle(r, title, name);
        auto& d = r.addBand(BandKind::Detail, height);
        fill(d);
        d.addHLine(0, height - 0.5, 190, report::pen(0.1));
    };
    if (ticked(Gyogyszer))
        simple(QStringLiteral("dolgozo_gyogyszer"), QStringLiteral("Felírt gyógyszerek"), [](report::Band& d) {
            pair(d, QStringLiteral("Gyógyszer:"), QStringLiteral("nev"), 0, 1, 22, 120);
            pair(d, QStringLiteral("Dátum:"), QStringLiteral("datum_kelt"), 145, 1, 14, 31, true);
        }, 7);
    if (ticked(Mutet))
        simple(QStringLiteral("dolgozo_mutet"), QStringLiteral("Műtétek, betegségek"), [](report::Band& d) {
            pair(d, QStringLiteral("BNO:"), QStringLiteral("who"), 0, 1, 12, 25);
            pair(d, QStringLiteral("Műtét, betegség:"), QStringLiteral("nev"), 40, 1, 30, 75);
            pair(d, QStringLiteral("Dátum:"), QStringLiteral("datum_kelt"), 145, 1, 14, 31, true);
            d.addText(QStringLiteral("Megjegyzés:"), {0, 7, 22, 5}, arial(9, report::Bold));
            d.addMemoField(QStringLiteral("megjegyzes"), {22, 7, 168, 5}, arial(9));
        }, 13);
    if (ticked(Allergia))
        simple(QStringLiteral("dolgozo_allergia"), QStringLiteral("Ismert allergiák"), [](report::Band& d) {
            pair(d, QStringLiteral("Allergia:"), QStringLiteral("nev"), 0, 1, 18, 120);
            pair(d, QStringLiteral("Dátum:"), QStringLiteral("datum_kelt"), 145, 1, 14, 31, true);
            d.addText(QStringLiteral("Megjegyzés:"), {0, 7, 22, 5}, arial(9, report::Bold));
            d.addMemoField(QStringLiteral("megjegyzes"), {22, 7, 168, 5}, arial(9));
        }, 13);
    if (ticked(Spirometria))
        simple(QStringLiteral("dolgozo_spirometria"), QStringLiteral("Spirometria"), [](report::Band& d) {
            pair(d, QStringLiteral("Oxigén saturáció:"), QStringLiteral("oxigen"), 0, 1, 32, 40);
            pair(d, QStringLiteral("Dátum:"), QStringLiteral("datum_kelt"), 145, 1, 14, 31, true);
            d.addText(QStringLiteral("Megjegyzés:"), {0, 7, 22, 5}, arial(9, report::Bold));
            d.addField(QStringLiteral("megjegyzes"), {22, 7, 168, 5}, arial(9));
            // rows and keys run in parallel, so change them together. The names of the columns do
            // not follow the captions everywhere: "FEV 1%" is read from fevs and "25/75" from
            // szam.
            const QStringList rows{QStringLiteral("FVC"), QStringLiteral("FEV1"), QStringLiteral("FEV 1%"),
                                   QStringLiteral("PEF"), QStringLiteral("25/75"), QStringLiteral("FET")};
            const QStringList keys{QStringLiteral("fvc"), QStringLiteral("fev"), QStringLiteral("fevs"),
                                   QStringLiteral("pef"), QStringLiteral("szam"), QStringLiteral("fet")};
            // The suffix selects the normal or the abnormal column of a measure: row 2, column 1
            // gives fevs_k. The grid runs from 13 to 48, which is why the band height is 50.
            valueGrid(d, 13, {QStringLiteral("Normál"), QStringLiteral("Kóros")}, rows, [keys](int r, int c) {
                return keys[r] + (c == 0 ? QStringLiteral("_n") : QStringLiteral("_k"));
            });
        }, 50);
    if (ticked(Audio))
        simple(QStringLiteral("dolgozo_audio"), QStringLiteral("Audiometria"), [](report::Band& d) {
            pair(d, QStringLiteral("Suttogó beszéd:"), QStringLiteral("beszed"), 0, 1, 30, 60);
            pair(d, QStringLiteral("Dátum:"), QStringLiteral("datum_kelt"), 145, 1, 14, 31, true);
            d.addText(QStringLiteral("Megjegyzés:"), {0, 7, 22, 5}, arial(9, report::Bold));
            d.addField(QStringLiteral("megjegyzes"), {22, 7, 168, 5}, arial(9));
            QStringList rows;
            // The position in this list gives the number in the column name, not the frequency
            // itself. Inserting or reordering frequencies would shift the readings to other rows.
            for (const char* hz : {"125", "250", "500", "1000", "2000", "4000", "6000", "8000"})
                rows << QLatin1String(hz) + QStringLiteral(" Hz");
            valueGrid(d, 13, {QStringLiteral("Bal [dB]"), QStringLiteral("Jobb [dB]")}, rows, [](int r, int c) {
                // b1 to b8 hold the left ear and j1 to j8 the right; counting starts at 1, so 1000
                // Hz (row 3) of the right ear is j4. Nine lines of 5 from y = 13 end at 58, inside
                // the 61 of the band.
                return (c == 0 ? QStringLiteral("b") : QStringLiteral("j")) + QString::number(r + 1);
            });
        }, 61);
    if (ticked(Panasz))
        simple(QStringLiteral("dolgozo_panasz"), QStringLiteral("Panaszok"), [](report::Band& d) {
            pair(d, QStringLiteral("Dátum:"), QStringLiteral("datum_kelt"), 0, 1, 14, 31, true);
            d.addText(QStringLiteral("Megjegyzés:"), {0, 7, 22, 5}, arial(9, report::Bold));
            // The text of a complaint comes from the column panasz, although it is captioned like
            // the remarks of the other sections.
            d.addMemoField(QStringLiteral("panasz"), {22, 7, 168, 5}, arial(9));
        }, 13);

    // --- family history
    if (ticked(Csalad)) {
        // Not done with simple, because a record here is a detail band followed by a chain of
        // child bands, and the closing rule belongs to the last of them.
        db::Query& q = parts.query(conn, historySql(QStringLiteral("dolgozo_csalad")), dkod);
        report::Report& r = parts.add(&q);
        r.title = QStringLiteral("Családi anamnézis");
        sectionTitle(r, r.title, name);
        auto& d = r.addBand(BandKind::Detail, 50);
        d.addText(QStringLiteral("1. Családi anamnézis: "), {0, 1, 45, 5}, arial(9, report::Bold));
        d.addText(QStringLiteral("(szülők, testvérek): szívbetegség, magas vérnyomás, agyvérzés, gümőkór, cukorbetegség, ideg-,"),
                  {0, 6, 190, 4}, arial(7));
        d.addText(QStringLiteral("elmebetegség, epilepszia, iszákosság, egyéb betegség előfordulása"), {0, 10, 190, 4}, arial(7));
        // There are seven headings but six suffixes: the first six columns are tick boxes, and the
        // seventh is a free text with its own column, apa_egyeb and so on. Adding a disease means
        // a new heading before the last one, a suffix at the same position, and new values for the
        // fixed 6 that marks the text column.
        const QStringList columns{QStringLiteral("Szív -érrendszer"), QStringLiteral("Légzőszervi"), QStringLiteral("Daganat"),
                                  QStringLiteral("Emésztőszervi"), QStringLiteral("Anyagcsere"), QStringLiteral("Pszichológiai"),
                                  QStringLiteral("Egyéb")};
        const QStringList suffix{QStringLiteral("_sziv"), QStringLiteral("_legzo"), QStringLiteral("_daganat"),
                                 QStringLiteral("_emeszto"), QStringLiteral("_anyag"), QStringLiteral("_psziho")};
        const QStringList who{QStringLiteral("Apa"), QStringLiteral("Anya"), QStringLiteral("Testvér")};
        const QStringList prefix{QStringLiteral("apa"), QStringLiteral("anya"), QStringLiteral("teso")};
        const double x0 = 20, cw = 20, y0 = 16, h = 6;
        for (int c = 0; c < columns.size(); ++c)
            d.addText(columns[c], {x0 + c * cw, y0, c == 6 ? 50 : cw, h}, arial(7, report::Bold), Qt::AlignCenter)
                .frame = report::AllSides;
        for (int row = 0; row < 3; ++row) {
            const double y = y0 + (row + 1) * h;
            d.addText(who[row], {0, y, x0, h}, arial(8, report::Bold)).frame = report::AllSides;
            for (int c = 0; c < suffix.size(); ++c) {
                d.addRect({x0 + c * cw, y, cw, h});
                // The column name is the relative's prefix plus the suffix, for example
                // anya_daganat. The 4 by 4 box is centred in its 20 by 6 cell: in the first column
                // it covers x 28 to 32 of the cell from 20 to 40, with 1 free above and below.
                d.addCheckBox(prefix[row] + suffix[c], {x0 + c * cw + cw / 2 - 2, y + 1, 4, 4}, report::Mark::Tick);
            }
            d.addRichTextField(prefix[row] + QStringLiteral("_egyeb"), {x0 + 6 * cw, y, 50, h}, arial(8)).frame =
                report::AllSides;
        }
        auto& personal = d.addChild(20);
        personal.addText(QStringLiteral("2. Személyi anamnézis: "), {0, 1, 60, 5}, arial(9, report::Bold));
        pair(personal, QStringLiteral("Dohányzás:"), QStringLiteral("dohanyzas"), 0, 7, 22, 70);
        pair(personal, QStringLiteral("Alkohol fogyasztás:"), QStringLiteral("alkohol"), 95, 7, 35, 60);
        pair(personal, QStringLiteral("Táplálkozás:"), QStringLiteral("taplalek"), 0, 13, 22, 70);
        pair(personal, QStringLiteral("Sport:"), QStringLiteral("sport"), 95, 13, 35, 60);
        // The end of the chain of child bands. Each new band is attached to the last one and then
        // takes its place, so the bands follow each other in the order of the calls below. The
        // lambda captures the pointer itself by reference, which lets it move the end on.
        report::Band* last = &personal;
        auto rich = [&last](const QString& caption, const QString& field) {
            auto& c = last->addChild(12);
            c.addText(caption, {0, 1, 190, 5}, arial(9, report::Bold));
            c.addRichTextField(field, {0, 6, 190, 5}, arial(9));
            last = &c;
        };
        rich(QStringLiteral("a) gyermekkori betegségek (fertőző és reumás láz is): "), QStringLiteral("gyermekkori"));
        {
            // This row of boxes is added by hand between a) and b), so last has to be moved on
            // here too. Otherwise b) would be attached to the band of a) and not to the boxes.
            auto& c = last->addChild(7);
            std::vector<report::Element*> boxes;
            const char* caps[] = {"HIV fertőzött", "HCV vírushordozó", "HBV vírushordozó"};
            const char* fields[] = {"hiv", "hcv", "hbv"};
            for (int i = 0; i < 3; ++i) {
                c.addCheckBox(QLatin1String(fields[i]), {i * 60.0, 1.5, 4, 4}, report::Mark::Tick);
                c.addText(QString::fromUtf8(caps[i]), {i * 60.0 + 6, 1, 50, 5}, arial(9));
            }
            last = &c;
        }
        // The letters are part of the captions, so moving or inserting a question also means
        // relettering the ones after it.
        rich(QStringLiteral("b) belszervi betegségek: "), QStringLiteral("belszervi"));
        rich(QStringLiteral("c) érzékszervi betegségek:"), QStringLiteral("erzekszervi"));
        rich(QStringLiteral("d) idegrendszeri betegségek (epilepszia stb.): "), QStringLiteral("idegrendszeri"));
        rich(QStringLiteral("e) sérülés (baleset) megnevezése, időpontja"), QStringLiteral("baleset"));
        rich(QStringLiteral("f) gyógyintézeti kezelésben részesült (hol, mikor): "), QStringLiteral("gyogyintezet"));
        rich(QStringLiteral("g) van-e betegségből, vagy balesetből eredő munka-csökkenés: "), QStringLiteral("munkacsokkenes"));
        rich(QStringLiteral("Az egészségi állapotra vonatkozó jelen panaszok:"), QStringLiteral("megjegyzes"));
        auto& end = last->addChild(8);
        end.addText(QStringLiteral("3. Egyéb:"), {0, 1, 60, 5}, arial(9, report::Bold));
        end.addHLine(0, 7.5, 190, report::pen(0.1));
    }

    // --- care
    if (ticked(Ellatas)) {
        // Like the family history, a record is built from a detail band and chained children, here
        // one child for each group of boxes.
        db::Query& q = parts.query(conn, historySql(QStringLiteral("dolgozo_ellatas")), dkod);
        report::Report& r = parts.add(&q);
        r.title = QStringLiteral("Ellátás");
        sectionTitle(r, r.title, name);
        auto& d = r.addBand(BandKind::Detail, 12);
        pair(d, QStringLiteral("Dátum:"), QStringLiteral("datum_kelt"), 0, 1, 14, 31, true);
        d.addText(QStringLiteral("Megjegyzés:"), {0, 6, 22, 5}, arial(9, report::Bold));
        d.addMemoField(QStringLiteral("megjegyzes"), {22, 6, 168, 5}, arial(9));
        struct Group {
            QString title;
            QVector<std::pair<QString, QString>> boxes;
        };
        // Each box pairs a caption with a boolean column of dolgozo_ellatas. The names must match
        // the table exactly, unusual spellings such as e_egyebhyelyben included, because the boxes
        // are bound by name.
        const Group groups[] = {
            {QStringLiteral(" Szűrővizsgálat"),
             {{QStringLiteral("Szív- és érrendszeri"), QStringLiteral("s_sziv")}, {QStringLiteral("Mozgásszervi"), QStringLiteral("s_mozgas")},
              {QStringLiteral("Légzőrendszeri"), QStringLiteral("s_legzo")}, {QStringLiteral("Idegrendszeri"), QStringLiteral("s_ideg")},
              {QStringLiteral("Daganatos"), QStringLiteral("s_daganat")}, {QStringLiteral("Egyéb"), QStringLiteral("s_egyeb")}}},
            {QStringLiteral(" Sürgős, heveny ellátás "),
             {{QStringLiteral("Baleset"), QStringLiteral("baleset")}, {QStringLiteral("Munkabaleset"), QStringLiteral("munkabaleset")},
              {QStringLiteral("Heveny rosszullét"), QStringLiteral("hevenyr")},
              {QStringLiteral("Foglalkozási betegség miatti ellátás"), QStringLiteral("fbetegseg")},
              {QStringLiteral("Fokozott expozíció miatti ellátás"), QStringLiteral("fexpozicio")}}},
            {QStringLiteral(" Egyéb "),
             {{QStringLiteral("EKG üzemi rendelőben"), QStringLiteral("e_ekg")},
              {QStringLiteral("Audiometriás szűrés helyben"), QStringLiteral("e_audiohelyben")},
              {QStringLiteral("Légzésfunkciós vizsgálat helyben"), QStringLiteral("e_legzeshelyben")},
              {QStringLiteral("Egyéb műszeres vizsgálat helyben"), QStringLiteral("e_egyebhyelyben")},
              {QStringLiteral("Laborba utalás"), QStringLiteral("e_labor")}}},
            {QStringLiteral(" Gondozói tevékenység "),
             {{QStringLiteral("Foglalkozási beteg"), QStringLiteral("g_foglalkozasi")}, {QStringLiteral("Rehabilitált beteg"), QStringLiteral("g_rehab")},
              {QStringLiteral("Szív- érrendszeri beteg"), QStringLiteral("g_sziv")}, {QStringLiteral("Mozgásszervi beteg"), QStringLiteral("g_mozgas")},
              {QStringLiteral("Anyagcsere beteg"), QStringLiteral("g_anyag")}, {QStringLiteral("Idegrendszeri beteg"), QStringLiteral("g_ideg")},
              {QStringLiteral("Légzőrendszeri beteg"), QStringLiteral("g_legzo")}, {QStringLiteral("Emésztőszervi beteg"), QStringLiteral("g_emeszto")},
              {QStringLiteral("Vulnerábilis"), QStringLiteral("g_vulnerabilis")}, {QStringLiteral("Terhesség"), QStringLiteral("g_terhes")},
              {QStringLiteral("Idősek"), QStringLiteral("g_idosek")}, {QStringLiteral("Fiatalkorúak"), QStringLiteral("g_fiatal")},
              {QStringLiteral(" Egyéb "), QStringLiteral("g_egyeb")}}},
        };
        report::Band* last = &d;
        for (const Group& g : groups) {
            // Boxes go in two columns filled row by row, and the number of rows is rounded up.
            // Five boxes take 3 rows and a band of 7 + 15 = 22; the 13 of the last group take 7
            // rows and 42.
            const int rows = int(g.boxes.size() + 1) / 2;
            auto& c = last->addChild(7 + rows * 5);
            c.addText(g.title, {0, 1, 190, 5}, arial(9, report::Bold));
            for (int i = 0; i < g.boxes.size(); ++i) {
                const double x = (i % 2) * 95, y = 7 + (i / 2) * 5;
                c.addCheckBox(g.boxes[i].second, {x, y + 0.5, 3.5, 3.5}, report::Mark::Tick);
                c.addText(g.boxes[i].first, {x + 5, y, 88, 4.5}, arial(8));
            }
            // The free text is printed beside the last box, at the place computed for that box and
            // shifted right past its caption. With 13 boxes the last index is 12: left column, row
            // 6, so x = 25 and y = 7 + 30 = 37. This works only while g_egyeb stays last in its
            // group. back() also requires that no group is empty.
            if (g.boxes.back().second == QLatin1String("g_egyeb"))
                c.addField(QStringLiteral("g_egyebszov"), {(int(g.boxes.size() - 1) % 2) * 95 + 25.0,
                                                           7 + (int(g.boxes.size() - 1) / 2) * 5.0, 65, 4.5}, arial(8));
            last = &c;
        }
        last->addChild(2).addHLine(0, 1, 190, report::pen(0.1));
    }

    // --- laboratory: each request with its own rows; two reads for all of them
    if (ticked(Labor)) {
        // The requests are read once and serve as the master rows of both the blood and the urine
        // report.
        db::Query& requests = parts.query(conn, historySql(QStringLiteral("dolgozo_labor")), dkod);
        // Fetches the result rows of all the employee's requests in one go, through a join, since
        // the result tables refer to the request and not to the employee. The rows of one request
        // come together, sorted by name and then by key.
        auto rowsOf = [&](const QString& table) -> db::Query& {
            return parts.query(conn,
                               QStringLiteral("select r.* from %1 r join dolgozo_labor l on l.dolgozo_labor_kod = r.%1_lkod\n"
                                              "where l.dolgozo_labor_dkod = :dkod order by r.%1_lkod, r.megnevezes, r.%1_kod")
                                   .arg(table),
                               dkod);
        };
        db::Query& blood = rowsOf(QStringLiteral("dolgozo_labor_ver"));
        db::Query& urine = rowsOf(QStringLiteral("dolgozo_labor_vizelet"));
        for (auto [rows, caption] : {std::pair{&blood, QStringLiteral("Labor adatok rögzítése (Vér)")},
                                     std::pair{&urine, QStringLiteral("Labor adatok rögzítése (Vizelet)")}}) {
            // Both passes bind the same requests, so every request is listed once under blood and
            // once under urine.
            report::Report& r = parts.add(&requests);
            r.title = QStringLiteral("Laboradatok");
            sectionTitle(r, QStringLiteral("Laboradatok"), name);
            auto& head = r.addBand(BandKind::Title, 8);
            head.addText(caption, {0, 1, 190, 6}, arial(11, report::Bold));
            auto& d = r.addBand(BandKind::Detail, 7);
            pair(d, QStringLiteral("Dátum:"), QStringLiteral("datum_kelt"), 0, 1, 14, 31, true);
            pair(d, QStringLiteral("Vizsgálat oka:"), QStringLiteral("vizsgalat_oka"), 50, 1, 26, 114);
            const QString link = rows == &blood ? QStringLiteral("dolgozo_labor_ver_lkod")
                                                : QStringLiteral("dolgozo_labor_vizelet_lkod");
            // A plain copy of the pointer for the lambda below, as a structured binding cannot be
            // captured directly in every C++ standard.
            db::Query* own = rows;
            // Runs while the composite is being prepared, after this loop has ended. So the row
            // set and the link column are captured by value, and the one reference is to a query
            // that parts keeps alive. For each request it narrows the rows to those of that
            // request before the sub-detail walks them; without it every request would list the
            // results of all.
            d.beforePrint = [&requests, own, link](report::Band&) {
                const qint64 kod = requests.fieldByName(QStringLiteral("dolgozo_labor_kod")).asInteger();
                // The key is copied into the filter, which stays in force after this callback has
                // returned, until the next request replaces it.
                own->setFilter([link, kod](const db::DataSet& ds, int) {
                    return ds.fieldByName(link).asInteger() == kod;
                });
                return true;
            };
            auto& sub = r.addSubDetail(*rows, 5);
            // Each column begins where the previous one ends, and the last ends at 168 + 22 = 190.
            // The fields below repeat these positions, so a width has to be changed in both
            // places.
            const struct {
                const char* caption;
                double x, w;
            } columns[] = {{"Megnevezés", 0, 55}, {"Rövidítés", 55, 22}, {"Mértékegység", 77, 25},
                           {"Referencia érték", 102, 38}, {"Mért (labor) adat", 140, 28}, {"Eltérés", 168, 22}};
            auto& subHead = sub.addHeader(6);
            for (const auto& c : columns)
                subHead.addText(QString::fromUtf8(c.caption), {c.x, 0.5, c.w, 5}, arial(8, report::Bold)).frame =
                    report::BottomSide;
            sub.addField(QStringLiteral("megnevezes"), {0, 0, 55, 5}, arial(8));
            sub.addField(QStringLiteral("rovidites"), {55, 0, 22, 5}, arial(8));
            sub.addField(QStringLiteral("egyseg"), {77, 0, 25, 5}, arial(8));
            // The reference range shares one heading of 38: the lower limit is right-aligned in
            // 18, the dash takes 2 and the upper limit 18, so the two limits stand close to the
            // dash.
            sub.addField(QStringLiteral("refalso"), {102, 0, 18, 5}, arial(8), Qt::AlignRight);
            sub.addText(QStringLiteral("-"), {120, 0, 2, 5}, arial(8));
            sub.addField(QStringLiteral("reffelso"), {122, 0, 18, 5}, arial(8));
            sub.addField(QStringLiteral("mert"), {140, 0, 28, 5}, arial(8));
            sub.addField(QStringLiteral("elteres"), {168, 0, 22, 5}, arial(8));
        }
    }

    // --- vaccinations: one line per kind the row records
    if (ticked(Oltas)) {
        db::Query& q = parts.query(conn, historySql(QStringLiteral("dolgozo_oltas")), dkod);
        // A vaccination row holds every kind side by side in its own columns, while the report
        // needs one line for each kind given. The rows are therefore turned into this table first.
        // A record with no kind marked gives no line, and so no heading either.
        db::MemTable& lines = parts.table();
        lines.addField(QStringLiteral("oltas"), db::FieldType::Integer);
        lines.addField(QStringLiteral("datum_kelt"), db::FieldType::Date);
        lines.addField(QStringLiteral("nev"), db::FieldType::Text, 300);
        lines.addField(QStringLiteral("gyari"), db::FieldType::Text, 100);
        lines.open();
        for (q.first(); !q.eof(); q.next()) {
            for (const VaccineKind& k : VaccineKinds()) {
                if (!q.fieldByName(k.given).asBool())
                    continue;
                QString product = q.fieldByName(k.product).asString();
                // The kind "other" also has a type of its own, which is put before the product.
                // Type T and product P become "T: P", and the line reads "caption - T: P"; with an
                // empty type only the product follows the caption.
                if (k.suffix == QLatin1String("egyeb")) {
                    const QString type = q.fieldByName(QStringLiteral("egyebtipus")).asString();
                    if (!type.isEmpty())
                        product = type + QStringLiteral(": ") + product;
                }
                lines.append();
                // The key of the source record repeats on each of its lines and serves as the
                // group value. Grouping by date instead would merge two records of the same day.
                lines.fieldByName(QStringLiteral("oltas")).setValue(q.fieldByName(QStringLiteral("dolgozo_oltas_kod")).value());
                lines.fieldByName(QStringLiteral("datum_kelt")).setValue(q.fieldByName(QStringLiteral("datum_kelt")).value());
                lines.fieldByName(QStringLiteral("nev")).setValue(k.caption + QStringLiteral(" - ") + product);
                lines.fieldByName(QStringLiteral("gyari")).setValue(q.fieldByName(k.batch).value());
                lines.post();
            }
        }
        // Appending leaves the table at its last line; this brings it back to the start before the
        // report uses it.
        lines.first();
        report::Report& r = parts.add(&lines);
        r.title = QStringLiteral("Kapott oltások");
        sectionTitle(r, r.title, name);
        // A new group starts when the record key changes, so the lines of a record must be
        // adjacent. They are, because the loop above finishes one record before it moves to the
        // next.
        auto& g = r.addGroupHeader(QStringLiteral("oltas"), 12);
        pair(g, QStringLiteral("Dátum:"), QStringLiteral("datum_kelt"), 0, 1, 14, 31, true);
        g.addText(QStringLiteral("Vakcina neve"), {5, 6.5, 130, 5}, arial(8, report::Bold)).frame = report::BottomSide;
        g.addText(QStringLiteral("Gyári száma"), {140, 6.5, 50, 5}, arial(8, report::Bold)).frame = report::BottomSide;
        auto& d = r.addBand(BandKind::Detail, 5);
        d.addField(QStringLiteral("nev"), {5, 0, 130, 5}, arial(8));
        d.addField(QStringLiteral("gyari"), {140, 0, 50, 5}, arial(8));
    }

    // --- risk factors of the selected visit; patients have none
    if (ticked(Kockazat) && !app.PatientMode) {
        // No data set here either: the ticks and texts come from the visit row through checked and
        // visitText, so without an open visit the page prints with all boxes empty.
        report::Report& r = parts.add();
        r.title = QStringLiteral("Kockázati tényezők");
        sectionTitle(r, r.title, name);
        // False also for a column the query does not have, so a mistyped name prints as an
        // unticked box.
        auto checked = [&visit](const QString& column) {
            const db::Field* f = visit.isActive() && !visit.isEmpty() ? visit.findField(column) : nullptr;
            return f && f->asBool();
        };
        // Falls back to the column name, so a box missing from the lists still prints and can be
        // recognised.
        auto caption = [](const QString& column) {
            const RiskBox* b = RiskBoxOf(column);
            return b ? b->caption : column;
        };
        struct Group {
            QString title;
            QVector<std::pair<QString, QString>> boxes;   // column, caption
            QString extraCaption, extraField;             // a text after the boxes
        };
        std::vector<Group> groups;
        // Takes the boxes of a group from the form's list in their order there, so a new f_ or m_
        // box on the form appears in print without a change here.
        auto byPrefix = [&](const QString& title, const QString& prefix) {
            Group g{title, {}, {}, {}};
            for (const RiskBox& b : RiskBoxes())
                if (b.column.startsWith(prefix))
                    g.boxes.push_back({b.column, b.caption});
            return g;
        };
        groups.push_back(byPrefix(QStringLiteral(" Fizikai megterhelés "), QStringLiteral("f_")));
        Group agents = byPrefix(QStringLiteral(" Munkahelyi kóroki tényezők "), QStringLiteral("m_"));
        // Only the printed caption is changed: the group has its own copies of the texts, and the
        // shared list keeps its wording. It has to be done before the push_back below, which
        // copies the group.
        for (auto& b : agents.boxes)
            if (b.first == QLatin1String("m_ultraibolya"))
                b.second = QStringLiteral("Ultraibolya, infravörös, egyéb nem ionizálós sugárzásnak kitett munka ");
        groups.push_back(agents);
        // This group and the dusts are written out with their own captions and order. A box added
        // to the form's list does not appear here by itself.
        groups.push_back({QStringLiteral(" Az igénybevétel nem optimális "),
                          {{QStringLiteral("i_pszichoszoc"), QStringLiteral("Pszichoszociális kóroki tényezők megléte")},
                           {QStringLiteral("i_ergonomia"), QStringLiteral("Ergonómiai kóroki tényezők megléte")},
                           {QStringLiteral("i_fokozottpsz"), QStringLiteral("Fokozott pszichés terheléssel járó tevékenység")}},
                          {}, {}});
        groups.push_back({QStringLiteral(" Porok előfordulása a vizsgált területen "),
                          {{QStringLiteral("p_tudofibr"), QStringLiteral("Tüdőfibrózist okozó porok")},
                           {QStringLiteral("p_uveg"), QStringLiteral("Üveggyapot")},
                           {QStringLiteral("p_azbeszt"), QStringLiteral("Azbeszt")},
                           {QStringLiteral("p_egyeb"), QStringLiteral("Egyéb:")}},
                          QString(), QStringLiteral("p_egyebszov")});
        // Here the extra text has a caption, so it gets its own line under the boxes and the band
        // grows by 6. With 29 agents there are 15 rows, the band is 8 + 75 + 6 = 89 high and the
        // line starts at 82.
        Group chemicals{QStringLiteral(" Kémiai kóroki tényezők "), {}, QStringLiteral("Növényvédőszerek:"),
                        QStringLiteral("k_novenyv_szov")};
        for (const RiskBox& b : ChemicalBoxes())
            chemicals.boxes.push_back({b.column, b.caption});
        groups.push_back(chemicals);
        groups.push_back({QStringLiteral(" A foglalkozás, beosztás "),
                          {{QStringLiteral("be_baleset"), caption(QStringLiteral("be_baleset"))},
                           {QStringLiteral("be_jarvany"), caption(QStringLiteral("be_jarvany"))}},
                          {}, {}});
        // All groups share this layout, one band for each in the order they were pushed. As on the
        // care page the boxes fill two columns row by row, so the order of a group reads from left
        // to right.
        for (auto& g : groups) {
            const int rows = int(g.boxes.size() + 1) / 2;
            const bool extra = !g.extraField.isEmpty();
            auto& b = r.addBand(BandKind::Detail, 8 + rows * 5 + (extra && !g.extraCaption.isEmpty() ? 6 : 0));
            b.addText(g.title, {0, 1, 190, 5}, arial(9, report::Bold)).frame = report::BottomSide;
            for (int i = 0; i < g.boxes.size(); ++i) {
                const double x = (i % 2) * 95, y = 7 + (i / 2) * 5;
                // Created without a field name and set directly, because the report has no row
                // from which a bound box could take its state.
                auto& box = b.addCheckBox(QString(), {x, y + 0.5, 3.5, 3.5}, report::Mark::Tick);
                box.checked = checked(g.boxes[i].first);
                QString text = g.boxes[i].second;
                // Tied to this one column: another group that sets a text column without a caption
                // would not have its text printed.
                if (g.boxes[i].first == QLatin1String("p_egyeb"))
                    text += QLatin1Char(' ') + visitText(g.extraField);
                b.addText(text, {x + 5, y, 88, 4.5}, arial(8));
            }
            if (extra && !g.extraCaption.isEmpty()) {
                const double y = 7 + rows * 5;
                b.addText(g.extraCaption, {0, y, 35, 5}, arial(8, report::Bold));
                b.addText(visitText(g.extraField), {35, y, 155, 5}, arial(8));
            }
        }
        // The biological groups are laid out apart from the rest, as each box has up to three
        // agents beside it. Only the column is used below; the printed caption comes from the
        // form's list.
        const struct {
            const char* column;
            const char* title;
        } bio[] = {{"b_bakterium", "Baktériumok"}, {"b_virus", "Vírusok"}, {"b_parazita", "Paraziták"}, {"b_gomba", "Gombák"}};
        // Four rows of 10 below the heading; the last starts at 7 + 30 = 37, well inside the 48 of
        // the band.
        auto& b = r.addBand(BandKind::Detail, 8 + 4 * 10);
        b.addText(QStringLiteral(" Biológiai kóroki tényezők"), {0, 1, 190, 5}, arial(9, report::Bold)).frame = report::BottomSide;
        for (int i = 0; i < 4; ++i) {
            const QString column = QLatin1String(bio[i].column);
            const double y = 7 + i * 10;
            b.addCheckBox(QString(), {0, y + 0.5, 3.5, 3.5}, report::Mark::Tick).checked = checked(column);
            b.addText(caption(column), {5, y, 40, 4.5}, arial(8, report::Bold));
            // The three agents of a group are stored in the columns with the endings _szov, _szov2
            // and _szov3. The pattern keeps only texts with at least one visible character, so
            // "A", "" and "C" give "A, C" without a stray comma. They are printed whether or not
            // the box is ticked.
            const QString agents = QStringList{visitText(column + QStringLiteral("_szov")),
                                               visitText(column + QStringLiteral("_szov2")),
                                               visitText(column + QStringLiteral("_szov3"))}
                                       .filter(QRegularExpression(QStringLiteral("\\S")))
                                       .join(QStringLiteral(", "));
            b.addText(agents, {45, y, 145, 4.5}, arial(8));
        }
    }

    // Must run while parts is alive: this is where the bound fields are read and the laboratory
    // callbacks run. The returned document is complete before parts and its queries are destroyed.
    return parts.composite.prepare();
}

} // namespace basedata
