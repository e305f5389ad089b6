/*
 * Builds the medical history forms: illnesses, allergies, medicines, complaints, spirometry and
 * audiometry. Each constructor hands TFormAnamnezis a descriptor naming the table, caption and
 * list columns, then fills m_own with editors bound to DataSourceList, calls SetUp with one of
 * them and lays out a report band from the same fields. The two measuring forms leave this to
 * TFormMeasures and supply only a MeasureGrid, a text field and labels. A field name therefore
 * appears in the editor and again in the band, and both must change together.
 */
#include "basedata/medical_history.h"

#include "core/app.h"
#include "core/formregistry.h"
#include "core/texthelpers.h"
#include "platform/ui/db_controls.h"

#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

namespace basedata {

namespace {

// One caption for the datum_kelt column in the descriptors. The edit rows and the printed labels
// use their own literal, which ends in a colon.
const QString kDatum = QStringLiteral("Dátum");

// Packs the arguments for the base constructor, so that a form can write its descriptor inside the
// initialiser list. Only the spirometry and audiometry forms pass a report title.
AnamnezisDescriptor descriptor(const char* table, const char* caption, QVector<core::ListField> columns,
                               const char* reportTitle = "")
{
    AnamnezisDescriptor d;
    // The table name is read byte by byte as Latin-1, so keep it plain ASCII. Captions and titles
    // carry accents and must go through fromUtf8.
    d.table = QLatin1String(table);
    d.caption = QString::fromUtf8(caption);
    // The columns came in by value, so moving them on spares a second copy of the vector.
    d.columns = std::move(columns);
    d.reportTitle = QString::fromUtf8(reportTitle);
    return d;
}

// Makes the editor for datum_kelt. Its object name is fixed, so a form should have only one. The
// pointer is returned because the complaints form passes it on to SetUp.
ui::DbDateEdit* dateEdit(QWidget* parent, db::DataSource* src)
{
    auto* edit = ui::bound<ui::DbDateEdit>(parent, QStringLiteral("DBDateEditDatum"), src, QStringLiteral("datum_kelt"));
    core::AttachDateEditHelpers(edit);
    return edit;
}

// The object name is made from the field: panasz gives DBMemo_panasz, and the default gives
// DBMemo_megjegyzes. Two memos on different fields of one form would thus keep distinct names.
ui::DbMemo* memo(QWidget* parent, db::DataSource* src, const QString& field = QStringLiteral("megjegyzes"))
{
    auto* m = ui::bound<ui::DbMemo>(parent, QStringLiteral("DBMemo_") + field, src, field);
    m->setMinimumHeight(90);
    return m;
}

} // namespace

// The table is built on the first call and lives until the program ends. TFormMeasures keeps only
// a reference to it, so a temporary returned here would leave that reference dangling.
const MeasureGrid& MeasureGrid::Spirometry()
{
    // Each row gives the screen heading, the printed heading and two fields. The fields follow the
    // order of the column headings: the _n field stands under Normál and the _k field under Kóros.
    // Swapping one pair would store values under the wrong heading.
    static const MeasureGrid g{
        {QStringLiteral("Normál"), QStringLiteral("Kóros")},
        {{QStringLiteral("FVC"), QStringLiteral("FVC"), {QStringLiteral("fvc_n"), QStringLiteral("fvc_k")}},
         {QStringLiteral("FEV1"), QStringLiteral("FEV1"), {QStringLiteral("fev_n"), QStringLiteral("fev_k")}},
         {QStringLiteral("FEV1%"), QStringLiteral("FEV 1%"), {QStringLiteral("fevs_n"), QStringLiteral("fevs_k")}},
         {QStringLiteral("PEF"), QStringLiteral("PEF"), {QStringLiteral("pef_n"), QStringLiteral("pef_k")}},
         {QStringLiteral("25/75"), QStringLiteral("25/75"), {QStringLiteral("szam_n"), QStringLiteral("szam_k")}},
         {QStringLiteral("FET"), QStringLiteral("FET"), {QStringLiteral("fet_n"), QStringLiteral("fet_k")}}}};
    return g;
}

// Generates the rows instead of listing them, because the field names follow the position of the
// frequency. The lambda runs once, on the first call.
const MeasureGrid& MeasureGrid::Audiometry()
{
    static const MeasureGrid g = [] {
        MeasureGrid m{{QStringLiteral("Bal [dB]"), QStringLiteral("Jobb [dB]")}, {}};
        const int hz[] = {125, 250, 500, 1000, 2000, 4000, 6000, 8000};
        // The bound must match the number of frequencies in hz. Field numbers start at 1: i = 3
        // takes 1000, giving the heading "1000 Hz" and the fields b4 (Bal) and j4 (Jobb).
        // Reordering hz would attach stored values to other frequencies.
        for (int i = 0; i < 8; ++i) {
            const QString h = QStringLiteral("%1 Hz").arg(hz[i]);
            // Screen and print share one heading here, unlike the FEV1% row of the spirometry
            // table.
            m.rows.push_back({h, h, {QStringLiteral("b%1").arg(i + 1), QStringLiteral("j%1").arg(i + 1)}});
        }
        return m;
    }();
    return g;
}

// --- surgeries ---------------------------------------------------------------------

TFormDolgozok_Mutet::TFormDolgozok_Mutet(core::App& app, QWidget* parent)
    : TFormAnamnezis(app,
                     descriptor("dolgozo_mutet", "Műtétek, betegségek",
                                {{QStringLiteral("who"), QStringLiteral("BNO")},
                                 {QStringLiteral("nev"), QStringLiteral("Műtét, betegség")},
                                 {QStringLiteral("datum_kelt"), kDatum}}),
                     parent)
{
    setObjectName(QStringLiteral("FormDolgozok_Mutet"));
    // The query belongs to the base class, and ZQueryDolgozo_Mutet in the header is just a
    // reference to it. Setting the object name gives that one query its form-specific name.
    ZQueryList.setObjectName(QStringLiteral("ZQueryDolgozo_Mutet"));
    db::DataSource* src = &DataSourceList;
    auto* form = new QFormLayout(m_own);
    // The code edit and its button share one form row. The stretch added last takes the spare
    // width, so the button stays beside the edit.
    auto* bno = new QHBoxLayout;
    bno->addWidget(ui::bound<ui::DbEdit>(m_own, QStringLiteral("DBEditWho"), src, QStringLiteral("who")));
    NyilvSpeedButton = makeButton(m_own, "NyilvSpeedButton", QStringLiteral("..."), QStringLiteral("BNO kód kiválasztása"));
    bno->addWidget(NyilvSpeedButton);
    bno->addStretch(1);
    form->addRow(QStringLiteral("BNO:"), bno);
    DBEditNev = ui::bound<ui::DbEdit>(m_own, QStringLiteral("DBEditNev"), src, QStringLiteral("nev"));
    form->addRow(QStringLiteral("Műtét, betegség:"), DBEditNev);
    form->addRow(QStringLiteral("Dátum:"), dateEdit(m_own, src));
    form->addRow(QStringLiteral("Megjegyzés:"), memo(m_own, src));
    // The form is the context object, so the connection ends with it and the captured pointer is
    // not used afterwards.
    connect(NyilvSpeedButton, &QToolButton::clicked, this, [this] { core::Guarded([this] { NyilvSpeedButtonClick(); }); });
    // SetUp gets the name edit, although the code edit stands above it.
    SetUp(DBEditNev);

    // Rectangles are x, y, width and height. On the first line each label ends where its value
    // begins: the date label covers 146 to 159 and its value 159 to 180. The closing rule at 23
    // lies one unit inside the band's height of 24.
    report::Band& b = DetailBand(24);
    addLabel(b, QStringLiteral("BNO:"), {0, 1, 12, 5});
    addValue(b, QStringLiteral("who"), {12, 1, 20, 5});
    addLabel(b, QStringLiteral("Műtét, betegség:"), {34, 1, 30, 5});
    addValue(b, QStringLiteral("nev"), {64, 1, 80, 5});
    addLabel(b, QStringLiteral("Dátum:"), {146, 1, 13, 5});
    addValue(b, QStringLiteral("datum_kelt"), {159, 1, 21, 5});
    addMemoUnder(b, QStringLiteral("Megjegyzés:"), QStringLiteral("megjegyzes"), 7);
    b.addHLine(0, 23, QuickRep1.page.bandWidth());
}

// Works in two ways. If the list has a row, the picker receives the query as its target; if it is
// empty, the picker receives a null target and the choice is read back from its properties and
// written below.
void TFormDolgozok_Mutet::NyilvSpeedButtonClick()
{
    core::FormRegistry& forms = app().forms();
    // The pointer is fetched before opening because the result is read from this same form object
    // afterwards.
    QDialog* picker = forms.form(QStringLiteral("TFormFixdata_BNO"));
    // Without an open query there is neither a row to fill nor a list to insert into.
    if (!picker || !ZQueryList.isActive())
        return;
    // The picker writes into a row that exists: with an empty list it could
    // not, so its choice is written here into a new row with its defaults.
    forms.open(QStringLiteral("TFormFixdata_BNO"),
               {{QStringLiteral("PickerMode"), true},
                {QStringLiteral("TargetDataSet"), QVariant::fromValue<QObject*>(ZQueryList.isEmpty() ? nullptr : &ZQueryList)}});
    // Rows in the list mean the picker had its target, so nothing is left to write. On an empty
    // list only a SelectResult of 0 goes on to the insertion.
    if (!ZQueryList.isEmpty() || picker->property("SelectResult").toInt() != 0)
        return;
    // SelectedText holds code and name in one string. It is copied before the insertion, so the
    // later steps do not depend on the picker.
    const QString chosen = picker->property("SelectedText").toString();
    InsertRecord();
    // InsertRecord may end without a row in edit state. Setting fields would then have no row to
    // go to, so the choice is dropped.
    if (!ZQueryList.isEditing())
        return;
    // The first four characters are the code and the rest is the name: "J450Asthma" gives who =
    // "J450" and nev = "Asthma". With four characters or fewer nev becomes empty. The values are
    // only set here; this method does not post the row.
    field(QStringLiteral("who")).setValue(chosen.left(4));
    field(QStringLiteral("nev")).setValue(chosen.mid(4));
}

// --- allergies, medicines, complaints -------------------------------------------------

TFormDolgozo_Allergia::TFormDolgozo_Allergia(core::App& app, QWidget* parent)
    : TFormAnamnezis(app,
                     descriptor("dolgozo_allergia", "Ismert allergiák",
                                {{QStringLiteral("nev"), QStringLiteral("Allergia")}, {QStringLiteral("datum_kelt"), kDatum}}),
                     parent)
{
    setObjectName(QStringLiteral("FormDolgozo_Allergia"));
    ZQueryList.setObjectName(QStringLiteral("ZQueryDolgozo_Allergia"));
    db::DataSource* src = &DataSourceList;
    auto* form = new QFormLayout(m_own);
    auto* nev = ui::bound<ui::DbEdit>(m_own, QStringLiteral("DBEditNev"), src, QStringLiteral("nev"));
    form->addRow(QStringLiteral("Allergia"), nev);
    form->addRow(QStringLiteral("Dátum:"), dateEdit(m_own, src));
    form->addRow(QStringLiteral("Megjegyzés:"), memo(m_own, src));
    SetUp(nev);

    // The name and date share the line at 1, the memo starts at 7, and the rule at 17 closes a
    // band of 18.
    report::Band& b = DetailBand(18);
    addLabel(b, QStringLiteral("Allergia:"), {0, 1, 20, 5});
    addValue(b, QStringLiteral("nev"), {20, 1, 120, 5});
    addLabel(b, QStringLiteral("Dátum:"), {146, 1, 13, 5});
    addValue(b, QStringLiteral("datum_kelt"), {159, 1, 21, 5});
    addMemoUnder(b, QStringLiteral("Megjegyzés:"), QStringLiteral("megjegyzes"), 7);
    b.addHLine(0, 17, QuickRep1.page.bandWidth());
}

// The allergy layout with one more field, tipus, which appears in the list, on the screen and in
// print.
TFormDolgozo_Gyogyszer::TFormDolgozo_Gyogyszer(core::App& app, QWidget* parent)
    : TFormAnamnezis(app,
                     descriptor("dolgozo_gyogyszer", "Gyógyszerek",
                                {{QStringLiteral("nev"), QStringLiteral("Gyógyszer")},
                                 {QStringLiteral("datum_kelt"), kDatum},
                                 {QStringLiteral("tipus"), QStringLiteral("Típus")}}),
                     parent)
{
    setObjectName(QStringLiteral("FormDolgozo_Gyogyszer"));
    ZQueryList.setObjectName(QStringLiteral("ZQueryDolgozo_Gyogyszer"));
    db::DataSource* src = &DataSourceList;
    auto* form = new QFormLayout(m_own);
    auto* nev = ui::bound<ui::DbEdit>(m_own, QStringLiteral("DBEditNev"), src, QStringLiteral("nev"));
    form->addRow(QStringLiteral("Gyógyszer:"), nev);
    DBComboBoxTipus = ui::bound<ui::DbComboBox>(m_own, QStringLiteral("DBComboBoxTipus"), src, QStringLiteral("tipus"));
    // Editable, so the user can also type a kind other than the two offered.
    DBComboBoxTipus->setEditable(true);
    DBComboBoxTipus->addItems({QStringLiteral("szedett gyógyszer"), QStringLiteral("felírt gyógyszer")});
    form->addRow(QStringLiteral("Típus:"), DBComboBoxTipus);
    form->addRow(QStringLiteral("Dátum:"), dateEdit(m_own, src));
    form->addRow(QStringLiteral("Megjegyzés:"), memo(m_own, src));
    SetUp(nev);

    // The type needs a second line at 7, which moves the memo down to 13 and makes the band 24
    // high, against 18 for allergies.
    report::Band& b = DetailBand(24);
    addLabel(b, QStringLiteral("Gyógyszer"), {0, 1, 20, 5});
    addValue(b, QStringLiteral("nev"), {20, 1, 120, 5});
    addLabel(b, QStringLiteral("Dátum:"), {146, 1, 13, 5});
    addValue(b, QStringLiteral("datum_kelt"), {159, 1, 21, 5});
    addLabel(b, QStringLiteral("Típus:"), {0, 7, 20, 5});
    addValue(b, QStringLiteral("tipus"), {20, 7, 80, 5});
    addMemoUnder(b, QStringLiteral("Megjegyzés:"), QStringLiteral("megjegyzes"), 13);
    b.addHLine(0, 23, QuickRep1.page.bandWidth());
}

// A complaint has no name field: the list shows just the date, and the text itself is kept in the
// memo field panasz.
TFormDolgozo_Panasz::TFormDolgozo_Panasz(core::App& app, QWidget* parent)
    : TFormAnamnezis(app, descriptor("dolgozo_panasz", "Panaszok", {{QStringLiteral("datum_kelt"), kDatum}}), parent)
{
    setObjectName(QStringLiteral("FormDolgozo_Panasz"));
    ZQueryList.setObjectName(QStringLiteral("ZQueryDolgozo_Panasz"));
    db::DataSource* src = &DataSourceList;
    auto* form = new QFormLayout(m_own);
    // The date is the first editor here, so it takes the place of the name edit in the call to
    // SetUp.
    auto* date = dateEdit(m_own, src);
    form->addRow(QStringLiteral("Dátum:"), date);
    form->addRow(QStringLiteral("Panaszok leírása:"), memo(m_own, src, QStringLiteral("panasz")));
    SetUp(date);

    report::Band& b = DetailBand(18);
    addLabel(b, QStringLiteral("Dátum:"), {0, 1, 13, 5});
    addValue(b, QStringLiteral("datum_kelt"), {13, 1, 30, 5});
    addMemoUnder(b, QStringLiteral("Megjegyzés:"), QStringLiteral("panasz"), 7);
    b.addHLine(0, 17, QuickRep1.page.bandWidth());
}

// --- spirometry, audiometry ---------------------------------------------------------------

TFormMeasures::TFormMeasures(core::App& app, const AnamnezisDescriptor& d, const MeasureGrid& grid,
                             const QString& textField, const QString& screenLabel, const QString& reportLabel,
                             QWidget* parent)
    : TFormAnamnezis(app, d, parent), Grid(grid)
{
    // Grid is a reference and is read throughout this constructor, so the caller's table must
    // outlive the form. Both derived forms pass one of the static tables.
    db::DataSource* src = &DataSourceList;
    auto* columns = new QHBoxLayout(m_own);
    auto* form = new QFormLayout;
    columns->addLayout(form, 1);
    auto* text = ui::bound<ui::DbEdit>(m_own, QStringLiteral("DBEdit_") + textField, src, textField);
    form->addRow(screenLabel, text);
    form->addRow(QStringLiteral("Dátum:"), dateEdit(m_own, src));
    form->addRow(QStringLiteral("Megjegyzés:"), memo(m_own, src));

    // The edit grid: headings of the rows on light green, of the columns on light blue.
    auto* cells = new QGridLayout;
    columns->addLayout(cells);
    // Makes a centred label on a coloured ground. The label is a child of m_own, which deletes it.
    auto heading = [this](const QString& text, const char* colour) {
        auto* l = new QLabel(text, m_own);
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
        l->setStyleSheet(QStringLiteral("background-color: %1; padding: 2px 6px;").arg(QLatin1String(colour)));
        return l;
    };
    // Column headings start at grid column 1, because column 0 holds the row headings. The corner
    // cell stays empty.
    for (int c = 0; c < 2; ++c)
        cells->addWidget(heading(Grid.columnHeadings[c], "#BCDEF5"), 0, c + 1);
    // Row r of the table goes to grid row r + 1, below the headings. In the audiometry table r = 3
    // puts "1000 Hz" in grid row 4, with b4 in column 1 and j4 in column 2.
    for (int r = 0; r < Grid.rows.size(); ++r) {
        cells->addWidget(heading(Grid.rows[r].screenHeading, "#C0FFC0"), r + 1, 0);
        for (int c = 0; c < 2; ++c) {
            const QString f = Grid.rows[r].fields[c];
            auto* e = ui::bound<ui::DbEdit>(m_own, QStringLiteral("DBEdit_") + f, src, f);
            e->setMaximumWidth(90);
            cells->addWidget(e, r + 1, c + 1);
        }
    }
    // The empty row after the last one takes the spare height, so the measured rows stay together
    // at the top.
    cells->setRowStretch(Grid.rows.size() + 1, 1);
    SetUp(text);

    // The detail: the text, date and memo at the left, the ruled table at the right.
    const double W = QuickRep1.page.bandWidth();
    // One heading column and two value columns of 25 make 75, which is why the table starts at W -
    // 75: it ends exactly at the band's right edge. Changing a width means changing that offset
    // too.
    const double rowH = 5, tableX = W - 75, headW = 25, cellW = 25;
    // One row more than the data, for the headings: six spirometry rows give 35, eight audiometry
    // rows give 45. The band is then 39 or 49 high.
    const double tableH = rowH * (Grid.rows.size() + 1);
    report::Band& b = DetailBand(tableH + 4);
    addLabel(b, reportLabel, {0, 1, 33, 5});
    // Starting at 33 with a width of tableX - 35, the value ends at tableX - 2, just short of the
    // table.
    addValue(b, textField, {33, 1, tableX - 35, 5});
    addLabel(b, QStringLiteral("Dátum:"), {0, 7, 13, 5});
    addValue(b, QStringLiteral("datum_kelt"), {13, 7, 30, 5});
    addLabel(b, QStringLiteral("Megjegyzés:"), {0, 13, 30, 5});
    // Placed directly instead of through addMemoUnder, because the width must stop 4 units before
    // the table. The data set and the name are therefore set here by hand.
    report::Element& m = b.addMemoField(QStringLiteral("megjegyzes"), {0, 18, tableX - 4, 5}, report::arial(10, report::Bold));
    m.dataSet = &ZQueryList;
    m.name = QStringLiteral("megjegyzes");
    const report::Font n = report::arial(9);
    const report::Font bold = report::arial(9, report::Bold);
    for (int c = 0; c < 2; ++c)
        b.addText(Grid.columnHeadings[c], {tableX + headW + c * cellW, 1, cellW, rowH}, bold, Qt::AlignCenter).frame =
            report::AllSides;
    for (int r = 0; r < Grid.rows.size(); ++r) {
        // The heading row covers 1 to 6, so row 0 starts at 6. The last audiometry row, r = 7,
        // starts at 41 and ends at 46, which is 1 + tableH.
        const double y = 1 + rowH * (r + 1);
        report::Element& h = b.addText(Grid.rows[r].reportHeading, {tableX, y, headW, rowH}, bold, Qt::AlignCenter);
        h.frame = report::AllSides;
        // Numbered from 0 in table order, so the name follows the row's position and not its
        // heading.
        h.name = QStringLiteral("Row%1").arg(r);
        for (int c = 0; c < 2; ++c) {
            report::Element& v = addValue(b, Grid.rows[r].fields[c], {tableX + headW + c * cellW, y, cellW, rowH}, report::Plain, 9);
            v.align = Qt::AlignCenter;
            v.frame = report::AllSides;
        }
    }
    // Two units below the table's bottom edge and one above the end of the band.
    b.addHLine(0, tableH + 3, W);
}

// Adds no controls of its own: the table, the grid and the text field oxigen are all passed to
// TFormMeasures. The object names are set afterwards, once the base has built the query.
TFormDolgozo_Spirometria::TFormDolgozo_Spirometria(core::App& app, QWidget* parent)
    : TFormMeasures(app,
                    descriptor("dolgozo_spirometria", "Spirometriai vizsgálatok", {{QStringLiteral("datum_kelt"), kDatum}},
                               "Spirometria"),
                    MeasureGrid::Spirometry(), QStringLiteral("oxigen"), QStringLiteral("Oxigén saturáció:"),
                    QStringLiteral("Oxigén saturáció:"), parent)
{
    setObjectName(QStringLiteral("FormDolgozo_Spirometria"));
    ZQueryList.setObjectName(QStringLiteral("ZQueryDolgozo_Spirometria"));
}

// Same construction with the audiometry grid and the text field beszed. The screen and the print
// word its label differently, which is why TFormMeasures takes two labels.
TFormDolgozo_Audio::TFormDolgozo_Audio(core::App& app, QWidget* parent)
    : TFormMeasures(app,
                    descriptor("dolgozo_audio", "Audiometriai vizsgálatok", {{QStringLiteral("datum_kelt"), kDatum}},
                               "Audiometria"),
                    MeasureGrid::Audiometry(), QStringLiteral("beszed"), QStringLiteral("Suttogott beszéd:"),
                    QStringLiteral("Suttogó beszéd:"), parent)
{
    setObjectName(QStringLiteral("FormDolgozo_Audio"));
    ZQueryList.setObjectName(QStringLiteral("ZQueryDolgozo_Audio"));
}

} // namespace basedata
