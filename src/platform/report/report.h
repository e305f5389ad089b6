#pragma once
#include "document.h"
#include "style.h"

#include <QImage>
#include <QRectF>
#include <QVariant>
#include <QVector>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace db {
class DataSet;
}

// The report engine. A Report is a page setup and bands of elements; prepare()
// lays it out into a Document of pages. A short example, a list with a title:
//
//   report::Report r;
//   r.setDataSet(&query);
//   r.addBand(BandKind::Title, 12).addText("Gyógyszerek", {0, 2, 190, 8}, arial(16, Bold), Qt::AlignHCenter);
//   auto& d = r.addBand(BandKind::Detail, 6);
//   d.addField("nev", {0, 0, 90, 5}, arial(10, Bold));
//   d.addMemoField("megjegyzes", {95, 0, 95, 5});          // wraps and makes the row taller
//   r.addBand(BandKind::PageFooter, 8).addSysData(SysData::PageNumber, {170, 2, 20, 5});
//   report::Document doc = r.prepare();
namespace report {

enum class Paper { A4, Letter, PrinterDefault, Custom };
enum class Orientation { Portrait, Landscape };

struct PageSetup {
    Paper paper = Paper::A4;
    Orientation orientation = Orientation::Portrait;
    QSizeF customSize;           // mm, portrait, for Paper::Custom
    double left = 10, top = 10, right = 10, bottom = 10;   // margins, mm

    QSizeF size() const;         // mm, as oriented
    double bandWidth() const { return size().width() - left - right; }
};

enum class BandKind {
    Title,          // once, at the top of the report's first page
    PageHeader,     // top of every page
    ColumnHeader,   // under the page header (and the title) on every page
    GroupHeader,    // when the group's value changes (addGroupHeader)
    Detail,         // once per row of the report's dataset (once when it has none)
    SubDetail,      // per detail row, once per row of its own dataset (addSubDetail)
    GroupFooter,    // after the last row of a group (addGroupFooter)
    Summary,        // after the last row
    PageFooter,     // bottom of every page
    Child           // right after the band it belongs to (Band::addChild)
};

enum class ElementKind { Text, Field, Memo, RichText, Line, Rect, Ellipse, Image, SysData, CheckBox, Boxes, Aggregate };
enum class SysData { PageNumber, PageCount, PageOfPages, Date, Time, DateTime };
enum class Mark { Tick, Cross };
enum class Aggregate { Sum, Count, Min, Max, Average };
enum class Pad { None, Left, Right };
// What a one-line text (text, field, total) does when its value holds line
// breaks or is wider than its box: wrap inside the box's width and make the
// band taller, as a memo does, or stay on one line cut at the box's edge
// (for boxes whose size the printed form fixes, as a table cell of a form).
enum class Overflow { Wrap, Clip };

// One character a box: which characters of the value go into the boxes and
// how the boxes are grouped. Padding comes first, then the positions pick
// the characters; a position beyond the text leaves its box blank.
struct Boxes {
    QVector<int> groups{1};      // boxes per group; a separator is printed between groups
    QVector<int> positions;      // 1-based character of the value for each box; empty: 1, 2, 3, ...
    Pad pad = Pad::None;
    int padTo = 0;               // pad the value with padChar up to this many characters
    QChar padChar = QLatin1Char('0');
    bool padEmpty = true;        // false: an empty value stays empty (all boxes blank)
    bool clip = false;           // cut the padded value to padTo characters
    double boxWidth = 5, boxHeight = 6;   // mm
    double groupGap = 4;         // mm between two groups
    QString separator = QStringLiteral("-");   // printed in the gap; empty for none

    int count() const;           // number of boxes
    double width() const;        // mm
    // The character of each box (' ' for a blank box), count() long.
    QString pick(const QString& value) const;
    // Left edge of box i (0-based) from the group's left, mm.
    double boxLeft(int i) const;
};

// "1-8,10,12-13" -> 1..8, 10, 12, 13
QVector<int> charPositions(const QString& spec);

struct Accumulator {
    double sum = 0, min = 0, max = 0;
    int count = 0;

    void add(double v);
    void reset() { *this = Accumulator(); }
    double value(Aggregate function) const;
};

class Band;

// An element of a band. Positions are in mm from the band's top-left corner.
// Before-print hooks change what they need (text, visible, frame, underline,
// checked, image) for the band being printed.
struct Element {
    ElementKind kind = ElementKind::Text;
    QString name;                // optional; shows up on the laid-out items
    QRectF rect;                 // Line: from topLeft to bottomRight
    QString text;                // Text, Memo, RichText (HTML or plain); Boxes value; SysData prefix
    QString field;               // the dataset field shown (Field, Memo, RichText, Image, CheckBox, Boxes, Aggregate)
    db::DataSet* dataSet = nullptr;            // the field's dataset when not the band's
    std::function<QString(const QVariant&)> format; // value -> text (fields, aggregates, date and time)
    std::function<QString(int page, int pages)> pageFormat; // page number texts
    Font font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    Overflow overflow = Overflow::Wrap;   // Text, Field, Aggregate: a value too long for one line of the box
    bool visible = true;
    int frame = NoSide;          // Side flags: frame drawn around the element
    Pen pen;                     // lines, shapes, frames, boxes, tick marks
    QColor fill;                 // shapes; background of a text (invalid: none)
    int rotation = 0;            // text: 0, 90 (reads bottom up) or 270
    QImage image;                // Image: the picture ...
    QString imagePath;           // ... or a file read each time the band prints
    bool keepAspect = true;      // Image: fit into the rect keeping its proportions
    SysData sysData = SysData::PageNumber;
    Mark mark = Mark::Tick;
    bool checked = false;        // CheckBox without field
    Boxes boxes;
    Aggregate aggregate = Aggregate::Sum;
    int decimals = 0;            // Aggregate text
    Accumulator totals;          // Aggregate: rows counted since the last reset

    void setUnderline(bool on) { font.style = on ? font.style | Underline : font.style & ~Underline; }
    bool underline() const { return font.underline(); }
    double total() const { return totals.value(aggregate); }
};

class Report;

class Band {
public:
    Band(Report& report, BandKind kind, double height);
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    BandKind kind() const { return m_kind; }
    Report& report() const { return m_report; }

    double height;               // mm, grows with memo and rich-text contents
    bool enabled = true;         // false: never printed
    bool newPageBefore = false;  // start a new page before this band (unless the page is still empty)
    int frame = NoSide;          // frame around the band
    Pen framePen;
    // Runs before each printing of the band; returning false skips it this time.
    std::function<bool(Band&)> beforePrint;
    // SubDetail: its rows. Other bands read the report's dataset.
    db::DataSet* dataSet = nullptr;
    // GroupHeader: the value whose change starts a new group.
    std::function<QVariant()> groupValue;
    // Added to the position of the elements added from now on (to add one
    // block of elements several times, as two copies on a page).
    QPointF origin;

    // One line of text; a text or value with line breaks or wider than the box
    // wraps and makes the band taller (or is cut at the box: Element::overflow).
    Element& addText(const QString& text, const QRectF& rect, const Font& font = {},
                     Qt::Alignment align = Qt::AlignLeft);
    Element& addField(const QString& field, const QRectF& rect, const Font& font = {},
                      Qt::Alignment align = Qt::AlignLeft);
    // Word-wrapped text that makes the band taller when it needs more room.
    Element& addMemo(const QString& text, const QRectF& rect, const Font& font = {},
                     Qt::Alignment align = Qt::AlignLeft);
    Element& addMemoField(const QString& field, const QRectF& rect, const Font& font = {},
                          Qt::Alignment align = Qt::AlignLeft);
    // HTML or plain text (RTF through the installed converter); grows, and splits across pages.
    Element& addRichText(const QString& content, const QRectF& rect, const Font& font = {});
    Element& addRichTextField(const QString& field, const QRectF& rect, const Font& font = {});
    Element& addHLine(double x, double y, double width, const Pen& pen = {});
    Element& addVLine(double x, double y, double height, const Pen& pen = {});
    Element& addLine(const QPointF& from, const QPointF& to, const Pen& pen = {});
    Element& addRect(const QRectF& rect, const Pen& pen = {}, const QColor& fill = {});
    Element& addEllipse(const QRectF& rect, const Pen& pen = {}, const QColor& fill = {});
    Element& addImage(const QImage& image, const QRectF& rect);
    Element& addImageFile(const QString& path, const QRectF& rect);
    Element& addImageField(const QString& field, const QRectF& rect);   // BMP, PNG or JPEG bytes
    // Page number, page count ("N / M" for PageOfPages), date or time, after `prefix`.
    Element& addSysData(SysData what, const QRectF& rect, const Font& font = {},
                        Qt::Alignment align = Qt::AlignLeft, const QString& prefix = {});
    // A framed box with a tick or cross when the bool field (or `checked`) is true.
    Element& addCheckBox(const QString& field, const QRectF& rect, Mark mark = Mark::Tick);
    // One character a box from the field (or from `text`, set in a hook), top-left at `at`.
    Element& addBoxes(const QString& field, const QPointF& at, const Boxes& boxes, const Font& font = {});
    // Sum, count, ... of a field over the rows since the last reset (a group
    // footer resets its totals after printing; other bands never reset).
    Element& addAggregate(Aggregate function, const QString& field, const QRectF& rect,
                          const Font& font = {}, Qt::Alignment align = Qt::AlignRight);

    // A band printed right after this one (when this one printed).
    Band& addChild(double height);
    Band* child() const { return m_child.get(); }
    // SubDetail: bands printed before its first and after its last row (none when it has no rows).
    Band& addHeader(double height);
    Band& addFooter(double height);
    Band* header() const { return m_header.get(); }
    Band* footer() const { return m_footer.get(); }
    // GroupHeader: its footer (addGroupFooter).
    Band* groupFooter() const { return m_groupFooter; }

    std::deque<Element>& elements() { return m_elements; }
    const std::deque<Element>& elements() const { return m_elements; }
    Element* element(const QString& name);

private:
    friend class Report;
    Element& add(Element e);

    Report& m_report;
    BandKind m_kind;
    std::deque<Element> m_elements;
    std::unique_ptr<Band> m_child, m_header, m_footer;
    Band* m_groupFooter = nullptr;
};

class Layouter;

class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    PageSetup page;
    QString title;
    bool printFirstPageHeader = true;
    bool printLastPageFooter = true;
    // Runs when preparing starts (fill labels from the current rows); false leaves the report out.
    std::function<bool(Report&)> beforePrint;

    // The detail band's rows; walked from the first row, position restored afterwards.
    void setDataSet(db::DataSet* dataSet) { m_dataSet = dataSet; }
    db::DataSet* dataSet() const { return m_dataSet; }

    // Title, PageHeader, ColumnHeader, Detail, Summary or PageFooter; several
    // bands of one kind print in the order they were added.
    Band& addBand(BandKind kind, double height);
    // Groups nest in the order they are added (the first is the outermost).
    Band& addGroupHeader(const QString& field, double height);
    Band& addGroupHeader(std::function<QVariant()> value, double height);
    Band& addGroupFooter(Band& groupHeader, double height);
    // Rows of another dataset printed after each detail row (once when the report has no dataset).
    Band& addSubDetail(db::DataSet& dataSet, double height);

    std::vector<Band*> bands(BandKind kind) const;
    Band* band(BandKind kind) const;      // the first of that kind

    // The page being laid out, counted over the whole composite (for hooks).
    int pageNumber() const;

    Document prepare();
    // Prepares and shows the document through the registered preview; returns when it closed.
    void preview();

private:
    friend class Layouter;
    std::vector<std::unique_ptr<Band>> m_bands;
    db::DataSet* m_dataSet = nullptr;
    Layouter* m_layouter = nullptr;
};

// Several reports laid out one after the other into one document, with one
// page numbering. onAddReports fills the list at the start of each prepare().
class CompositeReport {
public:
    QString title;               // the first report's title when empty
    std::function<void(CompositeReport&)> onAddReports;

    void add(Report& report) { m_reports.push_back(&report); }
    void clear() { m_reports.clear(); }
    const std::vector<Report*>& reports() const { return m_reports; }

    Document prepare();
    void preview();

private:
    std::vector<Report*> m_reports;
};

// Where preview() sends the documents: the application registers its preview window here.
class PreviewInterface {
public:
    virtual ~PreviewInterface() = default;
    // Shows the document without waiting.
    virtual void show(std::shared_ptr<const Document> document) = 0;
    // Shows the document and returns when its window closed.
    virtual int showModal(std::shared_ptr<const Document> document) = 0;
};
void setPreviewInterface(PreviewInterface* preview);
PreviewInterface* previewInterface();
// Shows a prepared document modally through the registered preview (report::Error when none is).
void preview(Document document);

} // namespace report
