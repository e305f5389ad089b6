/*
 * Builds a report from bands and elements and has a Layouter turn it into a Document. Report
 * creates and owns its top-level bands, while a band owns its elements, its children and its own
 * header and footer. The building calls return references, so callers can go on adjusting what
 * they added until prepare() runs. A composite feeds several reports to one Layouter. preview()
 * hands the finished document to the registered window, which must be set first.
 */
#include "report.h"
#include "layouter.h"

#include "platform/db/dataset.h"

#include <QPageSize>
#include <QPrinterInfo>
#include <cmath>

namespace report {

// --- page setup ---------------------------------------------------------------

QSizeF PageSetup::size() const
{
    // The sheet is worked out upright first and turned only at the end, so the orientation is
    // applied once for every paper kind.
    QSizeF portrait;
    switch (paper) {
    case Paper::A4: portrait = {210, 297}; break;
    case Paper::Letter: portrait = {215.9, 279.4}; break;
    case Paper::Custom: portrait = customSize; break;
    case Paper::PrinterDefault: {
        const QPageSize ps = QPrinterInfo::defaultPrinter().defaultPageSize();
        // Falls back to A4 when there is no default printer or it reports no usable size.
        portrait = ps.isValid() ? ps.size(QPageSize::Millimeter) : QSizeF(210, 297);
        break;
    }
    }
    // Evens out sizes given sideways: a custom 300 x 200 becomes 200 x 300, and landscape then
    // gives 300 x 200 again.
    if (portrait.width() > portrait.height())
        portrait.transpose();
    return orientation == Orientation::Landscape ? portrait.transposed() : portrait;
}

// --- boxes --------------------------------------------------------------------

int Boxes::count() const
{
    int n = 0;
    for (int g : groups)
        n += g;
    return n;
}

// Counts the groups that end before box i, since each of them adds one gap. With groups {3, 2} and
// the default sizes, box 3 opens the second group: 3 * 5 + 1 * 4 = 19 mm.
double Boxes::boxLeft(int i) const
{
    int group = 0, seen = 0;
    for (int g : groups) {
        if (i < seen + g)
            break;
        seen += g;
        ++group;
    }
    return i * boxWidth + group * groupGap;
}

double Boxes::width() const
{
    // Gaps lie only between groups, so there is one fewer than groups: {3, 2} gives 5 * 5 + 1 * 4
    // = 29 mm. The max keeps an empty group list at 0.
    return count() * boxWidth + std::max(0, int(groups.size()) - 1) * groupGap;
}

// The result has exactly one character per box, so it can be indexed by box number whatever the
// length of the value.
QString Boxes::pick(const QString& value) const
{
    QString v = value;
    if (pad != Pad::None && padTo > 0 && (padEmpty || !v.isEmpty()) && v.size() < padTo) {
        // With padTo 5 and the default padChar, "42" becomes "00042" padded left and "42000"
        // padded right. The size check above keeps the fill length positive.
        const QString fill(padTo - v.size(), padChar);
        v = pad == Pad::Left ? fill + v : v + fill;
    }
    if (clip && padTo > 0)
        v = v.left(padTo);
    const int n = count();
    QString out(n, QLatin1Char(' '));
    for (int i = 0; i < n; ++i) {
        // Without positions, box i takes character i + 1. When positions are given but fewer than
        // the boxes, the remaining boxes get 0, which the next check leaves blank.
        const int pos = positions.isEmpty() ? i + 1 : (i < positions.size() ? positions[i] : 0);
        if (pos >= 1 && pos <= v.size())
            out[i] = v[pos - 1];
    }
    return out;
}

// Empty parts are skipped and spaces around a part are ignored. A reversed range such as "5-3"
// adds nothing, and a part that isn't a number becomes 0, which pick() shows as a blank box.
QVector<int> charPositions(const QString& spec)
{
    QVector<int> out;
    for (const QString& part : spec.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList ends = part.trimmed().split(QLatin1Char('-'));
        const int from = ends.value(0).toInt();
        const int to = ends.size() > 1 ? ends[1].toInt() : from;
        for (int i = from; i <= to; ++i)
            out << i;
    }
    return out;
}

// --- totals -------------------------------------------------------------------

void Accumulator::add(double v)
{
    // The first value replaces the initial zeros; otherwise the minimum of 5 and 3 would come out
    // as 0. The count is raised last because both tests depend on it.
    min = count == 0 ? v : std::min(min, v);
    max = count == 0 ? v : std::max(max, v);
    sum += v;
    ++count;
}

double Accumulator::value(Aggregate function) const
{
    switch (function) {
    case Aggregate::Sum: return sum;
    case Aggregate::Count: return count;
    case Aggregate::Min: return min;
    case Aggregate::Max: return max;
    // No rows give an average of 0 rather than a division by zero.
    case Aggregate::Average: return count ? sum / count : 0;
    }
    return 0;
}

// --- band ---------------------------------------------------------------------

Band::Band(Report& report, BandKind kind, double h) : height(h), m_report(report), m_kind(kind) {}

// Every add function ends up here, so origin and the default vertical centring apply to all
// elements. The origin is added once, at this moment; changing it later doesn't move elements
// already added.
Element& Band::add(Element e)
{
    e.rect.translate(origin);
    if (!(e.align & Qt::AlignVertical_Mask))
        e.align |= Qt::AlignVCenter;
    // Adding at the end of a deque leaves references to its elements valid, so callers can keep
    // those returned earlier.
    m_elements.push_back(std::move(e));
    return m_elements.back();
}

// Returns the first element with this name, or null; names need not be unique.
Element* Band::element(const QString& name)
{
    for (Element& e : m_elements)
        if (e.name == name)
            return &e;
    return nullptr;
}

Element& Band::addText(const QString& text, const QRectF& rect, const Font& font, Qt::Alignment align)
{
    Element e;
    e.kind = ElementKind::Text;
    e.text = text;
    e.rect = rect;
    e.font = font;
    e.align = align;
    return add(std::move(e));
}

// Changes the stored element through the reference addText() returns, a pattern most of the field
// variants below follow.
Element& Band::addField(const QString& field, const QRectF& rect, const Font& font, Qt::Alignment align)
{
    Element& e = addText({}, rect, font, align);
    e.kind = ElementKind::Field;
    e.field = field;
    return e;
}

Element& Band::addMemo(const QString& text, const QRectF& rect, const Font& font, Qt::Alignment align)
{
    // Keeps only the horizontal part of the alignment and forces the top, so that the text starts
    // at the upper edge and grows downwards.
    Element& e = addText(text, rect, font, (align & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
    e.kind = ElementKind::Memo;
    return e;
}

Element& Band::addMemoField(const QString& field, const QRectF& rect, const Font& font, Qt::Alignment align)
{
    Element& e = addMemo({}, rect, font, align);
    e.field = field;
    return e;
}

Element& Band::addRichText(const QString& content, const QRectF& rect, const Font& font)
{
    Element& e = addText(content, rect, font, Qt::AlignLeft | Qt::AlignTop);
    e.kind = ElementKind::RichText;
    return e;
}

Element& Band::addRichTextField(const QString& field, const QRectF& rect, const Font& font)
{
    Element& e = addRichText({}, rect, font);
    e.field = field;
    return e;
}

Element& Band::addLine(const QPointF& from, const QPointF& to, const Pen& pen)
{
    Element e;
    e.kind = ElementKind::Line;
    // The corners are kept as given, not normalised, so a line running up or to the left has a
    // negative height or width, and its direction is preserved.
    e.rect = QRectF(from, to);
    e.pen = pen;
    return add(std::move(e));
}

Element& Band::addHLine(double x, double y, double width, const Pen& pen)
{
    return addLine({x, y}, {x + width, y}, pen);
}

Element& Band::addVLine(double x, double y, double height, const Pen& pen)
{
    return addLine({x, y}, {x, y + height}, pen);
}

Element& Band::addRect(const QRectF& rect, const Pen& pen, const QColor& fill)
{
    Element e;
    e.kind = ElementKind::Rect;
    e.rect = rect;
    e.pen = pen;
    e.fill = fill;
    return add(std::move(e));
}

Element& Band::addEllipse(const QRectF& rect, const Pen& pen, const QColor& fill)
{
    Element& e = addRect(rect, pen, fill);
    e.kind = ElementKind::Ellipse;
    return e;
}

Element& Band::addImage(const QImage& image, const QRectF& rect)
{
    Element e;
    e.kind = ElementKind::Image;
    e.image = image;
    e.rect = rect;
    return add(std::move(e));
}

Element& Band::addImageFile(const QString& path, const QRectF& rect)
{
    Element& e = addImage({}, rect);
    e.imagePath = path;
    return e;
}

Element& Band::addImageField(const QString& field, const QRectF& rect)
{
    Element& e = addImage({}, rect);
    e.field = field;
    return e;
}

Element& Band::addSysData(SysData what, const QRectF& rect, const Font& font, Qt::Alignment align,
                          const QString& prefix)
{
    Element& e = addText(prefix, rect, font, align);
    e.kind = ElementKind::SysData;
    e.sysData = what;
    return e;
}

Element& Band::addCheckBox(const QString& field, const QRectF& rect, Mark mark)
{
    Element e;
    e.kind = ElementKind::CheckBox;
    e.field = field;
    e.rect = rect;
    e.mark = mark;
    e.frame = AllSides;
    return add(std::move(e));
}

Element& Band::addBoxes(const QString& field, const QPointF& at, const Boxes& boxes, const Font& font)
{
    Element e;
    e.kind = ElementKind::Boxes;
    e.field = field;
    e.boxes = boxes;
    // The size is computed from the boxes now. Changing the element's boxes afterwards doesn't
    // update its rect. Groups {3, 2} with the default sizes make it 29 x 6 mm.
    e.rect = QRectF(at, QSizeF(boxes.width(), boxes.boxHeight));
    e.font = font;
    e.align = Qt::AlignCenter;
    return add(std::move(e));
}

Element& Band::addAggregate(Aggregate function, const QString& field, const QRectF& rect, const Font& font,
                            Qt::Alignment align)
{
    Element& e = addText({}, rect, font, align);
    e.kind = ElementKind::Aggregate;
    e.aggregate = function;
    e.field = field;
    return e;
}

// Appends to the end of the chain of children, so repeated calls on the same band add bands one
// after another instead of replacing the first child.
Band& Band::addChild(double h)
{
    Band* last = this;
    while (last->m_child)
        last = last->m_child.get();
    last->m_child = std::make_unique<Band>(m_report, BandKind::Child, h);
    return *last->m_child;
}

// A second call replaces the earlier header and destroys it, so references to the old one must not
// be used any more. addFooter() works the same way.
Band& Band::addHeader(double h)
{
    m_header = std::make_unique<Band>(m_report, BandKind::GroupHeader, h);
    return *m_header;
}

Band& Band::addFooter(double h)
{
    m_footer = std::make_unique<Band>(m_report, BandKind::GroupFooter, h);
    return *m_footer;
}

// --- report -------------------------------------------------------------------

Report::Report() = default;
Report::~Report() = default;

Band& Report::addBand(BandKind kind, double h)
{
    // These kinds need a link or a value that this function can't supply, such as a group's value
    // or a sub-detail's dataset.
    if (kind == BandKind::GroupHeader || kind == BandKind::GroupFooter || kind == BandKind::SubDetail
        || kind == BandKind::Child)
        throw Error(QStringLiteral("Csoport-, al- és gyermeksáv a saját függvényével vehető fel"));
    // Each band is held by pointer, so references handed out stay valid when the vector grows.
    m_bands.push_back(std::make_unique<Band>(*this, kind, h));
    return *m_bands.back();
}

Band& Report::addGroupHeader(const QString& field, double h)
{
    Band& b = addGroupHeader(std::function<QVariant()>(), h);
    // The dataset is looked up at each call, not captured, so setDataSet() may come after this.
    // Capturing this is sound because a Report can't be copied. Without a current row the value is
    // a null QVariant.
    b.groupValue = [this, field]() -> QVariant {
        if (!m_dataSet || !m_dataSet->isActive() || m_dataSet->isEmpty())
            return {};
        return m_dataSet->fieldByName(field).value();
    };
    return b;
}

Band& Report::addGroupHeader(std::function<QVariant()> value, double h)
{
    m_bands.push_back(std::make_unique<Band>(*this, BandKind::GroupHeader, h));
    m_bands.back()->groupValue = std::move(value);
    return *m_bands.back();
}

Band& Report::addGroupFooter(Band& groupHeader, double h)
{
    m_bands.push_back(std::make_unique<Band>(*this, BandKind::GroupFooter, h));
    // The report owns the footer; the header only points to it.
    groupHeader.m_groupFooter = m_bands.back().get();
    return *m_bands.back();
}

Band& Report::addSubDetail(db::DataSet& dataSet, double h)
{
    m_bands.push_back(std::make_unique<Band>(*this, BandKind::SubDetail, h));
    // The dataset is not owned and must outlive its use by the band.
    m_bands.back()->dataSet = &dataSet;
    return *m_bands.back();
}

// Keeps the order in which the bands were added, which also decides the printing order and how
// groups nest.
std::vector<Band*> Report::bands(BandKind kind) const
{
    std::vector<Band*> out;
    for (const auto& b : m_bands)
        if (b->kind() == kind)
            out.push_back(b.get());
    return out;
}

Band* Report::band(BandKind kind) const
{
    for (const auto& b : m_bands)
        if (b->kind() == kind)
            return b.get();
    return nullptr;
}

// Gives 0 while no layouter is attached to the report.
int Report::pageNumber() const
{
    return m_layouter ? m_layouter->pageNumber() : 0;
}

// finish() is separate from run() because a composite runs several reports before finishing; here
// it follows the single run and must come before the document is returned.
Document Report::prepare()
{
    Document doc;
    doc.title = title;
    Layouter layouter(doc);
    layouter.run(*this);
    layouter.finish();
    return doc;
}

void Report::preview()
{
    report::preview(prepare());
}

// --- composite ----------------------------------------------------------------

Document CompositeReport::prepare()
{
    // With a hook the list is rebuilt on each call, so preparing twice doesn't add the reports
    // twice. Without one, the reports given to add() are kept. The reports are not owned and must
    // live until this returns.
    if (onAddReports) {
        m_reports.clear();
        onAddReports(*this);
    }
    Document doc;
    doc.composite = true;
    doc.title = title;
    // Read after the hook, which may set the title or supply the first report.
    if (doc.title.isEmpty() && !m_reports.empty())
        doc.title = m_reports.front()->title;
    // One layouter serves all reports, which lets the page numbering run on from one to the next.
    Layouter layouter(doc);
    for (Report* r : m_reports)
        layouter.run(*r);
    layouter.finish();
    return doc;
}

void CompositeReport::preview()
{
    // The qualified name is needed because the member function hides the free one.
    report::preview(prepare());
}

// --- preview ------------------------------------------------------------------

namespace {
// Not owned: the registered object must outlive its use here. Registering null makes preview()
// throw again.
PreviewInterface* g_preview = nullptr;
}

void setPreviewInterface(PreviewInterface* preview)
{
    g_preview = preview;
}

PreviewInterface* previewInterface()
{
    return g_preview;
}

void preview(Document document)
{
    if (!g_preview)
        throw Error(QStringLiteral("Nincs nyomtatási kép ablak beállítva"));
    // Moves the document into shared ownership, so the window can hold on to it without copying
    // the pages.
    g_preview->showModal(std::make_shared<const Document>(std::move(document)));
}

} // namespace report
