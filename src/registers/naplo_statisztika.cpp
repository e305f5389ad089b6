/*
 * Keeps statistics records, one table row each: a row is inserted with defaults, its period and
 * employer are set, a run fills its counters, and the row is printed. Block builders hold captions
 * and field names; the constructor turns them into panels of bound labels, and buildReports into
 * printed lines. Button1Click reads period and filter from the row, takes counters keyed by field
 * name from ComputeStatistics and posts them. The query's current row is the shared state, from
 * which ShowYear and syncPartnerCombo refresh the combo boxes.
 */
#include "registers/naplo_statisztika.h"

#include "core/app.h"
#include "core/dbinfolabel.h"
#include "core/dm.h"
#include "core/formregistry.h"
#include "core/login.h"
#include "core/texthelpers.h"
#include "platform/db/error.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/wait_cursor.h"
#include "registers/statistics_calc.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

namespace registers {

namespace {

const QString kTable = QStringLiteral("naplo_statisztika");
const QString kKey = QStringLiteral("naplo_statisztika_kod");

// One line of a section: its caption and the counters in the section's columns.
struct Line {
    QString caption;
    // The position in this list is the column: the first field stands under the first title. It
    // may be shorter than the block's titles, which leaves the columns on the right empty, but on
    // paper it must not be longer, because a surplus value would start at the right edge.
    QStringList fields;
};
// A section block: its heading, the titles of its counter columns and its lines.
struct Block {
    QString heading;
    // May be empty; then the block has no title row, and the screen grid takes its column count
    // from the lines.
    QStringList titles;
    QVector<Line> lines;
};

// Pads to two digits for the field names that are numbered that way: 3 gives "03" and 12 gives
// "12". Some field groups, such as _2_2_mk_ and _2_2_mf_, are numbered without padding and must
// not use it.
QString num2(int i) { return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')); }

// Runs parallel to kOwnerStaff. Index i in both lists belongs to the field _1_(i+1)_orvos, so an
// entry inserted or moved in one list has to be inserted or moved in the other.
const QStringList kStaffCaptions{
    QStringLiteral("1.1. Kizárólag foglalkozás-egészségügyi tevékenységet végző orvosok"),
    QStringLiteral("1.2. Egyéb tevékenységet is végző orvosok"),
    QStringLiteral("1.3. Üzemorvostan szakképesítéssel rendelkező orvosok"),
    QStringLiteral("1.4. Egyéb orvosok"),
    QStringLiteral("1.5. Szakképzett foglalkozás-egészségügyi ápolók"),
    QStringLiteral("1.6. Egyéb egészségügyi szakdolgozók"),
    QStringLiteral("1.7. Egyéb diplomások")};
// The owner record's staff texts behind 1.1–1.7, in order.
const QStringList kOwnerStaff{"alk_o_kuzorv", "alk_o_etev",      "alk_o_uszak",   "alk_o_egyeb",
                              "alk_e_szakapolo", "alk_e_egyebszak", "alk_e_diplomas"};

// Indexed by letter: entry 0 is A and entry 20 is U. sectorBlock reads exactly 21 entries, so the
// order and the length are part of the field mapping.
const QStringList kSections{
    QStringLiteral("Mezőgazdaság, erdőgazdálkodás, halászat"),
    QStringLiteral("Bányászat, kőfejtés"),
    QStringLiteral("Feldolgozóipar"),
    QStringLiteral("Villamosenergia-, gáz-, gőzellátás, légkondicionálás"),
    QStringLiteral("Vízellátás, szennyvíz gyűjtése, kezelése, hulladékgazdálkodás"),
    QStringLiteral("Építőipar"),
    QStringLiteral("Kereskedelem, gépjárműjavítás"),
    QStringLiteral("Szállítás, raktározás"),
    QStringLiteral("Szálláshely-szolgáltatás, vendéglátás"),
    QStringLiteral("Információ, kommunikáció"),
    QStringLiteral("Pénzügyi, biztosítási tevékenység"),
    QStringLiteral("Ingatlanügyletek"),
    QStringLiteral("Szakmai, tudományos, műszaki tevékenység"),
    QStringLiteral("Adminisztratív és szolgáltatást támogató tevékenység"),
    QStringLiteral("Közigazgatás, védelem, kötelező társadalombiztosítás"),
    QStringLiteral("Oktatás"),
    QStringLiteral("Humán-egészségügyi, szociális ellátás"),
    QStringLiteral("Művészet, szórakoztatás, szabadidő"),
    QStringLiteral("Egyéb szolgáltatás"),
    QStringLiteral("Háztartás munkaadói tevékenysége, saját fogyasztásra végzett tevékenység"),
    QStringLiteral("Területen kívüli szervezet")};

// Maps the seven staff captions to _1_1_orvos through _1_7_orvos, the same fields that
// SetInsertDefaults fills from the owner record.
Block staffBlock()
{
    Block b{QStringLiteral("1.1. - 1.7. Orvosok száma, szakképzettsége"), {QStringLiteral("Létszám")}, {}};
    for (int i = 0; i < 7; ++i)
        b.lines.push_back({kStaffCaptions[i], {QStringLiteral("_1_%1_orvos").arg(i + 1)}});
    return b;
}

Block sizeBlock()
{
    return {QStringLiteral("1.8. Ellátott gazdálkodó egységek"),
            {QStringLiteral("Gazdasági egység"), QStringLiteral("Dolgozói létszám")},
            {{QStringLiteral("1.8. Összesen:"), {"_1_8_ossz", "_1_8_osszdolg"}},
             {QStringLiteral("1.8.1. Mikro (1-9 fő)"), {"_1_8_mikro", "_1_8_mikrodolg"}},
             {QStringLiteral("1.8.2. Kis (10-49 fő)"), {"_1_8_kis", "_1_8_kisdolg"}},
             {QStringLiteral("1.8.3. Közepes (50-249 fő)"), {"_1_8_kozep", "_1_8_kozepdolg"}},
             {QStringLiteral("1.8.4. Nagy (250 fő felett)"), {"_1_8_nagy", "_1_8_nagydolg"}}}};
}

// Puts the total line first, then one line for each class letter. For i = 1 the letter is "b": the
// caption becomes 1.9.2. "B" osztály and the fields are _1_9_b, _1_9_b_gazd and _1_9_ob. The
// printout drops the third field, so its place at the end matters.
Block classBlock()
{
    Block b{QStringLiteral("1.9. Összes ellátott munkavállaló"),
            {QStringLiteral("Ellátott létszám"), QStringLiteral("Gazdasági egység"), QStringLiteral("Összes létszám")},
            {{QStringLiteral("1.9. Összesen:"), {"_1_9_abcdossz", "_1_9_abcdossz_gazd", "_1_9_oabcd"}}}};
    for (int i = 0; i < 4; ++i) {
        const QString c = QString(QChar(u'a' + i));
        b.lines.push_back({QStringLiteral("1.9.%1. \"%2\" osztály").arg(i + 1).arg(c.toUpper()),
                           {QStringLiteral("_1_9_") + c, QStringLiteral("_1_9_%1_gazd").arg(c), QStringLiteral("_1_9_o") + c}});
    }
    return b;
}

// Builds the 21 sector lines with the bare letter for the screen or with the letter and name for
// paper. For i = 2 the long caption is "C - Feldolgozóipar" and the field is _1_10_t_03. The
// screen panel cuts this list by position, so the lines have to stay in letter order.
Block sectorBlock(bool longNames)
{
    Block b{QStringLiteral("1.10. Ellátott ágazatok"), {QStringLiteral("Létszám")}, {}};
    for (int i = 0; i < 21; ++i) {
        const QString letter = QString(QChar(u'A' + i));
        b.lines.push_back({longNames ? letter + QStringLiteral(" - ") + kSections[i] : letter,
                           {QStringLiteral("_1_10_t_") + num2(i + 1)}});
    }
    return b;
}

Block physicalBlock()
{
    return {QStringLiteral("2.1. Fizikai megterhelés"),
            {QStringLiteral("Létszám")},
            {{QStringLiteral("2.1.1. Könnyű fizikai munka"), {"_2_1_f_1"}},
             {QStringLiteral("2.1.2. Közepesen nehéz fizikai munka"), {"_2_1_f_2"}},
             {QStringLiteral("2.1.3. Nehéz fizikai munka"), {"_2_1_f_3"}},
             {QStringLiteral("2.1.4. Hőexpozíció"), {"_2_1_f_4"}},
             {QStringLiteral("2.1.5. Hidegexpozíció"), {"_2_1_f_5"}}}};
}

Block agentsBlock()
{
    return {QStringLiteral("2.2.1. Fizikai kóroki tényezők"),
            {QStringLiteral("Létszám")},
            {{QStringLiteral("2.2.1. Összesen:"), {"_2_2_mf_ossz"}},
             {QStringLiteral("2.2.1.1. Zaj"), {"_2_2_mf_1"}},
             {QStringLiteral("2.2.1.2. Helyileg ható vibráció"), {"_2_2_mf_2"}},
             {QStringLiteral("2.2.1.3. Egésztest vibráció"), {"_2_2_mf_3"}},
             {QStringLiteral("2.2.1.4. Túlnyomás"), {"_2_2_mf_4"}},
             {QStringLiteral("2.2.1.5. Ionizáló sugárzás"), {"_2_2_mf_5"}},
             {QStringLiteral("2.2.1.6. Nem ionizáló sugárzás"), {"_2_2_mf_6"}}}};
}

// Returns bare lines instead of a block because screen and paper spread them over several columns.
// Reads the first 29 entries of ChemicalNames(), and the caption's number is the field's number: i
// = 4 gives 2.2.2.5. and _2_2_mk_5. The first space of the caption must stay right after the
// number, as the constructor splits the text there.
QVector<Line> chemicalLines()
{
    QVector<Line> lines;
    for (int i = 0; i < 29; ++i)
        lines.push_back({QStringLiteral("2.2.2.%1. %2").arg(i + 1).arg(ChemicalNames()[i]),
                         {QStringLiteral("_2_2_mk_%1").arg(i + 1)}});
    return lines;
}

Block biologicalBlock()
{
    return {QStringLiteral("2.2.3. Biológiai kóroki tényezők"),
            {QStringLiteral("Létszám")},
            {{QStringLiteral("2.2.3. Összesen:"), {"_2_2_mb_ossz"}},
             {QStringLiteral("2.2.3.1. Baktérium"), {"_2_2_mb_01"}},
             {QStringLiteral("2.2.3.2. Vírus"), {"_2_2_mb_02"}},
             {QStringLiteral("2.2.3.3. Parazita"), {"_2_2_mb_03"}},
             {QStringLiteral("2.2.3.4. Gomba"), {"_2_2_mb_04"}}}};
}

// Only the two shift lines have values for men and women; the first two lines fill just the first
// column. The field _2_2_me_3 also appears in otherStrainBlock, so one stored counter is shown on
// two tabs.
Block mentalBlock()
{
    return {QStringLiteral("2.2.4. Fokozott pszichés terhelés"),
            {QStringLiteral("Összesen"), QStringLiteral("Férfi"), QStringLiteral("Nő")},
            {{QStringLiteral("2.2.4. Fokozott pszichés terheléssel járó munka"), {"_2_2_me_3"}},
             {QStringLiteral("2.2.4.1. Képernyős munka"), {"_2_2_me_4_1"}},
             {QStringLiteral("2.2.4.2. Éjszakai műszak"), {"_2_2_me_4_2", "_2_2_me_4_2f", "_2_2_me_4_2n"}},
             {QStringLiteral("2.2.4.3. Váltott műszak"), {"_2_2_me_4_3", "_2_2_me_4_3f", "_2_2_me_4_3n"}}}};
}

// The position in kinds sets both the caption number and the field: index 3 gives 2.2.6.4. and
// _2_2_me_j_04. Reordering the names would put them beside other counters.
Block epidemicBlock()
{
    const QStringList kinds{QStringLiteral("Egészségügyi intézmények"),
                            QStringLiteral("Bölcsődék, óvodák, csecsemő- és gyermekotthonok"),
                            QStringLiteral("Anyatejgyűjtő állomások"),
                            QStringLiteral("Élelmiszer előállítása, forgalmazása"),
                            QStringLiteral("Tej fejése, kezelése, feldolgozása"),
                            QStringLiteral("Szarvasmarha-tenyésztés és -tartás"),
                            QStringLiteral("Ivóvízellátó berendezések, létesítmények"),
                            QStringLiteral("Gyógynövény-készítmények előállítása"),
                            QStringLiteral("Gyógyszergyártás és -elosztás")};
    Block b{QStringLiteral("2.2.6. Járványügyi szempontból kiemelt munkakörök"),
            {QStringLiteral("Létszám")},
            {{QStringLiteral("2.2.6. Összesen:"), {"_2_2_me_j"}}}};
    for (int i = 0; i < 9; ++i)
        b.lines.push_back({QStringLiteral("2.2.6.%1. %2").arg(i + 1).arg(kinds[i]), {QStringLiteral("_2_2_me_j_") + num2(i + 1)}});
    return b;
}

Block otherStrainBlock()
{
    return {QStringLiteral("2.2.5. Nem optimális igénybevétel, 2.2.7. Baleseti veszély"),
            {QStringLiteral("Létszám")},
            {{QStringLiteral("2.2.5.1. Pszichoszociális kóroki tényezők"), {"_2_2_me_1"}},
             {QStringLiteral("2.2.7. Baleseti veszéllyel járó munkakörök"), {"_2_2_me_b"}},
             {QStringLiteral("2.2.5.2. Ergonómiai kóroki tényezők"), {"_2_2_me_2"}},
             {QStringLiteral("2.2.5.3. Fokozott pszichés terhelés"), {"_2_2_me_3"}},
             {QStringLiteral("2.2.5.3.1. Ebből képernyős munka"), {"_2_2_me_3_1"}},
             {QStringLiteral("2.2.5. Nem optimális igénybevételnek kitett munkavállalók száma"), {"_2_2_me_ossz"}}}};
}

// The lines have one, two or three fields. Values fill the columns from the left, so the single
// counters _3_1_za and _3_1_ta stand in the first column.
Block fitnessBlock()
{
    return {QStringLiteral("4.1. Alkalmassági vizsgálatok"),
            {QStringLiteral("Alkalmas"), QStringLiteral("Nem alkalmas"), QStringLiteral("Ideiglenesen nem alkalmas")},
            {{QStringLiteral("4.1.1. Előzetes"), {"_3_1_ea_a", "_3_1_ea_na", "_3_1_ea_ia"}},
             {QStringLiteral("4.1.2. Időszakos"), {"_3_1_ia_a", "_3_1_ia_na", "_3_1_ia_ia"}},
             {QStringLiteral("4.1.3. Soron kívüli"), {"_3_1_sa_a", "_3_1_sa_na", "_3_1_sa_ia"}},
             {QStringLiteral("4.1.4. Záróvizsgálat"), {"_3_1_za"}},
             {QStringLiteral("4.1.5. Külföldi munkavállalás"), {"_3_1_ka_a", "_3_1_ka_na"}},
             {QStringLiteral("4.1.6. Gépjárművezetői"), {"_3_1_ga_a", "_3_1_ga_na"}},
             {QStringLiteral("4.1.7. Fegyvertartási"), {"_3_1_la_a", "_3_1_la_na"}},
             {QStringLiteral("4.1.8. Egyéb alkalmassági vizsgálat"), {"_3_1_ta"}}}};
}

// The caption numbers do not follow the field numbers: 4.2.1 reads _3_2_g_03, while 4.2.8 reads
// _3_2_g_01. The pairs are therefore written out and cannot be produced by a loop as in the other
// sections.
Block careBlock()
{
    return {QStringLiteral("4.2. Gondozói tevékenység"),
            {QStringLiteral("Létszám")},
            {{QStringLiteral("4.2. Összesen:"), {"_3_2_g_ossz"}},
             {QStringLiteral("4.2.1. Szív- és érrendszeri betegek"), {"_3_2_g_03"}},
             {QStringLiteral("4.2.2. Mozgásszervi betegek"), {"_3_2_g_04"}},
             {QStringLiteral("4.2.3. Anyagcsere-betegek"), {"_3_2_g_05"}},
             {QStringLiteral("4.2.4. Idegrendszeri betegek"), {"_3_2_g_06"}},
             {QStringLiteral("4.2.5. Légzőrendszeri betegek"), {"_3_2_g_07"}},
             {QStringLiteral("4.2.6. Emésztőszervi betegek"), {"_3_2_g_08"}},
             {QStringLiteral("4.2.7. Vulnerábilis csoportok"), {"_3_2_g_09"}},
             {QStringLiteral("4.2.8. Foglalkozási betegek"), {"_3_2_g_01"}},
             {QStringLiteral("4.2.9. Rehabilitáltak"), {"_3_2_g_02"}},
             {QStringLiteral("4.2.10. Egyéb"), {"_3_2_g_10"}}}};
}

// Continues the _3_2_g_ series of careBlock with 11 and 12, although it is printed as a section of
// its own.
Block urgentBlock()
{
    return {QStringLiteral("4.3. Sürgős ellátás"),
            {QStringLiteral("Esetszám")},
            {{QStringLiteral("4.3.1. Munkabaleset miatti ellátás"), {"_3_2_g_11"}},
             {QStringLiteral("4.3.2. Heveny megbetegedés miatti ellátás"), {"_3_2_g_12"}}}};
}

// The order of kinds is tied to the field numbers: Hepatitis B is third and reads _3_3_v_03. It
// differs from the column order of the vaccination log. The last line is added by hand because its
// field _3_3_v_egyeb has no number.
Block vaccinationBlock()
{
    const QStringList kinds{QStringLiteral("Hastífusz"), QStringLiteral("Kullancsencephalitis"),
                            QStringLiteral("Hepatitis B"), QStringLiteral("Hepatitis A"), QStringLiteral("Veszettség"),
                            QStringLiteral("Diftéria"), QStringLiteral("Tetanusz"), QStringLiteral("Meningococcus"),
                            QStringLiteral("Influenza")};
    Block b{QStringLiteral("3.6. Védőoltások"), {QStringLiteral("Oltások száma")}, {{QStringLiteral("3.6.2. Összesen:"), {"_3_3_v_ossz"}}}};
    for (int i = 0; i < 9; ++i)
        b.lines.push_back({QStringLiteral("3.6.2.%1. %2").arg(i + 1).arg(kinds[i]), {QStringLiteral("_3_3_v_") + num2(i + 1)}});
    b.lines.push_back({QStringLiteral("3.6.3. Egyéb"), {"_3_3_v_egyeb"}});
    return b;
}

QLabel* note(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setItalic(true);
    l->setFont(f);
    return l;
}

QLabel* heading(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() + 1);
    l->setFont(f);
    return l;
}

} // namespace

// Builds the whole window in an order that matters: the grid and the panels first, then the list
// set-up, which needs the date edit from buildSettingsPanel, then the handlers that follow the
// current row, and the reports last.
TFormNaplo_Statisztika::TFormNaplo_Statisztika(core::App& app, QWidget* parent)
    : TFormSablon02(app, parent), ZQueryNaplo_Statisztika(&dm().ZConnection), ZQueryPartner(&dm().ZConnection)
{
    setObjectName(QStringLiteral("FormNaplo_Statisztika"));
    setWindowTitle(QStringLiteral("Statisztika"));
    PrintLayouts = 4;
    ClientFillsForm = true;
    setMinimumSize(1180, 800);

    ZQueryNaplo_Statisztika.setObjectName(QStringLiteral("ZQueryNaplo_Statisztika"));
    // Lists the rows of one user, in the order of their statistics date. SetInsertDefaults writes
    // naplo_statisztika_userkod into a new row; without it the row would not match this condition
    // the next time the query is opened.
    ZQueryNaplo_Statisztika.setSql(QStringLiteral("select *\nfrom naplo_statisztika\n"
                                                  "where (naplo_statisztika_userkod=:ukod)\n"
                                                  "order by datum_lekerdezes"));
    ZQueryNaplo_Statisztika.updateTable = kTable;
    ZQueryNaplo_Statisztika.keyField = kKey;
    ZQueryPartner.setObjectName(QStringLiteral("ZQueryPartner"));
    ZQueryPartner.setSql(QStringLiteral("select partner_kod, nev, telepules\nfrom partner\norder by nev, partner_kod"));
    ZQueryPartner.readOnly = true;

    DBGrid->setDataSource(&DataSourceNaplo_Statisztika);
    DBGrid->addColumn(QStringLiteral("datum_lekerdezes"), QStringLiteral("Lekérdezés időpontja"), 150);
    DBGrid->addColumn(QStringLiteral("datum_kezdes"), QStringLiteral("Lekérdezés kezdete"), 150);
    DBGrid->addColumn(QStringLiteral("datum_befejezes"), QStringLiteral("Lekérdezés vége"), 150);
    DBGrid->addColumn(QStringLiteral("partner_nev"), QStringLiteral("Partner"), 320);
    DBGrid->setMinimumHeight(110);
    DBGrid->setMaximumHeight(150);

    // The section menu on the left, the panels beside it.
    auto* row = new QHBoxLayout(PanelAlap);
    row->setContentsMargins(2, 2, 2, 2);
    auto* menu = new QVBoxLayout;
    menu->setSpacing(1);
    row->addLayout(menu);
    PanelStack = new QStackedWidget(PanelAlap);
    PanelStack->setObjectName(QStringLiteral("PanelStack"));
    row->addWidget(PanelStack, 1);
    // One caption per panel, in the order in which the panels are appended to Panels further down.
    // SpeedButtonClick uses one index for both lists, so a new section needs its caption and its
    // panel at the same position.
    const QStringList captions{QStringLiteral("1.1. - 1.7. Orvosok száma"),
                               QStringLiteral("1.8. Ellátott gazdálkodó egységek"),
                               QStringLiteral("1.9. Összes ellátott munkavállaló"),
                               QStringLiteral("1.10. Ellátott ágazatok"),
                               QStringLiteral("2.1. Fizikai megterhelés"),
                               QStringLiteral("2.2. Munkahelyi kóroki tényezők"),
                               QStringLiteral("4.1. Alkalmassági vizsgálatok"),
                               QStringLiteral("4.2. Gondozói tevékenység"),
                               QStringLiteral("4.3. Sürgős ellátás"),
                               QStringLiteral("3.6. Védőoltások"),
                               QStringLiteral("Lekérdezési adatok beállítása")};
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = makeButton(PanelAlap, "", captions[i]);
        b->setObjectName(QStringLiteral("SpeedButton%1").arg(i + 1));
        b->setAutoRaise(true);
        b->setCheckable(true);
        // Auto-exclusive buttons with the same parent release each other, so checking one button,
        // by a click or from SpeedButtonClick, is enough to clear the previous one.
        b->setAutoExclusive(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        menu->addWidget(b);
        SectionButtons << b;
        // The index is captured by value because the loop variable is gone by the time the button
        // is clicked.
        connect(b, &QToolButton::clicked, this, [this, i] { SpeedButtonClick(i); });
    }
    menu->addStretch();

    // A panel of blocks; each block a grid of captions and counters.
    const auto blockGrid = [this](QWidget* parent, const Block& b, int staff) {
        // Row 0 is kept for the titles and column 0 for the captions, so counter c of line r lands
        // in cell (r + 1, c + 1). The layout has no parent at first; it gets one when the caller
        // adds it to the panel's layout.
        auto* g = new QGridLayout;
        g->setHorizontalSpacing(8);
        g->setVerticalSpacing(2);
        for (int c = 0; c < b.titles.size(); ++c)
            g->addWidget(new QLabel(b.titles[c], parent), 0, c + 1, Qt::AlignHCenter);
        for (int r = 0; r < b.lines.size(); ++r) {
            g->addWidget(new QLabel(b.lines[r].caption, parent), r + 1, 0);
            for (int c = 0; c < b.lines[r].fields.size(); ++c) {
                // A non-zero staff gives the label the staff colour and adds it to StaffLabels,
                // which is what makes it react to hovering and the number menu later.
                core::TDBInfoLabel* l = counter(parent, b.lines[r].fields[c], staff ? StaffColor : CounterColor);
                g->addWidget(l, r + 1, c + 1);
                if (staff)
                    StaffLabels << l;
            }
        }
        // The empty column after the last used one takes all the spare width and keeps the
        // counters next to their captions. The lines are counted as well because the chemical
        // parts have no titles: with 0 titles and one field per line, columns is 1 and column 2
        // stretches.
        int columns = int(b.titles.size());
        for (const Line& l : b.lines)
            columns = std::max(columns, int(l.fields.size()));
        g->setColumnStretch(columns + 1, 1);
        return g;
    };
    // Builds a plain section panel and appends it to both PanelStack and Panels. The position in
    // Panels decides which button opens it, so the order of the calls below is significant.
    const auto panel = [&](const char* name, const QVector<Block>& blocks, const QStringList& notes) {
        auto* w = new QWidget(PanelStack);
        w->setObjectName(QLatin1String(name));
        auto* v = new QVBoxLayout(w);
        for (const Block& b : blocks) {
            v->addWidget(heading(w, b.heading));
            v->addLayout(blockGrid(w, b, 0));
        }
        for (const QString& n : notes)
            v->addWidget(note(w, n));
        v->addStretch();
        PanelStack->addWidget(w);
        Panels << w;
        return w;
    };

    // 1.1–1.7 with the hand correction.
    {
        // Built by hand instead of through the panel helper because its labels are staff labels
        // and it also holds the entry box and the popup menu.
        auto* w = new QWidget(PanelStack);
        w->setObjectName(QStringLiteral("PanelOrvos"));
        auto* v = new QVBoxLayout(w);
        const Block b = staffBlock();
        v->addWidget(heading(w, b.heading));
        v->addLayout(blockGrid(w, b, 1));
        v->addWidget(note(w, QStringLiteral("Az egyes értékek megváltoztatásahoz kattintson a jobb egérgombbal, majd "
                                            "válassza ki a \r\nmegfelelő értéket! Egyedi érték felvétele esetén a Bevitel "
                                            "nemüpontott válassza!")));
        // The entry box starts hidden and its edit control has no field yet; MenuClick gives it
        // the field of the chosen label just before showing it.
        PanelBevitel = makePanel(w, "PanelBevitel");
        auto* e = new QHBoxLayout(PanelBevitel);
        e->setContentsMargins(4, 4, 4, 4);
        e->addWidget(new QLabel(QStringLiteral("Egyedi érték megadása:"), PanelBevitel));
        DBEditBevitel = new ui::DbEdit(PanelBevitel);
        DBEditBevitel->setObjectName(QStringLiteral("DBEditBevitel"));
        DBEditBevitel->setDataSource(&DataSourceNaplo_Statisztika);
        DBEditBevitel->setMaximumWidth(80);
        e->addWidget(DBEditBevitel);
        SpeedButton24 = makeButton(PanelBevitel, "SpeedButton24", QStringLiteral("Ablak bezárása"));
        e->addWidget(SpeedButton24);
        e->addStretch();
        PanelBevitel->hide();
        v->addWidget(PanelBevitel);
        v->addStretch();
        PanelStack->addWidget(w);
        Panels << w;
        connect(SpeedButton24, &QToolButton::clicked, this, [this] { SpeedButton24Click(); });
        PopupMenu1 = new QMenu(this);
        PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
        QStringList items;
        // Offers the numbers 0 to 10 for a direct choice; any other number goes through the last
        // item, which opens the entry box.
        for (int i = 0; i <= 10; ++i)
            items << QStringLiteral("&%1").arg(i);
        items << QStringLiteral("&Bevitel");
        for (const QString& item : items) {
            QAction* a = PopupMenu1->addAction(item);
            // Removes the mnemonic mark, so that "&7" reaches MenuClick as "7" and can be
            // converted to a number.
            connect(a, &QAction::triggered, this, [this, a] {
                QString caption = a->text();
                caption.remove(QLatin1Char('&'));
                core::Guarded([this, caption] { MenuClick(caption); });
            });
        }
        // Has to come after blockGrid has filled StaffLabels. Mouse tracking is switched on
        // because a widget otherwise gets move events only while a button is pressed, and
        // eventFilter uses them for the highlight.
        for (core::TDBInfoLabel* l : StaffLabels) {
            l->setMouseTracking(true);
            l->installEventFilter(this);
            l->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(l, &QWidget::customContextMenuRequested, this, [this, l](const QPoint& at) {
                // Set before the menu opens, since MenuClick learns from CurrentLabel which field
                // to change. The popup call returns at once, so the choice arrives later through
                // the action's signal.
                CurrentLabel = l;
                PopupMenu1->popup(l->mapToGlobal(at));
            });
        }
    }
    panel("PanelGazdalkodo", {sizeBlock()},
          {QStringLiteral("A helyes működéshez a Partnereknél ki kell töltve lennie a Létszámkategóriának!")});
    panel("PanelMunkavallalo", {classBlock()},
          {QStringLiteral("A helyes működéshez a Dolgozónál legyen beállítva a foglalkozás-egészségügyi osztály!"),
           QStringLiteral("A Gazdálkodó egység száma lehet több, mint az 1.8 helyen megállapított Gazdálkodó ")
               + QStringLiteral("egység szám, mivel egy Partnernél lehet több féle (A, B, C, D) osztályú dolgozó is!"),
           QStringLiteral("Tehát 1 Partner több helyre is beszámolódhat!")});
    {
        // 1.10 in three columns: A–I, J–R, S–U.
        auto* w = new QWidget(PanelStack);
        w->setObjectName(QStringLiteral("PanelAgazat"));
        auto* v = new QVBoxLayout(w);
        const Block all = sectorBlock(false);
        v->addWidget(heading(w, all.heading));
        auto* cols = new QHBoxLayout;
        for (const auto& [from, to] : {std::pair{0, 9}, std::pair{9, 18}, std::pair{18, 21}}) {
            // The second argument of mid is a length, not an end position: the pairs give 9, 9 and
            // 3 lines, together the 21 sectors.
            Block part{QString(), {QStringLiteral("Létszám")}, all.lines.mid(from, to - from)};
            cols->addLayout(blockGrid(w, part, 0));
            cols->addSpacing(16);
        }
        v->addLayout(cols);
        v->addWidget(note(w, QStringLiteral("A helyes működéshez a Partnereknél ki kell töltve lennie a TEAOR kódnak!")));
        v->addWidget(note(w, QStringLiteral("1.8.1.1 - 1.8.4.1 sorok összege egyenlő az 1.10 ponthoz tartozó A - U sorok összegével")));
        v->addStretch();
        PanelStack->addWidget(w);
        Panels << w;
    }
    panel("PanelFizikai", {physicalBlock()},
          {QStringLiteral("A helyes működéshez a dolgozóknál lenni kell Alapstátusznak felvéve!")});
    {
        // 2.2 on a page control.
        auto* w = new QWidget(PanelStack);
        w->setObjectName(QStringLiteral("PanelKoroki"));
        auto* v = new QVBoxLayout(w);
        v->addWidget(heading(w, QStringLiteral("2.2. Munkahelyi kóroki tényezők")));
        PageControl22 = new core::TPageControl(w);
        PageControl22->setObjectName(QStringLiteral("PageControl1"));
        v->addWidget(PageControl22, 1);
        const auto page = [&](const QString& title, const QVector<Block>& blocks) {
            auto* p = new QWidget;
            auto* pv = new QVBoxLayout(p);
            for (const Block& b : blocks) {
                pv->addWidget(heading(p, b.heading));
                pv->addLayout(blockGrid(p, b, 0));
            }
            pv->addStretch();
            PageControl22->addTab(p, title);
            return p;
        };
        page(QStringLiteral("Fizikai"), {agentsBlock()});
        {
            auto* p = new QWidget;
            auto* pv = new QVBoxLayout(p);
            pv->addWidget(heading(p, QStringLiteral("2.2.2. Kémiai kóroki tényezők")));
            pv->addLayout(blockGrid(p, Block{QString(), {QStringLiteral("Létszám")},
                                             {{QStringLiteral("2.2.2. Összesen:"), {"_2_2_mk_ossz"}}}},
                                    0));
            auto* cols = new QHBoxLayout;
            const QVector<Line> lines = chemicalLines();
            for (int c = 0; c < 4; ++c) {
                // Spreads the 29 lines over four columns: they start at 0, 8, 16 and 24 and hold
                // 8, 8, 8 and 5 lines. Another number of chemicals would need another length for
                // the last column.
                const int from = c * 8, n = c < 3 ? 8 : 5;
                QVector<Line> part = lines.mid(from, n);
                for (Line& l : part)
                    l.caption = l.caption.section(QLatin1Char(' '), 1) + QStringLiteral(" (") +
                                l.caption.section(QLatin1Char(' '), 0, 0).chopped(1) + QLatin1Char(')');
                cols->addLayout(blockGrid(p, Block{QString(), {}, part}, 0));
                cols->addSpacing(10);
            }
            pv->addLayout(cols);
            pv->addStretch();
            PageControl22->addTab(p, QStringLiteral("Kémiai"));
        }
        page(QStringLiteral("Biológiai"), {biologicalBlock()});
        page(QStringLiteral("Fokozott pszichés"), {mentalBlock()});
        page(QStringLiteral("Járványügyi"), {epidemicBlock()});
        page(QStringLiteral("Egyéb"), {otherStrainBlock()});
        PanelStack->addWidget(w);
        Panels << w;
    }
    panel("PanelAlkalmassagi", {fitnessBlock()}, {});
    panel("PanelGondozoi", {careBlock()}, {});
    panel("PanelSurgos", {urgentBlock()}, {});
    panel("PanelOltas", {vaccinationBlock()}, {});
    // Creates DBDateEditLekerdezes among others, so it has to run before SetUpList receives that
    // pointer. The panel goes last, matching the last caption.
    PanelStack->addWidget(buildSettingsPanel());
    Panels << PanelStack->widget(PanelStack->count() - 1);

    core::RecordList::Config list;
    list.query = &ZQueryNaplo_Statisztika;
    list.source = &DataSourceNaplo_Statisztika;
    list.keyField = kKey;
    list.orderKey = kKey;
    list.findOnDigits = false;
    list.defaultEmployee = false;
    list.defaultEmployerAndSite = false;
    list.defaultBooleansFalse = false;
    list.defaultDatumKelt = false;
    list.fields = {{QStringLiteral("datum_lekerdezes"), QStringLiteral("Lekérdezés időpontja")},
                   {QStringLiteral("datum_kezdes"), QStringLiteral("Lekérdezés kezdete")},
                   {QStringLiteral("datum_befejezes"), QStringLiteral("Lekérdezés vége")},
                   {QStringLiteral("partner_nev"), QStringLiteral("Partner")}};
    SetUpList(list, DBDateEditLekerdezes);

    // Insert: the settings panel comes to the front before the row is made.
    ZQueryNaplo_Statisztika.beforeInsert = [this](db::DataSet&) { SpeedButtonClick(SettingsPanel()); };

    // Enter in the grid edits the row and leaves the focus in the grid.
    auto listKeys = DBGrid->onKeyPress;
    // Replaces the grid's key handler but keeps the previous one in listKeys, so keys other than a
    // plain Enter behave as before. Enter with a modifier also goes to the old handler.
    DBGrid->onKeyPress = [this, listKeys](QKeyEvent* e) {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
            // EditRecord finds no first edit control while the pointer is null, which is how the
            // focus stays in the grid. The pointer is put back afterwards so that other ways of
            // editing still have their control.
            const QPointer<QWidget> first = List.firstEdit;
            List.firstEdit = nullptr;
            core::Guarded([this] { List.EditRecord(); });
            List.firstEdit = first;
            return true;
        }
        return listKeys ? listKeys(e) : false;
    };
    DBGrid->installEventFilter(this);

    // The selector, the employer drop-down and the filter box follow the row.
    const auto follow = [this] {
        // Neither call writes to the row, so following it does not put it into edit. All four
        // signals below are needed: moving to another row, a changed value, a changed state and
        // opening or closing each alter what the boxes should show.
        ShowYear();
        syncPartnerCombo();
    };
    connect(&DataSourceNaplo_Statisztika, &db::DataSource::scrolled, this, follow);
    connect(&DataSourceNaplo_Statisztika, &db::DataSource::dataChanged, this, follow);
    connect(&DataSourceNaplo_Statisztika, &db::DataSource::stateChanged, this, follow);
    connect(&DataSourceNaplo_Statisztika, &db::DataSource::activeChanged, this, follow);
    buildReports();
}

TFormNaplo_Statisztika::~TFormNaplo_Statisztika() = default;

// Makes one right-aligned label bound to a field of the current row. The object name is built from
// the field, for example DBInfoLabel_1_8_ossz, so a field shown in two blocks yields two labels of
// the same name.
core::TDBInfoLabel* TFormNaplo_Statisztika::counter(QWidget* parent, const QString& field, int color)
{
    auto* l = new core::TDBInfoLabel(parent);
    l->setObjectName(QStringLiteral("DBInfoLabel") + field);
    l->setDataSource(&DataSourceNaplo_Statisztika);
    l->setDataField(field);
    l->setColor(color);
    l->setAlignment(Qt::AlignRight);
    l->setFixedWidth(56);
    return l;
}

// Builds the panel with the date, year, employer filter, progress bars and start button. It stores
// the controls in members that ShowYear, syncPartnerCombo and Button1Click work with later, and
// leaves it to the constructor to add the returned widget to the stack.
QWidget* TFormNaplo_Statisztika::buildSettingsPanel()
{
    auto* w = new QWidget(PanelStack);
    w->setObjectName(QStringLiteral("PanelBeallitas"));
    auto* v = new QVBoxLayout(w);
    v->addWidget(heading(w, QStringLiteral("Lekérdezés adatainak beállítása")));
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    v->addLayout(form);
    db::DataSource* src = &DataSourceNaplo_Statisztika;
    DBDateEditLekerdezes = ui::bound<ui::DbDateEdit>(w, QStringLiteral("DBDateEditLekerdezes"), src,
                                                     QStringLiteral("datum_lekerdezes"));
    DBDateEditLekerdezes->setMaximumWidth(120);
    core::AttachDateEditHelpers(DBDateEditLekerdezes);
    form->addRow(QStringLiteral("Statisztika keltezése:"), DBDateEditLekerdezes);
    ComboBox1 = new QComboBox(w);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The list offers 2008 up to next year, and the box is editable so that another year can be
    // typed. NoInsert keeps typed years from being added to the list.
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    for (int y = 2008; y <= QDate::currentDate().year() + 1; ++y)
        ComboBox1->addItem(QString::number(y));
    ComboBox1->setMaximumWidth(90);
    // activated is emitted when the user picks an item, not when the code sets the index, so
    // ShowYear cannot trigger a change through it. A typed year is taken over on Enter by the
    // connection below.
    connect(ComboBox1, &QComboBox::activated, this,
            [this](int i) { core::Guarded([this, i] { ComboBox1Change(ComboBox1->itemText(i)); }); });
    connect(ComboBox1->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { core::Guarded([this] { ComboBox1Change(ComboBox1->currentText()); }); });
    form->addRow(QStringLiteral("Lekérdezés éve:"), ComboBox1);
    // Reuses the counter label for a date, then replaces its name and widens it from 56 to 110, as
    // a date needs more room than a number. The dates are displayed here but set through the year
    // box.
    DBInfoLabelKezdes = counter(w, QStringLiteral("datum_kezdes"), core::TDBInfoLabel::DefaultColor);
    DBInfoLabelKezdes->setObjectName(QStringLiteral("DBInfoLabelKezdes"));
    DBInfoLabelKezdes->setFixedWidth(110);
    form->addRow(QStringLiteral("Lekérdezés kezdeti időpontja (alaphelyzetben 01. 01.) :"), DBInfoLabelKezdes);
    DBInfoLabelBefejezes = counter(w, QStringLiteral("datum_befejezes"), core::TDBInfoLabel::DefaultColor);
    DBInfoLabelBefejezes->setObjectName(QStringLiteral("DBInfoLabelBefejezes"));
    DBInfoLabelBefejezes->setFixedWidth(110);
    form->addRow(QStringLiteral("Lekérdezés befejező időpontja (alaphelyzetben 12. 31.) :"), DBInfoLabelBefejezes);
    auto* filter = new QHBoxLayout;
    DBCheckBox1 = ui::bound<ui::DbCheckBox>(w, QStringLiteral("DBCheckBox1"), src, QStringLiteral("filter_partner"));
    DBCheckBox1->setText(QStringLiteral("Partnerre szűrés"));
    filter->addWidget(DBCheckBox1);
    ComboBoxPartner = new QComboBox(w);
    ComboBoxPartner->setObjectName(QStringLiteral("DBLookupComboBox1"));
    ComboBoxPartner->setMinimumWidth(320);
    // Hidden until the filter box is checked; DBCheckBox1Click and syncPartnerCombo both set the
    // visibility from the check state.
    ComboBoxPartner->hide();
    filter->addWidget(ComboBoxPartner, 1);
    form->addRow(QString(), filter);
    connect(DBCheckBox1, &QCheckBox::toggled, this, [this] { DBCheckBox1Click(); });
    connect(ComboBoxPartner, &QComboBox::activated, this, [this](int i) { core::Guarded([this, i] { PartnerChosen(i); }); });
    ProgressBar1 = new QProgressBar(w);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    form->addRow(QStringLiteral("Fő lekérdezési folyamat:"), ProgressBar1);
    ProgressBar2 = new QProgressBar(w);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    ProgressBar2->setValue(0);
    form->addRow(QStringLiteral("Alfolyamat:"), ProgressBar2);
    Button1 = new QPushButton(QStringLiteral("Statisztikai gyűjtés indítása"), w);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, [this] { core::Guarded([this] { Button1Click(); }); });
    v->addWidget(Button1, 0, Qt::AlignLeft);
    v->addStretch();
    return w;
}

// Tells whether there is a record whose fields can be read or set. The Insert state is tested
// separately so that a first record still being entered counts although the query is otherwise
// empty.
bool TFormNaplo_Statisztika::hasRow() const
{
    return ZQueryNaplo_Statisztika.isActive()
           && (!ZQueryNaplo_Statisztika.isEmpty() || ZQueryNaplo_Statisztika.state() == db::State::Insert);
}

// Prepares the window each time it is shown. The employer list is read afresh and put into the
// combo box before the base class runs, so that syncPartnerCombo can find the current row's
// employer among the items.
void TFormNaplo_Statisztika::FormShow()
{
    core::LocateLoggedInUser(app());
    if (!dm().ZQueryTulajdonos.isActive())
        dm().ZQueryTulajdonos.open();
    ZQueryPartner.close();
    ZQueryPartner.open();
    ComboBoxPartner->clear();
    for (ZQueryPartner.first(); !ZQueryPartner.eof(); ZQueryPartner.next()) {
        const QString nev = ZQueryPartner.fieldByName(QStringLiteral("nev")).asString();
        const QString town = ZQueryPartner.fieldByName(QStringLiteral("telepules")).asString();
        // The visible text carries the town to tell employers of the same name apart, as in "Name
        // (Town)", or the name alone when the town is empty. The key is stored as the item's data
        // and the plain name under the next role, because PartnerChosen writes the name without
        // the town.
        ComboBoxPartner->addItem(town.isEmpty() ? nev : nev + QStringLiteral(" (") + town + QLatin1Char(')'),
                                 ZQueryPartner.fieldByName(QStringLiteral("partner_kod")).value());
        ComboBoxPartner->setItemData(ComboBoxPartner->count() - 1, nev, Qt::UserRole + 1);
    }
    TFormSablon02::FormShow();
    PanelBevitel->hide();
    SpeedButtonClick(0);
    ProgressBar1->setValue(0);
    ProgressBar2->setValue(0);
}

void TFormNaplo_Statisztika::FormClose()
{
    TFormSablon02::FormClose();
    ZQueryPartner.close();
}

void TFormNaplo_Statisztika::SpeedButtonHelpClick()
{
    app().forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), HelpContext}});
}

void TFormNaplo_Statisztika::AfterOpenList()
{
    ShowYear();
    syncPartnerCombo();
}

// Brings a section to the front and checks its button, which also covers calls that do not come
// from a click. An index outside Panels is ignored. The sub-pages of 2.2 go back to the first tab
// on each visit.
void TFormNaplo_Statisztika::SpeedButtonClick(int index)
{
    if (index < 0 || index >= Panels.size())
        return;
    PanelStack->setCurrentWidget(Panels[index]);
    SectionButtons[index]->setChecked(true);
    if (Panels[index]->objectName() == QLatin1String("PanelKoroki"))
        PageControl22->setCurrentIndex(0);
}

// Fills a new row: the user's key, today as the statistics date, the whole current year as the
// period, and the staff numbers from the owner record. In 2024, for example, the period runs from
// 2024-01-01 to 2024-12-31.
void TFormNaplo_Statisztika::SetInsertDefaults()
{
    db::Query& q = ZQueryNaplo_Statisztika;
    if (const db::DataSet* user = List.UserRow())
        q.fieldByName(QStringLiteral("naplo_statisztika_userkod")).setValue(user->fieldByName(QStringLiteral("user_kod")).value());
    const QDate today = QDate::currentDate();
    q.fieldByName(QStringLiteral("datum_lekerdezes")).setValue(today);
    q.fieldByName(QStringLiteral("datum_kezdes")).setValue(QDate(today.year(), 1, 1));
    q.fieldByName(QStringLiteral("datum_befejezes")).setValue(QDate(today.year(), 12, 31));
    ShowYear();
    // The staff numbers from the owner record; a text that is no whole number
    // stops here, with the defaults before it kept.
    db::Query& owner = dm().ZQueryTulajdonos;
    if (!owner.isActive())
        owner.open();
    // Without an owner record the staff fields are left untouched; the user and date defaults set
    // above remain.
    if (owner.isEmpty())
        return;
    for (int i = 0; i < kOwnerStaff.size(); ++i) {
        const QString text = owner.fieldByName(kOwnerStaff[i]).asString().trimmed();
        // An empty text leaves its field unset and does not write 0; the loop goes on with the
        // next one.
        if (text.isEmpty())
            continue;
        bool ok = false;
        const int n = text.toInt(&ok);
        if (!ok) {
            ui::Dialogs::message(QStringLiteral("A tulajdonos adatai között a(z) %1 mező értéke („%2”) nem egész szám!")
                                     .arg(kOwnerStaff[i], text));
            return;
        }
        // The index links the two lists: alk_o_uszak stands at i = 2 and fills _1_3_orvos.
        q.fieldByName(QStringLiteral("_1_%1_orvos").arg(i + 1)).setValue(n);
    }
}

// Shows the year of datum_kezdes in the year box, or an empty text when there is no row or no
// valid date. It reads the row and leaves it unchanged.
void TFormNaplo_Statisztika::ShowYear()
{
    if (!ComboBox1)
        return;
    QString year;
    if (hasRow()) {
        const QDate d = ZQueryNaplo_Statisztika.fieldByName(QStringLiteral("datum_kezdes")).asDate();
        if (d.isValid())
            year = QString::number(d.year());
    }
    // Blocks the box's signals for the rest of the method, so that displaying a year is not taken
    // for the user choosing one.
    const QSignalBlocker block(ComboBox1);
    const int i = ComboBox1->findText(year);
    // A year in the list is selected. Any other, such as 2005, and the empty text are not found
    // and are written into the edit line instead.
    if (i >= 0)
        ComboBox1->setCurrentIndex(i);
    else
        ComboBox1->setEditText(year);
}

// Takes over a picked or typed year by setting the period to its first and last day. Text that is
// not a number from 1 to 9999 gives a message, and ShowYear puts the stored year back. Without a
// row nothing is written. The change stays in the row being edited; this method does not post it.
void TFormNaplo_Statisztika::ComboBox1Change(const QString& text)
{
    bool ok = false;
    const int year = text.trimmed().toInt(&ok);
    if (!ok || year < 1 || year > 9999) {
        ui::Dialogs::message(QStringLiteral("„%1” nem érvényes évszám!").arg(text.trimmed()));
        ShowYear();
        return;
    }
    if (!hasRow())
        return;
    db::Query& q = ZQueryNaplo_Statisztika;
    if (!q.isEditing())
        q.edit();
    q.fieldByName(QStringLiteral("datum_kezdes")).setValue(QDate(year, 1, 1));
    q.fieldByName(QStringLiteral("datum_befejezes")).setValue(QDate(year, 12, 31));
}

void TFormNaplo_Statisztika::DBCheckBox1Click()
{
    ComboBoxPartner->setVisible(DBCheckBox1->checkState() == Qt::Checked);
}

// Selects the row's employer in the drop-down by its key. With no row, a null partner_kod or a key
// that is not in the list, the index stays at -1 and the box shows no choice. It also renews the
// visibility, since moving to another row can change the filter box.
void TFormNaplo_Statisztika::syncPartnerCombo()
{
    if (!ComboBoxPartner)
        return;
    const QSignalBlocker block(ComboBoxPartner);
    int index = -1;
    if (hasRow()) {
        const db::Field& kod = ZQueryNaplo_Statisztika.fieldByName(QStringLiteral("partner_kod"));
        if (!kod.isNull())
            index = ComboBoxPartner->findData(kod.value());
    }
    ComboBoxPartner->setCurrentIndex(index);
    ComboBoxPartner->setVisible(DBCheckBox1->checkState() == Qt::Checked);
}

// Stores the chosen employer's key and name in the row. The name is saved too because the grid and
// the printout read partner_nev from the statistics row itself; a later renaming of the partner
// does not reach rows already saved.
void TFormNaplo_Statisztika::PartnerChosen(int index)
{
    if (index < 0 || !hasRow())
        return;
    db::Query& q = ZQueryNaplo_Statisztika;
    if (!q.isEditing())
        q.edit();
    q.fieldByName(QStringLiteral("partner_kod")).setValue(ComboBoxPartner->itemData(index));
    q.fieldByName(QStringLiteral("partner_nev")).setValue(ComboBoxPartner->itemData(index, Qt::UserRole + 1));
}

// Highlights the staff label under the mouse and remembers it in CurrentLabel. Each event is
// passed on to the base class afterwards, so the filter watches without swallowing anything
// itself.
bool TFormNaplo_Statisztika::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* l = qobject_cast<core::TDBInfoLabel*>(watched); l && StaffLabels.contains(l)) {
        if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
            // Restores the label highlighted before, in case it still has the hover colour when
            // the next one is entered.
            if (CurrentLabel && CurrentLabel != l)
                CurrentLabel->setColor(StaffColor);
            CurrentLabel = l;
            l->setColor(HoverColor);
        } else if (event->type() == QEvent::Leave) {
            // Only the colour is reset. CurrentLabel keeps its value, because the mouse leaves the
            // label on its way to the popup menu and MenuClick still needs to know the label.
            l->setColor(StaffColor);
        }
    } else if (watched == DBGrid && event->type() == QEvent::FocusIn) {
        // Entering the grid puts the stored year back into the box, which discards a year that was
        // typed but not confirmed with Enter.
        ShowYear();
    }
    return TFormSablon02::eventFilter(watched, event);
}

// Applies a menu choice to the label in CurrentLabel. A number is written straight into the
// label's field, putting the row into edit if necessary; "Bevitel" binds the entry box to that
// field and opens it for typing. Nothing is posted here.
void TFormNaplo_Statisztika::MenuClick(const QString& caption)
{
    if (!CurrentLabel || !hasRow())
        return;
    db::Query& q = ZQueryNaplo_Statisztika;
    if (caption == QLatin1String("Bevitel")) {
        // The binding has to change before the box is shown, since one edit control serves all the
        // staff fields and would otherwise still edit the previous one.
        DBEditBevitel->setDataField(CurrentLabel->dataField());
        PanelBevitel->show();
        DBEditBevitel->setFocus();
        return;
    }
    bool ok = false;
    const int n = caption.toInt(&ok);
    if (!ok)
        return;
    if (!q.isEditing())
        q.edit();
    q.fieldByName(CurrentLabel->dataField()).setValue(n);
}

void TFormNaplo_Statisztika::SpeedButton24Click()
{
    PanelBevitel->hide();
}

// Runs the collection for the current row: makes sure there is a row in edit, checks the period
// and the filter, computes the counters, writes them and posts. Each early return leaves the row
// unposted, so the user can correct the settings and start again.
void TFormNaplo_Statisztika::Button1Click()
{
    db::Query& q = ZQueryNaplo_Statisztika;
    if (!q.isActive())
        return;
    ui::WaitCursor wait;
    // With an empty list the button starts a new record by itself. hasRow is asked again
    // afterwards because the insertion may not have led to a row.
    if (q.isEmpty() && q.state() != db::State::Insert)
        List.InsertRecord();
    if (!hasRow())
        return;
    if (!q.isEditing())
        q.edit();
    // The settings are read from the row and not from the controls, so the run uses what is stored
    // with the statistics and shown in its list entry.
    StatisticsQuery query;
    query.start = q.fieldByName(QStringLiteral("datum_kezdes")).asDate();
    query.end = q.fieldByName(QStringLiteral("datum_befejezes")).asDate();
    query.filterPartner = q.fieldByName(QStringLiteral("filter_partner")).asBool();
    query.partner = q.fieldByName(QStringLiteral("partner_kod")).value();
    // PeriodProblem answers with a text for the user; an empty text means the period can be used.
    const QString problem = PeriodProblem(query.start, query.end);
    if (!problem.isEmpty()) {
        ui::Dialogs::message(problem);
        return;
    }
    // The filter can be switched on without an employer having been chosen, and the run stops here
    // in that case. With the filter off, a stored partner_kod does not hinder the run.
    if (query.filterPartner && query.partner.isNull()) {
        ui::Dialogs::message(QStringLiteral("Válassza ki a Partnert, akire a statisztikát szűrni kell!"));
        return;
    }
    // Clears both progress bars when the method is left from here on, through the error return as
    // well as the normal end. It is declared after the checks, so a rejected setting does not
    // touch the bars. On an error the bars are cleared after the message box closes.
    struct Reset {
        TFormNaplo_Statisztika* f;
        ~Reset()
        {
            f->ProgressBar1->setValue(0);
            f->ProgressBar2->setValue(0);
        }
    } reset{this};
    QHash<QString, qint64> counters;
    try {
        // The main bar counts finished stages. The second bar has just two positions: empty while
        // stages remain and full when done reaches stages.
        counters = ComputeStatistics(dm().ZConnection, query, [this](int done, int stages) {
            ProgressBar1->setRange(0, stages);
            ProgressBar1->setValue(done);
            ProgressBar2->setRange(0, 1);
            ProgressBar2->setValue(done < stages ? 0 : 1);
            // Lets the bars repaint during the long run. User input is excluded, so the button
            // cannot be pressed a second time and the row cannot be changed by hand in the middle
            // of the computation.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const db::Error& e) {
        // The row stays in edit, its counters as they were.
        ui::Dialogs::messageBox(e.message(), QGuiApplication::applicationDisplayName(), ui::Dialogs::Buttons::Ok,
                                ui::Dialogs::Icon::Error);
        return;
    }
    // Each key is used as a field name, so every counter that ComputeStatistics returns needs a
    // field in the query. A field without a counter in the result keeps its value. The loop starts
    // only after the computation has succeeded, so a failed run cannot leave half of the numbers
    // behind.
    for (auto it = counters.cbegin(); it != counters.cend(); ++it)
        q.fieldByName(it.key()).setValue(it.value());
    SpeedButtonClick(0);
    List.PostRecord();
}

// --- the printout --------------------------------------------------------------

namespace {

// Lines of captions and counter values down a band, in millimetres.
class Writer {
public:
    // Keeps a reference to the band and a pointer to the data set, so both must outlive the
    // writer. x and width bound the area it writes into, which allows two writers side by side on
    // one band.
    Writer(report::Band& band, db::DataSet* row, double x, double width)
        : m_band(band), m_row(row), m_x(x), m_width(width)
    {
    }
    // The current height from the top of the band. Each method moves it down by what it has
    // written; callers read it to size the band and may set it to start lower.
    double y = 0;
    static constexpr double Step = 4.2;

    // Takes 7 in all: 1.5 of space above and 5.5 for the text of height 5.
    void heading(const QString& text)
    {
        y += 1.5;
        m_band.addText(text, {m_x, y, m_width, 5}, report::arial(10, report::Bold), Qt::AlignLeft | Qt::AlignVCenter);
        y += 5.5;
    }
    void titles(const QStringList& titles)
    {
        const double w = valueWidth(int(titles.size()));
        for (int i = 0; i < titles.size(); ++i)
            m_band.addText(titles[i], {valueLeft(int(titles.size()), i), y, w, Step}, report::arial(7, report::Bold),
                           Qt::AlignRight | Qt::AlignVCenter);
        y += Step;
    }
    // Writes a caption and its values on one row of height Step. columns is the column count of
    // the whole block, not of this line, so that values stay under their titles even when the line
    // has fewer of them.
    void line(const ::registers::Line& l, int columns)
    {
        // The caption gets what the values leave over. In a width of 190 with three columns, 72 is
        // reserved, so the caption is 116 wide after its indent of 2.
        m_band.addText(l.caption, {m_x + 2, y, m_width - columns * 24.0 - 2, Step}, report::arial(8),
                       Qt::AlignLeft | Qt::AlignVCenter);
        for (int i = 0; i < l.fields.size(); ++i) {
            report::Element& e = m_band.addField(l.fields[i], {valueLeft(columns, i), y, valueWidth(columns), Step},
                                                 report::arial(8, report::Bold), Qt::AlignRight | Qt::AlignVCenter);
            // The field is tied to the statistics row explicitly, so its value comes from the
            // record that is current when the report is prepared.
            e.dataSet = m_row;
            e.name = l.fields[i];
        }
        m_band.addHLine(m_x + 2, y + Step, m_width - 2, report::Pen{0.1});
        y += Step;
    }
    void block(const Block& b, bool withHeading = true)
    {
        if (withHeading)
            heading(b.heading);
        // Counts at least one column, so that a block without titles still has room for its values
        // on the right.
        const int columns = std::max<int>(1, int(b.titles.size()));
        if (!b.titles.isEmpty())
            titles(b.titles);
        for (const ::registers::Line& l : b.lines)
            line(l, columns);
    }

private:
    double valueWidth(int) const { return 22; }
    // Columns are measured from the right edge, 24 apart and 22 wide, which leaves a gap of 2.
    // With x = 0, width 190 and three columns they start at 118, 142 and 166. A block with one
    // column has its values in the rightmost place.
    double valueLeft(int columns, int i) const { return m_x + m_width - (columns - i) * 24.0; }

    report::Band& m_band;
    db::DataSet* m_row;
    double m_x, m_width;
};

} // namespace

// Lays out the four reports once, from the same block builders as the panels. The elements hold
// field names and no values, so the layout can be reused for any row. A counter added to a builder
// shows up on paper wherever that builder is printed.
void TFormNaplo_Statisztika::buildReports()
{
    db::DataSet* row = &ZQueryNaplo_Statisztika;
    for (report::Report* r : {&QuickRep1, &QuickRep2, &QuickRep3, &QuickRep4})
        r->title = QStringLiteral("Statisztika");
    // Measured on the first report and used for all four, so their pages need the same usable
    // width.
    const double W = QuickRep1.page.bandWidth();

    // 1: title, staff, 1.8, 1.9, 1.10, 2.1.
    {
        report::Band& t = QuickRep1.addBand(report::BandKind::Title, 24);
        t.addText(QStringLiteral("Statisztika"), {0, 0, W, 9}, report::arial(16, report::Bold), Qt::AlignHCenter);
        report::Element& partner = t.addField(QStringLiteral("partner_nev"), {0, 9, W, 6}, report::arial(11, report::Bold),
                                              Qt::AlignHCenter);
        partner.dataSet = row;
        partner.name = QStringLiteral("QRLabelPartner");
        report::Element& day = t.addText(QString(), {0, 16, W / 2, 5}, report::arial(9));
        day.name = QStringLiteral("QRLabelDatum");
        t.addText(QStringLiteral("Készült a Oremtalu - Hálózatos verziójával"), {W / 2, 16, W / 2, 5}, report::arial(8),
                  Qt::AlignRight | Qt::AlignVCenter);
        t.addHLine(0, 22, W, report::Pen{0.4});
        report::Band& d = QuickRep1.addBand(report::BandKind::Detail, 10);
        Writer w(d, row, 0, W);
        Block staff = staffBlock();
        staff.heading = QStringLiteral("1.1. - 1.7. Orvosok száma, szakképzettsége");
        w.block(staff);
        w.block(sizeBlock());
        // The printout shows two of the three class columns. The titles are replaced and each line
        // is cut to its first two fields, which keeps the number of fields equal to the number of
        // titles.
        Block classes = classBlock();
        classes.titles = QStringList{QStringLiteral("Dolgozói létszám"), QStringLiteral("Gazdasági egység")};
        for (::registers::Line& l : classes.lines)
            l.fields = QStringList{l.fields[0], l.fields[1]};
        w.block(classes);
        w.block(sectorBlock(true));
        w.block(physicalBlock());
        // The band was created with a provisional height of 10, as the real one is known only
        // after everything has been written. The same step closes each of the other reports.
        d.height = w.y + 2;
        // Set at print time, since both depend on the moment: the employer's name appears only if
        // the current row is filtered, and the day is the day of printing, not datum_lekerdezes.
        QuickRep1.beforePrint = [this](report::Report& r) {
            report::Band* title = r.band(report::BandKind::Title);
            title->element(QStringLiteral("QRLabelPartner"))->visible =
                ZQueryNaplo_Statisztika.fieldByName(QStringLiteral("filter_partner")).asBool();
            title->element(QStringLiteral("QRLabelDatum"))->text =
                QStringLiteral("Lekérdezés napja: ") + QLocale(QLocale::Hungarian).toString(QDate::currentDate(), QLocale::ShortFormat);
            return true;
        };
    }
    // 2: 2.2.1 – 2.2.7.
    {
        report::Band& d = QuickRep2.addBand(report::BandKind::Detail, 10);
        Writer w(d, row, 0, W);
        w.block(agentsBlock());
        w.heading(QStringLiteral("2.2.2. Kémiai kóroki tényezők"));
        w.line({QStringLiteral("2.2.2. Összesen:"), {QStringLiteral("_2_2_mk_ossz")}}, 1);
        const double top = w.y;
        const QVector<::registers::Line> chem = chemicalLines();
        // Two writers share the band, one for each half, with a gap of 6 between them. Both start
        // at the height reached by the total line above.
        Writer left(d, row, 0, W / 2 - 3), right(d, row, W / 2 + 3, W / 2 - 3);
        left.y = right.y = top;
        // The first 15 chemicals go to the left and the remaining 14 to the right, so the left
        // half ends one step of 4.2 lower.
        for (int i = 0; i < chem.size(); ++i)
            (i < 15 ? left : right).line(chem[i], 1);
        // Continues below the longer half, so that the next block does not overlap either of them.
        w.y = std::max(left.y, right.y);
        w.block(biologicalBlock());
        w.block(mentalBlock());
        // Written line by line because paper carries just three of these counters, from two
        // different blocks, and the full blocks are shown on screen only.
        w.heading(QStringLiteral("2.2.5. - 2.2.7. Egyéb kóroki tényezők"));
        w.line({QStringLiteral("2.2.5.1. Pszichoszociális kóroki tényezők"), {QStringLiteral("_2_2_me_1")}}, 1);
        w.line({QStringLiteral("2.2.6. Járványügyi szempontból kiemelt munkakörök"), {QStringLiteral("_2_2_me_j")}}, 1);
        w.line({QStringLiteral("2.2.7. Baleseti veszéllyel járó munkakörök"), {QStringLiteral("_2_2_me_b")}}, 1);
        d.height = w.y + 2;
    }
    // 3: 4.1 – 4.3.
    {
        report::Band& d = QuickRep3.addBand(report::BandKind::Detail, 10);
        Writer w(d, row, 0, W);
        w.block(fitnessBlock());
        w.block(careBlock());
        w.block(urgentBlock());
        d.height = w.y + 2;
    }
    // 4: 3.6.
    {
        report::Band& d = QuickRep4.addBand(report::BandKind::Detail, 10);
        Writer w(d, row, 0, W);
        w.block(vaccinationBlock());
        // One heading of 7, the titles of 4.2 and eleven lines of 4.2 make 57.4, and the band
        // becomes 59.4 high.
        d.height = w.y + 2;
    }
    QRCompositeReport1.title = QStringLiteral("Statisztika");
    // Empties the composite before adding, so that preparing the document again does not add the
    // four reports a second time. The order here is the order of the printed sections.
    QRCompositeReport1.onAddReports = [this](report::CompositeReport& c) {
        c.clear();
        for (report::Report* r : {&QuickRep1, &QuickRep2, &QuickRep3, &QuickRep4})
            c.add(*r);
    };
}

// Prepares the four reports as one document; PreviewReport shows exactly this result.
report::Document TFormNaplo_Statisztika::PrepareDocument()
{
    return QRCompositeReport1.prepare();
}

void TFormNaplo_Statisztika::PreviewReport()
{
    report::preview(PrepareDocument());
}

} // namespace registers
