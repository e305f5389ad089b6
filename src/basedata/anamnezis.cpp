/*
 * Builds the common base for forms that list one employee's records from a single table and print
 * them, plus an employee block that reports can place at their top. A descriptor supplies the
 * table, columns, captions and switches, from which the constructor derives the query and the
 * report frame. SetUp then hands the query to the list, and FormShow opens it and binds the name
 * label. The band helpers fill QuickRep1, which PrepareReport and PreviewReport output through the
 * composite report. Screen and print share ZQueryList and therefore its current row.
 */
#include "basedata/anamnezis.h"

#include "core/app.h"
#include "core/currentemployee.h"
#include "core/dbinfolabel.h"
#include "core/texthelpers.h"
#include "core/townlookup.h"
#include "platform/report/document.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"

#include <QBoxLayout>
#include <QFormLayout>

namespace basedata {

// Places the elements at once but fills in the values only at print time. Paper and margins must
// be set beforehand, because the band width is read here.
void addEmployeeHeader(report::Report& report, core::App& app)
{
    const double W = report.page.bandWidth();
    report::Band& b = report.addBand(report::BandKind::Title, 21);
    b.frame = report::AllSides;
    const report::Font n = report::arial(10);
    const report::Font bold = report::arial(10, report::Bold);
    struct Line {
        const char* caption;
        const char* name;
        const char* column;
        double x, y;
    };
    // Static because the print callback keeps pointers to these entries after the function has
    // returned.
    static const Line lines[] = {
        {"Dolgozó neve:", "QRLabelNev", "nev", 2, 1},
        {"Születési neve:", "QRLabelLeanykori", "leanykorinev", 2, 7},
        {"Anyja neve:", "QRLabelAnyjaNeve", "anyn", 2, 13},
        {"Születés helye:", "QRLabelSzulHely", "szuletes_hely", W / 2, 1},
        {"Születés ideje:", "QRLabelSzulIdo", "datum_szuletes", W / 2, 7},
        {"TAJ szám:", "QRLabelTaj", "taj", W / 2, 13},
    };
    std::vector<std::pair<report::Element*, const Line*>> values;
    for (const Line& l : lines) {
        b.addText(QString::fromUtf8(l.caption), {l.x, l.y, 30, 6}, n, Qt::AlignLeft | Qt::AlignVCenter);
        // The value starts after the 30 wide caption and stops short of the next column. With W =
        // 180 the left value runs from 32 to 88, and the right column begins at 90.
        report::Element& v = b.addText(QString(), {l.x + 30, l.y, W / 2 - 34, 6}, bold, Qt::AlignLeft | Qt::AlignVCenter);
        v.name = QLatin1String(l.name);
        values.emplace_back(&v, &l);
    }
    // Reads the employee anew at each printing, so the block follows the current selection. The
    // app is captured by reference and must outlive the report.
    b.beforePrint = [&app, values](report::Band&) {
        core::CurrentEmployee* employee = app.FormDolgozok;
        for (const auto& [element, line] : values) {
            const QVariant v = employee ? employee->Value(QLatin1String(line->column)) : QVariant();
            // The birth date goes through DateToText; the other columns print as plain text.
            element->text = qstrcmp(line->column, "datum_szuletes") == 0 ? core::DateToText(v.toDate()) : v.toString();
        }
        return true;
    };
    report::Band& closing = report.addBand(report::BandKind::Title, 3);
    closing.addHLine(0, 2, W);
}

TFormAnamnezis::TFormAnamnezis(core::App& app, const AnamnezisDescriptor& descriptor, QWidget* parent)
    : TFormSablon02(app, parent), Descriptor(descriptor)
{
    const QString t = Descriptor.table;
    setWindowTitle(Descriptor.caption);
    // The table name doubles as the prefix of its columns: a table "lab" with newestFirst gives
    // "where (lab_dkod=:dkod) order by datum_kelt desc" and the key lab_kod. A new table must
    // follow this naming.
    ZQueryList.setSql(QStringLiteral("select * \nfrom %1\nwhere (%1_dkod=:dkod)\norder by datum_kelt%2")
                          .arg(t, Descriptor.newestFirst ? QStringLiteral(" desc") : QString()));
    ZQueryList.updateTable = t;
    ZQueryList.keyField = t + QStringLiteral("_kod");
    ZQueryFixData_Helyseg.setSql(QStringLiteral("select *\nfrom fixdata_helyseg\norder by telepules"));
    ZQueryFixData_Helyseg.readOnly = true;

    auto* column = new QVBoxLayout(PanelAlap);
    DBInfoLabel1 = new core::TDBInfoLabel(PanelAlap);
    DBInfoLabel1->setObjectName(QStringLiteral("DBInfoLabel1"));
    DBInfoLabel1->setColor(core::TDBInfoLabel::DefaultColor);
    DBInfoLabel1->setAlignment(Qt::AlignCenter);
    column->addWidget(DBInfoLabel1);
    m_own = new QWidget(PanelAlap);
    m_own->setObjectName(QStringLiteral("PanelOwn"));
    column->addWidget(m_own, 1);

    QuickRep1.title = Descriptor.reportTitle.isEmpty() ? Descriptor.caption : Descriptor.reportTitle;
    QuickRep1.page.paper = report::Paper::A4;
    QuickRep1.page.orientation = report::Orientation::Portrait;
    // The margins come before the bands, whose widths are taken from the page as they are added.
    QuickRep1.page.left = QuickRep1.page.right = 15;
    if (Descriptor.reportHeader) {
        report::Band& title = QuickRep1.addBand(report::BandKind::Title, 12);
        title.addText(QuickRep1.title, {0, 0, QuickRep1.page.bandWidth(), 9}, report::arial(16, report::Bold), Qt::AlignCenter)
            .name = QStringLiteral("QRLabelTitle");
        addEmployeeHeader(QuickRep1, app);
    }
    QuickRep1.beforePrint = [this](report::Report&) { return BeforeReport(); };
    QRCompositeReport1.onAddReports = [this](report::CompositeReport& c) {
        // Emptied first, so that a repeated run does not add QuickRep1 a second time.
        c.clear();
        c.add(QuickRep1);
    };
    PrintLayouts = 1;
}

void TFormAnamnezis::SetUp(QWidget* focus)
{
    core::RecordList::Config config;
    config.query = &ZQueryList;
    config.source = &DataSourceList;
    config.searchField = QStringLiteral("datum_kelt");
    config.fields = Descriptor.columns;
    config.defaultPlaceOfIssue = Descriptor.defaultPlaceOfIssue;
    SetUpList(config, focus);
}

// Without townLookup only the edit box is made, and the grid and TownList are not created;
// FormShow and FormClose therefore test them before use.
void TFormAnamnezis::AddPlaceOfIssue(QFormLayout* form, const QString& label, QWidget* parent)
{
    DBEditKeltHely = ui::bound<ui::DbEdit>(parent, QStringLiteral("DBEditKeltHely"), &DataSourceList, QStringLiteral("kelthely"));
    form->addRow(label, DBEditKeltHely);
    if (!Descriptor.townLookup)
        return;
    DBGridHelyseg = new ui::DbGrid(parent);
    DBGridHelyseg->setObjectName(QStringLiteral("DBGridHelyseg"));
    DBGridHelyseg->setDataSource(new db::DataSource(&ZQueryFixData_Helyseg, this));
    DBGridHelyseg->setMaximumHeight(140);
    form->addRow(QString(), DBGridHelyseg);
    TownList = new core::TownLookup(DBEditKeltHely, DBGridHelyseg, &ZQueryFixData_Helyseg, this);
}

// Returns 0 when there is no employee form.
qint64 TFormAnamnezis::currentEmployee() const
{
    return app().FormDolgozok ? app().FormDolgozok->DolgozoKod() : 0;
}

// Gives an invalid QVariant both when the user's row is absent and when it lacks the column, so
// callers need no null check of their own.
QVariant TFormAnamnezis::userValue(const char* name) const
{
    const db::DataSet* user = List.UserRow();
    const db::Field* f = user ? user->findField(QLatin1String(name)) : nullptr;
    return f ? f->value() : QVariant();
}

void TFormAnamnezis::FormShow()
{
    TFormSablon02::FormShow();   // finds the user's row and opens the list on the employee
    // The town list changes only with the catalogue: read it once per run.
    if (DBGridHelyseg && !ZQueryFixData_Helyseg.isActive())
        ZQueryFixData_Helyseg.open();
    if (core::CurrentEmployee* employee = app().FormDolgozok) {
        DBInfoLabel1->setDataSource(&employee->DataSourceDolgozo());
        DBInfoLabel1->setDataField(QStringLiteral("nev"));
    }
}

void TFormAnamnezis::FormClose()
{
    if (TownList)
        TownList->Hide();
    TFormSablon02::FormClose();
}

// Formats a field of the list's current row; with no rows, PrintedText receives a null field
// instead.
QString TFormAnamnezis::RowText(const char* name) const
{
    return core::PrintedText(listHasRows() ? ZQueryList.findField(QLatin1String(name)) : nullptr);
}

report::Band& TFormAnamnezis::DetailBand(double height)
{
    return QuickRep1.addBand(report::BandKind::Detail, height);
}

report::Element& TFormAnamnezis::addLabel(report::Band& b, const QString& text, const QRectF& r, int style, double size)
{
    return b.addText(text, r, report::arial(size, style), Qt::AlignLeft | Qt::AlignVCenter);
}

report::Element& TFormAnamnezis::addValue(report::Band& b, const QString& fieldName, const QRectF& r, int style, double size)
{
    report::Element& e = b.addField(fieldName, r, report::arial(size, style), Qt::AlignLeft | Qt::AlignVCenter);
    // Bound explicitly, since the report's own data set is null whenever PrintsList() is false;
    // the field still reads the list query.
    e.dataSet = &ZQueryList;
    e.name = fieldName;
    return e;
}

// The caption takes y to y + 5 and the memo is placed from y + 5 to y + 10, both across the full
// band: y = 20 puts the memo at 25.
void TFormAnamnezis::addMemoUnder(report::Band& b, const QString& caption, const QString& fieldName, double y)
{
    addLabel(b, caption, {0, y, QuickRep1.page.bandWidth(), 5});
    report::Element& e = b.addMemoField(fieldName, {0, y + 5, QuickRep1.page.bandWidth(), 5}, report::arial(10, report::Bold));
    e.dataSet = &ZQueryList;
    e.name = fieldName;
}

report::Element& TFormAnamnezis::addTick(report::Band& b, const QString& fieldName, const QRectF& box)
{
    report::Element& e = b.addCheckBox(fieldName, box, report::Mark::Cross);
    e.dataSet = &ZQueryList;
    e.name = fieldName;
    return e;
}

report::Document TFormAnamnezis::PrepareReport()
{
    // Decided at each call and before preparing, as PrintsList() selects whether the report runs
    // over the list's rows. PreviewReport makes the same choice, which keeps both outputs alike.
    QuickRep1.setDataSet(PrintsList() ? &ZQueryList : nullptr);
    return QRCompositeReport1.prepare();
}

void TFormAnamnezis::PreviewReport()
{
    QuickRep1.setDataSet(PrintsList() ? &ZQueryList : nullptr);
    QRCompositeReport1.preview();
}

} // namespace basedata
