/*
 * Builds the common skeletons of the record forms and runs their life: showing, layout, keys,
 * closing. The base constructor makes a scrolling client area and ties the callbacks of List to
 * the form's methods; the derived constructors fill the area with grid, panels and buttons and
 * hand those widgets to List. SetUpList then adds the configuration and binds the list, so it has
 * to follow construction. Showing a form colours it and opens its lists, closing it closes them,
 * and the function keys go to the list that ActiveList names. The master and points forms run a
 * second list, PointList, beside the first.
 */
#include "core/sablon.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/speed_button.h"

#include "core/app.h"
#include "core/dbinfolabel.h"
#include "core/dm.h"
#include "platform/ui/colors.h"
#include "platform/ui/db_grid.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QToolButton>

namespace core {

namespace {

constexpr int DesignWidth = 795;
constexpr int DesignHeight = 498;
// The design's width less a side margin of 4 at the left and at the right: 795 - 8 = 787.
constexpr int ClientPanelWidth = DesignWidth - 8;
// The form's margin under the button bar and beside the client column.
constexpr int BottomMargin = 4;
constexpr int SideMargin = 4;

// Lets the style draw the tab's shape and writes the caption itself, aligned to the top left
// corner instead of centred.
class OwnerDrawnTabBar : public QTabBar {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        for (int i = 0; i < count(); ++i) {
            QStyleOptionTab option;
            initStyleOption(&option, i);
            const QString caption = option.text;
            // The caption is kept aside and cleared in the option, so the style has no text to
            // draw under the one written below.
            option.text.clear();
            p.drawControl(QStyle::CE_TabBarTabShape, option);
            // The current page's caption stands 2 pixels further right and 1 pixel lower than the
            // others, which makes its tab look pressed.
            const QPoint offset = i == currentIndex() ? QPoint(4, 3) : QPoint(2, 2);
            p.drawText(option.rect.adjusted(offset.x(), offset.y(), 0, 0), Qt::AlignLeft | Qt::AlignTop, caption);
        }
    }
};

// Returns its argument, so a layout can be created, trimmed and stored in one expression.
QBoxLayout* tightLayout(QBoxLayout* layout)
{
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    return layout;
}

QToolButton* glyphButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolTip(hint);
    // A click leaves the keyboard focus where it was, so the edit the user is typing in does not
    // lose it to the button.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    return b;
}

} // namespace

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent)
{
    // QTabWidget wants its tab bar replaced before the first page is added, so the constructor is
    // the place for it. The widget takes ownership of the bar.
    setTabBar(new OwnerDrawnTabBar);
}

// Wraps the grid's present key handler: Insert and both Enter keys first bring page 0 to the
// front, then the old handler runs and its answer is returned. Call it after the handler to be
// kept has been set, because a later assignment to onKeyPress would drop this wrapper. The lambda
// holds a plain pointer, so the pages must live as long as the grid can send keys.
void FirstPageOnGridEdit(ui::DbGrid* grid, QTabWidget* pages)
{
    auto listKeys = grid->onKeyPress;
    grid->onKeyPress = [pages, listKeys](QKeyEvent* e) {
        const int key = e->key();
        if (key == Qt::Key_Insert || key == Qt::Key_Return || key == Qt::Key_Enter)
            pages->setCurrentIndex(0);
        return listKeys ? listKeys(e) : false;
    };
}

// --- TFormSablon ---------------------------------------------------------------

TFormSablon::TFormSablon(App& app, QWidget* parent) : ui::Form(parent), List(app), m_app(app)
{
    setMinimumSize(DesignWidth, DesignHeight);
    m_clientArea = new QScrollArea(this);
    m_clientArea->setObjectName(QStringLiteral("ScrollBoxClient"));
    m_clientArea->setFrameShape(QFrame::NoFrame);
    // The area stretches PanelClient to its viewport but not below the panel's minimum size; what
    // is left over is scrolled.
    m_clientArea->setWidgetResizable(true);
    m_clientArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_clientArea->setFocusPolicy(Qt::NoFocus);
    // Created without a parent because setWidget makes the scroll area its owner.
    PanelClient = makePanel(nullptr, "PanelClient");
    m_clientArea->setWidget(PanelClient);
    // The area paints the form's colour (ColorForm); PanelClient lies on it unpainted.
    m_clientArea->setBackgroundRole(QPalette::Window);
    m_clientArea->viewport()->setBackgroundRole(QPalette::Window);
    m_clientArea->viewport()->setAutoFillBackground(true);
    // Has to come after setWidget, which switches the panel's background filling on.
    PanelClient->setAutoFillBackground(false);
    // The callbacks look up the form's methods when the list calls them, not now, so a virtual one
    // reaches the derived form's version. They capture this, which is sound because List is a
    // member of the same form.
    List.setParams = [this] { SetListParams(); };
    List.insertDefaults = [this] { SetInsertDefaults(); };
    List.checkRecord = [this] { return CheckRecord(); };
    List.beforePost = [this] { BeforePostRecord(); };
    List.afterPost = [this](bool inserted) { AfterPostRecord(inserted); };
    List.afterOpen = [this] { AfterOpenList(); };
    List.preview = [this] { PreviewReport(); };
    List.findChanged = [this] { EditFindChange(); };
}

TFormSablon::~TFormSablon() = default;

// The pointer from App is dereferenced without a test, so App must already hold one when this is
// called.
TDM& TFormSablon::dm() const { return *m_app.dm(); }

QToolButton* TFormSablon::makeButton(QWidget* parent, const char* name, const QString& caption, const QString& hint)
{
    return ui::speedButton(parent, QLatin1String(name), caption, hint);
}

QLabel* TFormSablon::makeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// The parent may be null for a panel that a scroll area or a tab widget adopts later.
QWidget* TFormSablon::makePanel(QWidget* parent, const char* name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

// Creates the widgets that pagingBar() later collects, so a form calls this first. The row count
// and the limit switches stand at the left; the page controls have a panel of their own, which can
// be handed over as one piece.
QWidget* TFormSablon::buildPagingBar(QWidget* parent)
{
    Panel_SzuresSav = makePanel(parent, "Panel_SzuresSav");
    auto* row = tightLayout(new QHBoxLayout(Panel_SzuresSav));
    SpeedButtonLimitOff = makeButton(Panel_SzuresSav, "SpeedButtonLimitOff", QStringLiteral("Limit felügyelés kikapcsolása"));
    SpeedButtonLimitOn = makeButton(Panel_SzuresSav, "SpeedButtonLimitOn", QStringLiteral("Limit felügyelés bekapcsolása"));
    // The two limit buttons are alternatives. The form starts with the one that switches the limit
    // off.
    SpeedButtonLimitOn->hide();
    Label49 = makeLabel(Panel_SzuresSav, "Label49", QStringLiteral("Összes sor:"));
    Label_maxlines = makeLabel(Panel_SzuresSav, "Label_maxlines", QStringLiteral("MaxLines"));
    row->addWidget(SpeedButtonLimitOff);
    row->addWidget(SpeedButtonLimitOn);
    row->addSpacing(12);
    row->addWidget(Label49);
    row->addWidget(Label_maxlines);
    row->addStretch();

    Panel_offset = makePanel(Panel_SzuresSav, "Panel_offset");
    auto* pages = tightLayout(new QHBoxLayout(Panel_offset));
    SpeedButton_Of_First = makeButton(Panel_offset, "SpeedButton_Of_First", QStringLiteral("|◀"), QStringLiteral("Első lap"));
    SpeedButton_Of_Prior = makeButton(Panel_offset, "SpeedButton_Of_Prior", QStringLiteral("◀"), QStringLiteral("Előző lap"));
    Label_Of_No = makeLabel(Panel_offset, "Label_Of_No", QStringLiteral("1"));
    Label_Of_Max = makeLabel(Panel_offset, "Label_Of_Max", QStringLiteral("/ "));
    SpeedButton_Of_Next = makeButton(Panel_offset, "SpeedButton_Of_Next", QStringLiteral("▶"), QStringLiteral("Következő lap"));
    SpeedButton_Of_Last = makeButton(Panel_offset, "SpeedButton_Of_Last", QStringLiteral("▶|"), QStringLiteral("Utolsó lap"));
    Label48 = makeLabel(Panel_offset, "Label48", QStringLiteral("Limit:"));
    Label_limit = makeLabel(Panel_offset, "Label_limit", QString());
    // The casts give the braced list a single element type; with buttons and labels mixed the
    // compiler could not deduce one.
    for (QWidget* w : {static_cast<QWidget*>(SpeedButton_Of_First), static_cast<QWidget*>(SpeedButton_Of_Prior),
                       static_cast<QWidget*>(Label_Of_No), static_cast<QWidget*>(Label_Of_Max),
                       static_cast<QWidget*>(SpeedButton_Of_Next), static_cast<QWidget*>(SpeedButton_Of_Last)})
        pages->addWidget(w);
    pages->addSpacing(12);
    pages->addWidget(Label48);
    pages->addWidget(Label_limit);
    row->addWidget(Panel_offset);
    return Panel_SzuresSav;
}

QWidget* TFormSablon::buildFindPanel(QWidget* parent, const QString& closeCaption)
{
    PanelFind = makePanel(parent, "PanelFind");
    auto* row = tightLayout(new QHBoxLayout(PanelFind));
    EditFind = new QLineEdit(PanelFind);
    EditFind->setObjectName(QStringLiteral("EditFind"));
    SpeedButtonPanelSearchClose = makeButton(PanelFind, "SpeedButtonPanelSearchClose", closeCaption);
    row->addWidget(EditFind, 1);
    row->addWidget(SpeedButtonPanelSearchClose);
    // A hidden widget takes no room in its layout, so the grid has this space until the search is
    // opened.
    PanelFind->hide();
    return PanelFind;
}

// Copies the pointers as they stand at the call. A form that uses it must have run buildPagingBar
// before.
RecordList::PagingBar TFormSablon::pagingBar() const
{
    RecordList::PagingBar bar;
    bar.pageNo = Label_Of_No;
    bar.pageMax = Label_Of_Max;
    bar.rowCount = Label_maxlines;
    bar.limit = Label_limit;
    bar.first = SpeedButton_Of_First;
    bar.prior = SpeedButton_Of_Prior;
    bar.next = SpeedButton_Of_Next;
    bar.last = SpeedButton_Of_Last;
    bar.limitOn = SpeedButtonLimitOn;
    bar.limitOff = SpeedButtonLimitOff;
    bar.offsetPanel = Panel_offset;
    return bar;
}

// bind comes last, when the configuration, the first edit and the widgets given by the constructor
// are all in place.
void TFormSablon::SetUpList(const RecordList::Config& config, QWidget* firstEdit)
{
    List.config = config;
    List.firstEdit = firstEdit;
    List.bind();
}

void TFormSablon::FormCreate()
{
    // The starting size is the minimum set by the constructors, so a derived form that raises the
    // minimum also opens larger.
    resize(minimumSize());
    m_app.progress()->StepWindowProgress();
    if (PrintLayouts > 0)
        m_app.progress()->StepPrintProgress(PrintLayouts);
}

void TFormSablon::colorGrid(ui::DbGrid* grid)
{
    if (!grid)
        return;
    grid->setColor(m_app.settings.ColorGrid);
    grid->setTitleColor(m_app.settings.ColorGridTitle);
}

// Reads the settings at each showing, so a changed colour appears the next time the form is shown.
void TFormSablon::ApplyColors()
{
    const MainTableType& s = m_app.settings;
    ui::setBackground(this, s.ColorForm);
    ui::setBackground(PanelAlap, s.ColorPanel);
    ui::setBackground(DBNavPanel, s.ColorDBNav);
    colorGrid(List.grid);
}

void TFormSablon::FormShow()
{
    ApplyColors();
    // The page is reset before the list opens, so a form shown again starts at its first page and
    // not where it was left.
    List.SetPage(1);
    // A form that never built the paging bar has no such label.
    if (Label_limit)
        Label_limit->setText(QString::number(List.Limit()));
    List.ShowLimitState();
    if (List.query())
        List.OpenList();
}

void TFormSablon::FormClose()
{
    List.CloseList();
}

QVector<QWidget*> TFormSablon::shownButtonBars() const
{
    QVector<QWidget*> bars;
    // A QPointer turns null when its bar is destroyed. isHidden is asked and not isVisible,
    // because the latter is false for all children while the form itself is not on the screen.
    for (const QPointer<QWidget>& bar : m_buttonBars)
        if (bar && !bar->isHidden())
            bars << bar.data();
    return bars;
}

// Places the client area and the pinned bars by hand. It runs on showing, on a resize and when
// eventFilter sees the contents or a bar change, so it works everything out anew and keeps no
// state between calls.
void TFormSablon::FormResize()
{
    // There is nothing to place until the constructor has made the panel.
    if (!PanelClient)
        return;
    // The button bars stand under the client area, outside its scrolling:
    // when the contents do not fit, they scroll and the buttons stay in sight.
    const QVector<QWidget*> bars = shownButtonBars();
    int barsHeight = 0;
    for (QWidget* bar : bars)
        barsHeight += bar->sizeHint().height();
    // With a form 498 high and one bar of 30 the area gets 498 - 30 - 4 = 464. The lower limit of
    // 0 holds when the bars are higher than the form.
    const int areaHeight = qMax(0, height() - barsHeight - BottomMargin);
    const QSize need = PanelClient->minimumSizeHint().expandedTo(PanelClient->minimumSize());
    // The scroll bar's width is counted only when the contents are higher than the area; it widens
    // the column, so the contents keep their own width.
    const int scrollBar = need.height() > areaHeight ? m_clientArea->verticalScrollBar()->sizeHint().width() : 0;
    int left = SideMargin;
    int areaWidth = qMax(0, width() - 2 * SideMargin);
    if (!ClientFillsForm) {
        // The column is as wide as the design, or as its contents need, within the form.
        const QRect outer = frameGeometry();
        const int panelWidth = qMax(ClientPanelWidth, PanelClient->sizeHint().width());
        // Never wider than the form less both margins; contents that need more scroll sideways.
        areaWidth = qMin(panelWidth + scrollBar, areaWidth);
        // A column of design width is centred as the whole 795 design within the frame: a frame of
        // 1015 gives (1015 - 795) / 2 + 4 = 114. A wider column, or one with a scroll bar, is
        // centred by its own width: a form 1000 wide and an area of 803 give 98.
        left = panelWidth == ClientPanelWidth && !scrollBar ? (outer.width() - DesignWidth) / 2 + SideMargin
                                                            : (width() - areaWidth) / 2;
    }
    m_clientArea->setGeometry(left, 0, areaWidth, areaHeight);
    // The area fits its contents anew (its widget grows to what a list opened
    // under an edit needs, with a scroll bar), also when its own size stays.
    m_clientArea->setWidgetResizable(true);
    // The bars are stacked in the order they were pinned. As long as the area's height was not
    // held at 0, the last one ends BottomMargin above the form's lower edge.
    int top = areaHeight;
    for (QWidget* bar : bars) {
        const int h = bar->sizeHint().height();
        bar->setGeometry(left, top, areaWidth, h);
        top += h;
    }
}

// From here on FormResize places the bar and eventFilter watches it, so it must not be managed by
// a layout as well. The form lies behind it, so the bar fills its own background.
void TFormSablon::PinButtonBar(QWidget* bar)
{
    m_buttonBars << bar;
    bar->setParent(this);
    bar->setAutoFillBackground(true);
}

// Many events pass through here, so the type and the parent are tested before the list of bars is
// walked. Placing the widgets causes move and resize events, which these tests do not react to.
bool TFormSablon::eventFilter(QObject* watched, QEvent* event)
{
    // The form watches the application's events (ui::Form): when a button
    // bar is shown, hidden or grown, the client area makes room for it; when
    // the contents grow (a list opened under an edit), the client area takes
    // its scroll bar.
    if (event->type() == QEvent::LayoutRequest && watched == PanelClient)
        FormResize();
    else if ((event->type() == QEvent::Show || event->type() == QEvent::Hide || event->type() == QEvent::LayoutRequest)
             && watched->isWidgetType() && static_cast<QWidget*>(watched)->parentWidget() == this)
        for (const QPointer<QWidget>& bar : m_buttonBars)
            if (bar == watched)
                FormResize();
    // The events are only observed; the base class still decides what becomes of them.
    return ui::Form::eventFilter(watched, event);
}

// The size at which nothing has to scroll: the greatest width, but the sum of the heights. A panel
// of 787 × 500 over a bar of 600 × 30 gives 795 × 534 with the margins. Without a panel the result
// is an invalid size.
QSize TFormSablon::contentsSizeHint() const
{
    if (!PanelClient)
        return {};
    QSize need = PanelClient->sizeHint().expandedTo(PanelClient->minimumSizeHint());
    for (QWidget* bar : shownButtonBars()) {
        const QSize hint = bar->sizeHint();
        need = {qMax(need.width(), hint.width()), need.height() + hint.height()};
    }
    return {need.width() + 2 * SideMargin, need.height() + BottomMargin};
}

void TFormSablon::PrintKey()
{
    if (RecordList* list = ActiveList())
        list->PrintRecord();
}

void TFormSablon::onShow()
{
    // The geometry is settled before the lists open, so the grids are filled at their final place.
    FormResize();
    Guarded([this] { FormShow(); });
}

bool TFormSablon::onClose()
{
    Guarded([this] { FormClose(); });
    return true;
}

// Returning true lets the form close. With a row still being edited the user decides: Yes posts it
// and closes only if the row has left edit mode, No discards the changes, and Cancel keeps the
// form open.
bool TFormSablon::onCloseBox()
{
    RecordList* editing = nullptr;
    // The three may be null or the same list. The first one found editing is kept, and the list in
    // front is asked first.
    for (RecordList* list : {ActiveList(), &List, List.detail})
        if (!editing && list && list->query() && list->query()->isEditing())
            editing = list;
    if (!editing)
        return true;
    switch (ui::Dialogs::messageBox(QStringLiteral("Az adatok még szerkesztés alatt vannak. Először rögzítsük!"),
                                    QStringLiteral("Figyelmeztetés a felhasználónak!"),
                                    ui::Dialogs::Buttons::YesNoCancel, ui::Dialogs::Icon::Warning)) {
    case ui::Dialogs::Yes:
        Guarded([editing] { editing->PostRecord(); });
        // A refused post has told the user why; the row stays for correction.
        return !editing->query()->isEditing();
    case ui::Dialogs::No:
        Guarded([editing] { editing->query()->cancel(); });
        return true;
    default:
        return false;
    }
}

// True means that the key is used up. F2 and F5 are used up even when no list is active, so they
// do not reach the focused widget as well.
bool TFormSablon::onKeyDown(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        if (RecordList* list = ActiveList())
            Guarded([list] { list->PostRecord(); });
        return true;
    case Qt::Key_F5:
        Guarded([this] { PrintKey(); });
        return true;
    case Qt::Key_F9: {
        bool handled = false;
        Guarded([&] { handled = NextPageKey(); });
        // F9 counts as used only when NextPageKey says so, because a form need not have pages to
        // turn.
        return handled;
    }
    default:
        return false;
    }
}

// Escape is used up whether or not something was cancelled.
bool TFormSablon::onKeyPress(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    RecordList* list = ActiveList();
    // With escapeNeedsEnabledGrid set, Escape cancels only while the grid exists and is enabled;
    // without it the state of the grid does not matter.
    if (list && (!list->config.escapeNeedsEnabledGrid || (list->grid && list->grid->isEnabled())))
        Guarded([list] { list->CancelRecord(); });
    return true;
}

void TFormSablon::resizeEvent(QResizeEvent* event)
{
    ui::Form::resizeEvent(event);
    FormResize();
}

// --- TFormSablon02 -----------------------------------------------------------

TFormSablon02::TFormSablon02(App& app, QWidget* parent) : TFormSablon(app, parent)
{
    // The column runs from the paging bar through the grid and the search to PanelAlap. It is a
    // member because TFormSablon05 rearranges it.
    m_column = new QVBoxLayout(PanelClient);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(2);
    m_column->addWidget(buildPagingBar(PanelClient));
    DBGrid = new ui::DbGrid(PanelClient);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    // The grid alone has a stretch factor, so it takes the height left over when the form grows.
    m_column->addWidget(DBGrid, 1);
    m_column->addWidget(buildFindPanel(PanelClient, QStringLiteral("Keresőablak bezárása")));
    PanelAlap = makePanel(PanelClient, "PanelAlap");
    m_column->addWidget(PanelAlap);

    // Its parent is the form and not PanelClient, because the bar is pinned under the scrolling
    // area.
    DBNavPanel = makePanel(this, "DBNavPanel");
    auto* bar = tightLayout(new QHBoxLayout(DBNavPanel));
    SpeedButtonPrint = makeButton(DBNavPanel, "SpeedButtonPrint", QStringLiteral("Nyomtatás <F5>"));
    SpeedButtonDelete = makeButton(DBNavPanel, "SpeedButtonDelete", QStringLiteral("Törlés <Delete>"));
    SpeedButtonInsert = makeButton(DBNavPanel, "SpeedButtonInsert", QStringLiteral("Új tétel <Insert>"));
    SpeedButtonPost = makeButton(DBNavPanel, "SpeedButtonPost", QStringLiteral("Rögzítés <F2>"));
    SpeedButtonCancel = makeButton(DBNavPanel, "SpeedButtonCancel", QStringLiteral("Mégsem <Esc>"));
    SpeedButton_Refresh = glyphButton(DBNavPanel, "SpeedButton_Refresh", QStyle::SP_BrowserReload,
                                      QStringLiteral("Tábla frissítése"));
    SpeedButtonHelp = glyphButton(DBNavPanel, "SpeedButtonHelp", QStyle::SP_DialogHelpButton,
                                  QStringLiteral("Segítség a programhoz"));
    for (QToolButton* b : {SpeedButtonPrint, SpeedButtonDelete, SpeedButtonInsert, SpeedButtonPost, SpeedButtonCancel,
                           SpeedButton_Refresh, SpeedButtonHelp})
        bar->addWidget(b);
    bar->addStretch();
    PinButtonBar(DBNavPanel);
    connect(SpeedButtonHelp, &QToolButton::clicked, this, [this] { Guarded([this] { SpeedButtonHelpClick(); }); });

    List.grid = DBGrid;
    List.navPanel = DBNavPanel;
    // The order here is that of the structure's fields (insert, post, remove, cancel, print,
    // refresh), not that of the buttons on the bar. A button in the wrong place would trigger
    // another action.
    List.buttons = {SpeedButtonInsert, SpeedButtonPost, SpeedButtonDelete, SpeedButtonCancel, SpeedButtonPrint,
                    SpeedButton_Refresh};
    List.paging = pagingBar();
    List.find = {PanelFind, EditFind, SpeedButtonPanelSearchClose};
}

// --- TFormSablon05 -----------------------------------------------------------

TFormSablon05::TFormSablon05(App& app, QWidget* parent) : TFormSablon02(app, parent)
{
    SpeedButtonCancel->setText(QStringLiteral("Visszavonás <Esc>"));
    // The base constructor has already put the grid, the search and PanelAlap into the column.
    // They move into the first page here, while the paging bar stays above the pages and the
    // button bar under them.
    PageControl = new TPageControl(PanelClient);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    TabSheetTorzs = makePanel(nullptr, "TabSheetTorzs");
    auto* page = tightLayout(new QVBoxLayout(TabSheetTorzs));
    // The grid's position is read before it is taken out, because the page control goes there: the
    // paging bar is at 0, so this is 1.
    const int at = m_column->indexOf(DBGrid);
    for (QWidget* w : {static_cast<QWidget*>(DBGrid), PanelFind, PanelAlap}) {
        m_column->removeWidget(w);
        // Adding a widget to the page's layout also gives it the page as its parent; only the grid
        // stretches.
        page->addWidget(w, w == DBGrid ? 1 : 0);
    }
    PageControl->addTab(TabSheetTorzs, QStringLiteral("Törzsadatok <F9>"));
    m_column->insertWidget(at, PageControl, 1);
    // Lets the list bring its grid to the front when another page covers it.
    List.showList = [this] { PageControl->setCurrentIndex(0); };
}

// Without an open list that has rows the current page stays, yet the key counts as used. Otherwise
// the pages go round: with three of them 0, 1, 2 and 0 again.
bool TFormSablon05::NextPageKey()
{
    const db::Query* q = List.query();
    if (q && q->isActive() && !q->isEmpty())
        PageControl->setCurrentIndex((PageControl->currentIndex() + 1) % PageControl->count());
    return true;
}

// --- TFormSablonTorzsPont ------------------------------------------------------

TFormSablonTorzsPont::TFormSablonTorzsPont(App& app, QWidget* parent) : TFormSablon(app, parent), PointList(app)
{
    // Sets up a master list on the first page and its points on the second. Several layouts are
    // kept as members, because TFormSablon03 and TFormSablon04 add their own buttons and labels to
    // them.
    auto* column = new QVBoxLayout(PanelClient);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    PanelRow = makePanel(PanelClient, "PanelRow");
    auto* row = tightLayout(new QVBoxLayout(PanelRow));
    PanelTorzsNev = makeLabel(PanelRow, "PanelTorzsNev", QStringLiteral("..."));
    PanelTorzsNev->setFrameShape(QFrame::Panel);
    PanelTorzsNev->setFrameShadow(QFrame::Raised);
    row->addWidget(PanelTorzsNev);
    // The paging bar stands above the page control, so it stays in sight on both pages although it
    // belongs to the master list.
    row->addWidget(buildPagingBar(PanelRow));
    column->addWidget(PanelRow);

    PageControl = new TPageControl(PanelClient);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    column->addWidget(PageControl, 1);

    // Master page.
    TabSheetTorzs = makePanel(nullptr, "TabSheetTorzs");
    auto* master = tightLayout(new QVBoxLayout(TabSheetTorzs));
    DBGridTorzs = new ui::DbGrid(TabSheetTorzs);
    DBGridTorzs->setObjectName(QStringLiteral("DBGridTorzs"));
    master->addWidget(DBGridTorzs, 1);
    master->addWidget(buildFindPanel(TabSheetTorzs, QStringLiteral("Kereső ablak bezárása")));
    PanelAlap = makePanel(TabSheetTorzs, "PanelAlap");
    master->addWidget(PanelAlap);
    PanelProgress = makePanel(TabSheetTorzs, "PanelProgress");
    auto* progress = tightLayout(new QHBoxLayout(PanelProgress));
    progress->addWidget(new QLabel(QStringLiteral("Törlés folyamatban"), PanelProgress));
    ProgressBar3 = new QProgressBar(PanelProgress);
    ProgressBar3->setObjectName(QStringLiteral("ProgressBar3"));
    progress->addWidget(ProgressBar3, 1);
    // Hidden at the start; the panel takes no room until a deletion shows it.
    PanelProgress->hide();
    master->addWidget(PanelProgress);
    PanelDuplicate = makePanel(TabSheetTorzs, "PanelDuplicate");
    // Left empty here: the derived constructors fill it with the labels, progress bar and buttons
    // of the duplication.
    m_duplicate = tightLayout(new QVBoxLayout(PanelDuplicate));
    PanelDuplicate->hide();
    master->addWidget(PanelDuplicate);
    // This bar is part of its page and is not pinned, because each page has its own. It therefore
    // scrolls with the contents.
    DBNavPanel = makePanel(TabSheetTorzs, "DBNavPanel");
    m_masterBar = tightLayout(new QHBoxLayout(DBNavPanel));
    SpeedButtonInsert = makeButton(DBNavPanel, "SpeedButtonInsert", QStringLiteral("Új tétel <Insert>"));
    SpeedButtonPost = makeButton(DBNavPanel, "SpeedButtonPost", QStringLiteral("Rögzítés <F2>"));
    SpeedButtonDelete = makeButton(DBNavPanel, "SpeedButtonDelete", QStringLiteral("Törlés <Delete>"));
    SpeedButtonCancel = makeButton(DBNavPanel, "SpeedButtonCancel", QStringLiteral("Mégsem <Esc>"));
    SpeedButtonHelp = glyphButton(DBNavPanel, "SpeedButtonHelp", QStyle::SP_DialogHelpButton,
                                  QStringLiteral("Segítség a programhoz"));
    SpeedButton_Refresh = glyphButton(DBNavPanel, "SpeedButton_Refresh", QStyle::SP_BrowserReload,
                                      QStringLiteral("Tábla frissítése"));
    for (QToolButton* b : {SpeedButtonInsert, SpeedButtonPost, SpeedButtonDelete, SpeedButtonCancel, SpeedButtonHelp,
                           SpeedButton_Refresh})
        m_masterBar->addWidget(b);
    m_masterBar->addStretch();
    master->addWidget(DBNavPanel);
    // The order of the addTab calls is relied on elsewhere: ActiveList, FormShow and the showList
    // callbacks take 0 for the master page and 1 for the points.
    PageControl->addTab(TabSheetTorzs, QStringLiteral("Törzs adatainak felvétele <F9>"));

    // Points page.
    TabSheetPont = makePanel(nullptr, "TabSheetPont");
    auto* points = tightLayout(new QVBoxLayout(TabSheetPont));
    DBGridPont = new ui::DbGrid(TabSheetPont);
    DBGridPont->setObjectName(QStringLiteral("DBGridPont"));
    points->addWidget(DBGridPont, 1);
    PanelPont = makePanel(TabSheetPont, "PanelPont");
    points->addWidget(PanelPont);
    PanelTorles = makeLabel(TabSheetPont, "PanelTorles", QStringLiteral("Pont törlése és újra sorszámozása folyamatban!"));
    PanelTorles->hide();
    points->addWidget(PanelTorles);
    PanelPontNav = makePanel(TabSheetPont, "PanelPontNav");
    m_pointBar = tightLayout(new QHBoxLayout(PanelPontNav));
    SpeedButtonPost_Pont = makeButton(PanelPontNav, "SpeedButtonPost_Pont", QStringLiteral("Rögzítés <F2>"));
    SpeedButtonCancel_Pont = makeButton(PanelPontNav, "SpeedButtonCancel_Pont", QStringLiteral("Mégsem <Esc>"));
    SpeedButtonHelp_Pont = glyphButton(PanelPontNav, "SpeedButtonHelp_Pont", QStyle::SP_DialogHelpButton,
                                       QStringLiteral("Segítség a programhoz"));
    SpeedButton_Refresh_Pont = glyphButton(PanelPontNav, "SpeedButton_Refresh_Pont", QStyle::SP_BrowserReload,
                                           QStringLiteral("Tábla frissítése"));
    for (QToolButton* b : {SpeedButtonPost_Pont, SpeedButtonCancel_Pont, SpeedButtonHelp_Pont, SpeedButton_Refresh_Pont})
        m_pointBar->addWidget(b);
    m_pointBar->addStretch();
    points->addWidget(PanelPontNav);
    PageControl->addTab(TabSheetPont, QStringLiteral("Jegyzőkönyvi pontok <F9>"));

    for (QToolButton* help : {SpeedButtonHelp, SpeedButtonHelp_Pont})
        connect(help, &QToolButton::clicked, this, [this] { Guarded([this] { SpeedButtonHelpClick(); }); });

    List.grid = DBGridTorzs;
    List.navPanel = DBNavPanel;
    // The null stands in the place of the print button, which the master list does not get.
    List.buttons = {SpeedButtonInsert, SpeedButtonPost, SpeedButtonDelete, SpeedButtonCancel, nullptr,
                    SpeedButton_Refresh};
    List.paging = pagingBar();
    List.find = {PanelFind, EditFind, SpeedButtonPanelSearchClose};
    // Both lists are members of the form, so the pointer stays valid as long as List does. The
    // close question also finds an unsaved point through it.
    List.detail = &PointList;
    List.showList = [this] { PageControl->setCurrentIndex(0); };

    PointList.grid = DBGridPont;
    PointList.navPanel = PanelPontNav;
    // The nulls are insert, remove and print. A derived constructor that creates such buttons
    // fills them in before SetUpPoints binds the list.
    PointList.buttons = {nullptr, SpeedButtonPost_Pont, nullptr, SpeedButtonCancel_Pont, nullptr,
                         SpeedButton_Refresh_Pont};
    PointList.showList = [this] { PageControl->setCurrentIndex(1); };
}

// Works like SetUpList, but for the second list. A form that offers no insert and delete of points
// has editable switched off whatever the caller passed; only the list's own copy changes.
void TFormSablonTorzsPont::SetUpPoints(const RecordList::Config& config, QWidget* firstEdit)
{
    PointList.config = config;
    if (!m_pointsInsertDelete)
        PointList.config.editable = false;
    PointList.firstEdit = firstEdit;
    PointList.bind();
}

// Replaces the base version instead of extending it, since there are two grids and more panels to
// colour.
void TFormSablonTorzsPont::ApplyColors()
{
    const MainTableType& s = app().settings;
    ui::setBackground(this, s.ColorForm);
    for (QWidget* w : {PanelAlap, PanelPont, PanelRow})
        ui::setBackground(w, s.ColorPanel);
    ui::setBackground(DBNavPanel, s.ColorDBNav);
    colorGrid(DBGridTorzs);
    colorGrid(DBGridPont);
}

void TFormSablonTorzsPont::FormShow()
{
    ApplyColors();
    // Columns left from an earlier showing are dropped before the points are opened again.
    DBGridPont->clearColumns();
    PageControl->setCurrentIndex(0);
    List.SetPage(1);
    // Needs no test for null, because this class's constructor builds the paging bar in every
    // case.
    Label_limit->setText(QString::number(List.Limit()));
    // The limit buttons stay as they are.
    if (PointList.query())
        PointList.OpenList(false);
    if (List.query())
        List.OpenList();
}

void TFormSablonTorzsPont::FormClose()
{
    // The detail is closed before its master, so the points are not left open without the row they
    // belong to.
    PointList.CloseList();
    List.CloseList();
}

// Puts the duplication panel away and returns to the grid. TFormSablon03 ties it to SpeedButton9,
// TFormSablon04 to SpeedButton2.
void TFormSablonTorzsPont::SpeedButton9Click()
{
    PanelDuplicate->hide();
    List.focusGrid();
}

// Posting with F2 and cancelling with Escape follow the page in front, so they act on the list the
// user sees.
RecordList* TFormSablonTorzsPont::ActiveList()
{
    return PageControl->currentIndex() == 1 ? &PointList : &List;
}

bool TFormSablonTorzsPont::NextPageKey()
{
    const db::Query* q = List.query();
    const bool hasMaster = q && q->isActive() && !q->isEmpty();
    // Without a master row F9 leads back to the first page, because points need a master to belong
    // to. With one it switches between the pages: 0, 1, 0.
    PageControl->setCurrentIndex(hasMaster ? (PageControl->currentIndex() + 1) % PageControl->count() : 0);
    return true;
}

// Prints through the points list whichever page is in front, unlike the base version, which asks
// ActiveList.
void TFormSablonTorzsPont::PrintKey()
{
    PointList.PrintRecord();
}

// --- TFormSablon03 / 04 --------------------------------------------------------

TFormSablon03::TFormSablon03(App& app, QWidget* parent) : TFormSablonTorzsPont(app, parent)
{
    SpeedButtonPrint = makeButton(DBNavPanel, "SpeedButtonPrint", QStringLiteral("Duplikálás <F4>"));
    // Insert, post, delete and cancel hold the places 0 to 3, so the button lands after them and
    // before the help button.
    m_masterBar->insertWidget(4, SpeedButtonPrint);

    m_duplicate->addWidget(new QLabel(QStringLiteral("A duplikálni kívánt jegyzőkönyv"), PanelDuplicate));
    DBInfoLabel4 = new TDBInfoLabel(PanelDuplicate);
    DBInfoLabel4->setObjectName(QStringLiteral("DBInfoLabel4"));
    DBInfoLabel5 = new TDBInfoLabel(PanelDuplicate);
    DBInfoLabel5->setObjectName(QStringLiteral("DBInfoLabel5"));
    ProgressBar2 = new QProgressBar(PanelDuplicate);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    SpeedButton9 = makeButton(PanelDuplicate, "SpeedButton9", QStringLiteral("Mégsem"));
    SpeedButton10 = makeButton(PanelDuplicate, "SpeedButton10", QStringLiteral("Duplikálás indítása"));
    for (QWidget* w : {static_cast<QWidget*>(DBInfoLabel4), static_cast<QWidget*>(DBInfoLabel5),
                       static_cast<QWidget*>(ProgressBar2)})
        m_duplicate->addWidget(w);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SpeedButton9);
    buttons->addWidget(SpeedButton10);
    buttons->addStretch();
    m_duplicate->addLayout(buttons);
    connect(SpeedButton9, &QToolButton::clicked, this, [this] { SpeedButton9Click(); });

    SpeedButtonInsert_Pont = makeButton(PanelPontNav, "SpeedButtonInsert_Pont", QStringLiteral("Új tétel <Insert>"));
    SpeedButtonDelete_Pont = makeButton(PanelPontNav, "SpeedButtonDelete_Pont", QStringLiteral("Törlés <Delete>"));
    SpeedButtonPrint_Pont = makeButton(PanelPontNav, "SpeedButtonPrint_Pont", QStringLiteral("Nyomtatás <F5>"));
    // The places count the buttons inserted just before, so the order of these calls matters. From
    // post, cancel, help, refresh the bar becomes insert, post, delete, cancel, print, help,
    // refresh.
    m_pointBar->insertWidget(0, SpeedButtonInsert_Pont);
    m_pointBar->insertWidget(2, SpeedButtonDelete_Pont);
    m_pointBar->insertWidget(4, SpeedButtonPrint_Pont);
    // Fills the places that the base constructor left null. This has to happen before SetUpPoints
    // binds the list.
    PointList.buttons.insert = SpeedButtonInsert_Pont;
    PointList.buttons.remove = SpeedButtonDelete_Pont;
    PointList.buttons.print = SpeedButtonPrint_Pont;
}

TFormSablon04::TFormSablon04(App& app, QWidget* parent) : TFormSablonTorzsPont(app, parent)
{
    // Raises the height from 498 to 550; FormCreate takes the minimum as the starting size.
    setMinimumSize(DesignWidth, 550);
    SpeedButtonCopy = makeButton(DBNavPanel, "SpeedButtonCopy", QStringLiteral("Felvétel mintának"));
    SpeedButtonFilter = glyphButton(DBNavPanel, "SpeedButtonFilter", QStyle::SP_FileDialogContentsView,
                                    QStringLiteral("Szűrés aktíválása"));
    // Both go between cancel and help: the first takes place 4, the second 5.
    m_masterBar->insertWidget(4, SpeedButtonCopy);
    m_masterBar->insertWidget(5, SpeedButtonFilter);

    Panel4 = makeLabel(PanelDuplicate, "Panel4", QStringLiteral("A duplikálni kívánt jegyzőkönyv"));
    DBInfoLabel12 = new TDBInfoLabel(PanelDuplicate);
    DBInfoLabel12->setObjectName(QStringLiteral("DBInfoLabel12"));
    DBInfoLabel13 = new TDBInfoLabel(PanelDuplicate);
    DBInfoLabel13->setObjectName(QStringLiteral("DBInfoLabel13"));
    ProgressBar1 = new QProgressBar(PanelDuplicate);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    SpeedButton2 = makeButton(PanelDuplicate, "SpeedButton2", QStringLiteral("Mégsem"));
    SpeedButton3 = makeButton(PanelDuplicate, "SpeedButton3", QStringLiteral("Duplikálás indítása"));
    for (QWidget* w : {static_cast<QWidget*>(Panel4), static_cast<QWidget*>(DBInfoLabel12),
                       static_cast<QWidget*>(DBInfoLabel13), static_cast<QWidget*>(ProgressBar1)})
        m_duplicate->addWidget(w);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SpeedButton2);
    buttons->addWidget(SpeedButton3);
    buttons->addStretch();
    m_duplicate->addLayout(buttons);
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton9Click(); });

    // The points are only edited here: no insert or delete of points.
    SpeedButtonPrint = makeButton(PanelPontNav, "SpeedButtonPrint", QStringLiteral("Nyomtatás <F5>"));
    // Lands after post and cancel. In this form SpeedButtonPrint prints points, while in
    // TFormSablon03 the member of that name is the duplicate button.
    m_pointBar->insertWidget(2, SpeedButtonPrint);
    PointList.buttons.print = SpeedButtonPrint;
    // Read by SetUpPoints, which then makes the points list not editable; it works because forms
    // are set up after construction.
    m_pointsInsertDelete = false;
}

// --- TFormSablon06 -----------------------------------------------------------

namespace {
// Hands the mouse presses of a grid's viewport to a handler.
class MarkClickFilter : public QObject {
public:
    // The parent owns the filter, so it is deleted together with the grid it is given.
    MarkClickFilter(QObject* parent, std::function<void(QMouseEvent*)> onPress)
        : QObject(parent), m_onPress(std::move(onPress)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt reports the second press of a double click as another event type, so a double click
        // calls the handler once.
        if (event->type() == QEvent::MouseButtonPress)
            m_onPress(static_cast<QMouseEvent*>(event));
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QMouseEvent*)> m_onPress;
};
} // namespace

TFormSablon06::TFormSablon06(App& app, QWidget* parent) : TFormSablon(app, parent)
{
    auto* column = new QVBoxLayout(PanelClient);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    DBGrid = new ui::DbGrid(PanelClient);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    column->addWidget(DBGrid, 1);
    column->addWidget(buildFindPanel(PanelClient, QStringLiteral("Keresőablak bezárása")));
    PanelAlap = makePanel(PanelClient, "PanelAlap");
    column->addWidget(PanelAlap);
    DBNavPanel = makePanel(this, "DBNavPanel");
    auto* bar = tightLayout(new QHBoxLayout(DBNavPanel));
    SpeedButtonImport = makeButton(DBNavPanel, "SpeedButtonImport", QStringLiteral("Importálás indítása"));
    // Hidden at the start; export is the action in sight until a form shows this button.
    SpeedButtonImport->hide();
    SpeedButtonExport = makeButton(DBNavPanel, "SpeedButtonExport", QStringLiteral("Exportálás indítása"));
    SpeedButtonHelp = glyphButton(DBNavPanel, "SpeedButtonHelp", QStyle::SP_DialogHelpButton,
                                  QStringLiteral("Segítség a programhoz"));
    SpeedButton_Refresh = glyphButton(DBNavPanel, "SpeedButton_Refresh", QStyle::SP_BrowserReload,
                                      QStringLiteral("Tábla frissítése"));
    for (QToolButton* b : {SpeedButtonImport, SpeedButtonExport, SpeedButtonHelp, SpeedButton_Refresh})
        bar->addWidget(b);
    bar->addStretch();
    PinButtonBar(DBNavPanel);
    connect(SpeedButtonImport, &QToolButton::clicked, this, [this] { Guarded([this] { SpeedButtonImportClick(); }); });
    connect(SpeedButtonExport, &QToolButton::clicked, this, [this] { Guarded([this] { SpeedButtonExportClick(); }); });
    connect(SpeedButtonHelp, &QToolButton::clicked, this, [this] { Guarded([this] { SpeedButtonHelpClick(); }); });

    List.grid = DBGrid;
    List.navPanel = DBNavPanel;
    // The list gets only the refresh button. Import and export are connected to the form's own
    // methods, and the form has no paging bar.
    List.buttons.refresh = SpeedButton_Refresh;
    List.find = {PanelFind, EditFind, SpeedButtonPanelSearchClose};

    // Ctrl and the left button mark or unmark the row under the mouse; the
    // press goes on to the grid, which makes the row current as well.
    DBGrid->viewport()->installEventFilter(new MarkClickFilter(DBGrid, [this](QMouseEvent* me) {
        if (me->button() == Qt::LeftButton && (me->modifiers() & Qt::ControlModifier)) {
            // The filter sits on the viewport, so the position is already in the coordinates
            // indexAt expects. Below the last row the index is invalid and its row is -1.
            const int row = DBGrid->indexAt(me->position().toPoint()).row();
            if (row >= 0)
                SetMarked(row, !IsMarked(row));
        }
    }));
    // Marked rows are drawn in the selection colours.
    DBGrid->setCellColor([this](int row, const QString&) -> std::optional<QColor> {
        // The active colour group is named outright, so marked rows keep their colour when the
        // window loses the focus. An empty result leaves the cell to the grid's own colouring.
        if (m_marked.contains(row))
            return DBGrid->palette().color(QPalette::Active, QPalette::Highlight);
        return std::nullopt;
    });
    DBGrid->setCellTextColor([this](int row, const QString&) -> std::optional<QColor> {
        // Has to follow the same condition as the background, or the text could be hard to read on
        // the selection colour.
        if (m_marked.contains(row))
            return DBGrid->palette().color(QPalette::Active, QPalette::HighlightedText);
        return std::nullopt;
    });
}

// Creates the bar but puts it into no layout; the caller places the returned widget.
QWidget* TFormSablon06::buildMarkBar(QWidget* parent, const QString& note)
{
    QWidget* bar = makePanel(parent, "PanelMark");
    auto* column = tightLayout(new QVBoxLayout(bar));
    auto* buttons = new QHBoxLayout;
    SpeedButtonMarkAll = makeButton(bar, "SpeedButtonMarkAll", QStringLiteral("Mindent kijelől"));
    SpeedButtonUnmarkAll = makeButton(bar, "SpeedButtonUnmarkAll", QStringLiteral("Kijelőlés visszavonása"));
    buttons->addWidget(SpeedButtonMarkAll);
    buttons->addWidget(SpeedButtonUnmarkAll);
    buttons->addStretch();
    column->addLayout(buttons);
    QLabel* label = makeLabel(bar, "LabelMarkNote", note);
    label->setWordWrap(true);
    column->addWidget(label);
    connect(SpeedButtonMarkAll, &QToolButton::clicked, this, [this] { MarkAll(); });
    connect(SpeedButtonUnmarkAll, &QToolButton::clicked, this, [this] { UnmarkAll(); });
    return bar;
}

void TFormSablon06::MarkAll()
{
    m_marked.clear();
    const db::DataSet* ds = DBGrid->dataSet();
    // A missing or closed data set counts as 0 rows, so nothing is marked.
    const int n = ds && ds->isActive() ? ds->recordCount() : 0;
    for (int row = 0; row < n; ++row)
        m_marked.insert(row);
    // The marks are not part of the data, so changing them repaints nothing by itself. The colour
    // callbacks are asked again when the viewport is painted.
    DBGrid->viewport()->update();
}

void TFormSablon06::UnmarkAll()
{
    m_marked.clear();
    DBGrid->viewport()->update();
}

// Marking a marked row or unmarking an unmarked one changes nothing, because the marks are a set
// of row numbers.
void TFormSablon06::SetMarked(int row, bool marked)
{
    if (marked)
        m_marked.insert(row);
    else
        m_marked.remove(row);
    DBGrid->viewport()->update();
}

QVector<int> TFormSablon06::MarkedRows() const
{
    QVector<int> rows(m_marked.begin(), m_marked.end());
    // The set has no fixed order; sorting gives the rows from top to bottom as the grid shows
    // them.
    std::sort(rows.begin(), rows.end());
    return rows;
}


// Takes the configuration by value, so switching editing off does not touch the caller's copy.
// Rows are only marked here, not edited.
void TFormSablon06::SetUpList(RecordList::Config config, QWidget* firstEdit)
{
    config.editable = false;
    TFormSablon::SetUpList(config, firstEdit);
    // The marks name rows of the list as it was read.
    connect(List.source(), &db::DataSource::dataChanged, this, [this] { UnmarkAll(); });
    // Opening or closing the list clears the marks too, since a row number may stand for another
    // record afterwards.
    connect(List.source(), &db::DataSource::activeChanged, this, [this] { UnmarkAll(); });
}

void TFormSablon06::ApplyColors()
{
    const MainTableType& s = app().settings;
    ui::setBackground(this, s.ColorForm);
    ui::setBackground(PanelAlap, s.ColorPanel);
    ui::setBackground(DBNavPanel, s.ColorDBNav);
    // Only the grid's own colour is set; colorGrid would set the titles' colour as well.
    DBGrid->setColor(s.ColorGrid);
}

// Shorter than the base version because this form builds no paging bar: there is no page to reset
// and no limit to show.
void TFormSablon06::FormShow()
{
    ApplyColors();
    if (List.query())
        List.OpenList();
}

} // namespace core
