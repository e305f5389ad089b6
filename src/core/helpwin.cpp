/*
 * Provides the program's manual window and the smaller reference text windows. The manual's topics
 * come from a JSON file that HelpTable loads, sorts and serves as a read-only data set. Showing
 * the window reopens that table, picks the page for HelpTopic and rebuilds the topic tree; hiding
 * it closes the table again, so the handlers check that it is active. Tree nodes and search
 * results are tied to table rows by the topic title alone. The reference windows build one of four
 * layouts from a ReferenceText, and registerHelpForms() makes both kinds available by name.
 */
#include "core/helpwin.h"

#include "core/app.h"
#include "core/formregistry.h"
#include "core/recordlist.h"
#include "platform/ui/colors.h"
#include "platform/ui/db_grid.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace core {

namespace {

struct HelpColumn {
    const char* name;
    db::FieldType type;
    int size;
};

// doOpen() walks this list twice, once to define the fields and once to fill each row, so the
// order here is also the order of the values in a row. The names must equal the keys in the JSON
// objects.
const HelpColumn kHelpColumns[] = {
    {"KOD", db::FieldType::Integer, 0},       {"SZULO", db::FieldType::Text, 40},
    {"ERTEK", db::FieldType::Text, 40},     {"SORSZAM", db::FieldType::Integer, 0},
    {"SORSZAMSZOV", db::FieldType::Text, 40}, {"TEMPPONT", db::FieldType::Text, 1},
    {"MELYSEG", db::FieldType::Integer, 0},   {"VEGPONT", db::FieldType::Bool, 0},
    {"HELPCONTEXT", db::FieldType::Integer, 0}, {"TEMAKOR", db::FieldType::Text, 50},
    {"WORDS", db::FieldType::Text, 250},    {"HELPHTML", db::FieldType::Text, 80},
};

QVariant jsonValue(const QJsonValue& v, db::FieldType type)
{
    // A missing key arrives as undefined and gives an empty QVariant, just as an explicit null
    // does, so a topic may leave fields out.
    if (v.isNull() || v.isUndefined())
        return {};
    switch (type) {
    case db::FieldType::Integer: return v.toInteger();
    case db::FieldType::Bool: return v.toBool();
    // Going through QVariant lets a number in a text column come out as its digits; toString() on
    // the JSON value itself would give an empty string.
    default: return v.toVariant().toString();
    }
}

// SQL LIKE: % any run of characters, _ any one character, the rest literal.
QRegularExpression likePattern(const QString& pattern)
{
    // Builds the expression one character at a time, escaping the literal ones. For example,
    // "a.b_%" becomes "a\.b..*", where the typed dot matches only a dot.
    QString rx;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('%'))
            rx += QStringLiteral(".*");
        else if (c == QLatin1Char('_'))
            rx += QLatin1Char('.');
        else
            rx += QRegularExpression::escape(QString(c));
    }
    // Anchoring makes the pattern cover the whole value, as LIKE does, and the option lets the
    // wildcards cross line breaks.
    return QRegularExpression(QRegularExpression::anchoredPattern(rx),
                              QRegularExpression::DotMatchesEverythingOption);
}

// A reference text laid out as word-wrapped rich text from the top left.
QLabel* richLabel(const QString& html, QWidget* parent)
{
    auto* label = new QLabel(html, parent);
    label->setObjectName(QStringLiteral("LabelText"));
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return label;
}

QString programFolder(const App& app)
{
    // The configured folder wins; the folder of the executable is used when none is set. The
    // result ends in a slash, so callers can append a relative name directly.
    QString dir = app.settings.ExePath;
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath();
    dir = QDir(dir).absolutePath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

} // namespace

// ---------------------------------------------------------------- HelpTable

HelpTable::HelpTable(QObject* parent) : db::DataSet(parent) {}

// Reads the whole file into memory, turns each array item into a row and hands over the sorted
// rows. A file that cannot be opened or is not a JSON array raises db::Error, which onShow()
// catches.
void HelpTable::doOpen()
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw db::Error(QStringLiteral("A súgó táblája nem nyitható meg: %1 (%2)")
                            .arg(QDir::toNativeSeparators(m_fileName), file.errorString()));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // A failed parse leaves a null document, so this one test catches broken JSON as well as a
    // valid file whose top level is not an array.
    if (!doc.isArray())
        throw db::Error(QStringLiteral("A súgó táblája hibás: %1 (%2)")
                            .arg(QDir::toNativeSeparators(m_fileName), parseError.errorString()));

    for (const HelpColumn& c : kHelpColumns)
        defineField(QString::fromLatin1(c.name), c.type, c.size);
    std::vector<db::Row> rows;
    const QJsonArray array = doc.array();
    rows.reserve(size_t(array.size()));
    for (const QJsonValue& item : array) {
        // An item that is not an object becomes an empty object here, and so a row of empty
        // values.
        const QJsonObject o = item.toObject();
        db::Row row;
        for (const HelpColumn& c : kHelpColumns)
            row.append(jsonValue(o.value(QLatin1String(c.name)), c.type));
        rows.push_back(std::move(row));
    }
    // The table's index on SORSZAMSZOV gives the tree its order.
    const int key = fieldByName(QStringLiteral("SORSZAMSZOV")).index();
    // Keys are compared as text, so "0010" comes before "002" and the stored keys must be padded
    // to sort as numbers. Rows with equal keys keep their order in the file.
    std::stable_sort(rows.begin(), rows.end(), [key](const db::Row& a, const db::Row& b) {
        return a[key].toString() < b[key].toString();
    });
    setRows(std::move(rows));
}

// Posting and deleting both throw, which backs up canModify() if a caller tries to write anyway.
void HelpTable::doPost(db::Row&, const db::Row&, bool)
{
    throw db::Error(QStringLiteral("A súgó táblája csak olvasható."));
}

void HelpTable::doDelete(const db::Row&)
{
    throw db::Error(QStringLiteral("A súgó táblája csak olvasható."));
}

QStringList HelpTable::searchTitles(const QString& word) const
{
    // Only the typed word is lower-cased and the match is case-sensitive, so key words must be
    // stored in lower case to be found. "Ado" gives "%ado%", which finds "ado" anywhere in WORDS.
    // An empty word gives "%%" and matches every row. A % or _ typed by the user works as a
    // wildcard too.
    const QRegularExpression like = likePattern(QLatin1Char('%') + word.toLower() + QLatin1Char('%'));
    const int words = fieldByName(QStringLiteral("WORDS")).index();
    const int title = fieldByName(QStringLiteral("TEMAKOR")).index();
    QStringList titles;
    for (int r = 0; r < recordCount(); ++r) {
        if (like.match(valueAt(r, words).toString()).hasMatch()) {
            const QString t = valueAt(r, title).toString();
            // Several rows may carry the same title; the list keeps one of them.
            if (!titles.contains(t))
                titles << t;
        }
    }
    // A plain string comparison would put accented letters after z; the collator sorts them by
    // Hungarian rules.
    QCollator collator{QLocale(QLocale::Hungarian, QLocale::Hungary)};
    std::sort(titles.begin(), titles.end(),
              [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return titles;
}

// ---------------------------------------------------------------- TFormHelpWin

TFormHelpWin::TFormHelpWin(App& app, QWidget* parent) : ui::Form(parent), m_app(app)
{
    setObjectName(QStringLiteral("FormHelpWin"));
    setWindowTitle(QStringLiteral("Help v1.1"));
    setWindowFlags(Qt::Window);
    setMinimumSize(788, 500);
    resize(788, 500);

    // FormCreate: the folder is taken once, from the program's own folder, so
    // the help is found whatever the current folder was at start.
    m_helpFolder = programFolder(app) + QStringLiteral("Help/");
    // Only the path is set here. The file is first read in onShow(), so a missing help file does
    // not stop the window from being made.
    TableHelp.setFileName(m_helpFolder + QStringLiteral("HelpData.json"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* toolBar = new QToolBar(this);
    ToolButton2 = new QToolButton(toolBar);
    ToolButton2->setObjectName(QStringLiteral("ToolButton2"));
    ToolButton2->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    ToolButton2->setAutoRaise(true);
    toolBar->addWidget(ToolButton2);
    layout->addWidget(toolBar);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    PageControl1 = new QTabWidget(splitter);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    TabSheetContents = new QWidget;
    auto* contents = new QVBoxLayout(TabSheetContents);
    TreeView1 = new QTreeWidget(TabSheetContents);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    contents->addWidget(TreeView1);
    PageControl1->addTab(TabSheetContents, QStringLiteral("Tartalomjegyzék"));

    TabSheetSearch = new QWidget;
    auto* search = new QVBoxLayout(TabSheetSearch);
    search->addWidget(new QLabel(QStringLiteral("Adja meg a keresendő kulcsszót!"), TabSheetSearch));
    Edit1 = new QLineEdit(TabSheetSearch);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setProperty("wantsReturn", true);   // Enter searches
    search->addWidget(Edit1);
    SpeedButton1 = new QToolButton(TabSheetSearch);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Témakör keresés"));
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    search->addWidget(SpeedButton1, 0, Qt::AlignRight);
    search->addWidget(new QLabel(QStringLiteral("A megjeleníteni kívánt témakör"), TabSheetSearch));
    // The result set has this single field, so SpeedButton1Click() must supply rows of exactly one
    // value.
    QuerySearch.addField(QStringLiteral("TEMAKOR"), db::FieldType::Text, 50);
    DBGrid1 = new ui::DbGrid(TabSheetSearch);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(&DataSourceSearch);
    DBGrid1->addColumn(QStringLiteral("TEMAKOR"), QStringLiteral("Témakör"), 240);
    search->addWidget(DBGrid1, 1);
    Panel4 = new QLabel(TabSheetSearch);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFrameShape(QFrame::Panel);
    Panel4->setFrameShadow(QFrame::Sunken);
    Panel4->setAlignment(Qt::AlignCenter);
    search->addWidget(Panel4);
    PageControl1->addTab(TabSheetSearch, QStringLiteral("Keresés"));

    WebBrowser1 = new QTextBrowser(splitter);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setOpenLinks(true);
    // Lets relative names inside a page, such as images and linked pages, be found in the HTML
    // folder.
    WebBrowser1->setSearchPaths({m_helpFolder + QStringLiteral("HTML")});
    splitter->addWidget(PageControl1);
    splitter->addWidget(WebBrowser1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 528});
    layout->addWidget(splitter, 1);

    connect(ToolButton2, &QToolButton::clicked, this, [this] { ToolButton2Click(); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { Guarded([this] { TreeView1Click(); }); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { Guarded([this] { SpeedButton1Click(); }); });
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { Guarded([this] { SpeedButton1Click(); }); });
    // A click or Enter on a result opens its page; moving with the keys makes its row current.
    DBGrid1->onCellClick = [this](int, const QString&) { Guarded([this] { DBGrid1Choose(true); }); };
    // Returning false leaves other keys to the grid, so the arrows still move the current row.
    DBGrid1->onKeyPress = [this](QKeyEvent* e) {
        if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
            return false;
        Guarded([this] { DBGrid1Choose(true); });
        return true;
    };
    // The filters watch for key releases; eventFilter() tells the two widgets apart by pointer.
    TreeView1->installEventFilter(this);
    DBGrid1->installEventFilter(this);

    PageControl1->setCurrentWidget(TabSheetContents);
    app.progress()->StepWindowProgress();
}

// Prepares the window for the current HelpTopic: reopens the table, finds the topic, loads its
// page, rebuilds the tree and then selects the topic's node. A topic that is not found, or has no
// page, shows Blank.htm with nothing selected.
void TFormHelpWin::onShow()
{
    // The activation that follows this show builds nothing again.
    m_builtByShow = true;
    // Declared outside the try block because the node is chosen inside it and selected after it.
    QTreeWidgetItem* select = nullptr;
    try {
        // Closing first forces a fresh read of the file, even if the table was still open.
        TableHelp.close();
        TableHelp.open();
        TableHelp.first();
        PageControl1->setCurrentWidget(TabSheetContents);
        TreeView1->setFocus();
        QString page;
        QString title;
        // The page and title are copied out at once, so later moves of the current row do not
        // affect them.
        if (TableHelp.locate(QStringLiteral("HELPCONTEXT"), HelpTopic, db::LocateMode::Exact)) {
            page = TableHelp.fieldByName(QStringLiteral("HELPHTML")).asString();
            title = TableHelp.fieldByName(QStringLiteral("TEMAKOR")).asString();
        }
        Navigate(page.isEmpty() ? QStringLiteral("Blank.htm") : page);
        // The tree must be rebuilt before the search below, since this call deletes the old nodes
        // and clears the selection.
        FormActivate();
        if (!page.isEmpty()) {
            // Walks the tree from the top and takes the first node whose text contains the title;
            // it need not be equal to it.
            for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
                if ((*it)->text(0).contains(title)) {
                    select = *it;
                    break;
                }
        }
    } catch (...) {
        // The data layer's error, shown as every handler's error is.
        TreeView1->clear();
        // The exception is captured and thrown again inside Guarded(), so it takes the same path
        // as an error raised in a handler. The tree was cleared first so that no old topics stay
        // on view.
        Guarded([ex = std::current_exception()] { std::rethrow_exception(ex); });
        return;
    }
    if (select) {
        // Opens every ancestor, since a node under a collapsed parent could not be seen.
        for (QTreeWidgetItem* p = select->parent(); p; p = p->parent())
            p->setExpanded(true);
        TreeView1->setCurrentItem(select);
        TreeView1->scrollToItem(select, QAbstractItemView::PositionAtTop);
    }
}

// Rebuilds the tree in one pass over the sorted rows. m_lastAtDepth holds the latest node at each
// depth, and a row at depth d hangs under the latest node at d - 1. This works only because
// parents come before their children in the SORSZAMSZOV order.
void TFormHelpWin::FormActivate()
{
    PageControl1->setCurrentWidget(TabSheetContents);
    TreeView1->clear();
    // clear() has just deleted the nodes these pointers referred to, so they must be reset before
    // any is used as a parent.
    m_lastAtDepth.fill(nullptr);
    if (!TableHelp.isActive())
        return;
    const int depthField = TableHelp.fieldByName(QStringLiteral("MELYSEG")).index();
    const int titleField = TableHelp.fieldByName(QStringLiteral("TEMAKOR")).index();
    for (int r = 0; r < TableHelp.recordCount(); ++r) {
        const int depth = TableHelp.valueAt(r, depthField).toInt();
        QTreeWidgetItem* item = nullptr;
        // A row that breaks the depth rules (below 1, above 20, or deeper than
        // the rows before it allow) hangs at the deepest level it can reach.
        int d = std::clamp(depth, 1, 20);
        // Steps up until a parent exists. With only a depth 1 node so far, a row of depth 4 finds
        // slots 3 and 2 empty, stops at d = 2 and becomes a child of that node.
        while (d > 1 && !m_lastAtDepth[size_t(d - 1)])
            --d;
        if (d == 1)
            item = new QTreeWidgetItem(TreeView1);
        else
            item = new QTreeWidgetItem(m_lastAtDepth[size_t(d - 1)]);
        item->setText(0, TableHelp.valueAt(r, titleField).toString());
        m_lastAtDepth[size_t(d)] = item;
        // Forgets the deeper nodes of the previous branch. Without this, after depths 1, 2, 1 a
        // row of depth 3 would hang under the depth 2 node of the first branch.
        for (size_t deeper = size_t(d) + 1; deeper < m_lastAtDepth.size(); ++deeper)
            m_lastAtDepth[deeper] = nullptr;
    }
    TreeView1->setCurrentItem(nullptr);
    TreeView1->clearSelection();
}

// Rebuilds the tree when the window becomes active again. The activation caused by a show is
// skipped once through m_builtByShow; rebuilding then would lose the node that onShow() selected.
void TFormHelpWin::changeEvent(QEvent* event)
{
    ui::Form::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isVisible() || !isActiveWindow())
        return;
    if (m_builtByShow) {
        m_builtByShow = false;
        return;
    }
    Guarded([this] { FormActivate(); });
}

// Takes a name relative to the HTML folder. The path is remembered for CurrentPage() before the
// browser loads it, whether or not the file exists.
void TFormHelpWin::Navigate(const QString& htmlFile)
{
    m_page = m_helpFolder + QStringLiteral("HTML/") + htmlFile;
    WebBrowser1->setSource(QUrl::fromLocalFile(m_page));
}

void TFormHelpWin::TreeView1Click()
{
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node || !TableHelp.isActive())
        return;
    QString page;
    // The node holds no link to its row, so the row is looked up by title. If none matches or the
    // row names no page, page stays empty and Blank.htm is shown.
    if (TableHelp.locate(QStringLiteral("TEMAKOR"), node->text(0), db::LocateMode::CaseInsensitive))
        page = TableHelp.fieldByName(QStringLiteral("HELPHTML")).asString();
    Navigate(page.isEmpty() ? QStringLiteral("Blank.htm") : page);
}

// Replaces the result list with the titles that match the typed word and shows their count. The
// help table's current row is changed only later, when a result is chosen.
void TFormHelpWin::SpeedButton1Click()
{
    if (!TableHelp.isActive())
        return;
    const QStringList titles = TableHelp.searchTitles(Edit1->text());
    std::vector<db::Row> rows;
    for (const QString& t : titles)
        rows.push_back({t});
    // The set is closed before the new rows are handed over and opened afterwards, so the grid is
    // refreshed with the new result.
    QuerySearch.close();
    QuerySearch.setOpenRows(std::move(rows));
    QuerySearch.open();
    Panel4->setText(QString::number(titles.size()) + QStringLiteral(" témakör összesen"));
}

void TFormHelpWin::DBGrid1Choose(bool showPage)
{
    if (!QuerySearch.isActive() || QuerySearch.isEmpty() || !TableHelp.isActive())
        return;
    // The lookup runs in both modes because moving the help table to the chosen topic is the point
    // of the call without showPage.
    const bool found = TableHelp.locate(QStringLiteral("TEMAKOR"),
                                        QuerySearch.fieldByName(QStringLiteral("TEMAKOR")).asString(),
                                        db::LocateMode::Exact);
    if (!showPage)
        return;
    const QString page = found ? TableHelp.fieldByName(QStringLiteral("HELPHTML")).asString() : QString();
    Navigate(page.isEmpty() ? QStringLiteral("Blank.htm") : page);
}

// Keeps the table's current row in step with keyboard movement in the tree. It does not load the
// page; that takes a click.
void TFormHelpWin::TreeView1KeyUp()
{
    if (QTreeWidgetItem* node = TreeView1->currentItem(); node && TableHelp.isActive())
        TableHelp.locate(QStringLiteral("TEMAKOR"), node->text(0), db::LocateMode::Exact);
}

void TFormHelpWin::ToolButton2Click()
{
    ui::Dialogs::message(QStringLiteral("Jelenleg ez a funkció nem érhető el!"));
}

bool TFormHelpWin::eventFilter(QObject* watched, QEvent* event)
{
    // The release is used because by then the key press has already moved the current item or row.
    // The event is still passed on, so the widgets handle it as usual.
    if (event->type() == QEvent::KeyRelease) {
        if (watched == TreeView1)
            Guarded([this] { TreeView1KeyUp(); });
        else if (watched == DBGrid1)
            Guarded([this] { DBGrid1Choose(); });
    }
    return ui::Form::eventFilter(watched, event);
}

// Escape hides the window instead of setting a modal result, as it is shown modeless. The object
// stays in the registry for the next request.
bool TFormHelpWin::onKeyPress(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return true;
    }
    return false;
}

// Closes the table after the base class has handled the event. onShow() opens it again, so changes
// to the file are picked up at the next show.
void TFormHelpWin::hideEvent(QHideEvent* event)
{
    ui::Form::hideEvent(event);
    TableHelp.close();
}

// ---------------------------------------------------------------- reference windows

TFormReferenceText::TFormReferenceText(App& app, const ReferenceText& text, QWidget* parent)
    : ui::Form(parent), Text(text)
{
    setObjectName(QStringLiteral("FormHelp%1").arg(text.number));
    setWindowTitle(text.caption);
    auto* layout = new QVBoxLayout(this);
    Panel = new QWidget(this);
    Panel->setObjectName(QStringLiteral("Panel1"));
    // The panel needs a focus policy of its own because eventFilter() gives it the focus meant for
    // a memo.
    Panel->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(Panel, 1);
    auto* inner = new QVBoxLayout(Panel);
    inner->setContentsMargins(0, 0, 0, 0);
    if (!text.heading.isEmpty()) {
        auto* heading = new QLabel(text.heading, Panel);
        heading->setWordWrap(true);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        inner->addWidget(heading);
    }

    // Memos never show a caret: the focus they get goes on to the panel.
    const bool focusToPanel = text.number == 8 || (text.number >= 11 && text.number <= 14);
    // Each case creates its own widget and chooses the window size. Memo, ScrollBox and RichEdit
    // stay null unless their display is used, and the later code tests them for that.
    switch (text.display) {
    case ReferenceDisplay::Labels:
        inner->addWidget(richLabel(text.body, Panel), 1);
        resize(640, 480);
        break;
    case ReferenceDisplay::Memo:
        Memo = new QPlainTextEdit(Panel);
        Memo->setObjectName(QStringLiteral("Memo1"));
        Memo->setReadOnly(true);
        Memo->setPlainText(text.body);
        if (focusToPanel)
            Memo->installEventFilter(this);
        inner->addWidget(Memo, 1);
        resize(640, 480);
        break;
    case ReferenceDisplay::Table:
        ScrollBox = new QScrollArea(Panel);
        ScrollBox->setObjectName(QStringLiteral("ScrollBox1"));
        ScrollBox->setWidgetResizable(true);
        // The label is made without a parent because setWidget() makes the scroll area its owner.
        ScrollBox->setWidget(richLabel(text.body, nullptr));
        ScrollBox->widget()->setContentsMargins(8, 8, 8, 8);
        inner->addWidget(ScrollBox, 1);
        resize(720, 560);
        break;
    case ReferenceDisplay::RichText:
        RichEdit = new QTextBrowser(Panel);
        RichEdit->setObjectName(QStringLiteral("RichEdit1"));
        RichEdit->setReadOnly(true);
        // Links are left inert; following one would replace the reference text in the window.
        RichEdit->setOpenLinks(false);
        RichEdit->setHtml(text.body);
        RichEdit->setStyleSheet(QStringLiteral("QTextBrowser { background-color: %1; }")
                                    .arg(ui::fromTColor(16113852).name()));
        inner->addWidget(RichEdit, 1);
        resize(720, 560);
        break;
    }
    // Must come after the switch, since it freezes the size that was chosen there.
    if (!text.sizeable)
        setFixedSize(size());
    // TFormHelp21 has no creation step on the start-up bar.
    if (text.number != 21)
        app.progress()->StepWindowProgress();
}

// The registry keeps the form between uses, so the last scroll position would still be there. The
// cursor is moved first because setting it can scroll the view; the bars are set to zero after
// that.
void TFormReferenceText::onShow()
{
    if (RichEdit) {
        QTextCursor start = RichEdit->textCursor();
        start.movePosition(QTextCursor::Start);
        RichEdit->setTextCursor(start);
        RichEdit->verticalScrollBar()->setValue(0);
        RichEdit->horizontalScrollBar()->setValue(0);
    }
    if (ScrollBox && Text.number == 11)
        ScrollBox->verticalScrollBar()->setValue(0);
}

bool TFormReferenceText::onKeyPress(QKeyEvent* event)
{
    // TFormHelp21 closes only by its close box.
    if (event->key() == Qt::Key_Escape && Text.number != 21) {
        // Ends the modal loop, and FormRegistry::open() returns this result to its caller.
        setModalResult(ui::mrCancel);
        return true;
    }
    return false;
}

bool TFormReferenceText::eventFilter(QObject* watched, QEvent* event)
{
    // Only memos whose filter was installed in the constructor get here, so in the other windows
    // the memo keeps the focus and its text can be selected from the keyboard.
    if (watched == Memo && event->type() == QEvent::FocusIn)
        Panel->setFocus();
    return ui::Form::eventFilter(watched, event);
}

// Registers factories only; no window is built here. The factories run later and capture app and
// each text by reference, and the form keeps its reference to the text as well. Both must
// therefore outlive the registered forms, which means referenceTexts() has to refer to lasting
// storage.
void registerHelpForms(App& app)
{
    FormRegistry& forms = app.forms();
    forms.addForm(QStringLiteral("TFormHelpWin"), [&app] { return std::make_unique<TFormHelpWin>(app); });
    for (const ReferenceText& text : referenceTexts())
        forms.addForm(QStringLiteral("TFormHelp%1").arg(text.number),
                      [&app, &text] { return std::make_unique<TFormReferenceText>(app, text); });
}

} // namespace core
