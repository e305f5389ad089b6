/*
 * Runs the entry form for fitness opinions: it builds the input widgets over the inherited
 * ZQueryVizsgalat and keeps them in step with the current row. The kind decides which reason list
 * shows, the type which verdict list, and the verdict, age and examination date give the validity
 * date. Choices made by the user go through the Change handlers, which may write to the row, while
 * scrolling and data changes go through RefreshRowState, which touches widgets alone. Writes to an
 * existing row sit between beginChange and endChange. The constructor ends by building the
 * certificate that PreviewReport shows.
 */
#include "examinations/dolgozo_orvalk.h"

#include "core/app.h"
#include "core/currentemployee.h"
#include "core/dm.h"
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

// These texts are stored in the row and compared exactly. ValidUntil and RefreshRowState depend on
// the spelling, and the certificate repeats it in literals of its own, so a change has to be made
// in both places.
const QString Alkalmas = QStringLiteral("alkalmas");
const QString IdeiglenesenNemAlkalmas = QStringLiteral("ideiglenesen nem alkalmas");
const QStringList WorkerVerdicts{Alkalmas, IdeiglenesenNemAlkalmas, QStringLiteral("nem alkalmas")};
// None of these equals Alkalmas, so ValidUntil gives a null date for each pupil verdict.
const QStringList PupilVerdicts{QStringLiteral("javasolt"), QStringLiteral("ideiglenesen nem javasolt"),
                                QStringLiteral("nem javasolt")};

// The kind is kept as UTF-8 bytes and goes through QString::fromUtf8 before it is compared;
// reading it as Latin-1 would garble the accented letters and nothing would match.
struct KindReasons {
    const char* kind;
    QStringList reasons;
};
// In the order of DBComboBoxOka1..5.
const QList<KindReasons> ReasonTable{
    {"soron kívüli",
     {QStringLiteral("30 napos keresőképtelenség után"), QStringLiteral("Munkabalesetet követően"),
      QStringLiteral("Fokozott expozíció után"), QStringLiteral("Egészségügyi nyilatkozat alapján"),
      QStringLiteral("6 hónapos távollét után"), QStringLiteral("Váratlan expozíció után")}},
    {"záróvizsgálati", {QStringLiteral("Tevékenység megszűnésekor"), QStringLiteral("Munkaviszony megszűnésekor")}},
    {"előzetes",
     {QStringLiteral("Munkába lépés"), QStringLiteral("Munkakör (munkahely) változás"),
      QStringLiteral("Külföldi kiutazás előtt "), QStringLiteral("Kirendelés"),
      QStringLiteral("Munkaügyi központ kezdeményezésére")}},
    {"időszakos", {QStringLiteral("soros vizsgálat"), QStringLiteral("munkáltató kérése")}},
    {"szakmai alkalmassági", {QStringLiteral("a szakma elsajátítására"), QStringLiteral("a munkakör betöltésére")}},
};

// A free function, because its result is an argument of the base class constructor, which runs
// before the members of the form exist.
VizsgalatDescriptor orvalkDescriptor()
{
    VizsgalatDescriptor d;
    d.table = QStringLiteral("dolgozo_orvalk");
    d.deleteSecondLine = QStringLiteral("Minden a dolgozóhoz kapcsolodó adat törlésre kerül!");
    d.extraFields = {{QStringLiteral("datum_ervenyes"), QStringLiteral("Érvényes")}};
    return d;
}

// Creates a list box bound to one column of the row. Several boxes may share a column: the five
// reason boxes all use vizsgalatoka and both verdict boxes use alkalmas, with visibility deciding
// which one the user sees.
ui::DbComboBox* combo(QWidget* parent, const char* name, db::DataSource* source, const char* field,
                      const QStringList& items)
{
    auto* c = new ui::DbComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    c->setDataSource(source);
    c->setDataField(QLatin1String(field));
    return c;
}

} // namespace

// The spelling has to agree with ReasonTable and with the values in KindOfVisit, since kinds are
// matched by their full text. Five of these kinds have reasons; choosing another, such as "egyéb",
// hides the reason row.
const QStringList TFormDolgozo_OrvAlk::Kinds{
    QStringLiteral("előzetes"), QStringLiteral("időszakos"), QStringLiteral("soron kívüli"),
    QStringLiteral("záróvizsgálati"), QStringLiteral("külföldi munkavállalás"), QStringLiteral("szakmai alkalmassági"),
    QStringLiteral("kiemelt higiénés"), QStringLiteral("sürgősségi"), QStringLiteral("szög-belövő"),
    QStringLiteral("könnyűgép-kezelői"), QStringLiteral("nehézgép-kezelői"), QStringLiteral("darukezelő"),
    QStringLiteral("targoncavezetői"), QStringLiteral("kishajó vezetői"), QStringLiteral("sporthajó"),
    QStringLiteral("foglalkoztathatóság"), QStringLiteral("mg-i és erdészeti gépkezelői"), QStringLiteral("egyéb")};

QStringList TFormDolgozo_OrvAlk::ReasonsOf(const QString& kind)
{
    for (const KindReasons& r : ReasonTable)
        if (kind == QString::fromUtf8(r.kind))
            return r.reasons;
    // A kind without an entry is a normal case and yields an empty list.
    return {};
}

QString TFormDolgozo_OrvAlk::KindOfVisit(const QString& v)
{
    static const QMap<QString, QString> map{
        {QStringLiteral("Előzetes munkaköri"), QStringLiteral("előzetes")},
        {QStringLiteral("Időszakos munkaköri"), QStringLiteral("időszakos")},
        {QStringLiteral("Soron kívüli alkalmassági"), QStringLiteral("soron kívüli")},
        {QStringLiteral("Záróvizsgálat"), QStringLiteral("záróvizsgálati")},
        {QStringLiteral("Szakmai alkalmassági"), QStringLiteral("szakmai alkalmassági")}};
    // A visit kind that is not in the map is passed on unchanged, so it reaches the kind column
    // under its own name.
    return map.value(v, v);
}

QDate TFormDolgozo_OrvAlk::ValidUntil(const QString& verdict, int age, const QDate& kelt)
{
    if (verdict != Alkalmas || !kelt.isValid())
        return {};
    // Under 40 the opinion lasts 3 years, from 40 to 49 it lasts 2, and from 50 on 1. Age 39 gives
    // 3, age 40 gives 2, age 50 gives 1.
    return AddYears(kelt, age < 40 ? 3 : age < 50 ? 2 : 1);
}

TFormDolgozo_OrvAlk::TFormDolgozo_OrvAlk(core::App& app, QWidget* parent) : TFormVizsgalat(app, orvalkDescriptor(), parent)
{
    setObjectName(QStringLiteral("FormDolgozo_OrvAlk"));
    setWindowTitle(QStringLiteral("Munkaköri/Szakmai alkalmassági orvosi vélemény"));
    db::DataSource* src = &DataSourceVizsgalat;

    auto* form = new QFormLayout(m_own);
    DBDateEditKelt = new ui::DbDateEdit(m_own);
    DBDateEditKelt->setObjectName(QStringLiteral("DBDateEditKelt"));
    DBDateEditKelt->setDataSource(src);
    DBDateEditKelt->setDataField(QStringLiteral("datum_kelt"));
    form->addRow(QStringLiteral("Vizsgálat dátuma:"), DBDateEditKelt);
    DBComboBoxFokozat = combo(m_own, "DBComboBoxFokozat", src, "fokozat",
                              {QStringLiteral("Első fokú"), QStringLiteral("Másodfokú")});
    form->addRow(QStringLiteral("Fokozat:"), DBComboBoxFokozat);
    DBComboBoxVizsgalat = combo(m_own, "DBComboBoxVizsgalat", src, "tipus",
                                {QStringLiteral("munkaköri"), QStringLiteral("szakmai"), QStringLiteral("tanulói")});
    form->addRow(QStringLiteral("Típus:"), DBComboBoxVizsgalat);
    DBComboBoxFajta = combo(m_own, "DBComboBoxFajta", src, "fajta", Kinds);
    form->addRow(QStringLiteral("Fajta:"), DBComboBoxFajta);

    auto* reasons = new QHBoxLayout;
    // One box per ReasonTable entry, appended in table order, so ReasonLists[i] always belongs to
    // ReasonTable[i]; ShowReasonList relies on that shared index. Entry 0 becomes DBComboBoxOka1.
    for (int i = 0; i < ReasonTable.size(); ++i) {
        const QByteArray name = "DBComboBoxOka" + QByteArray::number(i + 1);
        auto* c = combo(m_own, name.constData(), src, "vizsgalatoka", ReasonTable[i].reasons);
        // Hidden until RefreshRowState or a choice of kind shows the box that fits the row.
        c->hide();
        reasons->addWidget(c);
        ReasonLists << c;
    }
    LabelOka = new QLabel(QStringLiteral("Vizsgálat oka:"), m_own);
    form->addRow(LabelOka, reasons);

    auto* verdicts = new QHBoxLayout;
    DBComboBoxAlkalmas = combo(m_own, "DBComboBoxAlkalmas", src, "alkalmas", WorkerVerdicts);
    DBComboBox1 = combo(m_own, "DBComboBox1", src, "alkalmas", PupilVerdicts);
    DBComboBox1->hide();
    verdicts->addWidget(DBComboBoxAlkalmas);
    verdicts->addWidget(DBComboBox1);
    form->addRow(QStringLiteral("Minősítés:"), verdicts);

    auto* validity = new QHBoxLayout;
    DBDateEditErvenyes = new ui::DbDateEdit(m_own);
    DBDateEditErvenyes->setObjectName(QStringLiteral("DBDateEditErvenyes"));
    DBDateEditErvenyes->setDataSource(src);
    DBDateEditErvenyes->setDataField(QStringLiteral("datum_ervenyes"));
    SpeedButton1 = makeButton(m_own, "SpeedButton1", QStringLiteral("+1"));
    SpeedButton2 = makeButton(m_own, "SpeedButton2", QStringLiteral("+2"));
    SpeedButtonSzoveg = makeButton(m_own, "SpeedButtonSzoveg", QStringLiteral("Szöveg"));
    // Checkable, because the button's state is what SpeedButtonSzovegClick reads to show or hide
    // the text field.
    SpeedButtonSzoveg->setCheckable(true);
    DBEditDatumSzov = new ui::DbEdit(m_own);
    DBEditDatumSzov->setDataSource(src);
    DBEditDatumSzov->setDataField(QStringLiteral("datum_szov"));
    DBEditDatumSzov->hide();
    validity->addWidget(DBDateEditErvenyes);
    validity->addWidget(SpeedButton1);
    validity->addWidget(SpeedButton2);
    validity->addWidget(SpeedButtonSzoveg);
    validity->addWidget(DBEditDatumSzov);
    form->addRow(QStringLiteral("Érvényes:"), validity);

    DBMemoKorlatozas = new ui::DbMemo(m_own);
    DBMemoKorlatozas->setDataSource(src);
    DBMemoKorlatozas->setDataField(QStringLiteral("korlatozas"));
    form->addRow(QStringLiteral("Korlátozás:"), DBMemoKorlatozas);

    const QString jobHint = QStringLiteral("Dolgozó beosztásának felvétele (ENTER a listán)");
    // Pointers to the member pointers, so the loop can assign the members themselves. The four
    // arrays run in parallel: index 1 joins SpeedButton5, SpeedButton7 and the second job.
    QToolButton** inserts[] = {&SpeedButtonFEORInsert, &SpeedButton5, &SpeedButton6};
    QToolButton** deletes[] = {&SpeedButtonFEORDelete, &SpeedButton7, &SpeedButton8};
    const char* insertNames[] = {"SpeedButtonFEORInsert", "SpeedButton5", "SpeedButton6"};
    const char* deleteNames[] = {"SpeedButtonFEORDelete", "SpeedButton7", "SpeedButton8"};
    for (int i = 0; i < 3; ++i) {
        // The first job has no number in its column names: i = 0 gives feorszam and feorszoveg, i
        // = 1 gives feorszam1 and feorszoveg1, i = 2 gives feorszam2 and feorszoveg2.
        const QString suffix = i == 0 ? QString() : QString::number(i);
        const QString code = QStringLiteral("feorszam") + suffix, title = QStringLiteral("feorszoveg") + suffix;
        auto* row = new QHBoxLayout;
        auto* edit = new ui::DbEdit(m_own);
        edit->setDataSource(src);
        edit->setDataField(title);
        // The title can't be typed, because CopyJob handles code and title as a pair; a title
        // edited by hand would no longer belong to its code.
        edit->setReadOnly(true);
        *inserts[i] = makeButton(m_own, insertNames[i], QStringLiteral("+"), jobHint);
        *deletes[i] = makeButton(m_own, deleteNames[i], QStringLiteral("-"), QStringLiteral("Törlés"));
        row->addWidget(edit);
        row->addWidget(*inserts[i]);
        row->addWidget(*deletes[i]);
        form->addRow(QStringLiteral("%1. munkakör:").arg(i + 1), row);
        // The column names are captured by value, since they are locals of this loop pass and the
        // click comes long after it has ended.
        connect(*inserts[i], &QToolButton::clicked, this,
                [this, code, title] { core::Guarded([&] { CopyJob(code, title, false); }); });
        connect(*deletes[i], &QToolButton::clicked, this,
                [this, code, title] { core::Guarded([&] { CopyJob(code, title, true); }); });
    }
    DBGridFEOR = new ui::DbGrid(m_own);
    DBGridFEOR->setObjectName(QStringLiteral("DBGridFEOR"));
    DBGridFEOR->addColumn(QStringLiteral("feor"), QStringLiteral("FEOR szám"));
    DBGridFEOR->addColumn(QStringLiteral("beosztas"), QStringLiteral("Beosztás"));
    DBGridFEOR->setMaximumHeight(90);
    // Enter on either key block copies the selected job into the first pair and returns true; any
    // other key returns false. The second and third pairs are filled by their own buttons.
    DBGridFEOR->onKeyPress = [this](QKeyEvent* e) {
        if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
            return false;
        core::Guarded([this] { CopyJob(QStringLiteral("feorszam"), QStringLiteral("feorszoveg"), false); });
        return true;
    };
    form->addRow(QStringLiteral("Beosztások:"), DBGridFEOR);
    auto* flags = new QHBoxLayout;
    // Captions hold accented letters and are decoded as UTF-8, while the column names are plain
    // ASCII, for which Latin-1 is enough.
    for (const auto& [field, caption] : {std::pair{"hiv", "HIV fertőzött"}, std::pair{"hcv", "HCV vírushordozó"},
                                         std::pair{"hbv", "HBV vírushordozó"}}) {
        auto* box = new ui::DbCheckBox(m_own);
        box->setText(QString::fromUtf8(caption));
        box->setDataSource(src);
        box->setDataField(QLatin1String(field));
        flags->addWidget(box);
    }
    form->addRow(QString(), flags);
    auto* iskola = new ui::DbCheckBox(m_own);
    iskola->setText(QStringLiteral("33/1998. (VI. 24.) NM rendelet  megjelenítése a nyomtatványon"));
    iskola->setDataSource(src);
    iskola->setDataField(QStringLiteral("iskola_jogszabaly"));
    SpeedButton3 = makeButton(m_own, "SpeedButton3", QStringLiteral("?"), QStringLiteral("33/1998. (VI. 24.) NM rendelet"));
    auto* decree = new QHBoxLayout;
    decree->addWidget(iskola);
    decree->addWidget(SpeedButton3);
    decree->addStretch();
    form->addRow(QString(), decree);

    // textActivated is emitted when the user picks an entry, not when the program changes the box.
    // This matters because DBComboBoxFajtaChange empties the stored reason, which must not happen
    // on merely moving to another row.
    connect(DBComboBoxFajta, &QComboBox::textActivated, this, [this] { core::Guarded([this] { DBComboBoxFajtaChange(); }); });
    connect(DBComboBoxVizsgalat, &QComboBox::textActivated, this, [this] { DBComboBoxVizsgalatChange(); });
    for (auto* c : {DBComboBoxAlkalmas, DBComboBox1})
        connect(c, &QComboBox::textActivated, this, [this] { core::Guarded([this] { DBComboBoxAlkalmasChange(); }); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { core::Guarded([this] { AddYearsClick(1); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { core::Guarded([this] { AddYearsClick(2); }); });
    connect(SpeedButtonSzoveg, &QToolButton::clicked, this, [this] { SpeedButtonSzovegClick(); });
    // Written as this->app() because the constructor parameter app hides the method of the same
    // name, and the lambda captures only this.
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { this->app().forms().open(QStringLiteral("TFormHelp5")); });
    // A new examination date on a row being inserted or edited fills an empty validity;
    // scrolling to another row never changes it.
    connect(&ZQueryVizsgalat, &db::DataSet::fieldChanged, this, [this](db::Field* f) {
        // The check on isEditing keeps browsing from writing dates, and m_filling keeps changes
        // raised inside SetValidity from starting it again.
        if (!m_filling && f && f->name() == QStringLiteral("datum_kelt") && ZQueryVizsgalat.isEditing())
            AutoValidity();
    });
    // The lists and buttons that depend on the row follow it, however it became current.
    connect(&ZQueryVizsgalat, &db::DataSet::dataChanged, this, [this] { RefreshRowState(); });
    connect(&ZQueryVizsgalat, &db::DataSet::scrolled, this, [this] { RefreshRowState(); });
    if (DBGrid)
        connect(DBGrid, &QAbstractItemView::clicked, this, [this] {
            // Clicking into the list gives up an edit in progress, so its unsaved values are
            // dropped before the widgets are set from the row.
            if (ZQueryVizsgalat.isEditing())
                ZQueryVizsgalat.cancel();
            RefreshRowState();
        });

    buildCertificate();
}

QString TFormDolgozo_OrvAlk::rowText(const char* name) const
{
    // A date reads as the printout prints it (the stored texts are compared as they are).
    return core::PrintedText(ZQueryVizsgalat.isActive() ? ZQueryVizsgalat.findField(QLatin1String(name)) : nullptr);
}

void TFormDolgozo_OrvAlk::FormShow()
{
    TFormVizsgalat::FormShow();
    // The job list belongs to the current employee's object, which may be null; the grid then gets
    // no data source here.
    if (app().FormDolgozok)
        DBGridFEOR->setDataSource(&app().FormDolgozok->DataSourceDolgozo_Feor());
    RefreshRowState();
}

void TFormDolgozo_OrvAlk::ShowReasonList(const QString& kind, bool clearReason)
{
    bool any = false;
    for (int i = 0; i < ReasonTable.size(); ++i) {
        // At most one entry matches. For "időszakos" that is index 3, so DBComboBoxOka4 and the
        // label show; for a kind outside the table all boxes and the label are hidden.
        const bool mine = kind == QString::fromUtf8(ReasonTable[i].kind);
        ReasonLists[i]->setVisible(mine);
        any = any || mine;
    }
    LabelOka->setVisible(any);
    // The old reason comes from another kind's list and would be wrong beside the new kind. Only a
    // user's choice asks for this; callers that merely display a row pass false, so they leave it
    // unmodified.
    if (clearReason && ZQueryVizsgalat.isActive() && !ZQueryVizsgalat.isEmpty()) {
        const bool post = beginChange();
        field(QStringLiteral("vizsgalatoka")).clear();
        endChange(post);
    }
}

void TFormDolgozo_OrvAlk::DBComboBoxFajtaChange()
{
    // The kind is read from the row and not from the box, so the box must have stored the choice
    // by this point.
    ShowReasonList(rowText("fajta"), true);
}

void TFormDolgozo_OrvAlk::DBComboBoxVizsgalatChange()
{
    const QString tipus = rowText("tipus");
    // With an empty or unknown type both verdict boxes stay hidden. The stored verdict isn't
    // changed when the type changes.
    DBComboBoxAlkalmas->setVisible(tipus == QStringLiteral("munkaköri") || tipus == QStringLiteral("szakmai"));
    DBComboBox1->setVisible(tipus == QStringLiteral("tanulói"));
}

void TFormDolgozo_OrvAlk::DBComboBoxAlkalmasChange()
{
    // While the grid has the focus, a verdict change is not taken as the user's input and the
    // validity stays as it is.
    if (DBGrid && DBGrid->hasFocus())
        return;
    SetValidity(true);
}

void TFormDolgozo_OrvAlk::AutoValidity()
{
    SetValidity(false);
}

// Fills the validity from verdict, age and examination date. Example: "alkalmas" at age 45 gives
// two years from the examination date. With overwrite, a verdict other than "alkalmas" replaces a
// filled date by a null one.
void TFormDolgozo_OrvAlk::SetValidity(bool overwrite)
{
    db::Query& q = ZQueryVizsgalat;
    if (!q.isActive() || q.isEmpty())
        return;
    if (!overwrite && !q.fieldByName(QStringLiteral("datum_ervenyes")).isNull())
        return;
    const QDate kelt = q.fieldByName(QStringLiteral("datum_kelt")).asDate();
    if (!kelt.isValid())
        return;   // a row without examination date keeps its validity
    if (!overwrite)
        WarnMissingBirthDate();   // the age decides the period; without it the longest is taken
    // Raised before beginChange and lowered right after the value is set, so the fieldChanged
    // handler ignores whatever these steps raise.
    m_filling = true;
    const bool post = beginChange();
    field(QStringLiteral("datum_ervenyes")).setValue(ValidUntil(rowText("alkalmas"), AgeInYears(), kelt));
    m_filling = false;
    endChange(post);
}

void TFormDolgozo_OrvAlk::AddYearsClick(int years)
{
    if (!ZQueryVizsgalat.isActive() || ZQueryVizsgalat.isEmpty())
        return;
    const bool post = beginChange();
    // Counts from the examination date, not from the present validity, so pressing "+1" twice
    // gives the same date as pressing it once. Verdict and age play no part here.
    field(QStringLiteral("datum_ervenyes")).setValue(AddYears(field(QStringLiteral("datum_kelt")).asDate(), years));
    endChange(post);
}

void TFormDolgozo_OrvAlk::SpeedButtonHelpClick()
{
    app().forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), 421}});
}

void TFormDolgozo_OrvAlk::SpeedButtonSzovegClick()
{
    // Called by the click and also directly by RefreshRowState, because setChecked does not emit
    // clicked.
    DBEditDatumSzov->setVisible(SpeedButtonSzoveg->isChecked());
}

// Sets widgets from the current row and writes nothing to it. That has to stay so: it is connected
// to dataChanged, and a write from here could raise that signal again.
void TFormDolgozo_OrvAlk::RefreshRowState()
{
    // Must come before SpeedButtonSzovegClick, which reads the checked state set here.
    SpeedButtonSzoveg->setChecked(rowText("alkalmas") == IdeiglenesenNemAlkalmas);
    SpeedButtonSzovegClick();
    ShowReasonList(rowText("fajta"), false);
    DBComboBoxVizsgalatChange();   // the verdict list of the row's type
}

void TFormDolgozo_OrvAlk::OwnDefaults()
{
    field(QStringLiteral("fokozat")).setValue(QStringLiteral("Elsőfokú"));
    field(QStringLiteral("fajta")).setValue(QStringLiteral("előzetes"));
    field(QStringLiteral("tipus")).setValue(QStringLiteral("munkaköri"));
    // With this verdict AutoValidity can work out a date for the new row; any other text would
    // give a null one.
    field(QStringLiteral("alkalmas")).setValue(Alkalmas);
}

void TFormDolgozo_OrvAlk::UseVisitKind(const QString& kind)
{
    field(QStringLiteral("fajta")).setValue(KindOfVisit(kind));
    // The reason list follows the visit's kind, so "Időszakos munkaköri" is stored as "időszakos"
    // and shows the fourth box. A reason already in the row is kept.
    ShowReasonList(KindOfVisit(kind), false);
}

void TFormDolgozo_OrvAlk::AfterDefaults()
{
    // Needs the verdict and the examination date in the row already, and leaves a validity that is
    // filled. Without a valid examination date it sets nothing.
    AutoValidity();
    RefreshRowState();
}

void TFormDolgozo_OrvAlk::PreviewReport()
{
    // The composite holds no pages of its own; its onAddReports hook, set in buildCertificate,
    // adds QuickRep1.
    QRCompositeReport1.preview();
}

} // namespace examinations
