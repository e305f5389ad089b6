/*
 * Builds the printed reports of the employer form, from a single employer's sheet to lists, class
 * counts and a data-protection letter. The constructor hangs the settings of the choices on a
 * print panel, whose start callback hands the checked index to Run. Run applies the guards, has
 * prepare dispatch to the matching Prepare method, and previews the document if one comes back.
 * Each of these methods reads its settings straight from the widgets and its data from the form's
 * partner query or from a query of its own. The two headcount reports go through member memory
 * tables that are emptied and refilled on each run. The year lists start empty, so
 * RebuildYearLists has to fill them before a choice that needs a year can pass.
 */
#include "basedata/partner_print.h"

#include "basedata/alapstatusz_lists.h"
#include "basedata/dolgozok_nyomtatas.h"
#include "basedata/partner.h"
#include "basedata/partnerlist.h"
#include "core/app.h"
#include "core/dm.h"
#include "core/printing.h"
#include "core/printpanel.h"
#include "core/texthelpers.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/wait_cursor.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QToolButton>

#include <memory>
#include <vector>

namespace basedata {

using report::BandKind;
using report::arial;

namespace {

// PrepareFitness shows this text when its query finds nothing; preparePeriodList uses the next
// one. After either message the method returns no document, so no preview opens.
const QString NoResult = QStringLiteral("Nincs a lekérdezési feltételnek megfelelő eredmény!");
const QString NoResultPeriod = QStringLiteral("Nincsen a keresési feltételnek megfelelő eredmény!");

// The first item, "-", means no restriction. The others are compared for equality with the stored
// fajta of the fitness records, so a changed spelling here would no longer find the existing rows.
const QStringList DueKinds = {
    QStringLiteral("-"),
    QStringLiteral("előzetes"),        QStringLiteral("időszakos"),        QStringLiteral("soron kívüli"),
    QStringLiteral("záróvizsgálati"),   QStringLiteral("külföldi munkavállalás"), QStringLiteral("szakmai alkalmassági"),
    QStringLiteral("kiemelt higiénés"), QStringLiteral("sürgősségi"),        QStringLiteral("szög-belövő"),
    QStringLiteral("könnyűgép-kezelői"), QStringLiteral("nehézgép-kezelői"), QStringLiteral("darukezelő"),
    QStringLiteral("targoncavezetői"),  QStringLiteral("kishajó vezetői"),   QStringLiteral("sporthajó"),
    QStringLiteral("foglalkoztathatóság"), QStringLiteral("mg-i és erdészeti gépkezelői"), QStringLiteral("egyéb")};


// Formats the "ho" column of the month headings. The value runs from 1 to 12 while the list starts
// at 0, so 3 takes item 2; null converts to 0 and, like other values out of range, gives an empty
// text.
QString monthName(const QVariant& v)
{
    const int m = v.toInt();
    return m >= 1 && m <= 12 ? CapitalMonthNames().at(m - 1) : QString();
}

// "Partner neve:", "Címe:" and "Lekérdezés időpontja:" above a list.
void addEmployerHeading(report::Report& r, const QString& name, const QString& address, const QDate& today)
{
    auto& b = r.addBand(BandKind::Title, 20);
    b.addText(QStringLiteral("Partner neve:"), {0, 1, 40, 5}, arial(10, report::Bold));
    b.addText(name, {40, 1, 150, 5}, arial(10));
    b.addText(QStringLiteral("Címe:"), {0, 7, 40, 5}, arial(10, report::Bold));
    b.addText(address, {40, 7, 150, 5}, arial(10));
    b.addText(QStringLiteral("Lekérdezés időpontja:"), {0, 13, 40, 5}, arial(10, report::Bold));
    b.addText(core::DateToText(today), {40, 13, 60, 5}, arial(10));
    b.addHLine(0, 19.5, 190);
}

// The band grows from 12 to 18 when there is a second line, because that line starts at 10 and is
// 7 high, ending at 17. Without it no empty space is left under the title.
void addTitle(report::Report& r, const QString& title, const QString& second = {})
{
    auto& b = r.addBand(BandKind::Title, second.isEmpty() ? 12 : 18);
    b.addText(title, {0, 1, 190, 9}, arial(15, report::Bold), Qt::AlignHCenter);
    if (!second.isEmpty())
        b.addText(second, {0, 10, 190, 7}, arial(12, report::Bold), Qt::AlignHCenter);
}

void addPageNumber(report::Report& r)
{
    r.addBand(BandKind::PageFooter, 8).addSysData(report::SysData::PageOfPages, {150, 2, 40, 5}, arial(8),
                                                  Qt::AlignRight);
}

// A list that gets items starts on the first one, an empty list on none (-1). Callers that want
// the user to choose deliberately set the index back to -1 afterwards. A width of 0 leaves the
// minimum width alone.
QComboBox* combo(QWidget* parent, const char* name, const QStringList& items = {}, int width = 0)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    c->setCurrentIndex(items.isEmpty() ? -1 : 0);
    if (width > 0)
        c->setMinimumWidth(width);
    return c;
}

// Puts "-" at index 0, which moves the real items up by one. In a month list built this way the
// index is therefore the month number itself, and 0 stands for the whole year.
QStringList withDash(const QStringList& items) { return QStringList{QStringLiteral("-")} + items; }

// First and last day of a month of a year, or of the whole year (month 0).
std::pair<QDate, QDate> period(int year, int month)
{
    // Both ends are inclusive, as the queries compare with >= and <=. The last day comes from
    // stepping a month forward and a day back, so leap years need no case of their own: 2024 and 2
    // give 2024-02-01, then 2024-03-01, then 2024-02-29.
    if (month <= 0)
        return {QDate(year, 1, 1), QDate(year, 12, 31)};
    const QDate first(year, month, 1);
    return {first, first.addMonths(1).addDays(-1)};
}

// Reads a field of the current row as text and gives an empty text for a null pointer, a closed or
// empty data set, or an unknown field name. The callers rely on this when there is no owner row or
// no row for the logged-in user. A misspelt field name shows up only as a blank on the paper.
QString text(const db::DataSet* ds, const char* field)
{
    if (!ds || !ds->isActive() || ds->isEmpty())
        return {};
    const db::Field* f = ds->findField(QLatin1String(field));
    return f ? f->asString() : QString();
}

} // namespace

// The list is built on the first call and kept for the rest of the program, so the returned
// reference stays valid. Item 0 is the first month, hence the "- 1" wherever a month number is
// looked up.
const QStringList& CapitalMonthNames()
{
    static const QStringList names = [] {
        QStringList out;
        for (const QString& m : MonthNames())
            out << core::CapitalizeFirst(m);
        return out;
    }();
    return names;
}

// Builds the panel with its settings and declares the fields of the two memory tables. The form is
// kept by reference and is also the QObject parent, so this object must not outlive it.
TPartnerPrint::TPartnerPrint(TFormPartner& form) : QObject(&form), m_form(form)
{
    setObjectName(QStringLiteral("PartnerPrint"));
    // Run receives the panel's checked index unchanged as the choice, and settings() uses the same
    // numbers to find the rows. The order of these captions must therefore agree with the order of
    // the choice constants.
    PanelPrinterCenter = new core::TPanelPrinterCenter(
        &form, core::TPanelPrinterCenter::Radio,
        {QStringLiteral("Partner adatainak nyomtatása <F5>"), QStringLiteral("Partnerek listájának nyomtatása <F6>"),
         QStringLiteral("Alkalmassági vizsgálatok lekérdezése "), QStringLiteral("Elvégzett vizsgálatok listázása, száma"),
         QStringLiteral("Partnerek feü-osztályba sorolt dolgozói"), QStringLiteral("Következő vizsgálatok listázása"),
         QStringLiteral("ABCD szerinti listázás"), QStringLiteral("GDPR nyomtatvány")});
    core::TPanelPrinterCenter* p = PanelPrinterCenter;
    // Inserts an indented row directly below the given choice. The position is looked up anew on
    // each call, so rows inserted earlier do not upset it. The panel's layout has to be a
    // QBoxLayout, since the result of the cast is used without a check.
    auto settings = [p](int choice) {
        // The settings of a choice stand indented under it.
        auto* row = new QHBoxLayout;
        row->setContentsMargins(24, 0, 0, 4);
        auto* column = qobject_cast<QBoxLayout*>(p->layout());
        column->insertLayout(column->indexOf(p->ChoiceRow(choice)) + 1, row);
        return row;
    };
    // Adds the widgets from left to right; the stretch at the end takes up the spare width, so
    // they stay together on the left.
    auto add = [](QBoxLayout* row, std::initializer_list<QWidget*> widgets) {
        for (QWidget* w : widgets)
            row->addWidget(w);
        row->addStretch();
    };

    CheckBoxSzerzodeses = new QCheckBox(QStringLiteral("Csak szerződéses partnerek"), p);
    CheckBoxSzerzodeses->setObjectName(QStringLiteral("CheckBoxSzerzodeses"));
    add(settings(List), {CheckBoxSzerzodeses});

    RadioButtonHonap = new QRadioButton(QStringLiteral("Választott hónapban keresés"), p);
    RadioButtonHonap->setObjectName(QStringLiteral("RadioButtonHonap"));
    RadioButtonAktEv = new QRadioButton(QStringLiteral("Aktuális évben keresés"), p);
    RadioButtonAktEv->setObjectName(QStringLiteral("RadioButtonAktEv"));
    RadioButtonEv = new QRadioButton(QStringLiteral("Választott évben keresés"), p);
    RadioButtonEv->setObjectName(QStringLiteral("RadioButtonEv"));
    // Searching by month is preselected, but the month list below starts with nothing chosen.
    // Starting the report at once therefore ends in the request to choose a month.
    RadioButtonHonap->setChecked(true);
    ComboBoxHonap = combo(p, "ComboBoxHonap", CapitalMonthNames(), 110);
    // combo() has selected the first month because the list has items. Clearing the selection
    // makes choicesMade insist on a deliberate choice.
    ComboBoxHonap->setCurrentIndex(-1);
    ComboBoxEv = combo(p, "ComboBoxEv", {}, 70);
    {
        // These settings need aligned columns, so a grid is inserted by hand instead of the single
        // row that settings() makes. The place is found in the same way, just below the row of the
        // choice.
        auto* grid = new QGridLayout;
        grid->setContentsMargins(24, 0, 0, 4);
        grid->addWidget(RadioButtonHonap, 0, 0);
        grid->addWidget(ComboBoxHonap, 0, 1);
        grid->addWidget(RadioButtonAktEv, 1, 0);
        grid->addWidget(RadioButtonEv, 2, 0);
        grid->addWidget(ComboBoxEv, 2, 1);
        grid->setColumnStretch(2, 1);
        auto* column = qobject_cast<QBoxLayout*>(p->layout());
        column->insertLayout(column->indexOf(p->ChoiceRow(Fitness)) + 1, grid);
    }

    QStringList kinds = ExaminationKinds();
    // Only the offered items change; the list is editable, so this kind can still be typed, and it
    // is then searched for like any other text.
    kinds.removeAll(QStringLiteral("Kedvtelési célú vízíjármű"));
    ComboBoxElvEv = combo(p, "ComboBoxElvEv", {}, 70);
    // The selection stays on "-", which counts as a choice in choicesMade and stands for the whole
    // year. Only the year has to be picked for this report.
    ComboBoxElvHonap = combo(p, "ComboBoxElvHonap", withDash(CapitalMonthNames()), 110);
    ComboBoxElvFajta = combo(p, "ComboBoxElvFajta", withDash(kinds), 200);
    ComboBoxElvFajta->setEditable(true);   // a kind may be typed
    CheckBoxElvMinden = new QCheckBox(QStringLiteral("Keresés minden partnernél"), p);
    CheckBoxElvMinden->setObjectName(QStringLiteral("CheckBoxElvMinden"));
    add(settings(Done), {ComboBoxElvEv, ComboBoxElvHonap, ComboBoxElvFajta, CheckBoxElvMinden});

    ProgressBarFE = new QProgressBar(p);
    ProgressBarFE->setObjectName(QStringLiteral("ProgressBarFE"));
    // A range of 0 to 1 with the value 0 shows an empty bar. A range of 0 to 0 would make Qt show
    // the moving busy display instead.
    ProgressBarFE->setRange(0, 1);
    ProgressBarFE->setValue(0);
    add(settings(Headcounts), {ProgressBarFE});

    // DueKinds already begins with "-", so it is not passed through withDash as the kinds of the
    // examinations done are.
    ComboBoxKovFajta = combo(p, "ComboBoxKovFajta", DueKinds, 200);
    ComboBoxKovFajta->setEditable(true);
    ComboBoxKovEv = combo(p, "ComboBoxKovEv", {}, 70);
    ComboBoxKovHonap = combo(p, "ComboBoxKovHonap", withDash(CapitalMonthNames()), 110);
    CheckBoxKovMinden = new QCheckBox(QStringLiteral("Keresés minden partnernél"), p);
    CheckBoxKovMinden->setObjectName(QStringLiteral("CheckBoxKovMinden"));
    add(settings(Due), {ComboBoxKovFajta, ComboBoxKovEv, ComboBoxKovHonap, CheckBoxKovMinden});

    ComboBoxAbcdEv = combo(p, "ComboBoxAbcdEv", {}, 70);
    ComboBoxAbcdHonap = combo(p, "ComboBoxAbcdHonap", CapitalMonthNames(), 110);
    // This list has no "-", because the class counts are made for a single month. One has to be
    // chosen, and PrepareClassCounts adds 1 to the index to get the month number.
    ComboBoxAbcdHonap->setCurrentIndex(-1);
    add(settings(ClassCounts), {ComboBoxAbcdEv, ComboBoxAbcdHonap});

    CheckBoxGdprMinden = new QCheckBox(QStringLiteral("Minden partnerre"), p);
    CheckBoxGdprMinden->setObjectName(QStringLiteral("CheckBoxGdprMinden"));
    add(settings(Letter), {CheckBoxGdprMinden});

    // The lambda keeps a pointer to this object, so the panel must not start a report after the
    // object is gone.
    p->onStart = [this](core::TPanelPrinterCenter& panel) { Run(panel.CheckedIndex()); };

    // The count fields bear the same names as the column aliases in the query of
    // PrepareHeadcounts, which copies them by name. Renaming one means changing the table, the
    // query and the report columns together.
    MemoryTableFEOsztaly.setObjectName(QStringLiteral("MemoryTableFEOsztaly"));
    MemoryTableFEOsztaly.addField(QStringLiteral("kod"), db::FieldType::Integer);
    MemoryTableFEOsztaly.addField(QStringLiteral("partner_nev"), db::FieldType::Text, 80);
    for (const char* f : {"fe_a", "fe_b", "fe_c", "fe_d", "fe_ures", "fe_osszes"})
        MemoryTableFEOsztaly.addField(QLatin1String(f), db::FieldType::Integer);
    MemoryTableFE_Osztaly_Partner.setObjectName(QStringLiteral("MemoryTableFE_Osztaly_Partner"));
    // The names stored here are the two fixed captions in PrepareClassCounts, the longer of which
    // has 39 characters. A new caption has to fit into the 50.
    MemoryTableFE_Osztaly_Partner.addField(QStringLiteral("nev"), db::FieldType::Text, 50);
    for (const char* f : {"fe_a", "fe_b", "fe_c", "fe_d"})
        MemoryTableFE_Osztaly_Partner.addField(QLatin1String(f), db::FieldType::Integer);
}

// Refills the four year lists from today's date and drops the earlier selections. The years run
// downwards to 2005; the list of examinations falling due has five future years in front. With
// 2024 as the current year it holds 2029 to 2025, then 2024 to 2005.
void TPartnerPrint::RebuildYearLists()
{
    const int year = Today().year();
    QStringList years;
    for (int y = year; y >= 2005; --y)
        years << QString::number(y);
    QStringList due;
    for (int y = year + 5; y > year; --y)
        due << QString::number(y);
    due += years;
    for (QComboBox* c : {ComboBoxEv, ComboBoxElvEv, ComboBoxAbcdEv, ComboBoxKovEv}) {
        c->clear();
        c->addItems(c == ComboBoxKovEv ? due : years);
        // Filling an empty combo box makes Qt select its first item, so the selection is cleared
        // after the items are added, not before.
        c->setCurrentIndex(-1);
    }
}

void TPartnerPrint::Popup()
{
    PanelPrinterCenter->Popup();
}

// Checks the lists the given choice depends on and shows a message for the first one left open.
// The two checks of a case are joined by &&, so a missing year is reported alone and the month is
// asked for only on the next attempt.
bool TPartnerPrint::choicesMade(int choice)
{
    auto need = [](QComboBox* c, const QString& message) {
        // "-" passes this test, being a real item with text. That is what allows whole-year
        // searches in the lists that contain it.
        if (c->currentIndex() >= 0 && !c->currentText().isEmpty())
            return true;
        ui::Dialogs::message(message);
        return false;
    };
    const QString year = QStringLiteral("Válasszon évet!");
    const QString month = QStringLiteral("Válasszon hónapot!");
    switch (choice) {
    // Which list is needed depends on the radio button: the month, the year, or neither when the
    // current year is searched. A list belonging to another button may stay empty.
    case Fitness:
        if (RadioButtonHonap->isChecked())
            return need(ComboBoxHonap, month);
        if (RadioButtonEv->isChecked())
            return need(ComboBoxEv, year);
        return true;
    case Done: return need(ComboBoxElvEv, year) && need(ComboBoxElvHonap, month);
    case Due: return need(ComboBoxKovEv, year) && need(ComboBoxKovHonap, month);
    case ClassCounts: return need(ComboBoxAbcdEv, year) && need(ComboBoxAbcdHonap, month);
    default: return true;
    }
}

// Takes a choice from the panel to the preview. The checks go from the general to the particular:
// a valid choice, no hindrance from the form's editing state, an employer present, and the
// settings filled in. A check that fails ends the run before any report query is made.
void TPartnerPrint::Run(int choice)
{
    if (choice < Sheet || choice > Letter)
        return;
    db::Query& partners = m_form.ZQueryPartner;
    // EditGuard returning true stops the run. The letter skips this guard, so it can be started
    // whatever the editing state of the form is.
    if (choice != Letter && m_form.EditGuard())
        return;
    if (!partners.isActive() || partners.isEmpty())
        return;
    if (!choicesMade(choice))
        return;
    // The choice is captured by value, and the document is prepared inside the callback, so each
    // time the callback runs it reads the data and the settings afresh.
    core::printWithRetry([this, choice] {
        std::optional<report::Document> doc;
        {
            // The inner block ends the wait cursor as soon as the document is ready; without it
            // the cursor would still be waiting while the preview is open.
            ui::WaitCursor wait;
            doc = prepare(choice);
        }
        if (doc)
            report::preview(std::move(*doc));
    });
}

// An empty result means there is nothing to preview, and Run then simply ends. The method that
// found nothing has already told the user where a message is due.
std::optional<report::Document> TPartnerPrint::prepare(int choice)
{
    switch (choice) {
    case Sheet: return PrepareSheet();
    case List: return PrepareList();
    case Fitness: return PrepareFitness();
    case Done: return PrepareDone();
    case Headcounts: return PrepareHeadcounts();
    case Due: return PrepareDue();
    case ClassCounts: return PrepareClassCounts();
    case Letter: return PrepareLetter();
    default: return std::nullopt;
    }
}

// --- the employer sheet and list ------------------------------------------------------

std::optional<report::Document> TPartnerPrint::PrepareSheet()
{
    // The values come from the current row of the form's query, so the sheet shows the employer
    // selected there. Run has already made sure that there is one.
    const db::Query& p = m_form.ZQueryPartner;
    report::Report r;
    r.title = QStringLiteral("Partner adatai");
    addTitle(r, QStringLiteral("Partner adatai"));
    auto& b = r.addBand(BandKind::Detail, 62);
    const struct {
        const char* caption;
        QString value;
    } lines[] = {
        {"Partner neve:", text(&p, "nev")},
        {"Címe:", AddressLine(text(&p, "isz"), text(&p, "telepules"), text(&p, "cim"))},
        {"Telefon", text(&p, "telefon")},
        {"Fax:", text(&p, "fax")},
        {"Vezető neve:", text(&p, "vezeto")},
        {"E-mail:", text(&p, "email")},
        {"Munkavédelmis", text(&p, "munkavedelmis")},
        {"TEÁOR szám:", text(&p, "teaor")},
        {"KSH szám:", text(&p, "ksh")},
    };
    // Nine lines at steps of 6.5 start at 2, so the last one begins at 54 and ends at 59, inside
    // the band's 62. A tenth would end at 65.5 and needs a higher band.
    double y = 2;
    for (const auto& l : lines) {
        // The captions contain accented letters in UTF-8, so they must be converted with fromUtf8;
        // reading them as Latin-1 would garble them.
        b.addText(QString::fromUtf8(l.caption), {0, y, 45, 5}, arial(10, report::Bold));
        b.addText(l.value, {45, y, 145, 5}, arial(10));
        y += 6.5;
    }
    auto& notes = r.addBand(BandKind::Detail, 14);
    notes.addText(QStringLiteral("Egyéb feljegyzések:"), {0, 1, 60, 5}, arial(10, report::Bold));
    notes.addRichText(text(&p, "feljegyzes"), {0, 7, 190, 6}, arial(10));
    addPageNumber(r);
    return r.prepare();
}

// Prints the employers with their sites, independently of the row selected in the form.
// Administrators get the employers of all groups, other users those of their own group; the one
// with the key PatientPartnerKod is left out for both.
std::optional<report::Document> TPartnerPrint::PrepareList()
{
    const bool admin = IsAdminUser(m_form.app());
    // The first item carries the word "where" and the later ones start with "and", so further
    // conditions can simply be appended. They concern only the employer's columns; a condition on
    // a site would drop the employers without sites that the left join keeps.
    QStringList where{admin ? QStringLiteral("where (p.partner_kod<>:pkod)")
                            : QStringLiteral("where (p.group_name=:usergroup) and (p.partner_kod<>:pkod)")};
    if (CheckBoxSzerzodeses->isChecked())
        where << QStringLiteral("and (p.szerzodeses=true)");
    // All sites in one joined read; the employers' order is the list's own.
    db::Query q(&m_form.dm().ZConnection);
    q.readOnly = true;
    // dense_rank numbers employers, not rows: if the first has three sites, all three rows carry 1
    // and the next employer gets 2. The key in the ordering keeps employers of the same name
    // apart. In the addresses blank parts become null, which concat_ws skips, so no stray commas
    // remain.
    q.setSql(QStringLiteral(
                 "select dense_rank() over (order by p.nev, p.partner_kod) as sorszam, p.partner_kod, p.nev,\n"
                 " concat_ws(', ', nullif(trim(p.isz), ''), nullif(trim(p.telepules), ''), nullif(trim(p.cim), '')) as pcim,\n"
                 " t.telephely_kod, t.nev as tnev,\n"
                 " concat_ws(', ', nullif(trim(t.isz), ''), nullif(trim(t.telepules), ''), nullif(trim(t.cim), '')) as tcim,\n"
                 " p.partner_kod || '/' || t.telephely_kod as tkod,\n"
                 " count(t.telephely_kod) over (partition by p.partner_kod) as telephelyek\n"
                 "from partner p left join telephely t on t.telephely_pkod = p.partner_kod\n")
             + where.join(QLatin1Char('\n')) + QStringLiteral("\norder by p.nev, p.partner_kod, t.telephely_kod"));
    q.setParam(QStringLiteral("pkod"), PatientPartnerKod);
    // The parameter exists in the statement only for users who are not administrators, so it is
    // set under the same condition that chose the first "where" line.
    if (!admin)
        q.setParam(QStringLiteral("usergroup"), QVariant(text(LoggedInUserRow(m_form.app()), "group_name")));
    q.open();

    report::Report r;
    r.title = QStringLiteral("Partnerek listája");
    r.setDataSet(&q);
    addTitle(r, QStringLiteral("Partnerek listája"));
    // A new heading starts when partner_kod changes. The query's ordering keeps the rows of an
    // employer together; otherwise the same heading would be printed several times.
    auto& head = r.addGroupHeader(QStringLiteral("partner_kod"), 15);
    head.addField(QStringLiteral("sorszam"), {0, 2, 12, 5}, arial(10, report::Bold)).format =
        [](const QVariant& v) { return v.toString() + QLatin1Char('.'); };
    head.addText(QStringLiteral("Partner neve:"), {12, 2, 30, 5}, arial(10, report::Bold));
    head.addField(QStringLiteral("nev"), {42, 2, 148, 5}, arial(10, report::Bold));
    head.addText(QStringLiteral("Címe:"), {12, 8, 30, 5}, arial(10));
    head.addField(QStringLiteral("pcim"), {42, 8, 148, 5}, arial(10));
    report::Element& line = head.addHLine(12, 14, 178);
    line.name = QStringLiteral("LineSites");
    // The line under the heading appears only for employers with at least two sites, decided from
    // the window count carried on each row. The lambda refers to the local query and element, so
    // prepare() has to run before this method returns.
    head.beforePrint = [&q, &line](report::Band&) {
        line.visible = q.fieldByName(QStringLiteral("telephelyek")).asInteger() >= 2;
        return true;
    };
    auto& site = r.addBand(BandKind::Detail, 12);
    site.addText(QStringLiteral("Telephely neve:"), {20, 0, 32, 5}, arial(9));
    site.addField(QStringLiteral("tnev"), {52, 0, 110, 5}, arial(9));
    site.addField(QStringLiteral("tkod"), {165, 0, 25, 5}, arial(9), Qt::AlignRight);
    site.addText(QStringLiteral("Címe:"), {20, 5.5, 32, 5}, arial(9));
    site.addField(QStringLiteral("tcim"), {52, 5.5, 138, 5}, arial(9));
    // An employer without sites prints its heading only.
    site.beforePrint = [&q](report::Band&) { return !q.fieldByName(QStringLiteral("telephely_kod")).isNull(); };
    addPageNumber(r);
    return r.prepare();
}

// --- fitness examinations of the current employer ----------------------------------------

std::optional<report::Document> TPartnerPrint::PrepareFitness()
{
    const db::Query& p = m_form.ZQueryPartner;
    const QVariant partner = p.fieldByName(QStringLiteral("partner_kod")).value();
    const QDate today = Today();
    db::Connection& conn = m_form.dm().ZConnection;
    // With neither of the first two buttons checked the chosen year applies. Month means a month
    // of the current year, since the year changes only in the ChosenYear mode.
    enum { Month, ThisYear, ChosenYear } mode = RadioButtonHonap->isChecked() ? Month
        : RadioButtonAktEv->isChecked()                                      ? ThisYear
                                                                             : ChosenYear;
    int year = today.year();
    if (mode == ChosenYear)
        year = ComboBoxEv->currentText().toInt();
    // The month list has no "-", so 1 is added to its index: index 2 gives 1 March to 31 March of
    // the current year. The year modes pass 0 to get the whole year.
    const auto [from, to] = mode == Month ? period(year, ComboBoxHonap->currentIndex() + 1) : period(year, 0);
    const QString column = mode == ChosenYear ? QStringLiteral("datum_kelt") : QStringLiteral("datum_ervenyes");

    // A null validity date fails both range comparisons, so such records would drop out of the
    // list unnoticed. The search by date of issue does not depend on that date and needs no
    // warning. The check covers all records of the employer whatever the period, and the report
    // continues after the messages.
    if (mode != ChosenYear) {
        // A record without validity cannot be placed: the user hears of each one.
        db::Query missing(&conn);
        missing.readOnly = true;
        missing.setSql(QStringLiteral("select d.nev from dolgozo d join dolgozo_orvalk o on o.dolgozo_orvalk_dkod = d.dolgozo_kod\n"
                                      "where d.dolgozo_pkod = :pkod and o.datum_ervenyes is null\n"
                                      "order by d.nev, d.dolgozo_kod, o.dolgozo_orvalk_kod"));
        missing.setParam(QStringLiteral("pkod"), partner);
        missing.open();
        for (missing.first(); !missing.eof(); missing.next())
            ui::Dialogs::message(missing.fieldByName(QStringLiteral("nev")).asString()
                                 + QStringLiteral(" nevű dolgozónál nincsen beállítva a vizsgálat érvényességi dátuma!"));
    }

    // One read in the order of month, employee and record.
    db::Query q(&conn);
    q.readOnly = true;
    // %1 is the date column of the mode and is replaced in each place at once. The period lies
    // within one year, so sorting by month number follows the calendar and keeps the rows of a
    // month together for the heading. The running number has the same ordering and goes on across
    // the months.
    q.setSql(QStringLiteral("select row_number() over (order by extract(month from o.%1), d.nev, d.dolgozo_kod,"
                            " o.dolgozo_orvalk_kod) as kod,\n"
                            " extract(month from o.%1)::integer as ho, d.nev, o.feorszoveg as beosztas,"
                            " o.datum_ervenyes, o.fajta\n"
                            "from dolgozo d join dolgozo_orvalk o on o.dolgozo_orvalk_dkod = d.dolgozo_kod\n"
                            "where d.dolgozo_pkod = :pkod and o.%1 >= :tol and o.%1 <= :ig\n"
                            "order by 1")
                 .arg(column));
    q.setParam(QStringLiteral("pkod"), partner);
    q.setParam(QStringLiteral("tol"), from);
    q.setParam(QStringLiteral("ig"), to);
    q.open();
    if (q.isEmpty()) {
        ui::Dialogs::message(NoResult);
        return std::nullopt;
    }

    report::Report r;
    r.setDataSet(&q);
    const QString title = mode == ChosenYear ? QStringLiteral("Elvégzett vizsgálatok listázása")
                                             : QStringLiteral("Alkalmassági vizsgálatok listázása");
    r.title = title;
    addTitle(r, title,
             mode == Month ? CapitalMonthNames().at(from.month() - 1) + QStringLiteral(" hónapra") : QString::number(year));
    addEmployerHeading(r, text(&p, "nev"), AddressLine(text(&p, "isz"), text(&p, "telepules"), text(&p, "cim")), today);
    // Only the chosen-year list gets month headings. The current-year list is sorted by month as
    // well, but prints without them.
    if (mode == ChosenYear) {
        auto& month = r.addGroupHeader(QStringLiteral("ho"), 9);
        month.addField(QStringLiteral("ho"), {0, 2, 80, 6}, arial(11, report::Bold)).format = monthName;
    }
    auto& d = r.addBand(BandKind::Detail, 13);
    d.addField(QStringLiteral("kod"), {0, 0, 10, 5}, arial(9)).format = [](const QVariant& v) {
        return v.toString() + QLatin1Char('.');
    };
    d.addField(QStringLiteral("nev"), {10, 0, 80, 5}, arial(9, report::Bold));
    d.addText(QStringLiteral("Beosztása:"), {90, 0, 20, 5}, arial(9));
    d.addField(QStringLiteral("beosztas"), {110, 0, 80, 5}, arial(9));
    d.addText(QStringLiteral("Alkalmassági vizsgálat lejárta: "), {10, 6, 50, 5}, arial(9));
    d.addField(QStringLiteral("datum_ervenyes"), {60, 6, 30, 5}, arial(9)).format = core::DateValueText;
    d.addText(QStringLiteral("Fajtája:"), {90, 6, 20, 5}, arial(9));
    d.addField(QStringLiteral("fajta"), {110, 6, 80, 5}, arial(9));
    addPageNumber(r);
    return r.prepare();
}

// --- base statuses done and examinations falling due --------------------------------------

std::optional<report::Document> TPartnerPrint::PrepareDone() { return preparePeriodList(false); }
std::optional<report::Document> TPartnerPrint::PrepareDue() { return preparePeriodList(true); }

// Serves both period lists: with due set it searches the fitness records by validity date,
// otherwise the base statuses by date of issue. The flag also selects the set of widgets, so the
// two choices do not influence each other.
std::optional<report::Document> TPartnerPrint::preparePeriodList(bool due)
{
    const db::Query& p = m_form.ZQueryPartner;
    const QDate today = Today();
    QComboBox* yearList = due ? ComboBoxKovEv : ComboBoxElvEv;
    QComboBox* monthList = due ? ComboBoxKovHonap : ComboBoxElvHonap;
    QComboBox* kindList = due ? ComboBoxKovFajta : ComboBoxElvFajta;
    const bool everyEmployer = (due ? CheckBoxKovMinden : CheckBoxElvMinden)->isChecked();
    const int year = yearList->currentText().toInt();
    // The lists with "-" need no correction of the index: 3 is March, and 0 makes period() return
    // the whole year.
    const auto [from, to] = period(year, monthList->currentIndex());   // "-" is item 0
    const QString kind = kindList->currentText();
    const bool admin = IsAdminUser(m_form.app());

    // The examination row: a base status done, or a fitness record falling due.
    const QString table = due ? QStringLiteral("dolgozo_orvalk") : QStringLiteral("dolgozo_alap");
    const QString date = due ? QStringLiteral("datum_ervenyes") : QStringLiteral("datum_kelt");
    const QString kindColumn = due ? QStringLiteral("fajta") : QStringLiteral("vizsgalatfajta");
    // The table name also serves as the prefix of its key columns, so %1_kod becomes
    // dolgozo_alap_kod or dolgozo_orvalk_kod. The employer is joined through the examination row's
    // own _pkod, whereas PrepareFitness goes by the employer entered for the employee.
    QStringList sql{
        QStringLiteral("select row_number() over (order by x.%2, x.%1_kod) as kod, partner.nev as pnev,"
                       " dolgozo.nev as dnev, dolgozo.anyn, dolgozo.taj, dolgozo.feosztaly, dolgozo.datum_szuletes,"
                       " dolgozo.szuletes_hely, x.%2 as datum, x.%3 as fajta, extract(month from x.%2)::integer as ho")
            .arg(table, date, kindColumn),
        QStringLiteral("from dolgozo, %1 x, partner").arg(table),
        QStringLiteral("where (x.%1 >= :szkezd) and (x.%1 <= :szveg) and").arg(date),
        QStringLiteral("(x.%1_dkod = dolgozo.dolgozo_kod) and (x.%1_pkod = partner.partner_kod)").arg(table)};
    // Only people whose status is 'Munkában' are listed for coming examinations. The list of those
    // done has no such condition and includes people who have left since.
    if (due)
        sql << QStringLiteral("and (dolgozo.statusz='Munkában')");
    // An emptied text counts as "-", as the field can be edited. Any other text has to match the
    // stored kind exactly.
    if (!kind.isEmpty() && kind != QLatin1String("-"))
        sql << QStringLiteral("and (x.%1 = :fajta)").arg(kindColumn);
    // There are three scopes: the selected employer, the employers of the user's own group, and
    // for administrators all of them with no condition added.
    if (!everyEmployer)
        sql << QStringLiteral("and (partner.partner_kod = :pkod)");
    else if (!admin)
        sql << QStringLiteral("and (partner.group_name = :usergroup)");
    // This ordering must stay the same as the one inside row_number, or the printed numbers would
    // no longer rise from line to line.
    sql << QStringLiteral("order by x.%1, x.%2_kod").arg(date, table);

    db::Query q(&m_form.dm().ZConnection);
    q.readOnly = true;
    q.setSql(sql.join(QLatin1Char('\n')));
    q.setParam(QStringLiteral("szkezd"), from);
    q.setParam(QStringLiteral("szveg"), to);
    // Repeats the conditions under which the statement was built, so that each parameter set here
    // has its placeholder. Change these tests together with those above.
    if (!kind.isEmpty() && kind != QLatin1String("-"))
        q.setParam(QStringLiteral("fajta"), kind);
    if (!everyEmployer)
        q.setParam(QStringLiteral("pkod"), p.fieldByName(QStringLiteral("partner_kod")).value());
    else if (!admin)
        q.setParam(QStringLiteral("usergroup"), QVariant(text(LoggedInUserRow(m_form.app()), "group_name")));
    q.open();
    if (q.isEmpty()) {
        ui::Dialogs::message(NoResultPeriod);
        return std::nullopt;
    }

    report::Report r;
    r.setDataSet(&q);
    const QString title = due ? QStringLiteral("Következő vizsgálatok listázása")
                              : QStringLiteral("Elvégzett vizsgálatok listázása");
    r.title = title;
    addTitle(r, title, QString::number(year));
    auto& count = r.addBand(BandKind::Title, 8);
    count.addText(QStringLiteral("Összes vizsgálat száma az adott évben:"), {0, 1, 80, 5}, arial(10, report::Bold));
    count.addText(QString::number(q.recordCount()), {80, 1, 30, 5}, arial(10, report::Bold));
    addEmployerHeading(r, text(&p, "nev"), AddressLine(text(&p, "isz"), text(&p, "telepules"), text(&p, "cim")), today);
    auto& month = r.addGroupHeader(QStringLiteral("ho"), 9);
    month.addField(QStringLiteral("ho"), {0, 2, 80, 6}, arial(11, report::Bold)).format = monthName;

    // The third line, with the employer's name, starts at 12 and ends at 17. It is printed only
    // when all employers are searched, so the band is 19 high then and 13 otherwise.
    auto& d = r.addBand(BandKind::Detail, everyEmployer ? 19 : 13);
    d.addField(QStringLiteral("kod"), {0, 0, 10, 5}, arial(9)).format = [](const QVariant& v) {
        return v.toString() + QLatin1Char('.');
    };
    d.addText(QStringLiteral("Dolgozó neve:"), {10, 0, 24, 5}, arial(9));
    d.addField(QStringLiteral("dnev"), {34, 0, 66, 5}, arial(9, report::Bold));
    d.addText(QStringLiteral("Fajtája:"), {100, 0, 15, 5}, arial(9));
    d.addField(QStringLiteral("fajta"), {115, 0, 65, 5}, arial(9));
    d.addField(QStringLiteral("feosztaly"), {182, 0, 8, 5}, arial(9, report::Bold), Qt::AlignRight);
    d.addText(QStringLiteral("Anyja:"), {10, 6, 12, 5}, arial(9));
    d.addField(QStringLiteral("anyn"), {22, 6, 50, 5}, arial(9));
    d.addText(QStringLiteral("Szül:"), {72, 6, 10, 5}, arial(9));
    // The element is created empty and filled for each row by beforePrint below, because its text
    // is put together from two fields.
    report::Element& born = d.addText(QString(), {82, 6, 70, 5}, arial(9));
    d.addText(QStringLiteral("TAJ:"), {152, 6, 9, 5}, arial(9));
    d.addField(QStringLiteral("taj"), {161, 6, 29, 5}, arial(9));
    if (everyEmployer) {
        d.addText(QStringLiteral("Munkáltató:"), {10, 12, 22, 5}, arial(9));
        d.addField(QStringLiteral("pnev"), {32, 12, 158, 5}, arial(9));
    }
    d.beforePrint = [&q, &born](report::Band&) {
        born.text = core::PlaceDateLine(q.fieldByName(QStringLiteral("szuletes_hely")).asString(),
                                        core::DateToText(q.fieldByName(QStringLiteral("datum_szuletes")).asDate()));
        return true;
    };
    addPageNumber(r);
    return r.prepare();
}

// --- headcounts and examination counts per class ----------------------------------------------

std::optional<report::Document> TPartnerPrint::PrepareHeadcounts()
{
    const bool admin = IsAdminUser(m_form.app());
    db::Query q(&m_form.dm().ZConnection);
    q.readOnly = true;
    // One grouped read; a null status is neither present nor left, so it counts nowhere.
    q.setSql(QStringLiteral("select p.nev as partner_nev,\n"
                            " count(*) filter (where d.feosztaly = 'A' and d.statusz <> 'Kilépett') as fe_a,\n"
                            " count(*) filter (where d.feosztaly = 'B' and d.statusz <> 'Kilépett') as fe_b,\n"
                            " count(*) filter (where d.feosztaly = 'C' and d.statusz <> 'Kilépett') as fe_c,\n"
                            " count(*) filter (where d.feosztaly = 'D' and d.statusz <> 'Kilépett') as fe_d,\n"
                            " count(*) filter (where d.feosztaly is null and d.statusz <> 'Kilépett') as fe_ures\n"
                            "from partner p left join dolgozo d on d.dolgozo_pkod = p.partner_kod\n")
             + (admin ? QString() : QStringLiteral("where p.group_name = :usergroup\n"))
             + QStringLiteral("group by p.partner_kod, p.nev\norder by p.nev, p.partner_kod"));
    if (!admin)
        q.setParam(QStringLiteral("usergroup"), QVariant(text(LoggedInUserRow(m_form.app()), "group_name")));
    q.open();

    db::MemTable& t = MemoryTableFEOsztaly;
    // The table is a member and keeps its rows after a report, so it is opened once and emptied
    // before each filling. Otherwise the rows of the previous run would be printed again.
    if (!t.isActive())
        t.open();
    t.emptyTable();
    // The upper limit is at least 1, because with no rows a range of 0 to 0 would turn the bar
    // into Qt's busy display.
    ProgressBarFE->setRange(0, qMax(1, q.recordCount()));
    ProgressBarFE->setValue(0);
    int n = 0;
    for (q.first(); !q.eof(); q.next()) {
        t.append();
        // The kod stored here is the running number printed at the start of the line, not the
        // employer's key.
        t.fieldByName(QStringLiteral("kod")).setValue(++n);
        t.fieldByName(QStringLiteral("partner_nev")).setValue(q.fieldByName(QStringLiteral("partner_nev")).value());
        // The total is added up from the five counts, so it agrees with the printed columns: 3, 2,
        // 0, 1 and 4 give 10. People counted in none of these columns are missing from it too.
        qlonglong total = 0;
        for (const char* f : {"fe_a", "fe_b", "fe_c", "fe_d", "fe_ures"}) {
            const qlonglong v = q.fieldByName(QLatin1String(f)).asInteger();
            t.fieldByName(QLatin1String(f)).setValue(v);
            total += v;
        }
        t.fieldByName(QStringLiteral("fe_osszes")).setValue(total);
        t.post();
        ProgressBarFE->setValue(n);
        // Lets the window repaint now and then during a long run. User input is held back, since a
        // click that started another report could empty the table while it is being filled.
        if (n % 200 == 0)
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Appending has left the table on its last row, so it is moved back to the first before the
    // report uses it.
    t.first();

    report::Report r;
    r.title = QStringLiteral("Partnerek foglalkozás-egészségügyi osztályba sorolt dolgozóinak száma");
    r.setDataSet(&t);
    auto& title = r.addBand(BandKind::Title, 20);
    title.addMemo(r.title, {0, 1, 190, 9}, arial(13, report::Bold), Qt::AlignHCenter);
    title.addText(QStringLiteral("Lekérdezés időpontja:"), {0, 13, 40, 5}, arial(10, report::Bold));
    title.addText(core::DateToText(Today()), {40, 13, 60, 5}, arial(10));
    // Each column starts where the previous one ends, from 0 up to 190. Widening one means moving
    // all those to its right.
    const struct {
        const char* field;
        const char* caption;
        double x, w;
    } columns[] = {{"kod", "", 0, 10},         {"partner_nev", "Partner neve", 10, 100}, {"fe_a", "A", 110, 12},
                   {"fe_b", "B", 122, 12},     {"fe_c", "C", 134, 12},                  {"fe_d", "D", 146, 12},
                   {"fe_ures", "Üres", 158, 14}, {"fe_osszes", "Összes", 172, 18}};
    // The three bands are created first and filled together in the loop, so a column's caption,
    // value and sum share one position. The references must stay valid while further bands are
    // added.
    auto& head = r.addBand(BandKind::ColumnHeader, 7);
    auto& d = r.addBand(BandKind::Detail, 6);
    auto& sum = r.addBand(BandKind::Summary, 9);
    sum.addHLine(0, 0.5, 190);
    for (const auto& c : columns) {
        const QString field = QLatin1String(c.field);
        // The position decides the kind of column: from 110 on they are counts, aligned to the
        // right and summed at the end. The running number and the name lie before that and get no
        // sum.
        const Qt::Alignment align = c.x >= 110 ? Qt::AlignRight : Qt::AlignLeft;
        head.addText(QString::fromUtf8(c.caption), {c.x, 1, c.w, 5}, arial(9, report::Bold), align);
        auto& e = d.addField(field, {c.x, 0.5, c.w, 5}, arial(9), align);
        if (field == QLatin1String("kod"))
            e.format = [](const QVariant& v) { return v.toString() + QLatin1Char('.'); };
        if (c.x >= 110)
            sum.addAggregate(report::Aggregate::Sum, field, {c.x, 2, c.w, 5}, arial(9, report::Bold));
    }
    head.addHLine(0, 6.5, 190);
    addPageNumber(r);
    return r.prepare();
}

// Counts the examinations of the selected employer in one month by class, with one line for
// fitness and one for driving examinations. It counts records, not people, so an employee examined
// twice in the month counts twice.
std::optional<report::Document> TPartnerPrint::PrepareClassCounts()
{
    const db::Query& p = m_form.ZQueryPartner;
    const auto [from, to] = period(ComboBoxAbcdEv->currentText().toInt(), ComboBoxAbcdHonap->currentIndex() + 1);
    // Makes one half of the statement. An aggregate without "group by" returns a row even if
    // nothing matches, so both lines appear, with zeros if need be, and no message for an empty
    // result is needed. The caption is placed between quotes as it is and must not contain an
    // apostrophe.
    auto counts = [](const QString& table, const QString& caption, int order) {
        return QStringLiteral("select %3 as sor, '%2' as nev,\n"
                              " count(*) filter (where d.feosztaly = 'A') as fe_a,"
                              " count(*) filter (where d.feosztaly = 'B') as fe_b,\n"
                              " count(*) filter (where d.feosztaly = 'C') as fe_c,"
                              " count(*) filter (where d.feosztaly = 'D') as fe_d\n"
                              "from %1 x join dolgozo d on d.dolgozo_kod = x.%1_dkod\n"
                              "where x.%1_pkod = :pkod and x.datum_kelt >= :tol and x.datum_kelt <= :ig\n")
            .arg(table, caption)
            .arg(order);
    };
    db::Query q(&m_form.dm().ZConnection);
    q.readOnly = true;
    // "union all" promises no order of its own, so the number in sor puts the fitness line first.
    // Both halves use the same parameter names, and each value is set once for the whole
    // statement.
    q.setSql(counts(QStringLiteral("dolgozo_orvalk"), QStringLiteral("Orvosi alkalmassági vizsgálat"), 1)
             + QStringLiteral("union all\n")
             + counts(QStringLiteral("dolgozo_gepalk"), QStringLiteral("Gépjármű vezetői alkalmassági vizsgálat"), 2)
             + QStringLiteral("order by sor"));
    q.setParam(QStringLiteral("pkod"), p.fieldByName(QStringLiteral("partner_kod")).value());
    q.setParam(QStringLiteral("tol"), from);
    q.setParam(QStringLiteral("ig"), to);
    q.open();
    db::MemTable& t = MemoryTableFE_Osztaly_Partner;
    if (!t.isActive())
        t.open();
    t.emptyTable();
    for (q.first(); !q.eof(); q.next()) {
        t.append();
        // sor is not copied; the rows are appended in the order of the query, and the table keeps
        // them that way.
        for (const char* f : {"nev", "fe_a", "fe_b", "fe_c", "fe_d"})
            t.fieldByName(QLatin1String(f)).setValue(q.fieldByName(QLatin1String(f)).value());
        t.post();
    }
    t.first();

    report::Report r;
    r.title = QStringLiteral("Elvégzett vizsgálatok száma ABCD osztály szerint");
    r.setDataSet(&t);
    addTitle(r, r.title, QString::number(from.year()) + QStringLiteral(". ") + CapitalMonthNames().at(from.month() - 1));
    addEmployerHeading(r, text(&p, "nev"), AddressLine(text(&p, "isz"), text(&p, "telepules"), text(&p, "cim")), Today());
    auto& head = r.addBand(BandKind::ColumnHeader, 7);
    auto& d = r.addBand(BandKind::Detail, 7);
    head.addText(QStringLiteral("Vizsgálat megnevezése"), {0, 1, 110, 5}, arial(10, report::Bold));
    d.addField(QStringLiteral("nev"), {0, 1, 110, 5}, arial(10));
    const char* classes[] = {"A", "B", "C", "D"};
    // The columns start at 110, 130, 150 and 170 and are 18 wide, so they end at 188, within the
    // line of 190. The field name is formed from the letter: "A" gives fe_a.
    for (int i = 0; i < 4; ++i) {
        const double x = 110 + i * 20;
        head.addText(QLatin1String(classes[i]), {x, 1, 18, 5}, arial(10, report::Bold), Qt::AlignRight);
        d.addField(QStringLiteral("fe_") + QString::fromLatin1(classes[i]).toLower(), {x, 1, 18, 5}, arial(10),
                   Qt::AlignRight);
    }
    head.addHLine(0, 6.5, 190);
    addPageNumber(r);
    return r.prepare();
}

// --- the data-protection letter --------------------------------------------------------------

std::optional<report::Document> TPartnerPrint::PrepareLetter()
{
    db::Query& partners = m_form.ZQueryPartner;
    if (!partners.isActive() || partners.isEmpty())
        return std::nullopt;
    db::Connection& conn = m_form.dm().ZConnection;
    db::Query owner(&conn);
    owner.readOnly = true;
    owner.setSql(QStringLiteral("select nev, isz, telepules, cim, telefon from tulajdonos order by 1 limit 1"));
    owner.open();
    const db::DataSet* user = LoggedInUserRow(m_form.app());
    const QDate today = Today();

    // Holds copies of the texts, since the letters are written only after the walk through the
    // employers is over and the query stands on its old row again.
    struct Addressee {
        QString nev, cim, vezeto, vezetomegsz;
    };
    std::vector<Addressee> addressees;
    auto current = [&partners] {
        return Addressee{text(&partners, "nev"),
                         AddressLine(text(&partners, "isz"), text(&partners, "telepules"), text(&partners, "cim")),
                         text(&partners, "vezeto"), text(&partners, "vezetomegsz")};
    };
    // The walk moves the cursor of the form's own query, not of a copy. The position is noted
    // first and restored afterwards, so the user finds the same employer selected as before.
    if (CheckBoxGdprMinden->isChecked()) {
        // The employers of the list as it is shown.
        const int at = partners.recNo();
        for (partners.first(); !partners.eof(); partners.next())
            addressees.push_back(current());
        if (at > 0)
            partners.setRecNo(at);
    } else {
        addressees.push_back(current());
    }

    const QString ownerAddress = AddressLine(text(&owner, "isz"), text(&owner, "telepules"), text(&owner, "cim"));
    const QString phone = text(&owner, "telefon");
    // Each item becomes a paragraph in a band of its own, in this order. The last one introduces
    // the numbered list that follows, so new paragraphs belong before it.
    const QStringList body = {
        QStringLiteral("Tisztelt Szerződött Partner!"),
        QStringLiteral("Ezúton szeretném tájékoztatni Önt, hogy 2018. május 25. napjától alkalmazandó az Európai Unió új "
                       "adatvédelmi rendelete (Európai Parlament és a Tanács (EU) 2016/679 Rendelete, általános "
                       "elnevezése: General Data Protection Regulation / Általános Adatvédelmi Rendelet; rövidítve: "
                       "GDPR), melynek célja, hogy egységesítse a tagállamok adatkezelési szabályait és az Európai Unió "
                       "területén azonos adatvédelmi szabályozást hozzon létre."),
        QStringLiteral("Számunkra (is) kiemelkedően fontos szerződött partnereink személyes adatainak védelme, így az "
                       "alábbiakban röviden összefoglalom az Ön cégének/intézményének adatainak kezelésével kapcsolatos "
                       "főbb tényezőket."),
        QStringLiteral("Az Ön cégénél személyes adatokhoz a munkavállalók által hozott beutalók, kapott leletei, "
                       "előzményei, illetve a vizsgálatai kapcsán juthatunk hozzá."),
        QStringLiteral("A kapott adatok és a vizsgálatok eredményeiként a dolgozói adatokat a kijelölt számítógépünkön "
                       "kezeljük, azt onnan nem hozzuk ki és egyéb módon nem tároljuk. (Néhány esetben még él az ún. "
                       "papíralapú kartonrendszer, ezek tárolása szigorú körülmények között történik. Kívülálló "
                       "(harmadik személy) részére az adatokhoz való hozzáférés nem lehetséges. Az adatok védelméről "
                       "saját hatáskörben gondoskodunk."),
        QStringLiteral("A rendszerünkben tárolt és kezelt legfontosabb adatok:")};
    const QStringList items = {
        QStringLiteral("Munkavállaló neve"),          QStringLiteral("Munkavállaló születési neve"),
        QStringLiteral("Munkavállaló születési helye "), QStringLiteral("Munkavállaló születési ideje"),
        QStringLiteral("Anyja neve"),                 QStringLiteral("Lakcíme irányítószámmal"),
        QStringLiteral("TAJ száma"),                  QStringLiteral("Munkaköre/foglalkozása "),
        QStringLiteral("Telefonszáma"),               QStringLiteral("Vizsgálati leletei, előzményei"),
        QStringLiteral("Státusok, kockázati tényezők"), QStringLiteral("Alkalmassági vizsgálatok eredményei"),
        QStringLiteral("Anamnézis adatok")};
    const QString kelt = core::PlaceDateLine(text(user, "kelthely"), core::DateToText(today));

    // One report per employer: each letter starts on its own page under its own heading.
    std::vector<std::unique_ptr<report::Report>> letters;
    report::CompositeReport composite;
    composite.title = QStringLiteral("Adatkezelési tájékoztató, hozzájárulás");
    for (const Addressee& a : addressees) {
        auto r = std::make_unique<report::Report>();
        r->title = composite.title;
        auto& head = r->addBand(BandKind::PageHeader, 52);
        head.addText(text(&owner, "nev"), {0, 0, 190, 6}, arial(11, report::Bold));
        head.addText(ownerAddress, {0, 6, 190, 5}, arial(10));
        head.addText(QStringLiteral("Kilencjegyű azonosító: ") + text(user, "alairas_antsz"), {0, 11, 190, 5}, arial(10));
        head.addText(phone, {0, 16, 190, 5}, arial(10));
        head.addText(QStringLiteral("Tárgy: "), {0, 24, 14, 5}, arial(10, report::Bold));
        head.addText(QStringLiteral("Adatkezelési tájékoztató, hozzájárulás"), {14, 24, 176, 5}, arial(10, report::Bold));
        head.addText(a.nev, {100, 32, 90, 5}, arial(10, report::Bold));
        head.addMemo(a.cim, {100, 38, 90, 5}, arial(10));
        head.addHLine(0, 50, 190);
        for (const QString& paragraph : body)
            r->addBand(BandKind::Detail, 8).addMemo(paragraph, {0, 1.5, 190, 5}, arial(10));
        // The numbers come from the position in the list, so an item can be added or removed
        // without renumbering.
        for (int i = 0; i < items.size(); ++i) {
            auto& line = r->addBand(BandKind::Detail, 5);
            line.addText(QString::number(i + 1) + QLatin1Char('\t'), {10, 0, 10, 5}, arial(10));
            line.addText(items[i], {20, 0, 170, 5}, arial(10));
        }
        r->addBand(BandKind::Detail, 8)
            .addMemo(QStringLiteral("Amennyiben a fentiekkel kapcsolatban további kérdése vagy kérése merülne fel, "
                                    "úgy állok szíves rendelkezésre."),
                     {0, 2, 190, 5}, arial(10));
        // Holds two signature places on the right: the physician's line at 24 and the employer's
        // at 53, each with the name above and the role below. The last text ends at 59, inside the
        // band's 62.
        auto& closing = r->addBand(BandKind::Detail, 62);
        closing.addText(QStringLiteral("Telefon elérhetőség: ") + phone, {0, 1, 190, 5}, arial(10));
        closing.addText(QStringLiteral("Kelt:"), {0, 9, 12, 5}, arial(10));
        closing.addText(kelt, {12, 9, 120, 5}, arial(10));
        closing.addText(QStringLiteral("P.H."), {20, 24, 20, 5}, arial(10));
        closing.addText(text(user, "alairas_nev") + QLatin1Char(' ') + text(user, "alairas_pecsetszam"),
                        {110, 18, 80, 5}, arial(10), Qt::AlignHCenter);
        closing.addHLine(110, 24, 80);
        closing.addText(QStringLiteral("Foglalkozás-egészségügyi orvos "), {110, 25, 80, 5}, arial(10), Qt::AlignHCenter);
        closing.addText(QStringLiteral("Az adatkezelési tájékoztatót átvettem, az adatkezeléshez hozzájárulok:"),
                        {0, 35, 190, 5}, arial(10));
        closing.addText(a.vezeto + QLatin1Char(' ') + a.vezetomegsz, {110, 47, 80, 5}, arial(10), Qt::AlignHCenter);
        closing.addHLine(110, 53, 80);
        closing.addText(QStringLiteral("Céges aláírás "), {110, 54, 80, 5}, arial(10), Qt::AlignHCenter);
        // The report has to be added before it is moved into the vector; after the move r is null
        // and could not be dereferenced.
        composite.add(*r);
        letters.push_back(std::move(r));
    }
    return composite.prepare();
}

} // namespace basedata
