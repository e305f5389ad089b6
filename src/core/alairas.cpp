/*
 * Edits the list of signatories and also serves as a picker that returns one of them. The
 * constructor binds the query, the two edit fields and the inherited record list together;
 * FormShow then sets the window up according to PickerMode. In picker mode the editing panels
 * start hidden, and only a user with the right can reveal them. The answer is left in SelectedNev,
 * SelectedBeosztas and Cancelled, which the caller should read after the window closes.
 */
#include "core/alairas.h"

#include "core/app.h"
#include "core/dm.h"
#include "core/login.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace core {

TFormAlairas::TFormAlairas(App& app, QWidget* parent) : TFormSablon02(app, parent), ZQueryAlairas(&dm().ZConnection)
{
    setObjectName(QStringLiteral("FormAlairas"));
    setWindowTitle(QStringLiteral("Aláírások"));
    ZQueryAlairas.setObjectName(QStringLiteral("ZQueryAlairas"));
    ZQueryAlairas.setSql(QStringLiteral("select *\nfrom alairas\norder by nev"));
    ZQueryAlairas.updateTable = QStringLiteral("alairas");
    ZQueryAlairas.keyField = QStringLiteral("alairas_kod");

    PanelSelect = makePanel(PanelClient, "PanelSelect");
    auto* bar = new QHBoxLayout(PanelSelect);
    bar->setContentsMargins(2, 2, 2, 2);
    SpeedButtonUpRoll = makeButton(PanelSelect, "SpeedButtonUpRoll", QStringLiteral("▲"), QStringLiteral("Adatok szerkesztése"));
    SpeedButtonDownroll = makeButton(PanelSelect, "SpeedButtonDownroll", QStringLiteral("▼"), QStringLiteral("Adatok kiválasztása"));
    SpeedButtonDownroll->hide();
    SpeedButtonSelected = makeButton(PanelSelect, "SpeedButtonSelected", QStringLiteral("Kiválasztás"));
    SpeedButtonSelectClose = makeButton(PanelSelect, "SpeedButtonSelectClose", QStringLiteral("Kilépés"));
    bar->addStretch();
    for (QToolButton* b : {SpeedButtonUpRoll, SpeedButtonDownroll, SpeedButtonSelected, SpeedButtonSelectClose})
        bar->addWidget(b);
    // Inserted at the index of PanelAlap, so the picker bar stands directly above the editing
    // panel.
    m_column->insertWidget(m_column->indexOf(PanelAlap), PanelSelect);

    auto* edits = new QFormLayout(PanelAlap);
    // Makes one edit field bound to a column of the alairas row and adds it to the form with its
    // caption.
    const auto edit = [this, edits](const char* name, const char* field, const QString& caption) {
        auto* e = new ui::DbEdit(PanelAlap);
        e->setObjectName(QLatin1String(name));
        e->setDataSource(&DataSourceAlairas);
        e->setDataField(QLatin1String(field));
        edits->addRow(caption, e);
        return e;
    };
    DBEditNev = edit("DBEditNev", "nev", QStringLiteral("Név:"));
    DBEditBeosztas = edit("DBEditBeosztas", "beosztas", QStringLiteral("Bizonyítvány szám:"));
    SpeedButtonPrint->hide();

    connect(SpeedButtonSelected, &QToolButton::clicked, this, [this] { Guarded([this] { SpeedButtonSelectedClick(); }); });
    connect(SpeedButtonSelectClose, &QToolButton::clicked, this, [this] { SpeedButtonSelectCloseClick(); });
    connect(SpeedButtonUpRoll, &QToolButton::clicked, this, [this] { Guarded([this] { SpeedButtonUpRollClick(); }); });
    connect(SpeedButtonDownroll, &QToolButton::clicked, this, [this] { SpeedButtonDownrollClick(); });

    RecordList::Config list;
    list.query = &ZQueryAlairas;
    list.source = &DataSourceAlairas;
    list.searchField = QStringLiteral("nev");
    list.fields = {{QStringLiteral("nev"), QStringLiteral("Név")},
                   {QStringLiteral("beosztas"), QStringLiteral("Bizonyítvány száma (beosztás)")},
                   {QStringLiteral("alairas_kod"), QString(), false, false}};
    list.stamped = false;
    list.deleteInTransaction = false;
    SetUpList(list, DBEditNev);

    // Enter in the grid edits the row and leaves the focus in the grid.
    auto listKeys = DBGrid->onKeyPress;
    // Wraps the handler in place at this point, so it has to be installed after SetUpList; setting
    // it earlier would miss anything SetUpList puts there. Keys other than a plain Enter go on to
    // that handler.
    DBGrid->onKeyPress = [this, listKeys](QKeyEvent* e) {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
            const QPointer<QWidget> first = List.firstEdit;
            // With no first edit set, EditRecord has no field to move the focus to. The pointer is
            // put back straight after, so other ways of starting an edit still reach DBEditNev.
            List.firstEdit = nullptr;
            Guarded([this] { List.EditRecord(); });
            List.firstEdit = first;
            return true;
        }
        return listKeys ? listKeys(e) : false;
    };
}

// Switches the edit fields and the navigator bar together. The two arrow buttons are not touched
// here, so each caller sets them to match.
void TFormAlairas::showEditing(bool on)
{
    PanelAlap->setVisible(on);
    DBNavPanel->setVisible(on);
}

void TFormAlairas::FormShow()
{
    TFormSablon02::FormShow();
    LocateLoggedInUser(app());
    ZQueryAlairas.first();
    // Set before the user does anything, so that only "Kiválasztás" clears it. Esc closes the
    // window without touching the flag and still counts as cancelled.
    Cancelled = true;
    PanelSelect->setVisible(PickerMode);
    // Outside picker mode editing is open from the start. In picker mode it is closed again at
    // each show, even if it was revealed last time, and the arrow buttons below are reset to
    // agree.
    showEditing(!PickerMode);
    SpeedButtonUpRoll->show();
    SpeedButtonDownroll->hide();
    SpeedButtonPrint->hide();
}

// With an empty or closed list the choice still succeeds: Cancelled becomes false and both texts
// are empty, so a caller has to be ready for an empty name. Clearing them keeps an earlier choice
// from being returned again.
void TFormAlairas::SpeedButtonSelectedClick()
{
    if (ZQueryAlairas.isActive() && !ZQueryAlairas.isEmpty()) {
        SelectedNev = ZQueryAlairas.fieldByName(QStringLiteral("nev")).asString();
        SelectedBeosztas = ZQueryAlairas.fieldByName(QStringLiteral("beosztas")).asString();
    } else {
        SelectedNev.clear();
        SelectedBeosztas.clear();
    }
    Cancelled = false;
    setModalResult(ui::mrOk);
}

void TFormAlairas::SpeedButtonSelectCloseClick()
{
    Cancelled = true;
    setModalResult(ui::mrCancel);
}

// Reveals the editing panels only to a user with the u_alairas or the superuser right; otherwise
// the click has no effect and gives no message.
void TFormAlairas::SpeedButtonUpRollClick()
{
    // The rights are read from the current row of the shared ZQueryUser, so that query must first
    // be moved to the logged-in user; without this the rights of another user's row could be read.
    if (!LocateLoggedInUser(app()))
        return;
    const db::DataSet& user = dm().ZQueryUser;
    if (!user.fieldByName(QStringLiteral("u_alairas")).asBool() && !user.fieldByName(QStringLiteral("superuser")).asBool())
        return;
    showEditing(true);
    SpeedButtonUpRoll->hide();
    SpeedButtonDownroll->show();
}

void TFormAlairas::SpeedButtonDownrollClick()
{
    showEditing(false);
    SpeedButtonDownroll->hide();
    SpeedButtonUpRoll->show();
}

void TFormAlairas::EditFindChange()
{
    // The typed text as it is, at the start of the name.
    const QString typed = EditFind->text();
    // Nothing is searched while a row is being edited, because moving to another record would
    // leave that row. Clearing the search box leaves the current row where it is.
    if (typed.isEmpty() || !ZQueryAlairas.isActive() || ZQueryAlairas.isEditing() || ZQueryAlairas.isEmpty())
        return;
    ZQueryAlairas.locate(QStringLiteral("nev"), typed, db::LocateMode::PartialKey);
}

// Works in two steps: from the search box or an edit field, Esc first returns the focus to the
// grid, and a second Esc closes the window. If the grid is not visible it closes at once.
bool TFormAlairas::onKeyPress(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    // Back to the list, or away; a row being edited keeps its changes.
    if (!DBGrid->hasFocus() && DBGrid->isVisible())
        DBGrid->setFocus();
    else
        setModalResult(ui::mrCancel);
    return true;
}

} // namespace core
