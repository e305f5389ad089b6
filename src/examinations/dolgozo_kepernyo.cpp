/*
 * Edits an employee's screen-work examination records and prints an information sheet from them.
 * The constructor hands a table description to the base form, adds the record's own editors, and
 * lays out the sheet once with empty labels. Those labels are kept by name in m_sheet, and
 * BeforeReport fills them under the same names before printing. New rows get their signer and
 * dates from SetInsertDefaults, while the two "..." buttons alter the current row through
 * changeRow. CheckRecord runs a query on the employee's risk data and can show a warning, but it
 * lets the record through either way.
 */
#include "examinations/dolgozo_kepernyo.h"

#include "core/app.h"
#include "core/currentemployee.h"
#include "core/dbinfolabel.h"
#include "core/texthelpers.h"
#include "examinations/vizsgalat.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/dialogs.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QToolButton>

namespace examinations {

namespace {

// Built by value because the base constructor needs it before this form's own members can be set.
// Each entry in columns pairs a database field with its heading, so a renamed field must be
// changed here as well as in the editors and in BeforeReport.
basedata::AnamnezisDescriptor kepernyoDescriptor()
{
    basedata::AnamnezisDescriptor d;
    d.table = QStringLiteral("dolgozo_kepernyo");
    d.caption = QStringLiteral("Képernyő előtti munkavégzés");
    d.columns = {{QStringLiteral("datum_kelt"), QStringLiteral("Kelt")},
                 {QStringLiteral("datum_ervenyes"), QStringLiteral("Érvényes")},
                 {QStringLiteral("beosztas"), QStringLiteral("Munkaköre")}};
    d.printsSelectedRow = true;
    d.defaultPlaceOfIssue = true;
    d.townLookup = true;
    d.reportHeader = false;
    return d;
}

} // namespace

const QString TFormDolgozo_Kepernyo::Warning = QStringLiteral("A dolgozó kockázatainál nem szerepel a képernyős munka!");

TFormDolgozo_Kepernyo::TFormDolgozo_Kepernyo(core::App& app, QWidget* parent) : TFormAnamnezis(app, kepernyoDescriptor(), parent)
{
    setObjectName(QStringLiteral("FormDolgozo_Kepernyo"));
    ZQueryList.setObjectName(QStringLiteral("ZQueryDolgozo_Kepernyo"));
    // WarnScreenWork binds dkod before each opening and looks only at whether a row came back, so
    // the sort order has no effect on the warning.
    Search_ZQueryDolgozo_Alap.setSql(QStringLiteral("select * \nfrom dolgozo_alap\n"
                                                    "where (dolgozo_alap_dkod=:dkod) And (i_kepernyos=true)\n"
                                                    "order by datum_kelt desc"));
    Search_ZQueryDolgozo_Alap.readOnly = true;
    DBSelectDataTevekenyseg.DialogCaption = QStringLiteral("Dolgozó tevékenységi körének kiválasztása");
    // Key, list and data field are all beosztas: the job is stored as its text, not as a code.
    // NyilvSpeedButtonClick does the writing to the row itself once Execute has succeeded.
    DBSelectDataTevekenyseg.KeyField = QStringLiteral("beosztas");
    DBSelectDataTevekenyseg.ListField = QStringLiteral("beosztas");
    DBSelectDataTevekenyseg.DataField = QStringLiteral("beosztas");
    DBSelectDataTevekenyseg.WriteField = core::TDBSelectData::wfClear;
    DBSelectDataTevekenyseg.FindOptions = core::TDBSelectData::CaseInsensitive;

    db::DataSource* src = &DataSourceList;
    auto* form = new QFormLayout(m_own);
    AddPlaceOfIssue(form, QStringLiteral("Kelt helye:"), m_own);
    // Both date edits colour themselves by emptiness; Delete does not clear them here.
    for (const auto& [name, column, label] : {std::tuple{"DBDateEditKelt", "datum_kelt", "Kelt:"},
                                              std::tuple{"DBDateEditKov", "datum_ervenyes", "Következő felülvizsgálat:"}}) {
        auto* edit = ui::bound<ui::DbDateEdit>(m_own, QLatin1String(name), src, QLatin1String(column));
        // The edit is also the context object of the connection, so Qt drops the connection when
        // the edit is destroyed and the captured pointer cannot outlive it.
        connect(edit, &QLineEdit::textChanged, edit, [edit] { core::UpdateDateEditColor(edit); });
        form->addRow(QString::fromUtf8(label), edit);
    }
    const std::pair<const char*, const char*> glasses[] = {{"latas_szem", "Éleslátást biztosító szemüveg:"},
                                                           {"latas_nem_szem", "Látása nem romlott új szemüveg:"},
                                                           {"latas_igen_szem", "Látása romlott, új szemüveg:"}};
    // The column name serves twice, as the bound field and as the end of the object name, for
    // example DBComboBox_latas_szem. The labels are plain char literals with accented letters,
    // hence fromUtf8.
    for (const auto& [f, label] : glasses) {
        auto* c = ui::bound<ui::DbComboBox>(m_own, QStringLiteral("DBComboBox_") + QLatin1String(f), src, QLatin1String(f));
        // The two items are suggestions only; an editable box also accepts free text, so code
        // reading these columns must not expect just these two values.
        c->setEditable(true);
        c->addItems({QStringLiteral("szükséges"), QStringLiteral("nem szükséges")});
        form->addRow(QString::fromUtf8(label), c);
    }
    auto* job = new QHBoxLayout;
    job->addWidget(ui::bound<ui::DbEdit>(m_own, QStringLiteral("DBEditBeosztas"), src, QStringLiteral("beosztas")), 1);
    NyilvSpeedButton = makeButton(m_own, "NyilvSpeedButton", QStringLiteral("..."), QStringLiteral("Tevékenységikör kiválasztása"));
    job->addWidget(NyilvSpeedButton);
    form->addRow(QStringLiteral("Tevékenységi kör:"), job);
    auto* signer = new QHBoxLayout;
    DBInfoLabel12 = new core::TDBInfoLabel(m_own);
    DBInfoLabel12->setObjectName(QStringLiteral("DBInfoLabel12"));
    DBInfoLabel12->setDataSource(src);
    DBInfoLabel12->setDataField(QStringLiteral("alairas_nev"));
    signer->addWidget(DBInfoLabel12, 1);
    SpeedButton3 = makeButton(m_own, "SpeedButton3", QStringLiteral("..."), QStringLiteral("Aláíró orvos nevének frissítése"));
    signer->addWidget(SpeedButton3);
    form->addRow(QStringLiteral("Aláíró orvos:"), signer);
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButton3Click(); }); });
    connect(NyilvSpeedButton, &QToolButton::clicked, this, [this] { core::Guarded([this] { NyilvSpeedButtonClick(); }); });
    SetUp(DBEditKeltHely);
    List.config.deleteSecondLine = QStringLiteral("Minden a dolgozóhoz kapcsolodó adat törlésre kerül!");
    buildSheet();
}

void TFormDolgozo_Kepernyo::FormShow()
{
    TFormAnamnezis::FormShow();
    // Closing first forces a fresh read, so owner details changed since the last showing reach the
    // sheet, which BeforeReport fills from this query.
    dm().ZQueryTulajdonos.close();
    dm().ZQueryTulajdonos.open();
    if (app().FormDolgozok)
        DBSelectDataTevekenyseg.ListSource = &app().FormDolgozok->DataSourceDolgozo_Feor();
}

void TFormDolgozo_Kepernyo::SetInsertDefaults()
{
    field(QStringLiteral("alairas_nev")).setValue(userValue("alairas_nev"));
    // Read once so that both dates start from the same day even around midnight. A record started
    // on 10 May 2024 is given 10 May 2026 as its next examination.
    const QDate today = Today();
    field(QStringLiteral("datum_kelt")).setValue(today);
    // Set here only: a later change of the examination date leaves it.
    field(QStringLiteral("datum_ervenyes")).setValue(TFormVizsgalat::AddYears(today, 2));
}

// Warns when the current employee has no dolgozo_alap row with i_kepernyos set. The query is
// closed before the parameter is bound, so each call asks again for whoever is current now.
void TFormDolgozo_Kepernyo::WarnScreenWork()
{
    Search_ZQueryDolgozo_Alap.close();
    Search_ZQueryDolgozo_Alap.setParam(QStringLiteral("dkod"), currentEmployee());
    Search_ZQueryDolgozo_Alap.open();
    // Kept in a local because the query is closed before the message box opens and could not be
    // asked afterwards.
    const bool none = Search_ZQueryDolgozo_Alap.isEmpty();
    Search_ZQueryDolgozo_Alap.close();
    if (none)
        ui::Dialogs::messageBox(Warning, QStringLiteral("Figyelmeztetés a felhasználónak"), ui::Dialogs::Buttons::Ok,
                                ui::Dialogs::Icon::Warning);
}

bool TFormDolgozo_Kepernyo::CheckRecord()
{
    // Before the post's transaction: the message must not hold it open.
    WarnScreenWork();
    // The warning is advice only: a missing risk entry does not stop the record from being saved.
    return true;
}

// Sets one field of the current row. From browsing it opens an edit and posts it at once; if the
// row is already being edited, the value just joins the pending changes and is left for the user
// to post or cancel.
void TFormDolgozo_Kepernyo::changeRow(const QString& fieldName, const QVariant& value)
{
    if (!listHasRows())
        return;   // no row to change: editing an empty list would start a new one
    // Must be read before edit(), which changes the very state being tested; otherwise the post
    // below would never run.
    const bool browsing = !ZQueryList.isEditing();
    if (browsing)
        ZQueryList.edit();
    field(fieldName).setValue(value);
    if (browsing)
        PostRecord();
}

void TFormDolgozo_Kepernyo::SpeedButton3Click()
{
    // Uses the same source as SetInsertDefaults, so an existing row gets the signer name a new row
    // would get now.
    changeRow(QStringLiteral("alairas_nev"), userValue("alairas_nev"));
}

// Lets the user pick one of the employee's jobs and copies its text into the row. Without a row,
// an employee form or a selected employee it does nothing.
void TFormDolgozo_Kepernyo::NyilvSpeedButtonClick()
{
    core::CurrentEmployee* employee = app().FormDolgozok;
    if (!listHasRows() || !employee || !employee->HasEmployee())
        return;
    // The list is reopened before the dialog uses it, so the choice is offered from current data.
    // The source is assigned again here because FormShow skips it when the employee form does not
    // exist yet.
    employee->ReopenJobList();
    DBSelectDataTevekenyseg.ListSource = &employee->DataSourceDolgozo_Feor();
    if (!DBSelectDataTevekenyseg.Execute())
        return;
    db::Query& jobs = employee->ZQueryDolgozo_Feor();
    // The job is taken from the query's current row after the dialog closes, so an empty or closed
    // list must leave the field as it was.
    if (jobs.isActive() && !jobs.isEmpty())
        changeRow(QStringLiteral("beosztas"), jobs.fieldByName(QStringLiteral("beosztas")).value());
}

// --- the information sheet ----------------------------------------------------------------

void TFormDolgozo_Kepernyo::buildSheet()
{
    QuickRep1.title = QStringLiteral("Képernyő előtti munkavégzés tájékoztatás");
    const double W = QuickRep1.page.bandWidth();
    // The height of 200 is provisional; the last statement replaces it once the final y is known.
    report::Band& b = DetailBand(200);
    const report::Font n = report::arial(10);
    const report::Font bold = report::arial(10, report::Bold);
    // Adds an empty text and stores its address under its name. The pointers are used long after
    // this method ends, so the band has to keep its elements at fixed addresses while more are
    // added.
    auto named = [&](const char* name, const QRectF& r, const report::Font& f, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) {
        report::Element& e = b.addText(QString(), r, f, a);
        e.name = QLatin1String(name);
        m_sheet.insert(e.name, &e);
        return &e;
    };
    b.addHLine(0, 0, W);
    named("QRLabelTulajNev", {0, 1, 120, 5}, bold);
    named("QRLabelTulajCim", {0, 6, 120, 5}, bold);
    named("QRLabelTulajTel", {0, 11, 100, 5}, bold);
    named("QRLabelAntsz", {100, 11, W - 100, 5}, report::arial(8, report::Bold), Qt::AlignRight | Qt::AlignVCenter);
    b.addHLine(0, 17, W);
    b.addText(QuickRep1.title, {0, 24, W, 8}, report::arial(14, report::Bold), Qt::AlignCenter);

    // Running top of the current row. pair captures it by reference, so each call uses the value
    // of that moment, and y must be advanced only after everything on the row is placed.
    double y = 40;
    // Puts a caption and its bold value side by side, the value starting where the caption's width
    // ends. "Ideje:" at x 95 with width 12 puts its value at 107, running to 147.
    auto pair = [&](const QString& caption, const char* name, double x, double captionW, double valueW) {
        addLabel(b, caption, {x, y, captionW, 5});
        named(name, {x + captionW, y, valueW, 5}, bold);
    };
    pair(QStringLiteral("Munkavállaló neve:"), "QRLabelNev", 0, 38, 140);
    y += 7;
    pair(QStringLiteral("Születési helye:"), "QRLabelSzulHely", 0, 30, 60);
    pair(QStringLiteral("Ideje:"), "QRLabelSzulIdo", 95, 12, 40);
    y += 7;
    pair(QStringLiteral("Munkaköre:"), "QRLabelBeosztas", 0, 22, 90);
    // The value starts at 115 + 22 = 137, so a width of W - 137 ends exactly at the right edge.
    pair(QStringLiteral("Munkarend:"), "QRLabelMunkarend", 115, 22, W - 137);
    y += 7;
    pair(QStringLiteral("Munkaviszony kezdete:"), "QRLabelBelepes", 0, 44, 40);
    y += 7;
    pair(QStringLiteral("Legmagasabb iskolai végzettsége:"), "QRLabelIskola", 0, 62, 80);
    y += 11;
    // One sentence split by hand over two elements 5 units apart; changed wording has to be
    // divided again to fit the width.
    addLabel(b, QStringLiteral("A képernyő előtti munkavégzés minimális egészségügyi és biztonsági követelményeiről szóló "
                               "50/1999. (XI. 3.) EüM"),
             {0, y, W, 5}, report::Plain, 9.5);
    addLabel(b, QStringLiteral("rendelet szerinti szemészeti vizsgálaton részvett, ennek eredményeként:"), {0, y + 5, W, 5},
             report::Plain, 9.5);
    y += 15;
    addLabel(b, QStringLiteral("Javaslat:"), {0, y, 30, 5}, report::Bold);
    y += 7;
    pair(QStringLiteral("Éleslátást biztosító szemüveg: "), "QRLabelLatasSzem", 10, 62, 50);
    y += 6;
    pair(QStringLiteral("Látása nem romlott új szemüveg:"), "QRLabelLatasNem", 10, 62, 50);
    y += 6;
    pair(QStringLiteral("Látása romlott, új szemüveg:"), "QRLabelLatasIgen", 10, 62, 50);
    y += 6;
    pair(QStringLiteral("Következő vizsgálat tervezett ideje: "), "QRLabelErvenyes", 10, 62, 50);
    y += 14;
    addLabel(b, QStringLiteral("Kelt:"), {0, y, 12, 5});
    named("QRLabelKelt", {12, y, 100, 5}, bold);
    y += 18;
    addLabel(b, QStringLiteral("P.H."), {20, y, 20, 5});
    // The rule, name, seal number and title share the left edge W - 70 and width 70, which keeps
    // the signature block centred on one axis at the right margin.
    b.addHLine(W - 70, y, 70, report::pen(0.2, Qt::DotLine));
    named("QRLabelAlairas", {W - 70, y + 1, 70, 5}, bold, Qt::AlignCenter);
    named("QRLabelPecsetszam", {W - 70, y + 6, 70, 5}, n, Qt::AlignCenter);
    b.addText(QStringLiteral("Foglalkozás-egészségügyi orvos"), {W - 70, y + 11, 70, 5}, n, Qt::AlignCenter);
    // With the steps above y ends at 151, so the band is 169 high, and the lowest text ends at 151
    // + 11 + 5 = 167. Rows added above move both along.
    b.height = y + 18;
}

// Fills the sheet from four sources: the owner query, the employee form, the selected row through
// RowText, and userValue for the signature block. The labels survive from one print to the next,
// so each one is set every time, if need be to an empty text, or the previous person's data would
// remain.
bool TFormDolgozo_Kepernyo::BeforeReport()
{
    // An unknown name yields a null pointer that is dereferenced at once, so every name used here
    // must have been registered in buildSheet with the same spelling.
    auto set = [this](const char* name, const QString& text) { m_sheet.value(QLatin1String(name))->text = text; };
    // Dates go through DateToText, other types through toString. Without an employee form the
    // variant is invalid and the label becomes empty.
    auto person = [this](const char* column) {
        const QVariant v = app().FormDolgozok ? app().FormDolgozok->Value(QLatin1String(column)) : QVariant();
        return v.typeId() == QMetaType::QDate ? core::DateToText(v.toDate()) : v.toString();
    };
    const db::Query& owner = dm().ZQueryTulajdonos;
    // Gives an empty text when the owner query is closed or has no row, so the heading prints
    // blank instead of reading a field that is not there.
    auto ownerValue = [&owner](const char* column) {
        return owner.isActive() && !owner.isEmpty() ? owner.fieldByName(QLatin1String(column)).asString() : QString();
    };
    set("QRLabelTulajNev", ownerValue("nev"));
    set("QRLabelTulajCim", core::AddressLine(ownerValue("isz"), ownerValue("telepules"), ownerValue("cim")));
    set("QRLabelTulajTel", ownerValue("telefon"));
    set("QRLabelAntsz", QStringLiteral("Kilencjegyű azonosító: ") + userValue("alairas_antsz").toString());
    set("QRLabelNev", person("nev"));
    set("QRLabelSzulHely", person("szuletes_hely"));
    set("QRLabelSzulIdo", person("datum_szuletes"));
    set("QRLabelBeosztas", RowText("beosztas"));
    set("QRLabelMunkarend", person("munkarend"));
    set("QRLabelBelepes", person("datum_belepdat"));
    set("QRLabelIskola", person("iskola"));
    set("QRLabelLatasSzem", RowText("latas_szem"));
    set("QRLabelLatasNem", RowText("latas_nem_szem"));
    set("QRLabelLatasIgen", RowText("latas_igen_szem"));
    set("QRLabelErvenyes", RowText("datum_ervenyes"));
    set("QRLabelKelt", core::PlaceDateLine(RowText("kelthely"), RowText("datum_kelt")));
    set("QRLabelAlairas", userValue("alairas_nev").toString());
    set("QRLabelPecsetszam", userValue("pecsetszam_van").toBool() ? userValue("alairas_pecsetszam").toString() : QString());
    return true;
}

} // namespace examinations
