/*
 * Builds the catalogue window for chemical samples, where one table is edited through tabbed pages
 * and two floating code tables. The constructor prepares the query, then the pages, and passes the
 * list configuration to the base class last, because that step needs a control made by the base
 * page. The bound controls share one data source, so they follow the current row. The memos'
 * right-click menus change the same query directly. As a picker, the window leaves the chosen key
 * in a property, and duplicating a row ends with a refresh and a move to the new row.
 */
#include "risk/vegyi_minta.h"

#include "core/app.h"
#include "core/dm.h"
#include "core/formregistry.h"
#include "core/rowcopy.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "risk/pictograms.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QMenu>
#include <QTabBar>
#include <QToolButton>

namespace risk {

namespace {

// The table and key names are shared by the query setup, WriteChoice and the duplication, so a
// renamed column has to be changed here and also in the select text, which spells the table name
// out.
const QString Table = QStringLiteral("fixdata_vegyianyag_minta");
const QString Key = QStringLiteral("fixdata_vegyianyag_minta_kod");
// redNote() shows this hint below the memos. It tells the user that a right click in the text
// field opens a menu of ready-made texts, which nothing else on the page reveals.
const QString PopupNote = QStringLiteral("A szövegmezőben jobb egérgombbal kattintva egy felugró helyi menűből lehet választani!");

// The text snippets offered in each memo's popup, in menu order.
const QMap<QString, QStringList>& Snippets()
{
    // Each key is a column name and must equal the field passed to memo(), which looks its list up
    // here. A field without an entry would get a menu with just the clearing command. The texts go
    // into the record as they stand, so a changed wording affects later picks and not rows already
    // stored.
    static const QMap<QString, QStringList> snippets = {
        {QStringLiteral("erintkezes_fix"),
         {QStringLiteral("Szembe jutva, belélegezve, lenyelve, bőrön át"), QStringLiteral("Bőrön keresztűl, testfelülettel érintkezve"),
          QStringLiteral("Szembe jutva"), QStringLiteral("Belélegezve"), QStringLiteral("Lenyelve")}},
        {QStringLiteral("kockazat_fix"),
         {QStringLiteral("Belélegezve veszélyes"), QStringLiteral("Bőrirritáció veszélye"), QStringLiteral("Lenyelve veszélyes"),
          QStringLiteral("Szemsérülés, bőrirritáció, tápcsatorna károsodás"), QStringLiteral("Szemsérülés veszélye")}},
        {QStringLiteral("ev_szem"),
         {QStringLiteral("Rendeltesészerű felhasználás esetén nem szükséges"), QStringLiteral("Jól zárodó mechanikai sérülés ellen védő szeműveg"),
          QStringLiteral("Mechanikai sérülés ellen védő szeműveg"), QStringLiteral("Sav-lúg ellen védő, jól záródó szeműveg"),
          QStringLiteral("Plexi védőálarc")}},
        {QStringLiteral("ev_legzes"),
         {QStringLiteral("A belélegzés nem jellemző"), QStringLiteral("Jól szellőztetett helyen használja"),
          QStringLiteral("Az anyag minőségének megfelelő porálarc"), QStringLiteral("Szerves gözők ellen védő arcmaszk vagy félálarc"),
          QStringLiteral("Szervetlen gözők, gázok ellen védő álarc"), QStringLiteral("Maró gözők, gázok ellen védő álarc")}},
        {QStringLiteral("ev_kez"),
         {QStringLiteral("Rendeltetésszerű használat mellett nem szükséges"), QStringLiteral("Háztartási gumikesztyű"),
          QStringLiteral("Egyszer használatos kesztyű"), QStringLiteral("Sav-, lúgálló kesztyű (nitril v. neoprén v. műanyag)"),
          QStringLiteral("Oldószer álló kesztyű (neoprén)"), QStringLiteral("Mechanikai sérülés ellen védő kesztyű")}},
        {QStringLiteral("ev_lab"),
         {QStringLiteral("Antisztatikus, csúszásmentes talpú lábbeli"), QStringLiteral("Csúszásmentes, sav-, lúgálló talpú lábbeli"),
          QStringLiteral("Csúszásmentes, zárt lábbeli"), QStringLiteral("PVC-, vagy gumicsizma"),
          QStringLiteral("Rendeltetésszerű használat mellett nem szükséges")}},
        {QStringLiteral("ev_test"),
         {QStringLiteral("Munkaruházat"), QStringLiteral("Sav-, lúgálló ruházat"), QStringLiteral("Antisztatikus ruházat"),
          QStringLiteral("PVC kötény")}},
        {QStringLiteral("int_szem"),
         {QStringLiteral("Bő vizzel kimosni (15 perc), orvoshoz fordulni"), QStringLiteral("Bő vizzel kimosni, panasz esetén orvoshoz fordulni")}},
        {QStringLiteral("int_legzes"),
         {QStringLiteral("Friss levegőre vinni, ruházatot meglazítani"), QStringLiteral("Ha szükséges orvost kell hívni"),
          QStringLiteral("Csak jól szellőztetett helyen használható")}},
        {QStringLiteral("int_nyeles"),
         {QStringLiteral("Nem jellemző a lenyelés"), QStringLiteral("Az orvos megérkezéséig a szájat kiöblíteni"),
          QStringLiteral("Eszméletvesztés esetén hánytatni tilos"), QStringLiteral("Hánytatni nem szabad")}},
        {QStringLiteral("int_bor"),
         {QStringLiteral("Bő vizzel kezet kell mosni"), QStringLiteral("Bő vizzel lemosni az érintett bőrfelületet"),
          QStringLiteral("Bő szappanos vizzel kezet kell mosni")}},
        {QStringLiteral("int_munka"), {QStringLiteral("Munkavégzés közben enni, inni és dohányozni TILOS")}},
        {QStringLiteral("int_tarol"),
         {QStringLiteral("Eredeti csomagolás, zárható, szellőztetett helyen"), QStringLiteral("Nem éghető anyagú polcon")}},
        {QStringLiteral("tulajdonsag"),
         {QStringLiteral("Szenzibilizáló"), QStringLiteral("Bőrön felszívódik"), QStringLiteral("Maró hatású"),
          QStringLiteral("Egészségkárosító"), QStringLiteral("Rákkeltő"), QStringLiteral("Mérgező"), QStringLiteral("Gyúlékony"),
          QStringLiteral("Környezetkárosító"), QStringLiteral("Ingerlő anyag")}},
    };
    // The map is a function-level static, built on the first call, so the returned reference stays
    // valid for the rest of the program.
    return snippets;
}

// The hazard natures, column by column.
QVector<QVector<TCodeTable::Entry>> HazardNatures()
{
    // Turns one list of literals into a column of table entries. The second member of each entry
    // stays empty, as these natures have a text and nothing beside it.
    auto column = [](std::initializer_list<const char*> texts) {
        QVector<TCodeTable::Entry> out;
        // The literals hold accented Hungarian letters as UTF-8 bytes, so they are decoded with
        // fromUtf8; a Latin-1 conversion would garble them.
        for (const char* t : texts)
            out.push_back({QString::fromUtf8(t), QString()});
        return out;
    };
    // The inner lists are the columns from left to right. The first two close with "-", which
    // brings them to nine entries, the same length as the third.
    return {column({"Nem veszélyes", "01 - Robbanó anyag", "01 - Szerves peroxid", "02 - Tűzveszélyes anyag",
                    "02 - Önreaktív anyag (B-F)", "02 - Szerves peroxid (B-F)", "02 - Piroforos anyag", "02 - Önmelegedő anyag", "-"}),
            column({"03 - Oxidáló gáz", "03 - Oxidáló folyadék", "04 - Gáz nyomás alatt", "05 - Fémekre korrozív hatású anyag",
                    "05 - Bőrmarás/Bőrirritáció", "05 - Súlyos szemkárosodás/szemirritáció", "06 - Akut toxicitás 1-3 kategória",
                    "07 - Akut toxicitás 4. kategória", "-"}),
            column({"07 - Bőrirritáció 2. kategória", "07 - Szemirritáció 2. kategória", "07 - Bőrszenzibiláció",
                    "02 - Önmelegedő anyag", "07 - Célszervi toxocitás", "08 - Légzőszervi szenzibiláció", "08 - Rákkeltő hatás",
                    "08 - Aspirációs veszély", "09 - Veszély a vízi környezetre"})};
}

// Makes the hint label for a page whose memos have popup menus. The label belongs to the given
// parent, and the caller still has to add it to a layout.
QLabel* redNote(QWidget* parent)
{
    auto* l = new QLabel(PopupNote, parent);
    // The palette is copied and just its text colour replaced, so the label keeps the other
    // colours of the current style. QLabel draws plain text with the WindowText role.
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    l->setPalette(p);
    return l;
}

} // namespace

// The query gets its connection in the initializer list, before any control is bound.
// DataSourceMinta is declared after ZQueryMinta in the class and points to it, so that declaration
// order has to stay.
TFormVegyi_Minta::TFormVegyi_Minta(core::App& app, QWidget* parent)
    : TFormRiskCatalogue(app, parent), ZQueryMinta(&dm().ZConnection)
{
    setObjectName(QStringLiteral("FormVegyi_Minta"));
    setWindowTitle(QStringLiteral("Vegyi minták"));
    setMinimumSize(980, 720);
    ZQueryMinta.setObjectName(QStringLiteral("ZQueryMinta"));
    // The select has no filter, so the catalogue is the same for every employer. Sorting by nev
    // matches the search field set further down, so rows with similar names stand together while
    // the user types.
    ZQueryMinta.setSql(QStringLiteral("select * \nfrom fixdata_vegyianyag_minta\norder by nev"));
    ZQueryMinta.updateTable = Table;
    ZQueryMinta.keyField = Key;

    DBGrid->addColumn(QStringLiteral("nev"), QStringLiteral("Vegyianyag megnevezése"), 600);

    // The layout is installed on PanelAlap, a panel of the base class. The tab control goes in
    // first and the row with the copy button is added below it at the end.
    auto* column = new QVBoxLayout(PanelAlap);
    column->setContentsMargins(0, 0, 0, 0);
    PageControl = new core::TPageControl(PanelAlap);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Seven tabs side by side within the form's width, and the list above
    // keeps the room the pages do not need.
    QFont tabFont = PageControl->tabBar()->font();
    // The font is a scaled copy of the current one, so the tabs follow the user's font setting: a
    // 10 point font gives 8.5 points here.
    tabFont.setPointSizeF(tabFont.pointSizeF() * 0.85);
    PageControl->tabBar()->setFont(tabFont);
    // The pages keep the height their contents need in the font in use.
    PageControl->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column->addWidget(PageControl);

    // The pages are created without a parent; addTab() puts them under the tab control, which then
    // owns them. The order of the addTab() calls is the order of the tabs, and FormShow relies on
    // index 0 being the basic data.
    auto* base = new QWidget;
    buildBasePage(base);
    PageControl->addTab(base, QStringLiteral("Alapadatok"));
    auto* components = new QWidget;
    buildComponentsPage(components);
    PageControl->addTab(components, QStringLiteral("Veszélyes összetevők"));
    auto* labels = new QWidget;
    buildLabelsPage(labels);
    PageControl->addTab(labels, QStringLiteral("Cimkézési elemek"));

    // Routes and risks in words.
    auto* other = new QWidget;
    {
        auto* v = new QVBoxLayout(other);
        auto* routes = new QGroupBox(QStringLiteral(" Szervezetbe kerülés, érintkezés formája a testtel "), other);
        (new QVBoxLayout(routes))->addWidget(memo(routes, QStringLiteral("erintkezes_fix")));
        // The memo for the risks in words gets its own frame. memo() both binds the field and
        // attaches the popup menu, so nothing more has to be connected here.
        auto* risks = new QGroupBox(QStringLiteral(" Kockázatok szöveges meghatározása "), other);
        (new QVBoxLayout(risks))->addWidget(memo(risks, QStringLiteral("kockazat_fix")));
        v->addWidget(routes);
        v->addWidget(risks);
        v->addWidget(redNote(other));
    }
    PageControl->addTab(other, QStringLiteral("Egyéb adatok"));

    auto* eve = new QWidget;
    {
        auto* v = new QVBoxLayout(eve);
        PageControlEve = new core::TPageControl(eve);
        PageControlEve->setObjectName(QStringLiteral("PageControlEve"));
        // The two lists run in parallel: fields[i] is the column edited on the tab called
        // titles[i]. They must keep the same length and order, since the loop takes its bound from
        // fields and indexes titles with it.
        const QStringList fields = {"ev_szem", "ev_legzes", "ev_kez", "ev_lab", "ev_test"};
        const QStringList titles = {"Szemvédelem", "Légzésvédelem", "Kézvédelem", "Lábvédelem", "Testvédelem"};
        for (int i = 0; i < fields.size(); ++i)
            PageControlEve->addTab(memoPage(fields[i]), titles[i]);
        v->addWidget(PageControlEve);
        v->addWidget(redNote(eve));
    }
    PageControl->addTab(eve, QStringLiteral("Egyéni védőeszközök"));

    auto* measures = new QWidget;
    {
        auto* v = new QVBoxLayout(measures);
        PageControlInt = new core::TPageControl(measures);
        PageControlInt->setObjectName(QStringLiteral("PageControlInt"));
        // Paired by index like the lists of the protective equipment: int_nyeles, at index 2, is
        // edited under "Lenyelés esetén". A new measure needs an entry in both lists, a column in
        // the table and a snippet list under the same name.
        const QStringList fields = {"int_szem", "int_legzes", "int_nyeles", "int_bor", "int_munka", "int_tarol"};
        const QStringList titles = {"Szemvédelem", "Belégzés esetén", "Lenyelés esetén", "Bőrrel érintkezve", "Munkavégzés",
                                    "Raktározás, tárolás"};
        for (int i = 0; i < fields.size(); ++i)
            PageControlInt->addTab(memoPage(fields[i]), titles[i]);
        v->addWidget(PageControlInt);
        v->addWidget(redNote(measures));
    }
    PageControl->addTab(measures, QStringLiteral("Intézkedés"));
    // This tab holds a single memo, so it uses memoPage() directly, without an inner tab control
    // or a red hint. Its popup menu works as on the other memos.
    PageControl->addTab(memoPage(QStringLiteral("tulajdonsag")), QStringLiteral("Jellemző tulajdonság"));

    SpeedButton17 = makeButton(PanelAlap, "SpeedButton17", QStringLiteral("Vegyianyag másolása"));
    auto* copyRow = new QHBoxLayout;
    copyRow->addWidget(SpeedButton17);
    copyRow->addStretch();
    column->addLayout(copyRow);
    // The handler runs inside core::Guarded because it talks to the database and may throw, and Qt
    // does not support exceptions that leave a slot.
    connect(SpeedButton17, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButton17Click(); }); });

    // The two floating tables.
    PanelHelp = new TCodeTable(GhsBlock(), PictogramFooter, this);
    PanelHelp->setObjectName(QStringLiteral("PanelHelp"));
    // The pictogram table works on veszely, the same column that DBEditVeszely shows on the base
    // page, so both are views of one value.
    PanelHelp->bind(&ZQueryMinta, QStringLiteral("veszely"));
    // One block with one heading, its entries laid out in the columns of HazardNatures(). The
    // footer tells the user that a double click on a name takes the text over.
    PanelVJ = new TCodeTable({{QStringLiteral("Veszély jellege"), {}, HazardNatures()}},
                             QStringLiteral("Megnevezésre a bal egér gombbal kettőt kattintva felvehető az adott szöveg!"), this);
    PanelVJ->setObjectName(QStringLiteral("PanelVJ"));
    // Bound to veszely_jelleg, the column behind DBEditVeszelyJelleg. The table's parent is the
    // form and not a page, so it can be placed anywhere over the window.
    PanelVJ->bind(&ZQueryMinta, QStringLiteral("veszely_jelleg"));

    // The base class brings a print button, but this catalogue has nothing to print, so the button
    // is hidden.
    SpeedButtonPrint->hide();
    core::RecordList::Config list;
    list.query = &ZQueryMinta;
    list.source = &DataSourceMinta;
    list.searchField = QStringLiteral("nev");
    list.findAsTyped = true;
    list.deleteShowsServerText = true;
    list.enterEdits = false;
    // Employee, employer, site and issue date defaults are switched off, because a sample belongs
    // to no employer and is no dated document. The table is a common stock that risk assessments
    // copy from.
    list.defaultEmployee = false;
    list.defaultEmployerAndSite = false;
    list.defaultDatumKelt = false;
    list.fields = {{QStringLiteral("nev"), QStringLiteral("Vegyianyag megnevezése")}};
    // DBEditNev is set by buildBasePage, so this call must stay after the pages are built; earlier
    // it would pass a null pointer. The list configuration must be complete by then too.
    SetUpList(list, DBEditNev);
}

// Fills the first tab: name, maker, physical state, fire class, the H and P statements, the two
// hazard fields with their info buttons, and the activity check boxes. It also sets the member
// pointers that the constructor uses later.
void TFormVegyi_Minta::buildBasePage(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    DBEditNev = ui::bound<ui::DbEdit>(page, QStringLiteral("DBEditNev"), &DataSourceMinta, QStringLiteral("nev"));
    form->addRow(QStringLiteral("Anyag megnevezése:"), DBEditNev);
    form->addRow(QStringLiteral("Gyártó, forgalmazó:"),
                 ui::bound<ui::DbEdit>(page, QStringLiteral("DBEditGyarto"), &DataSourceMinta, QStringLiteral("gyarto")));
    DBComboBoxHalmazallapot = ui::bound<ui::DbComboBox>(page, QStringLiteral("DBComboBoxHalmazallapot"), &DataSourceMinta,
                                                        QStringLiteral("halmazallapot"));
    DBComboBoxHalmazallapot->addItems({QStringLiteral("Folyadék"), QStringLiteral("Légnemű"), QStringLiteral("Gáz"),
                                       QStringLiteral("Szilárd"), QStringLiteral("Por"), QStringLiteral("Aeroszol"),
                                       QStringLiteral("Krém (pépes)"), QStringLiteral("Granulátum"), QStringLiteral("Paszta")});
    DBComboBoxTuzosztaly = ui::bound<ui::DbComboBox>(page, QStringLiteral("DBComboBoxTuzosztaly"), &DataSourceMinta,
                                                     QStringLiteral("tuzosztaly"));
    // The list ends with an empty entry, so a fire class chosen by mistake can be set back to
    // blank from the list.
    DBComboBoxTuzosztaly->addItems({QStringLiteral("Robbanásveszélyes"), QStringLiteral("Tűzveszélyes"),
                                    QStringLiteral("Nem tűzveszélyes"), QString()});
    // State and fire class share one form row. The second caption is a plain label inside the row,
    // because QFormLayout takes just one label for each row.
    auto* states = new QHBoxLayout;
    states->addWidget(DBComboBoxHalmazallapot);
    states->addWidget(new QLabel(QStringLiteral("Tűzveszélyességi besorolás:"), page));
    states->addWidget(DBComboBoxTuzosztaly);
    form->addRow(QStringLiteral("Halmazállapota:"), states);
    form->addRow(QStringLiteral("H mondat:"),
                 ui::bound<ui::DbEdit>(page, QStringLiteral("DBEditHMondat"), &DataSourceMinta, QStringLiteral("h_mondat")));
    form->addRow(QStringLiteral("P mondat:"),
                 ui::bound<ui::DbEdit>(page, QStringLiteral("DBEditPMondat"), &DataSourceMinta, QStringLiteral("p_mondat")));

    // Builds an edit with an "i" button beside it. The pointers come in by reference, so the
    // lambda sets the form's members themselves; passed by value, the members would stay null and
    // the connections below would have no sender.
    auto withInfo = [&](ui::DbEdit*& edit, const char* name, const QString& field, QToolButton*& button, const char* buttonName) {
        edit = ui::bound<ui::DbEdit>(page, QLatin1String(name), &DataSourceMinta, field);
        button = makeButton(page, buttonName, QStringLiteral("i"), PictogramHint);
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(button);
        return row;
    };
    form->addRow(QStringLiteral("Veszély jelőlése:"),
                 withInfo(DBEditVeszely, "DBEditVeszely", QStringLiteral("veszely"), SpeedButtonVeszelyInfo, "SpeedButtonVeszelyInfo"));
    form->addRow(QStringLiteral("Veszély jellege:"),
                 withInfo(DBEditVeszelyJelleg, "DBEditVeszelyJelleg", QStringLiteral("veszely_jelleg"), SpeedButtonVJInfo,
                          "SpeedButtonVJInfo"));
    // These connections come after both rows are added, because the buttons do not exist until
    // withInfo has run.
    connect(SpeedButtonVeszelyInfo, &QToolButton::clicked, this, [this] { SpeedButtonVeszelyInfoClick(); });
    connect(SpeedButtonVJInfo, &QToolButton::clicked, this, [this] { SpeedButtonVJInfoClick(); });
    v->addLayout(form);

    auto* activities = new QGroupBox(QStringLiteral(" Milyen tevékenység során érintkezhet az anyaggal? "), page);
    auto* grid = new QGridLayout(activities);
    const QStringList captions = {"Szállítás", "Anyagmozgatás", "Tárolás, raktározás", "Felhasználás",
                                  "Csomagolóanyag tárolása", "Csomagolóanyag elszállítása ", "Egyéb veszély"};
    // Captions and columns are tied by position: caption i belongs to tevekenyseg_(i+1).
    // Reordering the captions would therefore change the meaning of stored data. "Egyéb veszély",
    // at index 6, is tevekenyseg_7.
    for (int i = 0; i < captions.size(); ++i) {
        auto* box = new ui::DbCheckBox(captions[i], activities);
        box->setObjectName(QStringLiteral("DBCheckBoxTevekenyseg%1").arg(i + 1));
        box->setDataSource(&DataSourceMinta);
        box->setDataField(QStringLiteral("tevekenyseg_%1").arg(i + 1));
        // Four boxes to a row: index 3 lands in row 0, column 3, and index 4 starts row 1 at
        // column 0. The seven boxes fill four places and then three.
        grid->addWidget(box, i / 4, i % 4);
    }
    v->addWidget(activities);
    v->addStretch();
}

// Lays out a table of edits for up to four hazardous components, with one grid column for each
// component and one row for each property.
void TFormVegyi_Minta::buildComponentsPage(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    auto* heading = new QLabel(QStringLiteral("Veszélyes összetevők"), page);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    grid->addWidget(heading, 0, 0, 1, 5, Qt::AlignHCenter);
    const QStringList rows = {"Megnevezés", "Koncentráció (%)", "AK-érték (mg/m3)", "CK-érték (mg/m3)", "MK-érték (mg/m3)"};
    // suffixes[r] is the column ending for the caption rows[r], so the two lists must stay in
    // step.
    const QStringList suffixes = {"nev", "mennyiseg", "ak", "ck", "mk"};
    for (int r = 0; r < rows.size(); ++r) {
        grid->addWidget(new QLabel(rows[r], page), r + 1, 0);
        for (int c = 1; c <= 4; ++c) {
            // The column name is made from the component number and the suffix. With c = 2 and r =
            // 1 it is v2_mennyiseg, placed in grid row 2, column 2. Row 0 holds the heading and
            // column 0 the captions, hence r + 1 and the count from 1.
            const QString field = QStringLiteral("v%1_%2").arg(c).arg(suffixes[r]);
            grid->addWidget(ui::bound<ui::DbEdit>(page, QStringLiteral("DBEdit_") + field, &DataSourceMinta, field), r + 1, c);
        }
    }
    // The first empty row, number 6, takes the spare height, so the edits stay together at the
    // top.
    grid->setRowStretch(rows.size() + 1, 1);
    for (int c = 1; c <= 4; ++c)
        grid->setColumnStretch(c, 1);
}

// Shows nine hazard pictograms side by side, each with a check box and a caption below it.
void TFormVegyi_Minta::buildLabelsPage(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    const QStringList captions = {"Robbanásveszély", "Tűzveszély", "Oxidáló anyag", "Gáz, nyomás alatt", "Maró, korrozív ",
                                  "Mérgező anyag", "Figyelmeztető jelz", "Egészségkárosító", "Környezetkárosító"};
    for (int i = 0; i < 9; ++i) {
        auto* picture = new QLabel(page);
        picture->setObjectName(QStringLiteral("Image%1").arg(i + 1));
        picture->setAlignment(Qt::AlignCenter);
        picture->setPixmap(GhsPixmap(i + 1, 72));
        Pictures << picture;
        // The number is padded to two digits: i = 0 gives "GHS01". The object name and the column
        // are not padded, so the same box is DBCheckBoxGHS1 and edits cimkezes_1.
        auto* box = new ui::DbCheckBox(QStringLiteral("GHS%1").arg(i + 1, 2, 10, QLatin1Char('0')), page);
        box->setObjectName(QStringLiteral("DBCheckBoxGHS%1").arg(i + 1));
        box->setDataSource(&DataSourceMinta);
        box->setDataField(QStringLiteral("cimkezes_%1").arg(i + 1));
        // Pictures and Cimkezes are filled in the same pass, so an index in one matches the same
        // index in the other.
        Cimkezes << box;
        auto* caption = new QLabel(captions[i], page);
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        caption->setWordWrap(true);
        QFont small = caption->font();
        small.setPointSizeF(small.pointSizeF() * 0.8);
        caption->setFont(small);
        // Equal stretch gives the nine columns the same share of the width, and the word wrap
        // keeps a long caption from widening its column.
        grid->setColumnStretch(i, 1);
        grid->addWidget(picture, 0, i);
        grid->addWidget(box, 1, i, Qt::AlignHCenter);
        grid->addWidget(caption, 2, i);
    }
    grid->setRowStretch(3, 1);
}

// Creates the memo for one column together with its popup menu and records both under the column
// name. Each field should be requested once, because a second call would replace the earlier
// pointers in Memos and Popups.
ui::DbMemo* TFormVegyi_Minta::memo(QWidget* parent, const QString& field)
{
    auto* m = ui::bound<ui::DbMemo>(parent, QStringLiteral("DBMemo_") + field, &DataSourceMinta, field);
    Memos.insert(field, m);
    auto* menu = new QMenu(m);
    menu->setObjectName(QStringLiteral("PopupMenu_") + field);
    for (const QString& text : Snippets().value(field)) {
        QAction* a = menu->addAction(text);
        // The lambda copies field and text, since the action can fire long after the loop
        // variables are gone.
        connect(a, &QAction::triggered, this, [this, field, text] {
            core::Guarded([&] {
                // The menu can be opened while the list is closed or has no rows. There is no
                // record to write to then, so the click does nothing.
                if (!ZQueryMinta.isActive() || ZQueryMinta.isEmpty())
                    return;
                AppendLine(ZQueryMinta, field, text);
            });
        });
    }
    menu->addSeparator();
    QAction* clear = menu->addAction(QStringLiteral("Mindent töröl"));
    // Clears the whole field without asking first. The same check for an open, non-empty query
    // applies as for the snippets.
    connect(clear, &QAction::triggered, this, [this, field] {
        core::Guarded([&] {
            if (!ZQueryMinta.isActive() || ZQueryMinta.isEmpty())
                return;
            ClearField(ZQueryMinta, field);
            // The routes' one-line text goes with the routes.
            if (field == QLatin1String("erintkezes_fix"))
                ClearField(ZQueryMinta, QStringLiteral("erintkezes_szov"));
        });
    });
    Popups.insert(field, menu);
    // The custom policy replaces the memo's standard edit menu with this one. The signal gives the
    // position relative to the widget, while exec() expects screen coordinates, hence
    // mapToGlobal().
    m->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m, &QWidget::customContextMenuRequested, menu, [m, menu](const QPoint& p) { menu->exec(m->mapToGlobal(p)); });
    return m;
}

// Wraps one memo in a page of its own for use as a tab. The page has no parent until the caller
// hands it to addTab().
QWidget* TFormVegyi_Minta::memoPage(const QString& field)
{
    auto* page = new QWidget;
    (new QVBoxLayout(page))->addWidget(memo(page, field));
    return page;
}

void TFormVegyi_Minta::FormShow()
{
    // The base class goes first; the focus is set last, so that the list ends up with it and not a
    // control that the earlier steps touched.
    TFormRiskCatalogue::FormShow();
    PanelHelp->hide();
    PanelVJ->hide();
    PageControl->setCurrentIndex(0);
    PageControlEve->setCurrentIndex(0);
    List.focusGrid();
}

void TFormVegyi_Minta::SpeedButtonVeszelyInfoClick()
{
    // The position is an offset from a centred area, so it moves by half of any growth of the
    // window. At the minimum size of 980 by 720 the result is x = 92 + 58 = 150 and y = 111 + 235
    // = 346.
    PanelHelp->toggleAt((width() - 795) / 2 + 58, (height() - 498) / 2 + 235);
}

void TFormVegyi_Minta::SpeedButtonVJInfoClick()
{
    // Reckoned like the pictogram table, with other offsets: at the minimum size x = 92 + 64 = 156
    // and y = 111 + 190 = 301.
    PanelVJ->toggleAt((width() - 795) / 2 + 64, (height() - 498) / 2 + 190);
}

void TFormVegyi_Minta::WriteChoice()
{
    // SelectedKod is an int property that the opening form reads by name, so the key is narrowed
    // to int here and has to fit into that range.
    SelectedKod = int(ZQueryMinta.fieldByName(Key).asInteger());
}

void TFormVegyi_Minta::SpeedButtonHelpClick()
{
    app().forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), 513}});
}

void TFormVegyi_Minta::SpeedButton17Click()
{
    // The tests run from left to right: EditGuard() is asked last, so it is not called when there
    // is no row to copy.
    if (!ZQueryMinta.isActive() || ZQueryMinta.isEmpty() || EditGuard())
        return;
    if (ui::Dialogs::messageBox(QStringLiteral("Végrehajtható a másolás?"), QStringLiteral("Figyelmeztetés a felhasználónak"),
                                ui::Dialogs::Buttons::YesNo, ui::Dialogs::Icon::Question)
        != ui::Dialogs::Yes)
        return;
    core::RowCopy copy;
    copy.table = Table;
    copy.keyColumn = Key;
    copy.nameColumn = QStringLiteral("nev");
    // The grid shows just the name, so the suffix is what tells the copy from its source in the
    // list.
    copy.nameSuffix = QStringLiteral(" - Duplikálva");
    copy.userId = app().settings.LoginName;
    QVariant newKey;
    try {
        newKey = copy.copy(dm().ZConnection, ZQueryMinta.fieldByName(Key).value());
    } catch (const std::exception& e) {
        // After a failure the method stops before the refresh, so the list and its current row
        // stay as they were.
        core::ShowCopyFailure(e);
        return;
    }
    // The list has to be read again before locate(), because the new row is not yet in the rows
    // fetched earlier. newKey is declared outside the try block so that it is still available
    // here.
    List.RefreshList(false);
    ZQueryMinta.locate(Key, newKey, db::LocateMode::Exact);
}

} // namespace risk
