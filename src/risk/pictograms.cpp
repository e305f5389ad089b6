/*
 * Builds tables of hazard codes that float over their parent widget, and writes the codes picked
 * there into text fields of a dataset's current row. TCodeTable lays out blocks of TCodeCell
 * labels; a double-click runs the cell's callback, which passes the code to AppendListItem for the
 * field last given to bind(). The functions that change a field go through beginEdit before they
 * touch it. A table starts hidden and ignores picks until it is bound to an active, non-empty
 * dataset. The remaining functions supply the tables' contents and load pictogram images from
 * disk.
 */
#include "risk/pictograms.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/ui/colors.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QFile>
#include <QGridLayout>
#include <QPainter>
#include <QSvgRenderer>

namespace risk {

namespace {

constexpr int HoverColor = 0x68B0F2;

// Edit state, with what the bound controls hold written into the row first,
// so that text typed and not yet stored is kept.
void beginEdit(db::DataSet& ds)
{
    if (!ds.isEditing())
        ds.edit();
    ds.updateRecord();
}

QString cut(const db::Field& f, const QString& text)
{
    // A size of 0 or less means no limit. The cut counts characters, not items: at size 10, "E,
    // F+, " plus "Xn, " is stored as "E, F+, Xn,".
    return f.size() > 0 ? text.left(f.size()) : text;
}

} // namespace

void AppendListItem(db::DataSet& ds, const QString& fieldName, const QString& item)
{
    beginEdit(ds);
    db::Field& f = ds.fieldByName(fieldName);
    // The separator stays at the end, so the next item can be joined on without looking at what is
    // there. Picking a code twice lists it twice.
    const QString text = (f.isNull() ? QString() : f.asString()) + item + QStringLiteral(", ");
    f.setValue(cut(f, text));
}

void AppendLine(db::DataSet& ds, const QString& fieldName, const QString& line)
{
    beginEdit(ds);
    db::Field& f = ds.fieldByName(fieldName);
    const QString old = f.asString();
    QString text = old;
    // An empty field gets no leading line break, and text already ending in one gets no second:
    // "a" and "a\n" both become "a\nb" when "b" is added.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    text += line;
    f.setValue(cut(f, text));
}

void ClearField(db::DataSet& ds, const QString& fieldName)
{
    beginEdit(ds);
    ds.fieldByName(fieldName).setValue(QVariant());
}

// --- cells -------------------------------------------------------------------

TCodeCell::TCodeCell(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    // Without this the label would not paint the palette's Window colour that paintState() sets.
    setAutoFillBackground(true);
    setMargin(2);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    paintState();
}

void TCodeCell::paintState()
{
    QPalette p = palette();
    p.setColor(QPalette::Window, ui::fromTColor(m_hovered ? HoverColor : ui::clInfoBk));
    setPalette(p);
}

void TCodeCell::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    paintState();
    QLabel::enterEvent(event);
}

void TCodeCell::leaveEvent(QEvent* event)
{
    m_hovered = false;
    paintState();
    QLabel::leaveEvent(event);
}

void TCodeCell::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Calling an empty std::function throws, so a cell with no handler has to be skipped here.
    if (!inert() && onDoubleClick)
        onDoubleClick(text());
    QLabel::mouseDoubleClickEvent(event);
}

// --- the table ---------------------------------------------------------------

TCodeTable::TCodeTable(const QVector<Block>& blocks, const QString& footer, QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, ui::fromTColor(ui::clInfoBk));
    setPalette(p);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setVerticalSpacing(1);
    grid->setHorizontalSpacing(4);
    int row = 0;
    QFont bold = font();
    bold.setBold(true);
    for (const Block& block : blocks) {
        // Columns of pairs take two grid columns each.
        int gridCol = 0;
        // First grid column of each block column: two columns of pairs give starts {0, 2} and a
        // width of 4. The first entry decides for its whole column, so a column should hold either
        // pairs or bare codes throughout.
        QVector<int> starts;
        for (const auto& column : block.columns) {
            starts << gridCol;
            const bool pairs = !column.isEmpty() && !column.first().name.isEmpty();
            gridCol += pairs ? 2 : 1;
        }
        if (!block.title.isEmpty()) {
            auto* title = new QLabel(block.title, this);
            title->setFont(bold);
            title->setAlignment(Qt::AlignCenter);
            grid->addWidget(title, row++, 0, 1, qMax(1, gridCol));
        }
        if (!block.headings.isEmpty()) {
            int c = 0;
            for (int i = 0; i < block.columns.size(); ++i) {
                const bool pairs = !block.columns[i].isEmpty() && !block.columns[i].first().name.isEmpty();
                for (int k = 0; k < (pairs ? 2 : 1); ++k) {
                    // k restarts at 0 for every column, so two headings repeat over each pair of
                    // grid columns, while a column of bare codes takes the first heading.
                    auto* h = new QLabel(block.headings.value(k % block.headings.size()), this);
                    h->setFont(bold);
                    grid->addWidget(h, row, c++);
                }
            }
            ++row;
        }
        int rows = 0;
        for (int i = 0; i < block.columns.size(); ++i) {
            const auto& column = block.columns[i];
            for (int r = 0; r < column.size(); ++r) {
                auto* cell = new TCodeCell(column[r].code, this);
                // The dataset and field are read at the time of the click, so bind() may come
                // after construction or be repeated. The QPointer turns null if the dataset is
                // destroyed first.
                cell->onDoubleClick = [this](const QString& code) {
                    if (m_ds && m_ds->isActive() && !m_ds->isEmpty())
                        AppendListItem(*m_ds, m_field, code);
                };
                m_cells << cell;
                grid->addWidget(cell, row + r, starts[i]);
                if (!column[r].name.isEmpty())
                    grid->addWidget(new QLabel(column[r].name, this), row + r, starts[i] + 1);
            }
            rows = qMax(rows, int(column.size()));
        }
        // Columns of a block start on the same row, so the row moves on only now, by the longest
        // column. A heading and two columns of five take rows 0 to 5, and the next block starts at
        // 6.
        row += rows;
    }
    auto* foot = new QLabel(footer, this);
    foot->setWordWrap(true);
    // Placed after all blocks, when columnCount() covers the widest of them.
    grid->addWidget(foot, row, 0, 1, grid->columnCount());
    adjustSize();
    hide();
}

void TCodeTable::bind(db::DataSet* ds, const QString& fieldName)
{
    m_ds = ds;
    m_field = fieldName;
}

TCodeCell* TCodeTable::cell(const QString& code) const
{
    // The match is exact and case-sensitive; if blocks share a code, the cell added first is
    // returned.
    for (TCodeCell* c : m_cells)
        if (c->text() == code)
            return c;
    return nullptr;
}

void TCodeTable::toggleAt(int left, int top)
{
    // When the table is showing, the position is ignored and the call only hides it. Otherwise
    // negative coordinates are moved to 0, while the right and bottom edges are not limited.
    if (isVisible()) {
        hide();
        return;
    }
    move(qMax(0, left), qMax(0, top));
    show();
    raise();
}

// --- the tables' contents ----------------------------------------------------

QVector<TCodeTable::Entry> DangerSymbols()
{
    return {{QStringLiteral("E"), QStringLiteral("Robbanásveszélyes")},
            {QStringLiteral("O"), QStringLiteral("Égést elősegítő, oxidáló")},
            {QStringLiteral("F+"), QStringLiteral("Fokozottan tűzveszélyes")},
            {QStringLiteral("F"), QStringLiteral("Tűzveszélyes")},
            {QStringLiteral("T+"), QStringLiteral("Nagyon mérgezőek")},
            {QStringLiteral("T"), QStringLiteral("Mérgezőek")},
            {QStringLiteral("Xn"), QStringLiteral("Ártalmasak")},
            {QStringLiteral("C"), QStringLiteral("Maró (korrózív) anyagok")},
            {QStringLiteral("Xi"), QStringLiteral("Ingerlő, irritáló anyagok")},
            {QStringLiteral("N"), QStringLiteral("Környezetkárosítók")}};
}

QVector<TCodeTable::Entry> GhsPictograms()
{
    // The "-" entry brings the list to ten, so both halves have five rows; its cell is inert and
    // adds nothing to the field.
    return {{QStringLiteral("GHS01"), QStringLiteral("Robbanásveszélyes")},
            {QStringLiteral("GHS02"), QStringLiteral("Tűzveszély")},
            {QStringLiteral("GHS03"), QStringLiteral("Oxidáló anyag")},
            {QStringLiteral("GHS04"), QStringLiteral("Gáz, nyomás alatt")},
            {QStringLiteral("GHS05"), QStringLiteral("Maró (korrózív) anyagok")},
            {QStringLiteral("GHS06"), QStringLiteral("Mérgező anyag")},
            {QStringLiteral("GHS07"), QStringLiteral("Figyelmeztető jelzés")},
            {QStringLiteral("GHS08"), QStringLiteral("Egészségkárosító anyag")},
            {QStringLiteral("GHS09"), QStringLiteral("Környezetkárosító anyag")},
            {QStringLiteral("-"), QStringLiteral("-")}};
}

namespace {
TCodeTable::Block halves(const QString& title, const QVector<TCodeTable::Entry>& entries)
{
    // Rounds up, so the left column takes the extra entry: 9 entries split into 5 and 4.
    const int half = int(entries.size() + 1) / 2;
    return {title, {QStringLiteral("Veszélyjel"), QStringLiteral("Megnevezés")}, {entries.mid(0, half), entries.mid(half)}};
}
} // namespace

QVector<TCodeTable::Block> GhsBlock()
{
    return {halves(QString(), GhsPictograms())};
}

QVector<TCodeTable::Block> DangerAndGhsBlocks()
{
    return {halves(QString(), DangerSymbols()), halves(QString(), GhsPictograms())};
}

QString GhsPicturePath(int n)
{
    // arg() applies to the literal before the join, so a "%1" in the directory path is left alone.
    // The number is padded to two digits: 3 gives GHS03.svg.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/GHS%1.svg").arg(n, 2, 10, QLatin1Char('0'));
}

QPixmap GhsPixmap(int n, int size)
{
    const QString path = GhsPicturePath(n);
    if (!QFile::exists(path))
        return {};
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    QPixmap pixmap(size, size);
    // A new QPixmap has undefined content, so it is cleared before the drawing goes on top.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

} // namespace risk
