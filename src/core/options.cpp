/*
 * Builds the settings window and moves values between its fields, the settings record held by App
 * and the settings file. FormShow loads the record into the widgets, user actions then enable the
 * save button through changed(), and SpeedButtonPostClick checks the limit, posts the owner row,
 * copies fields back and writes the file. Picked colours wait in m_colors until saving, while the
 * graphics box, the limit box and the default-colours button change the record at once. Tree nodes
 * and stacked pages are tied by index, and so are colour panels and m_colors, so their orders must
 * stay in step.
 */
#include "core/options.h"

#include "core/app.h"
#include "core/dm.h"
#include "core/fomenu.h"
#include "core/formregistry.h"
#include "core/settings.h"
#include "platform/os/printers.h"
#include "platform/ui/colors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/speed_button.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace core {

namespace {

// The range named in this text has to match the bounds tested in limitOf.
const QString LimitRefused = QStringLiteral("A limit mértéke 25 és 100 közötti egész szám lehet!");

QLabel* header(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    label->setFont(bold);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Raised);
    label->setMargin(4);
    return label;
}

// The panel starts without a parent; Pages->addWidget takes it over later. column is an out
// parameter: it comes back pointing to the new page's layout, title already in place, so the
// caller just appends rows below it.
QWidget* page(const char* name, const QString& title, QVBoxLayout*& column)
{
    auto* panel = new QWidget;
    panel->setObjectName(QLatin1String(name));
    panel->setAutoFillBackground(true);
    column = new QVBoxLayout(panel);
    column->addWidget(header(title, panel));
    return panel;
}

QCheckBox* checkBox(const char* name, const QString& text, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QLineEdit* lineEdit(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// A whole number from 25 to 100.
std::optional<int> limitOf(const QString& text)
{
    bool ok = false;
    // toInt clears ok for empty text, fractions and overflow, so these are refused like a number
    // out of range. " 50 " gives 50, 25 and 100 pass, "24" and "50.5" give nullopt.
    const int limit = text.trimmed().toInt(&ok);
    if (!ok || limit < 25 || limit > 100)
        return std::nullopt;
    return limit;
}

} // namespace

TFormOptions::TFormOptions(App& app, QWidget* parent) : ui::Form(parent), m_app(app)
{
    setObjectName(QStringLiteral("FormOptions"));
    setWindowTitle(QStringLiteral("Beállítások"));
    m_app.progress()->StepWindowProgress();

    auto* outer = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setFixedWidth(150);
    // The nodes stand in the order in which the pages are added to Pages below, because
    // TreeView1Change takes the node's index as the page index. A new page needs its node at the
    // same position.
    for (const char* node : {"Általános", "Hálózat", "Nyomtató", "Színek", "Egyedi igények"})
        TreeView1->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromUtf8(node)}));
    body->addWidget(TreeView1);
    Pages = new QStackedWidget(this);
    body->addWidget(Pages, 1);
    outer->addLayout(body, 1);

    // Shared by the five page blocks: page() points it to the next layout, so the rows of one page
    // have to be added before the next page() call.
    QVBoxLayout* column = nullptr;
    // General.
    PanelCommon = page("PanelCommon", QStringLiteral("Általános"), column);
    CheckBox9 = checkBox("CheckBox9", QStringLiteral("Grafika kikapcsolása az alapképernyő hátterén"), PanelCommon);
    CheckBoxLimit = checkBox("CheckBoxLimit", QStringLiteral("Limit bekapcsolása listázáshoz"), PanelCommon);
    EditLimit = lineEdit("EditLimit", PanelCommon);
    EditLimit->setMaximumWidth(60);
    column->addWidget(CheckBox9);
    column->addWidget(CheckBoxLimit);
    auto* limitRow = new QHBoxLayout;
    limitRow->addWidget(new QLabel(QStringLiteral("Limit mértéke (25-100):"), PanelCommon));
    limitRow->addWidget(EditLimit);
    limitRow->addStretch(1);
    column->addLayout(limitRow);
    column->addStretch(1);
    Pages->addWidget(PanelCommon);

    // Network: shown only; the file is where these change.
    PanelNetwork = page("PanelNetwork", QStringLiteral("Hálózat"), column);
    auto* network = new QFormLayout;
    EditHost = lineEdit("EditHost", PanelNetwork);
    EditPort = lineEdit("EditPort", PanelNetwork);
    EditProtocol = lineEdit("EditProtocol", PanelNetwork);
    EditUser = lineEdit("EditUser", PanelNetwork);
    EditPassword = lineEdit("EditPassword", PanelNetwork);
    EditPassword->setEchoMode(QLineEdit::Password);
    network->addRow(QStringLiteral("Host:"), EditHost);
    network->addRow(QStringLiteral("Port:"), EditPort);
    network->addRow(QStringLiteral("Protokol:"), EditProtocol);
    network->addRow(QStringLiteral("Felhasználói név:"), EditUser);
    network->addRow(QStringLiteral("Jelszó:"), EditPassword);
    column->addLayout(network);
    column->addStretch(1);
    Pages->addWidget(PanelNetwork);

    // Printer.
    PanelPrinter = page("PanelPrinter", QStringLiteral("Nyomtató beállításai"), column);
    ComboBoxPrinter = new QComboBox(PanelPrinter);
    ComboBoxPrinter->setObjectName(QStringLiteral("ComboBoxPrinter"));
    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(new QLabel(QStringLiteral("Alapnyomtató:"), PanelPrinter));
    printerRow->addWidget(ComboBoxPrinter, 1);
    column->addLayout(printerRow);
    CheckBox5 = checkBox("CheckBox5", QStringLiteral("HP Laser Jet 1000 series nyomtató Windows 98 operációs"), PanelPrinter);
    // Hidden, but FormShow still fills it and saving reads it back, so the stored PrintPerPage
    // value passes through this box.
    CheckBox5->hide();
    column->addWidget(CheckBox5);
    column->addStretch(1);
    Pages->addWidget(PanelPrinter);

    // Colours.
    PanelColor = page("PanelColor", QStringLiteral("Szín beállítások"), column);
    auto* colors = new QGridLayout;
    // Three parallel arrays: entry i names, captions and stores the same panel. The order is that
    // of colorPanel() and m_colors, so i = 2 is the grid colour in all of them.
    const char* names[] = {"PanelColorForm", "PanelColorPanel", "PanelColorGrid", "PanelColorGridTitle", "PanelColorDBNav"};
    const char* captions[] = {"Alapképernyő:", "Panelek:", "Adattábla:", "Adattábla fejléce:", "Navigáló eszközök:"};
    // Addresses of the member pointers, so that the loop can assign the members themselves.
    QLabel** panels[] = {&PanelColorForm, &PanelColorPanel, &PanelColorGrid, &PanelColorGridTitle, &PanelColorDBNav};
    for (int i = 0; i < 5; ++i) {
        auto* panel = new QLabel(QStringLiteral("dupla kattintás"), PanelColor);
        panel->setObjectName(QLatin1String(names[i]));
        panel->setAlignment(Qt::AlignCenter);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setAutoFillBackground(true);
        panel->setMinimumSize(140, 24);
        // QLabel has no double-click signal; eventFilter catches the event and finds the panel's
        // index.
        panel->installEventFilter(this);
        *panels[i] = panel;
        colors->addWidget(new QLabel(QString::fromUtf8(captions[i]), PanelColor), i, 0);
        colors->addWidget(panel, i, 1);
    }
    colors->setColumnStretch(2, 1);
    column->addLayout(colors);
    SpeedButton1 = ui::speedButton(PanelColor, QStringLiteral("SpeedButton1"), QStringLiteral("Alapértékek visszaállítása"));
    column->addWidget(SpeedButton1, 0, Qt::AlignLeft);
    column->addStretch(1);
    Pages->addWidget(PanelColor);

    // Individual needs.
    PanelEgyedi = page("PanelEgyedi", QStringLiteral("Egyedi igények"), column);
    DBCheckBox3 = new ui::DbCheckBox(QStringLiteral("Forgalmi napló előlapján jelenjen meg a tulajdonos adatai"), PanelEgyedi);
    DBCheckBox3->setObjectName(QStringLiteral("DBCheckBox3"));
    // This box is bound to a field of the owner row, not to the settings record: its change is
    // saved by posting ZQueryTulajdonos and dropped by cancelling it.
    DBCheckBox3->setDataSource(&m_app.dm()->DataSourceTulajdonos);
    DBCheckBox3->setDataField(QStringLiteral("forgalminaplo"));
    CheckBox1 = checkBox("CheckBox1", QStringLiteral("A vizsgálat oka ne jelenjen meg a nyomtatványokon"), PanelEgyedi);
    CheckBox2 = checkBox("CheckBox2", QStringLiteral("A tulajdonos adataiban a telefon szabadon szerkeszthető"), PanelEgyedi);
    for (QWidget* w : {static_cast<QWidget*>(DBCheckBox3), static_cast<QWidget*>(CheckBox1), static_cast<QWidget*>(CheckBox2)})
        column->addWidget(w);
    column->addStretch(1);
    Pages->addWidget(PanelEgyedi);

    DBNavPanel = new QWidget(this);
    DBNavPanel->setObjectName(QStringLiteral("DBNavPanel"));
    DBNavPanel->setAutoFillBackground(true);
    auto* bar = new QHBoxLayout(DBNavPanel);
    bar->setContentsMargins(2, 2, 2, 2);
    SpeedButtonPost = ui::speedButton(DBNavPanel, QStringLiteral("SpeedButtonPost"), QStringLiteral("Beállítások mentése <F2>"));
    SpeedButtonExit = ui::speedButton(DBNavPanel, QStringLiteral("SpeedButtonExit"), QStringLiteral("Kilépés <Esc>"));
    SpeedButtonHelp = ui::speedButton(DBNavPanel, QStringLiteral("SpeedButtonHelp"), QStringLiteral("?"),
                                      QStringLiteral("Segítség a programhoz"));
    bar->addWidget(SpeedButtonPost);
    bar->addWidget(SpeedButtonExit);
    bar->addStretch(1);
    bar->addWidget(SpeedButtonHelp);
    outer->addWidget(DBNavPanel);

    // The current item can become null, which has no page to show.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            TreeView1Change(TreeView1->indexOfTopLevelItem(item));
    });
    // clicked, activated and textEdited report what the user does and stay silent on setChecked,
    // setCurrentIndex and setText. Filling the fields in FormShow therefore does not run these
    // handlers.
    connect(CheckBox9, &QCheckBox::clicked, this, &TFormOptions::CheckBox9Click);
    connect(CheckBoxLimit, &QCheckBox::clicked, this, &TFormOptions::CheckBoxLimitClick);
    for (QCheckBox* box : {CheckBox5, CheckBox1, CheckBox2, static_cast<QCheckBox*>(DBCheckBox3)})
        connect(box, &QCheckBox::clicked, this, &TFormOptions::changed);
    connect(ComboBoxPrinter, &QComboBox::activated, this, &TFormOptions::changed);
    for (QLineEdit* edit : {EditLimit, EditHost, EditPort, EditProtocol, EditUser, EditPassword}) {
        connect(edit, &QLineEdit::textEdited, this, &TFormOptions::changed);
        // Lets eventFilter see FocusIn, so that entering a field is enough to enable saving,
        // before anything is typed.
        edit->installEventFilter(this);
    }
    ComboBoxPrinter->installEventFilter(this);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFormOptions::SpeedButton1Click);
    connect(SpeedButtonPost, &QToolButton::clicked, this, [this] { SpeedButtonPostClick(); });
    connect(SpeedButtonExit, &QToolButton::clicked, this, &TFormOptions::SpeedButtonExitClick);
    connect(SpeedButtonHelp, &QToolButton::clicked, this, [this] {
        m_app.forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), 32}});
    });
    resize(640, 380);
}

// Maps a colour index to its panel, in the same order as m_colors: 0 is the form, 4 the navigation
// bar. Any other index gives null, which callers with an outside index must check.
QLabel* TFormOptions::colorPanel(int index) const
{
    const QLabel* const panels[] = {PanelColorForm, PanelColorPanel, PanelColorGrid, PanelColorGridTitle, PanelColorDBNav};
    return index >= 0 && index < 5 ? const_cast<QLabel*>(panels[index]) : nullptr;
}

void TFormOptions::paintColorPanels()
{
    for (int i = 0; i < 5; ++i)
        ui::setBackground(colorPanel(i), m_colors[i]);
}

// Enables saving after a user action. While FormShow is filling the fields m_loading holds it
// back, so a freshly loaded page does not count as edited.
void TFormOptions::changed()
{
    if (!m_loading)
        SpeedButtonPost->setEnabled(true);
}

// Loads the whole page from the settings record each time the form is shown, so values typed
// earlier but not saved are replaced.
void TFormOptions::FormShow()
{
    m_loading = true;
    TDM& dm = *m_app.dm();
    // The query may already be open for other users of the data module; it has to be open before
    // isEmpty() can tell whether there is an owner row.
    if (!dm.ZQueryTulajdonos.isActive())
        dm.ZQueryTulajdonos.open();
    // Without an owner row there is nothing the box could change.
    DBCheckBox3->setEnabled(!dm.ZQueryTulajdonos.isEmpty());

    MainTableType& s = m_app.settings;
    ui::setBackground(this, s.ColorForm);
    for (QWidget* panel : {PanelCommon, PanelNetwork, PanelPrinter, PanelColor, PanelEgyedi})
        ui::setBackground(panel, s.ColorPanel);
    ui::setBackground(DBNavPanel, s.ColorDBNav);
    // Working copy behind the colour panels. A colour picked by double click stays here until
    // SpeedButtonPostClick writes it to the record, by the same indexes.
    m_colors = {s.ColorForm, s.ColorPanel, s.ColorGrid, s.ColorGridTitle, s.ColorDBNav};
    paintColorPanels();

    CheckBoxLimit->setChecked(!s.LimitOff);
    EditLimit->setText(QString::number(s.LimitNum));
    EditHost->setText(s.Host);
    EditPort->setText(s.Port);
    EditProtocol->setText(s.Protocol);
    EditUser->setText(s.User);
    EditPassword->setText(s.Password);
    for (QLineEdit* edit : {EditLimit, EditHost, EditPort, EditProtocol, EditUser, EditPassword})
        edit->setCursorPosition(0);   // each value from its start
    ComboBoxPrinter->clear();
    for (const os::PrinterInfo& printer : os::printerProvider().printers())
        ComboBoxPrinter->addItem(printer.name);
    // MatchFixedString compares the whole name without regard to case, so a stored "hp laser"
    // finds "HP Laser" and is not added a second time.
    if (!s.Printer.isEmpty() && ComboBoxPrinter->findText(s.Printer, Qt::MatchFixedString) < 0)
        ComboBoxPrinter->addItem(s.Printer);   // no longer installed: shown as it stands
    // With no printer stored nothing matches and the index becomes -1: the box shows no choice,
    // and saving then reads an empty name.
    ComboBoxPrinter->setCurrentIndex(ComboBoxPrinter->findText(s.Printer, Qt::MatchFixedString));
    // "Nem" in any case clears the box; every other value, an empty one too, sets it. Saving
    // writes back "Igen" or "Nem".
    CheckBox5->setChecked(s.PrintPerPage.toUpper() != QLatin1String("NEM"));
    // In these three settings "0" alone means off, so a missing value shows as checked.
    CheckBox9->setChecked(s.Picture != QLatin1String("0"));
    CheckBox2->setChecked(s.Phone != QLatin1String("0"));
    CheckBox1->setChecked(s.Vizsg != QLatin1String("0"));

    TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    // Called directly as well, because setCurrentItem sends no signal when the first node is
    // already the current one.
    TreeView1Change(0);
    // Done last, so that the form opens with nothing to save.
    SpeedButtonPost->setEnabled(false);
    m_loading = false;
}

void TFormOptions::TreeView1Change(int node)
{
    // indexOfTopLevelItem gives -1 for an item that is not top level; such an index leaves the
    // page as it is.
    if (node >= 0 && node < Pages->count())
        Pages->setCurrentIndex(node);
}

void TFormOptions::CheckBox9Click()
{
    // The record is changed at once so that the main window's background follows the click; the
    // file waits for saving. The box switches graphics off: checked stores "1" and hides the
    // image, unchecked stores "0" and shows it.
    m_app.settings.Picture = CheckBox9->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    // The main window may not exist while this form does.
    if (m_app.FormFomenu)
        m_app.FormFomenu->ImageBG->setVisible(m_app.settings.Picture != QLatin1String("1"));
    changed();
}

void TFormOptions::CheckBoxLimitClick()
{
    // The record holds the opposite of the box: checked means LimitOff is false. This is the place
    // where LimitOff is set; saving writes it out without reading the box again.
    m_app.settings.LimitOff = !CheckBoxLimit->isChecked();
    changed();
}

void TFormOptions::ColorPanelDblClick(int index)
{
    // The null test also guards m_colors below, since both accept just the indexes 0 to 4.
    QLabel* panel = colorPanel(index);
    if (!panel)
        return;
    // An empty result means that no colour was chosen; panel, working copy and save button then
    // stay untouched.
    const std::optional<int> chosen = ui::Dialogs::color(QStringLiteral("Szín választás"), m_colors[index]);
    if (!chosen)
        return;
    m_colors[index] = *chosen;
    ui::setBackground(panel, *chosen);
    changed();
}

// Unlike a colour picked by hand, the defaults go into the record at once. m_colors gets the same
// five values, otherwise the next save would put the former colours back.
void TFormOptions::SpeedButton1Click()
{
    MainTableType& s = m_app.settings;
    s.ColorForm = DefaultColors[0];
    s.ColorPanel = DefaultColors[1];
    s.ColorGrid = DefaultColors[2];
    s.ColorGridTitle = DefaultColors[3];
    s.ColorDBNav = DefaultColors[4];
    m_colors = {DefaultColors[0], DefaultColors[1], DefaultColors[2], DefaultColors[3], DefaultColors[4]};
    paintColorPanels();
    changed();
}

// The steps run from what can be refused to what cannot: the limit, then the database, then the
// record and the file. Either early return leaves the fields not yet applied and the save button
// enabled for another try.
bool TFormOptions::SpeedButtonPostClick()
{
    // Refused before anything is applied.
    const std::optional<int> limit = limitOf(EditLimit->text());
    if (!limit) {
        ui::Dialogs::message(LimitRefused);
        EditLimit->setFocus();
        return false;
    }

    TDM& dm = *m_app.dm();
    try {
        // Rows that are not being edited are skipped, so saving plain settings posts nothing to
        // the database. The refresh reads the row again after its post.
        for (db::Query* row : {&dm.ZQueryTulajdonos, &dm.ZQueryUser}) {
            if (!row->isEditing())
                continue;
            row->post();
            row->refresh();
        }
    } catch (const db::Error& e) {
        // The error may come from either row, so both are looked at and whichever is still being
        // edited is cancelled; no open edit is left behind the message.
        for (db::Query* row : {&dm.ZQueryTulajdonos, &dm.ZQueryUser})
            if (row->isEditing())
                row->cancel();
        ui::Dialogs::message(e.message());
        return false;
    }

    // The connection fields are left out on purpose of being display only, and LimitOff was
    // already set by CheckBoxLimitClick. Everything else on the page is copied here.
    MainTableType& s = m_app.settings;
    s.ColorForm = m_colors[0];
    s.ColorPanel = m_colors[1];
    s.ColorGrid = m_colors[2];
    s.ColorGridTitle = m_colors[3];
    s.ColorDBNav = m_colors[4];
    s.Picture = CheckBox9->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    s.Phone = CheckBox2->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    s.Vizsg = CheckBox1->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    s.PrintPerPage = CheckBox5->isChecked() ? QStringLiteral("Igen") : QStringLiteral("Nem");
    const QString printer = ComboBoxPrinter->currentText();
    // An empty name is accepted and means no printer. A name that is not installed brings the
    // message and keeps the former s.Printer, while the other settings are still saved and the
    // result is true.
    if (printer.isEmpty() || os::printerInstalled(printer))
        s.Printer = printer;
    else
        ui::Dialogs::message(QStringLiteral("Nem lehet a nyomtatót beállítani!"));
    s.LimitNum = *limit;
    // Written after the record is complete, since the file is made from the record and not from
    // the fields.
    WriteSettings(s);
    SpeedButtonPost->setEnabled(false);
    return true;
}

void TFormOptions::SpeedButtonExitClick()
{
    close();
}

bool TFormOptions::onClose()
{
    // A box clicked but not saved leaves the owner row as it was.
    db::Query& owner = m_app.dm()->ZQueryTulajdonos;
    // Without the cancel the shared owner query would stay in edit state after the form is gone,
    // and a later post elsewhere could store the abandoned change.
    if (owner.isEditing())
        owner.cancel();
    return true;
}

bool TFormOptions::onKeyDown(QKeyEvent* event)
{
    if (event->key() != Qt::Key_F2)
        return false;
    // The key counts as handled even when saving is refused; the user has had the message by then.
    SpeedButtonPostClick();
    return true;
}

bool TFormOptions::onKeyPress(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    close();
    return true;
}

// Receives the events of the five colour panels, the six line edits and the printer box, on which
// the constructor installed it.
bool TFormOptions::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int i = 0; i < 5; ++i)
            if (watched == colorPanel(i)) {
                ColorPanelDblClick(i);
                // The double click is used up here. Focus events below go on to the base class, as
                // the field itself still needs them.
                return true;
            }
    } else if (event->type() == QEvent::FocusIn && (qobject_cast<QLineEdit*>(watched) || watched == ComboBoxPrinter)) {
        changed();
    }
    return ui::Form::eventFilter(watched, event);
}

} // namespace core
