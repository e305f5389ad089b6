/*
 * Moves chemical samples between databases by way of a workbook. The export form writes the marked
 * rows of fixdata_vegyianyag_minta with the row count in A1, the column names in row 2 and the
 * data from row 3 on. The import form works in two steps: ReadWorkbook checks such a workbook and
 * replaces the staging table with it, then SpeedButtonImportClick copies the marked staging rows
 * into the sample table. Each step runs in a transaction of its own, so a failure leaves the table
 * it writes to as it was. The layout is a contract between writeWorkbook and ReadWorkbook and has
 * to change in both.
 */
#include "risk/vegyiminta_exchange.h"

#include "core/app.h"
#include "core/dm.h"
#include "core/fomenu.h"
#include "core/formregistry.h"
#include "core/texthelpers.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/office/workbook.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/wait_cursor.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>

#include <algorithm>
#include <limits>

namespace risk {

namespace {

const QString SampleTable = QStringLiteral("fixdata_vegyianyag_minta");
const QString SampleKey = QStringLiteral("fixdata_vegyianyag_minta_kod");
const QString StageTable = QStringLiteral("ie_vegyianyag_minta");
// The staging key is the sample key with "ie_" in front; ReadWorkbook relies on this when it maps
// the workbook's first column.
const QString StageKey = QStringLiteral("ie_fixdata_vegyianyag_minta_kod");
const QString Caption = QStringLiteral("Figyelmeztetés a felhasználónak");
const int HelpTopic = 513;

// Pads with a zero: 7 becomes "07", 12 stays "12".
QString two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// A workbook cell's value for a field of the catalogue.
QVariant cellValue(const db::Field& f)
{
    // A null field becomes an invalid QVariant, which keeps it apart from an empty text or a zero.
    if (f.isNull())
        return {};
    // Numeric fields leave as double, with the precision of a double. A type without a case of its
    // own leaves as text.
    switch (f.type()) {
    case db::FieldType::Bool:
        return f.asBool();
    case db::FieldType::Date:
        return f.asDate();
    case db::FieldType::Timestamp:
        return f.asDateTime();
    case db::FieldType::Integer:
        return f.asInteger();
    case db::FieldType::Float:
    case db::FieldType::Numeric:
        return f.asFloat();
    default:
        return f.asString();
    }
}

// A column of the staging table as the reading needs it.
struct StageColumn {
    QString name;
    QString type;     // information_schema's data_type
    // toColumn cuts text to this width; 0 leaves it uncut.
    int width = 0;    // character_maximum_length, 0 when none
};

class ReadError : public std::runtime_error {
public:
    // toStdString gives UTF-8, and ReadWorkbook turns what() back with fromUtf8, so accented
    // letters in cell texts and messages survive.
    explicit ReadError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// Turns one cell into a value fit for its staging column. A branch that recognises the cell
// returns at once with ok true; one that doesn't falls through to the end, where ok becomes false
// and ReadWorkbook raises its error. Empty cells are filtered out by the caller and don't get
// here.
QVariant toColumn(const office::Cell& cell, const StageColumn& c, bool& ok)
{
    ok = true;
    const QString text = cell.text().trimmed();
    if (c.type == QLatin1String("boolean")) {
        if (cell.type == office::Cell::Boolean)
            return cell.value.toBool();
        // Upper-casing makes the words case-blind: " igaz " is trimmed, becomes "IGAZ" and gives
        // true. Any other word, such as "igen", is refused and not taken as false.
        const QString t = text.toUpper();
        if (t == QLatin1String("1") || t == QLatin1String("TRUE") || t == QLatin1String("IGAZ"))
            return true;
        if (t == QLatin1String("0") || t == QLatin1String("FALSE") || t == QLatin1String("HAMIS"))
            return false;
    } else if (c.type == QLatin1String("date")) {
        // A date cell may hold a date with a time; only the date part is kept.
        if (cell.type == office::Cell::Date)
            return cell.value.typeId() == QMetaType::QDateTime ? cell.value.toDateTime().date() : cell.value.toDate();
        if (cell.type == office::Cell::Text)
            for (const char* format : {"yyyy.MM.dd.", "yyyy.MM.dd", "yyyy-MM-dd"}) {
                // The patterns are tried in turn and each must fit the whole text, so a date with
                // dots passes with or without the closing dot.
                const QDate d = QDate::fromString(text, QLatin1String(format));
                if (d.isValid())
                    return d;
            }
    } else if (c.type == QLatin1String("integer")) {
        bool isInt = false;
        const qlonglong v = text.toLongLong(&isInt);
        // The text is parsed as 64 bits, but PostgreSQL's integer has 32, hence the range test:
        // 3000000000 parses and is still refused. "12.5" already fails to parse. Boolean and date
        // cells are turned away whatever their text looks like.
        if (isInt && cell.type != office::Cell::Boolean && cell.type != office::Cell::Date && v >= INT_MIN && v <= INT_MAX)
            return v;
    } else {
        // Text columns: a number or a date as the workbook shows it, cut to the column's width.
        QString t = cell.type == office::Cell::Date ? cell.value.toDate().toString(QStringLiteral("yyyy.MM.dd."))
                                                    : cell.text();
        // With a width of 50, a text of 60 characters keeps its first 50. Longer text is thus
        // shortened here and not reported, unlike a bad number or date.
        if (c.width > 0 && t.size() > c.width)
            t.truncate(c.width);
        return t;
    }
    ok = false;
    return {};
}

// Column titles of the sample grids (the workbook itself carries the column names).
QVector<core::ListField> SampleFields(const QString& keyField)
{
    // The two sample grids differ only in their key column, so the caller gives its name:
    // SampleKey for the export, StageKey for the import.
    QVector<core::ListField> f = {
        {keyField, QStringLiteral("Sorszám")},
        {QStringLiteral("nev"), QStringLiteral("Megnevezés")},
        {QStringLiteral("gyarto"), QStringLiteral("Gyártó")},
        {QStringLiteral("halmazallapot"), QStringLiteral("Halmazállapot")},
        {QStringLiteral("h_mondat"), QStringLiteral("H mondat")},
        {QStringLiteral("p_mondat"), QStringLiteral("P mondat")},
        {QStringLiteral("veszely"), QStringLiteral("Veszély jelölése")},
        {QStringLiteral("veszely_jelleg"), QStringLiteral("Veszély jellege")},
        {QStringLiteral("tuzosztaly"), QStringLiteral("Tűzveszélyességi osztály")},
        {QStringLiteral("tulajdonsag"), QStringLiteral("Jellemző tulajdonság")},
        {QStringLiteral("ev_szem"), QStringLiteral("Szemvédelem")},
        {QStringLiteral("ev_legzes"), QStringLiteral("Légzésvédelem")},
        {QStringLiteral("ev_kez"), QStringLiteral("Kézvédelem")},
        {QStringLiteral("ev_lab"), QStringLiteral("Lábvédelem")},
        {QStringLiteral("ev_test"), QStringLiteral("Testvédelem")},
        {QStringLiteral("int_szem"), QStringLiteral("Szembe kerülve")},
        {QStringLiteral("int_legzes"), QStringLiteral("Belégzés esetén")},
        {QStringLiteral("int_nyeles"), QStringLiteral("Lenyelés esetén")},
        {QStringLiteral("int_bor"), QStringLiteral("Bőrrel érintkezve")},
        {QStringLiteral("int_munka"), QStringLiteral("Munkavégzés")},
        {QStringLiteral("int_tarol"), QStringLiteral("Tárolás")},
        {QStringLiteral("kockazat_szov"), QStringLiteral("Kockázat")},
        {QStringLiteral("kockazat_fix"), QStringLiteral("Kockázat szövege")},
        {QStringLiteral("erintkezes_szov"), QStringLiteral("Érintkezés")},
        {QStringLiteral("erintkezes_fix"), QStringLiteral("Érintkezés szövege")},
        {QStringLiteral("masol"), QStringLiteral("Másolandó")},
        {QStringLiteral("c_userid"), QStringLiteral("Rögzítette")},
        {QStringLiteral("c_date"), QStringLiteral("Rögzítés dátuma")},
        {QStringLiteral("c_time"), QStringLiteral("Rögzítés ideje")},
        {QStringLiteral("m_userid"), QStringLiteral("Módosította")},
        {QStringLiteral("m_date"), QStringLiteral("Módosítás dátuma")},
        {QStringLiteral("m_time"), QStringLiteral("Módosítás ideje")},
    };
    // The column number is plain and the title padded: cimkezes_1 is shown as GHS01.
    for (int i = 1; i <= 9; ++i)
        f.push_back({QStringLiteral("cimkezes_%1").arg(i), QStringLiteral("GHS%1").arg(i, 2, 10, QLatin1Char('0'))});
    for (int i = 1; i <= 7; ++i)
        f.push_back({QStringLiteral("tevekenyseg_%1").arg(i), QStringLiteral("%1. tevékenység").arg(i)});
    // Four groups of five columns; i = 2 gives v2_nev, v2_mennyiseg, v2_ak, v2_ck and v2_mk.
    for (int i = 1; i <= 4; ++i) {
        f.push_back({QStringLiteral("v%1_nev").arg(i), QStringLiteral("%1. összetevő").arg(i)});
        f.push_back({QStringLiteral("v%1_mennyiseg").arg(i), QStringLiteral("%1. koncentrátum (%)").arg(i)});
        f.push_back({QStringLiteral("v%1_ak").arg(i), QStringLiteral("%1. AK-érték").arg(i)});
        f.push_back({QStringLiteral("v%1_ck").arg(i), QStringLiteral("%1. CK-érték").arg(i)});
        f.push_back({QStringLiteral("v%1_mk").arg(i), QStringLiteral("%1. MK-érték").arg(i)});
    }
    return f;
}

} // namespace

// --- export -------------------------------------------------------------------

TFormVegyiminta_Export::TFormVegyiminta_Export(core::App& app, QWidget* parent)
    : core::TFormSablon06(app, parent), ZQueryMinta(&dm().ZConnection)
{
    setObjectName(QStringLiteral("FormVegyiminta_Export"));
    setWindowTitle(QStringLiteral("Vegyianyag minták exportálása"));
    ZQueryMinta.setObjectName(QStringLiteral("ZQueryMinta"));
    // writeWorkbook exports every field of this query, so a column added to the table appears in
    // the workbook by itself. The staging table then needs it too, or ReadWorkbook rejects the
    // header. The key has to stay the first column, because the import puts "ie_" before the first
    // header.
    ZQueryMinta.setSql(QStringLiteral("select * \nfrom fixdata_vegyianyag_minta\norder by nev"));
    ZQueryMinta.readOnly = true;
    ZQueryMinta.keyField = SampleKey;
    DBGrid->setDataSource(&DataSourceMinta);

    auto* column = new QVBoxLayout(PanelAlap);
    column->addWidget(buildMarkBar(PanelAlap, QStringLiteral(
        "Az exportáláshoz az egyes sorokat a CTRL+BAL EGÉR GOMB lenyomásával lehet kijelölni!")));
    auto* dir = new QHBoxLayout;
    dir->addWidget(new QLabel(QStringLiteral("Exportálás könyvtára:"), PanelAlap));
    EditDirectory = new QLineEdit(PanelAlap);
    EditDirectory->setObjectName(QStringLiteral("EditDirectory"));
    dir->addWidget(EditDirectory, 1);
    SpeedButtonDirectory = makeButton(PanelAlap, "SpeedButtonDirectory", QStringLiteral("..."),
                                      QStringLiteral("Könyvtár választás"));
    dir->addWidget(SpeedButtonDirectory);
    column->addLayout(dir);
    ProgressBar = new QProgressBar(PanelAlap);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setValue(0);
    column->addWidget(ProgressBar);
    connect(SpeedButtonDirectory, &QToolButton::clicked, this,
            [this] { core::Guarded([this] { SpeedButtonDirectoryClick(); }); });

    core::RecordList::Config list;
    list.query = &ZQueryMinta;
    list.fields = SampleFields(SampleKey);
    list.source = &DataSourceMinta;
    list.searchField = QStringLiteral("nev");
    SetUpList(list);
}

// Joins folder, prefix and a time stamp without touching the disk; the folder is created at
// export. Month 3, day 5 and 07:08:09 end the name in "_03_05_07_08_09.xlsx". The padding makes
// the names of one folder and prefix sort by time.
QString TFormVegyiminta_Export::BuildFileName(const QString& folder, const QString& prefix, const QDateTime& at)
{
    const QDate d = at.date();
    const QTime t = at.time();
    const QString stamp = QString::number(d.year()) + '_' + two(d.month()) + '_' + two(d.day()) + '_' + two(t.hour())
                          + '_' + two(t.minute()) + '_' + two(t.second());
    return QDir(folder).filePath(prefix + QStringLiteral("_Vegyi_Minta_Export_") + stamp + QStringLiteral(".xlsx"));
}

void TFormVegyiminta_Export::FormShow()
{
    TFormSablon06::FormShow();
    ZQueryMinta.first();
    // The stamp is taken at showing and not at export, so a second export from the same showing
    // aims at the same file and brings up the overwrite question, unless a folder is chosen in
    // between.
    ExportFileName = BuildFileName(app().settings.ExePath + QStringLiteral("Copy"), QStringLiteral("ZelvoNet"),
                                   QDateTime::currentDateTime());
    EditDirectory->setText(QDir::toNativeSeparators(ExportFileName));
    EditDirectory->setCursorPosition(0);
    // Both buttons come from the base form; each of the two forms shows its own and hides the
    // other.
    SpeedButtonExport->show();
    SpeedButtonImport->hide();
}

void TFormVegyiminta_Export::SpeedButtonDirectoryClick()
{
    const QString folder = ui::Dialogs::folder(QStringLiteral("Könyvtár választás"),
                                               app().settings.ExePath + QStringLiteral("Copy"));
    // A cancelled dialog gives an empty folder and leaves the former target in force.
    if (folder.isEmpty())
        return;
    // The main window's title becomes the prefix of the file name; the fixed text stands in when
    // there is no main window.
    const QString caption = app().FormFomenu ? app().FormFomenu->windowTitle() : QStringLiteral("ZelvoNet");
    ExportFileName = BuildFileName(folder, caption, QDateTime::currentDateTime());
    EditDirectory->setText(QDir::toNativeSeparators(ExportFileName));
    EditDirectory->setCursorPosition(0);
}

void TFormVegyiminta_Export::SpeedButtonExportClick()
{
    const QVector<int> rows = MarkedRows();
    if (rows.isEmpty())
        return;
    const QFileInfo target(ExportFileName);
    // mkpath makes missing parent folders as well and also succeeds when the folder is already
    // there, so only a real failure ends the export here.
    if (!QDir().mkpath(target.absolutePath())) {
        ui::Dialogs::message(QStringLiteral("A fájl mentése nem történt meg!"));
        return;
    }
    if (target.exists()
        && !ui::Dialogs::confirm(QStringLiteral("A fájl már létezik. Felülírható?"), Caption))
        return;
    // Only office::Error is answered here; any other exception goes on to the caller.
    try {
        writeWorkbook(rows);
    } catch (const office::Error& e) {
        ProgressBar->setValue(0);
        ui::Dialogs::message(QStringLiteral("A fájl mentése nem történt meg!\n") + QString::fromUtf8(e.what()));
        return;
    }
    ProgressBar->setValue(0);
    ui::Dialogs::messageBox(QStringLiteral("Az adatok exportálása befejeződött!"), QStringLiteral("Üzenet a felhasználónak"),
                            ui::Dialogs::Buttons::Ok, ui::Dialogs::Icon::Information);
}

// Writes the marked rows in the layout ReadWorkbook expects. Row and column numbers of the writer
// start at 0: three marked rows put 3 in A1, the names in sheet row 2 and the data in sheet rows 3
// to 5.
void TFormVegyiminta_Export::writeWorkbook(const QVector<int>& rows)
{
    ui::WaitCursor wait;
    const int fields = ZQueryMinta.fieldCount();
    const office::CellFormat heading{.fontSize = 8, .align = office::Align::Center, .valign = office::VAlign::Center};
    const office::CellFormat value{.fontSize = 8, .align = office::Align::Left, .valign = office::VAlign::Center};
    // One step for each heading and one for each row: 60 fields and 5 rows make 65 steps, of which
    // the headings take the first 60.
    ProgressBar->setRange(0, fields + int(rows.size()));
    ProgressBar->setValue(0);

    office::WorkbookWriter book(ExportFileName);
    book.autoFit = true;
    // ReadWorkbook takes this count as the number of rows to read, so it must match the rows
    // written below.
    book.write(0, 0, int(rows.size()), heading);
    for (int c = 0; c < fields; ++c) {
        // The raw column name and not the grid's title, since the import finds its columns by
        // name.
        book.write(1, c, ZQueryMinta.field(c).name(), heading);
        ProgressBar->setValue(c + 1);
    }
    // The loop moves the query that the grid also shows, so the user's place is noted here and put
    // back afterwards.
    const int keep = ZQueryMinta.recNo();
    int done = fields;
    for (int i = 0; i < rows.size(); ++i) {
        // Marked rows count from 0 and records from 1: row 0 is record 1.
        ZQueryMinta.setRecNo(rows[i] + 1);
        for (int c = 0; c < fields; ++c) {
            const db::Field& f = ZQueryMinta.field(c);
            const QVariant v = cellValue(f);
            // Text too long for a cell stops the whole export instead of being cut, and book.save
            // is then not reached.
            if (v.typeId() == QMetaType::QString && v.toString().size() > office::MaxCellText) {
                ZQueryMinta.setRecNo(keep);
                throw office::Error(QStringLiteral("A(z) \"%1\" minta %2 mezője hosszabb, mint amennyit egy cella tárolhat (%3 karakter).")
                                        .arg(ZQueryMinta.fieldByName(QStringLiteral("nev")).asString(), f.name())
                                        .arg(office::MaxCellText)
                                        .toStdString());
            }
            // The sheet row follows i and not the record number, so marked rows 4 and 9 land
            // directly below each other.
            book.write(2 + i, c, v, value);
        }
        ProgressBar->setValue(++done);
    }
    ZQueryMinta.setRecNo(keep);
    book.save();
}

void TFormVegyiminta_Export::SpeedButtonHelpClick()
{
    app().forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), HelpTopic}});
}

// --- import -------------------------------------------------------------------

TFormVegyiminta_Import::TFormVegyiminta_Import(core::App& app, QWidget* parent)
    : core::TFormSablon06(app, parent), ZQueryIE(&dm().ZConnection)
{
    setObjectName(QStringLiteral("FormVegyiminta_Import"));
    setWindowTitle(QStringLiteral("Vegyianyag minták importálása"));
    ZQueryIE.setObjectName(QStringLiteral("ZQueryIE"));
    ZQueryIE.setSql(QStringLiteral("select * \nfrom ie_vegyianyag_minta\norder by nev"));
    // The grid is for looking and marking only; ReadWorkbook fills the staging table with its own
    // statements.
    ZQueryIE.readOnly = true;
    ZQueryIE.keyField = StageKey;
    DBGrid->setDataSource(&DataSourceIE);

    auto* column = new QVBoxLayout(PanelAlap);
    auto* file = new QHBoxLayout;
    file->addWidget(new QLabel(QStringLiteral("Importálandó fájl:"), PanelAlap));
    EditFile = new QLineEdit(PanelAlap);
    EditFile->setObjectName(QStringLiteral("EditFile"));
    // Shows the path only; a workbook is chosen with the button beside it, and ReadWorkbook writes
    // its name here.
    EditFile->setReadOnly(true);
    EditFile->setText(QDir::toNativeSeparators(app.settings.ExePath + QStringLiteral("Copy")));
    EditFile->setCursorPosition(0);
    file->addWidget(EditFile, 1);
    SpeedButtonFile = makeButton(PanelAlap, "SpeedButtonFile", QStringLiteral("..."), QStringLiteral("Adat import fájl"));
    file->addWidget(SpeedButtonFile);
    column->addLayout(file);
    column->addWidget(buildMarkBar(PanelAlap, QStringLiteral(
        "Az importáláshoz az egyes sorokat a CTRL+BAL EGÉR GOMB lenyomásával lehet kijelölni!")));
    CheckBoxImpJel = new QCheckBox(QStringLiteral("Importálás jelölése a NÉV-ben"), PanelAlap);
    CheckBoxImpJel->setObjectName(QStringLiteral("CheckBoxImpJel"));
    column->addWidget(CheckBoxImpJel);
    ProgressBar = new QProgressBar(PanelAlap);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setValue(0);
    column->addWidget(ProgressBar);
    connect(SpeedButtonFile, &QToolButton::clicked, this, [this] { core::Guarded([this] { SpeedButtonFileClick(); }); });

    // The message panel floats over the form while a workbook is read.
    PanelMsg = makePanel(this, "PanelMsg");
    // A plain child widget paints no background of its own, and the controls below would show
    // through the panel.
    PanelMsg->setAutoFillBackground(true);
    auto* frame = new QFrame(PanelMsg);
    frame->setFrameShape(QFrame::Box);
    auto* outer = new QVBoxLayout(PanelMsg);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* msg = new QVBoxLayout(frame);
    QLabel* head = makeLabel(frame, "LabelMsgCaption", Caption);
    QFont bold = head->font();
    bold.setBold(true);
    head->setFont(bold);
    msg->addWidget(head);
    msg->addWidget(makeLabel(frame, "LabelMsg", QStringLiteral("Az adatok beemelése folyamatban!")));
    ProgressBarMsg = new QProgressBar(frame);
    ProgressBarMsg->setObjectName(QStringLiteral("ProgressBarMsg"));
    msg->addWidget(ProgressBarMsg);
    SpeedButtonMsgOk = makeButton(frame, "SpeedButtonMsgOk", QStringLiteral("Rendben"));
    msg->addWidget(SpeedButtonMsgOk, 0, Qt::AlignHCenter);
    PanelMsg->resize(360, PanelMsg->sizeHint().height());
    PanelMsg->hide();
    // ReadWorkbook shows this button only after a successful reading, so the panel can't be
    // dismissed by it while the work goes on.
    connect(SpeedButtonMsgOk, &QToolButton::clicked, PanelMsg, &QWidget::hide);

    core::RecordList::Config list;
    list.query = &ZQueryIE;
    list.fields = SampleFields(StageKey);
    list.source = &DataSourceIE;
    list.searchField = QStringLiteral("nev");
    SetUpList(list);
}

// Doesn't call the base class's FormShow, so a step added there won't reach this form unless it is
// repeated here.
void TFormVegyiminta_Import::FormShow()
{
    // The staging list is not reread at showing: the grid keeps what the
    // last reading of this run left.
    ApplyColors();
    SpeedButtonImport->show();
    SpeedButtonExport->hide();
    PanelMsg->hide();
}

void TFormVegyiminta_Import::resizeEvent(QResizeEvent* event)
{
    TFormSablon06::resizeEvent(event);
    placeMessagePanel();
}

// Keeps the panel at a fixed offset within a centred area 795 wide, but inside the form. A width
// of 1000 gives 102 + 271 = 373. At 400 the sum is 74, yet a panel 360 wide leaves room for 40
// only, so 40 is used. The inner qMax keeps the upper bound from falling below 0 when the form is
// narrower than the panel.
void TFormVegyiminta_Import::placeMessagePanel()
{
    const int left = (width() - 795) / 2 + 271;
    PanelMsg->move(qBound(0, left, qMax(0, width() - PanelMsg->width())), 108);
}

void TFormVegyiminta_Import::SpeedButtonFileClick()
{
    const QString fileName = ui::Dialogs::openFileName(QStringLiteral("Adat import fájl"), QStringLiteral("."),
                                                       QStringLiteral("Import fájl|*.xls;*.xlsx"));
    if (!fileName.isEmpty())
        ReadWorkbook(fileName);
}

// Replaces the content of the staging table with the first sheet of the workbook. Count, headers
// and all values are checked in memory first, and only then does the transaction begin, so a bad
// cell costs nothing. Failures inside the try block are shown to the user and give false; true
// means the new rows are stored and the list is reopened.
bool TFormVegyiminta_Import::ReadWorkbook(const QString& fileName)
{
    EditFile->setText(QDir::toNativeSeparators(fileName));
    EditFile->setCursorPosition(0);
    db::Connection& conn = dm().ZConnection;
    placeMessagePanel();
    ProgressBarMsg->setValue(0);
    SpeedButtonMsgOk->hide();
    PanelMsg->show();
    PanelMsg->raise();
    // repaint draws at once; the reading below keeps the event loop from running, so an ordinary
    // update would come too late.
    PanelMsg->repaint();
    try {
        // Lives inside the try block, so the wait cursor is gone before a catch branch opens its
        // dialog.
        ui::WaitCursor wait;
        const office::Workbook book = office::Workbook::open(fileName);
        const office::Sheet& sheet = book.sheet(0);

        // A1: the number of rows.
        const office::Cell a1 = sheet.cell(0, 0);
        bool whole = false;
        const qlonglong n = a1.text().trimmed().toLongLong(&whole);
        // A count of 0 is accepted and leads to an empty staging table.
        if (a1.type == office::Cell::Boolean || a1.type == office::Cell::Date || !whole || n < 0)
            throw ReadError(QStringLiteral("Az A1 cella nem egész szám: ") + a1.text());

        // The staging columns by name.
        QHash<QString, StageColumn> stage;
        {
            db::Query q(&conn);
            // Limited to the current schema, so a table of the same name in another schema adds no
            // columns.
            q.setSql(QStringLiteral("select column_name, data_type, character_maximum_length\n"
                                    "from information_schema.columns\n"
                                    "where table_schema = current_schema() and table_name = :t"));
            q.setParam(QStringLiteral("t"), StageTable);
            q.open();
            // The lower-case name is the key for the search, while the value keeps the database's
            // own spelling for the insert.
            for (q.first(); !q.eof(); q.next())
                stage.insert(q.field(0).asString().toLower(),
                             {q.field(0).asString(), q.field(1).asString(), int(q.field(2).asInteger())});
        }

        // Row 2: the column names up to the first empty cell.
        QVector<StageColumn> columns;
        // The first empty header ends the list, so anything to the right of a gap is ignored.
        for (int c = 0;; ++c) {
            QString name = sheet.cell(1, c).text().trimmed();
            if (name.isEmpty())
                break;
            name.truncate(50);
            // The first column is the sample table's key, and the staging table calls its own
            // "ie_" plus that name: fixdata_vegyianyag_minta_kod is looked up as
            // ie_fixdata_vegyianyag_minta_kod.
            const QString target = c == 0 ? QStringLiteral("ie_") + name : name;
            const auto it = stage.constFind(target.toLower());
            if (it == stage.constEnd())
                throw ReadError(QStringLiteral("A(z) %1 cella fejléce (%2) nem oszlopa a(z) %3 táblának!")
                                    .arg(core::ExcelColumnName(c) + QStringLiteral("2"), name, StageTable));
            columns << *it;
        }

        // Every value checked before anything is written.
        // Rows past the sheet's last are empty whatever A1 claims: a count
        // of a thousand million is not walked.
        const int last = int(std::min<qlonglong>(n + 2, sheet.rowCount()));
        ProgressBarMsg->setRange(0, int(std::min<qlonglong>(n, std::numeric_limits<int>::max())));
        QVector<QVector<QVariant>> rows;
        for (int r = 2; r < last; ++r) {
            // All values start out invalid, and an empty cell leaves its value so. The insert
            // below then omits that column and the table's default applies.
            QVector<QVariant> values(columns.size());
            bool any = false;
            for (int c = 0; c < columns.size(); ++c) {
                const office::Cell cell = sheet.cell(r, c);
                if (cell.isEmpty() || cell.text().isEmpty())
                    continue;
                bool ok = false;
                values[c] = toColumn(cell, columns[c], ok);
                if (!ok)
                    throw ReadError(QStringLiteral("A(z) %1. sor %2 oszlopának (%3) értéke nem megfelelő: %4")
                                        .arg(r + 1)
                                        .arg(core::ExcelColumnName(c), columns[c].name, cell.text()));
                any = true;
            }
            // Rows without any value are dropped, so a blank line between the data makes no empty
            // sample.
            if (any)
                rows << values;
        }

        conn.startTransaction();
        try {
            // PostgreSQL can roll back a truncate, so a failing insert brings the former staging
            // rows back. "restart identity" starts the key sequence anew, and "cascade" also
            // empties tables that refer to this one.
            conn.exec(QStringLiteral("truncate table ie_vegyianyag_minta restart identity cascade"));
            // Rows without a key of their own draw theirs after the keys the workbook gives.
            qlonglong givenMax = 0;
            // An empty key cell counts as 0 here and doesn't raise the maximum.
            for (int c = 0; c < columns.size(); ++c)
                if (columns[c].name.compare(StageKey, Qt::CaseInsensitive) == 0)
                    for (const QVector<QVariant>& values : std::as_const(rows))
                        givenMax = qMax(givenMax, values[c].toLongLong());
            // If the highest given key is 57, the next one drawn is 58. Without given keys the
            // restarted sequence is already right, and setval would refuse 0 for a sequence that
            // starts at 1.
            if (givenMax > 0)
                conn.exec(QStringLiteral("select setval('ie_vegyianyag_minta_ie_fixdata_vegyianyag_minta_kod_seq', $1)"),
                          {givenMax});
            int done = 0;
            // Each row gets its own statement, naming only the columns it fills. A row with just a
            // key and a name gives two columns and the values $1, $2.
            for (const QVector<QVariant>& values : std::as_const(rows)) {
                QStringList names, params;
                QVector<QVariant> args;
                for (int c = 0; c < columns.size(); ++c)
                    if (values[c].isValid()) {
                        names << columns[c].name;   // a column of the staging table, checked above
                        args << values[c];
                        // Taken after the append, so the number is the value's place counted from
                        // 1, as PostgreSQL expects.
                        params << QStringLiteral("$%1").arg(args.size());
                    }
                conn.exec(QStringLiteral("insert into ie_vegyianyag_minta (%1) values (%2)")
                              .arg(names.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))),
                          args);
                ProgressBarMsg->setValue(++done);
            }
            conn.commit();
        } catch (...) {
            // Undoes the truncate together with the inserts; the rethrow lets the outer catch
            // branches choose the message.
            conn.rollback();
            throw;
        }
    } catch (const office::Error& e) {
        PanelMsg->hide();
        ui::Dialogs::message(QString::fromUtf8(e.what()));
        return false;
    } catch (const ReadError& e) {
        PanelMsg->hide();
        ui::Dialogs::message(QString::fromUtf8(e.what()));
        return false;
    } catch (const db::Error& e) {
        PanelMsg->hide();
        ui::Dialogs::message(QString::fromUtf8(e.what()));
        return false;
    } catch (const std::exception&) {
        // Memory running out while the rows are checked, or any other
        // failure: nothing was written (the transaction was rolled back).
        PanelMsg->hide();
        ui::Dialogs::message(QStringLiteral("A fájl nem olvasható munkafüzetként: %1").arg(fileName));
        return false;
    }
    SpeedButtonMsgOk->show();
    // The open query still holds the rows from before the truncate, so it is opened again for the
    // grid to show the new ones.
    ZQueryIE.close();
    ZQueryIE.open();
    return true;
}

// Copies the marked staging rows into the sample table, all or none. With nothing marked, or
// before a workbook has been read and the query opened, it goes straight to the message and
// reports 0 rows.
void TFormVegyiminta_Import::SpeedButtonImportClick()
{
    int count = 0;
    const QVector<int> rows = MarkedRows();
    if (!rows.isEmpty() && ZQueryIE.isActive()) {
        ui::WaitCursor wait;
        db::Connection& conn = dm().ZConnection;
        db::Query target(&conn);
        // "where false" fetches no rows but still brings the column list, which is all that
        // appending needs.
        target.setSql(QStringLiteral("select * from fixdata_vegyianyag_minta where false"));
        target.updateTable = SampleTable;
        target.keyField = SampleKey;
        const bool prefix = CheckBoxImpJel->isChecked();
        // The bar shows count - 1: four rows give a range of 0 to 3, and the fourth post reaches
        // 3.
        ProgressBar->setRange(0, int(rows.size()) - 1);
        ProgressBar->setValue(0);
        conn.startTransaction();
        try {
            target.open();
            for (int row : rows) {
                target.append();
                for (int i = 0; i < ZQueryIE.fieldCount(); ++i) {
                    const QString name = ZQueryIE.field(i).name();
                    // The staging key is numbered for the staging table only and must not become a
                    // sample's key; masol is not carried over either.
                    if (name.compare(StageKey, Qt::CaseInsensitive) == 0 || name.compare(QLatin1String("masol"), Qt::CaseInsensitive) == 0)
                        continue;
                    db::Field* f = target.findField(name);
                    const QVariant v = ZQueryIE.valueAt(row, i);
                    // A column the sample table lacks is passed over, and so is a null, which
                    // leaves the new record's field untouched.
                    if (!f || !v.isValid() || v.isNull())
                        continue;
                    f->setValue(v);
                }
                // Marks the name as imported within the column's size. If that were 10, "abcdefgh"
                // would become "_Imp_abcde"; the end of the name is lost and not the mark.
                if (prefix) {
                    db::Field& nev = target.fieldByName(QStringLiteral("nev"));
                    QString text = QStringLiteral("_Imp_") + nev.asString();
                    if (nev.size() > 0)
                        text.truncate(nev.size());
                    nev.setValue(text);
                }
                // Comes after the copying, so what it sets wins over the c_ and m_ values brought
                // from the workbook.
                dm().SetAuditFields(target);
                target.post();
                ++count;
                ProgressBar->setValue(count - 1);
            }
            conn.commit();
        } catch (...) {
            // One failing row takes back those already posted. The marks stay, and the rethrow
            // skips the closing message, so no count is reported for rows that were not kept.
            conn.rollback();
            ProgressBar->setValue(0);
            throw;
        }
        // Done only after the commit, so pressing the button again doesn't import the same rows
        // twice.
        UnmarkAll();
    }
    ProgressBar->setValue(0);
    ui::Dialogs::message(QStringLiteral("Importálásra került ") + QString::number(count) + QStringLiteral(" adatsor!"));
}

void TFormVegyiminta_Import::SpeedButtonHelpClick()
{
    app().forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), HelpTopic}});
}

} // namespace risk
