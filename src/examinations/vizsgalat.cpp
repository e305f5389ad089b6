/*
 * Common base of the examination forms, with the helpers that lay out and fill their certificates.
 * The constructor builds queries, list and edit area from a VizsgalatDescriptor, whose flags
 * decide which controls exist and which defaults apply. A new record passes through
 * InsertDefaults, which runs OwnDefaults, the journal link and the user's defaults, then
 * AfterDefaults. For printing, CertificateLabels remembers report elements by name while the bands
 * are laid out, and the Fill methods later put text into them, taken from the list row, the user's
 * row and the owner's query.
 */
#include "examinations/vizsgalat.h"

#include "core/app.h"
#include "core/currentemployee.h"
#include "core/dbinfolabel.h"
#include "core/dm.h"
#include "core/journallink.h"
#include "core/texthelpers.h"
#include "core/townlookup.h"
#include "platform/db/error.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QFormLayout>
#include <QToolButton>

namespace examinations {

// Appends to the list kept under the name, so one name may stand for several elements, which set,
// show, frame and underline then change together. The list holds plain pointers: an element must
// stay in place for as long as the labels are used.
report::Element& CertificateLabels::add(report::Band& band, const char* name, const QString& fixed, const QRectF& rect,
                                        const report::Font& font, Qt::Alignment align)
{
    report::Element& e = band.addText(fixed, rect, font, align);
    e.name = QLatin1String(name);
    m_elements[e.name] << &e;
    return e;
}

report::Element& CertificateLabels::addMemo(report::Band& band, const char* name, const QRectF& rect,
                                            const report::Font& font)
{
    report::Element& e = band.addMemo(QString(), rect, font);
    e.name = QLatin1String(name);
    m_elements[e.name] << &e;
    return e;
}

void CertificateLabels::set(const char* name, const QString& text)
{
    for (report::Element* e : all(name))
        e->text = text;
}

void CertificateLabels::show(const char* name, bool on)
{
    for (report::Element* e : all(name))
        e->visible = on;
}

void CertificateLabels::frame(const char* name, bool on)
{
    for (report::Element* e : all(name))
        e->frame = on ? report::AllSides : report::NoSide;
}

void CertificateLabels::underline(const char* name, bool on)
{
    for (report::Element* e : all(name))
        e->setUnderline(on);
}

TFormVizsgalat::TFormVizsgalat(core::App& app, const VizsgalatDescriptor& descriptor, QWidget* parent)
    : TFormSablon02(app, parent), Descriptor(descriptor)
{
    const QString t = Descriptor.table;
    ZQueryVizsgalat.setObjectName(QStringLiteral("ZQueryVizsgalat"));
    // The column names derive from the table name: a table abc is filtered on abc_dkod, has the
    // key abc_kod and, in JournalLink, the link field abc_akod. A new table has to follow this
    // pattern.
    ZQueryVizsgalat.setSql(QStringLiteral("select *\nfrom %1\nwhere (%1_dkod=:dkod)\norder by datum_kelt").arg(t));
    ZQueryVizsgalat.updateTable = t;
    ZQueryVizsgalat.keyField = t + QStringLiteral("_kod");
    // A second, read-only query with the same text, which JournalLink passes along beside the list
    // query.
    ZQuerySearch.sql() = ZQueryVizsgalat.sql();
    ZQuerySearch.readOnly = true;
    ZQueryFixData_Helyseg.setSql(QStringLiteral("select *\nfrom fixdata_helyseg\norder by telepules"));
    ZQueryFixData_Helyseg.readOnly = true;

    // The last argument is the examination's source only if the picker may write the date;
    // otherwise it is null.
    core::SetUpJournalLink(ZQueryDolgozo_Alap, DataSourceDolgozo_Alap, DBSelectData1, Descriptor.alapFilter, QString(),
                           Descriptor.pickerWritesDate ? &DataSourceVizsgalat : nullptr);

    // Above the list: whose examinations these are, and the journal entry of the row.
    auto* heading = new QHBoxLayout;
    auto info = [this, heading](const char* name, const QString& caption) {
        heading->addWidget(makeLabel(PanelClient, "", caption));
        auto* l = new core::TDBInfoLabel(PanelClient);
        l->setObjectName(QLatin1String(name));
        heading->addWidget(l, 1);
        return l;
    };
    // Gets its data source only in FormShow, since the employee form may not exist yet when this
    // constructor runs.
    DBInfoLabelNev = info("DBInfoLabelNev", QStringLiteral("Név:"));
    DBInfoLabelNaploszam = info("DBInfoLabelNaploszam", QStringLiteral("Naplószám:"));
    DBInfoLabelNaploszam->setDataSource(&DataSourceVizsgalat);
    DBInfoLabelNaploszam->setDataField(QStringLiteral("naploszam"));
    m_column->insertLayout(1, heading);

    // The edit area: PanelAlap itself, or the first page of a page control in it.
    QWidget* area = PanelAlap;
    // Three layouts are possible: without pages the common fields go straight into PanelAlap; with
    // commonAbovePages they sit in a panel over the tabs and stay visible on every page; otherwise
    // they share the first page.
    if (!Descriptor.pages.isEmpty()) {
        auto* outer = new QVBoxLayout(PanelAlap);
        outer->setContentsMargins(0, 0, 0, 0);
        if (Descriptor.commonAbovePages) {
            area = new QWidget(PanelAlap);
            area->setObjectName(QStringLiteral("PanelCommon"));
            outer->addWidget(area);
        }
        auto* pages = new core::TPageControl(PanelAlap);
        pages->setObjectName(QStringLiteral("PageControl"));
        PageControl = pages;
        outer->addWidget(PageControl, 1);
        // Object names count from 1 while tab indexes count from 0, so the page at index 0 is
        // TabSheet1.
        for (int i = 0; i < Descriptor.pages.size(); ++i) {
            auto* page = new QWidget;
            page->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
            PageControl->addTab(page, Descriptor.pages[i]);
            Pages << page;
        }
        if (!Descriptor.commonAbovePages)
            area = Pages.first();
    }
    auto* column = new QVBoxLayout(area);
    auto* common = new QFormLayout;
    column->addLayout(common);
    DBEditKeltHely = new ui::DbEdit(area);
    DBEditKeltHely->setObjectName(QStringLiteral("DBEditKeltHely"));
    DBEditKeltHely->setDataSource(&DataSourceVizsgalat);
    DBEditKeltHely->setDataField(QStringLiteral("kelthely"));
    common->addRow(QStringLiteral("Kelt hely:"), DBEditKeltHely);
    if (Descriptor.townLookup) {
        DBGridHelyseg = new ui::DbGrid(area);
        DBGridHelyseg->setObjectName(QStringLiteral("DBGridHelyseg"));
        DBGridHelyseg->setDataSource(new db::DataSource(&ZQueryFixData_Helyseg, this));
        DBGridHelyseg->setMaximumHeight(140);
        common->addRow(QString(), DBGridHelyseg);
        TownList = new core::TownLookup(DBEditKeltHely, DBGridHelyseg, &ZQueryFixData_Helyseg, this);
    }
    if (Descriptor.hasSigner) {
        auto* signer = new QHBoxLayout;
        auto* alairas = new ui::DbEdit(area);
        alairas->setObjectName(QStringLiteral("DBEditAlairas"));
        alairas->setDataSource(&DataSourceVizsgalat);
        alairas->setDataField(QStringLiteral("alairas_nev"));
        SpeedButtonAlairas = makeButton(area, "SpeedButtonAlairas", QStringLiteral("..."),
                                        QStringLiteral("Aláíró orvos nevének frissítése"));
        signer->addWidget(alairas);
        signer->addWidget(SpeedButtonAlairas);
        common->addRow(QStringLiteral("Aláíró orvos:"), signer);
        connect(SpeedButtonAlairas, &QToolButton::clicked, this,
                [this] { core::Guarded([this] { SpeedButtonAlairasClick(); }); });
    }
    if (Descriptor.hasMunkahely) {
        DBCheckBox1 = new ui::DbCheckBox(area);
        DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
        DBCheckBox1->setText(QStringLiteral("Munkahely megjelenítése a nyomtatványon"));
        DBCheckBox1->setDataSource(&DataSourceVizsgalat);
        DBCheckBox1->setDataField(QStringLiteral("munkahely"));
        common->addRow(QString(), DBCheckBox1);
    }
    // An empty container below the common fields, left for the controls of the derived form.
    m_own = new QWidget(area);
    column->addWidget(m_own);

    QVector<core::ListField> fields{{QStringLiteral("datum_kelt"), Descriptor.dateLabel}};
    fields += Descriptor.extraFields;
    core::RecordList::Config config;
    config.query = &ZQueryVizsgalat;
    config.source = &DataSourceVizsgalat;
    config.searchField = QStringLiteral("datum_kelt");
    config.deleteSecondLine = Descriptor.deleteSecondLine;
    config.fields = fields;
    config.defaultDatumKelt = false;   // the visit's date, or Today() when the form says so
    SetUpList(config, DBEditKeltHely);
    // The list calls back through this hook, so the defaults are worked out at the time of an
    // insert and not when the form is built.
    List.insertDefaults = [this] { InsertDefaults(); };

    if (PageControl) {
        List.showList = [this] { PageControl->setCurrentIndex(0); };
        core::FirstPageOnGridEdit(DBGrid, PageControl);
        // A new record starts on the first page, whichever page was open before.
        connect(&ZQueryVizsgalat, &db::DataSet::stateChanged, this, [this](db::State state) {
            if (state == db::State::Insert)
                PageControl->setCurrentIndex(0);
        });
        // Without rows the other pages have nothing to show, so a switch to them is turned back.
        // The nested signal from setCurrentIndex carries index 0 and fails the test, which ends
        // the recursion.
        connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
            if (index != 0 && !listHasRows())
                PageControl->setCurrentIndex(0);
        });
    }
}

// Returns false only when the form has no pages. With pages but no rows it still returns true,
// though the page stays. The step wraps round: on the last of three pages, (2 + 1) % 3 gives 0.
bool TFormVizsgalat::NextPageKey()
{
    if (!PageControl)
        return false;
    if (listHasRows())
        PageControl->setCurrentIndex((PageControl->currentIndex() + 1) % PageControl->count());
    return true;
}

// 0 stands for no employee form.
qint64 TFormVizsgalat::currentEmployee() const
{
    return app().FormDolgozok ? app().FormDolgozok->DolgozoKod() : 0;
}

// Gives an invalid QVariant when there is no user row or no such column. Callers rely on its
// conversions: toString yields empty text and toBool yields false.
QVariant TFormVizsgalat::userValue(const char* name) const
{
    const db::DataSet* user = List.UserRow();
    const db::Field* f = user ? user->findField(QLatin1String(name)) : nullptr;
    return f ? f->value() : QVariant();
}

void TFormVizsgalat::FormShow()
{
    // Must come first, because userValue depends on the user's row found here.
    TFormSablon02::FormShow();   // finds the user's row and opens the list on the employee
    // Closing before opening forces a fresh read, so changes to the owner's data show up in the
    // next certificate.
    dm().ZQueryTulajdonos.close();
    dm().ZQueryTulajdonos.open();
    // The town list changes only with the catalogue: read it once per run.
    if (DBGridHelyseg && !ZQueryFixData_Helyseg.isActive())
        ZQueryFixData_Helyseg.open();
    if (DBCheckBox1)
        DBCheckBox1->setVisible(!app().PatientMode);
    if (PageControl)
        PageControl->setCurrentIndex(0);
    // Bound on each show, as the employee form may have been created since the last one.
    if (core::CurrentEmployee* employee = app().FormDolgozok) {
        DBInfoLabelNev->setDataSource(&employee->DataSourceDolgozo());
        DBInfoLabelNev->setDataField(QStringLiteral("nev"));
    }
}

// Only warns and stops nothing. It stays silent without a selected employee, where a missing birth
// date means nothing.
void TFormVizsgalat::WarnMissingBirthDate() const
{
    if (!app().FormDolgozok || !app().FormDolgozok->HasEmployee())
        return;
    if (!app().FormDolgozok->Value(QStringLiteral("datum_szuletes")).toDate().isValid())
        ui::Dialogs::message(QStringLiteral("Nincsen kitöltve a dolgozó születési dátuma! Hibás érvényesség számítás lehet!"));
}

// Returns the examination date as the start of the validity, or an invalid date when there is
// nothing to compute. AutomaticFill respects a datum_ervenyes that is already set; Change ignores
// it, so the validity can be computed again.
QDate TFormVizsgalat::ValidityStart(ValidityTrigger trigger) const
{
    if (!listHasRows())
        return {};
    if (trigger == ValidityTrigger::AutomaticFill
        && !ZQueryVizsgalat.fieldByName(QStringLiteral("datum_ervenyes")).isNull())
        return {};
    return ZQueryVizsgalat.fieldByName(QStringLiteral("datum_kelt")).asDate();
}

void TFormVizsgalat::InsertDefaults()
{
    // Clears m_inDefaults even if one of the steps below throws; otherwise the form would go on
    // behaving as if defaults were still being filled.
    struct Flag {
        bool& f;
        explicit Flag(bool& flag) : f(flag) { f = true; }
        ~Flag() { f = false; }
    } inDefaults(m_inDefaults);
    // Runs first, so the general defaults below overwrite a field that both set.
    OwnDefaults();
    if (Descriptor.journalLink)
        JournalLink();
    if (Descriptor.defaultKeltHely && userValue("kelthely_van").toBool())
        field(QStringLiteral("kelthely")).setValue(userValue("kelthely"));
    if (Descriptor.defaultAlairas && Descriptor.hasSigner)
        field(QStringLiteral("alairas_nev")).setValue(userValue("alairas_nev"));
    // Comes after the journal link, so today's date replaces any date the link has put into
    // datum_kelt.
    if (Descriptor.dateToday)
        field(QStringLiteral("datum_kelt")).setValue(Today());
    // Cleared by hand before AfterDefaults, which must run as an ordinary change. The guard's
    // destructor then sets false once more, without effect.
    m_inDefaults = false;
    AfterDefaults();
}

// Ties the new row to a journal entry through the table's _akod field. The visit's kind comes back
// through the useKind callback, which captures this and is handed over for the call below.
void TFormVizsgalat::JournalLink()
{
    core::JournalLinkOptions o;
    o.linkField = Descriptor.table + QStringLiteral("_akod");
    o.duplicateCheck = Descriptor.duplicateCheck;
    o.useKind = [this](const QString& kind) { UseVisitKind(kind); };
    core::RunJournalLink(ZQueryDolgozo_Alap, ZQuerySearch, DBSelectData1, ZQueryVizsgalat, currentEmployee(), o);
}

// Completed years, or -1 if either date is invalid. The year difference is reduced by one before
// the birthday: born 15 June 2000, on 14 June 2024 the result is 24 - 1 = 23, a day later 24.
// ValidityTable::band puts -1 in the first band.
int TFormVizsgalat::AgeInYears(const QDate& born, const QDate& on)
{
    if (!born.isValid() || !on.isValid())
        return -1;
    int age = on.year() - born.year();
    if (on.month() < born.month() || (on.month() == born.month() && on.day() < born.day()))
        --age;
    return age;
}

// Measures the age today, not on the examination date; for the latter, use the overload with two
// dates.
int TFormVizsgalat::AgeInYears() const
{
    if (!app().FormDolgozok)
        return -1;
    return AgeInYears(app().FormDolgozok->Value(QStringLiteral("datum_szuletes")).toDate(), Today());
}

// Keeps month and day but limits the day to the length of the target month: 29 February 2024 plus
// one year gives 28 February 2025. An invalid date stays invalid.
QDate TFormVizsgalat::AddYears(const QDate& date, int years)
{
    if (!date.isValid())
        return {};
    const int year = date.year() + years;
    const int day = std::min(date.day(), QDate(year, date.month(), 1).daysInMonth());
    return QDate(year, date.month(), day);
}

// Opens the row for editing if needed and returns true only if it did so. Pass the result to
// endChange: a change made while browsing is then posted at once, while an edit the user had
// already begun stays open, with its other fields unposted.
bool TFormVizsgalat::beginChange()
{
    const bool browsing = !ZQueryVizsgalat.isEditing();
    if (browsing)
        ZQueryVizsgalat.edit();
    return browsing;
}

void TFormVizsgalat::endChange(bool post)
{
    if (post)
        ZQueryVizsgalat.post();
}

void TFormVizsgalat::SpeedButtonAlairasClick()
{
    // Without a row there is nothing to edit, and beginChange doesn't check for that itself.
    if (!ZQueryVizsgalat.isActive() || ZQueryVizsgalat.isEmpty())
        return;
    const bool post = beginChange();
    field(QStringLiteral("alairas_nev")).setValue(userValue("alairas_nev"));
    endChange(post);
}

// Copies the code and title of the employee's current job row into the two given fields, or sets
// both to null with clear. Clearing needs no job row, but it does need an employee and an
// examination row. With keepEditing the row is left in edit mode even if this call opened it, so
// the caller or the user has to post it.
void TFormVizsgalat::CopyJob(const QString& codeField, const QString& titleField, bool clear, bool keepEditing)
{
    core::CurrentEmployee* employee = app().FormDolgozok;
    if (!ZQueryVizsgalat.isActive() || ZQueryVizsgalat.isEmpty() || !employee || !employee->HasEmployee())
        return;
    db::Query& jobs = employee->ZQueryDolgozo_Feor();
    if (!clear && (!jobs.isActive() || jobs.isEmpty()))
        return;
    const bool post = beginChange();
    field(codeField).setValue(clear ? QVariant() : jobs.fieldByName(QStringLiteral("feor")).value());
    field(titleField).setValue(clear ? QVariant() : jobs.fieldByName(QStringLiteral("beosztas")).value());
    endChange(post && !keepEditing);
}

// Lays out the owner's three lines on the left and the doctor's identifier on the right, all empty
// until FillOwnerHeader sets them by the same names. On a band 190 wide the left block takes 190 -
// 70 = 120 and the identifier runs from 120 to 190.
void addOwnerHeader(CertificateLabels& l, report::Band& b)
{
    const report::Font n = report::arial(8);
    // The identifier at the right margin of the page, whatever its margins.
    const double id = 70, left = b.report().page.bandWidth() - id;
    l.add(b, "QRLabelTulajNev", {}, {0, 0, left, 4}, report::arial(9, report::Bold));
    l.add(b, "QRLabelTulajCim", {}, {0, 4, left, 4}, n);
    l.add(b, "QRLabelTulajTel", {}, {0, 8, left, 4}, n);
    l.add(b, "QRLabelAntsz", {}, {left, 0, id, 4}, n, Qt::AlignRight | Qt::AlignVCenter);
}

// Places the signature block at the right end of the given width and returns the height used below
// y, so the caller can go on from y plus the result. With x 0 and width 180 the signer's column
// starts at 110; two captions give 11 + 2 * 5 = 21.
double addSignature(CertificateLabels& l, report::Band& b, double x, double y, double width,
                    const QStringList& captions)
{
    const report::Font n = report::arial(9);
    const double signer = 70, right = x + width - signer;
    b.addText(QStringLiteral("P.H."), {x + 15, y + 2, 20, 5}, n);
    l.add(b, "QRLabelAlairas", {}, {right, y, signer, 5}, report::arial(9, report::Bold), Qt::AlignCenter);
    l.add(b, "QRLabelPecsetszam", {}, {right, y + 5, signer, 5}, n, Qt::AlignCenter);
    b.addHLine(right, y + 10.5, signer, report::pen(0.2, Qt::DotLine));
    double h = 11;
    for (const QString& caption : captions) {
        b.addText(caption, {right, y + h, signer, 5}, n, Qt::AlignCenter);
        h += 5;
    }
    return h;
}

// The names must match those in addSignature, as the labels are found by name alone.
void TFormVizsgalat::FillSignature(CertificateLabels& l) const
{
    l.set("QRLabelAlairas", RowText("alairas_nev"));
    l.set("QRLabelPecsetszam", StampNumber());
}

void TFormVizsgalat::FillOwnerHeader(CertificateLabels& l) const
{
    l.set("QRLabelTulajNev", OwnerName());
    l.set("QRLabelTulajCim", OwnerAddress());
    l.set("QRLabelTulajTel", OwnerPhone());
    l.set("QRLabelAntsz", DoctorIdLine());
}

QString TFormVizsgalat::OwnerName() const
{
    return dm().ZQueryTulajdonos.isActive() ? dm().ZQueryTulajdonos.fieldByName(QStringLiteral("nev")).asString() : QString();
}

// Serves both the owner and the employee's partner, so both tables need the columns isz, telepules
// and cim. A closed or empty data set gives empty text.
static QString joinAddress(const db::DataSet& ds)
{
    if (!ds.isActive() || ds.isEmpty())
        return {};
    return core::AddressLine(ds.fieldByName(QStringLiteral("isz")).asString(),
                             ds.fieldByName(QStringLiteral("telepules")).asString(),
                             ds.fieldByName(QStringLiteral("cim")).asString());
}

QString TFormVizsgalat::OwnerAddress() const
{
    return joinAddress(dm().ZQueryTulajdonos);
}

QString TFormVizsgalat::OwnerPhone() const
{
    const db::Query& owner = dm().ZQueryTulajdonos;
    return owner.isActive() && !owner.isEmpty() ? owner.fieldByName(QStringLiteral("telefon")).asString() : QString();
}

// Dates go through DateToText so that they print in the program's own format; other types use the
// plain conversion of QVariant.
QString TFormVizsgalat::Person(const char* name) const
{
    if (!app().FormDolgozok)
        return {};
    const QVariant v = app().FormDolgozok->Value(QLatin1String(name));
    return v.typeId() == QMetaType::QDate ? core::DateToText(v.toDate()) : v.toString();
}

QString TFormVizsgalat::PersonAddress() const
{
    return core::AddressLine(Person("isz"), Person("telepules"), Person("cim"));
}

// With no open query or no row, PrintedText gets a null field, so callers needn't check for a
// selected row first.
QString TFormVizsgalat::RowText(const char* name) const
{
    return core::PrintedText(ZQueryVizsgalat.isActive() && !ZQueryVizsgalat.isEmpty()
                                 ? ZQueryVizsgalat.findField(QLatin1String(name))
                                 : nullptr);
}

// A missing row or an unknown column counts as false, just like an unset flag.
bool TFormVizsgalat::RowBool(const char* name) const
{
    const db::Field* f = ZQueryVizsgalat.isActive() && !ZQueryVizsgalat.isEmpty()
                             ? ZQueryVizsgalat.findField(QLatin1String(name))
                             : nullptr;
    return f && f->asBool();
}

// The caption is returned even when the user has no identifier.
QString TFormVizsgalat::DoctorIdLine() const
{
    return QStringLiteral("Kilencjegyű azonosító: ") + userValue("alairas_antsz").toString();
}

// The user's pecsetszam_van setting decides whether the number is printed; when it is off, the
// line under the signer's name stays blank.
QString TFormVizsgalat::StampNumber() const
{
    return userValue("pecsetszam_van").toBool() ? userValue("alairas_pecsetszam").toString() : QString();
}

// Needs the row's munkahely flag, an employee form and a partner row; if one is missing the line
// is empty. Otherwise the partner's name and address are joined.
QString TFormVizsgalat::WorkplaceLine() const
{
    const db::Field* f = ZQueryVizsgalat.findField(QStringLiteral("munkahely"));
    if (!f || !f->asBool() || !app().FormDolgozok)
        return {};
    db::Query& partner = app().FormDolgozok->ZQueryPartner();
    if (!partner.isActive() || partner.isEmpty())
        return {};
    return core::JoinPresent({partner.fieldByName(QStringLiteral("nev")).asString(), joinAddress(partner)});
}

QString TFormVizsgalat::KeltLine() const
{
    return QStringLiteral("Kelt: ") + core::PlaceDateLine(RowText("kelthely"), RowText("datum_kelt"));
}

} // namespace examinations
