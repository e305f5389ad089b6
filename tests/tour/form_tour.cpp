/*
 * Opens the client's registered forms one at a time on sample data and measures whether their
 * controls can be read. A Tour prepares the application object: fixed settings, a data module
 * attached to the given database, and the forms of each module. A caller takes names from
 * formNames(), passes each to show(), examines the window with readabilityFaults() and puts it
 * away with hide(), while takeMessages() empties the list of messages recorded on the way. Faults
 * come back as lines of text, so the caller decides what to do with them.
 */
#include "tour/form_tour.h"

#include "basedata/basedata.h"
#include "core/coreforms.h"
#include "core/currentemployee.h"
#include "administration/administration.h"
#include "core/dm.h"
#include "core/formregistry.h"
#include "examinations/examinations.h"
#include "registers/registers.h"
#include "risk/risk.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>

namespace formtour {

// Needs a freshly cloned database: the rows refer to each other by literal keys, so the first
// partner, site and employee inserted must get key 1, the second 2, and so on. Employee 2, for
// example, is Kiss Anna, who owns the examinations, the opinion and both statements below. A
// second call on the same database would break this numbering.
void fillSampleRows(db::Connection& c)
{
    // The order matters, as later rows use the keys of earlier ones. The user takes its group key
    // by selecting from the group table, and the calendar entry its user key likewise, so one
    // group gives one user and one entry.
    c.executeScript(QStringLiteral(
        "insert into zelvo_user_group (group_name) values ('rendelo');"
        "insert into partner (nev, isz, telepules, cim, email, telefon, group_name) values"
        "  ('Acél Gépgyártó Zrt.', '6720', 'Szeged', 'Fő út 1.', 'iroda@acelgepgyarto.hu', '62123456', 'rendelo'),"
        "  ('Malom és Pékség Kft.', '7621', 'Pécs', 'Malom utca 12.', 'info@malompekseg.hu', '72654321', 'rendelo');"
        "insert into telephely (telephely_pkod, nev, isz, telepules, cim) values"
        "  (1, 'Acél Gépgyártó székhely', '6720', 'Szeged', 'Fő út 1.'),"
        "  (1, 'Acél Gépgyártó raktár', '6724', 'Szeged', 'Kossuth Lajos sugárút 88.'),"
        "  (2, 'Malom székhely', '7621', 'Pécs', 'Malom utca 12.');"
        "insert into partner (partner_kod, nev) values (999999999, 'Páciensek');"
        "insert into telephely (telephely_kod, telephely_pkod, nev) values (999999999, 999999999, 'Páciensek');"
        "insert into zelvo_user (user_gkod, felhasznalo, jelszo, nev, group_name, partner_kod, telephely_kod,"
        "  kelthely, kelthely_van, alairas_nev, alairas_antsz)"
        "  select user_group_kod, 'Teszt', 'x', 'Dr. Teszt Elek', 'rendelo', 1, 1, 'Szeged', true,"
        "  'Dr. Teszt Elek', '123456789' from zelvo_user_group;"
        "insert into tulajdonos (nev, isz, telepules, cim, telefon) values"
        "  ('Üzemorvosi Szolgálat Kft.', '1011', 'Budapest', 'Orvos utca 2.', '1234567');"
        "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev, anyn, datum_szuletes, szuletes_hely, taj, statusz,"
        "  feosztaly, okmany, neme, isz, telepules, cim) values"
        "  (1, 1, 'Szabó Józsefné Kovács Erzsébet', 'Nagy Mária', '1968-04-12', 'Hódmezővásárhely', '123-456-789',"
        "   'Munkában', 'A', 'TAJ szám (xxx-xxx-xxx)', 'Nő', '6720', 'Szeged', 'Tisza Lajos körút 5.'),"
        "  (1, 1, 'Kiss Anna', 'Tóth Ilona', '1986-03-01', 'Pécs', '234-567-890', 'Munkában', 'A',"
        "   'TAJ szám (xxx-xxx-xxx)', 'Nő', '7621', 'Pécs', 'Király utca 3.'),"
        "  (1, 1, 'Varga Péter', 'Molnár Éva', '1975-11-30', 'Szeged', '345-678-901', 'Munkában', 'A',"
        "   'TAJ szám (xxx-xxx-xxx)', 'Férfi', '6720', 'Szeged', 'Petőfi utca 8.');"
        "insert into dolgozo_feor (dolgozo_feor_dkod, feor, beosztas) values"
        "  (1, '8211', 'Fémtermék-összeszerelő'), (2, '8212', 'Gépösszeszerelő');"
        "insert into dolgozo_alap (dolgozo_alap_pkod, dolgozo_alap_tkod, dolgozo_alap_dkod, naploszam, datum_kelt,"
        "  vizsgalatfajta, alkalmas) values"
        "  (1, 1, 2, '20260301/1', '2026-03-01', 'Időszakos munkaköri', 'alkalmas'),"
        "  (1, 1, 2, '20250302/4', '2025-03-02', 'Előzetes munkaköri', 'alkalmas');"
        "insert into dolgozo_orvalk (dolgozo_orvalk_pkod, dolgozo_orvalk_tkod, dolgozo_orvalk_dkod,"
        "  dolgozo_orvalk_akod, naploszam, datum_kelt, datum_ervenyes, fokozat, fajta, tipus, alkalmas, kelthely,"
        "  alairas_nev, korlatozas) values"
        "  (1, 1, 2, 1, '20260301/1', '2026-03-01', '2027-03-01', 'Elsőfokú', 'időszakos', 'munkaköri',"
        "   'alkalmas', 'Szeged', 'Dr. Teszt Elek', 'Emelés legfeljebb 20 kg');"
        "insert into naptar (naptar_userkod, datum_kelt, ido_ora, ido_perc, targy)"
        "  select user_kod, current_date, '9', '30', 'Időszakos vizsgálatok' from zelvo_user;"));
    // A health declaration and a work-accident statement of Kiss Anna.
    c.executeScript(QStringLiteral(
        "insert into egyeb_nyilatkozat (egyeb_nyilatkozat_pkod, egyeb_nyilatkozat_tkod, egyeb_nyilatkozat_dkod, dnev,"
        "  danyn, dszhely, datum_szuletes, disz, dtelepules, dcim, dtaj, dbesorolas, dtevekenyseg, onev, oisz,"
        "  otelepules, ocim, otelefon, kelthely, datum_kelt) values"
        "  (1, 1, 2, 'Kiss Anna', 'Tóth Ilona', 'Pécs', '1986-03-01', '7621', 'Pécs', 'Király utca 3.', '234-567-890',"
        "   'Tanuló', 'Gépösszeszerelő', 'Dr. Teszt Elek', '1011', 'Budapest', 'Orvos utca 2.', '1234567', 'Szeged',"
        "   current_date);"
        "insert into egyeb_baleset (egyeb_baleset_pkod, egyeb_baleset_tkod, egyeb_baleset_dkod, feorszam, feorszoveg,"
        "  kelthely, datum_kelt, datum_baleset, baleset_ora, baleset_perc, sulyossag, reszvetel, mbsorszam, iktatoszam,"
        "  alairas_nev, mbleiras) values"
        "  (1, 1, 2, '8212', 'Gépösszeszerelő', 'Szeged', current_date, current_date - 3, '10', '30', 'nem súlyos',"
        "   'részt kívánok venni', '12/2026', 'IK-7', 'Dr. Teszt Elek', 'Megcsúszott az üzemcsarnokban.');"));
}

Tour::Tour(const db::ConnectionParams& params)
{
    // The web look-up windows open their pages in the tour too: the browser
    // finds no host, so no test reaches the internet.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "\"--host-resolver-rules=MAP * ~NOTFOUND\" --no-proxy-server");
    app.settings.LoginName = QStringLiteral("teszt");
    // A fixed row limit, switched on, keeps the tour independent of any stored settings.
    app.settings.LimitNum = 50;
    app.settings.LimitOff = false;
    // The colours of a fresh installation's settings.
    app.settings.ColorForm = 0x0077D0FB;
    app.settings.ColorPanel = 0x008FD9FC;
    app.settings.ColorGrid = 0x00E0F3F3;
    app.settings.ColorGridTitle = 0x00B5E4F2;
    app.settings.ColorDBNav = 0x0005A2F5;
    // The module is attached to the database while this function still owns it; after the move the
    // local pointer is empty and the application holds it.
    auto dm = std::make_unique<core::TDM>(app);
    dm->attach(params);
    app.setDataModule(std::move(dm));
    // Each module adds its own forms to the registry that formNames() and show() read, so a module
    // left out here is silently missing from the tour.
    core::registerCoreForms(app);
    basedata::registerForms(app);
    examinations::registerForms(app);
    risk::registerForms(app);
    registers::registerForms(app);
    administration::registerForms(app);
    // Forms shown modally from a form's opening (pickers, questions) are
    // left at once; messages are recorded.
    m_script.onModal([](QDialog*) { return 0; });
}

Tour::~Tour() = default;

// Names registered as commands are left out, since the tour wants only entries that have a window
// to look at.
QStringList Tour::formNames()
{
    QStringList out;
    for (const QString& name : app.forms().names())
        if (!app.forms().isCommand(name))
            out << name;
    return out;
}

// Returns the form shown and laid out, or null when the registry gives no form for the name. The
// form is not handed over for deletion; callers end the visit with hide().
QDialog* Tour::show(const QString& name)
{
    // The employee-based forms open on the employee form's current row.
    if (name != QLatin1String("TFormDolgozok")) {
        // The employee form is shown and hidden again before each other form, unless it is already
        // visible, so that it has been opened and has a current row. If it is not available the
        // step is skipped.
        if (QDialog* employees = app.forms().form(QStringLiteral("TFormDolgozok")); employees && !employees->isVisible()) {
            app.forms().show(QStringLiteral("TFormDolgozok"));
            employees->hide();
        }
    }
    QDialog* form = app.forms().form(name);
    if (!form)
        return nullptr;
    app.forms().show(name);
    QApplication::setActiveWindow(form);
    (void)QTest::qWaitForWindowExposed(form);
    // Lets pending layout and paint events run, so the sizes measured afterwards are the final
    // ones.
    QApplication::processEvents();
    return form;
}

// Accepts null, so the result of show() can be passed on unchecked. Events are processed either
// way, to let the closing settle before the next form.
void Tour::hide(QDialog* form)
{
    if (form)
        form->hide();
    QApplication::processEvents();
}

// Hands over the messages recorded since the last call and clears them, so each is returned once.
// Calling it after every form ties the messages to that form.
QStringList Tour::takeMessages()
{
    QStringList out;
    for (const auto& m : m_script.shown())
        out << m.text;
    m_script.clear();
    return out;
}

namespace {

// Visible to the user: shown, and not scrolled or clipped away entirely.
bool shownOnScreen(QWidget* w)
{
    // isVisible() stays true for a widget scrolled out of its area; only the empty visible region
    // tells that nothing of it can be seen.
    return w->isVisible() && !w->visibleRegion().isEmpty();
}

// Names a widget in a fault line: its object name, else a label's text in quotes, else the class
// name.
QString describe(QWidget* w)
{
    QString name = w->objectName();
    if (name.isEmpty()) {
        if (auto* l = qobject_cast<QLabel*>(w))
            name = QStringLiteral("\"%1\"").arg(l->text());
        else
            name = QString::fromLatin1(w->metaObject()->className());
    }
    return name;
}

} // namespace

// Checks the visible controls of one window against their current geometry and returns one line
// per fault, or an empty list. The window must be shown and laid out first, as hidden widgets are
// skipped. One control can give several faults.
QStringList readabilityFaults(QWidget* window)
{
    QStringList faults;
    const auto widgets = window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        // findChildren() also returns the contents of child dialogs, which belong to another
        // window and are not judged here.
        if (!w->isVisible() || w->window() != window)
            continue;
        const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)
                             || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QLabel*>(w)
                             || qobject_cast<ui::DbGrid*>(w);
        // The line edit inside a combo box is part of its owner and would otherwise be judged
        // apart from it.
        if (!control || qobject_cast<QLineEdit*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget()))
            continue;
        const QSize hint = w->minimumSizeHint();
        // One dimension is enough for a fault: 80x20 with a hint of 80x24 is reported.
        if (hint.isValid() && (w->width() < hint.width() || w->height() < hint.height()))
            faults << QStringLiteral("%1: %2x%3, needs %4x%5")
                          .arg(describe(w)).arg(w->width()).arg(w->height()).arg(hint.width()).arg(hint.height());
        // Wrapped text, rich text and pictures are left out, because the width of the plain string
        // says nothing about the space they need.
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap() && !l->text().isEmpty() && l->pixmap().isNull()
                                                 && l->textFormat() != Qt::RichText) {
            // The frame is counted on both sides of the comparison. With a frame of 1, a margin of
            // 2 and 95 px of text, 95 + 2 + 4 = 101 px are needed, so a label 100 px wide is
            // reported. Text with line breaks is exempt, as it was measured as one line.
            const int need = l->fontMetrics().horizontalAdvance(l->text()) + 2 * l->frameWidth() + 2 * l->margin();
            if (l->contentsRect().width() + 2 * l->frameWidth() < need && !l->text().contains(QLatin1Char('\n')))
                faults << QStringLiteral("%1: text cut (%2 of %3 px)").arg(describe(w)).arg(l->width()).arg(need);
        }
        // The window's focus widget may not hold the focus yet (the window
        // becomes active later on a busy machine): its cursor may stand anywhere.
        if (auto* e = qobject_cast<QLineEdit*>(w); e && !e->hasFocus() && e != window->focusWidget()
                                                   && !e->text().isEmpty() && e->cursorPosition() != 0)
            faults << QStringLiteral("%1: shows the end of its text").arg(describe(w));
        if (auto* g = qobject_cast<ui::DbGrid*>(w); g && shownOnScreen(g)) {
            const QHeaderView* header = g->horizontalHeader();
            const QFontMetrics fm(header->font());
            for (int i = 0; i < g->model()->columnCount(); ++i) {
                const QString title = g->model()->headerData(i, Qt::Horizontal).toString();
                const QString field = g->columnField(i);
                // A title equal to its field name counts as raw only when it is all lower-case
                // ASCII letters, digits and underscores: "datum_kelt" is reported, "Dátum" is not.
                if (title == field && field.contains(QRegularExpression(QStringLiteral("^[a-z_0-9]+$"))))
                    faults << QStringLiteral("%1: column %2 shows its raw name").arg(describe(g), field);
                // Eight pixels are allowed for padding, so a title of 60 px needs a section of at
                // least 68.
                if (header->sectionSize(i) < fm.horizontalAdvance(title) + 8)
                    faults << QStringLiteral("%1: title \"%2\" cut").arg(describe(g), title);
            }
            // The first column has to fit whole: a 150 px column in a 120 px viewport is a fault.
            // The count is tested first, since a grid without columns has no first width to
            // compare.
            if (g->model()->columnCount() > 0 && g->viewport()->width() < g->columnWidth(0))
                faults << QStringLiteral("%1: %2 px wide for a first column of %3 px")
                              .arg(describe(g)).arg(g->viewport()->width()).arg(g->columnWidth(0));
        }
    }
    return faults;
}

} // namespace formtour
