/*
 * Records the care given to an employee as groups of tick boxes and prints it. One set of column
 * and caption pairs feeds both the screen groups and the report boxes, except that the care-giving
 * flags have a separate arrangement for print. On insert, SetInsertDefaults runs the journal link
 * over two helper queries and then sets the date. The print button only opens a panel; its start
 * action and PrintKey both end in List.PrintRecord, and PrintsList reports the panel's check box.
 */
#include "basedata/dolgozo_ellatas.h"

#include "core/dbinfolabel.h"
#include "core/journallink.h"
#include "core/printpanel.h"
#include "core/texthelpers.h"
#include "platform/ui/db_controls.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QToolButton>

namespace basedata {

namespace {

// Names one list column only; descriptor fields not set here keep their defaults.
AnamnezisDescriptor ellatasDescriptor()
{
    AnamnezisDescriptor d;
    d.table = QStringLiteral("dolgozo_ellatas");
    d.caption = QStringLiteral("Ellátás");
    d.columns = {{QStringLiteral("datum_kelt"), QStringLiteral("Dátum")}};
    return d;
}

using Flags = QVector<std::pair<QString, QString>>;

// The first text of each pair is used unchanged as the column name for the check box and for the
// printed tick, so its spelling must follow the table; the second is only shown.
const Flags kUrgent{{QStringLiteral("baleset"), QStringLiteral("Baleset")},
                    {QStringLiteral("munkabaleset"), QStringLiteral("Munkabaleset")},
                    {QStringLiteral("hevenyr"), QStringLiteral("Heveny rosszullét")},
                    {QStringLiteral("fbetegseg"), QStringLiteral("Foglalkozási betegség miatti ellátás")},
                    {QStringLiteral("fexpozicio"), QStringLiteral("Fokozott expozíció miatti ellátás")}};
// The longest of the three lists printed side by side; buildReport counts on its six entries when
// it places the box below.
const Flags kScreening{{QStringLiteral("s_sziv"), QStringLiteral("Szív- és érrendszeri")},
                       {QStringLiteral("s_mozgas"), QStringLiteral("Mozgásszervi")},
                       {QStringLiteral("s_legzo"), QStringLiteral("Légzőrendszeri")},
                       {QStringLiteral("s_ideg"), QStringLiteral("Idegrendszeri")},
                       {QStringLiteral("s_daganat"), QStringLiteral("Daganatos")},
                       {QStringLiteral("s_egyeb"), QStringLiteral("Egyéb")}};
const Flags kOnSite{{QStringLiteral("e_ekg"), QStringLiteral("EKG üzemi rendelőben")},
                    {QStringLiteral("e_audiohelyben"), QStringLiteral("Audiometriás szűrés helyben")},
                    {QStringLiteral("e_legzeshelyben"), QStringLiteral("Légzésfunkciós vizsgálat helyben")},
                    {QStringLiteral("e_egyebhyelyben"), QStringLiteral("Egyéb műszeres vizsgálat helyben")},
                    {QStringLiteral("e_labor"), QStringLiteral("Laborba utalás")}};
// Serves as caption and as key: the constructor recognises the care-giving group by comparing
// captions with this constant, so Screen() must use the constant itself and not a retyped text.
const QString kCarer = QStringLiteral(" Gondozói tevékenység ");
// The care-giving flags as the report's three columns show them; " Egyéb " ends the first.
const Flags kCarerReport[3] = {
    {{QStringLiteral("g_foglalkozasi"), QStringLiteral("Foglalkozási beteg")},
     {QStringLiteral("g_rehab"), QStringLiteral("Rehabilitált beteg")},
     {QStringLiteral("g_sziv"), QStringLiteral("Szív- érrendszeri beteg")},
     {QStringLiteral("g_mozgas"), QStringLiteral("Mozgásszervi beteg")},
     {QStringLiteral("g_egyeb"), QStringLiteral(" Egyéb ")}},
    {{QStringLiteral("g_anyag"), QStringLiteral("Anyagcsere beteg")},
     {QStringLiteral("g_ideg"), QStringLiteral("Idegrendszeri beteg")},
     {QStringLiteral("g_legzo"), QStringLiteral("Légzőrendszeri beteg")},
     {QStringLiteral("g_emeszto"), QStringLiteral("Emésztőszervi beteg")}},
    {{QStringLiteral("g_vulnerabilis"), QStringLiteral("Vulnerábilis")},
     {QStringLiteral("g_terhes"), QStringLiteral("Terhesség")},
     {QStringLiteral("g_idosek"), QStringLiteral("Idősek")},
     {QStringLiteral("g_fiatal"), QStringLiteral("Fiatalkorúak")}}};

} // namespace

const QString TFormDolgozo_Ellatas::UrgentCare = QStringLiteral("Sürgős ellátás");

const QVector<CareGroup>& CareGroup::Screen()
{
    // The position in this list decides the cell a group gets on the form, so reordering moves the
    // boxes. The 13 care-giving flags are the same ones as in kCarerReport but in another order,
    // and a new flag has to be entered in both.
    static const QVector<CareGroup> groups{
        {QStringLiteral(" Sürgős, heveny ellátás "), kUrgent},
        {kCarer,
         {{QStringLiteral("g_terhes"), QStringLiteral("Terhesség")},
          {QStringLiteral("g_idosek"), QStringLiteral("Idősek")},
          {QStringLiteral("g_fiatal"), QStringLiteral("Fiatalkorúak")},
          {QStringLiteral("g_foglalkozasi"), QStringLiteral("Foglalkozási beteg")},
          {QStringLiteral("g_rehab"), QStringLiteral("Rehabilitált beteg")},
          {QStringLiteral("g_sziv"), QStringLiteral("Szív- érrendszeri beteg")},
          {QStringLiteral("g_mozgas"), QStringLiteral("Mozgásszervi beteg")},
          {QStringLiteral("g_anyag"), QStringLiteral("Anyagcsere beteg")},
          {QStringLiteral("g_ideg"), QStringLiteral("Idegrendszeri beteg")},
          {QStringLiteral("g_legzo"), QStringLiteral("Légzőrendszeri beteg")},
          {QStringLiteral("g_emeszto"), QStringLiteral("Emésztőszervi beteg")},
          {QStringLiteral("g_vulnerabilis"), QStringLiteral("Vulnerábilis")},
          {QStringLiteral("g_egyeb"), QStringLiteral("Egyéb:")}}},
        {QStringLiteral(" Szűrővizsgálat "), kScreening},
        {QStringLiteral(" Egyéb "), kOnSite}};
    return groups;
}

TFormDolgozo_Ellatas::TFormDolgozo_Ellatas(core::App& app, QWidget* parent) : TFormAnamnezis(app, ellatasDescriptor(), parent)
{
    setObjectName(QStringLiteral("FormDolgozo_Ellatas"));
    ZQueryList.setObjectName(QStringLiteral("ZQueryDolgozo_Ellatas"));
    // Starts from the same statement as the list but is a query of its own, so the journal link
    // can open and close it while the list stays as it is.
    ZQuerySearch_Ellatas.sql() = ZQueryList.sql();
    ZQuerySearch_Ellatas.readOnly = true;
    core::SetUpJournalLink(ZQueryDolgozo_Alap, DataSourceDolgozo_Alap, DBSelectData1, QString(), UrgentCare, &DataSourceList);

    db::DataSource* src = &DataSourceList;
    auto* column = new QVBoxLayout(m_own);
    column->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    column->addLayout(top);
    auto* form = new QFormLayout;
    top->addLayout(form, 1);
    auto* dateRow = new QHBoxLayout;
    DBDateEditDatum = ui::bound<ui::DbDateEdit>(m_own, QStringLiteral("DBDateEditDatum"), src, QStringLiteral("datum_kelt"));
    core::AttachDateEditHelpers(DBDateEditDatum);
    dateRow->addWidget(DBDateEditDatum);
    dateRow->addWidget(ui::bound<ui::DbEdit>(m_own, QStringLiteral("DBEditTipus"), src, QStringLiteral("tipus")), 1);
    form->addRow(QStringLiteral("Dátum:"), dateRow);
    DBInfoLabelNaploszam = new core::TDBInfoLabel(m_own);
    DBInfoLabelNaploszam->setObjectName(QStringLiteral("DBInfoLabelNaploszam"));
    DBInfoLabelNaploszam->setDataSource(src);
    DBInfoLabelNaploszam->setDataField(QStringLiteral("naploszam"));
    DBInfoLabelNaploszam->setMinimumWidth(150);
    top->addWidget(DBInfoLabelNaploszam, 0, Qt::AlignTop);

    auto* groups = new QGridLayout;
    column->addLayout(groups);
    const QVector<CareGroup>& screen = CareGroup::Screen();
    for (int g = 0; g < screen.size(); ++g) {
        auto* box = new QGroupBox(screen[g].caption, m_own);
        auto* grid = new QGridLayout(box);
        const bool carer = screen[g].caption == kCarer;
        if (carer)
            box->setToolTip(QStringLiteral("A zölddel jelőltek csak itt találhatóak meg!"));
        // Flags fill a column downwards before starting the next. Care-giving has 13, so index 12
        // (g_egyeb) falls in row 12 % 7 = 5 of column 12 / 7 = 1; the other groups have at most 6
        // and stay in a single column.
        const int perColumn = carer ? 7 : 6;
        for (int i = 0; i < screen[g].flags.size(); ++i) {
            const auto& [f, caption] = screen[g].flags[i];
            auto* c = ui::bound<ui::DbCheckBox>(box, QStringLiteral("DBCheckBox_") + f, src, f);
            c->setText(caption);
            grid->addWidget(c, i % perColumn, i / perColumn);
        }
        // The free text goes to row 7 of the second column, clear of the ticks, which use rows 0
        // to 6.
        if (carer)
            grid->addWidget(ui::bound<ui::DbEdit>(box, QStringLiteral("DBEditEgyebSzov"), src, QStringLiteral("g_egyebszov")),
                            perColumn, 1);
        // Yields a two by two arrangement: group 0 at row 0 column 0, care-giving (g = 1) at row 0
        // column 1, and groups 2 and 3 in row 1 at columns 0 and 1. A fifth group would land in a
        // third column.
        groups->addWidget(box, g < 2 ? 0 : 1, carer ? 1 : (g == 0 ? 0 : g - 2), Qt::AlignTop);
    }
    auto* megjegyzes = ui::bound<ui::DbMemo>(m_own, QStringLiteral("DBMemo_megjegyzes"), src, QStringLiteral("megjegyzes"));
    megjegyzes->setMinimumHeight(50);
    auto* memoForm = new QFormLayout;
    memoForm->addRow(QStringLiteral("Megjegyzés:"), megjegyzes);
    column->addLayout(memoForm);
    SetUp(DBDateEditDatum);

    // Printing: the button shows the panel, F5 prints with its settings.
    PanelPrinterCenter = new core::TPanelPrinterCenter(this, core::TPanelPrinterCenter::Radio,
                                                       {QStringLiteral("Ellátás adatainak nyomtatása")});
    PanelPrinterCenter->SetChecked(0);
    // Belongs to the panel, so the panel has to exist first. PrintsList reads this box without a
    // null test.
    CheckBox1 = new QCheckBox(QStringLiteral("Mindegyik nyomtatása"), PanelPrinterCenter);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    PanelPrinterCenter->Options()->addWidget(CheckBox1);
    PanelPrinterCenter->onStart = [this](core::TPanelPrinterCenter&) { SpeedButton23Click(); };
    // Takes the button's click away from List, so that a click opens the panel and does not reach
    // List as well. disconnect removes only connections already made, so it must stay after
    // whatever makes them.
    disconnect(SpeedButtonPrint, &QAbstractButton::clicked, &List, nullptr);
    connect(SpeedButtonPrint, &QToolButton::clicked, this, [this] { PanelPrinterCenter->Popup(); });
    buildReport();
}

TFormDolgozo_Ellatas::~TFormDolgozo_Ellatas() = default;

void TFormDolgozo_Ellatas::FormShow()
{
    TFormAnamnezis::FormShow();
    // A panel left open when the form was last used does not reappear with it.
    PanelPrinterCenter->hide();
}

void TFormDolgozo_Ellatas::FormClose()
{
    TFormAnamnezis::FormClose();
    // Closes the helper queries along with the form; the list query is left to the base class.
    ZQueryDolgozo_Alap.close();
    ZQuerySearch_Ellatas.close();
}

void TFormDolgozo_Ellatas::SetInsertDefaults()
{
    core::JournalLinkOptions o;
    o.linkField = QStringLiteral("dolgozo_ellatas_akod");
    o.offerOnlyWithEntries = true;
    o.keepUnlinked = true;
    o.kindField = QStringLiteral("tipus");
    const qint64 dkod = currentEmployee();
    // The destructor closes both helper queries on every way out of the function, including an
    // exception from the journal link or from setting the date, so no early exit leaves them open.
    struct Closer {
        TFormDolgozo_Ellatas* f;
        ~Closer()
        {
            f->ZQueryDolgozo_Alap.close();
            f->ZQuerySearch_Ellatas.close();
        }
    } closer{this};
    core::RunJournalLink(ZQueryDolgozo_Alap, ZQuerySearch_Ellatas, DBSelectData1, ZQueryList, dkod, o);
    // The day of recording, not the linked visit's.
    field(QStringLiteral("datum_kelt")).setValue(Today());
}

// Read at the time of the call, so the box counts as it stands then, for F5 as well as for the
// panel's start.
bool TFormDolgozo_Ellatas::PrintsList() const
{
    return CheckBox1->isChecked();
}

void TFormDolgozo_Ellatas::PrintKey()
{
    List.PrintRecord();   // F5: at once, with the panel's settings
}

void TFormDolgozo_Ellatas::SpeedButton23Click()
{
    // The panel goes away first, so it does not stay over the form while printing runs.
    PanelPrinterCenter->hide();
    List.PrintRecord();
}

// Lays out one care record by fixed coordinates. Several heights are plain numbers taken from the
// lengths of the flag lists, so adding a flag can mean changing them.
void TFormDolgozo_Ellatas::buildReport()
{
    const double W = QuickRep1.page.bandWidth();
    const report::Font n = report::arial(9);
    const report::Font bold = report::arial(10, report::Bold);
    report::Band& b = DetailBand(100);
    addLabel(b, QStringLiteral("Dátum:"), {0, 1, 14, 5});
    addValue(b, QStringLiteral("datum_kelt"), {14, 1, 30, 5});
    addLabel(b, QStringLiteral("Naplószám:"), {50, 1, 22, 5});
    addValue(b, QStringLiteral("naploszam"), {72, 1, 60, 5});

    // Three boxes side by side, then the wide care-giving box.
    auto box = [&](const QString& caption, const Flags& flags, double x, double y, double w) {
        // The caption takes 6 and each flag 5, so kScreening with six flags gets a box 36 high and
        // kUrgent with five gets 31.
        b.addRect({x, y, w, 6.0 + 5.0 * flags.size()});
        b.addText(caption, {x + 1, y, w - 2, 5}, bold, Qt::AlignLeft | Qt::AlignVCenter);
        for (int i = 0; i < flags.size(); ++i) {
            const double fy = y + 6 + 5 * i;
            // A tick of 3.5 set 0.5 down sits in the middle of the text line, which is 4.5 high.
            addTick(b, flags[i].first, {x + 2, fy + 0.5, 3.5, 3.5});
            b.addText(flags[i].second, {x + 7, fy, w - 8, 4.5}, n, Qt::AlignLeft | Qt::AlignVCenter);
        }
    };
    // Three boxes with two gaps of 2 fill the width: the third starts at 2 * (bw + 2) and ends at
    // 3 * bw + 4 = W.
    const double bw = (W - 4) / 3;
    box(QStringLiteral(" Szűrővizsgálat"), kScreening, 0, 8, bw);
    box(QStringLiteral(" Sürgős, heveny ellátás "), kUrgent, bw + 2, 8, bw);
    box(QStringLiteral(" Egyéb "), kOnSite, 2 * (bw + 2), 8, bw);
    // 8 + 6 + 30 + 3 = 47: the top of the boxes, their caption, the six rows of the tallest one
    // and a gap of 3. A seventh flag there would run into the care-giving box.
    const double cy = 8 + 6 + 5 * 6 + 3;
    // Five rows for the longest column of kCarerReport plus one for the free text make the box 36
    // high, so it ends at 83.
    b.addRect({0, cy, W, 6.0 + 5 * 5 + 5});
    b.addText(kCarer, {1, cy, W - 2, 5}, bold, Qt::AlignLeft | Qt::AlignVCenter);
    for (int c = 0; c < 3; ++c) {
        const Flags& flags = kCarerReport[c];
        for (int i = 0; i < flags.size(); ++i) {
            const double x = 2 + c * (W / 3), fy = cy + 6 + 5 * i;
            addTick(b, flags[i].first, {x, fy + 0.5, 3.5, 3.5});
            b.addText(flags[i].second, {x + 5, fy, W / 3 - 8, 4.5}, n, Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    // Lies directly under " Egyéb ", the fifth flag of the first column: that line is at 47 + 6 +
    // 20 = 73 and this one at 78. The x of 7 lines up with the captions, which start 5 after the
    // ticks at 2.
    addValue(b, QStringLiteral("g_egyebszov"), {7, cy + 6 + 25, W / 3 - 8, 4.5}, report::Plain, 9);
    // 47 + 6 + 25 + 7 = 85, which is 2 below the care-giving box.
    const double my = cy + 6 + 5 * 5 + 7;
    addMemoUnder(b, QStringLiteral("Megjegyzés:"), QStringLiteral("megjegyzes"), my);
    // Closes the record at 97, just inside the final band height of 98, and so parts it from the
    // next when several are printed.
    b.addHLine(0, my + 12, W);
    b.height = my + 13;
}

} // namespace basedata
