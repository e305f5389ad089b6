// The jobs tab of the employee form ("Munkakör megadása <F9>"): the current
// employee's jobs, the FEOR catalogue beside them and the FEOR picker.
#include "basedata/dolgozok.h"

#include "core/app.h"
#include "core/dm.h"
#include "core/formregistry.h"
#include "core/texthelpers.h"
#include "platform/ui/colors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace basedata {

namespace {

constexpr int JobGridColor = 14742515;
constexpr int CatalogueHeight = 183;
// 32 pixels less than CatalogueHeight, which makes room for the find panel while it is open.
constexpr int CatalogueHeightWithFind = 151;

// Catalogue rows by the length of their code: groups stand out from the
// four-digit occupations that can be taken.
std::optional<QColor> catalogueRowColor(int codeLength)
{
    // A code such as "12" has length 2 and gets the second colour; "1234" falls to the default and
    // keeps the grid's own colour.
    switch (codeLength) {
    case 1: return ui::fromTColor(4036593);
    case 2: return ui::fromTColor(7784691);
    case 3: return ui::fromTColor(11065847);
    default: return std::nullopt;
    }
}

} // namespace

// Creates the widgets of the tab and wires their handlers. PageControl must exist already, since
// the finished page is added to it. The cancel, post and new buttons of the edit line are not
// connected here: the constructor hands them to JobList afterwards, together with DBEditBeosztas
// as the first field to edit.
void TFormDolgozok::buildJobsTab()
{
    // Made without a parent; addTab below gives the page to PageControl, which then owns it.
    TabSheet4 = makePanel(nullptr, "TabSheet4");
    auto* page = new QVBoxLayout(TabSheet4);
    page->setContentsMargins(4, 4, 4, 4);
    page->setSpacing(3);

    DBGridFEORDolgozo = new ui::DbGrid(TabSheet4);
    DBGridFEORDolgozo->setObjectName(QStringLiteral("DBGridFEORDolgozo"));
    DBGridFEORDolgozo->addColumn(QStringLiteral("feor"), QStringLiteral("FEOR szám"), 80);
    DBGridFEORDolgozo->addColumn(QStringLiteral("beosztas"), QStringLiteral("Megnevezés"), 400);
    // The grid and the two editors below share m_feorSource, so the editors show the row selected
    // in the grid.
    DBGridFEORDolgozo->setDataSource(&m_feorSource);
    DBGridFEORDolgozo->setColor(JobGridColor);
    page->addWidget(DBGridFEORDolgozo, 1);

    auto* panel = new QHBoxLayout;
    DBEditFeor = new ui::DbEdit(TabSheet4);
    DBEditFeor->setObjectName(QStringLiteral("DBEditFeor"));
    DBEditFeor->setDataSource(&m_feorSource);
    DBEditFeor->setDataField(QStringLiteral("feor"));
    DBEditFeor->setMaximumWidth(90);
    DBEditBeosztas = new ui::DbEdit(TabSheet4);
    DBEditBeosztas->setObjectName(QStringLiteral("DBEditBeosztas"));
    DBEditBeosztas->setDataSource(&m_feorSource);
    DBEditBeosztas->setDataField(QStringLiteral("beosztas"));
    SpeedButtonFEORCancel = makeButton(TabSheet4, "SpeedButtonFEORCancel", QStringLiteral("Mégsem"));
    SpeedButtonFEORPost = makeButton(TabSheet4, "SpeedButtonFEORPost", QStringLiteral("Rögzítés"));
    SpeedButtonFEORInsert2 = makeButton(TabSheet4, "SpeedButtonFEORInsert2", QStringLiteral("Új tétel"));
    panel->addWidget(DBEditFeor);
    panel->addWidget(DBEditBeosztas, 1);
    panel->addWidget(SpeedButtonFEORCancel);
    panel->addWidget(SpeedButtonFEORPost);
    panel->addWidget(SpeedButtonFEORInsert2);
    page->addLayout(panel);

    auto* buttons = new QHBoxLayout;
    SpeedButtonFEORInsert = makeButton(TabSheet4, "SpeedButtonFEORInsert", QStringLiteral("▲"), QStringLiteral("Felvétel"));
    SpeedButtonFEORDelete = makeButton(TabSheet4, "SpeedButtonFEORDelete", QStringLiteral("▼"), QStringLiteral("Törlés"));
    SpeedButton32 = makeButton(TabSheet4, "SpeedButton32", QStringLiteral("FEOR hozzáadása (alternatív lehetőség)"));
    SpeedButton35 = makeButton(TabSheet4, "SpeedButton35", QStringLiteral("Netes FEOR kereső"),
                               QStringLiteral("Élő internet kapcsolat szükséges"));
    for (QToolButton* b : {SpeedButtonFEORInsert, SpeedButtonFEORDelete, SpeedButton32, SpeedButton35})
        buttons->addWidget(b);
    buttons->addStretch();
    page->addLayout(buttons);

    PanelFEORFind = makePanel(TabSheet4, "PanelFEORFind");
    auto* find = new QHBoxLayout(PanelFEORFind);
    find->setContentsMargins(0, 0, 0, 0);
    LabelFEORFind = makeLabel(PanelFEORFind, "LabelFEORFind", QStringLiteral("Keresés szövegre:"));
    EditFEORFind = new QLineEdit(PanelFEORFind);
    EditFEORFind->setObjectName(QStringLiteral("EditFEORFind"));
    SpeedButtonFEORFindClose = makeButton(PanelFEORFind, "SpeedButtonFEORFindClose", QStringLiteral("X"));
    find->addWidget(LabelFEORFind);
    find->addWidget(EditFEORFind, 1);
    find->addWidget(SpeedButtonFEORFindClose);
    PanelFEORFind->hide();
    page->addWidget(PanelFEORFind);

    DBGridFEOR = new ui::DbGrid(TabSheet4);
    DBGridFEOR->setObjectName(QStringLiteral("DBGridFEOR"));
    DBGridFEOR->addColumn(QStringLiteral("szam"), QStringLiteral("Feor szám"), 80);
    DBGridFEOR->addColumn(QStringLiteral("szoveg"), QStringLiteral("Megnevezés"), 400);
    DBGridFEOR->setDataSource(&DataSourceFixdata_Feor);
    DBGridFEOR->setColor(JobGridColor);
    DBGridFEOR->setFixedHeight(CatalogueHeight);
    // Looks at the code of the row whatever the column is, so a group row is coloured across its
    // full width.
    DBGridFEOR->setCellColor([this](int row, const QString&) {
        return catalogueRowColor(int(DBGridFEOR->valueAt(row, QStringLiteral("szam")).toString().size()));
    });
    page->addWidget(DBGridFEOR);
    PageControl->addTab(TabSheet4, QStringLiteral("Munkakör megadása <F9>"));

    connect(SpeedButtonFEORInsert, &QToolButton::clicked, this,
            [this] { core::Guarded([this] { SpeedButtonFEORInsertClick(); }); });
    connect(SpeedButton32, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButton32Click(); }); });
    connect(SpeedButtonFEORDelete, &QToolButton::clicked, this,
            [this] { core::Guarded([this] { SpeedButtonFEORDeleteClick(); }); });
    connect(SpeedButton35, &QToolButton::clicked, this, [this] { app().forms().open(QStringLiteral("TForm_Web_Feor")); });
    connect(SpeedButtonFEORFindClose, &QToolButton::clicked, this, [this] { CloseFeorFind(false); });
    connect(EditFEORFind, &QLineEdit::textChanged, this, [this] { core::Guarded([this] { EditFEORFindChange(); }); });
    DBGridFEOR->onKeyPress = [this](QKeyEvent* e) {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            core::Guarded([this] { SpeedButtonFEORInsertClick(); });
            return true;
        }
        const QString text = e->text();
        // Arrow and function keys bring no text, and shortcuts carry Ctrl, Alt or Meta; neither
        // may open the search. Shift is not tested, so a capital letter starts it as well.
        if (text.isEmpty() || !text.at(0).isLetterOrNumber()
            || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        DBGridFEORKeyPress(text.left(1));
        return true;
    };
    DBGridFEOR->onTitleClick = [this](const QString& field) { DBGridFEORTitleClick(field); };
    // A click into the job list drops a job that is still being typed.
    DBGridFEORDolgozo->onCellClick = [this](int, const QString&) { CancelJobEdit(); };
}

void TFormDolgozok::CancelJobEdit()
{
    if (m_feor.isEditing())
        m_feor.cancel();
}

void TFormDolgozok::SpeedButtonFEORInsertClick()
{
    // Needs a loaded catalogue with a current row to copy from and an open job list to copy into.
    if (!ZQueryFixdata_Feor.isActive() || ZQueryFixdata_Feor.isEmpty() || !m_feor.isActive())
        return;
    const QString code = ZQueryFixdata_Feor.fieldByName(QStringLiteral("szam")).asString();
    // Only occupations (four digits), and each one once.
    if (code.size() != 4)
        return;
    // Asked before locate and insert, as both move away from the current job row.
    if (JobList.EditGuard())
        return;
    if (!m_feor.isEmpty() && m_feor.locate(QStringLiteral("feor"), code, db::LocateMode::PartialKey))
        return;
    // The beforeInsert handler set in the constructor throws db::Abort when there is no employee,
    // so the lines below run only with an owner for the job.
    m_feor.insert();
    m_feor.fieldByName(QStringLiteral("feor")).setValue(code);
    m_feor.fieldByName(QStringLiteral("beosztas")).setValue(ZQueryFixdata_Feor.fieldByName(QStringLiteral("szoveg")).value());
    m_feor.post();
    showJobInOrder();
    DBGridFEOR->setFocus();
}

void TFormDolgozok::SpeedButton32Click()
{
    if (listEmpty()) {
        ui::Dialogs::messageBox(QStringLiteral("Amíg nincs felvéve Dolgozó, addig nem lehet a FEOR-t felvenni!"),
                                QStringLiteral("Figyelmeztetés a felhasználónak"), ui::Dialogs::Buttons::Ok,
                                ui::Dialogs::Icon::Warning);
        return;
    }
    core::FormRegistry& forms = app().forms();
    QDialog* picker = forms.form(QStringLiteral("TFormFeor"));
    if (!picker)
        return;
    // The picker answers through its dynamic properties, which are read as soon as open returns.
    forms.open(QStringLiteral("TFormFeor"), {{QStringLiteral("PickerMode"), true}});
    const QVariant result = picker->property("SelectResult");
    const QString text = picker->property("SelectedText").toString();
    // When SelectResult is set, it must be 0 and a text must be present; when it is not set, the
    // text alone decides. A result of 1 is therefore no choice even if a text is still there.
    const bool chosen = result.isValid() ? result.toInt() == 0 && !text.isEmpty() : !text.isEmpty();
    if (!chosen)
        return;
    // The node text is the code, a blank and the title.
    const QString kod = picker->property("SelectedKod").toString().trimmed();
    // First assumption, a four-digit code: "1234 Title" gives "1234" and "Title".
    QString code = text.left(4);
    QString title = text.mid(4).trimmed();
    // A code delivered separately wins over the first four characters. For the code "123" and the
    // text "123 Title" the cut above would give "123 " with a trailing blank; here it becomes
    // "123" and "Title".
    if (!kod.isEmpty()) {
        code = kod;
        title = text.startsWith(kod) ? text.mid(kod.size()).trimmed() : text.trimmed();
    }
    addFromFeorPicker(code, title);
}

void TFormDolgozok::addFromFeorPicker(const QString& code, const QString& title)
{
    // The duplicate check and the insert below need an open query.
    if (!m_feor.isActive())
        ReopenJobList();
    // The search is left out while a row is being edited, because locate would move off it.
    if (!m_feor.isEditing() && !m_feor.isEmpty()
        && m_feor.locate(QStringLiteral("feor"), code, db::LocateMode::PartialKey))
        return;
    // A job row being typed is filled instead of a new one.
    if (!m_feor.isEditing())
        m_feor.insert();
    m_feor.fieldByName(QStringLiteral("feor")).setValue(code);
    m_feor.fieldByName(QStringLiteral("beosztas")).setValue(title);
    m_feor.post();
    showJobInOrder();
    DBGridFEORDolgozo->setFocus();
}

void TFormDolgozok::showJobInOrder()
{
    // The stored job takes its place in the code order and stays current.
    const QVariant key = m_feor.fieldByName(QStringLiteral("dolgozo_feor_kod")).value();
    // The key was read first because reopening closes the query and loses the current row. The new
    // sort puts a job 2345 between 1234 and 5678.
    ReopenJobList();
    // Exact, so that key 12 cannot stop at 123.
    m_feor.locate(QStringLiteral("dolgozo_feor_kod"), key, db::LocateMode::Exact);
}

void TFormDolgozok::SpeedButtonFEORDeleteClick()
{
    if (!m_feor.isActive() || m_feor.isEmpty())
        return;
    // An unfinished job edit is dealt with before the current row is removed.
    if (JobList.EditGuard())
        return;
    m_feor.remove();
    DBGridFEORDolgozo->setFocus();
}

void TFormDolgozok::DBGridFEORKeyPress(const QString& text)
{
    // The grid shrinks to free the height the find panel needs.
    DBGridFEOR->setFixedHeight(CatalogueHeightWithFind);
    LabelFEORFind->setText(FeorSearchBy == FeorSearch::Text ? QStringLiteral("Keresés szövegre:")
                                                            : QStringLiteral("Keresés számra:"));
    PanelFEORFind->show();
    // The change of text runs EditFEORFindChange, so the search already starts with the character
    // that opened the panel.
    EditFEORFind->setText(text);
    EditFEORFind->setFocus();
    // Puts the cursor behind the first character and drops any selection, so that the next key
    // continues the text instead of replacing it.
    EditFEORFind->setCursorPosition(int(EditFEORFind->text().size()));
}

void TFormDolgozok::EditFEORFindChange()
{
    const QString typed = EditFEORFind->text();
    const QString shown = core::CapitalizeFirst(typed);
    if (shown != typed) {
        // Without the blocker, writing the corrected text back would call this method again.
        const QSignalBlocker block(EditFEORFind);
        EditFEORFind->setText(shown);
        EditFEORFind->setCursorPosition(int(shown.size()));
    }
    // An emptied field leaves the catalogue on the row it had reached.
    if (shown.isEmpty() || !ZQueryFixdata_Feor.isActive() || ZQueryFixdata_Feor.isEmpty())
        return;
    // Searches the column chosen by a click on its title; the partial key lets a few typed
    // characters find a row.
    ZQueryFixdata_Feor.locate(FeorSearchBy == FeorSearch::Text ? QStringLiteral("szoveg") : QStringLiteral("szam"), shown,
                              db::LocateMode::PartialKey);
}

void TFormDolgozok::CloseFeorFind(bool restoreGrid)
{
    // Allows a call before buildJobsTab has created the panel.
    if (!PanelFEORFind)
        return;
    // Read before hide(). The focus goes to the catalogue only if the search was really open, so
    // the call from FormShow does not pull it there.
    const bool wasOpen = PanelFEORFind->isVisible();
    PanelFEORFind->hide();
    if (restoreGrid) {
        DBGridFEOR->setFixedHeight(CatalogueHeight);
        if (wasOpen)
            DBGridFEOR->setFocus();
    }
}

void TFormDolgozok::DBGridFEORTitleClick(const QString& fieldName)
{
    if (fieldName == QLatin1String("szam"))
        FeorSearchBy = FeorSearch::Number;
    else if (fieldName == QLatin1String("szoveg"))
        FeorSearchBy = FeorSearch::Text;
    else
        return;
    // Reached only for the two searchable columns; a click on any other title leaves the search
    // mode as it is.
    ShowFeorSearchColumn();
}

void TFormDolgozok::ShowFeorSearchColumn()
{
    // Label and bold title both derive from FeorSearchBy, so this has to run after each change of
    // it, as FormShow and DBGridFEORTitleClick do.
    const bool byText = FeorSearchBy == FeorSearch::Text;
    LabelFEORFind->setText(byText ? QStringLiteral("Keresés szövegre:") : QStringLiteral("Keresés számra:"));
    // The title of the column searched is bold.
    DBGridFEOR->setTitleBold(QStringLiteral("szoveg"), byText);
    DBGridFEOR->setTitleBold(QStringLiteral("szam"), !byText);
}

} // namespace basedata
