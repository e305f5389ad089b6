/*
 * Maintains the psychosocial examinations of one partner and site: the list and its header fields
 * on the first page, the points of the current examination on the second. An examination starts as
 * a copy of a sample or of another examination; the insert of a blank row is aborted. Copying,
 * renumbering and bulk marking go straight to the database as SQL, so the open queries must be
 * reopened afterwards, and reopenAt does this for the examinations. The answers on the second page
 * pair a harm word with a risk level through one table, Levels, while printing checks the general
 * text file before it builds the document.
 */
#include "risk/pszvizsgalat.h"

#include "core/app.h"
#include "core/dbinfolabel.h"
#include "core/dm.h"
#include "core/formregistry.h"
#include "core/printing.h"
#include "core/rowcopy.h"
#include "core/texthelpers.h"
#include "core/townlookup.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/wait_cursor.h"
#include "risk/psz_tree.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QTime>
#include <QToolButton>

namespace risk {

namespace {

// These names feed the queries' update settings and the row copies, but the SQL texts in this file
// spell the same names out. A renamed table or column has to be changed in both places.
const QString Table = QStringLiteral("kockazat_pszelemzes");
const QString Key = QStringLiteral("kockazat_pszelemzes_kod");
const QString PointTable = QStringLiteral("kockazat_pszelemzespont");
const QString PointKey = QStringLiteral("kockazat_pszelemzespont_kod");
// Holds the key of the examination a point belongs to. The point query's parameter has the same
// name, and the master link in the constructor refers to the column through this constant.
const QString PointParent = QStringLiteral("kockazat_pszelemzespont_tkod");
constexpr int HelpTopic = 2841;

// The order is joined into the SQL text as it stands, because a column name cannot be a bound
// parameter. Callers must therefore pass a known column name; SortBy lets through just sorszam and
// nev.
QString listSql(const QString& order)
{
    return QStringLiteral("select *\nfrom kockazat_pszelemzes\n"
                          "where (kockazat_pszelemzes_pkod=:pkod) and (kockazat_pszelemzes_tkod=:tkod)\n"
                          "order by ")
        + order;
}

// Client time with no leading zero on the hour, so five past nine gives 9:05:00. The updates that
// store it take the date from the server's current_date, so the two halves of a stamp come from
// different clocks.
QString nowText() { return QTime::currentTime().toString(QStringLiteral("H:mm:ss")); }

} // namespace

// The single source for the harm words, the level names and their report texts. HarmWords fills
// the combo box from it and HarmLevel looks words up in it, so a word added here is offered and
// recognised at once.
const std::array<PszLevel, 5>& TFormKockazat_PszVizsgalat::Levels()
{
    // Ordered from the mildest level to the gravest and built once, on the first call. The level
    // name is also stored in a point's kockazat field and compared for equality by the
    // ZQueryArtalom queries, so rewording a level here does not reach points already stored with
    // the old name.
    static const std::array<PszLevel, 5> levels = {{
        {{QStringLiteral("nincs ártalom"), QStringLiteral("nem befolyásoló tényező")},
         QStringLiteral("Kis (triviális)"),
         QStringLiteral("Triviális kockázati szintbe sorolandók az alábbi megállapítások a vizsgálatunk szerint:"),
         QStringLiteral("Nincs szükség újabb intézkedésre, sem feljegyzésekre.")},
        {{QStringLiteral("kisebb ártalom"), QStringLiteral("enyhén befolyásoló tényező")},
         QStringLiteral("Elviselhető"),
         QStringLiteral("Elviselhető kockázati szintbe sorolandók az alábbi megállapítások a vizsgálatunk szerint:"),
         QStringLiteral("Nincs szükség újabb intézkedésre. Megfontolható gazdaságosabb megoldás bevezetése vagy olyan "
                        "javítás, amely nem jár többletköltséggel. Figyelemmel kísérés szükséges annak biztosítására, "
                        "hogy az ellenőrzések folytatódjanak.")},
        {{QStringLiteral("időnként előforduló ártalom"), QStringLiteral("bizonytalan hatás")},
         QStringLiteral("Mérsékelt"),
         QStringLiteral("Mérsékelt kockázati szintbe sorolandók az alábbi megállapítások a vizsgálatunk szerint:"),
         QStringLiteral("Igyekezni kell csökkenteni a kockázatot, de a megelőzés költségeit gondosan kell mérlegelni és "
                        "korlátozni. A kockázatcsökkentő intézkedéseket záros határidőn belül meg kell tenni. Ha a "
                        "mérsékelt kockázat rendkívül ártalmas következményekkel párosult, újabb értékelés válhat "
                        "szükségessé, hogy az intézkedések javításának szükségességét az ártalom bekövetkezésének "
                        "valószínűségére vonatkozó pontosabb számításokra alapozhassák.")},
        {{QStringLiteral("jelentős ártalom"), QStringLiteral("gyakori behatás")},
         QStringLiteral("Lényeges"),
         QStringLiteral("Lényeges kockázati szintbe sorolandók az alábbi megállapítások a vizsgálatunk szerint:"),
         QStringLiteral("A munka csak akkor induljon, ha a kockázatot csökkentették. Ehhez jelentős erőforrásokra lehet "
                        "szükség. Ha a munka már megindult, sürgős intézkedésre van szükség.")},
        {{QStringLiteral("súlyos ártalom"), QStringLiteral("maradandó hatás")},
         QStringLiteral("Elfogadhatatlan"),
         QStringLiteral("Elfogadhatatlan kockázati szintbe sorolandók az alábbi megállapítások a vizsgálatunk szerint:"),
         QStringLiteral("A munka ne induljon, illetve ne folytatódjon, amíg a kockázatot nem csökkentették. Ha a kockázat "
                        "nagy ráfordításokkal sem csökkenthető, a munkát tiltani kell. ")},
    }};
    return levels;
}

// Flattens the table in level order, so the mildest words come first. Two words for each of the
// five levels give ten entries.
QStringList TFormKockazat_PszVizsgalat::HarmWords()
{
    QStringList words;
    for (const PszLevel& level : Levels())
        words << level.harmWords;
    return words;
}

// Finds the level whose list holds exactly this word, with case respected: "jelentős ártalom"
// gives "Lényeges", while "Jelentős ártalom" or a part of the phrase gives an empty string. Empty
// means "no known word", and the caller then keeps the level already set.
QString TFormKockazat_PszVizsgalat::HarmLevel(const QString& word)
{
    for (const PszLevel& level : Levels())
        if (level.harmWords.contains(word, Qt::CaseSensitive))
            return level.level;
    return {};
}

// Numbers the examinations of one partner and site from 1 without gaps, in key order. With keys
// 12, 15 and 20 numbered 1, 2 and 3, deleting 15 leaves 12 at 1 and moves 20 to 2.
int TFormKockazat_PszVizsgalat::RenumberExaminations(db::Connection& connection, const QVariant& pkod,
                                                     const QVariant& tkod, const QString& userId)
{
    // "is distinct from" also catches a sorszam that is still null, which a plain <> would skip.
    // Rows whose number is already right are not touched, so they keep their user, date and time
    // stamp. A null partner or site matches no row.
    return connection.exec(
        QStringLiteral("update kockazat_pszelemzes u set sorszam = n.rn, m_userid = $3, m_date = current_date, m_time = $4\n"
                       "from (select kockazat_pszelemzes_kod as kod, row_number() over (order by kockazat_pszelemzes_kod) as rn\n"
                       "      from kockazat_pszelemzes where kockazat_pszelemzes_pkod = $1 and kockazat_pszelemzes_tkod = $2) n\n"
                       "where u.kockazat_pszelemzes_kod = n.kod and u.sorszam is distinct from n.rn"),
        {pkod, tkod, userId, nowText()});
}

// The base is constructed before the queries, which take their connection from dm(). The body then
// sets the SQL first, builds the panels next and hands queries and editors to the list helpers
// last, since each step uses objects of the one before.
TFormKockazat_PszVizsgalat::TFormKockazat_PszVizsgalat(core::App& app, QWidget* parent)
    : core::TFormSablon04(app, parent), ZQueryKockazat_PszElemzes(&dm().ZConnection),
      ZQueryKockazat_PszElemzesPont(&dm().ZConnection), ZQueryKockazat_PszMinta(&dm().ZConnection),
      ZQueryCopy_Psz(&dm().ZConnection), ZQueryDolgozo(&dm().ZConnection), ZQueryHelyseg(&dm().ZConnection),
      ZQueryTelephely(&dm().ZConnection), ZQueryPrintPont(&dm().ZConnection)
{
    setObjectName(QStringLiteral("FormKockazat_PszVizsgalat"));
    setWindowTitle(QStringLiteral("Pszichoszociális vizsgálat"));
    PrintLayouts = 12;

    db::Query& q = ZQueryKockazat_PszElemzes;
    q.setObjectName(QStringLiteral("ZQueryKockazat_PszElemzes"));
    q.setSql(listSql(m_order));
    q.updateTable = Table;
    q.keyField = Key;
    db::Query& p = ZQueryKockazat_PszElemzesPont;
    p.setObjectName(QStringLiteral("ZQueryKockazat_PszElemzesPont"));
    // The key as second sort column gives points with equal sorszamszov a fixed order, so the list
    // does not shuffle between two openings.
    p.setSql(QStringLiteral("select * \nfrom kockazat_pszelemzespont\n"
                            "where (kockazat_pszelemzespont_tkod=:kockazat_pszelemzespont_tkod) \n"
                            "order by sorszamszov, kockazat_pszelemzespont_kod"));
    p.updateTable = PointTable;
    p.keyField = PointKey;
    ZQueryKockazat_PszMinta.setSql(QStringLiteral("select kockazat_pszminta_kod, nev\nfrom kockazat_pszminta\norder by nev"));
    ZQueryKockazat_PszMinta.readOnly = true;
    // Not limited to the current partner and site: an examination of another partner can be the
    // source too. CopyExamination puts the copy under the current ones.
    ZQueryCopy_Psz.setSql(QStringLiteral("select kockazat_pszelemzes_kod, nev\nfrom kockazat_pszelemzes\n"
                                         "order by nev, kockazat_pszelemzes_kod"));
    ZQueryCopy_Psz.readOnly = true;
    ZQueryDolgozo.setSql(QStringLiteral("select dolgozo_kod, nev\nfrom dolgozo\nwhere (dolgozo_pkod=:pkod) and\n"
                                        "           (dolgozo_tkod=:tkod)\norder by nev"));
    ZQueryDolgozo.readOnly = true;
    ZQueryHelyseg.setSql(QStringLiteral("select telepules\nfrom fixdata_helyseg\norder by telepules"));
    ZQueryHelyseg.readOnly = true;
    ZQueryTelephely.setSql(QStringLiteral("select * \nfrom telephely\nwhere telephely_kod=:tkod"));
    ZQueryTelephely.readOnly = true;
    // Takes just the points marked with megallapitas; the others stay out of this result. The sort
    // matches that of the point list.
    ZQueryPrintPont.setSql(QStringLiteral("select * \nfrom kockazat_pszelemzespont\n"
                                          "where (kockazat_pszelemzespont_tkod=:tkod) and\n"
                                          "           (megallapitas=TRUE) \norder by sorszamszov, kockazat_pszelemzespont_kod"));
    ZQueryPrintPont.readOnly = true;
    // One query for each slot of the array, all with the same SQL. The pkockazat parameter picks
    // the level, so the marked points of several levels can be open side by side.
    for (auto& level : ZQueryArtalom) {
        level = std::make_unique<db::Query>(&dm().ZConnection);
        level->setSql(QStringLiteral("select * \nfrom kockazat_pszelemzespont\n"
                                     "where (kockazat_pszelemzespont_tkod=:tkod) and\n"
                                     "           (megallapitas=TRUE) and\n"
                                     "           (kockazat=:pkockazat)\norder by sorszamszov, kockazat_pszelemzespont_kod"));
        level->readOnly = true;
    }

    // The three choosers work on the list queries above. After a successful Execute the callers
    // read the chosen record from the current row of the query, not from the dialog.
    DBSelectDataMinta.DialogCaption = QStringLiteral("Kockázatelemzési minta kiválasztása");
    DBSelectDataMinta.ListSource = &DataSourceKockazat_PszMinta;
    DBSelectDataMinta.ListField = QStringLiteral("nev");
    DBSelectDataMinta.KeyField = QStringLiteral("nev");
    DBSelectDataCopy.DialogCaption = QStringLiteral("Pszichoszociális felmérő kiválasztása");
    DBSelectDataCopy.ListSource = &DataSourceCopy_Psz;
    DBSelectDataCopy.ListField = QStringLiteral("nev");
    DBSelectDataCopy.KeyField = QStringLiteral("nev");
    DBSelectDataDolgozo.DialogCaption = QStringLiteral("Vizsgálati minták");
    DBSelectDataDolgozo.ListSource = &DataSourceDolgozo;
    DBSelectDataDolgozo.ListField = QStringLiteral("nev");
    DBSelectDataDolgozo.KeyField = QStringLiteral("nev");
    DBSelectDataDolgozo.FindOptions = core::TDBSelectData::CaseInsensitive;

    DBGridTorzs->addColumn(QStringLiteral("sorszam"), QStringLiteral("Sorszám"), 70);
    DBGridTorzs->addColumn(QStringLiteral("nev"), QStringLiteral("Vizsgálat neve"), 600);
    pointColumns();

    // The template's sample and filter buttons have no use here.
    SpeedButtonCopy->hide();
    SpeedButtonFilter->hide();

    // Must come before SetUpList, SetUpPoints and the signal connections below: they use
    // DBEditNev, DBCheckBoxMegallapitas and other controls that these calls create.
    buildMasterPanel();
    buildPointPanel();
    buildReports();

    // Replaces the data set's own insert. NewExamination stores a full copy of a sample and puts
    // that row into edit state.
    q.beforeInsert = [this](db::DataSet&) {
        NewExamination();
        // Thrown on every normal return, also when the user cancelled the choice or no sample
        // exists; without it a second, blank row would be started after the copied one.
        throw db::Abort();   // the examination, if any, is stored and being edited
    };
    // The points go with the examination (the schema's cascade, in the delete's transaction).
    q.afterDelete = [this](db::DataSet&) { renumber(); };
    q.beforeDelete = [this](db::DataSet&) {
        PanelProgress->findChild<QLabel*>()->setText(QStringLiteral("Törlés folyamatban"));
    };

    core::RecordList::Config list;
    list.query = &q;
    list.source = &DataSourceKockazat_PszElemzes;
    list.searchField = QStringLiteral("nev");
    list.findOnDigits = false;
    list.deleteWord = QStringLiteral("vizsgálathoz");
    list.defaultEmployee = false;
    list.fields = {{QStringLiteral("kockazat_pszelemzes_pkod"), QStringLiteral("Partner"), true, false},
                   {QStringLiteral("kockazat_pszelemzes_tkod"), QStringLiteral("Telephely"), true, false},
                   {QStringLiteral("sorszam"), QStringLiteral("Sorszám")},
                   {QStringLiteral("nev"), QStringLiteral("Vizsgálat neve")}};
    // The flag is ignored, so a new and a changed record are treated alike. When the numbers are
    // already in order the update touches no row, so calling it after every post costs little.
    List.postedInTransaction = [this](bool) { renumber(); };
    SetUpList(list, DBEditNev);

    core::RecordList::Config points;
    points.query = &p;
    points.source = &DataSourceKockazat_PszElemzesPont;
    points.findOnDigits = false;
    points.defaultEmployee = false;
    points.defaultEmployerAndSite = false;
    points.defaultDatumKelt = false;
    points.fields = {{QStringLiteral("ertek"), QStringLiteral("Sorszám")},
                     {QStringLiteral("szoveg"), QStringLiteral("Vizsgálati szöveg")}};
    // Ties the point list to the examination list: the examination's key goes to the point's
    // parent column.
    PointList.masterLink = {&List, {Key}, {PointParent}, QString()};
    // The point query has no partner or site parameter, its one parameter being the parent key of
    // the link above, so there is nothing to fill in here.
    PointList.setParams = [] {};
    PointList.buttons.print = nullptr;   // the report prints with or without points
    SetUpPoints(points, DBCheckBoxMegallapitas);
    // Enter edits a question; headings are not answered.
    auto pointKeys = DBGridPont->onKeyPress;
    // Wraps the handler saved on the line before, so this must stay after the code that installs
    // that one; a handler set later would replace both. Enter is consumed here even on a heading,
    // where nothing happens. Other keys go to the saved handler, and the panel is then refreshed
    // because the key may have moved the row.
    DBGridPont->onKeyPress = [this, pointKeys](QKeyEvent* e) {
        const int key = e->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            core::Guarded([this] {
                db::Query& pts = ZQueryKockazat_PszElemzesPont;
                // engedely holds "1" for a question that can be answered; with other values the
                // row is not opened for editing from here.
                if (!pts.isActive() || pts.isEmpty() || pts.fieldByName(QStringLiteral("engedely")).asString() != QLatin1String("1"))
                    return;
                // A true result means that an edit in progress stops the action. The same test
                // guards sorting, copying, marking and printing.
                if (PointList.EditGuard())
                    return;
                DBCheckBoxMegallapitas->setFocus();
                pts.edit();
            });
            return true;
        }
        const bool handled = pointKeys ? pointKeys(e) : false;
        UpdatePointPanel();
        return handled;
    };
    SetUpPointGrid(DBGridPont, &p);

    DBGridTorzs->onTitleClick = [this](const QString& field) { core::Guarded([this, field] { SortBy(field); }); };
    connect(SpeedButtonPrint, &QToolButton::clicked, this, [this] { core::Guarded([this] { PrintReport(); }); });
    // Printing waits until the edited point is stored or cancelled, because the report queries
    // read the stored rows and would miss the pending answer.
    connect(&p, &db::DataSet::stateChanged, this, [this](db::State state) {
        SpeedButtonPrint->setEnabled(state != db::State::Edit && state != db::State::Insert);
    });
    // Both signals are needed: one follows the move to another row, the other a change of the data
    // while the row stays the same.
    for (auto signal : {&db::DataSource::scrolled, &db::DataSource::dataChanged})
        connect(&DataSourceKockazat_PszElemzes, signal, this, [this] { showName(); });
    for (auto signal : {&db::DataSource::scrolled, &db::DataSource::dataChanged})
        connect(&DataSourceKockazat_PszElemzesPont, signal, this, [this] { UpdatePointPanel(); });
    // Ticking the box shows or hides the harm group at once, before the point is posted. The field
    // pointer can be null, hence the first test.
    connect(&p, &db::DataSet::fieldChanged, this, [this](db::Field* f) {
        if (f && f->name() == QLatin1String("megallapitas"))
            UpdatePointPanel();
    });
    // The point page needs an examination to show, so with a closed or empty list the control
    // jumps back to the first page. That jump raises the signal again with index 0, which matches
    // neither branch, so it does not loop.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1 && (!ZQueryKockazat_PszElemzes.isActive() || ZQueryKockazat_PszElemzes.isEmpty()))
            PageControl->setCurrentIndex(0);
        else if (index == 1)
            UpdatePointPanel();
    });
}

TFormKockazat_PszVizsgalat::~TFormKockazat_PszVizsgalat() = default;

// Lays out the header fields of the examination in one grid. The editors are bound to the same
// data source, so they follow the list's current row without further code.
void TFormKockazat_PszVizsgalat::buildMasterPanel()
{
    auto* grid = new QGridLayout(PanelAlap);
    grid->setContentsMargins(4, 4, 4, 4);
    // Creates an editor bound to one column. The width is the greatest number of characters
    // accepted, not a size in pixels: 3 for letszam allows at most 999 as a headcount.
    auto edit = [this](const char* name, const char* field, int width) {
        auto* e = ui::bound<ui::DbEdit>(PanelAlap, QLatin1String(name), &DataSourceKockazat_PszElemzes, QLatin1String(field));
        e->setMaxLength(width);
        return e;
    };
    auto label = [this](const QString& text) { return new QLabel(text, PanelAlap); };

    DBEditNev = edit("DBEditNev", "nev", 80);
    grid->addWidget(label(QStringLiteral("Vizsgálati minta neve:")), 0, 0);
    grid->addWidget(DBEditNev, 0, 1, 1, 4);

    DBEditKelthely = edit("DBEditKelthely", "kelthely", 60);
    grid->addWidget(label(QStringLiteral("Kelt helye:")), 1, 0);
    grid->addWidget(DBEditKelthely, 1, 1);
    // Offers the towns for the place field above. TownLookup joins editor, grid and query, and the
    // query itself is opened in FormShow. The data source has the form as its parent, which
    // deletes it.
    DBGridHelyseg = new ui::DbGrid(PanelAlap);
    DBGridHelyseg->setObjectName(QStringLiteral("DBGridHelyseg"));
    DBGridHelyseg->setDataSource(new db::DataSource(&ZQueryHelyseg, this));
    DBGridHelyseg->addColumn(QStringLiteral("telepules"), QStringLiteral("Település"), 200);
    DBGridHelyseg->setMaximumHeight(120);
    grid->addWidget(DBGridHelyseg, 2, 1, 1, 1);
    TownList = new core::TownLookup(DBEditKelthely, DBGridHelyseg, &ZQueryHelyseg, this);

    DBDateEdit1 = ui::bound<ui::DbDateEdit>(PanelAlap, QStringLiteral("DBDateEdit1"), &DataSourceKockazat_PszElemzes,
                                            QStringLiteral("datum_kelt"));
    DBDateEdit2 = ui::bound<ui::DbDateEdit>(PanelAlap, QStringLiteral("DBDateEdit2"), &DataSourceKockazat_PszElemzes,
                                            QStringLiteral("datum_ujvizsg"));
    for (ui::DbDateEdit* d : {DBDateEdit1, DBDateEdit2}) {
        d->setMaximumWidth(130);
        core::AttachDateEditHelpers(d);
    }
    grid->addWidget(label(QStringLiteral("Kelt időpontja:")), 3, 0);
    grid->addWidget(DBDateEdit1, 3, 1);
    grid->addWidget(label(QStringLiteral("Következő felülvizsgálat:")), 4, 0);
    grid->addWidget(DBDateEdit2, 4, 1);
    grid->addWidget(label(QStringLiteral("Munkakör/tevékenység:")), 5, 0);
    grid->addWidget(edit("DBEditMunkakor", "munkakor", 40), 5, 1);
    grid->addWidget(label(QStringLiteral("Érintett személyek száma:")), 6, 0);
    auto* headcount = edit("DBEditLetszam", "letszam", 3);
    headcount->setMaximumWidth(60);
    grid->addWidget(headcount, 6, 1, Qt::AlignLeft);

    grid->addWidget(label(QStringLiteral("Vizsgálatot végezte (orvos):")), 1, 2);
    grid->addWidget(edit("DBEditVegezte", "vegezte", 40), 1, 3, 1, 2);
    grid->addWidget(label(QStringLiteral("Beosztása:")), 2, 2, Qt::AlignTop);
    grid->addWidget(edit("DBEditBeosztas", "beosztas", 40), 2, 3, 1, 2, Qt::AlignTop);
    grid->addWidget(label(QStringLiteral("Vizsgálatot végezte (mv):")), 3, 2);
    grid->addWidget(edit("DBEditVegeztemv", "vegeztemv", 40), 3, 3, 1, 2);
    grid->addWidget(label(QStringLiteral("Beosztása:")), 4, 2);
    grid->addWidget(edit("DBEditBeosztasmv", "beosztasmv", 40), 4, 3, 1, 2);

    SpeedButtonDolgozo = makeButton(PanelAlap, "SpeedButtonDolgozo", QStringLiteral("..."),
                                    QStringLiteral("Dolgozó kiválasztása"));
    // The tick is stored with the examination in printdolgozo, separately from the name, so the
    // name can be kept on record and still be left out of the print.
    DBCheckBoxDolgozo = ui::bound<ui::DbCheckBox>(PanelAlap, QStringLiteral("DBCheckBoxDolgozo"),
                                                  &DataSourceKockazat_PszElemzes, QStringLiteral("printdolgozo"));
    DBCheckBoxDolgozo->setText(QStringLiteral("Dolgozó neve:"));
    DBCheckBoxDolgozo->setToolTip(QStringLiteral("A dolgozó neve csak a négyzet bejelőlésével jelenik a nyomtatásban!"));
    DBEditDolgozonev = edit("DBEditDolgozonev", "dolgozonev", 60);
    auto* employee = new QHBoxLayout;
    employee->addWidget(SpeedButtonDolgozo);
    employee->addWidget(DBCheckBoxDolgozo);
    grid->addLayout(employee, 5, 2);
    grid->addWidget(DBEditDolgozonev, 5, 3, 1, 2);
    connect(SpeedButtonDolgozo, &QToolButton::clicked, this, [this] { core::Guarded([this] { PickEmployee(); }); });

    DBMemoJavaslat = ui::bound<ui::DbMemo>(PanelAlap, QStringLiteral("DBMemoJavaslat"), &DataSourceKockazat_PszElemzes,
                                           QStringLiteral("javaslat"));
    DBMemoJavaslat->setMinimumHeight(60);
    DBMemoJavaslat->setMaximumHeight(90);
    grid->addWidget(label(QStringLiteral("Javaslat:")), 7, 0, Qt::AlignTop);
    grid->addWidget(DBMemoJavaslat, 7, 1, 1, 4);

    // The stored sense is negative: ticked means that the general text is left out. PrintReport
    // turns the value round before it uses it.
    DBCheckBoxSzoveg = ui::bound<ui::DbCheckBox>(PanelAlap, QStringLiteral("DBCheckBoxSzoveg"),
                                                 &DataSourceKockazat_PszElemzes, QStringLiteral("printszoveg"));
    DBCheckBoxSzoveg->setText(QStringLiteral("Általános szöveg ne legyen nyomtatásban"));
    DBCheckBoxSzoveg->setToolTip(QStringLiteral("Az általános szöveg a négyzet bejelölésével nyomtatásban nem jelenik meg!"));
    grid->addWidget(DBCheckBoxSzoveg, 8, 1, 1, 2);
    SpeedButton1 = makeButton(PanelAlap, "SpeedButton1", QStringLiteral("Vizsgálat másolása"),
                              QStringLiteral("Egy már létező vizsgálat másolása"));
    grid->addWidget(SpeedButton1, 8, 3, 1, 2, Qt::AlignRight);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { core::Guarded([this] { CopyExamination(); }); });
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    DBInfoLabel12->setDataSource(&DataSourceKockazat_PszElemzes);
    DBInfoLabel12->setDataField(QStringLiteral("sorszam"));
    DBInfoLabel13->setDataSource(&DataSourceKockazat_PszElemzes);
    DBInfoLabel13->setDataField(QStringLiteral("nev"));
}

// Builds the answer area of the second page. What is visible in it depends on the current point
// and is decided in UpdatePointPanel, not here.
void TFormKockazat_PszVizsgalat::buildPointPanel()
{
    auto* column = new QVBoxLayout(PanelPont);
    column->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Címsor:"), PanelPont));
    DBTextCimsor = ui::bound<ui::DbText>(PanelPont, QStringLiteral("DBTextCimsor"), &DataSourceKockazat_PszElemzesPont,
                                         QStringLiteral("szoveg"));
    DBTextCimsor->setWordWrap(true);
    QFont bold = DBTextCimsor->font();
    bold.setBold(true);
    DBTextCimsor->setFont(bold);
    top->addWidget(DBTextCimsor, 1);
    SpeedButtonHelpPanel = makeButton(PanelPont, "SpeedButtonHelpPanel", QStringLiteral("?"),
                                      QStringLiteral("Segítség a programhoz"));
    top->addWidget(SpeedButtonHelpPanel);
    column->addLayout(top);

    PanelHelp = new QLabel(QStringLiteral("Ha a Megállapítás jelölőnégyzetében nincs pipa (nincs bejelölve), akkor azzal "
                                          "a kérdéssel nem foglalkozik a program, nyomtatásban sem jelenik\nmeg. Az "
                                          "értelmezése annyi, hogy a vizsgált területen kizárt annak előfordulása, "
                                          "jelenléte."),
                           PanelPont);
    PanelHelp->setObjectName(QStringLiteral("PanelHelp"));
    PanelHelp->setWordWrap(true);
    PanelHelp->setFrameShape(QFrame::Panel);
    PanelHelp->hide();
    column->addWidget(PanelHelp);
    // The button works as a switch on the help text; FormShow hides the text again, so every
    // showing starts without it.
    connect(SpeedButtonHelpPanel, &QToolButton::clicked, this, [this] { PanelHelp->setVisible(!PanelHelp->isVisible()); });

    auto* marks = new QHBoxLayout;
    SpeedButton4 = makeButton(PanelPont, "SpeedButton4", QStringLiteral("Minden vizsgálati kérdés kijelölve"));
    SpeedButton6 = makeButton(PanelPont, "SpeedButton6", QStringLiteral("Egy vizsgálati kérdés sincs kijelölve"));
    marks->addWidget(SpeedButton4);
    marks->addWidget(SpeedButton6);
    marks->addStretch();
    column->addLayout(marks);
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { core::Guarded([this] { MarkAll(true); }); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { core::Guarded([this] { MarkAll(false); }); });

    auto* answer = new QHBoxLayout;
    DBCheckBoxMegallapitas = ui::bound<ui::DbCheckBox>(PanelPont, QStringLiteral("DBCheckBoxMegallapitas"),
                                                       &DataSourceKockazat_PszElemzesPont, QStringLiteral("megallapitas"));
    DBCheckBoxMegallapitas->setText(QStringLiteral("Megállapítás"));
    answer->addWidget(DBCheckBoxMegallapitas, 0, Qt::AlignTop);
    GroupBoxArtalom = new QGroupBox(PanelPont);
    GroupBoxArtalom->setObjectName(QStringLiteral("GroupBoxArtalom"));
    auto* harm = new QGridLayout(GroupBoxArtalom);
    harm->addWidget(new QLabel(QStringLiteral("Súlyosság, ártalom:"), GroupBoxArtalom), 0, 0);
    DBComboBox1 = ui::bound<ui::DbComboBox>(GroupBoxArtalom, QStringLiteral("DBComboBox1"),
                                            &DataSourceKockazat_PszElemzesPont, QStringLiteral("artalom"));
    // Free text is allowed beside the listed words. Such text is kept as the harm, but it does not
    // change the risk level.
    DBComboBox1->setEditable(true);
    DBComboBox1->addItems(HarmWords());
    DBComboBox1->setMinimumWidth(260);
    harm->addWidget(DBComboBox1, 0, 1);
    harm->addWidget(new QLabel(QStringLiteral("Kockázati szint:"), GroupBoxArtalom), 1, 0);
    DBTextKockazat = ui::bound<ui::DbText>(GroupBoxArtalom, QStringLiteral("DBTextKockazat"),
                                           &DataSourceKockazat_PszElemzesPont, QStringLiteral("kockazat"));
    DBTextKockazat->setFrameShape(QFrame::Panel);
    DBTextKockazat->setFrameShadow(QFrame::Sunken);
    harm->addWidget(DBTextKockazat, 1, 1);
    SpeedButtonSzintek = new QToolButton(GroupBoxArtalom);
    SpeedButtonSzintek->setObjectName(QStringLiteral("SpeedButtonSzintek"));
    SpeedButtonSzintek->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    SpeedButtonSzintek->setToolTip(QStringLiteral("Kockázati szintek meghatározása és a hozzájuk tartozó értékelés"));
    // Without focus policy a click leaves the keyboard focus where it was, so looking up the
    // levels does not take the user out of the field being edited.
    SpeedButtonSzintek->setFocusPolicy(Qt::NoFocus);
    harm->addWidget(SpeedButtonSzintek, 0, 2, 2, 1);
    harm->setColumnStretch(1, 1);
    answer->addWidget(GroupBoxArtalom, 1);
    column->addLayout(answer);
    connect(SpeedButtonSzintek, &QToolButton::clicked, this,
            [this] { core::Guarded([this] { app().forms().open(QStringLiteral("TFormHelp8")); }); });
    // A harm word gives the risk level; any other text leaves it. It follows
    // the stored word: a choice from the list, or a typed word once it is stored.
    DBComboBox1->onChange = [this] {
        // The guard matters because the control may report a change while the list is just being
        // browsed, and a field may be written only in edit state. In edit state "bizonytalan
        // hatás", for example, sets kockazat to "Mérsékelt".
        db::Query& pts = ZQueryKockazat_PszElemzesPont;
        if (!pts.isActive() || !pts.isEditing())
            return;
        const QString level = HarmLevel(pts.fieldByName(QStringLiteral("artalom")).asString());
        if (!level.isEmpty())
            pts.fieldByName(QStringLiteral("kockazat")).setValue(level);
    };
    // Starts hidden, as no point is loaded yet; UpdatePointPanel shows it for a marked point.
    GroupBoxArtalom->hide();
}

// Reads a field of the user row kept by List, which supplies the current partner, site and place.
// Without such a row or field the result is an invalid QVariant, which toBool reads as false.
QVariant TFormKockazat_PszVizsgalat::userValue(const char* field) const
{
    const db::DataSet* user = List.UserRow();
    const db::Field* f = user ? user->findField(QLatin1String(field)) : nullptr;
    return f ? f->value() : QVariant();
}

// Gives an invalid value when the list is closed or empty, and also during an insert, when the row
// has no stored key yet. Callers must test isValid or pass the value to reopenAt, which does.
QVariant TFormKockazat_PszVizsgalat::examinationKey() const
{
    const db::Query& q = ZQueryKockazat_PszElemzes;
    if (!q.isActive() || q.isEmpty() || q.state() == db::State::Insert)
        return {};
    return q.fieldByName(Key).value();
}

// An empty or closed list clears the label, so the name of a deleted examination does not stay on
// the form.
void TFormKockazat_PszVizsgalat::showName()
{
    const db::Query& q = ZQueryKockazat_PszElemzes;
    PanelTorzsNev->setText(q.isActive() && !q.isEmpty() ? q.fieldByName(QStringLiteral("nev")).asString() : QString());
}

// Uses the form's own connection, so when a transaction is open there, the new numbers are
// committed or rolled back together with the change that made them necessary.
void TFormKockazat_PszVizsgalat::renumber()
{
    RenumberExaminations(dm().ZConnection, userValue("partner_kod"), userValue("telephely_kod"),
                         app().settings.LoginName);
}

// Changes the SQL and the bold title but does not reopen the query; the caller has to fill the
// parameters and open it. boldTitles is a plain member whose change sends no signal, so the grid
// and its header are repainted by hand.
void TFormKockazat_PszVizsgalat::setListOrder(const QString& field)
{
    m_order = field;
    ZQueryKockazat_PszElemzes.setSql(listSql(field));
    DBGridTorzs->gridModel()->boldTitles = QStringList{field};
    DBGridTorzs->viewport()->update();
    DBGridTorzs->horizontalHeader()->viewport()->update();
}

// Titles other than the two sortable columns are ignored. The order of steps counts: the key is
// read while the old result is still open, the parameters are filled for the new SQL, and the row
// is found again after the reopening.
void TFormKockazat_PszVizsgalat::SortBy(const QString& field)
{
    if (field != QLatin1String("sorszam") && field != QLatin1String("nev"))
        return;
    if (List.EditGuard())
        return;
    const QVariant key = examinationKey();
    setListOrder(field);
    List.FillStandardParams();
    reopenAt(key);
}

// Brings in rows written directly through the connection, then returns to the given examination.
// With an invalid key the search is skipped. The grid gets the focus in every case, so a caller
// that wants it elsewhere must set it afterwards.
void TFormKockazat_PszVizsgalat::reopenAt(const QVariant& key)
{
    db::Query& q = ZQueryKockazat_PszElemzes;
    {
        // The inner block ends the wait cursor as soon as the data is there, before the search and
        // the focus change.
        ui::WaitCursor wait;
        q.close();
        q.open();
    }
    if (key.isValid() && !q.isEmpty())
        q.locate(Key, key, db::LocateMode::Exact);
    List.focusGrid();
}

void TFormKockazat_PszVizsgalat::FormShow()
{
    // The town list does not depend on partner or site, so an already open result is kept;
    // FormClose closes it.
    if (!ZQueryHelyseg.isActive())
        ZQueryHelyseg.open();
    PanelDuplicate->hide();
    PanelAlap->show();
    PanelHelp->hide();
    // Each showing starts sorted by name, whatever title was clicked last time. It stands before
    // the template's FormShow so that the list is not left open on an SQL text replaced
    // afterwards.
    setListOrder(QStringLiteral("nev"));
    TFormSablon04::FormShow();
    pointColumns();   // the template's show puts every field back into the grid
    showName();
}

// Clears the grid first, so it can be called repeatedly without doubling the columns. Both the
// constructor and FormShow rely on that.
void TFormKockazat_PszVizsgalat::pointColumns()
{
    DBGridPont->clearColumns();
    DBGridPont->addColumn(QStringLiteral("ertek"), QStringLiteral("Sorszám"), 80);
    DBGridPont->addColumn(QStringLiteral("szoveg"), QStringLiteral("Vizsgálati szöveg"), 640);
    DBGridPont->setDataSource(&DataSourceKockazat_PszElemzesPont);
}

// The template closes first, then the lookup, copy and report queries that this form adds. A query
// added to the form for such a purpose belongs in this list too.
void TFormKockazat_PszVizsgalat::FormClose()
{
    TFormSablon04::FormClose();
    for (db::Query* q : {&ZQueryHelyseg, &ZQueryDolgozo, &ZQueryKockazat_PszMinta, &ZQueryCopy_Psz, &ZQueryTelephely,
                         &ZQueryPrintPont})
        q->close();
    for (auto& level : ZQueryArtalom)
        level->close();
}

void TFormKockazat_PszVizsgalat::SpeedButtonHelpClick()
{
    app().forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), HelpTopic}});
}

// Two separate rules: the check box shows for a question, the harm group for a point whose
// megallapitas is true. An unmarked question therefore shows the box alone. With no rows both are
// hidden, and the fields are not read at all.
void TFormKockazat_PszVizsgalat::UpdatePointPanel()
{
    const db::Query& p = ZQueryKockazat_PszElemzesPont;
    const bool any = p.isActive() && !p.isEmpty();
    const bool question = any && p.fieldByName(QStringLiteral("engedely")).asString() == QLatin1String("1");
    DBCheckBoxMegallapitas->setVisible(question);
    GroupBoxArtalom->setVisible(any && p.fieldByName(QStringLiteral("megallapitas")).asBool());
}

// Called from the beforeInsert hook. It asks for a sample, copies it with its points and leaves
// the stored copy open for editing. Each early return leaves the list as it was.
void TFormKockazat_PszVizsgalat::NewExamination()
{
    db::Connection& conn = dm().ZConnection;
    // Asked from the database before the dialog, so that the user gets a message instead of an
    // empty list to choose from.
    if (!conn.scalar(QStringLiteral("select exists (select 1 from kockazat_pszminta)")).toBool()) {
        ui::Dialogs::message(QStringLiteral("Nincsen felvéve mintajegyzőkönyv!"));
        return;
    }
    // Reopened for every call, so samples added or renamed since the last choice are in the list.
    ZQueryKockazat_PszMinta.close();
    ZQueryKockazat_PszMinta.open();
    if (!DBSelectDataMinta.Execute())
        return;
    // Execute leaves the chosen sample as the current row, so the key must be read before the
    // query is closed or moved.
    const QVariant sample = ZQueryKockazat_PszMinta.fieldByName(QStringLiteral("kockazat_pszminta_kod")).value();
    const QVariant pkod = userValue("partner_kod");
    const QVariant tkod = userValue("telephely_kod");

    QVariant key;
    {
        ui::WaitCursor wait;
        PanelProgress->findChild<QLabel*>()->setText(QStringLiteral("Pontok másolása"));
        PanelProgress->show();
        // Hides the progress panel when the block is left by any route: the normal end, the return
        // after a failure or an exception that is not caught here.
        struct Hide {
            QWidget* w;
            ~Hide() { w->hide(); }
        } hide{PanelProgress};
        try {
            // The place is passed on only when the user row's kelthely_van is set; otherwise the
            // new examination gets a null place to be filled in by hand.
            key = CopySample(conn, sample, pkod, tkod, userValue("kelthely_van").toBool() ? userValue("kelthely") : QVariant(),
                             app().settings.LoginName);
        } catch (const std::exception& e) {
            core::ShowCopyFailure(e);
            return;
        }
    }
    // The header is filled in next and stored with F2.
    reopenAt(key);
    // reopenAt has put the focus into the grid, so page, focus and edit state are set after it.
    // The name comes first because it is the field the user will most likely replace.
    PageControl->setCurrentIndex(0);
    DBEditNev->setFocus();
    ZQueryKockazat_PszElemzes.edit();
}

// Creates an examination from a sample and returns its key. It uses nothing of the form,
// everything comes in as a parameter, so it can also run as one step of a larger transaction.
QVariant TFormKockazat_PszVizsgalat::CopySample(db::Connection& conn, const QVariant& sample, const QVariant& pkod,
                                                const QVariant& tkod, const QVariant& kelthely, const QString& userId)
{
    core::RowCopy copy;
    copy.table = Table;
    copy.sourceTable = QStringLiteral("kockazat_pszminta");
    copy.keyColumn = Key;
    copy.sourceKeyColumn = QStringLiteral("kockazat_pszminta_kod");
    copy.userId = userId;
    // These columns take the given values instead of the sample's. The date is today's, and the
    // modification stamp starts as null so that the sample's own stamp is not carried over; the
    // renumbering below stamps the row when it sets its number.
    copy.values = {{QStringLiteral("kockazat_pszelemzes_pkod"), pkod},
                   {QStringLiteral("kockazat_pszelemzes_tkod"), tkod},
                   {QStringLiteral("kelthely"), kelthely},
                   {QStringLiteral("datum_kelt"), QDate::currentDate()},
                   {QStringLiteral("m_userid"), QVariant()},
                   {QStringLiteral("m_date"), QVariant()},
                   {QStringLiteral("m_time"), QVariant()}};
    // The points come from the sample's point table and are attached to the new examination
    // through PointParent. masol is set to false and their stamp is cleared in the same way.
    copy.details = {{PointTable, QStringLiteral("kockazat_pszmintapont"), PointKey, PointParent,
                     QStringLiteral("kockazat_pszmintapont_tkod"),
                     {{QStringLiteral("masol"), false}, {QStringLiteral("m_userid"), QVariant()},
                      {QStringLiteral("m_date"), QVariant()}, {QStringLiteral("m_time"), QVariant()}},
                     true}};
    // When the caller already has a transaction open, this joins it and leaves commit and rollback
    // to the caller. Otherwise it opens its own, so header, points and numbering are stored
    // together or not at all.
    const bool own = !conn.inTransaction();
    if (own)
        conn.startTransaction();
    try {
        const QVariant key = copy.copy(conn, sample);
        RenumberExaminations(conn, pkod, tkod, userId);
        if (own)
            conn.commit();
        return key;
    } catch (...) {
        if (own)
            conn.rollback();
        // Passed on in both cases: an outer transaction has to be rolled back by its owner, and
        // NewExamination needs the exception to report the failure.
        throw;
    }
}

// Duplicates a stored examination under the current partner and site, even when the source belongs
// to others. Unlike CopySample it sets no new date or place, and the copy is not opened for
// editing afterwards.
void TFormKockazat_PszVizsgalat::CopyExamination()
{
    if (EditGuard())
        return;
    db::Connection& conn = dm().ZConnection;
    ZQueryCopy_Psz.close();
    ZQueryCopy_Psz.open();
    if (ZQueryCopy_Psz.isEmpty()) {
        ui::Dialogs::message(QStringLiteral("Nincsen másolható jegyzőkönyv"));
        return;
    }
    if (!DBSelectDataCopy.Execute())
        return;
    const QVariant source = ZQueryCopy_Psz.fieldByName(Key).value();
    const QVariant pkod = userValue("partner_kod");
    const QVariant tkod = userValue("telephely_kod");
    core::RowCopy copy;
    copy.table = Table;
    copy.keyColumn = Key;
    // The suffix tells the copy from its source in the list: "Iroda" becomes "Iroda - Duplikálva".
    copy.nameColumn = QStringLiteral("nev");
    copy.nameSuffix = QStringLiteral(" - Duplikálva");
    copy.userId = app().settings.LoginName;
    copy.values = {{QStringLiteral("kockazat_pszelemzes_pkod"), pkod}, {QStringLiteral("kockazat_pszelemzes_tkod"), tkod}};
    // Source and target are the same tables here, so the source names that CopySample has to give
    // are left empty.
    copy.details = {{PointTable, {}, PointKey, PointParent, {}, {}, true}};
    QVariant key;
    {
        ui::WaitCursor wait;
        PanelProgress->findChild<QLabel*>()->setText(QStringLiteral("Pontok másolása"));
        PanelProgress->show();
        struct Hide {
            QWidget* w;
            ~Hide() { w->hide(); }
        } hide{PanelProgress};
        try {
            conn.startTransaction();
            key = copy.copy(conn, source);
            // Before the commit, so the copy never becomes visible to others without its place in
            // the numbering.
            RenumberExaminations(conn, pkod, tkod, app().settings.LoginName);
            conn.commit();
        } catch (const std::exception& e) {
            conn.rollback();
            core::ShowCopyFailure(e);
            return;
        }
    }
    reopenAt(key);
}

// Takes a worker of the current partner and site into the examination. It gives no message when
// there is no worker to choose from.
void TFormKockazat_PszVizsgalat::PickEmployee()
{
    db::Query& q = ZQueryKockazat_PszElemzes;
    if (!q.isActive() || q.isEmpty())
        return;
    ZQueryDolgozo.close();
    ZQueryDolgozo.setParam(QStringLiteral("pkod"), userValue("partner_kod"));
    ZQueryDolgozo.setParam(QStringLiteral("tkod"), userValue("telephely_kod"));
    ZQueryDolgozo.open();
    if (ZQueryDolgozo.isEmpty() || !DBSelectDataDolgozo.Execute())
        return;
    // Remembers who started the edit. From browsing, the choice is stored at once; during an edit
    // by the user it stays pending with the other changes, to be stored or cancelled with them.
    const bool browsing = !q.isEditing();
    if (browsing)
        q.edit();
    // The name is written as text beside the worker's key. It can be changed in its own editor,
    // and a later change in the worker's record does not alter it here.
    q.fieldByName(QStringLiteral("dolgozonev")).setValue(ZQueryDolgozo.fieldByName(QStringLiteral("nev")).value());
    q.fieldByName(QStringLiteral("kockazat_pszelemzes_dkod")).setValue(ZQueryDolgozo.fieldByName(QStringLiteral("dolgozo_kod")).value());
    if (browsing)
        List.PostRecord();
}

// Sets or clears the mark on all points of the examination in one statement, past the data set. An
// unfinished edit of a point stops it, since the reopening would clash with that edit.
void TFormKockazat_PszVizsgalat::MarkAll(bool marked)
{
    const QVariant key = examinationKey();
    if (!key.isValid() || PointList.EditGuard())
        return;
    // Points that already have the wanted value are skipped and keep their stamp. A null mark
    // differs from both true and false, so it is always set.
    dm().ZConnection.exec(QStringLiteral("update kockazat_pszelemzespont set megallapitas = $2, m_userid = $3, "
                                         "m_date = current_date, m_time = $4 "
                                         "where kockazat_pszelemzespont_tkod = $1 and megallapitas is distinct from $2"),
                          {key, marked, app().settings.LoginName, nowText()});
    // The open result still holds the old marks, so it is read again. The position is not kept:
    // the list returns to its first point.
    ZQueryKockazat_PszElemzesPont.close();
    ZQueryKockazat_PszElemzesPont.open();
    ZQueryKockazat_PszElemzesPont.first();
    UpdatePointPanel();
}

// A path set in GeneralTextFile takes precedence; otherwise the file is looked for in the Minta
// folder beside the program, independent of the working directory.
QString TFormKockazat_PszVizsgalat::GeneralTextPath() const
{
    if (!GeneralTextFile.isEmpty())
        return GeneralTextFile;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Minta/psz.rtf");
}

void TFormKockazat_PszVizsgalat::PrintReport()
{
    if (EditGuard() || !ZQueryKockazat_PszElemzes.isActive() || ZQueryKockazat_PszElemzes.isEmpty())
        return;
    // printszoveg says "leave it out", hence the negation. A false field means that the text is
    // printed and its file is needed.
    const bool general = !ZQueryKockazat_PszElemzes.fieldByName(QStringLiteral("printszoveg")).asBool();
    // Checked before any document is built, so the user gets the full path in a message. When the
    // general text is switched off, a missing file does not prevent printing.
    if (general && !QFile::exists(GeneralTextPath())) {
        ui::Dialogs::message(QStringLiteral("Nem található az általános szöveg fájlja: ") + GeneralTextPath());
        return;
    }
    // The document is prepared inside the lambda, so each run of it builds a fresh one from the
    // stored data.
    core::printWithRetry([this] { report::preview(PrepareDocument()); });
}

} // namespace risk
