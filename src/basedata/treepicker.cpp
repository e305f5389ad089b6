/*
 * Shows a catalogue query as a tree in a modal form, lets the user search it and hands the chosen
 * node back through public fields. BuildTree fills the tree on the first showing, tags nodes with
 * item data roles and lists them in m_order, which the searches walk. Choose reads those roles,
 * calls the WriteChoice hook, then sets the result fields and ends the modal call. Each showing
 * resets the results, so a caller sets PickerMode and the target before opening and reads the
 * results before opening again.
 */
#include "basedata/treepicker.h"
#include "platform/ui/speed_button.h"

#include "core/app.h"
#include "core/dm.h"
#include "core/formregistry.h"
#include "core/recordlist.h"
#include "platform/db/query.h"
#include "platform/ui/colors.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

namespace basedata {

namespace {

constexpr int CodeRole = Qt::UserRole;
// Set only on nodes that may be chosen. On the others data() gives an invalid QVariant, which
// toBool reads as false, so headings need no mark of their own.
constexpr int ChoosableRole = Qt::UserRole + 1;
constexpr int ValuesRole = Qt::UserRole + 2;

QToolButton* button(QWidget* parent, const char* name, const QString& caption, const QString& hint = {})
{
    return ui::speedButton(parent, QLatin1String(name), caption, hint);
}

} // namespace

TFormTreePicker::TFormTreePicker(core::App& app, Catalogue catalogue, QWidget* parent)
    : ui::Form(parent), m_app(app), m_catalogue(std::move(catalogue))
{
    setWindowTitle(m_catalogue.caption);
    setMinimumSize(785, 500);

    auto* column = new QVBoxLayout(this);
    auto* findRow = new QHBoxLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    SpeedButton1 = button(this, "SpeedButton1", QStringLiteral("Keresés"));
    findRow->addWidget(Edit1, 1);
    findRow->addWidget(SpeedButton1);
    // SpeedButton2 stays null without continuedSearch, so any use of it needs a null check like
    // the one before its connect.
    if (m_catalogue.continuedSearch) {
        SpeedButton2 = button(this, "SpeedButton2", QStringLiteral(">>"), QStringLiteral("További keresés"));
        findRow->addWidget(SpeedButton2);
    }
    column->addLayout(findRow);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->header()->setStretchLastSection(true);
    column->addWidget(TreeView1, 1);

    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("PanelButtons"));
    auto* row = new QHBoxLayout(buttons);
    SpeedButtonExpand = button(buttons, "SpeedButtonExpand", QStringLiteral("Kibontás"));
    SpeedButtonCollapse = button(buttons, "SpeedButtonCollapse", QStringLiteral("Becsukás"));
    SpeedButtonPost = button(buttons, "SpeedButtonPost", QStringLiteral("Kiválasztás <Enter>"));
    SpeedButtonCancel = button(buttons, "SpeedButtonCancel", QStringLiteral("Kilépés <Esc>"));
    SpeedButtonHelp = button(buttons, "SpeedButtonHelp", QString(), QStringLiteral("Segítség a programhoz"));
    SpeedButtonHelp->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    for (QToolButton* b : {SpeedButtonExpand, SpeedButtonCollapse})
        row->addWidget(b);
    row->addStretch();
    for (QToolButton* b : {SpeedButtonPost, SpeedButtonCancel, SpeedButtonHelp})
        row->addWidget(b);
    column->addWidget(buttons);

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    if (SpeedButton2)
        connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButtonExpand, &QToolButton::clicked, TreeView1, &QTreeWidget::expandAll);
    connect(SpeedButtonCollapse, &QToolButton::clicked, TreeView1, &QTreeWidget::collapseAll);
    connect(SpeedButtonPost, &QToolButton::clicked, this, [this] { core::Guarded([this] { Choose(); }); });
    connect(SpeedButtonCancel, &QToolButton::clicked, this, [this] {
        SelectResult = 1;
        setModalResult(ui::mrCancel);
    });
    connect(SpeedButtonHelp, &QToolButton::clicked, this, [this] {
        if (m_catalogue.helpTopic > 0)
            m_app.forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), m_catalogue.helpTopic}});
    });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { core::Guarded([this] { Choose(); }); });
    if (m_catalogue.searchOnExit)
        Edit1->installEventFilter(this);
}

TFormTreePicker::~TFormTreePicker() = default;

QObject* TFormTreePicker::targetDataSet() const { return m_target; }
void TFormTreePicker::setTargetDataSet(QObject* dataSet) { m_target = dataSet; }
// Null when no target was set, when the target has since been destroyed (QPointer clears itself)
// or when it is not a db::DataSet; a WriteChoice override has to allow for that.
db::DataSet* TFormTreePicker::Target() const { return qobject_cast<db::DataSet*>(m_target.data()); }

// Picks one of three layouts: groupField wins over codeField, and heading rows are the fallback.
// Each is a single pass that hangs a row under the last parent seen, so the shape depends on the
// row order of the SQL. m_built is set last, so if opening the query throws, the next call tries
// again.
void TFormTreePicker::BuildTree()
{
    if (m_built)
        return;
    db::Query q(&m_app.dm()->ZConnection);
    q.readOnly = true;
    q.setSql(m_catalogue.sql);
    q.open();
    const bool byCode = !m_catalogue.codeField.isEmpty();
    const bool grouped = !m_catalogue.groupField.isEmpty();
    db::Field* code = byCode ? &q.fieldByName(m_catalogue.codeField) : nullptr;
    // text is null in a grouped tree, and heading is null in grouped and code trees, so the loop
    // must test grouped and byCode before using them.
    db::Field* text = grouped ? nullptr : &q.fieldByName(m_catalogue.textField);
    db::Field* heading = byCode || grouped ? nullptr : &q.fieldByName(m_catalogue.headingField);
    db::Field* group = grouped ? &q.fieldByName(m_catalogue.groupField) : nullptr;
    QList<db::Field*> rowFields;
    for (const QString& name : std::as_const(m_catalogue.rowFields))
        rowFields << &q.fieldByName(name);
    QTreeWidgetItem* level1 = nullptr;
    QTreeWidgetItem* level2 = nullptr;
    QList<QTreeWidgetItem*> top;
    QString lastGroup;
    for (q.first(); !q.eof(); q.next()) {
        QTreeWidgetItem* node = nullptr;
        if (grouped) {
            const QString g = group->asString();
            // The !level1 test opens a group for the first row even if its value equals the
            // initial lastGroup. A value that returns after another gets a second node: A, A, B, A
            // gives three groups.
            if (!level1 || g != lastGroup) {
                level1 = new QTreeWidgetItem(QStringList{g});
                top << level1;
                lastGroup = g;
            }
            QStringList values;
            for (db::Field* f : std::as_const(rowFields))
                values << f->asString();
            node = new QTreeWidgetItem(level1, QStringList{values.join(QStringLiteral(" - "))});
            node->setData(0, ValuesRole, values);
            node->setData(0, ChoosableRole, true);
        } else if (byCode) {
            const QString c = code->asString().trimmed();
            const QString nodeText = c + QLatin1Char(' ') + text->asString();
            if (c.size() == 2) {
                node = level1 = new QTreeWidgetItem(QStringList{nodeText});
                // Forgets the middle level of the previous branch. After 01, 011, 0111, 02, a row
                // 0211 with no 021 before it is skipped instead of landing under 011.
                level2 = nullptr;
                top << node;
            } else if (c.size() == 3 && level1) {
                node = level2 = new QTreeWidgetItem(level1, QStringList{nodeText});
            } else if (c.size() == 4 && level2) {
                node = new QTreeWidgetItem(level2, QStringList{nodeText});
                node->setData(0, ChoosableRole, true);
            } else {
                continue;   // other lengths (and orphans) are not part of the tree
            }
            node->setData(0, CodeRole, c);
        } else if (heading->asBool()) {
            node = level1 = new QTreeWidgetItem(QStringList{text->asString()});
            top << node;
        } else if (level1) {
            node = new QTreeWidgetItem(level1, QStringList{text->asString()});
            node->setData(0, ChoosableRole, true);
        } else if (m_catalogue.orphansAtTop) {
            node = new QTreeWidgetItem(QStringList{text->asString()});
            node->setData(0, ChoosableRole, true);
            top << node;
        }
    }
    q.close();
    TreeView1->addTopLevelItems(top);
    m_order.clear();
    // The iterator goes depth first, collapsed nodes included, so parents precede their children.
    // The tree owns the nodes; the pointers in m_order stay valid because the tree is filled only
    // once.
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        m_order.push_back(*it);
    m_built = true;
}

bool TFormTreePicker::IsChoosable(const QTreeWidgetItem* node) const
{
    return node && node->data(0, ChoosableRole).toBool();
}

QStringList TFormTreePicker::NodeValues(const QTreeWidgetItem* node)
{
    return node ? node->data(0, ValuesRole).toStringList() : QStringList();
}

// Case-sensitive, and the first match in tree order wins. Before BuildTree has run m_order is
// empty and the result is null.
QTreeWidgetItem* TFormTreePicker::NodeStartingWith(const QString& text) const
{
    for (QTreeWidgetItem* node : m_order)
        if (node->text(0).startsWith(text))
            return node;
    return nullptr;
}

void TFormTreePicker::applyColors()
{
    const core::MainTableType& s = m_app.settings;
    ui::setBackground(this, s.ColorForm);
    if (auto* panel = findChild<QWidget*>(QStringLiteral("PanelButtons")))
        ui::setBackground(panel, s.ColorDBNav);
    ui::setBackground(TreeView1, s.ColorGrid);
}

// Colours and results are set anew on every showing, while the tree and m_searchFrom carry over
// from the last one. Starting SelectResult at 1 makes every way of closing other than Choose read
// as no choice.
void TFormTreePicker::onShow()
{
    applyColors();
    BuildTree();
    SelectResult = 1;
    SelectedText.clear();
    SelectedKod.clear();
    SpeedButtonPost->setVisible(!m_catalogue.choiceNeedsPickerMode || PickerMode);
    TreeView1->setFocus();
}

// m_searchFrom is the index after the last hit: a hit at index 4 stores 5, and a continued search
// goes on from there. A miss sets it back to 0 for continued-search catalogues; without
// continuedSearch each search starts at 0.
void TFormTreePicker::search(bool fromStart, bool scrollToTop)
{
    BuildTree();
    TreeView1->setFocus();
    const QString needle = Edit1->text();
    const size_t start = fromStart || !m_catalogue.continuedSearch ? 0 : m_searchFrom;
    // contains() is true for an empty needle, so without this case an empty search text would
    // select the node at start.
    if (m_catalogue.missClears && needle.isEmpty()) {
        TreeView1->setCurrentItem(nullptr);
        TreeView1->clearSelection();
        return;
    }
    for (size_t i = start; i < m_order.size(); ++i) {
        if (m_order[i]->text(0).contains(needle, Qt::CaseSensitive)) {
            TreeView1->setCurrentItem(m_order[i]);
            TreeView1->scrollToItem(m_order[i], scrollToTop ? QAbstractItemView::PositionAtTop
                                                            : QAbstractItemView::EnsureVisible);
            m_searchFrom = i + 1;
            return;
        }
    }
    if (m_catalogue.continuedSearch || m_catalogue.missClears) {
        // Nothing more: the next "További keresés" starts from the top again.
        m_searchFrom = 0;
        TreeView1->setCurrentItem(nullptr);
        TreeView1->clearSelection();
    }
}

void TFormTreePicker::SpeedButton1Click()
{
    search(true, m_catalogue.scrollHitToTop);
}

void TFormTreePicker::SpeedButton2Click()
{
    search(false, true);
}

void TFormTreePicker::Choose()
{
    if (m_catalogue.choiceNeedsPickerMode && !PickerMode)
        return;
    QTreeWidgetItem* node = TreeView1->currentItem();
    // A node can be current without being selected, so both are required before it counts as the
    // user's choice.
    if (!node || !node->isSelected() || !IsChoosable(node))
        return;
    const QString nodeText = node->text(0);
    const QString code = node->data(0, CodeRole).toString();
    // Runs before the result fields are set: if it throws, SelectResult still holds the 1 from
    // onShow and the form is not closed with mrOk.
    WriteChoice(nodeText, code);
    SelectedText = nodeText;
    SelectedKod = code;
    SelectResult = 0;
    setModalResult(ui::mrOk);
}

bool TFormTreePicker::onKeyDown(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && focusWidget() == TreeView1) {
        core::Guarded([this] { Choose(); });
        return true;   // an Enter in the tree never moves the focus on
    }
    return false;
}

bool TFormTreePicker::onKeyPress(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    SelectResult = 1;
    setModalResult(ui::mrCancel);
    return true;
}

// Installed on Edit1 only for searchOnExit catalogues. Losing the focus to another window or to a
// popup such as a context menu does not count as leaving the box, and an empty box starts no
// search. The event goes on to the base class in each case.
bool TFormTreePicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1 && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !Edit1->text().isEmpty())
            search(true, true);
    }
    return ui::Form::eventFilter(watched, event);
}

} // namespace basedata
