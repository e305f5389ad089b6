/*
 * Builds the printouts of the employee form and the panel they are started from. The constructor
 * makes the panel's choices, the option boxes and two memory tables; Show refills the FEOR box and
 * pops the panel up, and Start hands the checked choice to its print method. A print method reads
 * its rows with read-only queries, lays a report out as a local variable and ends in
 * previewReport, while Lines refills the label and value texts of a band each time the band
 * prints. The master sheet takes two steps: ChooseMasterSheetStatuses collects the examinations
 * and offers the base statuses, then PrintMasterSheet prints with that same table and the ticked
 * statuses.
 */
#include "basedata/dolgozok_nyomtatas.h"

#include "basedata/alapstatusz_lists.h"
#include "basedata/dolgozo_csalad.h"
#include "basedata/dolgozok.h"
#include "basedata/employee_examinations.h"
#include "basedata/oklevel.h"
#include "basedata/vakcinak.h"
#include "core/app.h"
#include "core/dm.h"
#include "core/printing.h"
#include "core/printpanel.h"
#include "core/recordlist.h"
#include "core/texthelpers.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/speed_button.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>

namespace basedata {

namespace {

// Compared for equality in SQL, so an employee whose status is null or spelled otherwise drops out
// of the lists that bind it; the second line of kNobodyFound hints at this. PrintOneFeor has the
// same word written into its statement, so the two must change together.
const QString kWorking = QStringLiteral("Munkában");
const QString kNobodyFound = QStringLiteral("Nincsen a keresési feltételnek megfelelő dolgozó!\n"
                                            "Gyakori hiba, hogy nincsen beállítva a dolgozó STÁTUSZA!");
const QString kNoExamination = QStringLiteral("A dolgozóhoz nem tartozik vizsgálat!");
constexpr double W = 190;   // band width of an A4 portrait page with 10 mm margins

// The newest base status of the row's employee, for the list printouts.
const char* const kNewestStatus =
    "left join lateral (select datum_kelt, vizsgalatfajta from dolgozo_alap\n"
    "  where dolgozo_alap_dkod = d.dolgozo_kod order by datum_kelt desc nulls last, dolgozo_alap_kod desc limit 1) a on true\n";

// A null dataset and a column the dataset lacks both reach PrintedText as a null field, so callers
// need not check for either.
QString fieldText(const db::DataSet* ds, const char* name)
{
    return core::PrintedText(ds ? ds->findField(QLatin1String(name)) : nullptr);
}

// Gives an empty string for a null dataset or a missing column. A column that exists goes through
// asDate, also when its value is null, and DateToText decides the text.
QString fieldDate(const db::DataSet* ds, const char* name)
{
    const db::Field* f = ds ? ds->findField(QLatin1String(name)) : nullptr;
    return f ? core::DateToText(f->asDate()) : QString();
}

using RowText = std::function<QString(const db::DataSet*)>;

// The function returned keeps the pointer, not a copy of the text, and uses it when the band
// prints. The name must therefore outlive the report; the callers pass string literals.
RowText textOf(const char* name)
{
    return [name](const db::DataSet* ds) { return fieldText(ds, name); };
}
RowText dateOf(const char* name)
{
    return [name](const db::DataSet* ds) { return fieldDate(ds, name); };
}

// Label and value lines on a band, the values taken from the dataset's row
// each time the band prints.
class Lines {
public:
    // The object is needed only during layout and may go out of scope before the report prints,
    // because install gives the band what it needs. The band and the dataset are borrowed and must
    // still exist at printing. The dataset may be null when the lines are all fixed ones, as in
    // listTitle.
    Lines(report::Band& band, const db::DataSet* ds, double y = 0, double labelWidth = 55)
        : m_band(band), m_ds(ds), y(y), m_labelWidth(labelWidth)
    {
    }
    // The top of the next line in millimetres. It is public so that callers can leave gaps or
    // place a rule between lines; install reads it for the height of the band.
    double y;

    // Puts a bold label at the left and an empty text element beside it, and keeps the function
    // that will fill that element. With the default width the label covers 0 to 55 mm and the
    // value 55 to 190 mm; the lines follow each other at y, y + 5.5, y + 11 and so on.
    report::Element& add(const QString& label, RowText value)
    {
        m_band.addText(label, {0, y, m_labelWidth, 5}, report::arial(10, report::Bold), Qt::AlignLeft | Qt::AlignVCenter);
        report::Element& e = m_band.addText(QString(), {m_labelWidth, y, W - m_labelWidth, 5}, report::arial(10),
                                            Qt::AlignLeft | Qt::AlignVCenter);
        e.name = label;
        // The element's address is used again when the band prints, so this relies on elements
        // staying in place while more texts are added to the band.
        m_items->push_back({&e, std::move(value)});
        y += 5.5;
        return e;
    }
    // The value is copied into the function and the row is ignored, so the line prints the same
    // text for each row and works without a dataset.
    void fixed(const QString& label, const QString& value)
    {
        add(label, [value](const db::DataSet*) { return value; });
    }
    void heading(const QString& text, double size = 11)
    {
        m_band.addText(text, {0, y, W, 6}, report::arial(size, report::Bold), Qt::AlignLeft | Qt::AlignVCenter);
        y += 7;
    }
    // A wrapped text filled from the row.
    void memo(RowText value)
    {
        // The text is not known until the band prints, so y moves on by a single line here,
        // however long the text turns out to be.
        report::Element& e = m_band.addMemo(QString(), {0, y, W, 5}, report::arial(10));
        m_items->push_back({&e, std::move(value)});
        y += 5.5;
    }
    // Fills the values before each print; `when` may skip the band.
    void install(std::function<bool(const db::DataSet*)> when = {})
    {
        // Call install after the last line was added: the height is worked out from y at this
        // moment. It can only grow, so a band made 10 mm high with y at 33 becomes 34 mm, while
        // one made 50 mm high keeps its 50.
        m_band.height = std::max(m_band.height, y + 1);
        // The handler gets copies of the shared list and of the dataset pointer instead of a
        // reference to this object, which is usually gone when the report prints.
        auto items = m_items;
        const db::DataSet* ds = m_ds;
        // This assigns the band's handler and replaces one set before. A band can therefore be
        // served by one installed Lines object, and a condition of its own must come in through
        // `when`.
        m_band.beforePrint = [items, ds, when](report::Band&) {
            // Returning here leaves the elements with the texts of the row printed before, which
            // does no harm as the band is skipped.
            if (when && !when(ds))
                return false;
            for (auto& [e, f] : *items)
                e->text = f(ds);
            return true;
        };
    }

private:
    report::Band& m_band;
    const db::DataSet* m_ds;
    double m_labelWidth;
    // Shared with the handler that install puts on the band, which keeps the list alive after this
    // object is destroyed.
    std::shared_ptr<std::vector<std::pair<report::Element*, RowText>>> m_items =
        std::make_shared<std::vector<std::pair<report::Element*, RowText>>>();
};

void separator(report::Band& band, double y)
{
    band.addHLine(0, y, W, report::pen(0.2));
}

// Shows the report in the preview, with the one retry.
void previewReport(report::Report& r)
{
    // The report, and mostly its datasets too, are local variables of the calling print method, so
    // the preview has to be finished with them when it returns. A retry shows the same laid out
    // report again; the queries are not run anew by this code.
    core::printWithRetry([&r] { r.preview(); });
    QCoreApplication::processEvents();
}

} // namespace

// The list counts from 0 and months from 1, so month m is item m - 1: March, month 3, is item 2.
const QStringList& MonthNames()
{
    static const QStringList names{QStringLiteral("január"),   QStringLiteral("február"), QStringLiteral("március"),
                                   QStringLiteral("április"),  QStringLiteral("május"),   QStringLiteral("június"),
                                   QStringLiteral("július"),   QStringLiteral("augusztus"), QStringLiteral("szeptember"),
                                   QStringLiteral("október"),  QStringLiteral("november"), QStringLiteral("december")};
    return names;
}

// These texts serve both as the items of the combo box and as the value compared with
// vizsgalatfajta in CollectYearExaminations. A changed letter here makes the filter miss the
// stored rows. The last one, "Egyéb", is matched like the others and does not stand for the kinds
// missing from the list.
const QStringList& YearListKinds()
{
    static const QStringList kinds{
        QStringLiteral("Előzetes munkaköri"),      QStringLiteral("Időszakos munkaköri"),
        QStringLiteral("Soron kívüli alkalmassági"), QStringLiteral("Záróvizsgálat"),
        QStringLiteral("Külföldi munkavállalás"),  QStringLiteral("Szakmai alkalmassági"),
        QStringLiteral("Szakrendelésre utalás"),   QStringLiteral("Kiemelt higiénés"),
        QStringLiteral("Gépjárművezetői"),         QStringLiteral("Fegyverviselési"),
        QStringLiteral("Védőoltások"),             QStringLiteral("Sürgős ellátás"),
        QStringLiteral("Szög-belövő"),             QStringLiteral("Könnyűgép-kezelői"),
        QStringLiteral("Nehézgép-kezelői"),        QStringLiteral("Darukezelői"),
        QStringLiteral("Targoncavezetői"),         QStringLiteral("Belvízi hajós"),
        QStringLiteral("Kishajó vezetői"),         QStringLiteral("Sporthajó"),
        QStringLiteral("Foglalkoztathatóság"),     QStringLiteral("Mg-i és erdészeti gépkezelői"),
        QStringLiteral("Mozdonyvezető jelölt"),    QStringLiteral("Egyéb")};
    return kinds;
}

// Collects the base statuses of the employer's employees dated in the given year. Neither the site
// nor the status of the employee is tested, so all sites and also people who have left are
// included. A status without a date fails the comparison with the limits and is left out, so each
// row returned has a month from 1 to 12.
QVector<YearExamination> CollectYearExaminations(db::Connection& connection, qint64 pkod, int year, const QString& kind)
{
    // The dash is the first item of ComboBoxFajta and means no filter on the kind. The statement
    // then lacks the line with :kind, which is why the parameter is set only in the other case.
    const bool anyKind = kind == QStringLiteral("-");
    db::Query q(&connection);
    q.readOnly = true;
    // The order starts with column 1, the month, so the rows of a month stand together.
    // PrintYearList depends on this when it writes the month's name on the first row of each run.
    q.setSql(QStringLiteral("select cast(extract(month from a.datum_kelt) as integer) as honap, d.dolgozo_kod, d.nev,\n"
                            "  d.feosztaly, d.anyn, d.szuletes_hely, d.datum_szuletes, d.taj, a.vizsgalatfajta, a.datum_kelt\n"
                            "from dolgozo d join dolgozo_alap a on a.dolgozo_alap_dkod = d.dolgozo_kod\n"
                            "where d.dolgozo_pkod = :pkod and a.datum_kelt >= :first and a.datum_kelt < :next\n")
             + (anyKind ? QString() : QStringLiteral("  and a.vizsgalatfajta = :kind\n"))
             + QStringLiteral("order by 1, d.dolgozo_kod, a.datum_kelt, a.dolgozo_alap_kod"));
    q.setParam(QStringLiteral("pkod"), pkod);
    // The year is a half-open range: for 2013 it runs from 2013-01-01 up to but not including
    // 2014-01-01. This also takes in the whole last day if the column carries a time.
    q.setParam(QStringLiteral("first"), QDate(year, 1, 1));
    q.setParam(QStringLiteral("next"), QDate(year + 1, 1, 1));
    if (!anyKind)
        q.setParam(QStringLiteral("kind"), kind);
    q.open();
    QVector<YearExamination> rows;
    rows.reserve(q.recordCount());
    for (q.first(); !q.eof(); q.next()) {
        YearExamination r;
        r.month = int(q.fieldByName(QStringLiteral("honap")).asInteger());
        r.dolgozo_kod = q.fieldByName(QStringLiteral("dolgozo_kod")).asInteger();
        r.nev = q.fieldByName(QStringLiteral("nev")).asString();
        r.feosztaly = q.fieldByName(QStringLiteral("feosztaly")).asString();
        r.anyn = q.fieldByName(QStringLiteral("anyn")).asString();
        r.szuletes_hely = q.fieldByName(QStringLiteral("szuletes_hely")).asString();
        r.datum_szuletes = q.fieldByName(QStringLiteral("datum_szuletes")).asDate();
        r.taj = q.fieldByName(QStringLiteral("taj")).asString();
        r.fajta = q.fieldByName(QStringLiteral("vizsgalatfajta")).asString();
        r.datum_kelt = q.fieldByName(QStringLiteral("datum_kelt")).asDate();
        rows.push_back(r);
    }
    return rows;
}

// --- the panel -----------------------------------------------------------------------

TEmployeePrintCentre::TEmployeePrintCentre(TFormDolgozok& form) : QObject(&form), m_form(form)
{
    using db::FieldType;
    // collectExaminations fills this table with rows whose values go by position, so the order of
    // these addField calls and the order of the values there must stay the same. The text width of
    // 60 is also the length the values are cut to there.
    MemoryTableVizsgalatok.setObjectName(QStringLiteral("MemoryTableVizsgalatok"));
    MemoryTableVizsgalatok.addField(QStringLiteral("kod"), FieldType::Integer);
    MemoryTableVizsgalatok.addField(QStringLiteral("datum_kelt"), FieldType::Date);
    MemoryTableVizsgalatok.addField(QStringLiteral("fajta"), FieldType::Text, 60);
    MemoryTableVizsgalatok.addField(QStringLiteral("minosites"), FieldType::Text, 60);
    MemoryTableVizsgalatok.addField(QStringLiteral("datum_ervenyes"), FieldType::Date);
    MemoryTableVizsgalatok2.setObjectName(QStringLiteral("MemoryTableVizsgalatok2"));
    // PrintYearList pushes eleven values by position in this order: the first is a running number,
    // and beosztas and datum_ervenyes are left null. A column added or moved here needs the same
    // change in that row, and the text widths match the left() calls there.
    MemoryTableVizsgalatok2.addField(QStringLiteral("kod"), FieldType::Integer);
    MemoryTableVizsgalatok2.addField(QStringLiteral("nev"), FieldType::Text, 50);
    MemoryTableVizsgalatok2.addField(QStringLiteral("beosztas"), FieldType::Text, 150);
    MemoryTableVizsgalatok2.addField(QStringLiteral("datum_ervenyes"), FieldType::Date);
    MemoryTableVizsgalatok2.addField(QStringLiteral("fajta"), FieldType::Text, 60);
    MemoryTableVizsgalatok2.addField(QStringLiteral("honap"), FieldType::Text, 15);
    MemoryTableVizsgalatok2.addField(QStringLiteral("feosztaly"), FieldType::Text, 1);
    MemoryTableVizsgalatok2.addField(QStringLiteral("anyn"), FieldType::Text, 50);
    MemoryTableVizsgalatok2.addField(QStringLiteral("szuletes_hely"), FieldType::Text, 60);
    // A timestamp although it holds a day: PrintYearList stores the start of the birth day, and
    // the format function of the printed field takes the date back out of it.
    MemoryTableVizsgalatok2.addField(QStringLiteral("datum_szuletes"), FieldType::Timestamp);
    MemoryTableVizsgalatok2.addField(QStringLiteral("taj"), FieldType::Text, 20);

    // The position of a caption is the number of its choice. Start, ApplyMode and the ChoiceRow
    // calls below address the choices by the constants EmployeeData to MasterSheet, so the
    // captions must stay in the order of those constants.
    PanelPrinterCenter = new core::TPanelPrinterCenter(
        &form, core::TPanelPrinterCenter::Radio,
        {QStringLiteral("Dolgozó adatainak nyomtatása"), QStringLiteral("Dolgozók rendezése és nyomtatása"),
         QStringLiteral("Dolgozók FEOR szám szerint nyomtatása "),
         QStringLiteral("Elsősegély tanfolyami oklevél nyomtatása (utolsó)"),
         QStringLiteral("Elsősegély tanfolyamot végzettek nyomtatása"), QStringLiteral("Dolgozó vizsgálatainak nyomtatása"),
         QStringLiteral("Elvégzett vizsgálatok listázása, száma"), QStringLiteral("Dolgozó törzslapjának nyomtatása")});
    QWidget* panel = PanelPrinterCenter;

    CheckBoxAll = new QCheckBox(QStringLiteral("Minden dolgozó listázása ABC sorrendben"), panel);
    CheckBoxAll->setObjectName(QStringLiteral("CheckBoxAll"));
    auto* allRow = new QHBoxLayout;
    allRow->setContentsMargins(20, 0, 0, 0);
    allRow->addWidget(CheckBoxAll);
    allRow->addStretch();
    // Options sit under their choice.
    auto* column = qobject_cast<QBoxLayout*>(panel->layout());
    // Looks for the choice's row by its pointer rather than by a fixed index, because each options
    // row inserted moves the later rows down by one. Options whose choice is not found go to the
    // end of the panel.
    auto insertUnder = [column](QBoxLayout* choiceRow, QLayout* options) {
        for (int i = 0; i < column->count(); ++i)
            if (column->itemAt(i)->layout() == choiceRow) {
                column->insertLayout(i + 1, options);
                return;
            }
        column->addLayout(options);
    };
    insertUnder(PanelPrinterCenter->ChoiceRow(EmployeeData), allRow);

    // Qt makes radio buttons of the same parent exclude each other unless they are grouped. A
    // group of their own lets one of these two stay chosen independently of the other radio
    // buttons on the panel.
    auto* order = new QButtonGroup(this);
    RadioButtonFeor = new QRadioButton(QStringLiteral("FEOR szám szerint"), panel);
    RadioButtonFeor->setObjectName(QStringLiteral("RadioButtonFeor"));
    RadioButtonNev = new QRadioButton(QStringLiteral("Név szerint (abc)"), panel);
    RadioButtonNev->setObjectName(QStringLiteral("RadioButtonNev"));
    order->addButton(RadioButtonFeor);
    order->addButton(RadioButtonNev);
    RadioButtonFeor->setChecked(true);
    auto* orderRow = new QHBoxLayout;
    orderRow->setContentsMargins(20, 0, 0, 0);
    orderRow->addWidget(RadioButtonFeor);
    orderRow->addWidget(RadioButtonNev);
    orderRow->addStretch();
    insertUnder(PanelPrinterCenter->ChoiceRow(Sorted), orderRow);
    // Picking an order also selects the choice it belongs to. The clicked signal is not sent by
    // setChecked, so changing a button from code leaves the panel's selection alone.
    for (QRadioButton* b : {RadioButtonFeor, RadioButtonNev})
        connect(b, &QRadioButton::clicked, this, [this] { PanelPrinterCenter->SetChecked(Sorted); });

    ComboBoxFeor = new QComboBox(panel);
    ComboBoxFeor->setObjectName(QStringLiteral("ComboBoxFeor"));
    ComboBoxFeor->setMinimumWidth(120);
    // Position 1 places the box directly behind the first item of the choice's row.
    PanelPrinterCenter->ChoiceRow(OneFeor)->insertWidget(1, ComboBoxFeor);

    ComboBoxFajta = new QComboBox(panel);
    ComboBoxFajta->setObjectName(QStringLiteral("ComboBoxFajta"));
    // Read by CollectYearExaminations as "any kind", so this text and the comparison there must
    // agree.
    ComboBoxFajta->addItem(QStringLiteral("-"));
    ComboBoxFajta->addItems(YearListKinds());
    ComboBoxEv = new QComboBox(panel);
    ComboBoxEv->setObjectName(QStringLiteral("ComboBoxEv"));
    auto* yearRow = new QHBoxLayout;
    yearRow->setContentsMargins(20, 0, 0, 0);
    yearRow->addWidget(ComboBoxFajta);
    yearRow->addWidget(ComboBoxEv);
    yearRow->addStretch();
    insertUnder(PanelPrinterCenter->ChoiceRow(YearList), yearRow);
    FillYears();
    // The years must be in the box before this: a box that is not editable takes only a text found
    // among its items. FillYears goes back to 2005, so 2013 is there.
    ComboBoxEv->setCurrentText(QStringLiteral("2013"));

    PanelPrinterCenter->SetChecked(EmployeeData);
    PanelPrinterCenter->onStart = [this](core::TPanelPrinterCenter&) { Start(); };

    // The master sheet's choice of base statuses.
    PanelVizsgalatok = new QFrame(&form);
    PanelVizsgalatok->setObjectName(QStringLiteral("PanelVizsgalatok"));
    PanelVizsgalatok->setFrameShape(QFrame::Panel);
    PanelVizsgalatok->setFrameShadow(QFrame::Raised);
    PanelVizsgalatok->setAutoFillBackground(true);
    auto* v = new QVBoxLayout(PanelVizsgalatok);
    auto* title = new QLabel(QStringLiteral("Választható vizsgálatok"), PanelVizsgalatok);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    v->addWidget(title);
    CheckListBoxVizsgalatok = new QListWidget(PanelVizsgalatok);
    CheckListBoxVizsgalatok->setObjectName(QStringLiteral("CheckListBoxVizsgalatok"));
    CheckListBoxVizsgalatok->setMinimumSize(380, 180);
    v->addWidget(CheckListBoxVizsgalatok, 1);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    SpeedButtonTovabb = ui::speedButton(PanelVizsgalatok, QStringLiteral("SpeedButtonTovabb"),
                                        QStringLiteral("Tovább a nyomtatásra"));
    SpeedButtonMegsem = ui::speedButton(PanelVizsgalatok, QStringLiteral("SpeedButtonMegsem"), QStringLiteral("Mégsem"));
    bar->addWidget(SpeedButtonTovabb);
    bar->addWidget(SpeedButtonMegsem);
    v->addLayout(bar);
    connect(SpeedButtonTovabb, &QToolButton::clicked, this, [this] { core::Guarded([this] { PrintMasterSheet(); }); });
    // Cancelling only hides the panel. The list and the examination table keep their contents
    // until they are filled again.
    connect(SpeedButtonMegsem, &QToolButton::clicked, PanelVizsgalatok, &QWidget::hide);
    PanelVizsgalatok->hide();
}

TEmployeePrintCentre::~TEmployeePrintCentre() = default;

// Switches the wording between employees and patients. The flag is kept because the print methods
// pass it on in Context, where it chooses labels and leaves out the employer block.
void TEmployeePrintCentre::ApplyMode(bool patient)
{
    m_patient = patient;
    const QStringList captions =
        patient ? QStringList{QStringLiteral("Páciens adatainak nyomtatása"), QStringLiteral("Páciensek rendezése és nyomtatása"),
                              QStringLiteral("Páciensek FEOR szám szerint nyomtatása ")}
                : QStringList{QStringLiteral("Dolgozó adatainak nyomtatása"), QStringLiteral("Dolgozók rendezése és nyomtatása"),
                              QStringLiteral("Dolgozók FEOR szám szerint nyomtatása ")};
    // The first three captions are set by position, so they must stay in the order of the first
    // three choices; the examinations' caption is set separately below.
    for (int i = 0; i < captions.size(); ++i)
        PanelPrinterCenter->Choices[i]->setText(captions[i]);
    PanelPrinterCenter->Choices[Examinations]->setText(patient ? QStringLiteral("Páciens vizsgálatainak nyomtatása")
                                                               : QStringLiteral("Dolgozó vizsgálatainak nyomtatása"));
    CheckBoxAll->setText(patient ? QStringLiteral("Minden páciens listázása ABC sorrendben")
                                 : QStringLiteral("Minden dolgozó listázása ABC sorrendben"));
    for (int hidden : {Certificate, CourseList})
        PanelPrinterCenter->Choices[hidden]->setVisible(!patient);
    // A hidden choice can still be the checked one, and Start would then print something that the
    // patient mode does not offer. The selection therefore moves to the first choice.
    if (patient && (PanelPrinterCenter->IsChecked(Certificate) || PanelPrinterCenter->IsChecked(CourseList)))
        PanelPrinterCenter->SetChecked(EmployeeData);
}

void TEmployeePrintCentre::FillYears()
{
    // clear() drops the selection, so the year shown is remembered first and chosen again
    // afterwards. On the first call the box is empty and nothing is restored. Run in 2025, the
    // loop gives 2025 down to 2005, which is 21 items.
    const QString shown = ComboBoxEv->currentText();
    ComboBoxEv->clear();
    for (int year = QDate::currentDate().year(); year >= 2005; --year)
        ComboBoxEv->addItem(QString::number(year));
    if (!shown.isEmpty())
        ComboBoxEv->setCurrentText(shown);
}

void TEmployeePrintCentre::HidePanels()
{
    PanelPrinterCenter->hide();
    PanelVizsgalatok->hide();
}

void TEmployeePrintCentre::Show()
{
    // Without a user row both keys are bound as null. A comparison with null is not true in SQL,
    // so the FEOR box simply comes out empty and the panel still opens.
    const db::DataSet* user = m_form.List.UserRow();
    db::Query q(&m_form.dm().ZConnection);
    q.readOnly = true;
    // Offers just the codes that a working employee of the current employer and site has, each
    // once. These are the same conditions under which PrintOneFeor searches.
    q.setSql(QStringLiteral("select distinct f.feor\nfrom dolgozo d join dolgozo_feor f on f.dolgozo_feor_dkod = d.dolgozo_kod\n"
                            "where d.dolgozo_pkod = :pkod and d.dolgozo_tkod = :tkod and d.statusz = :mk\n"
                            "  and f.feor is not null\norder by f.feor"));
    q.setParam(QStringLiteral("pkod"), user ? user->fieldByName(QStringLiteral("partner_kod")).value() : QVariant());
    q.setParam(QStringLiteral("tkod"), user ? user->fieldByName(QStringLiteral("telephely_kod")).value() : QVariant());
    q.setParam(QStringLiteral("mk"), kWorking);
    q.open();
    ComboBoxFeor->clear();
    for (q.first(); !q.eof(); q.next())
        ComboBoxFeor->addItem(q.fieldByName(QStringLiteral("feor")).asString());
    // Adding the first item to an empty box selects it. Taking the selection away leaves the text
    // empty, so PrintOneFeor asks for a code instead of printing the first one unasked.
    ComboBoxFeor->setCurrentIndex(-1);
    PanelPrinterCenter->Popup();
}

void TEmployeePrintCentre::Start()
{
    switch (PanelPrinterCenter->CheckedIndex()) {
    case EmployeeData: PrintEmployeeData(); break;
    case Sorted: PrintSorted(RadioButtonFeor->isChecked()); break;
    case OneFeor: PrintOneFeor(); break;
    case Certificate: PrintCertificate(); break;
    case CourseList: PrintCourseList(); break;
    case Examinations: PrintExaminations(); break;
    case YearList: PrintYearList(); break;
    case MasterSheet: ChooseMasterSheetStatuses(); break;
    default: break;
    }
}

// The common gate of the printouts that start from the employee list. It stops when EditGuard
// returns true, and otherwise demands an open list with at least one row, which currentKod and the
// queries built on it need. It shows no message of its own.
bool TEmployeePrintCentre::employeeListReady()
{
    if (m_form.EditGuard())
        return false;
    const db::Query& list = m_form.ZQueryDolgozo();
    return list.isActive() && !list.isEmpty();
}

// Needs a current row in the employee list. The callers make sure of it beforehand, through
// employeeListReady or, in PrintMasterSheet, by testing the list for being empty.
qint64 TEmployeePrintCentre::currentKod() const
{
    return m_form.ZQueryDolgozo().fieldByName(QStringLiteral("dolgozo_kod")).asInteger();
}

QString TEmployeePrintCentre::personTitle(const QString& employee, const QString& patient) const
{
    return m_patient ? patient : employee;
}

// --- shared blocks -------------------------------------------------------------------

namespace {

// The datasets belong to the form and the data module and are only borrowed here. The print
// methods fill the struct by position as user, partner, site, owner and patient, so the order of
// the members matters. owner is null for the reports without the service's header.
struct Context {
    const db::DataSet* user = nullptr;
    const db::DataSet* partner = nullptr;
    const db::DataSet* site = nullptr;
    const db::DataSet* owner = nullptr;
    bool patient = false;

    QString userText(const char* name) const { return fieldText(user, name); }
};

// "Partner:", "Partner címe:", "Telephely:", "Telephely címe:" of the current
// employer and site; nothing for patients.
void employerBlock(Lines& lines, const Context& c)
{
    if (c.patient)
        return;
    // These values are read now, while the report is being laid out, and repeat unchanged on each
    // row. Only one employer and site can therefore appear in a report, which the queries ensure
    // by their conditions.
    lines.fixed(QStringLiteral("Partner:"), fieldText(c.partner, "nev"));
    lines.fixed(QStringLiteral("Partner címe:"),
                AddressLine(fieldText(c.partner, "isz"), fieldText(c.partner, "telepules"), fieldText(c.partner, "cim")));
    lines.fixed(QStringLiteral("Telephely:"), fieldText(c.site, "nev"));
    lines.fixed(QStringLiteral("Telephely címe:"),
                AddressLine(fieldText(c.site, "isz"), fieldText(c.site, "telepules"), fieldText(c.site, "cim")));
}

// The title band of the employee lists: title, subtitle and the employer block.
report::Band& listTitle(report::Report& r, const Context& c, const QString& subtitle, const QString& extraLabel = {},
                        const QString& extraValue = {})
{
    report::Band& t = r.addBand(report::BandKind::Title, 20);
    t.addText(c.patient ? QStringLiteral("Páciensek listázása") : QStringLiteral("Dolgozók listázása"), {0, 0, W, 9},
              report::arial(16, report::Bold), Qt::AlignHCenter | Qt::AlignVCenter);
    t.addText(subtitle, {0, 9, W, 7}, report::arial(12, report::Bold), Qt::AlignHCenter | Qt::AlignVCenter);
    // The subtitle ends at 16 mm, so the lines start at 19. No dataset is passed because the lines
    // here are all fixed.
    Lines lines(t, nullptr, 19);
    if (!extraLabel.isEmpty())
        lines.fixed(extraLabel, extraValue);
    employerBlock(lines, c);
    lines.y += 2;
    separator(t, lines.y);
    // Worked through for employees without an extra line: four lines take y from 19 to 41, the
    // rule is drawn at 43, y ends at 45 and install makes the band 46 mm high. For patients the
    // four lines are missing, and the height comes to 24 mm.
    lines.y += 2;
    lines.install();
    return t;
}

// The employee's personal data; `entryDate` adds "Belépés időpontja:".
void personalBlock(Lines& lines, const Context& c, bool entryDate, bool masterSheet)
{
    // The values come from the dataset the Lines object was made with, so its rows need the
    // personal columns of dolgozo; the callers select all columns for this reason. The context
    // decides just the wording of the first label.
    lines.add(c.patient ? QStringLiteral("Páciens neve:") : QStringLiteral("Dolgozó neve:"), textOf("nev"));
    lines.add(QStringLiteral("Születési neve:"), textOf("leanykorinev"));
    lines.add(QStringLiteral("Anyja neve:"), textOf("anyn"));
    lines.add(QStringLiteral("Születés helye:"), textOf("szuletes_hely"));
    lines.add(QStringLiteral("Születési ideje:"), dateOf("datum_szuletes"));
    // Three columns make up this line, so it has its own function and is put together again for
    // each row.
    lines.add(QStringLiteral("Lakcíme:"), [](const db::DataSet* ds) {
        return AddressLine(fieldText(ds, "isz"), fieldText(ds, "telepules"), fieldText(ds, "cim"));
    });
    lines.add(QStringLiteral("Telefonszám:"), textOf("telefon"));
    if (entryDate)
        lines.add(QStringLiteral("Belépés időpontja:"), dateOf("datum_belepdat"));
    lines.add(QStringLiteral("TAJ szám:"), textOf("taj"));
    lines.add(QStringLiteral("EU-s azonosító:"), textOf("eu_kartya"));
    if (masterSheet) {
        lines.add(QStringLiteral("Vez. eng. szám.:"), textOf("vezengszam"));
        lines.add(QStringLiteral("Katonai szolgálat:"), textOf("katonaiszolgalat"));
    }
    lines.add(QStringLiteral("Állampolgárság:"),
              [](const db::DataSet* ds) { return CitizenshipText(fieldText(ds, "allampolgar")); });
}

// The service's header: name, address, the doctor's identifier and phone.
void ownerHeader(report::Band& b, const Context& c)
{
    b.addText(fieldText(c.owner, "nev"), {0, 0, W, 6}, report::arial(12, report::Bold), Qt::AlignLeft | Qt::AlignVCenter);
    b.addText(AddressLine(fieldText(c.owner, "isz"), fieldText(c.owner, "telepules"), fieldText(c.owner, "cim")),
              {0, 6, W, 5}, report::arial(10), Qt::AlignLeft | Qt::AlignVCenter);
    b.addText(QStringLiteral("Kilencjegyű azonosító: ") + c.userText("alairas_antsz"), {0, 11, W / 2, 5}, report::arial(10),
              Qt::AlignLeft | Qt::AlignVCenter);
    b.addText(QStringLiteral("Telefonszám: ") + fieldText(c.owner, "telefon"), {W / 2, 11, W / 2, 5}, report::arial(10),
              Qt::AlignLeft | Qt::AlignVCenter);
    // The header uses the top 17 mm of the band. Both callers put the report's title into the same
    // band at 20 mm, so a taller header would run into it.
    separator(b, 17);
}

// Draws the block downwards from y and enlarges the band to fit. The last text starts at y + 23
// and is 5 mm high, so y + 29 leaves 1 mm below it: with y = 4 a band of 30 mm becomes 33 mm.
void signatureBlock(report::Band& b, double y, const Context& c)
{
    b.addText(QStringLiteral("P.H."), {20, y + 8, 30, 5}, report::arial(10), Qt::AlignLeft | Qt::AlignVCenter);
    b.addHLine(W - 80, y + 12, 75, report::pen(0.2, Qt::DotLine));
    b.addText(c.userText("alairas_nev"), {W - 80, y + 13, 75, 5}, report::arial(10, report::Bold), Qt::AlignHCenter | Qt::AlignVCenter);
    b.addText(QStringLiteral("foglalkozás-egészségügyi szolgáltató orvosának"), {W - 95, y + 18, 95, 5}, report::arial(9),
              Qt::AlignHCenter | Qt::AlignVCenter);
    b.addText(QStringLiteral("aláírása, hiteles bélyegző"), {W - 95, y + 23, 95, 5}, report::arial(9),
              Qt::AlignHCenter | Qt::AlignVCenter);
    b.height = std::max(b.height, y + 29);
}

void queryFooter(report::Report& r)
{
    report::Band& f = r.addBand(report::BandKind::PageFooter, 7);
    f.addHLine(0, 0.5, W, report::pen(0.2));
    // The day is fixed at layout time, so all pages carry the same date however long the preview
    // stays open.
    f.addText(QStringLiteral("Készült a Oremtalu segítségével - Lekérdezés időpontja: ") + core::DateToText(QDate::currentDate()),
              {0, 1, W, 5}, report::arial(8), Qt::AlignLeft | Qt::AlignVCenter);
}

// The examination table under its heading.
void examinationTable(report::Report& r, db::DataSet& rows, const QString& heading)
{
    // The table is bound to the dataset itself, not to a copy, so the rows must stay open and
    // alive until the report has been shown.
    report::Band& detail = r.addSubDetail(rows, 5.5);
    report::Band& head = detail.addHeader(14);
    // With an empty heading, as PrintExaminations passes, the space of the line stays and the
    // column titles still start at 8 mm.
    head.addText(heading, {0, 1, W, 6}, report::arial(11, report::Bold), Qt::AlignLeft | Qt::AlignVCenter);
    const double x[] = {0, 38, 100, 160};
    const QString titles[] = {QStringLiteral("Vizsgálat időpontja"), QStringLiteral("Vizsgálat fajtája"),
                              QStringLiteral("Minősítése"), QStringLiteral("Érvényessége")};
    // A title reaches to the start of the next column and the last one to the edge of the band,
    // giving widths of 38, 62, 60 and 30 mm. The first three fields below are 2 mm narrower so
    // that neighbouring values do not touch.
    for (int i = 0; i < 4; ++i)
        head.addText(titles[i], {x[i], 8, (i < 3 ? x[i + 1] : W) - x[i], 5}, report::arial(9, report::Bold),
                     Qt::AlignLeft | Qt::AlignVCenter);
    head.addHLine(0, 13.5, W, report::pen(0.2));
    report::Element& date = detail.addField(QStringLiteral("datum_kelt"), {x[0], 0, 36, 5}, report::arial(9),
                                            Qt::AlignLeft | Qt::AlignVCenter);
    date.format = core::DateValueText;
    detail.addField(QStringLiteral("fajta"), {x[1], 0, 60, 5}, report::arial(9), Qt::AlignLeft | Qt::AlignVCenter);
    detail.addField(QStringLiteral("minosites"), {x[2], 0, 58, 5}, report::arial(9), Qt::AlignLeft | Qt::AlignVCenter);
    report::Element& valid = detail.addField(QStringLiteral("datum_ervenyes"), {x[3], 0, 30, 5}, report::arial(9),
                                             Qt::AlignLeft | Qt::AlignVCenter);
    // A null value becomes an invalid QDate here, and ValidityText chooses the text for that case
    // too.
    valid.format = [](const QVariant& v) { return ValidityText(v.toDate()); };
}

} // namespace

// --- 1. data sheet -------------------------------------------------------------------

void TEmployeePrintCentre::PrintEmployeeData()
{
    if (!employeeListReady())
        return;
    Context c{m_form.List.UserRow(), &m_form.ZQueryPartner(), &m_form.ZQueryTelephely, nullptr, m_patient};
    db::Query q(&m_form.dm().ZConnection);
    q.readOnly = true;
    // The same detail band serves both cases: it prints once for each row of q, which is either
    // the whole current site by name or just the employee selected in the list.
    if (CheckBoxAll->isChecked()) {
        QStringList sql{QStringLiteral("select *"), QStringLiteral("from dolgozo"),
                        QStringLiteral("where (dolgozo_pkod=:pkod) and (dolgozo_tkod=:tkod)")};
        const db::Field* hideLeavers = c.user->findField(QStringLiteral("dolgozo_kilepett"));
        // The test for null is needed because null <> 'Kilépett' is not true in SQL: without it,
        // hiding the leavers would also hide the employees who have no status. When the user's
        // flag is off, leavers are printed as well.
        if (hideLeavers && hideLeavers->asBool())
            sql << QStringLiteral("and ((statusz<>'Kilépett') or (statusz is null))");
        sql << QStringLiteral("order by nev");
        q.setSql(sql.join(QLatin1Char('\n')));
        q.setParam(QStringLiteral("pkod"), c.user->fieldByName(QStringLiteral("partner_kod")).value());
        q.setParam(QStringLiteral("tkod"), c.user->fieldByName(QStringLiteral("telephely_kod")).value());
    } else {
        q.setSql(QStringLiteral("select * from dolgozo where dolgozo_kod = :dkod"));
        q.setParam(QStringLiteral("dkod"), currentKod());
    }
    q.open();

    report::Report r;
    r.title = personTitle(QStringLiteral("Dolgozói adatok"), QStringLiteral("Páciens adatok"));
    r.setDataSet(&q);
    r.addBand(report::BandKind::Title, 12)
        .addText(r.title, {0, 0, W, 9}, report::arial(16, report::Bold), Qt::AlignHCenter | Qt::AlignVCenter);
    report::Band& d = r.addBand(report::BandKind::Detail, 10);
    Lines lines(d, &q, 2);
    personalBlock(lines, c, !m_patient, false);
    lines.y += 2;
    employerBlock(lines, c);
    lines.y += 2;
    separator(d, lines.y);
    // Worked through for an employee: eleven personal lines take y from 2 to 62.5, the gap and
    // four employer lines to 86.5, the rule is drawn at 88.5 and the band becomes 93.5 mm high.
    // For a patient it is ten lines and no employer block, which gives 66 mm.
    lines.y += 4;
    lines.install();
    previewReport(r);
}

// --- 2 and 3. sorted lists -----------------------------------------------------------

void TEmployeePrintCentre::PrintSorted(bool byFeor)
{
    if (!employeeListReady())
        return;
    Context c{m_form.List.UserRow(), &m_form.ZQueryPartner(), &m_form.ZQueryTelephely, nullptr, m_patient};
    db::Query q(&m_form.dm().ZConnection);
    q.readOnly = true;
    // Jobs and newest base statuses come with the employees: the form's own
    // job list stays on its current employee.
    if (byFeor)
        q.setSql(QStringLiteral("select d.dolgozo_kod, d.nev, f.feor, f.beosztas, a.datum_kelt, a.vizsgalatfajta\n"
                                "from dolgozo d join dolgozo_feor f on f.dolgozo_feor_dkod = d.dolgozo_kod\n")
                 + QLatin1String(kNewestStatus)
                 + QStringLiteral("where d.dolgozo_pkod = :pkod and d.dolgozo_tkod = :tkod and d.statusz = :mk\n"
                                  "order by f.feor, d.nev, f.dolgozo_feor_kod"));
    else
        q.setSql(QStringLiteral("select d.dolgozo_kod, d.nev, f.feor, f.beosztas, a.datum_kelt, a.vizsgalatfajta\n"
                                "from dolgozo d left join dolgozo_feor f on f.dolgozo_feor_dkod = d.dolgozo_kod\n")
                 + QLatin1String(kNewestStatus)
                 + QStringLiteral("where d.dolgozo_pkod = :pkod and d.dolgozo_tkod = :tkod and d.statusz = :mk\n"
                                  "order by d.nev, d.dolgozo_kod, f.feor, f.dolgozo_feor_kod"));
    // Both statements use the same three parameters, so they are bound once, after the choice
    // between them.
    q.setParam(QStringLiteral("pkod"), c.user->fieldByName(QStringLiteral("partner_kod")).value());
    q.setParam(QStringLiteral("tkod"), c.user->fieldByName(QStringLiteral("telephely_kod")).value());
    q.setParam(QStringLiteral("mk"), kWorking);
    q.open();
    if (q.isEmpty()) {
        ui::Dialogs::message(kNobodyFound);
        return;
    }

    report::Report r;
    r.title = personTitle(QStringLiteral("Dolgozók listázása"), QStringLiteral("Páciensek listázása"));
    r.setDataSet(&q);
    listTitle(r, c, byFeor ? QStringLiteral("FEOR szerinti sorbarendezés") : QStringLiteral("Név szerinti sorbarendezés"));
    const QString nameLabel = m_patient ? QStringLiteral("Páciens neve:") : QStringLiteral("Dolgozó neve:");
    // The layout follows the join. By FEOR the jobs are joined inner: an employee with two jobs
    // appears twice, under each code, and one without a job is left out. By name the join is a
    // left one, so each working employee has a group header, with the jobs listed below it.
    if (byFeor) {
        report::Band& d = r.addBand(report::BandKind::Detail, 10);
        Lines lines(d, &q);
        lines.add(nameLabel, textOf("nev"));
        lines.add(QStringLiteral("FEOR szám:"), textOf("feor"));
        lines.add(QStringLiteral("Beosztás:"), textOf("beosztas"));
        lines.add(QStringLiteral("Utolsó vizsgálat dátuma:"), dateOf("datum_kelt"));
        lines.add(QStringLiteral("Vizsgálat fajtája:"), textOf("vizsgalatfajta"));
        separator(d, lines.y + 0.5);
        lines.y += 2;
        lines.install();
    } else {
        // The group is formed by the key and not by the name, so two employees of the same name
        // get a header each. The statement sorts by name and then by key, which keeps the rows of
        // one employee together.
        report::Band& g = r.addGroupHeader(QStringLiteral("dolgozo_kod"), 10);
        Lines head(g, &q, 1);
        head.add(nameLabel, textOf("nev"));
        head.add(QStringLiteral("Utolsó vizsgálat dátuma:"), dateOf("datum_kelt"));
        head.add(QStringLiteral("Vizsgálat fajtája:"), textOf("vizsgalatfajta"));
        head.install();
        g.addHLine(0, 0.5, W, report::pen(0.2));
        report::Band& d = r.addBand(report::BandKind::Detail, 6);
        d.addText(QStringLiteral("FEOR szám:"), {10, 0, 25, 5}, report::arial(9, report::Bold), Qt::AlignLeft | Qt::AlignVCenter);
        report::Element& feor = d.addField(QStringLiteral("feor"), {35, 0, 25, 5}, report::arial(9), Qt::AlignLeft | Qt::AlignVCenter);
        feor.name = QStringLiteral("FEOR szám:");
        d.addText(QStringLiteral("Beosztás:"), {62, 0, 22, 5}, report::arial(9, report::Bold), Qt::AlignLeft | Qt::AlignVCenter);
        d.addField(QStringLiteral("beosztas"), {84, 0, W - 84, 5}, report::arial(9), Qt::AlignLeft | Qt::AlignVCenter);
        // An employee without a job still has one row from the left join, with both columns null.
        // That row is needed for the group header, but its detail line is skipped; one filled
        // column is enough to print it.
        d.beforePrint = [&q](report::Band&) { return !q.fieldByName(QStringLiteral("feor")).isNull()
                                                      || !q.fieldByName(QStringLiteral("beosztas")).isNull(); };
    }
    previewReport(r);
}

// --- 4. one FEOR code ----------------------------------------------------------------

void TEmployeePrintCentre::PrintOneFeor()
{
    if (!employeeListReady())
        return;
    // Empty as long as the user has not picked a code, since Show leaves the box without a
    // selection.
    const QString feor = ComboBoxFeor->currentText();
    if (feor.isEmpty()) {
        ui::Dialogs::message(QStringLiteral("Nincsen FEOR szám kiválasztva"));
        return;
    }
    Context c{m_form.List.UserRow(), &m_form.ZQueryPartner(), &m_form.ZQueryTelephely, nullptr, m_patient};
    db::Query q(&m_form.dm().ZConnection);
    q.readOnly = true;
    // One row per matching job: an employee who has the same code in two job records is listed
    // twice. The status is a literal here and has to stay equal to kWorking.
    q.setSql(QStringLiteral("select d.nev\nfrom dolgozo d, dolgozo_feor df\nwhere (d.dolgozo_pkod=:pkod) and\n"
                            "(d.dolgozo_tkod=:tkod) and\n(d.statusz='Munkában') and\n"
                            "(df.dolgozo_feor_dkod = d.dolgozo_kod) and\n(df.feor=:feortxt)\norder by d.nev"));
    q.setParam(QStringLiteral("pkod"), c.user->fieldByName(QStringLiteral("partner_kod")).value());
    q.setParam(QStringLiteral("tkod"), c.user->fieldByName(QStringLiteral("telephely_kod")).value());
    q.setParam(QStringLiteral("feortxt"), feor);
    q.open();
    report::Report r;
    r.title = personTitle(QStringLiteral("Dolgozók listázása"), QStringLiteral("Páciensek listázása"));
    r.setDataSet(&q);
    listTitle(r, c, QStringLiteral("FEOR szerinti listázás"), QStringLiteral("FEOR szám:"), feor);
    report::Band& d = r.addBand(report::BandKind::Detail, 6);
    d.addField(QStringLiteral("nev"), {0, 0, W, 5}, report::arial(10), Qt::AlignLeft | Qt::AlignVCenter);
    previewReport(r);
}

// --- 5. first-aid certificate --------------------------------------------------------

void TEmployeePrintCentre::PrintCertificate()
{
    if (!employeeListReady())
        return;
    db::Query q(&m_form.dm().ZConnection);
    q.readOnly = true;
    // Takes the newest course. PostgreSQL puts nulls first in a descending order, so without
    // "nulls last" an undated course would win over the dated ones. The key decides between two
    // courses of the same day in favour of the later record.
    q.setSql(QStringLiteral("select * from dolgozo_tanfolyam where dolgozo_tanfolyam_dkod = :dkod\n"
                            "order by datum_kelt desc nulls last, dolgozo_tanfolyam_kod desc limit 1"));
    q.setParam(QStringLiteral("dkod"), currentKod());
    q.open();
    if (q.isEmpty()) {
        ui::Dialogs::messageBox(QStringLiteral("A dolgozó még nem végezte el a tanfolyamot!"),
                                QStringLiteral("Figyelmeztetés a felhasználónak!"), ui::Dialogs::Buttons::Ok,
                                ui::Dialogs::Icon::Warning);
        return;
    }
    report::Report r;
    r.title = QStringLiteral("OKLEVÉL");
    TFirstAidCertificate certificate(r);
    // This is the certificate's own struct of texts, not the Lines class above. It is filled
    // completely and handed over before the preview.
    TFirstAidCertificate::Lines l;
    l.nev = fieldText(&m_form.ZQueryDolgozo(), "nev");
    l.organiser = TFirstAidCertificate::OrganiserLine(fieldText(&m_form.ZQueryPartner(), "nev"));
    l.hours = TFirstAidCertificate::HoursLine(fieldText(&q, "ido"));
    l.kelt = core::PlaceDateLine(fieldText(&q, "kelthely"), fieldText(&q, "datum_kelt"));
    l.alairas = fieldText(m_form.List.UserRow(), "alairas_nev");
    certificate.Fill(l);
    previewReport(r);
}

// --- 6. first-aid course list --------------------------------------------------------

void TEmployeePrintCentre::PrintCourseList()
{
    if (!employeeListReady())
        return;
    Context c{m_form.List.UserRow(), &m_form.ZQueryPartner(), &m_form.ZQueryTelephely, nullptr, m_patient};
    const QVariant pkod = c.user->fieldByName(QStringLiteral("partner_kod")).value();
    const QVariant tkod = c.user->fieldByName(QStringLiteral("telephely_kod")).value();
    // The list below keeps all working employees through its left join, so it has rows even when
    // nobody took a course. This separate query looks for one dated course, and the limit of 1 is
    // enough to know that there is something to print.
    db::Query test(&m_form.dm().ZConnection);
    test.readOnly = true;
    test.setSql(QStringLiteral("select d.dolgozo_kod\nfrom dolgozo d join dolgozo_tanfolyam dt on dt.dolgozo_tanfolyam_dkod = d.dolgozo_kod\n"
                               "where d.dolgozo_pkod = :pkod and d.dolgozo_tkod = :tkod and d.statusz = :mk\n"
                               "  and dt.datum_kelt is not null\nlimit 1"));
    test.setParam(QStringLiteral("pkod"), pkod);
    test.setParam(QStringLiteral("tkod"), tkod);
    test.setParam(QStringLiteral("mk"), kWorking);
    test.open();
    if (test.isEmpty()) {
        ui::Dialogs::message(kNobodyFound);
        return;
    }
    db::Query q(&m_form.dm().ZConnection);
    q.readOnly = true;
    // The test for a date stands in the join condition on purpose. Moved to the where clause it
    // would remove the employees without a dated course, who are now kept with a null date and
    // appear by name.
    q.setSql(QStringLiteral("select d.dolgozo_kod, d.nev, dt.datum_kelt\nfrom dolgozo d\n"
                            "left join dolgozo_tanfolyam dt on dt.dolgozo_tanfolyam_dkod = d.dolgozo_kod and dt.datum_kelt is not null\n"
                            "where d.dolgozo_pkod = :pkod and d.dolgozo_tkod = :tkod and d.statusz = :mk\n"
                            "order by d.nev, d.dolgozo_kod, dt.datum_kelt"));
    q.setParam(QStringLiteral("pkod"), pkod);
    q.setParam(QStringLiteral("tkod"), tkod);
    q.setParam(QStringLiteral("mk"), kWorking);
    q.open();

    report::Report r;
    r.title = personTitle(QStringLiteral("Dolgozók listázása"), QStringLiteral("Páciensek listázása"));
    r.setDataSet(&q);
    listTitle(r, c, QStringLiteral("Elsősegély tanfolyamot végzettek listája"));
    report::Band& g = r.addGroupHeader(QStringLiteral("dolgozo_kod"), 7);
    g.addHLine(0, 0.5, W, report::pen(0.2));
    g.addField(QStringLiteral("nev"), {0, 1, W, 5.5}, report::arial(10, report::Bold), Qt::AlignLeft | Qt::AlignVCenter);
    report::Band& d = r.addBand(report::BandKind::Detail, 5.5);
    d.addText(QStringLiteral("Tanfolyam elvégzésének dátuma:"), {10, 0, 65, 5}, report::arial(9), Qt::AlignLeft | Qt::AlignVCenter);
    report::Element& date = d.addField(QStringLiteral("datum_kelt"), {75, 0, 40, 5}, report::arial(9), Qt::AlignLeft | Qt::AlignVCenter);
    date.format = core::DateValueText;
    // Skips the date line of an employee without a dated course; the group header with the name
    // prints all the same.
    d.beforePrint = [&q](report::Band&) { return !q.fieldByName(QStringLiteral("datum_kelt")).isNull(); };
    previewReport(r);
}

// --- 7. the employee's examinations --------------------------------------------------

bool TEmployeePrintCentre::collectExaminations()
{
    const QVector<ExaminationLine> lines = CollectExaminations(m_form.dm().ZConnection, currentKod());
    std::vector<db::Row> rows;
    rows.reserve(lines.size());
    // The values follow the order of the table's fields set up in the constructor. An invalid date
    // is stored as a null value, and the texts are cut to the 60 characters of their fields.
    for (const ExaminationLine& l : lines)
        rows.push_back({l.kod, l.datum_kelt.isValid() ? QVariant(l.datum_kelt) : QVariant(), l.fajta.left(60),
                        l.minosites.left(60), l.datum_ervenyes.isValid() ? QVariant(l.datum_ervenyes) : QVariant()});
    // The table is shared by the examination list and the master sheet, and each call replaces its
    // rows for the current employee. It is closed before it gets the new rows and opened again
    // afterwards.
    MemoryTableVizsgalatok.close();
    MemoryTableVizsgalatok.setOpenRows(std::move(rows));
    MemoryTableVizsgalatok.open();
    return !MemoryTableVizsgalatok.isEmpty();
}

void TEmployeePrintCentre::PrintExaminations()
{
    if (!employeeListReady())
        return;
    // This must run before the report is laid out, since examinationTable prints from the table it
    // fills.
    if (!collectExaminations()) {
        ui::Dialogs::message(kNoExamination);
        return;
    }
    Context c{m_form.List.UserRow(), &m_form.ZQueryPartner(), &m_form.ZQueryTelephely, &m_form.dm().ZQueryTulajdonos,
              m_patient};
    // The title's personal lines are read from this one row while the band prints, so the query
    // has to stay open until the preview is over.
    db::Query person(&m_form.dm().ZConnection);
    person.readOnly = true;
    person.setSql(QStringLiteral("select * from dolgozo where dolgozo_kod = :dkod"));
    person.setParam(QStringLiteral("dkod"), currentKod());
    person.open();

    report::Report r;
    r.title = QStringLiteral("Elvégzett vizsgálatok listázása");
    report::Band& t = r.addBand(report::BandKind::Title, 30);
    ownerHeader(t, c);
    t.addText(r.title, {0, 20, W, 9}, report::arial(14, report::Bold), Qt::AlignHCenter | Qt::AlignVCenter);
    // The lines begin below the title, which ends at 29 mm. For an employee eleven lines take y
    // from 32 to 92.5, and install raises the band from 30 to 93.5 mm.
    Lines lines(t, &person, 32);
    personalBlock(lines, c, !m_patient, false);
    lines.install();
    examinationTable(r, MemoryTableVizsgalatok, QString());
    report::Band& s = r.addBand(report::BandKind::Summary, 30);
    signatureBlock(s, 4, c);
    queryFooter(r);
    previewReport(r);
}

// --- 8. examinations done in a year --------------------------------------------------

void TEmployeePrintCentre::PrintYearList()
{
    // employeeListReady is not used here: the list covers the whole employer, so it needs an open
    // partner row but no selected employee.
    if (m_form.EditGuard())
        return;
    db::Query& partner = m_form.ZQueryPartner();
    if (!partner.isActive() || partner.isEmpty())
        return;
    const int year = ComboBoxEv->currentText().toInt();
    const QVector<YearExamination> found = CollectYearExaminations(
        m_form.dm().ZConnection, partner.fieldByName(QStringLiteral("partner_kod")).asInteger(), year,
        ComboBoxFajta->currentText());
    if (found.isEmpty()) {
        ui::Dialogs::message(QStringLiteral("Nincs a lekérdezési feltételnek megfelelő eredmény!"));
        return;
    }
    std::vector<db::Row> rows;
    rows.reserve(found.size());
    int month = 0;
    for (const YearExamination& e : found) {
        // Just the first row of each month carries the month's name. Rows of the months 1, 1 and 3
        // get "január", an empty text and "március". Starting from 0, which is no month, makes
        // sure that the first row gets its name.
        const QString name = e.month != month ? MonthNames().value(e.month - 1) : QString();
        month = e.month;
        // The values go by position into the fields declared in the constructor and are cut to
        // their widths. The number is taken before the row is added, so it starts at 1. An unknown
        // birth date is stored as null.
        rows.push_back({int(rows.size()) + 1, e.nev.left(50), QVariant(), QVariant(), e.fajta.left(60), name,
                        e.feosztaly.left(1), e.anyn.left(50), e.szuletes_hely.left(60),
                        e.datum_szuletes.isValid() ? QVariant(e.datum_szuletes.startOfDay()) : QVariant(), e.taj.left(20)});
    }
    db::MemTable& m = MemoryTableVizsgalatok2;
    m.close();
    m.setOpenRows(std::move(rows));
    m.open();

    report::Report r;
    r.title = QStringLiteral("Elvégzett vizsgálatok listázása");
    r.setDataSet(&m);
    report::Band& t = r.addBand(report::BandKind::Title, 20);
    t.addText(r.title, {0, 0, W, 9}, report::arial(16, report::Bold), Qt::AlignHCenter | Qt::AlignVCenter);
    t.addText(QString::number(year), {0, 9, W, 7}, report::arial(12, report::Bold), Qt::AlignHCenter | Qt::AlignVCenter);
    report::Band& monthBand = r.addBand(report::BandKind::Detail, 9);
    monthBand.addField(QStringLiteral("honap"), {0, 2, W, 6}, report::arial(12, report::Bold), Qt::AlignLeft | Qt::AlignVCenter);
    monthBand.addHLine(0, 8.5, W, report::pen(0.3));
    // The report has two detail bands, this one for the month and the next for the person. For a
    // row with an empty month text this band is left out, so the heading stands once above the
    // people of its month.
    monthBand.beforePrint = [&m](report::Band&) { return !m.fieldByName(QStringLiteral("honap")).asString().isEmpty(); };
    report::Band& d = r.addBand(report::BandKind::Detail, 11);
    const report::Font label = report::arial(8, report::Bold), value = report::arial(9);
    const auto left = Qt::AlignLeft | Qt::AlignVCenter;
    d.addText(QStringLiteral("Dolgozó neve:"), {0, 0, 24, 5}, label, left);
    d.addField(QStringLiteral("nev"), {24, 0, 70, 5}, value, left);
    d.addText(QStringLiteral("Fajtája:"), {96, 0, 15, 5}, label, left);
    d.addField(QStringLiteral("fajta"), {111, 0, 68, 5}, value, left);
    d.addField(QStringLiteral("feosztaly"), {181, 0, 9, 5}, value, Qt::AlignHCenter | Qt::AlignVCenter);
    d.addText(QStringLiteral("Anyja:"), {0, 5, 12, 5}, label, left);
    d.addField(QStringLiteral("anyn"), {12, 5, 55, 5}, value, left);
    d.addField(QStringLiteral("szuletes_hely"), {68, 5, 45, 5}, value, left);
    d.addText(QStringLiteral("Szül:"), {114, 5, 10, 5}, label, left);
    report::Element& birth = d.addField(QStringLiteral("datum_szuletes"), {124, 5, 28, 5}, value, left);
    // The field holds a timestamp, so the date is taken out of it before it is turned into text.
    birth.format = [](const QVariant& v) { return core::DateToText(v.toDateTime().date()); };
    d.addText(QStringLiteral("TAJ:"), {153, 5, 9, 5}, label, left);
    d.addField(QStringLiteral("taj"), {162, 5, 28, 5}, value, left);
    previewReport(r);
}

// --- 9. master sheet -----------------------------------------------------------------

void TEmployeePrintCentre::ChooseMasterSheetStatuses()
{
    if (!employeeListReady())
        return;
    // Fills the examination table for PrintMasterSheet, which prints from it later without
    // collecting again. An employee without an examination gets the message and no list to choose
    // from.
    if (!collectExaminations()) {
        ui::Dialogs::message(kNoExamination);
        return;
    }
    db::Query q(&m_form.dm().ZConnection);
    q.readOnly = true;
    q.setSql(QStringLiteral("select dolgozo_alap_kod, datum_kelt, vizsgalatfajta\nfrom dolgozo_alap\n"
                            "where (dolgozo_alap_dkod=:dkod)\norder by datum_kelt Desc"));
    q.setParam(QStringLiteral("dkod"), currentKod());
    q.open();
    CheckListBoxVizsgalatok->clear();
    for (q.first(); !q.eof(); q.next()) {
        // The key at the front of the text is read back by PrintMasterSheet, which takes what
        // stands before the first dot: "412. - ..." gives 412. The text must therefore go on
        // starting with the key and a dot.
        auto* item = new QListWidgetItem(q.fieldByName(QStringLiteral("dolgozo_alap_kod")).asString() + QStringLiteral(". - ")
                                             + q.fieldByName(QStringLiteral("datum_kelt")).asString() + QStringLiteral(" - ")
                                             + q.fieldByName(QStringLiteral("vizsgalatfajta")).asString(),
                                         CheckListBoxVizsgalatok);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The item was added to the list by its constructor, so the count is already 1 for the
        // first one. That is the first row in descending date order, and it alone is ticked in
        // advance.
        item->setCheckState(CheckListBoxVizsgalatok->count() == 1 ? Qt::Checked : Qt::Unchecked);
    }
    QWidget* form = &m_form;
    PanelVizsgalatok->adjustSize();
    // Centres the panel on the form. The lower limit of 0 keeps its top left corner visible when
    // the panel is larger than the form.
    PanelVizsgalatok->move(qMax(0, (form->width() - PanelVizsgalatok->width()) / 2),
                           qMax(0, (form->height() - PanelVizsgalatok->height()) / 2));
    PanelVizsgalatok->show();
    // The panel is a child of the form like the controls it covers, so it has to be brought in
    // front of them.
    PanelVizsgalatok->raise();
}

void TEmployeePrintCentre::PrintMasterSheet()
{
    QStringList keys;
    for (int i = 0; i < CheckListBoxVizsgalatok->count(); ++i) {
        const QListWidgetItem* item = CheckListBoxVizsgalatok->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        bool ok = false;
        // Only a text that reads as a whole number becomes a key. It is written out again from the
        // number, so the joined list passed to the server holds nothing but numbers and commas.
        const qint64 key = item->text().section(QLatin1Char('.'), 0, 0).trimmed().toLongLong(&ok);
        if (ok)
            keys << QString::number(key);
    }
    // Comes before the panel is hidden, so after the message the user can tick a status and go on.
    if (keys.isEmpty()) {
        ui::Dialogs::message(QStringLiteral("Nincs kiválasztott vizsgálat!"));
        return;
    }
    PanelVizsgalatok->hide();
    if (m_form.ZQueryDolgozo().isEmpty())
        return;
    const qint64 dkod = currentKod();
    db::Connection& conn = m_form.dm().ZConnection;
    Context c{m_form.List.UserRow(), &m_form.ZQueryPartner(), &m_form.ZQueryTelephely, &m_form.dm().ZQueryTulajdonos,
              m_patient};
    // Relies on the naming of the tables: the employee's key in table X is the column X_dkod, for
    // example dolgozo_mutet_dkod in dolgozo_mutet, and each has a datum_kelt. arg() replaces both
    // places of %1. The name becomes part of the statement, so pass fixed table names only.
    auto employeeRows = [&](db::Query& q, const QString& table) {
        q.readOnly = true;
        q.setSql(QStringLiteral("select * from %1 where %1_dkod = :dkod order by datum_kelt desc").arg(table));
        q.setParam(QStringLiteral("dkod"), dkod);
        q.open();
    };
    // Declared before the report, so they are destroyed after it: its bands keep pointers and
    // references to these queries.
    db::Query person(&conn), statuses(&conn), medicines(&conn), surgeries(&conn), allergies(&conn), family(&conn),
        vaccinations(&conn);
    person.readOnly = true;
    person.setSql(QStringLiteral("select * from dolgozo where dolgozo_kod = :dkod"));
    person.setParam(QStringLiteral("dkod"), dkod);
    person.open();
    statuses.readOnly = true;
    // The keys travel as one text, such as "412,398", which the server splits into an array, so
    // the statement is the same for any number of them. The condition on the employee applies as
    // well: a key belonging to somebody else yields no row.
    statuses.setSql(QStringLiteral("select * from dolgozo_alap where dolgozo_alap_dkod = :dkod\n"
                                   "  and dolgozo_alap_kod = any(cast(string_to_array(:keys, ',') as integer[]))\n"
                                   "order by datum_kelt desc"));
    statuses.setParam(QStringLiteral("dkod"), dkod);
    statuses.setParam(QStringLiteral("keys"), keys.join(QLatin1Char(',')));
    statuses.open();
    employeeRows(medicines, QStringLiteral("dolgozo_gyogyszer"));
    employeeRows(surgeries, QStringLiteral("dolgozo_mutet"));
    employeeRows(allergies, QStringLiteral("dolgozo_allergia"));
    employeeRows(family, QStringLiteral("dolgozo_csalad"));
    employeeRows(vaccinations, QStringLiteral("dolgozo_oltas"));

    // One line per given vaccine of each vaccination.
    db::MemTable vaccines;
    vaccines.addField(QStringLiteral("datum_kelt"), db::FieldType::Date);
    vaccines.addField(QStringLiteral("nev"), db::FieldType::Text);
    vaccines.addField(QStringLiteral("sorozatszam"), db::FieldType::Text);
    // The rows keep the order of the vaccinations, newest first, and within one vaccination that
    // of VaccineKinds. A vaccination with two kinds marked as given yields two rows of the same
    // date, and one with none yields no row.
    std::vector<db::Row> vaccineRows;
    for (vaccinations.first(); !vaccinations.eof(); vaccinations.next())
        for (const VaccineKind& k : VaccineKinds())
            if (vaccinations.fieldByName(k.given).asBool())
                vaccineRows.push_back({vaccinations.fieldByName(QStringLiteral("datum_kelt")).value(),
                                       vaccinations.fieldByName(k.product).asString(),
                                       vaccinations.fieldByName(k.batch).asString()});
    vaccines.setOpenRows(std::move(vaccineRows));
    vaccines.open();

    // The risk factors of the oldest chosen base status.
    QStringList risks;
    if (!statuses.isEmpty()) {
        // The statuses are sorted by descending date, so the last row is the oldest one chosen.
        statuses.last();
        // The captions are listed in the order of the two box lists, risks first and chemicals
        // after them. A box whose column the row does not have is passed over.
        for (const QVector<RiskBox>* boxes : {&RiskBoxes(), &ChemicalBoxes()})
            for (const RiskBox& box : *boxes)
                if (const db::Field* f = statuses.findField(box.column); f && f->asBool())
                    risks << box.caption.trimmed();
        // Puts the cursor back to the newest status after the detour to the last row, so that it
        // does not stay at the end when the report is built on this dataset.
        statuses.first();
    }

    report::Report r;
    r.title = QStringLiteral("A munkavállaló egészségügyi törzslapja");
    report::Band& t = r.addBand(report::BandKind::Title, 30);
    ownerHeader(t, c);
    t.addText(r.title, {0, 20, W, 9}, report::arial(14, report::Bold), Qt::AlignHCenter | Qt::AlignVCenter);
    // The master sheet asks for the entry date and for the two extra lines, for patients too. That
    // makes thirteen lines: y goes from 32 to 103.5 and the band becomes 104.5 mm high.
    Lines personal(t, &person, 32);
    personalBlock(personal, c, true, true);
    personal.install();

    // The family history: the newest declaration.
    report::Band& fam = r.addBand(report::BandKind::Detail, 10);
    Lines history(fam, &family, 2);
    history.heading(QStringLiteral("Anamnézis"));
    // Without a declaration the band holds just its heading. With one, the texts are read right
    // here from the newest declaration and copied into the lines, so nothing is taken from the
    // dataset while the band prints.
    if (!family.isEmpty()) {
        family.first();
        // Matched by position with TFormDolgozo_Csalad::Relatives, so both lists need the same
        // length and order.
        const QStringList relatives{QStringLiteral("Apa:"), QStringLiteral("Anya:"), QStringLiteral("Testvér:")};
        for (int i = 0; i < TFormDolgozo_Csalad::Relatives.size(); ++i) {
            const QString rel = TFormDolgozo_Csalad::Relatives[i];
            QStringList ill;
            // The column of each flag is named after the relative, an underscore and the illness;
            // the free text of a relative is in the column ending in _egyeb. The captions of the
            // illnesses are matched by position. A relative without any entry still gets a line
            // with an empty value.
            for (int j = 0; j < TFormDolgozo_Csalad::Illnesses.size(); ++j)
                if (family.fieldByName(rel + QLatin1Char('_') + TFormDolgozo_Csalad::Illnesses[j]).asBool())
                    ill << TFormDolgozo_Csalad::IllnessCaptions().value(j);
            const QString other = family.fieldByName(rel + QStringLiteral("_egyeb")).asString().trimmed();
            if (!other.isEmpty())
                ill << other;
            history.fixed(relatives[i], ill.join(QStringLiteral(", ")));
        }
        history.fixed(QStringLiteral("Dohányzás:"), fieldText(&family, "dohanyzas"));
        history.fixed(QStringLiteral("Alkohol:"), fieldText(&family, "alkohol"));
        history.fixed(QStringLiteral("Táplálkozás:"), fieldText(&family, "taplalek"));
        history.fixed(QStringLiteral("Sport:"), fieldText(&family, "sport"));
        for (const auto& [field, caption] : TFormDolgozo_Csalad::HistoryItems()) {
            const QString text = family.fieldByName(field).asString().trimmed();
            const QString line = caption.trimmed() + QLatin1Char(' ') + text;
            // The line is copied into the function, as the local text is gone by the time the band
            // prints.
            history.memo([line](const db::DataSet*) { return line; });
        }
        const QString complaints = fieldText(&family, "megjegyzes").trimmed();
        history.memo([complaints](const db::DataSet*) { return QStringLiteral("Jelenlegi panaszok: ") + complaints; });
    }
    // Stands outside the condition so that the band is prepared in both cases. With the heading
    // alone y is 9, and the band keeps its 10 mm.
    history.install();

    // Prints the rows that ChooseMasterSheetStatuses collected when it opened the panel; they are
    // not read again here.
    examinationTable(r, MemoryTableVizsgalatok, QStringLiteral("Elvégzett vizsgálatok"));

    // Each chosen base status.
    report::Band& st = r.addSubDetail(statuses, 10);
    report::Band& stHead = st.addHeader(9);
    stHead.addText(QStringLiteral("Belszervi státus(ok)"), {0, 2, W, 6}, report::arial(11, report::Bold),
                   Qt::AlignLeft | Qt::AlignVCenter);
    Lines status(st, &statuses, 1);
    status.add(QStringLiteral("Vizsgálat időpontja:"), dateOf("datum_kelt"));
    status.add(QStringLiteral("Vizsgálat fajtája:"), textOf("vizsgalatfajta"));
    // Findings, measurements, eye data and further findings, each line only when it has something.
    status.memo([](const db::DataSet* ds) {
        // Built afresh for each status row. It gathers up to four parts, namely findings,
        // measurements, eye data and the further findings, and gives each a line of its own.
        QStringList lines;
        QStringList found;
        for (const FindingList& f : FindingLists()) {
            // The converted name is a temporary that lives until the end of this statement, long
            // enough for the call, which uses the pointer at once.
            const QString v = fieldText(ds, f.column.toLatin1().constData()).trimmed();
            if (!v.isEmpty())
                found << f.label.trimmed() + QLatin1Char(' ') + v;
        }
        lines << found.join(QStringLiteral("; "));
        QStringList measured;
        // The unit is added only to a value that is there, so a missing measurement leaves no
        // stray unit behind. Values of "120/80" and "72" in the first two columns become "120/80
        // Hgmm, 72 /min".
        const std::pair<const char*, const char*> units[] = {
            {"vernyomas", " Hgmm"}, {"pulzus", " /min"}, {"magassag", " cm"}, {"testsuly", " Kg"}};
        for (const auto& [col, unit] : units) {
            const QString v = fieldText(ds, col).trimmed();
            if (!v.isEmpty())
                measured << v + QLatin1String(unit);
        }
        const QString bmi = fieldText(ds, "bmi").trimmed();
        if (!bmi.isEmpty())
            measured << QStringLiteral("BMI: ") + bmi;
        lines << measured.join(QStringLiteral(", "));
        QStringList eye;
        // The order matters: "üveggel: " and "+: " occur for both eyes, and just their place
        // behind "Jobb szem: " or "Bal szem: " tells which eye is meant.
        const std::pair<const char*, const char*> parts[] = {
            {"szem_jobb", "Jobb szem: "}, {"szem_jobb_uveg", "üveggel: "}, {"szem_jobb_plusz", "+: "},
            {"szem_bal", "Bal szem: "},   {"szem_bal_uveg", "üveggel: "},  {"szem_bal_plusz", "+: "},
            {"szem_tabla", "Tábla: "},    {"szem_egyeb", ""}};
        for (const auto& [col, label] : parts) {
            // The labels below contain letters outside ASCII and are converted as UTF-8, while the
            // units above are plain ASCII and can be read as Latin-1.
            const QString v = fieldText(ds, col).trimmed();
            if (!v.isEmpty())
                eye << QString::fromUtf8(label) + v;
        }
        lines << eye.join(QStringLiteral(", ")) << fieldText(ds, "egyeb").trimmed();
        // A null string compares equal to an empty one in Qt, so this removes each part that came
        // out empty and no blank line is left in the text.
        lines.removeAll(QString());
        return lines.join(QLatin1Char('\n'));
    });
    st.frame = report::BottomSide;
    st.framePen = report::pen(0.2);
    status.install();

    // Lays out a section of three columns: the date, a short text and a last column that wraps
    // within the remaining 76 mm. The two column names differ from table to table, so they are
    // passed in. The query is bound to the report and must outlive it.
    auto simpleList = [&r](db::Query& rows, const QString& heading, const char* second, const char* third) {
        report::Band& d = r.addSubDetail(rows, 5.5);
        report::Band& h = d.addHeader(9);
        h.addText(heading, {0, 2, W, 6}, report::arial(11, report::Bold), Qt::AlignLeft | Qt::AlignVCenter);
        report::Element& date = d.addField(QStringLiteral("datum_kelt"), {0, 0, 30, 5}, report::arial(9),
                                           Qt::AlignLeft | Qt::AlignVCenter);
        date.format = core::DateValueText;
        d.addField(QLatin1String(second), {32, 0, 80, 5}, report::arial(9), Qt::AlignLeft | Qt::AlignVCenter);
        d.addMemoField(QLatin1String(third), {114, 0, W - 114, 5}, report::arial(9));
    };
    simpleList(medicines, QStringLiteral("Felírt és szedett(állandó) gyógyszerek"), "nev", "tipus");
    simpleList(surgeries, QStringLiteral("Műtétek, betegségek"), "nev", "megjegyzes");
    simpleList(allergies, QStringLiteral("Ismert allergiák"), "nev", "megjegyzes");

    report::Band& vac = r.addSubDetail(vaccines, 5.5);
    report::Band& vacHead = vac.addHeader(9);
    vacHead.addText(QStringLiteral("Kapott oltások"), {0, 2, W, 6}, report::arial(11, report::Bold), Qt::AlignLeft | Qt::AlignVCenter);
    report::Element& vdate = vac.addField(QStringLiteral("datum_kelt"), {0, 0, 30, 5}, report::arial(9), Qt::AlignLeft | Qt::AlignVCenter);
    vdate.format = core::DateValueText;
    vac.addField(QStringLiteral("nev"), {32, 0, 90, 5}, report::arial(9), Qt::AlignLeft | Qt::AlignVCenter);
    vac.addField(QStringLiteral("sorozatszam"), {124, 0, W - 124, 5}, report::arial(9), Qt::AlignLeft | Qt::AlignVCenter);

    report::Band& risk = r.addBand(report::BandKind::Summary, 15);
    risk.addText(QStringLiteral("Kockázati tényezők"), {0, 2, W, 6}, report::arial(11, report::Bold), Qt::AlignLeft | Qt::AlignVCenter);
    // The text was put together before the layout and comes from a single status, the oldest one
    // chosen. With no risk ticked there the heading stands alone.
    risk.addMemo(risks.join(QStringLiteral(", ")), {0, 9, W, 5}, report::arial(9));
    report::Band& s = r.addBand(report::BandKind::Summary, 30);
    // Starting at 2 mm, the block needs 31 mm, so the band of 30 mm is enlarged by one.
    signatureBlock(s, 2, c);
    queryFooter(r);
    previewReport(r);
}

} // namespace basedata
