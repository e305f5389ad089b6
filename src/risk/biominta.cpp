/*
 * Defines the questions, the answer choices and the one-page sheet of a biological agent, and the
 * form that maintains the agent catalogue with them. The question table drives both sides: the
 * form makes a check box and a combo box from each entry, and the sheet prints a table row from
 * it. The biological assessment's printout uses the same sheet with its own agents. The form's
 * constructor sets up the query first, then the bound controls, the record list and the report,
 * which is laid out once and prepared again for each print.
 */
#include "risk/biominta.h"

#include "core/app.h"
#include "core/dm.h"
#include "core/login.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/fonts.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace risk {

namespace bio {

// An entry holds the number, the screen caption, the printed text, the answer's column and the
// character's column. Its position also numbers the controls and the printed elements. The form
// gives DBComboBox8 and DBComboBox9 to the consequence and the likelihood, so an eighth question
// would clash with those names. A new entry needs its two columns in the catalogue and in
// biokockazat_pont, since both are printed through this table.
const QVector<Question>& Questions()
{
    // The sub-questions of the first item have no number; their letters a) to d) stand only in the
    // printed text. The last caption carries a line break for the check box, which the printed
    // text leaves out.
    static const QVector<Question> questions = {
        {QStringLiteral("1.)"), QStringLiteral("Biológiai kóroki tényező, ha van:"),
         QStringLiteral("Biológiai kóroki tényező, ha van:"), QStringLiteral("biologiai"), QStringLiteral("k_biologiai")},
        {QString(), QStringLiteral("Emberi megbetegedést okozhat?"), QStringLiteral("a) Emberi megbetegedést okozhat?"),
         QStringLiteral("e_megbetegedes"), QStringLiteral("k_megbetegedes")},
        {QString(), QStringLiteral("Emberi közösségben való elterjedéssel számolni kell?"),
         QStringLiteral("b) Emberi közösségben való elterjedéssel számolni kell?"), QStringLiteral("e_terjedes"),
         QStringLiteral("k_terjedes")},
        {QString(), QStringLiteral("A megbetegedés megelőzhető?"), QStringLiteral("c) A megbetegedés megelőzhető?"),
         QStringLiteral("e_megelozes"), QStringLiteral("k_megelozes")},
        {QString(), QStringLiteral("A hatásos kezelés rendelkezésre áll?"), QStringLiteral("d) A hatásos kezelés rendelkezésre áll?"),
         QStringLiteral("e_kezeles"), QStringLiteral("k_kezeles")},
        {QStringLiteral("2.)"), QStringLiteral("A biológiai tényezők csoportosítása ismert? "),
         QStringLiteral("A biológiai tényezők csoportosítása ismert? "), QStringLiteral("e_csoportositas"),
         QStringLiteral("k_csoportositas")},
        {QStringLiteral("3.)"), QStringLiteral("A csoportosításnak megfelelő védelmi intézkedés \nmegtörtént (2-4 csoport)?"),
         QStringLiteral("A csoportosításnak megfelelő védelmi intézkedés megtörtént (2-4 csoport)?"),
         QStringLiteral("e_intezkedes"), QStringLiteral("k_intezkedes")},
    };
    return questions;
}

// Choices for the "Kockázat jellege" column. The combo boxes are editable, so a stored value need
// not be one of these and code must not look it up here as if it were.
const QStringList& Characters()
{
    static const QStringList items = {QStringLiteral("Lényeges"), QStringLiteral("Lényegtelen"),
                                      QStringLiteral("Kell foglalkozni vele"), QStringLiteral("Sürgős intézkedés")};
    return items;
}

// The leading number is part of the text, and the sheet prints the column as it is stored.
// Rewording an entry therefore does not change the records that already hold the old wording.
const QStringList& Consequences()
{
    static const QStringList items = {
        QStringLiteral("1.) Figyelmeztető esemény bekövetkezése"),
        QStringLiteral("2.) Jelentéktelen sérülések"),
        QStringLiteral("3.) Enyhe lefolyású, de 8 napon túl gyógyuló"),
        QStringLiteral("4.) Súlyos, nem életveszélyes megbetegedés"),
        QStringLiteral("5.) Súlyos, életveszélyes kimenetelű megbetegedés"),
        QStringLiteral("6.) Tömeges, halálos, megbetegedés, mérgezés")};
    return items;
}

// The leading letter belongs to the text, as the number does in Consequences().
const QStringList& Likelihoods()
{
    static const QStringList items = {
        QStringLiteral("A. Elkerülhetetlen, Elfogadhatatlan kockázat"), QStringLiteral("B. Valószínű, Lényeges kockázat"),
        QStringLiteral("C. Bekövetkezhet, Mérsékelt kockázat"), QStringLiteral("D. Lehetséges, Elviselhető kockázat"),
        QStringLiteral("E. Nem valószínű, Kis (triviális) kockázat")};
    return items;
}

// Keeps an unanswered question apart from a refused one: null gives an empty cell, false "Nem",
// true "Igen". Without the first test a null would turn into false and print "Nem".
QString YesNo(const QVariant& answer)
{
    if (!answer.isValid() || answer.isNull())
        return QString();
    return answer.toBool() ? QStringLiteral("Igen") : QStringLiteral("Nem");
}

// Adds a detail band with two child bands to the report and moves y down as it places the
// elements. The row argument becomes the dataset of the data elements; fixed texts do not get it.
// Callers can therefore bind the sheet to a query that is not the report's own.
void AddAgentSheet(report::Report& r, const SheetTitles& titles, db::DataSet* row)
{
    using report::arial;
    using report::Bold;
    constexpr double W = 190;
    // The table's columns: number, question, answer, character.
    constexpr double cNo = 0, wNo = 18, cQ = 18, wQ = 102, cA = 120, wA = 22, cK = 142, wK = 48;
    constexpr double head = 8, line = 9;
    // Returns the element itself so that the name can be set in the same statement. A new data
    // element has to pass through here too, or it will not follow the row given by the caller.
    auto field = [row](report::Element& e) -> report::Element& {
        e.dataSet = row;
        return e;
    };
    auto framed = [](report::Element& e) -> report::Element& {
        e.frame = report::AllSides;
        return e;
    };

    // The height is not known yet; it is set from y once the last element of this band is placed.
    report::Band& d = r.addBand(report::BandKind::Detail, 0);
    // Gives each agent a page of its own when the report runs over several rows.
    d.newPageBefore = true;
    double y = 0;
    d.addText(titles.title, {0, y, W, 8}, arial(14, Bold), Qt::AlignHCenter).name = QStringLiteral("SheetTitle");
    y += 12;
    d.addText(QStringLiteral("Kórokozó (betegség) megnevezése:"), {0, y, 62, 6}, arial(10));
    field(d.addField(QStringLiteral("nev"), {62, y, W - 62, 6}, arial(10, Bold))).name = QStringLiteral("Nev");
    y += 7;
    d.addText(QStringLiteral("BNO kód:"), {0, y, 62, 6}, arial(10));
    field(d.addField(QStringLiteral("bnokod"), {62, y, 40, 6}, arial(10, Bold))).name = QStringLiteral("Bnokod");
    y += 10;

    framed(d.addText(QStringLiteral("Sorszám"), {cNo, y, wNo, head}, arial(9, Bold), Qt::AlignCenter));
    framed(d.addText(titles.questionColumn, {cQ, y, wQ, head}, arial(9, Bold), Qt::AlignCenter)).name = QStringLiteral("QuestionColumn");
    framed(d.addText(QStringLiteral("Értékelés"), {cA, y, wA, head}, arial(9, Bold), Qt::AlignCenter));
    framed(d.addText(QStringLiteral("Kockázat jellege"), {cK, y, wK, head}, arial(9, Bold), Qt::AlignCenter));
    // The rule under the titles.
    d.addHLine(0, y + head, W, report::pen(0.5));
    y += head;
    const QVector<Question>& qs = Questions();
    for (int i = 0; i < qs.size(); ++i) {
        const Question& q = qs[i];
        framed(d.addText(q.number, {cNo, y, wNo, line}, arial(9, Bold), Qt::AlignCenter)).name = QStringLiteral("Number%1").arg(i + 1);
        // The question in its frame, a little in from its edges.
        d.addRect({cQ, y, wQ, line});
        // Prints the lettered text, not the screen caption. The memo is 99 wide and 7.5 high
        // inside a frame of 102 by 9.
        d.addMemo(q.printed, {cQ + 1.5, y + 1, wQ - 3, line - 1.5}, arial(9)).name = QStringLiteral("Question%1").arg(i + 1);
        report::Element& a = field(d.addField(q.answer, {cA, y, wA, line}, arial(9), Qt::AlignCenter));
        // The format is set on the answers only, because their columns hold yes or no; the
        // character beside them is already a text and prints as stored.
        a.format = [](const QVariant& v) { return YesNo(v); };
        a.name = QStringLiteral("Answer%1").arg(i + 1);
        framed(a);
        report::Element& k = field(d.addField(q.character, {cK, y, wK, line}, arial(9, Bold), Qt::AlignCenter));
        k.name = QStringLiteral("Character%1").arg(i + 1);
        framed(k);
        y += line;
    }
    y += 4;
    d.addText(QStringLiteral("Kiértékelés a 61/1999. (XII. 1.) EüM rendelet alapján"), {0, y, W, 6}, arial(10, Bold));
    y += 8;
    d.addText(QStringLiteral("Fertőzés forrása, terjedési módja:"), {0, y, W, 6}, arial(10));
    y += 6;
    field(d.addMemoField(QStringLiteral("forras"), {0, y, W, 6}, arial(10, Bold))).name = QStringLiteral("Forras");
    y += 8;
    // With the seven questions y is 29 at the table's titles, 37 at the first question, 100 after
    // the last and 126 here. The height follows by itself when a question is added, but the sheet
    // has to fit its page together with the 16 and 14 of the child bands.
    d.height = y;

    // The consequence band hangs on the detail band and the measures band on the consequence band,
    // which fixes their order below the table and ties them to the same agent.
    report::Band& c = d.addChild(16);
    c.addText(QStringLiteral("Kockázat várható következménye:"), {0, 1, 62, 6}, arial(10));
    field(c.addMemoField(QStringLiteral("kovetkezmeny"), {62, 1, W - 62, 6}, arial(10, Bold))).name = QStringLiteral("Kovetkezmeny");
    c.addText(QStringLiteral("Expozíció valószínűsége:"), {0, 8, 62, 6}, arial(10));
    field(c.addMemoField(QStringLiteral("valoszinuseg"), {62, 8, W - 62, 6}, arial(10, Bold))).name = QStringLiteral("Valoszinuseg");
    report::Band& m = c.addChild(14);
    m.addText(QStringLiteral("Megelőzésre javasolt intézkedések:"), {0, 1, W, 6}, arial(10));
    field(m.addMemoField(QStringLiteral("intezkedes"), {0, 7, W, 6}, arial(10, Bold))).name = QStringLiteral("Intezkedes");
}

} // namespace bio

namespace {
// Tell the query which table and key to write back to. The select in the constructor spells the
// table name out again, so a rename has to touch both.
const QString Table = QStringLiteral("fixdata_biominta");
const QString Key = QStringLiteral("fixdata_biominta_kod");
} // namespace

// The order matters in places: the window title is set before the report copies it, and DBEditNev
// is created before SetUpList receives it.
TFormFixdata_BioMinta::TFormFixdata_BioMinta(core::App& app, QWidget* parent)
    : TFormSablon02(app, parent), ZQueryFixdata_BioMinta(&dm().ZConnection)
{
    setObjectName(QStringLiteral("FormFixdata_BioMinta"));
    setWindowTitle(QStringLiteral("Biológiai minta kockázatok"));
    PrintLayouts = 1;
    setMinimumSize(860, 760);

    ZQueryFixdata_BioMinta.setObjectName(QStringLiteral("ZQueryFixdata_BioMinta"));
    ZQueryFixdata_BioMinta.setSql(QStringLiteral("select * \nfrom fixdata_biominta\norder by nev"));
    ZQueryFixdata_BioMinta.updateTable = Table;
    ZQueryFixdata_BioMinta.keyField = Key;

    DBGrid->addColumn(QStringLiteral("nev"), QStringLiteral("Megnevezés"), 700);

    auto* column = new QVBoxLayout(PanelAlap);
    column->setContentsMargins(4, 4, 4, 4);
    auto* top = new QFormLayout;
    DBEditNev = ui::bound<ui::DbEdit>(PanelAlap, QStringLiteral("DBEditNev"), &DataSourceFixdata_BioMinta, QStringLiteral("nev"));
    top->addRow(QStringLiteral("Kórokozó (betegség) megnevezése:"), DBEditNev);
    DBEditBnokod = ui::bound<ui::DbEdit>(PanelAlap, QStringLiteral("DBEditBnokod"), &DataSourceFixdata_BioMinta, QStringLiteral("bnokod"));
    DBEditBnokod->setMaximumWidth(120);
    top->addRow(QStringLiteral("BNO kód:"), DBEditBnokod);
    column->addLayout(top);

    // Makes an editable combo box bound to one column and adds it to DBComboBoxes, the list that
    // eventFilter searches for the Delete key. A combo box created without this helper would not
    // react to that key.
    auto combo = [this](QWidget* parent, int number, const QString& field, const QStringList& items) {
        auto* c = ui::bound<ui::DbComboBox>(parent, QStringLiteral("DBComboBox%1").arg(number), &DataSourceFixdata_BioMinta, field);
        c->setEditable(true);
        c->addItems(items);
        // Both the combo box and its edit line are watched, since in an editable combo box the
        // typing goes to the inner line. That line exists only after setEditable(true), so the
        // order of these calls must stay.
        c->installEventFilter(this);
        if (c->lineEdit())
            c->lineEdit()->installEventFilter(this);
        DBComboBoxes << c;
        return c;
    };
    auto* questions = new QGroupBox(QStringLiteral(" A kockázat veszélyeire utaló kérdések "), PanelAlap);
    questions->setObjectName(QStringLiteral("GroupBoxKerdesek"));
    auto* grid = new QGridLayout(questions);
    const QVector<bio::Question>& qs = bio::Questions();
    // One grid row for each question: the check box writes the answer's column and the combo box
    // the character's. The i + 1 makes the object names run from 1, in step with the sheet's
    // Answer1 and Character1.
    for (int i = 0; i < qs.size(); ++i) {
        auto* box = new ui::DbCheckBox(qs[i].caption, questions);
        box->setObjectName(QStringLiteral("DBCheckBox%1").arg(i + 1));
        box->setDataSource(&DataSourceFixdata_BioMinta);
        box->setDataField(qs[i].answer);
        Answers << box;
        grid->addWidget(box, i, 0);
        auto* c = combo(questions, i + 1, qs[i].character, bio::Characters());
        c->setMinimumWidth(200);
        grid->addWidget(c, i, 1);
    }
    grid->setColumnStretch(0, 1);
    column->addWidget(questions);

    auto* rest = new QFormLayout;
    DBMemoForras = ui::bound<ui::DbMemo>(PanelAlap, QStringLiteral("DBMemoForras"), &DataSourceFixdata_BioMinta, QStringLiteral("forras"));
    DBMemoForras->setFixedHeight(ui::textLinesHeight(DBMemoForras, 3));
    rest->addRow(QStringLiteral("Fertőzés forrása, terjedési módja:"), DBMemoForras);
    // Numbers 8 and 9 continue after the seven combo boxes of the questions.
    rest->addRow(QStringLiteral("Következmény:"), combo(PanelAlap, 8, QStringLiteral("kovetkezmeny"), bio::Consequences()));
    rest->addRow(QStringLiteral("Valószínűség:"), combo(PanelAlap, 9, QStringLiteral("valoszinuseg"), bio::Likelihoods()));
    DBMemoIntezkedes = ui::bound<ui::DbMemo>(PanelAlap, QStringLiteral("DBMemoIntezkedes"), &DataSourceFixdata_BioMinta,
                                             QStringLiteral("intezkedes"));
    DBMemoIntezkedes->setFixedHeight(ui::textLinesHeight(DBMemoIntezkedes, 3));
    rest->addRow(QStringLiteral("Megelőzésre javasolt intézkedések:"), DBMemoIntezkedes);
    column->addLayout(rest);

    core::RecordList::Config list;
    list.query = &ZQueryFixdata_BioMinta;
    list.source = &DataSourceFixdata_BioMinta;
    list.searchField = QStringLiteral("nev");
    // A partial key finds a name by its beginning, so the first letters are enough in the search.
    list.searchMode = db::LocateMode::PartialKey;
    list.deleteWord = QStringLiteral("Dolgozóhoz");
    // The catalogue is common to all users' assessments, so the employee, employer and site
    // defaults are off for its new records.
    list.defaultEmployee = false;
    list.defaultEmployerAndSite = false;
    list.defaultBooleansFalse = false;   // an answer stays null until the user gives it
    list.defaultDatumKelt = false;
    list.fields = {{QStringLiteral("nev"), QStringLiteral("Megnevezés")}};
    SetUpList(list, DBEditNev);
    List.preview = [this] { PreviewReport(); };

    // Emptied on each call, so that printing a second time does not add the sheet twice.
    QRCompositeReport1.onAddReports = [this](report::CompositeReport& c) {
        c.clear();
        c.add(QuickRep1);
    };
    QuickRep1.title = windowTitle();
    // The elements are bound to the query and hold no values, so one layout serves all later
    // prints. A print takes its data from the query at the moment of prepare().
    bio::AddAgentSheet(QuickRep1, bio::SheetTitles{}, &ZQueryFixdata_BioMinta);
}

TFormFixdata_BioMinta::~TFormFixdata_BioMinta() = default;

// The user is located before the base class shows the form, so the base's FormShow already runs
// with that record current.
void TFormFixdata_BioMinta::FormShow()
{
    core::LocateLoggedInUser(app());
    TFormSablon02::FormShow();
}

// Takes the Delete key for the whole field: returning true stops the edit line from deleting a
// single character as it normally would. The event type is tested before the cast because only key
// events may be read as QKeyEvent. Other keys and other controls go on to the base class.
bool TFormFixdata_BioMinta::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        for (ui::DbComboBox* c : std::as_const(DBComboBoxes))
            if (watched == c || watched == c->lineEdit()) {
                core::Guarded([this, c] { DBComboBoxKeyDown(c); });
                return true;
            }
    }
    return TFormSablon02::eventFilter(watched, event);
}

// Replaces the value of the combo box's column in one of two ways. During an edit the change joins
// the user's pending ones and is posted or cancelled with them. While browsing, the method opens
// the edit itself and posts it at once.
void TFormFixdata_BioMinta::DBComboBoxKeyDown(ui::DbComboBox* combo)
{
    db::Query& q = ZQueryFixdata_BioMinta;
    // An empty table is refused only while browsing, when there is no row to edit. During an
    // insert into an empty table the new record is already being edited, so the key still works.
    if (!q.isActive() || (q.isEmpty() && !q.isEditing()))
        return;
    // Taken before edit(), because isEditing() is true afterwards and the method could no longer
    // tell whether the posting falls to it.
    const bool browsing = !q.isEditing();
    if (browsing)
        q.edit();
    q.fieldByName(combo->dataField()).setValue(QStringLiteral(""));
    if (browsing)
        List.PostRecord();
}

// Runs the callback set in the constructor. Unlike the assessment's method of the same name it
// builds no layout.
report::Document TFormFixdata_BioMinta::PrepareDocument()
{
    return QRCompositeReport1.prepare();
}

void TFormFixdata_BioMinta::PreviewReport()
{
    report::preview(PrepareDocument());
}

} // namespace risk
