/*
 * Edits an employee's statements about taking part in the investigation of a work accident and
 * prints the selected one as a letter to the employer. The constructor builds the fields once,
 * binds them to the list's data source and lays out the letter with empty, named elements.
 * FormShow loads the owner and the employer and attaches the employee's job grid; FormClose
 * detaches it. TakeJob copies a job from that grid into the row, and CheckRecord tests the clock
 * fields. BeforeReport fills the letter's elements by name through m_labels, so the names must
 * agree with those given in buildLetter.
 */
#include "registers/egyeb_baleset.h"

#include "core/app.h"
#include "core/currentemployee.h"
#include "core/formregistry.h"
#include "core/texthelpers.h"
#include "core/townlookup.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "registers/editfocus.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

namespace registers {

namespace {

// The table's name and also the prefix of three of its columns: with "_pkod" added it gives
// egyeb_baleset_pkod.
const QString T = QStringLiteral("egyeb_baleset");

// Runs in the constructor's initializer list, before the form's own members exist, so it must stay
// a free function that uses nothing of the form. A column with a label becomes a column of the
// list's grid; the three with an empty label are passed over by the constructor's loop.
basedata::AnamnezisDescriptor descriptor()
{
    basedata::AnamnezisDescriptor d;
    d.table = T;
    d.caption = QStringLiteral("Nyilatkozat munkabaleset kivizsgálásában való részvételről");
    d.columns = {{QStringLiteral("kelthely"), QStringLiteral("Kelt helye")},
                 {QStringLiteral("datum_kelt"), QStringLiteral("Kelt")},
                 {QStringLiteral("datum_baleset"), QStringLiteral("Munkabaleset dátuma")},
                 {QStringLiteral("baleset_ora"), QStringLiteral("óra")},
                 {QStringLiteral("baleset_perc"), QStringLiteral("perc")},
                 {QStringLiteral("sulyossag"), QStringLiteral("Súlyosság")},
                 {QStringLiteral("reszvetel"), QStringLiteral("Vizsgálatban való részvétel")},
                 {QStringLiteral("mbsorszam"), QStringLiteral("Munkabaleset sorszáma")},
                 {QStringLiteral("iktatoszam"), QStringLiteral("Iktatási szám")},
                 {T + QStringLiteral("_pkod"), QString(), true},
                 {T + QStringLiteral("_tkod"), QString(), true},
                 {T + QStringLiteral("_dkod"), QString(), true}};
    d.printsSelectedRow = true;
    d.defaultPlaceOfIssue = true;
    d.townLookup = true;
    d.reportHeader = false;
    return d;
}

// Empty, or one or two digits not above max.
bool validClockPart(const QString& text, int max)
{
    // No text counts as valid, as the messages in CheckRecord promise the user.
    if (text.isEmpty())
        return true;
    // The length limit also keeps toInt() far from overflow; "007" is refused here although its
    // value is small.
    if (text.size() > 2)
        return false;
    // A sign, a blank or a decimal point must be refused before toInt(), which gives 0 for text it
    // cannot read and would let it pass the comparison. With max 23, "9" and "09" pass, while "24"
    // gets through this loop and fails below.
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return text.toInt() <= max;
}

// For values put into the letter's HTML sentence: a "<" or "&" typed by the user prints as typed
// instead of being read as markup.
QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

// Sets up widgets, handlers and the letter's layout, but loads no employer or job data: FormShow
// does that at each showing. The widgets get p as their parent, which owns them, so the member
// pointers must not be deleted by hand.
TFormMunkabaleset::TFormMunkabaleset(core::App& app, QWidget* parent) : TFormAnamnezis(app, descriptor(), parent)
{
    setObjectName(QStringLiteral("FormMunkabaleset"));
    ZQueryList.setObjectName(QStringLiteral("ZQueryEgyeb_Baleset"));
    ZQueryPartner.setObjectName(QStringLiteral("ZQueryPartner"));
    // The employer's row. FormShow sets :pkod from the user's partner_kod before it opens the
    // query.
    ZQueryPartner.setSql(QStringLiteral("select *\nfrom partner\nwhere (partner_kod=:pkod)"));
    ZQueryPartner.readOnly = true;

    db::DataSource* src = &DataSourceList;
    QWidget* p = m_own;
    auto* form = new QFormLayout(p);
    AddPlaceOfIssue(form, QStringLiteral("Kelt helye:"), p);
    DBDateEditKelt = ui::bound<ui::DbDateEdit>(p, QStringLiteral("DBDateEditKelt"), src, QStringLiteral("datum_kelt"));
    core::AttachDateEditHelpers(DBDateEditKelt);
    form->addRow(QStringLiteral("Kelt:"), DBDateEditKelt);

    auto* when = new QHBoxLayout;
    DBDateEditBaleset = ui::bound<ui::DbDateEdit>(p, QStringLiteral("DBDateEditBaleset"), src, QStringLiteral("datum_baleset"));
    core::AttachDateEditHelpers(DBDateEditBaleset);
    DBEditOra = ui::bound<ui::DbEdit>(p, QStringLiteral("DBEditOra"), src, QStringLiteral("baleset_ora"));
    DBEditPerc = ui::bound<ui::DbEdit>(p, QStringLiteral("DBEditPerc"), src, QStringLiteral("baleset_perc"));
    for (ui::DbEdit* e : {DBEditOra, DBEditPerc})
        e->setMaximumWidth(40);
    when->addWidget(DBDateEditBaleset, 1);
    when->addWidget(DBEditOra);
    when->addWidget(new QLabel(QStringLiteral("óra"), p));
    when->addWidget(DBEditPerc);
    when->addWidget(new QLabel(QStringLiteral("perc"), p));
    form->addRow(QStringLiteral("Munkabaleset dátuma:"), when);

    // Makes a bound combo box that takes no typing, so the user can choose just from the given
    // items. The stored text goes word for word into the letter's sentence, and SetInsertDefaults
    // writes one of the severity items, so a changed wording has to be followed there.
    auto combo = [p, src](const char* name, const char* field, const QStringList& items) {
        auto* c = new ui::DbComboBox(p);
        c->setObjectName(QLatin1String(name));
        c->setEditable(false);
        c->addItems(items);
        c->setDataSource(src);
        c->setDataField(QLatin1String(field));
        return c;
    };
    DBComboBoxSulyossag = combo("DBComboBoxSulyossag", "sulyossag", {QStringLiteral("súlyos"), QStringLiteral("nem súlyos")});
    form->addRow(QStringLiteral("Munkabaleset súlyossága:"), DBComboBoxSulyossag);
    DBComboBoxReszvetel = combo("DBComboBoxReszvetel", "reszvetel",
                                {QStringLiteral("részt kívánok venni"), QStringLiteral("nem kívánok részt venni")});
    SpeedButtonHelp21 = makeButton(p, "SpeedButtonHelp21", QStringLiteral("?"), QStringLiteral("Munkavédelmi törvény változása"));
    auto* part = new QHBoxLayout;
    part->addWidget(DBComboBoxReszvetel, 1);
    part->addWidget(SpeedButtonHelp21);
    form->addRow(QStringLiteral("Vizsgálatban való részvétel:"), part);
    form->addRow(QStringLiteral("Munkabaleset sorszáma:"),
                 ui::bound<ui::DbEdit>(p, QStringLiteral("DBEditMbSorszam"), src, QStringLiteral("mbsorszam")));
    form->addRow(QStringLiteral("Iktatási szám:"),
                 ui::bound<ui::DbEdit>(p, QStringLiteral("DBEditIktatoszam"), src, QStringLiteral("iktatoszam")));

    // Shows the job's name stored in the row. It takes neither typing nor focus: on this form the
    // text changes through TakeJob, which writes it together with the job's number, so the two
    // stay a pair.
    DBEditFeorSzoveg = ui::bound<ui::DbEdit>(p, QStringLiteral("DBEditFeorSzoveg"), src, QStringLiteral("feorszoveg"));
    DBEditFeorSzoveg->setReadOnly(true);
    DBEditFeorSzoveg->setFocusPolicy(Qt::NoFocus);
    form->addRow(QStringLiteral("Tevékenységi kör:"), DBEditFeorSzoveg);
    // Lists the employee's jobs, not the statement's own data. It has no data source until
    // FormShow finds the employee form.
    DBGridFeor = new ui::DbGrid(p);
    DBGridFeor->setObjectName(QStringLiteral("DBGridFeor"));
    DBGridFeor->addColumn(QStringLiteral("feor"), QStringLiteral("FEOR szám"));
    DBGridFeor->addColumn(QStringLiteral("beosztas"), QStringLiteral("Megnevezés"), 330);
    DBGridFeor->setMaximumHeight(90);
    SpeedButtonFeorFelvetel = makeButton(p, "SpeedButtonFeorFelvetel",
                                         QStringLiteral("Dolgozó beosztásának felvétele (ENTER a listán)"),
                                         QStringLiteral("Felvétel"));
    SpeedButtonFeorTorles = makeButton(p, "SpeedButtonFeorTorles", QStringLiteral("Törlés"), QStringLiteral("Törlés"));
    auto* jobButtons = new QHBoxLayout;
    jobButtons->addWidget(SpeedButtonFeorFelvetel);
    jobButtons->addWidget(SpeedButtonFeorTorles);
    jobButtons->addStretch(1);
    form->addRow(QString(), DBGridFeor);
    form->addRow(QString(), jobButtons);

    auto* leiras = ui::bound<ui::DbMemo>(p, QStringLiteral("DBMemoLeiras"), src, QStringLiteral("mbleiras"));
    auto* eszrevetel = ui::bound<ui::DbMemo>(p, QStringLiteral("DBMemoEszrevetel"), src, QStringLiteral("mbeszrevetel"));
    for (ui::DbMemo* m : {leiras, eszrevetel}) {
        m->setMinimumHeight(50);
        m->setMaximumHeight(100);   // the rest of the height goes to the list
    }
    auto* memoLabel = [p](const QString& text) {
        auto* l = new QLabel(text, p);
        return l;
    }(QStringLiteral("Munkabaleset rövid leírása:"));
    form->addRow(memoLabel);
    form->addRow(leiras);
    form->addRow(new QLabel(QStringLiteral("Kivizsgálás leírása foglakozás-egészségügyi szempontból:"), p));
    form->addRow(eszrevetel);

    connect(SpeedButtonFeorFelvetel, &QToolButton::clicked, this, [this] { core::Guarded([this] { TakeJob(false); }); });
    connect(SpeedButtonFeorTorles, &QToolButton::clicked, this, [this] { core::Guarded([this] { TakeJob(true); }); });
    connect(SpeedButtonHelp21, &QToolButton::clicked, this,
            [this] { core::Guarded([this] { this->app().forms().open(QStringLiteral("TFormHelp21")); }); });
    // Enter does the same as the button that takes the job. True reports the key as handled; for
    // other keys false leaves them to the grid.
    DBGridFeor->onKeyPress = [this](QKeyEvent* e) {
        if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
            return false;
        core::Guarded([this] { TakeJob(false); });
        return true;
    };

    // The list's columns with room for a whole date under a short title.
    const int dateWidth = DBGrid->fontMetrics().horizontalAdvance(QStringLiteral("2026.12.31.")) + 16;
    // The date columns are recognised by their "datum_" prefix and get the width measured above in
    // the grid's own font; the others pass 0. A new date column needs the same prefix to get that
    // width.
    for (const core::ListField& column : Descriptor.columns)
        if (!column.label.isEmpty())
            DBGrid->addColumn(column.name, column.label, column.name.startsWith(QLatin1String("datum_")) ? dateWidth : 0);
    SetUp(DBDateEditBaleset);
    List.config.deleteSecondLine = QStringLiteral("Minden a dolgozóhoz kapcsolodó adat törlésre kerül!");
    // This wraps the key handler the grid has at this moment, so it has to stay after SetUp; a
    // handler assigned to the grid later would replace the wrapper.
    FocusOnEnterEdit(DBGrid, DBEditKeltHely);
    buildLetter();
}

void TFormMunkabaleset::FormShow()
{
    // Closed and opened again so that the letterhead shows the owner's data as they are at this
    // showing.
    dm().ZQueryTulajdonos.close();
    dm().ZQueryTulajdonos.open();
    TFormAnamnezis::FormShow();   // the user's row, the employee's statements, the towns
    ZQueryPartner.close();
    // The parameter comes from the user's row, which the base class's FormShow has loaded, so
    // these lines must stay below that call.
    ZQueryPartner.setParam(QStringLiteral("pkod"), userValue("partner_kod"));
    ZQueryPartner.open();
    // The employee form may be absent. The job grid then stays without a source, and TakeJob can
    // clear a job but not take one.
    if (core::CurrentEmployee* employee = app().FormDolgozok) {
        employee->ReopenJobList();
        DBGridFeor->setDataSource(&employee->DataSourceDolgozo_Feor());
    }
    // The button opens the help form by this same name, so it is disabled when no form is
    // registered under it.
    SpeedButtonHelp21->setEnabled(app().forms().has(QStringLiteral("TFormHelp21")));
}

void TFormMunkabaleset::FormClose()
{
    // The source belongs to the employee form, not to this one, so the grid lets go of it while
    // this form is closed.
    DBGridFeor->setDataSource(nullptr);
    ZQueryPartner.close();
    TFormAnamnezis::FormClose();
}

// Fills a new row with the signer's name from the user's row, the milder severity and today's
// date. The severity must be spelled exactly like the combo box's item.
void TFormMunkabaleset::SetInsertDefaults()
{
    field(QStringLiteral("alairas_nev")).setValue(userValue("alairas_nev"));
    field(QStringLiteral("sulyossag")).setValue(QStringLiteral("nem súlyos"));
    field(QStringLiteral("datum_kelt")).setValue(Today());
}

// Checks the hour and the minute as they stand in the row's fields, not in the edits. The first
// wrong part shows its message, gets the focus and ends the check with false, so the user sees one
// message at a time, the hour's first.
bool TFormMunkabaleset::CheckRecord()
{
    struct Part {
        const char* column;
        int max;
        const char* message;
        ui::DbEdit* edit;
    };
    const Part parts[] = {
        {"baleset_ora", 23, "A baleset órája csak 0 és 23 közötti egész szám lehet, vagy maradjon üresen!", DBEditOra},
        {"baleset_perc", 59, "A baleset perce csak 0 és 59 közötti egész szám lehet, vagy maradjon üresen!", DBEditPerc},
    };
    for (const Part& part : parts) {
        if (validClockPart(field(QLatin1String(part.column)).asString(), part.max))
            continue;
        // The messages hold accented letters as UTF-8 bytes, so they need fromUtf8; the column
        // names are plain ASCII, for which QLatin1String is enough.
        ui::Dialogs::messageBox(QString::fromUtf8(part.message), QStringLiteral("Figyelmeztetés a felhasználónak"),
                                ui::Dialogs::Buttons::Ok, ui::Dialogs::Icon::Warning);
        part.edit->setFocus();
        return false;
    }
    return true;
}

// Copies the current job of the employee's list into the statement, or empties both job fields
// when clear is true. Without a statement in the list it does nothing.
void TFormMunkabaleset::TakeJob(bool clear)
{
    if (!listHasRows())
        return;
    // jobs stays null without an employee form or a chosen employee. Clearing needs no job list,
    // so it goes on even then; taking a job needs an open list with at least one row.
    core::CurrentEmployee* employee = app().FormDolgozok;
    db::Query* jobs = employee && employee->HasEmployee() ? &employee->ZQueryDolgozo_Feor() : nullptr;
    if (!clear && (!jobs || !jobs->isActive() || jobs->isEmpty()))
        return;
    // Remembers whether the row was already being edited. If not, this method opens the edit and
    // posts it itself; if so, the change joins the user's unfinished edit and is stored or dropped
    // with it.
    const bool browsing = !ZQueryList.isEditing();
    if (browsing)
        ZQueryList.edit();
    // When clearing, the conditional does not evaluate its second branch, so a null jobs is never
    // dereferenced. An invalid QVariant stands for no value.
    field(QStringLiteral("feorszam")).setValue(clear ? QVariant() : jobs->fieldByName(QStringLiteral("feor")).value());
    field(QStringLiteral("feorszoveg")).setValue(clear ? QVariant() : jobs->fieldByName(QStringLiteral("beosztas")).value());
    if (browsing)
        List.PostRecord();
}

// --- the letter --------------------------------------------------------------------

QString TFormMunkabaleset::person(const char* column) const
{
    // Without an employee form the value is an invalid QVariant, whose toString() is empty, so the
    // letter's line stays blank.
    const QVariant v = app().FormDolgozok ? app().FormDolgozok->Value(QLatin1String(column)) : QVariant();
    // Dates go through the program's own formatting, because QVariant's toString() would give the
    // ISO form.
    return v.typeId() == QMetaType::QDate ? core::DateToText(v.toDate()) : v.toString();
}

// The date and the time of the accident for the letter's sentence. Hour 14 and minute 30 give
// "14.30 órakor" after the date. With a blank hour the whole time part is empty, so a minute is
// not printed alone.
QString TFormMunkabaleset::AccidentTime() const
{
    const QString hour = RowText("baleset_ora").trimmed();
    return core::JoinPresent({RowText("datum_baleset"),
                              hour.isEmpty() ? QString() : hour + QStringLiteral(".") + RowText("baleset_perc") + QStringLiteral(" órakor")});
}

QString TFormMunkabaleset::SigningLine() const
{
    return core::PlaceDateLine(RowText("kelthely"), RowText("datum_kelt"));
}

QString TFormMunkabaleset::BirthLine() const
{
    return core::PlaceDateLine(person("szuletes_hely"), person("datum_szuletes"));
}

QString TFormMunkabaleset::EmployeeAddress() const
{
    return core::AddressLine(person("isz"), person("telepules"), person("cim"));
}

// Serves both the owner's and the employer's query, which therefore need the same three address
// columns. A closed or empty query gives an empty text before any field is read.
static QString addressOf(const db::Query& q)
{
    if (!q.isActive() || q.isEmpty())
        return {};
    return core::AddressLine(q.fieldByName(QStringLiteral("isz")).asString(), q.fieldByName(QStringLiteral("telepules")).asString(),
                             q.fieldByName(QStringLiteral("cim")).asString());
}

QString TFormMunkabaleset::OwnerAddress() const
{
    return addressOf(dm().ZQueryTulajdonos);
}

QString TFormMunkabaleset::EmployerAddress() const
{
    return addressOf(ZQueryPartner);
}

// The caption is part of the text, so it prints even when the user's row holds no identifier.
QString TFormMunkabaleset::DoctorIdLine() const
{
    return QStringLiteral("Kilencjegyű azonosító: ") + userValue("alairas_antsz").toString();
}

// The number is printed when the user's row says there is a stamp; otherwise its line stays empty,
// even if a number is stored.
QString TFormMunkabaleset::StampNumber() const
{
    return userValue("pecsetszam_van").toBool() ? userValue("alairas_pecsetszam").toString() : QString();
}

// Lays out the letter once, from the constructor, with fixed captions and empty named elements. It
// must not run twice on the same report, since it adds its bands each time.
void TFormMunkabaleset::buildLetter()
{
    report::Report& r = QuickRep1;
    r.page.left = r.page.right = 15;
    r.page.top = r.page.bottom = 12;
    // Right-hand items are placed back from this width, so it is read after the margins are set.
    // The filing number's caption starts at W - 70 and is 22 wide, so its value starts at W - 48
    // and ends at W.
    const double W = r.page.bandWidth();
    const report::Font n = report::arial(10);
    const report::Font bold = report::arial(10, report::Bold);
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    // Adds an empty text and registers it under its name for BeforeReport. Leaving out the
    // alignment passes an empty set of flags, which selects left.
    auto named = [this, left](report::Band& b, const char* name, const QRectF& rect, const report::Font& font,
                              Qt::Alignment align = Qt::Alignment()) -> report::Element& {
        report::Element& e = b.addText(QString(), rect, font, align ? align : left);
        e.name = QLatin1String(name);
        // The map keeps plain pointers to elements that belong to the report, so they can be used
        // just as long as the report keeps those elements in place.
        m_labels.insert(e.name, &e);
        return e;
    };

    // The service at the left, the filing number and the doctor's identifier at the right.
    report::Band& title = r.addBand(report::BandKind::Title, 22);
    named(title, "QRLabelTulajNev", {0, 0, 110, 5}, report::arial(11, report::Bold));
    named(title, "QRLabelTulajCim", {0, 5, 110, 5}, n);
    named(title, "QRLabelTulajTel", {0, 10, 110, 5}, n);
    title.addText(QStringLiteral("Iktatószám:"), {W - 70, 0, 22, 5}, n, left);
    named(title, "QRLabelIktatoszam", {W - 48, 0, 48, 5}, bold);
    named(title, "QRLabelAntsz", {W - 70, 5, 70, 5}, n);
    title.addHLine(0, 18, W);

    report::Band& letter = r.addBand(report::BandKind::Detail, 120);
    letter.addText(QStringLiteral("Munkáltató neve: "), {0, 2, 32, 5}, n, left);
    named(letter, "QRLabelPartnerNev", {32, 2, W - 32, 5}, bold);
    letter.addText(QStringLiteral("Címe:"), {0, 8, 32, 5}, n, left);
    named(letter, "QRLabelPartnerCim", {32, 8, W - 32, 5}, bold);
    // The subject on two centred lines, so that a long accident number still fits the page.
    named(letter, "QRLabelTargy", {0, 17, W, 6}, report::arial(11, report::Bold), Qt::AlignCenter);
    letter.addText(QStringLiteral("kivizsgálásában való részvételről"), {0, 23, W, 6}, report::arial(11, report::Bold),
                   Qt::AlignCenter);
    letter.addText(QStringLiteral("Tisztelt Munkáltató! "), {0, 32, W, 5}, n, left);
    // The sentence with its bold parts, the participation on a line of its own.
    report::Element& sentence = letter.addRichText(QString(), {0, 40, W, 15}, n);
    sentence.name = QStringLiteral("QRRichTextNyilatkozom");
    m_labels.insert(sentence.name, &sentence);
    double y = 62;
    letter.addText(QStringLiteral("Sérült munkavállaló adatai:"), {0, y, W, 5}, bold, left);
    // Captions of the employee's data with the names of the elements beside them. A line added
    // here shifts everything below it by itself, but stays blank until BeforeReport sets its text.
    const std::pair<const char*, const char*> lines[] = {
        {"Név:", "QRLabelNev"},
        {"Születési név:", "QRLabelLeanykoriNev"},
        {"Anyja neve:", "QRLabelAnyjaNeve"},
        {"TAJ száma:", "QRLabelTaj"},
        {"Születési hely, idő:", "QRLabelSzuletes"},
        {"Lakcím:", "QRLabelLakcim"},
        {"Munkaköre:", "QRLabelMunkakor"},
    };
    for (const auto& [caption, name] : lines) {
        // Stepping before drawing puts the first line at 68, and the seventh at 104.
        y += 6;
        letter.addText(QString::fromUtf8(caption), {8, y, 40, 5}, n, left);
        named(letter, name, {48, y, W - 48, 5}, bold);
    }
    y += 9;
    letter.addText(QStringLiteral("Az értesített baleset rövid leírása:"), {0, y, W, 5}, bold, left);
    report::Element& leiras = letter.addMemo(QString(), {0, y + 6, W, 5}, n);
    leiras.name = QStringLiteral("QRMemoLeiras");
    m_labels.insert(leiras.name, &leiras);
    // Replaces the height given to addBand with the one the lines really took: y is 104 + 9 = 113
    // here, the memo starts at 119 and is 5 high, and the band ends at 126.
    letter.height = y + 13;

    // The description's memo is the last element of the band above, so the findings start in a
    // band of their own, and the closing in another.
    report::Band& findings = r.addBand(report::BandKind::Detail, 14);
    findings.addText(QStringLiteral("Kivizsgálás leírása foglakozás-egészségügyi szempontból:"), {0, 2, W, 5}, bold, left);
    report::Element& eszrevetel = findings.addMemo(QString(), {0, 8, W, 5}, n);
    eszrevetel.name = QStringLiteral("QRMemoEszrevetel");
    m_labels.insert(eszrevetel.name, &eszrevetel);

    report::Band& closing = r.addBand(report::BandKind::Detail, 52);
    closing.addText(QStringLiteral("Kelt:"), {0, 6, 12, 5}, n, left);
    named(closing, "QRLabelKelt", {12, 6, 110, 5}, bold);
    closing.addText(QStringLiteral("Üdvözlettel:"), {0, 14, 40, 5}, n, left);
    closing.addText(QStringLiteral("P.H."), {20, 32, 20, 5}, n, left);
    closing.addHLine(W - 70, 32, 70, report::pen(0.2, Qt::DotLine));
    named(closing, "QRLabelAlairas", {W - 70, 33, 70, 5}, bold, Qt::AlignCenter);
    named(closing, "QRLabelPecsetszam", {W - 70, 38, 70, 5}, n, Qt::AlignCenter);
    closing.addText(QStringLiteral("Foglalkozás-egészségügyi orvos"), {W - 70, 43, 70, 5}, n, Qt::AlignCenter);
}

// Fills the letter just before it is printed. The elements live on between printings, so each
// named one is set at every call, with an empty text where data are missing; skipping one would
// leave the previous letter's text in it.
bool TFormMunkabaleset::BeforeReport()
{
    // value() gives a null pointer for an unknown name, so each name used here must have been
    // registered in buildLetter.
    auto set = [this](const char* name, const QString& value) { m_labels.value(QLatin1String(name))->text = value; };
    const db::Query& owner = dm().ZQueryTulajdonos;
    // Fields are read from an open query that has a row; the same test guards the employer's name
    // below, and addressOf makes it for both addresses.
    const bool hasOwner = owner.isActive() && !owner.isEmpty();
    set("QRLabelTulajNev", hasOwner ? owner.fieldByName(QStringLiteral("nev")).asString() : QString());
    set("QRLabelTulajCim", OwnerAddress());
    set("QRLabelTulajTel", hasOwner ? owner.fieldByName(QStringLiteral("telefon")).asString() : QString());
    set("QRLabelIktatoszam", RowText("iktatoszam"));
    set("QRLabelAntsz", DoctorIdLine());
    const bool hasEmployer = ZQueryPartner.isActive() && !ZQueryPartner.isEmpty();
    set("QRLabelPartnerNev", hasEmployer ? ZQueryPartner.fieldByName(QStringLiteral("nev")).asString() : QString());
    set("QRLabelPartnerCim", EmployerAddress());
    set("QRLabelTargy", QStringLiteral("Tájékoztatás munkaképtelenséggel járó ") + RowText("mbsorszam")
                            + QStringLiteral(" sorszámú munkabaleset"));
    // The pre-wrap style keeps the double spaces in the wording, which HTML would otherwise fold
    // into one. The tags are added outside escaped(), so they work as markup while the row's
    // values remain plain text. The break puts the chosen participation on the next line.
    const QString sentence =
        QStringLiteral("<html><body><p style=\"white-space: pre-wrap\">")
        + escaped(QStringLiteral("Az alant részletezett munkabalesettel és munkavállalói adatokkal  kapcsolatosan  "
                                 "nyilatkozom,  hogy  a "))
        + QStringLiteral("<b>") + escaped(AccidentTime()) + QStringLiteral("</b> ")
        + escaped(QStringLiteral("a működési területén bekövetkezett munkaképtelenséggel járó "))
        + QStringLiteral("<b>") + escaped(RowText("sulyossag")) + QStringLiteral("</b> ")
        + escaped(QStringLiteral("munkabaleset  kivizsgálásában  az  1993.  évi  XCIII.  törvény  64. §  (4)  bekezdését  "
                                 "figyelembe  véve  "))
        + QStringLiteral("<br/><b>") + escaped(RowText("reszvetel")) + QStringLiteral("</b></p></body></html>");
    set("QRRichTextNyilatkozom", sentence);
    set("QRLabelNev", person("nev"));
    set("QRLabelLeanykoriNev", person("leanykorinev"));
    set("QRLabelAnyjaNeve", person("anyn"));
    set("QRLabelTaj", person("taj"));
    set("QRLabelSzuletes", BirthLine());
    set("QRLabelLakcim", EmployeeAddress());
    set("QRLabelMunkakor", RowText("feorszoveg"));
    set("QRMemoLeiras", RowText("mbleiras"));
    set("QRMemoEszrevetel", RowText("mbeszrevetel"));
    set("QRLabelKelt", SigningLine());
    set("QRLabelAlairas", userValue("alairas_nev").toString());
    set("QRLabelPecsetszam", StampNumber());
    // The letter is printed even when the owner, the employer or the employee is missing; their
    // lines are then blank.
    return true;
}

} // namespace registers
