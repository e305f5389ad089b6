/*
 * Builds the entry form for an employee's family and personal history, together with the
 * declaration printed from it. The lists at the top drive both: relatives and illnesses are
 * combined into column names, and the memo table supplies the tabs as well as the printed
 * paragraphs. The constructor lays out controls bound to DataSourceList, hooks the page switching
 * to the state of ZQueryList, and ends with buildReport, which fixes the print layout once.
 * BeforeReport later fills the one text that layout leaves empty, the line with place and date.
 */
#include "basedata/dolgozo_csalad.h"

#include "core/texthelpers.h"
#include "platform/ui/db_controls.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>

namespace basedata {

namespace {

AnamnezisDescriptor csaladDescriptor()
{
    AnamnezisDescriptor d;
    d.table = QStringLiteral("dolgozo_csalad");
    d.caption = QStringLiteral("Családi anamnézis");
    d.reportTitle = QStringLiteral("Nyilatkozat");
    d.columns = {{QStringLiteral("datum_kelt"), QStringLiteral("Dátum")}};
    d.printsSelectedRow = true;
    d.defaultPlaceOfIssue = true;
    d.townLookup = true;
    return d;
}

// Runs parallel to Illnesses by index: entry 2, "Daganat", heads the daganat column. Its length
// also places the "Egyéb" heading, while the edits below that heading are placed by
// Illnesses.size(), so both lists must keep the same length.
const QStringList kIllnessHeadings{QStringLiteral("Szív - érrendszer"), QStringLiteral("Légzőszervi"), QStringLiteral("Daganat"),
                                   QStringLiteral("Emésztőszervi"),     QStringLiteral("Anyagcsere"),  QStringLiteral("Pszichológiai")};
// The printed counterpart, read by the same index up to Illnesses.size(); a shorter list would be
// read past its end.
const QStringList kIllnessReport{QStringLiteral("Szív -érrendszer"), QStringLiteral("Légzőszervi"), QStringLiteral("Daganat"),
                                 QStringLiteral("Emésztőszervi"),    QStringLiteral("Anyagcsere"),  QStringLiteral("Pszichológiai")};
// Parallel to Relatives, so "Testvér" labels the teso row on the screen and in print.
const QStringList kRelativeHeadings{QStringLiteral("Apa"), QStringLiteral("Anya"), QStringLiteral("Testvér")};

// Captions hold accented letters and are decoded as UTF-8 where they are used; field names are
// plain ASCII, so QLatin1String is enough for them.
struct MemoPage {
    const char* caption;
    const char* field;
    const char* reportCaption;
};
// The order here sets both the order of the tabs and that of the printed paragraphs. The letters
// a) to g) are part of the texts, so inserting or moving an entry means relettering by hand.
const MemoPage kMemoPages[] = {
    {"Gyermekkori", "gyermekkori", "a) gyermekkori betegségek (fertőző és reumás láz is): "},
    {"Belszervi", "belszervi", "b) belszervi betegségek: "},
    {"Érzékszervi", "erzekszervi", "c) érzékszervi betegségek:"},
    {"Idegrendszeri", "idegrendszeri", "d) idegrendszeri betegségek (epilepszia stb.): "},
    {"Sérülés (baleset)", "baleset", "e) sérülés (baleset) megnevezése, időpontja"},
    {"Gyógyintézeti kezelés", "gyogyintezet", "f) gyógyintézeti kezelésben részesült (hol, mikor): "},
    {"Munkacsökkenés", "munkacsokkenes", "g) van-e betegségből, vagy balesetből eredő munka-csökkenés: "},
};

QLabel* heading(QWidget* parent, const QString& text, int tcolor)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    // The colour number carries red in its lowest byte, then green, then blue, the reverse of the
    // usual #rrggbb. 16113852 is 0xF5E0BC and comes out as #bce0f5, a light blue; 12648128 is
    // 0xC0FEC0 and reads the same both ways.
    const QColor c(tcolor & 0xFF, (tcolor >> 8) & 0xFF, (tcolor >> 16) & 0xFF);
    l->setStyleSheet(QStringLiteral("background-color: %1; padding: 2px 4px;").arg(c.name()));
    return l;
}

} // namespace

// These texts are halves of column names, joined as relative, underscore, illness. Their order
// gives the rows and columns of the table on the screen and in print, so the heading lists must
// change along with them.
const QStringList TFormDolgozo_Csalad::Relatives{QStringLiteral("apa"), QStringLiteral("anya"), QStringLiteral("teso")};
const QStringList TFormDolgozo_Csalad::Illnesses{QStringLiteral("sziv"),    QStringLiteral("legzo"), QStringLiteral("daganat"),
                                                 QStringLiteral("emeszto"), QStringLiteral("anyag"), QStringLiteral("psziho")};

const QStringList& TFormDolgozo_Csalad::IllnessCaptions()
{
    return kIllnessHeadings;
}

const QVector<std::pair<QString, QString>>& TFormDolgozo_Csalad::HistoryItems()
{
    // The lambda runs once, on the first call, and the converted list is kept for later calls, so
    // the returned reference stays valid.
    static const QVector<std::pair<QString, QString>> items = [] {
        QVector<std::pair<QString, QString>> v;
        for (const MemoPage& p : kMemoPages)
            v.push_back({QLatin1String(p.field), QString::fromUtf8(p.reportCaption)});
        return v;
    }();
    return items;
}

// The constructor pairs these entries by position with its own list of row labels, so an entry
// added or moved here needs the same change there.
const QVector<std::pair<QString, QStringList>>& TFormDolgozo_Csalad::Choices()
{
    static const QVector<std::pair<QString, QStringList>> c{
        {QStringLiteral("dohanyzas"),
         {QStringLiteral("nem dohányzik"), QStringLiteral("napi 10 szál alatt"), QStringLiteral("napi 10-20 szál"),
          QStringLiteral("napi 20 szál felett"), QStringLiteral("leszokott")}},
        {QStringLiteral("alkohol"),
         {QStringLiteral("absztinens"), QStringLiteral("alkalomszerűen fogyaszt"), QStringLiteral("depedens"),
          QStringLiteral("alkoholelvonó kezelés alatt"), QStringLiteral("leszokott")}},
        {QStringLiteral("taplalek"),
         {QStringLiteral("kórosan sovány"), QStringLiteral("sovány"), QStringLiteral("alultáplált"),
          QStringLiteral("normálisan táplált"), QStringLiteral("mérsékelten elhízott"), QStringLiteral("kórosan elhízott")}},
        {QStringLiteral("sport"),
         {QStringLiteral("sportol, atlétika"), QStringLiteral("sportol, labdajátékok"), QStringLiteral("egyéb versenyszerű sport"),
          QStringLiteral("rendszeres, nem versenyszerű"), QStringLiteral("rendszeres testedzés"),
          QStringLiteral("semmilyen testedzést nem végez")}},
        {QStringLiteral("vercsoport"),
         {QStringLiteral("A+ "), QStringLiteral("B+"), QStringLiteral("AB+"), QStringLiteral("0+"), QStringLiteral("A-"),
          QStringLiteral("B-"), QStringLiteral("AB-"), QStringLiteral("0-")}},
    };
    return c;
}

TFormDolgozo_Csalad::TFormDolgozo_Csalad(core::App& app, QWidget* parent) : TFormAnamnezis(app, csaladDescriptor(), parent)
{
    setObjectName(QStringLiteral("FormDolgozo_Csalad"));
    // ZQueryDolgozo_Csalad in the class is a reference to this same query, so there is one data
    // set under two names.
    ZQueryList.setObjectName(QStringLiteral("ZQueryDolgozo_Csalad"));
    db::DataSource* src = &DataSourceList;
    auto* column = new QVBoxLayout(m_own);
    column->setContentsMargins(0, 0, 0, 0);

    // The family table.
    auto* table = new QGridLayout;
    column->addLayout(table);
    // Row 0 and column 0 of the grid hold the headings, hence the + 1: the six illnesses take
    // columns 1 to 6 and "Egyéb" takes column 7.
    for (int c = 0; c < kIllnessHeadings.size(); ++c)
        table->addWidget(heading(m_own, kIllnessHeadings[c], 16113852), 0, c + 1);
    table->addWidget(heading(m_own, QStringLiteral("Egyéb"), 16113852), 0, kIllnessHeadings.size() + 1);
    for (int r = 0; r < Relatives.size(); ++r) {
        table->addWidget(heading(m_own, kRelativeHeadings[r], 12648128), r + 1, 0);
        for (int c = 0; c < Illnesses.size(); ++c) {
            // For r = 0 and c = 2 this gives "apa_daganat", bound to a box named
            // DBCheckBox_apa_daganat. Three relatives and six illnesses need 18 such columns, plus
            // one _egyeb text column for each relative.
            const QString f = Relatives[r] + QLatin1Char('_') + Illnesses[c];
            table->addWidget(ui::bound<ui::DbCheckBox>(m_own, QStringLiteral("DBCheckBox_") + f, src, f), r + 1, c + 1,
                             Qt::AlignCenter);
        }
        const QString egyeb = Relatives[r] + QStringLiteral("_egyeb");
        table->addWidget(ui::bound<ui::DbEdit>(m_own, QStringLiteral("DBEdit_") + egyeb, src, egyeb), r + 1,
                         Illnesses.size() + 1);
    }
    // Only the free-text column takes up spare width, so the tick columns stay narrow when the
    // form grows.
    table->setColumnStretch(Illnesses.size() + 1, 1);

    auto* pages = new core::TPageControl(m_own);
    pages->setObjectName(QStringLiteral("PageControl"));
    PageControl = pages;
    column->addWidget(PageControl, 1);

    auto* first = new QWidget;
    PageControl->addTab(first, QStringLiteral("Személyi anamnézis"));
    auto* cols = new QHBoxLayout(first);
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    cols->addLayout(left, 1);
    cols->addLayout(right, 1);
    // Matched by index with Choices(): label 0, "Dohányzás:", belongs to dohanyzas. Fewer labels
    // than choices would index past the end of this list.
    const QStringList labels{QStringLiteral("Dohányzás:"), QStringLiteral("Alkohol:"), QStringLiteral("Táplálkozás:"),
                             QStringLiteral("Sport:"), QStringLiteral("Vércsoport:")};
    for (int i = 0; i < Choices().size(); ++i) {
        const auto& [f, items] = Choices()[i];
        auto* combo = ui::bound<ui::DbComboBox>(first, QStringLiteral("DBComboBox_") + f, src, f);
        // Editable, so the user can type a text that is not among the items.
        combo->setEditable(true);
        combo->addItems(items);
        left->addRow(labels[i], combo);
    }
    auto* megjegyzes = ui::bound<ui::DbMemo>(first, QStringLiteral("DBMemo_megjegyzes"), src, QStringLiteral("megjegyzes"));
    megjegyzes->setMinimumHeight(60);
    right->addRow(QStringLiteral("További megjegyzések:"), megjegyzes);
    AddPlaceOfIssue(right, QStringLiteral("Kelt helye:"), first);
    auto* date = ui::bound<ui::DbDateEdit>(first, QStringLiteral("DBDateEditDatum"), src, QStringLiteral("datum_kelt"));
    core::AttachDateEditHelpers(date);
    right->addRow(QStringLiteral("Dátum:"), date);

    // These tabs come after the personal page, which therefore keeps index 0; the handlers below
    // rely on that number.
    for (const MemoPage& p : kMemoPages) {
        auto* page = new QWidget;
        auto* l = new QVBoxLayout(page);
        l->addWidget(ui::bound<ui::DbMemo>(page, QStringLiteral("DBMemo_") + QLatin1String(p.field), src, QLatin1String(p.field)));
        PageControl->addTab(page, QString::fromUtf8(p.caption));
    }
    auto* viruses = new QWidget;
    auto* vl = new QVBoxLayout(viruses);
    const std::pair<const char*, const char*> virusBoxes[] = {
        {"hiv", "HIV fertőzött"}, {"hcv", "HCV vírushordozó"}, {"hbv", "HBV vírushordozó"}};
    for (const auto& [f, caption] : virusBoxes) {
        auto* box = ui::bound<ui::DbCheckBox>(viruses, QStringLiteral("DBCheckBox_") + QLatin1String(f), src, QLatin1String(f));
        box->setText(QString::fromUtf8(caption));
        vl->addWidget(box);
    }
    vl->addStretch(1);
    PageControl->addTab(viruses, QStringLiteral("Vírusok"));

    // With no row the other pages have nothing to show.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
        // Going back to page 0 raises currentChanged again, but with index 0, so the first test
        // ends the recursion. A new row still being entered counts as editing, which keeps the
        // other pages reachable during an insert.
        if (index != 0 && ZQueryList.isActive() && ZQueryList.isEmpty() && !ZQueryList.isEditing())
            PageControl->setCurrentIndex(0);
    });
    connect(&ZQueryList, &db::DataSet::stateChanged, this, [this](db::State state) {
        // This acts only when the state changes, so the user can still turn to another page later
        // in the same edit.
        if (state != db::State::Browse)
            PageControl->setCurrentIndex(0);   // the place edit takes the focus on the first page
    });
    SetUp(DBEditKeltHely);
    // Fills m_keltLine, which BeforeReport uses without a null test, so it has to run before the
    // first print.
    buildReport();
}

// Places everything by fixed coordinates, with y running down the band. Values and ticks are tied
// to columns by name, so the layout is built once and holds no data of a particular employee.
void TFormDolgozo_Csalad::buildReport()
{
    const double W = QuickRep1.page.bandWidth();
    const report::Font n = report::arial(10);
    const report::Font bold = report::arial(10, report::Bold);
    report::Band& b = DetailBand(160);
    addLabel(b, QStringLiteral("1. Családi anamnézis: "), {0, 1, 45, 5}, report::Bold);
    addLabel(b, QStringLiteral("(szülők, testvérek): szívbetegség, magas vérnyomás, agyvérzés, gümőkór, cukorbetegség, ideg-,"),
             {45, 1, W - 45, 5}, report::Plain, 9);
    addLabel(b, QStringLiteral("elmebetegség, epilepszia, iszákosság, egyéb betegség előfordulása"), {0, 6, W, 5}, report::Plain, 9);

    // The ruled family table: narrow columns with vertical headings, "Egyéb" wide.
    const double top = 12, headH = 26, rowH = 6, firstW = 20, colW = 10;
    // 20 for the relatives plus six columns of 10 puts this edge at 80; "Egyéb" gets the remaining
    // W - 80.
    const double egyebX = firstW + colW * Illnesses.size();
    // The frame is 26 + 3 * 6 = 44 high. The 3 stands for the entries of Relatives here, in the
    // vertical lines and in the start of section 2, so a fourth relative needs all of them
    // changed.
    b.addRect({0, top, W, headH + rowH * 3});
    for (int c = 0; c < Illnesses.size(); ++c) {
        const double x = firstW + c * colW;
        b.addVLine(x, top, headH + rowH * 3);
        report::Element& h = b.addText(kIllnessReport[c], {x, top, colW, headH}, report::arial(8), Qt::AlignCenter);
        // Turned upright, the caption has the heading's height of 26 to run along instead of the
        // column width of 10.
        h.rotation = 90;
    }
    b.addVLine(egyebX, top, headH + rowH * 3);
    b.addText(QStringLiteral("Egyéb"), {egyebX, top, W - egyebX, headH}, bold, Qt::AlignCenter);
    for (int r = 0; r < Relatives.size(); ++r) {
        const double y = top + headH + r * rowH;
        b.addHLine(0, y, W);
        addLabel(b, kRelativeHeadings[r], {1, y, firstW - 1, rowH}, report::Bold);
        // The tick is 4 wide in a column of 10, so an offset of 3 centres it: for c = 2 it starts
        // at 20 + 20 + 3 = 43.
        for (int c = 0; c < Illnesses.size(); ++c)
            addTick(b, Relatives[r] + QLatin1Char('_') + Illnesses[c], {firstW + c * colW + 3, y + 1, 4, 4});
        addValue(b, Relatives[r] + QStringLiteral("_egyeb"), {egyebX + 1, y, W - egyebX - 2, rowH}, report::Plain);
    }

    // 12 + 26 + 18 + 3 = 59, which leaves a gap of 3 below the table.
    double y = top + headH + rowH * 3 + 3;
    addLabel(b, QStringLiteral("2. Személyi anamnézis: "), {0, y, 60, 5}, report::Bold);
    y += 6;
    const std::pair<const char*, const char*> life[] = {
        {"Dohányzás:", "dohanyzas"}, {"Alkohol fogyasztás:", "alkohol"}, {"Táplálkozás:", "taplalek"}, {"Sport:", "sport"}};
    for (const auto& [caption, f] : life) {
        addLabel(b, QString::fromUtf8(caption), {0, y, 38, 5});
        addValue(b, QLatin1String(f), {38, y, 80, 5});
        y += 5;
    }
    // The loop has already stepped past its last line, so y - 5 sets the blood group on the
    // "Sport:" line, to the right of its value.
    addLabel(b, QStringLiteral("Vércsoport:"), {125, y - 5, 22, 5});
    addValue(b, QStringLiteral("vercsoport"), {147, y - 5, 20, 5});
    const std::pair<const char*, const char*> virus[] = {
        {"hiv", "HIV fertőzött"}, {"hcv", "HCV vírushordozó"}, {"hbv", "HBV vírushordozó"}};
    // The factor 60.0 keeps the coordinates double: an int variable inside the braces would be a
    // narrowing conversion, which does not compile. The three ticks land at 0, 60 and 120.
    for (int i = 0; i < 3; ++i) {
        addTick(b, QLatin1String(virus[i].first), {i * 60.0, y + 1, 4, 4});
        addLabel(b, QString::fromUtf8(virus[i].second), {i * 60.0 + 6, y, 50, 6});
    }
    y += 8;
    for (const MemoPage& p : kMemoPages) {
        addMemoUnder(b, QString::fromUtf8(p.reportCaption), QLatin1String(p.field), y);
        y += 11;
    }
    addLabel(b, QStringLiteral("3. Egyéb:"), {0, y, 30, 5}, report::Bold);
    addMemoUnder(b, QStringLiteral("Az egészségi állapotra vonatkozó jelen panaszok:"), QStringLiteral("megjegyzes"), y + 5);
    // Replaces the starting height of 160 by what was used: the seven paragraphs begin at 93 and
    // end at 170, so the band becomes 187 high and leaves 12 for the last memo, which begins at
    // 175.
    b.height = y + 17;

    report::Band& s = QuickRep1.addBand(report::BandKind::Summary, 45);
    addLabel(s, QStringLiteral("Nyilatkozat:"), {0, 2, 30, 5}, report::Bold);
    s.addMemo(QStringLiteral("Alulírott kijelentem, hogy a bemondott adatok a valóságnak megfelelnek, egészségi állapotomra, "
                             "előző betegségeimre vonatkozóan semmit el nem hallgattam, eltitkolt betegségem nincs."),
              {0, 8, W, 10}, n);
    addLabel(s, QStringLiteral("Kelt:"), {0, 22, 12, 5}, report::Bold);
    // The pointer refers to an element held by the summary band, so that element must stay at its
    // address while more are added below.
    m_keltLine = &s.addText(QString(), {12, 22, 90, 5}, bold, Qt::AlignLeft | Qt::AlignVCenter);
    m_keltLine->name = QStringLiteral("QRLabelKelt");
    s.addHLine(W - 65, 34, 65, report::pen(0.2, Qt::DotLine));
    s.addText(QStringLiteral("A vizsgált aláírása"), {W - 65, 35, 65, 5}, n, Qt::AlignCenter);
}

// The text depends on the row being printed, so it is composed here and not in buildReport. It
// replaces the former text, and nothing of an earlier print remains.
bool TFormDolgozo_Csalad::BeforeReport()
{
    m_keltLine->text = core::PlaceDateLine(RowText("kelthely"), RowText("datum_kelt"));
    return true;
}

} // namespace basedata
