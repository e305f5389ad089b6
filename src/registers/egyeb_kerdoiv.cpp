/*
 * Two forms over the same Kerdoiv folder: one edits and prints rich-text forms, the other lists
 * the folder's PDF files and shows their pages. In the editor form, showing it opens the service's
 * and the user's rows and finds the user's, the buttons load or save the text through file
 * dialogs, and printing runs a report built once in the constructor. That report is filled just
 * before printing from those rows, the header check box and the editor. In the PDF form, showing
 * it fills the list, and a chosen item hands its stored path to ShowFile, which replaces the page
 * labels.
 */
#include "registers/egyeb_kerdoiv.h"

#include "core/texthelpers.h"
#include "core/app.h"
#include "core/dm.h"
#include "core/formregistry.h"
#include "core/printing.h"
#include "registers/richtexteditor.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileIconProvider>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <poppler/qt6/poppler-qt6.h>

namespace registers {

namespace {

const QString Filter = QStringLiteral("Rich Text Format|*.rtf");

// Both forms' constructors take their folder from here, so the editor's dialogs and the PDF list
// work in the same place. The path depends on where the program sits, not on the current
// directory.
QString kerdoivFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Kerdoiv");
}

} // namespace

// The toolbar, the check box and the editor are created and connected first, and the report's
// layout comes last. The report keeps a reference to this form and reads the editor and the check
// box at print time, so both must live as long as the report may be printed.
TFormEgyeb_Kerdoiv::TFormEgyeb_Kerdoiv(core::App& app, QWidget* parent) : ui::Form(parent), m_app(app)
{
    setObjectName(QStringLiteral("FormEgyeb_Kerdoiv"));
    setWindowTitle(QStringLiteral("Kérdőívek - nyomtatványok"));
    resize(1180, 700);
    Folder = kerdoivFolder();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Editor = new RichTextEditor(this);
    layout->addWidget(Editor);
    ToolButton4 = Editor->addLeadingButton("ToolButton4", QStringLiteral("Új lap"), QStringLiteral("Új lap"));
    ToolButtonOpen = Editor->addLeadingButton("ToolButtonOpen", QStringLiteral("Megnyitás"), QStringLiteral("File megnyitása"));
    ToolButtonSave = Editor->addLeadingButton("ToolButtonSave", QStringLiteral("Mentés"), QStringLiteral("File mentése"));
    ToolButton3 = Editor->addLeadingButton("ToolButton3", QStringLiteral("Nyomtatás"), QStringLiteral("Nyomtatás"));
    ToolButton6 = Editor->addLeadingButton("ToolButton6", QStringLiteral("Súgó"),
                                           QStringLiteral("Segítség a modul használatához"));
    CheckBox1 = new QCheckBox(QStringLiteral("Fejléc bekapcsolva"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    Editor->addTrailingWidget(CheckBox1);
    Editor->StatusHint->setFixedWidth(250);

    connect(ToolButton4, &QToolButton::clicked, this, [this] { ToolButton4Click(); });
    connect(ToolButtonOpen, &QToolButton::clicked, this, [this] { ToolButtonOpenClick(); });
    connect(ToolButtonSave, &QToolButton::clicked, this, [this] { ToolButtonSaveClick(); });
    connect(ToolButton3, &QToolButton::clicked, this, [this] { ToolButton3Click(); });
    connect(ToolButton6, &QToolButton::clicked, this, [this] { ToolButton6Click(); });
    buildReport();
}

// Tests the file's own name alone, so a dot in a folder does not count: "/a.b/lap" becomes
// "/a.b/lap.rtf". A name with a dot anywhere is kept as chosen: "lap.v2" stays "lap.v2" and gets
// no extension.
QString TFormEgyeb_Kerdoiv::SaveName(const QString& chosen)
{
    if (QFileInfo(chosen).fileName().contains(QLatin1Char('.')))
        return chosen;
    return chosen + QStringLiteral(".rtf");
}

void TFormEgyeb_Kerdoiv::onShow()
{
    // The two queries belong to the shared data module, so one already open is used as it is and
    // not read again. The report's header takes its texts from them.
    core::TDM& dm = *m_app.dm();
    if (!dm.ZQueryTulajdonos.isActive())
        dm.ZQueryTulajdonos.open();
    if (!dm.ZQueryUser.isActive())
        dm.ZQueryUser.open();
    // Leaves the shared user query standing on the logged-in user's row. The report later reads
    // alairas_antsz from whatever row is current, so this step decides whose identifier is
    // printed.
    dm.ZQueryUser.locate(QStringLiteral("felhasznalo"), m_app.settings.LoginName, db::LocateMode::CaseInsensitive);
    // The editor starts blank at each showing; a text left from the previous showing is dropped.
    Editor->clear();
    Editor->RichEdit1->setFocus();
}

// Escape closes the form and is the one key reported as dealt with.
bool TFormEgyeb_Kerdoiv::onKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return false;
}

// False covers both a cancelled dialog, which gives no message, and a failed write, which does.
// ToolButton4Click relies on it to decide whether the text may be cleared.
bool TFormEgyeb_Kerdoiv::saveAs()
{
    const QString chosen = ui::Dialogs::saveFileName(QStringLiteral("Kérdőív mentése"), Folder, Filter);
    if (chosen.isEmpty())
        return false;
    const QString path = SaveName(chosen);
    QString why;
    if (!Editor->saveFile(path, &why)) {
        ui::Dialogs::message(QStringLiteral("A(z) %1 állomány nem menthető: %2").arg(path, why));
        return false;
    }
    return true;
}

void TFormEgyeb_Kerdoiv::ToolButton4Click()
{
    // An empty QTextDocument still counts one character, its closing paragraph separator, so the
    // text is non-empty from 2 upwards.
    if (Editor->RichEdit1->document()->characterCount() > 1) {
        const int answer = ui::Dialogs::messageBox(QStringLiteral("A dokumentum nem üres. Kívánja menteni?"),
                                                   QStringLiteral("Mentés"), ui::Dialogs::Buttons::YesNo,
                                                   ui::Dialogs::Icon::Question);
        // A save asked for but not made keeps the text.
        if (answer == ui::Dialogs::Yes && !saveAs())
            return;
    }
    // Reached when the document was empty, when the user did not ask for saving, or when the save
    // succeeded.
    Editor->clear();
}

void TFormEgyeb_Kerdoiv::ToolButtonOpenClick()
{
    // A cancelled dialog gives an empty path and leaves the editor as it was.
    const QString path = ui::Dialogs::openFileName(QStringLiteral("Kérdőívek betöltése"), Folder, Filter);
    if (path.isEmpty())
        return;
    QString why;
    if (!Editor->loadFile(path, &why))
        ui::Dialogs::message(QStringLiteral("A(z) %1 állomány nem olvasható: %2").arg(path, why));
}

bool TFormEgyeb_Kerdoiv::ToolButtonSaveClick()
{
    return saveAs();
}

void TFormEgyeb_Kerdoiv::ToolButton6Click()
{
    m_app.forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), 54}});
}

// Runs once, from the constructor. It lays out the bands with empty texts and gives the elements
// names; beforePrint finds them again by those names, so a name changed here must be changed there
// too.
void TFormEgyeb_Kerdoiv::buildReport()
{
    report::Report& r = QuickRep1;
    r.title = QStringLiteral("Kérdőívek - nyomtatványok");
    r.page.paper = report::Paper::A4;
    r.page.orientation = report::Orientation::Portrait;
    const double W = r.page.bandWidth();
    const report::Font bold10 = report::arial(10, report::Bold);
    report::Band& title = r.addBand(report::BandKind::Title, 20);
    // The identifier takes the rightmost 70 of the band's width; the three lines of name, address
    // and telephone share what is left, stacked 5 apart.
    const double idWidth = 70;
    title.addText(QString(), {0, 0, W - idWidth, 5}, bold10).name = QStringLiteral("QRLabelNev");
    title.addText(QString(), {0, 5, W - idWidth, 5}, bold10).name = QStringLiteral("QRLabelCim");
    title.addText(QString(), {0, 10, W - idWidth, 5}, bold10).name = QStringLiteral("QRLabelTelefon");
    title.addText(QString(), {W - idWidth, 0, idWidth, 5}, report::arial(8, report::Bold), Qt::AlignRight | Qt::AlignVCenter)
        .name = QStringLiteral("QRLabelAzonosito");
    report::Band& detail = r.addBand(report::BandKind::Detail, 10);
    detail.addRichText(QString(), {0, 0, W, 10}).name = QStringLiteral("QRRichText1");

    // Filled at print time and not in the constructor, so a printout takes the check box, the
    // service's data and the text as they stand at that moment.
    r.beforePrint = [this](report::Report& rep) {
        core::TDM& dm = *m_app.dm();
        // A closed or empty query, or a column it does not have, gives an empty string, so a
        // missing service row leaves blank header lines and does not stop the printing.
        const auto owner = [&dm](const char* column) {
            const db::Field* f = dm.ZQueryTulajdonos.isActive() && !dm.ZQueryTulajdonos.isEmpty()
                                     ? dm.ZQueryTulajdonos.findField(QLatin1String(column))
                                     : nullptr;
            return f ? f->asString() : QString();
        };
        // Reads the current row, the one onShow located. Without a row or column the caption is
        // printed with nothing after it.
        const db::Field* antsz = dm.ZQueryUser.isActive() && !dm.ZQueryUser.isEmpty()
                                     ? dm.ZQueryUser.findField(QStringLiteral("alairas_antsz"))
                                     : nullptr;
        report::Band* title = rep.band(report::BandKind::Title);
        // The check box switches the whole header band; its texts are set below in either case.
        title->enabled = CheckBox1->isChecked();
        title->element(QStringLiteral("QRLabelNev"))->text = owner("nev");
        title->element(QStringLiteral("QRLabelCim"))->text =
            core::AddressLine(owner("isz"), owner("telepules"), owner("cim"));
        title->element(QStringLiteral("QRLabelTelefon"))->text = owner("telefon");
        title->element(QStringLiteral("QRLabelAzonosito"))->text =
            QStringLiteral("Kilencjegyű azonosító: ") + (antsz ? antsz->asString() : QString());
        // HTML carries the editor's formatting into the rich-text element; plain text would lose
        // fonts and alignment.
        rep.band(report::BandKind::Detail)->element(QStringLiteral("QRRichText1"))->text =
            Editor->RichEdit1->document()->toHtml();
        return true;
    };
}

report::Document TFormEgyeb_Kerdoiv::PrepareReport()
{
    return QuickRep1.prepare();
}

void TFormEgyeb_Kerdoiv::ToolButton3Click()
{
    core::printWithRetry([this] { QuickRep1.preview(); });
    // Handles the events that queued up meanwhile, such as repaints, before the click returns.
    QCoreApplication::processEvents();
}

// --- the PDF questionnaires --------------------------------------------------------

TFormEgyeb_Kerdoiv_2::TFormEgyeb_Kerdoiv_2(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("FormEgyeb_Kerdoiv_2"));
    setWindowTitle(QStringLiteral("Kérdőívek - nyomtatványok"));
    resize(1000, 700);
    Folder = kerdoivFolder();
    auto* layout = new QHBoxLayout(this);
    FileListBox = new QListWidget(this);
    FileListBox->setObjectName(QStringLiteral("FileListBox"));
    FileListBox->setFixedWidth(205);
    layout->addWidget(FileListBox);
    WebBrowser = new QScrollArea(this);
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    // Lets the page container follow the width of the view, so the centred layout keeps narrow
    // pages in the middle.
    WebBrowser->setWidgetResizable(true);
    WebBrowser->setAlignment(Qt::AlignHCenter);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // deletes it.
    m_pages = new QWidget;
    m_pageLayout = new QVBoxLayout(m_pages);
    m_pageLayout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    WebBrowser->setWidget(m_pages);
    layout->addWidget(WebBrowser, 1);
    // A click on the item that is already current does not change the current item, so this
    // connection is what loads such a file again; the next one covers moving with the keyboard.
    connect(FileListBox, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ShowFile(item->data(Qt::UserRole).toString()); });
    // The current item is null when the list has none, hence the test before reading the path.
    connect(FileListBox, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item)
            ShowFile(item->data(Qt::UserRole).toString());
    });
}

void TFormEgyeb_Kerdoiv_2::onShow()
{
    FillList();
}

void TFormEgyeb_Kerdoiv_2::FillList()
{
    // Clearing and refilling can change the current item; with the signals held back until this
    // function returns, no file is loaded meanwhile.
    const QSignalBlocker quiet(FileListBox);
    FileListBox->clear();
    QFileIconProvider icons;
    const QDir dir(Folder);
    // Folders are left out and the names are sorted without regard to case. A missing folder gives
    // no entries and so an empty list.
    for (const QFileInfo& file : dir.entryInfoList({QStringLiteral("*.pdf"), QStringLiteral("*.PDF")}, QDir::Files,
                                                    QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(icons.icon(file), file.fileName(), FileListBox);
        // The list shows the bare file name; the full path travels with the item and is what the
        // click handlers pass to ShowFile.
        item->setData(Qt::UserRole, file.absoluteFilePath());
    }
}

void TFormEgyeb_Kerdoiv_2::ShowFile(const QString& path)
{
    // Deleting a label also takes it out of its parent and its layout, so the layout needs no
    // clearing of its own. The vector is emptied right after, before the pointers could be used
    // again.
    for (QLabel* l : Pages)
        delete l;
    Pages.clear();
    const std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(path);
    // Load gives null for a file it cannot read, and a locked document needs a password. The
    // message label goes into Pages like a page, so the next call removes it.
    if (!doc || doc->isLocked()) {
        auto* l = new QLabel(QStringLiteral("A(z) %1 állomány nem jeleníthető meg.").arg(QFileInfo(path).fileName()), m_pages);
        m_pageLayout->addWidget(l);
        Pages << l;
        return;
    }
    doc->setRenderHint(Poppler::Document::Antialiasing);
    doc->setRenderHint(Poppler::Document::TextAntialiasing);
    for (int i = 0; i < doc->numPages(); ++i) {
        // A page that cannot be read is skipped and the rest are still shown.
        const std::unique_ptr<Poppler::Page> page = doc->page(i);
        if (!page)
            continue;
        auto* l = new QLabel(m_pages);
        // Rendered at 96 dots per inch: an A4 page of 210 x 297 mm becomes about 794 x 1123
        // pixels. The label keeps the picture, so the document can be released when the function
        // ends.
        l->setPixmap(QPixmap::fromImage(page->renderToImage(96, 96)));
        l->setFrameShape(QFrame::Box);
        m_pageLayout->addWidget(l);
        Pages << l;
    }
}

} // namespace registers
