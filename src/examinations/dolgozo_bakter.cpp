/*
 * Edits and prints requests for a bacteriological examination on top of TFormVizsgalat, which gets
 * its table, filter and extra columns through a descriptor. The constructor builds the input
 * fields and, through buildRequestForm, a printed page whose labels are created by name, some of
 * them empty. FormShow then ties the job grid to the employee form and fills the read-only labels.
 * At print time the composite report adds QuickRep1, and its beforePrint callback writes the
 * current row, employee, employer, owner and user data into the named labels and boxes. Those
 * names are the link between building and filling, so both sides must spell them alike.
 */
#include "examinations/dolgozo_bakter.h"

#include "core/app.h"
#include "core/currentemployee.h"
#include "core/formregistry.h"
#include "core/texthelpers.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

namespace examinations {

namespace {

// Evaluated as an argument of the base constructor, so it is complete before the body of this
// form's constructor runs. The column names given here are spelled again as plain strings in bound
// controls, CopyJob calls or the print code, so renaming a column means changing each of those
// places too.
VizsgalatDescriptor bakterDescriptor()
{
    VizsgalatDescriptor d;
    d.table = QStringLiteral("dolgozo_bakter");
    // The inner quotes belong to the condition, and the value has to match the stored text
    // including its accents.
    d.alapFilter = QStringLiteral("vizsgalatfajta = 'Vizsgálatkérés'");
    d.pickerWritesDate = false;
    d.dateToday = true;
    d.defaultAlairas = false;
    // With no signer kept for the request, QuickRep1BeforePrint takes the name, code and stamp
    // number from userValue, so a reprint shows what userValue returns at that moment.
    d.hasSigner = false;
    d.hasMunkahely = false;
    d.deleteSecondLine = QStringLiteral("Minden a dolgozóhoz kapcsolodó adat törlésre kerül!");
    d.dateLabel = QStringLiteral("Dátum");
    // Pairs of column name and Hungarian caption.
    d.extraFields = {{QStringLiteral("kelthely"), QStringLiteral("Kelt helye")},
                     {QStringLiteral("feorszam"), QStringLiteral("Feor")},
                     {QStringLiteral("feorszoveg"), QStringLiteral("Beosztás")}};
    return d;
}

// Positions are 1-based character places in the source text and groups says how many boxes stand
// together, so the group sizes have to add up to the number of places picked. "1-3,5-7,9-11" picks
// nine characters and goes with {3, 3, 3}; characters 4 and 8 get no box.
report::Boxes boxes(const QString& positions, const QVector<int>& groups, int padTo = 0, QChar padChar = QLatin1Char(' '))
{
    report::Boxes b = report::boxLayout(positions, groups, padTo, report::Pad::Right, false, padChar);
    // The box table's coordinates are worked out from these three sizes. Making boxes wider or
    // gaps larger can push a row into the text printed to its right.
    b.boxWidth = 5;
    b.boxHeight = 6;
    b.groupGap = 3;
    return b;
}

} // namespace

// The combo box offers these texts and the print compares the stored value with them, so rewording
// an entry leaves older rows with no match on the form. The order also fixes the label numbers
// QRLabelEllatas1 to QRLabelEllatas6 and their places on the page.
const QStringList TFormDolgozo_Bakteriologia::CareTypes{
    QStringLiteral("Járóbetegszakellátás (alapellátás)"), QStringLiteral("Fekvőbeteg szakellátás"),
    QStringLiteral("Államközi szerz. alapján ellátott"),  QStringLiteral("Menekült"),
    QStringLiteral("Menedékes"),                          QStringLiteral("Nem biztosított")};

// The first string of each entry is the key that QuickRep1BeforePrint passes to Boxes->set, so the
// two lists must change together.
QVector<report::BoxGroup> TFormDolgozo_Bakteriologia::BoxTable()
{
    // name, first box, boxes (characters, groups, padding), caption and its place.
    report::Boxes naplo = boxes(QStringLiteral("1-8,10-11"), {8, 2}, 10);
    naplo.separator = QStringLiteral("/");
    // A row ends at its first box plus 5 for each box and 3 for each gap between groups. The TAJ
    // number runs from 25 to 25 + 9 * 5 + 2 * 3 = 76, clear of the birth date caption at 88. The
    // four postcode boxes end at 45, just before the address text that starts at 50.
    return {
        {QStringLiteral("bekuldo_kod"), {30, 39}, boxes(QStringLiteral("1-9"), {4, 1, 2, 2}),
         QStringLiteral("Beküldő kód:"), {0, 39, 30, 6}},
        {QStringLiteral("pecsetszam"), {70, 47}, boxes(QStringLiteral("1-5"), {5}),
         QStringLiteral("Vizsgálatkérő orvos kódja (pecsétszám): "), {0, 47, 70, 6}},
        {QStringLiteral("nev"), {25, 60}, boxes(QStringLiteral("1-25"), {25}, 25), QStringLiteral("Beteg neve: "),
         {0, 60, 25, 6}},
        {QStringLiteral("taj"), {25, 69}, boxes(QStringLiteral("1-3,5-7,9-11"), {3, 3, 3}), QStringLiteral("TAJ száma:"),
         {0, 69, 25, 6}},
        {QStringLiteral("datum_szuletes"), {116, 69}, boxes(QStringLiteral("1-8"), {4, 2, 2}),
         QStringLiteral("Születési ideje:"), {88, 69, 28, 6}},
        {QStringLiteral("isz"), {25, 89}, boxes(QStringLiteral("1-4"), {4}), QStringLiteral("Lakcíme:"), {0, 89, 25, 6}},
        {QStringLiteral("naploszam"), {55, 98}, naplo, QStringLiteral("Ellátás azonosító (Naplószám):"), {0, 98, 55, 6}},
    };
}

TFormDolgozo_Bakteriologia::TFormDolgozo_Bakteriologia(core::App& app, QWidget* parent)
    : TFormVizsgalat(app, bakterDescriptor(), parent)
{
    setObjectName(QStringLiteral("FormDolgozo_Bakteriologia"));
    setWindowTitle(QStringLiteral("Bakteriológiai vizsgálat"));
    db::DataSource* src = &DataSourceVizsgalat;

    auto* columns = new QHBoxLayout(m_own);
    columns->setContentsMargins(0, 0, 0, 0);
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    // Whose request: read only, from the employee and the employer.
    auto info = [this](const char* name) {
        // Selectable by mouse so that the values can be copied although they cannot be edited. The
        // labels are not bound to a data source, so showEmployee has to fill them.
        auto* l = new QLabel(m_own);
        l->setObjectName(QLatin1String(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    LabelTaj = info("LabelTaj");
    LabelSzuletes = info("LabelSzuletes");
    LabelCim = info("LabelCim");
    LabelMhely = info("LabelMhely");
    LabelMhely->setWordWrap(true);
    left->addRow(QStringLiteral("TAJ:"), LabelTaj);
    left->addRow(QStringLiteral("Születés ideje:"), LabelSzuletes);
    left->addRow(QStringLiteral("Cím:"), LabelCim);
    left->addRow(QStringLiteral("Mhely:"), LabelMhely);

    DBDateEditKelt = ui::bound<ui::DbDateEdit>(m_own, QStringLiteral("DBDateEditKelt"), src, QStringLiteral("datum_kelt"));
    core::AttachDateEditHelpers(DBDateEditKelt);
    left->addRow(QStringLiteral("Kelt:"), DBDateEditKelt);
    DBComboBoxEllatas = ui::bound<ui::DbComboBox>(m_own, QStringLiteral("DBComboBoxEllatas"), src, QStringLiteral("ellatastipusa"));
    // Filled from the same list the print compares with, so a picked entry matches exactly one
    // label there.
    DBComboBoxEllatas->addItems(CareTypes);
    left->addRow(QStringLiteral("Ellátás típusa, térítési kat.:"), DBComboBoxEllatas);

    auto* job = new QHBoxLayout;
    auto* code = ui::bound<ui::DbEdit>(m_own, QStringLiteral("DBEditFeorszam"), src, QStringLiteral("feorszam"));
    // The job code and title are not typed in; they come from the grid through CopyJob, which is
    // given these same two column names. That keeps a code and its title from being edited apart.
    code->setReadOnly(true);
    code->setMaximumWidth(60);
    auto* title = ui::bound<ui::DbEdit>(m_own, QStringLiteral("DBEditFeorszoveg"), src, QStringLiteral("feorszoveg"));
    title->setReadOnly(true);
    job->addWidget(code);
    job->addWidget(title, 1);
    right->addRow(QStringLiteral("Tevékenységi kör:"), job);
    DBGridFEOR = new ui::DbGrid(m_own);
    DBGridFEOR->setObjectName(QStringLiteral("DBGridFEOR"));
    DBGridFEOR->addColumn(QStringLiteral("feor"), QStringLiteral("FEOR szám"));
    DBGridFEOR->addColumn(QStringLiteral("beosztas"), QStringLiteral("Beosztás"));
    DBGridFEOR->setMaximumHeight(110);
    // Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter, so both are
    // tested. Other keys return false and are left to the grid.
    DBGridFEOR->onKeyPress = [this](QKeyEvent* e) {
        if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
            return false;
        // The same call as the insert button makes, so keyboard and mouse give the same result.
        core::Guarded([this] { CopyJob(QStringLiteral("feorszam"), QStringLiteral("feorszoveg"), false); });
        return true;
    };
    right->addRow(QStringLiteral("Beosztások:"), DBGridFEOR);
    auto* jobButtons = new QHBoxLayout;
    SpeedButtonFEORInsert = makeButton(m_own, "SpeedButtonFEORInsert", QStringLiteral("Dolgozó beosztásának felvétele (ENTER a listán)"),
                                       QStringLiteral("Dolgozó beosztásának felvétele (ENTER a listán)"));
    SpeedButtonFEORDelete = makeButton(m_own, "SpeedButtonFEORDelete", QStringLiteral("X"), QStringLiteral("Törlés"));
    jobButtons->addWidget(SpeedButtonFEORInsert);
    jobButtons->addWidget(SpeedButtonFEORDelete);
    jobButtons->addStretch();
    right->addRow(jobButtons);
    connect(SpeedButtonFEORInsert, &QToolButton::clicked, this,
            [this] { core::Guarded([this] { CopyJob(QStringLiteral("feorszam"), QStringLiteral("feorszoveg"), false); }); });
    // Differs from the insert button only in the last argument, which is true here.
    connect(SpeedButtonFEORDelete, &QToolButton::clicked, this,
            [this] { core::Guarded([this] { CopyJob(QStringLiteral("feorszam"), QStringLiteral("feorszoveg"), true); }); });

    // Has to run in the constructor, because it creates the labels and the box sheet that the
    // print callback uses without further setup.
    buildRequestForm();
    PrintLayouts = 1;
}

TFormDolgozo_Bakteriologia::~TFormDolgozo_Bakteriologia() = default;

// The base form is shown first, then the employee's data is added. FormDolgozok can be null, in
// which case the grid keeps the source it had and the employer label ends up empty.
void TFormDolgozo_Bakteriologia::FormShow()
{
    TFormVizsgalat::FormShow();
    if (core::CurrentEmployee* employee = app().FormDolgozok) {
        // Done before the grid is attached, so the grid starts on the reopened list.
        employee->ReopenJobList();   // the jobs the job copy offers
        DBGridFEOR->setDataSource(&employee->DataSourceDolgozo_Feor());
    }
    showEmployee();
}

// Copies the values as they are at this moment. The labels do not follow later changes of the
// employee; another FormShow is needed to refresh them.
void TFormDolgozo_Bakteriologia::showEmployee()
{
    LabelTaj->setText(Person("taj"));
    LabelSzuletes->setText(Person("datum_szuletes"));
    // A plain join keeps the separator for an empty part too, so a missing town leaves two spaces
    // in a row.
    LabelCim->setText(QStringList{Person("isz"), Person("telepules"), Person("cim")}.join(QLatin1Char(' ')));
    // Stays empty when there is no employee form, or when the partner query is closed or has no
    // row. The checks come before fieldByName because there is no record to read in those cases.
    QString employer;
    if (app().FormDolgozok) {
        db::Query& partner = app().FormDolgozok->ZQueryPartner();
        if (partner.isActive() && !partner.isEmpty())
            employer = partner.fieldByName(QStringLiteral("nev")).asString();
    }
    LabelMhely->setText(employer);
}

void TFormDolgozo_Bakteriologia::SpeedButtonHelpClick()
{
    app().forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), 425}});
}

void TFormDolgozo_Bakteriologia::PreviewReport()
{
    // Previews the composite, not QuickRep1 itself; the page gets into it through the onAddReports
    // callback set in buildRequestForm.
    QRCompositeReport1.preview();
}

// --- the request form ------------------------------------------------------------------

void TFormDolgozo_Bakteriologia::buildRequestForm()
{
    // Lays out one tall detail band with fixed coordinates. Labels given {} as text are
    // placeholders that QuickRep1BeforePrint fills by name, while the others print as written
    // here.
    QuickRep1.title = QStringLiteral("Vizsgálatkérő lap bakteriológiai vizsgálatokhoz");
    QuickRep1.page.paper = report::Paper::A4;
    QuickRep1.page.orientation = report::Orientation::Portrait;
    QuickRep1.page.left = QuickRep1.page.right = 15;
    // Widths written as W minus a left offset reach the right edge of the band and follow a change
    // of the margins. The fixed numbers do not.
    const double W = QuickRep1.page.bandWidth();
    report::Band& b = QuickRep1.addBand(report::BandKind::Detail, 250);
    CertificateLabels& l = m_rep;
    const report::Font n = report::arial(9);
    const report::Font small = report::arial(8);
    const report::Font bold = report::arial(9, report::Bold);

    l.add(b, "LabelB", QStringLiteral("B"), {0, 0, 12, 12}, report::arial(20, report::Bold), Qt::AlignCenter).frame =
        report::AllSides;
    l.add(b, "LabelCim", QStringLiteral("Vizsgálatkérő lap bakteriológiai vizsgálatokhoz"), {15, 0, W - 15, 7},
          report::arial(14, report::Bold), Qt::AlignCenter);
    l.add(b, "LabelKitoltes",
          QStringLiteral("Kérjük nyomtatott betűkkel kitölteni, kódokat beírni, ill a kívánt  kockákat jelölni."),
          {15, 7, W - 15, 5}, small, Qt::AlignCenter);
    b.addHLine(0, 14, W);

    // The sender and the addressee.
    l.add(b, "LabelBekuldo", QStringLiteral("Beküldő neve, címe, telefon, fax:"), {0, 16, 95, 5}, bold);
    l.add(b, "QRLabelBekuldoNev", {}, {0, 21, 95, 5}, n);
    l.add(b, "QRLabelBekuldoCim", {}, {0, 26, 95, 5}, n);
    l.add(b, "QRLabelBekuldoTel", {}, {0, 31, 95, 5}, n);
    l.add(b, "LabelCimzett", QStringLiteral("Címzett laboratórium:"), {105, 16, W - 105, 5}, bold);
    l.add(b, "LabelLabor1", QStringLiteral("Országos Epidemiológiai Központ"), {105, 21, W - 105, 5}, n);
    l.add(b, "LabelLabor2", QStringLiteral("1097 Budapest, Gyáli út 2-6."), {105, 26, W - 105, 5}, n);
    l.add(b, "LabelLabor3", QStringLiteral("1966 Pf. 64."), {105, 31, W - 105, 5}, n);
    l.add(b, "LabelIktato", QStringLiteral("Iktatószám: ..............................."), {105, 40, W - 105, 5}, n);
    l.add(b, "LabelBeerkezett", QStringLiteral("Beérkezett: "), {105, 47, 20, 5}, n);
    l.add(b, "LabelOra", QStringLiteral("óra ........"), {125, 47, 25, 5}, n);
    l.add(b, "LabelPerc", QStringLiteral("perc .........."), {150, 47, W - 150, 5}, n);
    b.addHLine(0, 56, W);

    // The patient.
    l.add(b, "LabelMunkahely", QStringLiteral("Munkahelye és foglalkozása:"), {0, 78, 48, 5}, n);
    l.add(b, "QRLabelMunkahely", {}, {48, 78, W - 48, 5}, n);
    l.add(b, "QRLabelFoglalkozas", {}, {48, 83, W - 48, 5}, n);
    l.add(b, "QRLabelLakcim", {}, {50, 89, W - 50, 6}, n);
    l.add(b, "LabelEllatas", QStringLiteral("Ellátás típusa, térítési kat.:"), {0, 107, 55, 5}, n);
    for (int i = 0; i < CareTypes.size(); ++i) {
        const QByteArray name = "QRLabelEllatas" + QByteArray::number(i + 1);
        const QRectF r(i < 3 ? 55 : 122, 107 + 5 * (i % 3), i < 3 ? 65 : W - 122, 5);
        l.add(b, name.constData(), CareTypes[i], r, n);
    }
    b.addHLine(0, 124, W);

    // Left for the laboratory and the doctor's hand.
    l.add(b, "LabelAnyag", QStringLiteral("Vizsgálati anyag:"), {0, 127, 40, 5}, bold);
    // Dotted writing lines at 132, 139, 146 and 153; a fifth would fall at 160, on the next
    // caption.
    for (int i = 0; i < 4; ++i)
        b.addHLine(40, 132 + 7 * i, W - 40, report::pen(0.2, Qt::DotLine));
    l.add(b, "LabelKozles", QStringLiteral("Az orvos egyéb közlése:..."), {0, 160, 50, 5}, bold);
    for (int i = 0; i < 3; ++i)
        b.addHLine(50, 165 + 7 * i, W - 50, report::pen(0.2, Qt::DotLine));

    l.add(b, "LabelDatum", QStringLiteral("Dátum:"), {0, 190, 15, 5}, n);
    l.add(b, "QRLabelDatum", {}, {15, 190, 90, 5}, n);
    b.addHLine(115, 200, 65, report::pen(0.2, Qt::DotLine));
    l.add(b, "LabelAlairas", QStringLiteral("Az orvos aláírása és pecsétje"), {115, 201, 65, 5}, n, Qt::AlignCenter);
    l.add(b, "LabelMegjegyzes", QStringLiteral("Megjegyzés: "), {0, 212, W, 5}, small);

    // Must exist before the first print, since QuickRep1BeforePrint uses the pointer directly.
    Boxes = std::make_unique<report::BoxSheet>(b, BoxTable(), report::arial(11, report::Bold), n);

    QuickRep1.beforePrint = [this](report::Report&) { return QuickRep1BeforePrint(); };
    // Emptied before adding, so that repeated previews do not pile up copies of the page.
    QRCompositeReport1.onAddReports = [this](report::CompositeReport& c) {
        c.clear();
        c.add(QuickRep1);
    };
}

// Runs for each print and rewrites the placeholders, so nothing from the previously printed
// request may be left behind. A missing source has to become an empty string and not skip its
// label.
bool TFormDolgozo_Bakteriologia::QuickRep1BeforePrint()
{
    CertificateLabels& l = m_rep;
    const db::Query& owner = dm().ZQueryTulajdonos;
    // Gives an empty string when the owner query is closed or has no row, so the lines below need
    // no checks of their own.
    auto ownerText = [&owner](const char* name) {
        return owner.isActive() && !owner.isEmpty() ? owner.fieldByName(QLatin1String(name)).asString() : QString();
    };
    l.set("QRLabelBekuldoNev", userValue("alairas_nev").toString());
    l.set("QRLabelBekuldoCim", ownerText("isz") + QLatin1Char(' ') + ownerText("telepules") + ownerText("cim"));
    // The Tel. and Fax captions are part of the text, so they print even when both numbers are
    // empty.
    l.set("QRLabelBekuldoTel", QStringLiteral("Tel.: ") + ownerText("telefon") + QStringLiteral(" Fax: ") + ownerText("fax"));

    QString employer;
    if (app().FormDolgozok) {
        db::Query& partner = app().FormDolgozok->ZQueryPartner();
        if (partner.isActive() && !partner.isEmpty())
            employer = core::JoinPresent({partner.fieldByName(QStringLiteral("nev")).asString(),
                                          partner.fieldByName(QStringLiteral("isz")).asString(),
                                          partner.fieldByName(QStringLiteral("telepules")).asString(),
                                          partner.fieldByName(QStringLiteral("cim")).asString()});
    }
    l.set("QRLabelMunkahely", employer);
    l.set("QRLabelFoglalkozas", RowText("feorszam") + QLatin1Char(' ') + RowText("feorszoveg"));
    // The postcode is left out because it prints in its own boxes just before this text.
    l.set("QRLabelLakcim", core::JoinPresent({Person("telepules"), Person("cim")}));
    const QString care = RowText("ellatastipusa");
    // Each label is set on every run, with false as well, which removes the underline of an
    // earlier request. An empty care type underlines none of them.
    for (int i = 0; i < CareTypes.size(); ++i) {
        const QByteArray name = "QRLabelEllatas" + QByteArray::number(i + 1);
        l.underline(name.constData(), care == CareTypes[i]);
    }
    // Stays a null date when no request is open, so no field is read without a row.
    const QDate kelt = ZQueryVizsgalat.isActive() && !ZQueryVizsgalat.isEmpty()
                           ? ZQueryVizsgalat.fieldByName(QStringLiteral("datum_kelt")).asDate()
                           : QDate();
    l.set("QRLabelDatum", core::PlaceDateLine(RowText("kelthely"), core::DateToText(kelt)));

    // Clears the old characters first, then sets the seven keys of BoxTable.
    Boxes->clear();
    Boxes->set(QStringLiteral("bekuldo_kod"), userValue("alairas_antsz").toString());
    Boxes->set(QStringLiteral("pecsetszam"), userValue("alairas_pecsetszam").toString());
    Boxes->set(QStringLiteral("nev"), Person("nev"));
    Boxes->set(QStringLiteral("taj"), Person("taj"));
    const QDate born = app().FormDolgozok ? app().FormDolgozok->Value(QStringLiteral("datum_szuletes")).toDate() : QDate();
    // The boxes take eight bare digits in groups of 4, 2 and 2, so the date is formatted here
    // instead of using the text shown on screen. Year 1980, month 2, day 5 becomes 19800205 and is
    // cut into 1980, 02 and 05. An unknown date leaves the boxes empty.
    Boxes->set(QStringLiteral("datum_szuletes"), born.isValid() ? born.toString(QStringLiteral("yyyyMMdd")) : QString());
    Boxes->set(QStringLiteral("isz"), Person("isz"));
    Boxes->set(QStringLiteral("naploszam"), RowText("naploszam"));
    return true;
}

} // namespace examinations
