#pragma once
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QVector>
#include <functional>

#include "platform/db/dataset.h"

namespace risk {

// Appends `item` and ", " to a text field of the current row (edit state
// first; a null field becomes item + ", "), cut to the column's width. The
// pictogram and hazard-nature tables fill their fields this way.
void AppendListItem(db::DataSet& ds, const QString& fieldName, const QString& item);
// Adds `line` as a new last line of a memo field (edit state first), cut to
// the column's width when it has one.
void AppendLine(db::DataSet& ds, const QString& fieldName, const QString& line);
// Empties a field (edit state first).
void ClearField(db::DataSet& ds, const QString& fieldName);

// One cell of a code table: info-background, colour $68B0F2 under the mouse
// pointer; a double-click on a cell other than "-" hands its text on.
class TCodeCell : public QLabel {
    Q_OBJECT
public:
    TCodeCell(const QString& text, QWidget* parent);
    bool inert() const { return text() == QLatin1String("-"); }
    bool hovered() const { return m_hovered; }
    std::function<void(const QString&)> onDoubleClick;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void paintState();
    bool m_hovered = false;
};

// A floating table of codes to pick by double-click: the danger symbols and
// GHS pictograms beside `veszely`, the hazard natures beside
// `veszely_jelleg`. Each block has a heading row and its cells in columns;
// a column of pairs shows the code cell with its name beside it.
class TCodeTable : public QFrame {
    Q_OBJECT
public:
    struct Entry {
        QString code;
        QString name;   // "": the cell alone
    };
    struct Block {
        QString title;                  // "": no title row
        QStringList headings;           // per column of the block, e.g. {"Veszélyjel", "Megnevezés"} for pairs
        QVector<QVector<Entry>> columns;
    };

    TCodeTable(const QVector<Block>& blocks, const QString& footer, QWidget* parent);

    // Double-clicking a cell appends its code to `fieldName` of the current row of `ds`.
    void bind(db::DataSet* ds, const QString& fieldName);
    // The cell with this text (nullptr when none).
    TCodeCell* cell(const QString& code) const;
    const QVector<TCodeCell*>& cells() const { return m_cells; }
    // Shows or hides the table at (left, top) of its parent, in front.
    void toggleAt(int left, int top);

private:
    QVector<TCodeCell*> m_cells;
    QPointer<db::DataSet> m_ds;
    QString m_field;
};

// The danger symbols of the earlier labelling and the nine GHS pictograms.
QVector<TCodeTable::Entry> DangerSymbols();
QVector<TCodeTable::Entry> GhsPictograms();   // GHS01 .. GHS09 and "-"
// The pictogram table of the samples (GHS only) and of the chemicals (both blocks).
QVector<TCodeTable::Block> GhsBlock();
QVector<TCodeTable::Block> DangerAndGhsBlocks();
inline const QString PictogramFooter =
    QStringLiteral("A veszélyjelre a bal egér gombbal kettőt kattintva felvehető az adott jelölés!");
inline const QString PictogramHint =
    QStringLiteral("Az információs gombra kattintva megjeleníthető a veszélyjel tábla!");

// The file of pictogram GHS0n (1..9): Picture/GHS0n.svg beside the program.
QString GhsPicturePath(int n);
// That picture drawn at `size` pixels; a null pixmap when the file is missing.
QPixmap GhsPixmap(int n, int size);

} // namespace risk
