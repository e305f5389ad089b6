/*
 * Runs the health record form for people working on ships and boats: the examination record, the
 * declarations attached to it and four printouts. One static table of columns drives both the page
 * builder, which makes a bound editor for its entries, and the defaults of a new record. The
 * constructor builds the pages first, because the later connections use buttons and grids made
 * there. Declarations form a second list tied to the examination shown, and editing either blocks
 * the print button. A printout is chosen in Print, which hands it to PreviewReport through
 * m_printing while the record is being printed.
 */
#include "examinations/dolgozo_hajos.h"

#include "core/app.h"
#include "core/currentemployee.h"
#include "core/formregistry.h"
#include "core/printpanel.h"
#include "core/texthelpers.h"
#include "core/townlookup.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTabWidget>
#include <QToolButton>

namespace examinations {

namespace hajos {

namespace {

// The literals hold accented UTF-8 text, so they are decoded as such; a Latin-1 conversion would
// spoil both the captions and the values written to the record.
QStringList utf8List(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* i : items)
        out << QString::fromUtf8(i);
    return out;
}

// These lists are built when the program starts, while the column table copies them on the first
// call of Columns(). That call must therefore not come from a static initialiser in another source
// file, where they could still be empty.
const QStringList Normal = utf8List({"normális", "rendellenes"});
const QStringList Megfelelo = utf8List({"megfelelő", "nem megfelelő"});
const QStringList IgenNem = utf8List({"igen", "nem"});
// Shared by the three service verdicts. The recreational verdict has its own list with a different
// negative wording.
const QStringList Verdicts = utf8List({"alkalmas", "alkalmatlan", "Ideiglenesen alkalmatlan"});

// One finding of the status page, as its database column and its caption.
struct StatusRow {
    const char* name;
    const char* caption;
};
// A row added here brings an editor, the default "normális" and an entry in StatusColumns() with
// it, but the database column has to exist. The order is the order on the page.
const StatusRow StatusTable[] = {
    {"s_fej", "Fej"}, {"s_orr", "Arcüreg, orr, gége"}, {"s_szaj", "Száj, íny"}, {"s_ful", "Fülek"},
    {"s_dobhartya", "Dobhártya"}, {"s_szem", "Szemek"}, {"s_szemfenek", "Szemfenéki kép"}, {"s_pupilla", "Pupilla"},
    {"s_szemmozgas", "Szemmozgások"}, {"s_tudo", "Tüdők és mellkas"}, {"s_mell", "Mellvizsgálat"}, {"s_sziv", "Szív"},
    {"s_bor", "Bőr"}, {"s_viszer", "Visszerek"}, {"s_erek", "Erek"}, {"s_hasureg", "Hasüreg, zsigerek"},
    {"s_serv", "Sérv"}, {"s_vegbel", "Végbélnyílás"}, {"s_hugy", "Húgy- és ívarszerv"},
    {"s_vegtag", "Alsó és felső végtag"}, {"s_gerinc", "Gerincoszlop"}, {"s_ideg", "Idegvizsgálat"},
    {"s_pszicho", "Pszichiátriai vizsg."}, {"s_kulso", "Külső megjelenés"}, {"s_egyeb", "Egyéb"}};

// Requirement rows of the vision requirement grid: the column suffix of the
// right and left eye's column.
const char* const RequirementSuffixes[] = {"tav", "eszk", "kozel", "szurk", "latot", "szem", "szin"};
// These become the endings of the audiometry columns, and their positions must match the Hz
// headings in GridColumns().
const char* const Frequencies[] = {"500", "1000", "2000", "3000", "4000", "6000"};

// Builds the table that the rest of the form follows. The order of the calls matters: within a
// page the plain editors are laid out in this order, and so are the grids and memos after them.
QVector<Column> buildColumns()
{
    QVector<Column> t;
    // Leaving out the trailing arguments gives a plain editor: no choices, no default and no grid.
    // Row and column count only for entries that name a grid.
    auto add = [&t](const QString& name, Page page, const char* caption, int width, Kind kind,
                    const QStringList& items = {}, const char* def = "", Grid grid = Grid::None, int row = 0,
                    int col = 0) {
        t.push_back(Column{name, page, QString::fromUtf8(caption), width, kind, items, QString::fromUtf8(def), grid, row, col});
    };
    auto s = [](const char* n) { return QString::fromLatin1(n); };
    // Törzs adatok
    add(s("datum_kelt"), Torzs, "Kelt:", 0, Kind::Date);
    add(s("datum_ervenyes"), Torzs, "Érvényes:", 0, Kind::Date);
    add(s("fajta"), Torzs, "Vizsgálat fajtája:", 60, Kind::Combo,
        utf8List({"előzetes", "időszakos", "soron kívüli", "záróvizsgálati"}), "előzetes");
    add(s("tipusa"), Torzs, "Típusa:", 30, Kind::Combo,
        utf8List({"személyszállító", "teherszállító", "kedvtelési célú vízi jármű"}), "személyszállító");
    add(s("allampolgarsag"), Torzs, "Állampolgárság:", 30, Kind::Combo,
        utf8List({"Bolgár", "Cseh", "Lengyel", "Magyar", "Német", "Olasz", "Orosz", "Román", "Szlovák", "Ukrán"}),
        "Magyar");
    // Has no default, so OwnDefaults leaves it alone and the choice between sea and inland has to
    // be made by hand.
    add(s("belviz_tengeri"), Torzs, "Belvízi / tengeri:", 30, Kind::Combo, utf8List({"tengeri", "belvizi"}));
    add(s("alkalmas_fedelzet"), Torzs, "Fedélzeti szolgálatra:", 30, Kind::Combo, Verdicts, "alkalmas");
    add(s("alkalmas_gep"), Torzs, "Gépszolgálatra:", 30, Kind::Combo, Verdicts, "alkalmas");
    add(s("alkalmas_seged"), Torzs, "Segédszolgálatra:", 30, Kind::Combo, Verdicts, "alkalmas");
    // The refusal here is "nem alkalmas" and not "alkalmatlan" as in Verdicts. Print compares with
    // this exact text, so the two must change together.
    add(s("alkalmas_kedvteles"), Torzs, "Kedvtelési célú vízijármű vezetésére:", 30, Kind::Combo,
        utf8List({"alkalmas", "nem alkalmas"}));
    add(s("intezkedes"), Torzs, "Intézkedés:", 100, Kind::Combo,
        utf8List({"1. Beutalás további vizsgálatokra, szakorvosi rendelésre",
                  "2. Beutalás az OKK keretében működő Repülési, Hajózási és Tengerészeti Egészségügyi Központba"}));
    // Státusz
    for (const StatusRow& r : StatusTable)
        add(s(r.name), Statusz, r.caption, 20, Kind::Combo, Normal, "normális");
    // Sugar and protein are free text, so they stand outside StatusTable and get no "normális"
    // default.
    add(s("s_cukor"), Statusz, "Vizeletben cukor:", 20, Kind::Edit);
    add(s("s_protein"), Statusz, "Vizeletben protein:", 20, Kind::Edit);
    // Látás: acuity without and with a corrective aid, at distance and near.
    const char* const eyes = "jbm";
    // The name is put together from aid (l without, e with), distance (t far, k near) and eye (j,
    // b, m). Row 1, aid 1, eye 0 gives latas_ekj in row 1, column 1 * 3 + 0 = 3, the first of the
    // three columns for corrected sight.
    for (int row = 0; row < 2; ++row)
        for (int aid = 0; aid < 2; ++aid)
            for (int e = 0; e < 3; ++e)
                add(QStringLiteral("latas_") + QLatin1Char(aid ? 'e' : 'l') + QLatin1Char(row ? 'k' : 't')
                        + QLatin1Char(eyes[e]),
                    Latas, "", 10, Kind::Edit, {}, "", Grid::Acuity, row, aid * 3 + e);
    add(s("latas_jobb"), Latas, "Látótér, jobb szem:", 10, Kind::Combo, utf8List({"teljes", "beszűkült"}), "teljes");
    add(s("latas_ball"), Latas, "Látótér, bal szem:", 10, Kind::Combo, utf8List({"teljes", "beszűkült"}), "teljes");
    add(s("latas_szinlatas"), Latas, "Színlátás:", 10, Kind::Combo, utf8List({"normális", "téveszt"}), "normális");
    add(s("latas_eszkoz"), Latas, "Látásjavító eszköz szükséges:", 10, Kind::Combo, IgenNem, "nem");
    // Eye 1 and row 2 give latas_kov_bkozel in row 2, column 1. The suffix order must stay that of
    // the first seven captions in GridRows().
    for (int eye = 0; eye < 2; ++eye)
        for (int row = 0; row < 7; ++row)
            add(QStringLiteral("latas_kov_") + QLatin1Char(eye ? 'b' : 'j') + QLatin1String(RequirementSuffixes[row]),
                Latas, "", 20, Kind::Combo, Megfelelo, "megfelelő", Grid::Requirement, row, eye);
    // The result row follows the seven requirements, hence row 7. Unlike them it has no default,
    // so the conclusion has to be chosen.
    add(s("latas_eredmenyj"), Latas, "", 20, Kind::Combo, Megfelelo, "", Grid::Requirement, 7, 0);
    add(s("latas_eredmenyb"), Latas, "", 20, Kind::Combo, Megfelelo, "", Grid::Requirement, 7, 1);
    // Hallás
    for (int ear = 0; ear < 2; ++ear)
        for (int f = 0; f < 6; ++f)
            add(QStringLiteral("ful_") + QLatin1Char(ear ? 'b' : 'j') + QLatin1String(Frequencies[f]), Hallas, "",
                10, Kind::Edit, {}, "", Grid::Audiometry, ear, f);
    // In these four names the first letter is the ear (j is row 0, b is row 1) and the second the
    // column, so ful_ba belongs to row 1, column 0.
    add(s("ful_ja"), Hallas, "", 10, Kind::Edit, {}, "", Grid::Speech, 0, 0);
    add(s("ful_jb"), Hallas, "", 10, Kind::Edit, {}, "", Grid::Speech, 0, 1);
    add(s("ful_ba"), Hallas, "", 10, Kind::Edit, {}, "", Grid::Speech, 1, 0);
    add(s("ful_bb"), Hallas, "", 10, Kind::Edit, {}, "", Grid::Speech, 1, 1);
    add(s("ful_jkar"), Hallas, "Halláskárosodás, jobb fül:", 5, Kind::Combo, IgenNem, "nem");
    add(s("ful_bkar"), Hallas, "Halláskárosodás, bal fül:", 5, Kind::Combo, IgenNem, "nem");
    add(s("ful_keszulek"), Hallas, "Hallókészülék szükséges:", 5, Kind::Combo, IgenNem, "nem");
    add(s("ful_eredmenykar"), Hallas, "A vizsgálat eredménye:", 20, Kind::Combo, Megfelelo, "megfelelő");
    // Egyéb
    for (int i = 0; i < 4; ++i) {
        // Column names count from 1 and grid rows from 0: egyeb_nev1 and egyeb_eredmeny1 share row
        // 0.
        add(QStringLiteral("egyeb_nev%1").arg(i + 1), Egyeb, "", 100, Kind::Edit, {}, "", Grid::Further, i, 0);
        add(QStringLiteral("egyeb_eredmeny%1").arg(i + 1), Egyeb, "", 100, Kind::Edit, {}, "", Grid::Further, i, 1);
    }
    add(s("oltas"), Egyeb, "Oltási állapot feljegyezve:", 10, Kind::Combo, IgenNem);
    add(s("felulvizsgalat"), Egyeb, "Felülvizsgálat az RHTE központban:", 20, Kind::Combo,
        utf8List({"nem szükséges", "szükséges"}));
    add(s("teheremeles"), Egyeb, "20 kg súly felemelésének képessége:", 10, Kind::Combo, IgenNem);
    // A memo's caption becomes the title of a group box, and the blanks at its ends are part of
    // that title.
    add(s("megjegyzes"), Egyeb, " A vizsgáló orvos megjegyzései ", 0, Kind::Memo);
    // Eredmények, betegségek
    add(s("betegsegek"), Eredmenyek, " Betegségek vagy testi fogyatékosságok (korlátozások) ", 0, Kind::Memo);
    add(s("reszletes_eredmeny"), Eredmenyek, " Részletes vizsgálatok eredményei ", 0, Kind::Memo);
    return t;
}

} // namespace

// The table is built on the first call and then stays unchanged for the rest of the run, so
// pointers into it, such as those FindColumn returns, remain valid.
const QVector<Column>& Columns()
{
    static const QVector<Column> table = buildColumns();
    return table;
}

// Returns null for an unknown or empty name. buildPages relies on this to pass over grid cells
// that have no column.
const Column* FindColumn(const QString& name)
{
    for (const Column& c : Columns())
        if (c.name == name)
            return &c;
    return nullptr;
}

// Gives the columns of StatusTable only, so s_cukor and s_protein, which are on the same page but
// hold free text, are not in the list.
QStringList StatusColumns()
{
    QStringList out;
    for (const StatusRow& r : StatusTable)
        out << QString::fromLatin1(r.name);
    return out;
}

// The position in the list is the row number used in the column table, so inserting or reordering
// a caption moves it away from its editors. An unhandled grid gives an empty list, hence no rows.
QStringList GridRows(Grid grid)
{
    switch (grid) {
    case Grid::Acuity: return utf8List({"Távol", "Közel"});
    case Grid::Requirement:
        return utf8List({"Távolra", "Látásjavító eszközzel", "Közelre", "Szürkületi látás", "Látótér", "Szemmozgások",
                         "Színlátás", "A vizsgálat eredménye"});
    case Grid::Audiometry:
    case Grid::Speech: return utf8List({"Jobb fül", "Bal fül"});
    case Grid::Further: return utf8List({"1.", "2.", "3.", "4."});
    case Grid::None: break;
    }
    return {};
}

// The position in the list is the column number used in the column table, under the same rule as
// GridRows().
QStringList GridColumns(Grid grid)
{
    switch (grid) {
    case Grid::Acuity:
        // The eyes appear twice because columns 0 to 2 are without and 3 to 5 with a corrective
        // aid.
        return utf8List({"Jobb szem", "Bal szem", "Mindkét szem", "Jobb szem", "Bal szem", "Mindkét szem"});
    case Grid::Requirement: return utf8List({"Jobb szem", "Bal szem"});
    case Grid::Audiometry: return utf8List({"500 Hz", "1000 Hz", "2000 Hz", "3000 Hz", "4000 Hz", "6000 Hz"});
    case Grid::Speech: return utf8List({"Normális", ""});
    case Grid::Further: return utf8List({"Vizsgálat", "Eredmény"});
    case Grid::None: break;
    }
    return {};
}

// Searches by position and returns an empty name when the cell has no column. Pass a real grid:
// plain columns also carry row 0 and column 0, so Grid::None with 0, 0 would find the first of
// them, datum_kelt.
QString CellColumn(Grid grid, int row, int col)
{
    for (const Column& c : Columns())
        if (c.grid == grid && c.row == row && c.col == col)
            return c.name;
    return {};
}

// The number of a question is part of its database column as well as its caption: the first row
// gives "_1_szem" and "1. Szem/látási zavarok". Inserting or moving a row renumbers the ones after
// it, and their names no longer fit the table; new questions belong at the end.
const QVector<Question>& Questions()
{
    static const QVector<Question> table = [] {
        const char* const rows[][2] = {
            {"szem", "Szem/látási zavarok"},
            {"ful", "Fülészeti beavatkozás"},
            {"hallas", "Hallászavar"},
            {"vernyomas", "Magas vérnyomás"},
            {"sziv", "Szív-/érrendszeri rendellenesség"},
            {"szivmutet", "Szívműtét"},
            {"viszer", "Visszértágulás"},
            {"asztma", "Asztma/hörghurut"},
            {"ver", "A vér rendellenességei"},
            {"cukor", "Cukorbetegség"},
            {"pajzsmirigy", "Pajzsmirigyzavarok"},
            {"emesztes", "Emésztési zavarok"},
            {"vese", "Veseműködési zavar"},
            {"bor", "Bőrgyógyászati panaszok"},
            {"allergia", "Allergia"},
            {"ragalyos", "Fertőző/ragályos betegségek"},
            {"serv", "Sérv"},
            {"ivarszerv", "Ivarszervi rendellenességek"},
            {"terhesseg", "Terhesség"},
            {"alvas", "Alvászavarok"},
            {"kabszer", "Kábítószer- vagy alkoholfüggőség"},
            {"cigi", "Dohányzik?"},
            {"mutet", "Műtét/sebészi beavatkozás"},
            {"rohamok", "Epilepszia/rohamok"},
            {"szedules", "Szédülés/ájulás"},
            {"tudatvesztes", "Tudatvesztés"},
            {"psziche", "Pszichiátriai problémák"},
            {"depresszio", "Depresszió"},
            {"ongyilok", "Öngyilkossági kísérlet"},
            {"emlekezet", "Emlékezetkiesés"},
            {"egyensuly", "Egyensúlyi zavar"},
            {"fejfajas", "Erős fejfájások"},
            {"fulorr", "Fül- és orrfájási panaszok"},
            {"mozgas", "Mozgáskorlátozottság"},
            {"hatfajas", "Hátfájási problémák"},
            {"amputacio", "Amputáció"},
            {"tores", "Törés/ficam"},
            {"betegseg", "Küldték már Önt hajóról betegség miatt haza?"},
            {"korhaz", "Utalták Önt már kórházba?"},
            {"alkalmatlan", "Nyilvánították Önt már tengeri szolgálatra alkalmatlannak?"},
            {"katona", "Volt-e katona?"},
            {"korlatozas", "Korlátozták vagy visszavonták valamikor az Ön egészségügyi bizonyítványát?"},
            {"egeszseg", "Tudomása van valamilyen egészségi problémájáról, rendellenességéről vagy betegségéről?"},
            {"beosztas", "Egészségesnek és a megjelölt beosztás/foglalkozás ellátására alkalmasnak érzi Ön magát?"},
            {"gyogyszer", "Allergiás Ön valamilyen gyógyszerre?"},
            {"szedgyogy", "Szed Ön valamilyen rendelt vagy nem rendelt gyógyszert?"},
        };
        QVector<Question> out;
        // Raised before use, so numbering starts at 1 and ends at 46.
        int n = 0;
        for (const auto& r : rows) {
            ++n;
            out.push_back({QStringLiteral("_%1_%2").arg(n).arg(QLatin1String(r[0])),
                           QStringLiteral("%1. %2").arg(n).arg(QString::fromUtf8(r[1]))});
        }
        return out;
    }();
    return table;
}

} // namespace hajos

using namespace hajos;

namespace {

VizsgalatDescriptor hajosDescriptor()
{
    VizsgalatDescriptor d;
    d.table = QStringLiteral("dolgozo_hajos");
    // Limits the base statuses to these four kinds of examination. The names are compared with
    // stored text, so their spelling has to stay as the data has it.
    d.alapFilter = QStringLiteral("vizsgalatfajta in ('Belvízi hajós', 'Kedvtelési célú vízíjármű', "
                                  "'Kishajó vezetői', 'Sporthajó')");
    d.dateLabel = QStringLiteral("Kelt");
    d.extraFields = {{QStringLiteral("datum_ervenyes"), QStringLiteral("Érvényes")},
                     {QStringLiteral("tipusa"), QStringLiteral("Típusa")}};
    d.deleteSecondLine = QStringLiteral("Minden a dolgozóhoz kapcsolodó adat törlésre kerül!");
    d.hasMunkahely = false;
    // The order must follow the Page values, because the builders reach a tab through Pages[] with
    // the enum as its index.
    d.pages = {QStringLiteral("Törzs adatok <F9>"), QStringLiteral("Státusz"), QStringLiteral("Látás"),
               QStringLiteral("Hallás"), QStringLiteral("Egyéb"), QStringLiteral("Eredmények, betegségek"),
               QStringLiteral("Nyilatkozat")};
    return d;
}

QString gridTitle(Grid grid)
{
    switch (grid) {
    case Grid::Acuity: return QStringLiteral("Látásélesség (látásjavító eszköz nélkül / látásjavító eszközzel)");
    case Grid::Requirement: return QStringLiteral("Látási követelmények");
    case Grid::Audiometry: return QStringLiteral("Tiszta tónusú audiometria (a küszöbértékek dB-ben)");
    case Grid::Speech: return QStringLiteral("Társalgási beszéd vizsgálat");
    case Grid::Further: return QStringLiteral("Egyéb diagnosztikai vizsgálat(ok) és eredménye(i)");
    case Grid::None: break;
    }
    return {};
}

// Columns of plain editors side by side on each page.
int formColumns(Page page)
{
    // The default covers the first page and the results page; the latter holds just memos, so the
    // number makes no difference there.
    switch (page) {
    case Statusz: return 3;
    case Latas:
    case Hallas:
    case Egyeb: return 2;
    default: return 1;
    }
}

} // namespace

// The base class gets its table, filter and tabs from the descriptor before the body runs, so the
// tabs are already there for the two build methods to fill.
TFormDolgozo_Hajos::TFormDolgozo_Hajos(core::App& app, QWidget* parent)
    : TFormVizsgalat(app, hajosDescriptor(), parent), ListNy(app)
{
    setObjectName(QStringLiteral("FormDolgozo_Hajos"));
    setWindowTitle(QStringLiteral("Hajós egészségügyi törzslap, nyomtatványok"));
    resize(1000, 720);

    // Has to come before the connections below, which use SpeedButtonErvenyes, SpeedButtonHallas,
    // DBGridFEOR and SpeedButtonFEORInsert made in it.
    buildPages();
    buildDeclarationPage();

    SpeedButtonPrint->setText(QStringLiteral("Nyomtatás <F12>"));
    // Cuts the button's click off from List, so a click opens the choice panel without List also
    // acting on it.
    disconnect(SpeedButtonPrint, &QAbstractButton::clicked, &List, nullptr);
    connect(SpeedButtonPrint, &QToolButton::clicked, this, [this] { PanelPrinterCenter->Popup(); });
    // The order of the choices is the order of the Document values, since the checked index is
    // cast straight to a Document in onStart.
    PanelPrinterCenter = new core::TPanelPrinterCenter(
        this, core::TPanelPrinterCenter::Radio,
        {QStringLiteral("Törzslap nyomtatása <F5>"), QStringLiteral("Orvosi igazolás nyomtatása <F6> "),
         QStringLiteral("Munkavállalói nyilatkozat nyomtatása <F7> "),
         QStringLiteral("Kedvtelési célú orv. igazolás nyomtatása")});
    PanelPrinterCenter->SetChecked(0);
    // The declaration's two options stand under its choice.
    auto* options = new QVBoxLayout;
    options->setContentsMargins(24, 0, 0, 0);
    CheckBoxDolgozo = new QCheckBox(QStringLiteral("Dolgozói adatok kitöltve"), PanelPrinterCenter);
    CheckBoxDolgozo->setObjectName(QStringLiteral("CheckBoxDolgozo"));
    CheckBoxKerdesek = new QCheckBox(QStringLiteral("Kérdések kitöltve"), PanelPrinterCenter);
    CheckBoxKerdesek->setObjectName(QStringLiteral("CheckBoxKerdesek"));
    options->addWidget(CheckBoxDolgozo);
    options->addWidget(CheckBoxKerdesek);
    // Index 2 is the declaration's choice. Its row is turned vertical and the options go in at
    // position 1, after the radio button, so they appear beneath it.
    QBoxLayout* declarationRow = PanelPrinterCenter->ChoiceRow(2);
    declarationRow->setDirection(QBoxLayout::TopToBottom);
    declarationRow->insertLayout(1, options);
    // An index of -1, meaning nothing is checked, is raised to 0 and prints the record sheet
    // instead of casting to a value outside the enum.
    PanelPrinterCenter->onStart = [this](core::TPanelPrinterCenter& p) {
        Print(static_cast<Document>(qMax(0, p.CheckedIndex())));
    };

    connect(SpeedButtonErvenyes, &QToolButton::clicked, this,
            [this] { this->app().forms().open(QStringLiteral("TFormHelp19")); });
    connect(SpeedButtonHallas, &QToolButton::clicked, this, [this] { LabelHallas->setVisible(!LabelHallas->isVisible()); });
    // Return and the keypad's Enter run the same copy as the insert button connected below; keep
    // the two calls alike. Other keys give false, as nothing was done with them.
    DBGridFEOR->onKeyPress = [this](QKeyEvent* e) {
        if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
            return false;
        core::Guarded([this] { CopyJob(QStringLiteral("feorszam"), QStringLiteral("feorszoveg"), false, true); });
        return true;
    };
    connect(SpeedButtonFEORInsert, &QToolButton::clicked, this, [this] {
        core::Guarded([this] { CopyJob(QStringLiteral("feorszam"), QStringLiteral("feorszoveg"), false, true); });
    });

    buildReports();
    PrintLayouts = 6;
}

TFormDolgozo_Hajos::~TFormDolgozo_Hajos() = default;

// Makes the editors of the table-driven pages. On a page the plain editors come first, then grids
// and memos, and last the parts that belong to that page alone. Editors is filled on the way and
// read at the end for the two dates.
void TFormDolgozo_Hajos::buildPages()
{
    db::DataSource* src = &DataSourceVizsgalat;
    // The first page's own panel under the common edits.
    auto* torzs = new QVBoxLayout(m_own);
    torzs->setContentsMargins(0, 0, 0, 0);

    // Stops before the declaration page, which is bound to another query and built by
    // buildDeclarationPage().
    for (int p = Torzs; p <= Eredmenyek; ++p) {
        const Page page = static_cast<Page>(p);
        // The first page keeps the common edits of the base class, so its editors go into m_own
        // and not straight onto the tab.
        QWidget* host = page == Torzs ? m_own : Pages[p];
        QVBoxLayout* column = page == Torzs ? torzs : new QVBoxLayout(host);
        QVector<const Column*> plain;
        for (const Column& c : Columns())
            if (c.page == page && c.grid == Grid::None && c.kind != Kind::Memo)
                plain << &c;

        // Plain editors: form rows split into side-by-side columns.
        auto* formRow = new QHBoxLayout;
        column->addLayout(formRow);
        const int parts = formColumns(page);
        // Rounds up, so no editor is left over. The status page has 27 plain editors in 3 parts,
        // (27 + 2) / 3 = 9 each; the Egyéb page has 3 in 2 parts, which gives 2 and 1.
        const int perPart = (int(plain.size()) + parts - 1) / parts;
        QFormLayout* form = nullptr;
        for (int i = 0; i < plain.size(); ++i) {
            // True at i = 0, so `form` is set before its first use, and again whenever a part is
            // full.
            if (i % qMax(1, perPart) == 0) {
                form = new QFormLayout;
                formRow->addLayout(form, 1);
            }
            const Column& c = *plain[i];
            const QString objectName = QStringLiteral("DBEdit_") + c.name;
            QWidget* editor = nullptr;
            switch (c.kind) {
            case Kind::Combo: {
                auto* combo = ui::bound<ui::DbComboBox>(host, objectName, src, c.name);
                combo->addItems(c.items);
                editor = combo;
                break;
            }
            case Kind::Date: {
                auto* date = ui::bound<ui::DbDateEdit>(host, objectName, src, c.name);
                core::AttachDateEditHelpers(date);
                editor = date;
                break;
            }
            default: editor = ui::bound<ui::DbEdit>(host, objectName, src, c.name); break;
            }
            // Registered under the column name, so an editor can be found later without a member
            // of its own.
            Editors[c.name] = editor;
            // The validity date shares its row with a help button. The button is only created
            // here; the constructor connects it once the pages are done.
            if (c.name == QStringLiteral("datum_ervenyes")) {
                auto* row = new QHBoxLayout;
                row->addWidget(editor, 1);
                SpeedButtonErvenyes = makeButton(host, "SpeedButtonErvenyes", QStringLiteral("?"),
                                                 QStringLiteral("21/2002. (XI. 8.) GKM-ESzCsM együttes rendelet"));
                row->addWidget(SpeedButtonErvenyes);
                form->addRow(c.caption, row);
            } else {
                form->addRow(c.caption, editor);
            }
        }

        // Grids and memos in the table's order.
        QSet<int> gridsDone;
        for (const Column& c : Columns()) {
            if (c.page != page)
                continue;
            // A memo gets its own titled box with stretch 1, so it takes up the free height of the
            // page.
            if (c.kind == Kind::Memo) {
                auto* box = new QGroupBox(c.caption, host);
                auto* l = new QVBoxLayout(box);
                auto* memo = ui::bound<ui::DbMemo>(box, QStringLiteral("DBMemo_") + c.name, src, c.name);
                memo->setMinimumHeight(60);
                l->addWidget(memo);
                Editors[c.name] = memo;
                column->addWidget(box, 1);
                continue;
            }
            // The first cell met draws its whole grid, and the set makes the remaining cells of
            // that grid pass by. Without it the box would be repeated for each cell.
            if (c.grid == Grid::None || gridsDone.contains(int(c.grid)))
                continue;
            gridsDone.insert(int(c.grid));
            auto* box = new QGroupBox(gridTitle(c.grid), host);
            auto* g = new QGridLayout(box);
            g->setVerticalSpacing(2);
            const QStringList rows = GridRows(c.grid), cols = GridColumns(c.grid);
            // Layout row 0 and column 0 hold the captions, so cell (row, col) goes to (row + 1,
            // col + 1).
            for (int col = 0; col < cols.size(); ++col)
                g->addWidget(new QLabel(cols[col], box), 0, col + 1, Qt::AlignCenter);
            for (int row = 0; row < rows.size(); ++row) {
                g->addWidget(new QLabel(rows[row], box), row + 1, 0);
                for (int col = 0; col < cols.size(); ++col) {
                    // Goes from position to name to table entry. A position without an entry stays
                    // blank.
                    const Column* cell = FindColumn(CellColumn(c.grid, row, col));
                    if (!cell)
                        continue;
                    const QString objectName = QStringLiteral("DBEdit_") + cell->name;
                    QWidget* editor = nullptr;
                    if (cell->kind == Kind::Combo) {
                        auto* combo = ui::bound<ui::DbComboBox>(box, objectName, src, cell->name);
                        combo->addItems(cell->items);
                        editor = combo;
                    } else {
                        editor = ui::bound<ui::DbEdit>(box, objectName, src, cell->name);
                    }
                    Editors[cell->name] = editor;
                    g->addWidget(editor, row + 1, col + 1);
                }
            }
            // Shares the spare width equally among the editors, while column 0 with the row
            // captions keeps its natural width.
            for (int col = 1; col <= cols.size(); ++col)
                g->setColumnStretch(col, 1);
            column->addWidget(box);
        }

        if (page == Torzs) {
            // The job: the employee's jobs, copied by Enter or the button.
            auto* jobs = new QFormLayout;
            // Has columns but no data source yet; FormShow attaches the employee form's job list
            // when that form exists.
            DBGridFEOR = new ui::DbGrid(host);
            DBGridFEOR->setObjectName(QStringLiteral("DBGridFEOR"));
            DBGridFEOR->addColumn(QStringLiteral("feor"), QStringLiteral("FEOR szám"));
            DBGridFEOR->addColumn(QStringLiteral("beosztas"), QStringLiteral("Beosztás"));
            DBGridFEOR->setMinimumHeight(70);
            DBGridFEOR->setMaximumHeight(100);
            jobs->addRow(QStringLiteral("Beosztások:"), DBGridFEOR);
            auto* jobRow = new QHBoxLayout;
            // The two job fields are bound directly and are not in the column table, so they are
            // missing from Editors and OwnDefaults does not touch them. CopyJob is given their
            // names.
            auto* code = ui::bound<ui::DbEdit>(host, QStringLiteral("DBEditFeorszam"), src, QStringLiteral("feorszam"));
            code->setMaximumWidth(70);
            jobRow->addWidget(code);
            jobRow->addWidget(
                ui::bound<ui::DbEdit>(host, QStringLiteral("DBEditFeorszoveg"), src, QStringLiteral("feorszoveg")), 1);
            SpeedButtonFEORInsert = makeButton(host, "SpeedButtonFEORInsert", QStringLiteral("+"),
                                               QStringLiteral("Dolgozó beosztásának felvétele (ENTER a listán)"));
            jobRow->addWidget(SpeedButtonFEORInsert);
            jobs->addRow(QStringLiteral("Tevékenységi kör:"), jobRow);
            column->addLayout(jobs);
        }
        if (page == Hallas) {
            auto* note = new QHBoxLayout;
            SpeedButtonHallas = makeButton(host, "SpeedButtonHallas", QStringLiteral("?"),
                                           QStringLiteral("Megjegyzés a halláskárosodáshoz"));
            LabelHallas = new QLabel(QStringLiteral("A halláskárosodás a 30dB-t 500, 1000 és 2000Hz\nfrekvenciánál."), host);
            LabelHallas->setObjectName(QStringLiteral("LabelHallas"));
            // Hidden until the question mark button toggles it; FormShow hides it again.
            LabelHallas->hide();
            note->addWidget(SpeedButtonHallas);
            note->addWidget(LabelHallas, 1);
            column->addLayout(note);
        }
        column->addStretch();
    }
    // The casts hold because both columns are Kind::Date in the table. Giving either another kind
    // would make the pointer type wrong without a compile error.
    DBDateEditKelt = static_cast<ui::DbDateEdit*>(Editors.value(QStringLiteral("datum_kelt")));
    DBDateEditErvenyes = static_cast<ui::DbDateEdit*>(Editors.value(QStringLiteral("datum_ervenyes")));
}

// Builds the declaration page and sets up the list behind it. Its editors are bound to the
// declaration source, not to the examination, so the two records are edited and posted separately.
void TFormDolgozo_Hajos::buildDeclarationPage()
{
    QWidget* page = Pages[Nyilatkozat];
    db::DataSource* src = &DataSourceDolgozo_Hajos_Ny;
    auto* row = new QHBoxLayout(page);

    DBGrid1 = new ui::DbGrid(page);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setMaximumWidth(160);
    row->addWidget(DBGrid1);

    auto* right = new QVBoxLayout;
    row->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    // Adds the button to the row as it makes it, so the order of the calls below is the order on
    // screen.
    auto button = [&](const char* name, const char* caption) {
        auto* b = new QToolButton(page);
        b->setObjectName(QLatin1String(name));
        b->setText(QString::fromUtf8(caption));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        buttons->addWidget(b);
        return b;
    };
    SpeedButtonNyInsert = button("SpeedButtonNyInsert", "Új nyilatkozat");
    SpeedButtonNyPost = button("SpeedButtonNyPost", "Rögzítés");
    SpeedButtonNyCancel = button("SpeedButtonNyCancel", "Mégsem");
    SpeedButtonNyDelete = button("SpeedButtonNyDelete", "Töröl");
    buttons->addStretch();
    right->addLayout(buttons);

    ScrollBoxNy = new QScrollArea(page);
    ScrollBoxNy->setObjectName(QStringLiteral("ScrollBoxNy"));
    ScrollBoxNy->setWidgetResizable(true);
    right->addWidget(ScrollBoxNy, 1);
    auto* inner = new QWidget;
    auto* v = new QVBoxLayout(inner);
    auto* questions = new QGridLayout;
    questions->setVerticalSpacing(1);
    const QVector<Question>& q = Questions();
    // Places by zero-based index: i = 18 ends the left column in row 18, i = 19 starts the right
    // one in row 0, and i = 37 (question 38) goes to row 37 - 37 + 19 = 19, across both columns
    // and below the longer left one.
    for (int i = 0; i < q.size(); ++i) {
        auto* box = ui::bound<ui::DbCheckBox>(inner, QStringLiteral("DBCheckBox") + q[i].column, src, q[i].column);
        box->setText(q[i].text);
        QuestionBoxes << box;
        // 1-19 on the left, 20-37 on the right (as printed), the longer 38-46 in one column under them.
        if (i < 19)
            questions->addWidget(box, i, 0);
        else if (i < 37)
            questions->addWidget(box, i - 19, 1);
        else
            questions->addWidget(box, i - 37 + 19, 0, 1, 2);
    }
    v->addLayout(questions);
    // Makes a titled memo bound to a declaration field and appends it under the questions, in
    // calling order.
    auto memo = [&](const char* field, const char* caption) {
        auto* box = new QGroupBox(QString::fromUtf8(caption), inner);
        auto* l = new QVBoxLayout(box);
        auto* m = ui::bound<ui::DbMemo>(box, QStringLiteral("DBMemoNy_") + QLatin1String(field), src, QLatin1String(field));
        m->setMinimumHeight(50);
        l->addWidget(m);
        v->addWidget(box);
    };
    memo("kond_reszlet", " Amennyiben valamelyik IGEN, itt részletezheti ");
    memo("megjegyzes", " Amennyiben valamelyik IGEN, itt részletezheti ");
    memo("gyogyszer", " Amennyiben igen, tüntesse fel a szedett gyógyszerek jegyzékét, az adagolást és az okot ");
    auto* form = new QFormLayout;
    DBEditKeltHelyNy = ui::bound<ui::DbEdit>(inner, QStringLiteral("DBEditKeltHelyNy"), src, QStringLiteral("kelthely"));
    form->addRow(QStringLiteral("Kelt helye:"), DBEditKeltHelyNy);
    DBGridHelyseg2 = new ui::DbGrid(inner);
    DBGridHelyseg2->setObjectName(QStringLiteral("DBGridHelyseg2"));
    DBGridHelyseg2->setDataSource(&DataSourceHelyseg2);
    DBGridHelyseg2->setMaximumHeight(140);
    form->addRow(QString(), DBGridHelyseg2);
    // Joins the place edit with the town grid beneath it. The town query it works on is opened in
    // FormShow.
    TownListNy = new core::TownLookup(DBEditKeltHelyNy, DBGridHelyseg2, &ZQueryFixData_Helyseg, this);
    TownListNy->match = core::TownLookup::Match::AsTyped;
    DBDateEditKeltNy = ui::bound<ui::DbDateEdit>(inner, QStringLiteral("DBDateEditKeltNy"), src, QStringLiteral("datum_kelt"));
    core::AttachDateEditHelpers(DBDateEditKeltNy);
    form->addRow(QStringLiteral("Kelt:"), DBDateEditKeltNy);
    form->addRow(QStringLiteral("Tanú:"), ui::bound<ui::DbEdit>(inner, QStringLiteral("DBEditTanu"), src, QStringLiteral("tanunev")));
    v->addLayout(form);
    // Done after the contents are laid out, as QScrollArea expects; from here on the scroll area
    // owns `inner`, which was created without a parent.
    ScrollBoxNy->setWidget(inner);

    // The declarations of the record shown: a child list of the record list.
    ZQueryDolgozo_Hajos_Ny.setObjectName(QStringLiteral("ZQueryDolgozo_Hajos_Ny"));
    // The parameter picks the declarations of one examination, so the grid does not mix those of
    // others.
    ZQueryDolgozo_Hajos_Ny.setSql(QStringLiteral("select *\nfrom dolgozo_hajos_ny\n"
                                                 "where (dolgozo_hajos_ny_hkod=:dolgozo_hajos_ny_hkod)\n"
                                                 "order by datum_kelt"));
    // Table and key are named separately from the select, so that changes can be written back to
    // the right row.
    ZQueryDolgozo_Hajos_Ny.updateTable = QStringLiteral("dolgozo_hajos_ny");
    ZQueryDolgozo_Hajos_Ny.keyField = QStringLiteral("dolgozo_hajos_ny_kod");
    // ListNy gets its query, edits, buttons and master before bind() is called at the end; a
    // setting added later belongs above that call too.
    ListNy.config.query = &ZQueryDolgozo_Hajos_Ny;
    ListNy.config.source = &DataSourceDolgozo_Hajos_Ny;
    ListNy.config.fields = {{QStringLiteral("datum_kelt"), QStringLiteral("Kelt")}};
    ListNy.config.defaultPlaceOfIssue = true;
    ListNy.grid = DBGrid1;
    ListNy.firstEdit = DBEditKeltHelyNy;
    ListNy.navPanel = DBGrid1;   // takes the focus before a post, so the edits store their text
    ListNy.buttons.insert = SpeedButtonNyInsert;
    ListNy.buttons.post = SpeedButtonNyPost;
    ListNy.buttons.cancel = SpeedButtonNyCancel;
    ListNy.buttons.remove = SpeedButtonNyDelete;
    // The two field lists pair by position: dolgozo_hajos_kod goes with dolgozo_hajos_ny_hkod and
    // dolgozo_hajos_akod with dolgozo_hajos_ny_akod. The message says that a declaration needs an
    // examination to belong to.
    ListNy.masterLink = {&List,
                         {QStringLiteral("dolgozo_hajos_kod"), QStringLiteral("dolgozo_hajos_akod")},
                         {QStringLiteral("dolgozo_hajos_ny_hkod"), QStringLiteral("dolgozo_hajos_ny_akod")},
                         QStringLiteral("Nyilatkozatott csak adott vizsgálathoz lehet felvenni!")};
    // After a declaration is stored the focus goes back to the list of examinations.
    ListNy.afterPost = [this](bool) { DBGrid->setFocus(); };
    ListNy.bind();
    // While a declaration is edited the record cannot be printed.
    connect(&ZQueryDolgozo_Hajos_Ny, &db::DataSet::stateChanged, this, [this](db::State state) {
        // Both records count: the button comes back only when the declarations are in plain
        // browsing and the examination is not being edited either.
        SpeedButtonPrint->setEnabled(state == db::State::Browse && !ZQueryVizsgalat.isEditing());
    });
}

// Brings the form to the same starting view each time, whatever page, panel or note was left open.
// The base class goes first, and the steps here build on the state it leaves.
void TFormDolgozo_Hajos::FormShow()
{
    TFormVizsgalat::FormShow();
    // Without the employee form there is no job list; the grid is then left as it is and the rest
    // of the form still opens.
    if (app().FormDolgozok) {
        app().FormDolgozok->ReopenJobList();   // the jobs the job copy offers
        DBGridFEOR->setDataSource(&app().FormDolgozok->DataSourceDolgozo_Feor());
    }
    // Opened just when needed, since FormClose leaves the town list open for the next showing.
    if (!ZQueryFixData_Helyseg.isActive())
        ZQueryFixData_Helyseg.open();
    // Moves to the first record; on a closed query the move is skipped.
    if (ZQueryVizsgalat.isActive())
        ZQueryVizsgalat.first();
    PanelPrinterCenter->hide();
    LabelHallas->hide();
    ScrollBoxNy->verticalScrollBar()->setValue(0);
    PageControl->setCurrentIndex(0);
    DBGrid->setFocus();
}

// The declarations are a query of this form, which the base class does not know about, so they are
// closed here after its own closing.
void TFormDolgozo_Hajos::FormClose()
{
    TFormVizsgalat::FormClose();
    ZQueryDolgozo_Hajos_Ny.close();
}

// Writes the table's defaults into a new record. An empty default means "leave the column alone",
// so such a column is not overwritten with empty text.
void TFormDolgozo_Hajos::OwnDefaults()
{
    for (const Column& c : Columns())
        if (!c.def.isEmpty())
            field(c.name).setValue(c.def);
}

// The keys print straight away, whatever the panel has checked, and the recreational certificate
// has no key. Because of the `||`, the base class sees a key only when it was not used for
// printing.
bool TFormDolgozo_Hajos::onKeyDown(QKeyEvent* event)
{
    return core::HandlePrintKeys(event, PanelPrinterCenter,
                                 {{Qt::Key_F5, [this] { Print(Sheet); }},
                                  {Qt::Key_F6, [this] { Print(Certificate); }},
                                  {Qt::Key_F7, [this] { Print(Declaration); }}})
        || TFormVizsgalat::onKeyDown(event);
}

// Reloads the employee's base statuses and looks for the one this examination refers to. On
// success the query stands on that row; on failure, which includes a record without a reference,
// it returns false.
bool TFormDolgozo_Hajos::LocateBaseStatus()
{
    ZQueryDolgozo_Alap.close();
    ZQueryDolgozo_Alap.setParam(QStringLiteral("dkod"), ZQueryVizsgalat.fieldByName(QStringLiteral("dolgozo_hajos_dkod")).value());
    ZQueryDolgozo_Alap.open();
    const QVariant akod = ZQueryVizsgalat.fieldByName(QStringLiteral("dolgozo_hajos_akod")).value();
    // The null test comes first, so an examination with no base status is turned down without a
    // search.
    return !akod.isNull() && ZQueryDolgozo_Alap.locate(QStringLiteral("dolgozo_alap_kod"), akod, db::LocateMode::Exact);
}

// Common way for the panel and the function keys. It leaves early while EditGuard() objects or the
// list is empty, then checks what the chosen document needs and runs it through PrintRecord().
void TFormDolgozo_Hajos::Print(Document document)
{
    if (EditGuard() || !listHasRows())
        return;
    // Indexed by Document, so the order must stay that of the enum and of the choices in the
    // constructor.
    static report::CompositeReport TFormDolgozo_Hajos::* const composites[] = {
        &TFormDolgozo_Hajos::QRCompositeReport1, &TFormDolgozo_Hajos::QRCompositeReport2,
        &TFormDolgozo_Hajos::QRCompositeReport3, &TFormDolgozo_Hajos::QRCompositeReport4};
    // The recreational certificate does without a base status, but a "nem alkalmas" verdict ends
    // the call with no message. An empty verdict does not stop it.
    if (document == Recreational) {
        if (RowText("alkalmas_kedvteles") == QStringLiteral("nem alkalmas"))
            return;
    } else if (!LocateBaseStatus()) {
        ui::Dialogs::message(QStringLiteral("Az adott naplószámhoz nem található az alapstátusz!"));
        return;
    }
    // Tells PreviewReport which composite to show. It is cleared again after PrintRecord(), so a
    // later preview cannot pick up the previous choice.
    m_printing = &(this->*composites[document]);
    PrintRecord();
    m_printing = nullptr;
}

void TFormDolgozo_Hajos::PreviewReport()
{
    // Null outside a running Print, in which case nothing is shown.
    if (m_printing)
        m_printing->preview();
}

void TFormDolgozo_Hajos::SpeedButtonHelpClick()
{
    app().forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), 427}});
}

} // namespace examinations
