/*
 * Lets the user pick an employer and one of its sites and stores the pair in the user's own row.
 * The site query is a detail of the employer query, so moving in the left grid changes the right
 * one. Showing the form sets the employer SQL and opens both queries, and typing in the employer
 * grid starts a search by name. Ok asks about ended contracts and closed sites, writes the pair in
 * one transaction, and only then shows the choice and closes; Exit leaves the stored pair as it
 * was.
 */
#include "basedata/csere.h"
#include "platform/ui/speed_button.h"

#include "basedata/partnerlist.h"
#include "core/app.h"
#include "core/dm.h"
#include "core/login.h"
#include "core/recordlist.h"
#include "core/texthelpers.h"
#include "platform/ui/colors.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace basedata {

namespace {

const QString WarningCaption = QStringLiteral("Figyelmeztetés a felhasználónak");

QToolButton* button(QWidget* parent, const char* name, const QString& caption)
{
    return ui::speedButton(parent, QLatin1String(name), caption);
}

// True for every answer but Yes, so callers can use it directly as the reason to stop; No is
// passed as the default button.
bool askNo(const QString& text)
{
    return ui::Dialogs::messageBox(text, WarningCaption, ui::Dialogs::Buttons::YesNo, ui::Dialogs::Icon::Question,
                                   ui::Dialogs::No)
        != ui::Dialogs::Yes;
}

} // namespace

TFormCsere::TFormCsere(core::App& app, QWidget* parent)
    : ui::Form(parent), ZQueryPartner(&app.dm()->ZConnection), ZQueryTelephely(&app.dm()->ZConnection), m_app(app)
{
    setObjectName(QStringLiteral("FormCsere"));
    setWindowTitle(QStringLiteral("Csere"));
    resize(700, 480);
    ZQueryPartner.setObjectName(QStringLiteral("ZQueryPartner"));
    ZQueryPartner.readOnly = true;
    ZQueryTelephely.setObjectName(QStringLiteral("ZQueryTelephely"));
    ZQueryTelephely.setSql(QStringLiteral("select telephely_kod, nev, megszunt, datum_megszunt \nfrom telephely\n"
                                          "where telephely_pkod=:parampkod\norder by telephely_kod asc"));
    ZQueryTelephely.readOnly = true;
    // The sites follow the employer the grid stands on (scroll, click, wheel, find).
    ZQueryTelephely.setMaster(&DataSourcePartner, {QStringLiteral("partner_kod")}, {QStringLiteral("parampkod")});

    auto* column = new QVBoxLayout(this);
    auto* grids = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Partnerek listája"), this));
    DBGridPartner = new ui::DbGrid(this);
    DBGridPartner->setObjectName(QStringLiteral("DBGridPartner"));
    DBGridPartner->setDataSource(&DataSourcePartner);
    DBGridPartner->addColumn(QStringLiteral("nev"), QStringLiteral("Partner neve"));
    left->addWidget(DBGridPartner, 1);
    PanelFind = new QWidget(this);
    PanelFind->setObjectName(QStringLiteral("PanelFind"));
    auto* find = new QHBoxLayout(PanelFind);
    find->setContentsMargins(0, 0, 0, 0);
    EditFind = new QLineEdit(PanelFind);
    EditFind->setObjectName(QStringLiteral("EditFind"));
    SpeedButtonPanelFindClose = button(PanelFind, "SpeedButtonPanelFindClose", QStringLiteral("Kereső ablak bezárása"));
    find->addWidget(EditFind, 1);
    find->addWidget(SpeedButtonPanelFindClose);
    PanelFind->hide();
    left->addWidget(PanelFind);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Telephelyek listája"), this));
    DBGridTelephely = new ui::DbGrid(this);
    DBGridTelephely->setObjectName(QStringLiteral("DBGridTelephely"));
    DBGridTelephely->setDataSource(&DataSourceTelephely);
    DBGridTelephely->addColumn(QStringLiteral("nev"), QStringLiteral("Telephely neve"));
    right->addWidget(DBGridTelephely, 1);
    grids->addLayout(left, 1);
    grids->addLayout(right, 1);
    column->addLayout(grids, 1);
    auto* bar = new QHBoxLayout;
    SpeedButtonOk = button(this, "SpeedButtonOk", QStringLiteral("Rögzítés"));
    SpeedButtonExit = button(this, "SpeedButtonExit", QStringLiteral("Kilépés <Esc>"));
    bar->addStretch();
    bar->addWidget(SpeedButtonOk);
    bar->addWidget(SpeedButtonExit);
    column->addLayout(bar);

    ColorPartnerRows(DBGridPartner);
    ColorSiteRows(DBGridTelephely);

    DBGridPartner->onKeyPress = [this](QKeyEvent* e) {
        const QString text = e->text();
        if (text.isEmpty() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        const QChar c = text[0];
        // Digits and characters above code 64 start the search. Space (32), Enter (13) and signs
        // such as '-' (45) are left to the grid, as are keys held with Ctrl, Alt or Meta.
        if (!(c.isDigit() || c.unicode() > 64))
            return false;
        PanelFind->show();
        // The typed character seeds the box. If it differs from the text left there last time,
        // textChanged fires and the first search runs at once.
        EditFind->setText(text.left(1));
        EditFind->setFocus();
        EditFind->setCursorPosition(int(EditFind->text().size()));
        return true;
    };
    connect(EditFind, &QLineEdit::textChanged, this, [this] {
        // m_finding is set while EditFindChange rewrites the box itself, which keeps that rewrite
        // from starting a nested search.
        if (!m_finding)
            core::Guarded([this] { EditFindChange(); });
    });
    connect(EditFind, &QLineEdit::editingFinished, this, [this] {
        // editingFinished comes on Enter as well as on loss of focus; the panel is hidden only in
        // the second case.
        if (!EditFind->hasFocus())
            PanelFind->hide();
    });
    connect(SpeedButtonPanelFindClose, &QToolButton::clicked, PanelFind, &QWidget::hide);
    connect(SpeedButtonOk, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButtonOkClick(); }); });
    connect(SpeedButtonExit, &QToolButton::clicked, this, [this] { SpeedButtonExitClick(); });
}

// Child widgets would otherwise be destroyed by the QWidget base, which runs after the query and
// data source members are already gone.
TFormCsere::~TFormCsere()
{
    // The grids go before the datasets they show.
    delete DBGridPartner;
    delete DBGridTelephely;
}

void TFormCsere::FormShow()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor even when opening a query throws.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    SetPartnerListSql(m_app, ZQueryPartner);
    ZQueryPartner.open();
    // Opened after the employers, because parampkod takes its value from the current employer row;
    // skipped if the sites are open already.
    if (!ZQueryTelephely.isActive())
        ZQueryTelephely.open();
    DBGridPartner->clearColumns();
    DBGridPartner->addColumn(QStringLiteral("nev"), QStringLiteral("Partner neve"));
    PanelFind->hide();
    DBGridPartner->setFocus();
}

void TFormCsere::onShow()
{
    const core::MainTableType& s = m_app.settings;
    ui::setBackground(this, s.ColorForm);
    for (ui::DbGrid* grid : {DBGridPartner, DBGridTelephely}) {
        grid->setColor(s.ColorGrid);
        grid->setTitleColor(s.ColorGridTitle);
    }
    core::Guarded([this] { FormShow(); });
}

bool TFormCsere::onClose()
{
    // The detail closes before its master, so it is not asked to follow a dataset that is going
    // away.
    ZQueryTelephely.close();
    ZQueryPartner.close();
    return true;
}

void TFormCsere::EditFindChange()
{
    const QString typed = EditFind->text();
    // Just the first character is raised: "kis" is shown as "Kis". The box is rewritten only when
    // that changes something.
    const QString shown = typed.isEmpty() ? typed : core::UpperCaseHu(typed.left(1)) + typed.mid(1);
    if (shown != typed) {
        m_finding = true;
        EditFind->setText(shown);
        m_finding = false;
        EditFind->setCursorPosition(int(shown.size()));
    }
    const QString needle = core::CapitalizeFirst(typed);
    // An empty box or list starts no search, so clearing the text leaves the grid on the row found
    // last.
    if (!needle.isEmpty() && ZQueryPartner.isActive() && !ZQueryPartner.isEmpty())
        ZQueryPartner.locate(QStringLiteral("nev"), needle, db::LocateMode::PartialKey);
}

void TFormCsere::SpeedButtonOkClick()
{
    const bool hasPartner = ZQueryPartner.isActive() && !ZQueryPartner.isEmpty();
    // A site counts only together with an employer, so the stored pair never holds a site alone. A
    // missing part is stored as 0, not as null.
    const bool hasSite = hasPartner && ZQueryTelephely.isActive() && !ZQueryTelephely.isEmpty();
    // The two questions can follow one another; refusing either returns before anything has been
    // written.
    if (hasPartner && !ZQueryPartner.fieldByName(QStringLiteral("datum_szvege")).isNull()
        && askNo(QStringLiteral("A Partnerrel megszünt a szerződés! Folyatja a kiválasztást?")))
        return;
    if (hasSite && ZQueryTelephely.fieldByName(QStringLiteral("megszunt")).asBool()
        && askNo(QStringLiteral("A Partner telephelye megszünt! Folyatja a kiválasztást?")))
        return;
    const qint64 partnerKod = hasPartner ? ZQueryPartner.fieldByName(QStringLiteral("partner_kod")).asInteger() : 0;
    const qint64 telephelyKod = hasSite ? ZQueryTelephely.fieldByName(QStringLiteral("telephely_kod")).asInteger() : 0;

    core::TDM& dm = *m_app.dm();
    // Puts the user query on the row that is edited below. Without that row nothing is stored and
    // the form stays open.
    if (!core::LocateLoggedInUser(m_app))
        return;
    db::Query& user = dm.ZQueryUser;
    db::Connection& conn = dm.ZConnection;
    try {
        conn.startTransaction();
        user.edit();
        user.fieldByName(QStringLiteral("partner_kod")).setValue(partnerKod);
        user.fieldByName(QStringLiteral("telephely_kod")).setValue(telephelyKod);
        user.post();
        conn.commit();
    } catch (...) {
        // Both sides are undone: the database transaction and the dataset's edit state, which
        // would otherwise keep values that were never stored.
        conn.rollback();
        user.cancel();
        throw;   // the application's error box; the form stays open
    }
    // Comes after the commit, so a choice that failed to store is not shown as the current one.
    ShowCurrentPartner(m_app, false);
    setModalResult(ui::mrOk);
}

void TFormCsere::SpeedButtonExitClick()
{
    setModalResult(ui::mrCancel);
}

bool TFormCsere::onKeyPress(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    QWidget* focused = focusWidget();
    // With either grid focused Esc is not handled here; elsewhere in the form, the search box
    // included, it cancels the dialog.
    if (focused == DBGridPartner || focused == DBGridTelephely)
        return false;
    setModalResult(ui::mrCancel);
    return true;
}

} // namespace basedata
