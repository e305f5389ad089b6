/*
 * Turns a report's bands into pages of positioned items. run walks the rows of the report's
 * dataset; each flowing band is resolved by measure into a BandLayout, placed or cut across pages
 * by place, and written out as items by emitBand, while page headers, column headers and page
 * footers go through printFixed at a given height. Lengths are in mm, and m_y, m_bodyTop and
 * m_bottom tell how far the current page is filled. Call run for each report and finish after the
 * last one, since page counts are known only then.
 */
#include "layouter.h"

#include "platform/db/dataset.h"

#include <QDateTime>
#include <algorithm>

namespace report {

namespace {

// Slack for comparing sums of doubles, so a band that ends exactly on the limit still fits.
constexpr double eps = 0.001;   // mm

bool isContent(BandKind k)
{
    return k != BandKind::PageHeader && k != BandKind::PageFooter && k != BandKind::ColumnHeader;
}

// Dates print in the short date format of the Hungarian workstation, as DateToText writes them.
QString defaultFormat(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy. MM. dd."));
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("hh:mm"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy. MM. dd. hh:mm"));
    default: return v.toString();
    }
}

// Restores a dataset's current row when the report is done with it, also after an error.
class PositionGuard {
public:
    // Record 0 means nothing to restore, so make the guard after the dataset is opened; on a
    // closed one it leaves the position alone.
    explicit PositionGuard(db::DataSet* ds) : m_ds(ds), m_recNo(ds && ds->isActive() ? ds->recNo() : 0) {}
    ~PositionGuard()
    {
        // An exception leaving a destructor would end the program, so a failed move back is
        // swallowed.
        try {
            if (m_ds && m_ds->isActive() && m_recNo > 0 && m_ds->recNo() != m_recNo)
                m_ds->setRecNo(m_recNo);
        } catch (...) {
        }
    }

private:
    db::DataSet* m_ds;
    int m_recNo;
};

} // namespace

// --- reports and pages ----------------------------------------------------------

void Layouter::run(Report& report)
{
    // Ties the report to this layouter while run lasts; the destructor clears the pointer on the
    // early return and after an exception too.
    struct Attach {
        Report& r;
        Attach(Report& report, Layouter* l) : r(report) { r.m_layouter = l; }
        ~Attach() { r.m_layouter = nullptr; }
    } attach(report, this);
    m_report = &report;
    if (report.beforePrint && !report.beforePrint(report))
        return;
    m_setup = report.page;
    m_pageSize = m_setup.size();

    m_aggregates.clear();
    for (const auto& band : report.m_bands) {
        if (band->kind() == BandKind::SubDetail) {
            // Aggregates inside a sub-detail band are only cleared here. They stay out of
            // m_aggregates, so the report's own rows are not added to them.
            std::vector<Element*> own;
            collectAggregates(*band, own);
            for (Element* e : own)
                e->totals.reset();
        } else {
            collectAggregates(*band, m_aggregates);
        }
    }
    for (Element* e : m_aggregates)
        e->totals.reset();

    db::DataSet* ds = report.dataSet();
    if (ds && !ds->isActive())
        ds->open();
    PositionGuard keep(ds);
    startPage(true);
    printBody();
    for (Band* b : report.bands(BandKind::Summary))
        printBand(*b, ds);
    endPage(true);
}

void Layouter::finish()
{
    // Page numbers run through all reports laid out into the document. The list is emptied at the
    // end, which keeps a second call from appending the numbers again.
    const int pages = pageNumber();
    for (const PageFixup& f : m_fixups) {
        // The number follows the element's fixed text, which measure put there: "Page " on page
        // index 0 becomes "Page 1".
        Item& it = m_doc.pages[size_t(f.page)].items[f.item];
        const int n = f.page + 1;
        if (f.format)
            it.text += f.format(n, pages);
        else if (f.what == SysData::PageNumber)
            it.text += QString::number(n);
        else if (f.what == SysData::PageCount)
            it.text += QString::number(pages);
        else
            it.text += QStringLiteral("%1 / %2").arg(n).arg(pages);
    }
    m_fixups.clear();
}

double Layouter::footerReserve() const
{
    double h = 0;
    for (Band* b : m_report->bands(BandKind::PageFooter))
        if (b->enabled)
            h += b->height;
    return h;
}

bool Layouter::pageIsFresh() const
{
    // True while no height is used below the page's top bands. Breaks made for lack of room ask
    // this first, or a band too tall for an empty page would open pages without end.
    return m_y <= m_bodyTop + eps;
}

void Layouter::startPage(bool firstOfReport)
{
    m_doc.pages.push_back(Page{m_pageSize,
                               QRectF(m_setup.left, m_setup.top, m_pageSize.width() - m_setup.left - m_setup.right,
                                      m_pageSize.height() - m_setup.top - m_setup.bottom),
                               {}});
    m_y = m_setup.top;
    m_bottom = m_pageSize.height() - m_setup.bottom - footerReserve();
    db::DataSet* ds = m_report->dataSet();
    if (!firstOfReport || m_report->printFirstPageHeader)
        for (Band* b : m_report->bands(BandKind::PageHeader))
            m_y += printFixed(*b, ds, m_y);
    // Set twice: the titles go through printBand, which asks pageIsFresh, so they need a body top
    // already. The value after the column headers lets a page with nothing but titles and headers
    // still count as fresh.
    m_bodyTop = m_y;
    if (firstOfReport)
        for (Band* b : m_report->bands(BandKind::Title))
            printBand(*b, ds);
    for (Band* b : m_report->bands(BandKind::ColumnHeader))
        m_y += printFixed(*b, ds, m_y);
    m_bodyTop = m_y;
}

void Layouter::endPage(bool lastOfReport)
{
    // The footer's room stays blank then, because m_bottom already left it out when the page
    // began.
    if (lastOfReport && !m_report->printLastPageFooter)
        return;
    double y = m_pageSize.height() - m_setup.bottom - footerReserve();
    for (Band* b : m_report->bands(BandKind::PageFooter))
        y += printFixed(*b, m_report->dataSet(), y);
}

void Layouter::newPage()
{
    // The footer must be written first: push adds to the last page, and startPage appends a new
    // one.
    endPage(false);
    startPage(false);
}

// --- rows -----------------------------------------------------------------------

void Layouter::printBody()
{
    db::DataSet* ds = m_report->dataSet();
    const std::vector<Band*> groups = m_report->bands(BandKind::GroupHeader);
    // Without a dataset the details and sub-details print once and the groups not at all.
    if (!ds) {
        printRow(nullptr);
        return;
    }
    ds->first();
    if (ds->eof())
        return;
    auto value = [&](size_t i) { return groups[i]->groupValue ? groups[i]->groupValue() : QVariant(); };
    std::vector<QVariant> current(groups.size());
    auto startGroups = [&](size_t from) {
        for (size_t i = from; i < groups.size(); ++i) {
            current[i] = value(i);
            printGroupHeader(*groups[i], ds);
        }
    };
    startGroups(0);
    while (!ds->eof()) {
        printRow(ds);
        ds->next();
        // Index of the outermost group to close; groups.size() stands for none, and the end of the
        // data closes all. With two groups, a new value in group 0 closes and reopens both, a new
        // value in group 1 alone only the inner one.
        size_t changed = groups.size();
        if (ds->eof()) {
            changed = 0;
        } else {
            for (size_t i = 0; i < groups.size(); ++i)
                if (value(i) != current[i]) {
                    changed = i;
                    break;
                }
        }
        if (changed == groups.size())
            continue;
        // Footers show the group's last row: step back to it while they print.
        const bool moved = !ds->eof();
        if (moved)
            ds->prior();
        // Inner footers print before outer ones. Each footer's totals are cleared after it prints,
        // so the next group starts from zero while other aggregates go on adding.
        for (size_t i = groups.size(); i-- > changed;) {
            if (Band* footer = groups[i]->groupFooter())
                printBand(*footer, ds);
            resetAggregates(groups[i]->groupFooter());
        }
        if (moved) {
            ds->next();
            startGroups(changed);
        }
    }
}

void Layouter::printGroupHeader(Band& header, db::DataSet* rows)
{
    // A group header does not stay alone at the foot of a page.
    if (header.enabled && !pageIsFresh()) {
        // With m_y at 250, a header of 8 and details of 6 need 264, so a limit of 262 breaks the
        // page first. Design heights are used, without growth.
        double next = 0;
        for (Band* d : m_report->bands(BandKind::Detail))
            next += d->enabled ? d->height : 0;
        if (m_y + header.height + next > m_bottom + eps)
            newPage();
    }
    printBand(header, rows);
}

void Layouter::printRow(db::DataSet* rows)
{
    const std::vector<Band*> details = m_report->bands(BandKind::Detail);
    bool printed = false;
    for (Band* d : details)
        printed = printBand(*d, rows) || printed;
    // A row counts if at least one detail band printed it or the report has no detail bands; a row
    // that all of them skipped is left out.
    if (rows && (details.empty() || printed))
        accumulate(m_aggregates, rows);
    for (Band* s : m_report->bands(BandKind::SubDetail))
        printSubDetail(*s);
}

void Layouter::printSubDetail(Band& sub)
{
    db::DataSet* ds = sub.dataSet;
    if (!sub.enabled || !ds)
        return;
    if (!ds->isActive())
        ds->open();
    // The dataset returns to its earlier row on every exit, also on the one for no rows, where
    // header and footer stay unprinted.
    PositionGuard keep(ds);
    ds->first();
    if (ds->eof())
        return;
    std::vector<Element*> totals;
    // Only the header's and footer's aggregates take in these rows. They are cleared at the end,
    // so the next row of the report starts from zero.
    if (sub.header())
        collectAggregates(*sub.header(), totals);
    if (sub.footer())
        collectAggregates(*sub.footer(), totals);
    if (sub.header())
        printBand(*sub.header(), ds);
    while (!ds->eof()) {
        if (printBand(sub, ds))
            accumulate(totals, ds);
        ds->next();
    }
    if (sub.footer())
        printBand(*sub.footer(), ds);
    for (Element* e : totals)
        e->totals.reset();
}

void Layouter::accumulate(const std::vector<Element*>& aggregates, db::DataSet* rows)
{
    for (Element* e : aggregates) {
        if (e->field.isEmpty()) {
            e->totals.add(0);   // counts rows
            continue;
        }
        db::DataSet* ds = e->dataSet ? e->dataSet : rows;
        if (!ds || !ds->isActive() || ds->isEmpty())
            continue;
        const db::Field& f = ds->fieldByName(e->field);
        // Null fields are skipped altogether: values 4, null and 8 lead to two add calls, not
        // three.
        if (!f.isNull())
            e->totals.add(f.asFloat());
    }
}

void Layouter::collectAggregates(Band& band, std::vector<Element*>& out)
{
    // Follows the chain of children too. The pointers lead into the bands' own element lists,
    // which must not change while a run uses them.
    for (Band* b = &band; b; b = b->child())
        for (Element& e : b->elements())
            if (e.kind == ElementKind::Aggregate)
                out.push_back(&e);
}

void Layouter::resetAggregates(Band* band)
{
    for (Band* b = band; b; b = b->child())
        for (Element& e : b->elements())
            if (e.kind == ElementKind::Aggregate)
                e.totals.reset();
}

QString Layouter::fieldText(const Element& e, db::DataSet* rows)
{
    db::DataSet* ds = e.dataSet ? e.dataSet : rows;
    if (!ds || !ds->isActive() || ds->isEmpty())
        return {};
    const db::Field& f = ds->fieldByName(e.field);
    if (e.format)
        return e.format(f.value());
    // A printed date field reads as the other dates of the printout (boxes keep the stored digits' positions).
    if (e.kind == ElementKind::Field && f.type() == db::FieldType::Date && !f.isNull())
        return defaultFormat(QVariant(f.asDate()));
    return f.asString();
}

// --- bands ----------------------------------------------------------------------

bool Layouter::printBand(Band& band, db::DataSet* rows)
{
    if (!band.enabled)
        return false;
    // The hook runs before the page break and the measuring, so a refused band leaves no empty
    // page and changes made in the hook are printed. Refusal skips the child bands too.
    if (band.beforePrint && !band.beforePrint(band))
        return false;
    if (band.newPageBefore && !pageIsFresh())
        newPage();
    BandLayout layout = measure(band, rows);
    place(layout);
    if (isContent(band.kind()))
        ++m_doc.contentBands;
    if (Band* child = band.child())
        printBand(*child, rows);
    return true;
}

double Layouter::printFixed(Band& band, db::DataSet* rows, double y)
{
    if (!band.enabled || (band.beforePrint && !band.beforePrint(band)))
        return 0;
    const BandLayout layout = measure(band, rows);
    // Written whole at y, without a check for room: startPage calls this, and a page break from
    // here would start pages within pages.
    emitBand(layout, y, 0, 0, true, true);
    double h = layout.height;
    if (Band* child = band.child())
        h += printFixed(*child, rows, y + h);
    return h;
}

Layouter::BandLayout Layouter::measure(Band& band, db::DataSet* rows) const
{
    // A child band keeps its parent's rows even with a dataset of its own. A sub-detail band takes
    // its own in every case, other kinds only if they have one.
    if (band.kind() == BandKind::SubDetail || (band.kind() != BandKind::Child && band.dataSet))
        rows = band.dataSet;
    BandLayout L;
    L.band = &band;
    L.height = band.height;
    L.parts.reserve(band.elements().size());
    bool anyGrowth = false;
    for (const Element& e : band.elements()) {
        if (!e.visible)
            continue;
        Part p;
        p.element = &e;
        p.rect = e.rect;
        p.nominalTop = e.rect.top();
        p.nominalBottom = e.rect.bottom();
        auto value = [&] { return e.field.isEmpty() ? e.text : fieldText(e, rows); };
        switch (e.kind) {
        case ElementKind::Text:
            p.text = e.text;
            // fitText stands first because it must run for its effect on p even when growth is
            // already known.
            anyGrowth = fitText(p) || anyGrowth;
            break;
        case ElementKind::Field:
            p.text = fieldText(e, rows);
            anyGrowth = fitText(p) || anyGrowth;
            break;
        case ElementKind::SysData: {
            const QDateTime now = QDateTime::currentDateTime();
            QVariant v;
            switch (e.sysData) {
            case SysData::Date: v = now.date(); break;
            case SysData::Time: v = now.time(); break;
            case SysData::DateTime: v = now; break;
            default: break;
            }
            // For page numbers and counts v stays invalid and only the fixed text is kept; finish
            // adds the rest.
            p.text = e.text + (v.isValid() ? (e.format ? e.format(v) : defaultFormat(v)) : QString());
            break;
        }
        case ElementKind::Aggregate: {
            const double total = e.total();
            p.text = e.format ? e.format(total) : QString::number(total, 'f', e.decimals);
            anyGrowth = fitText(p) || anyGrowth;
            break;
        }
        case ElementKind::Memo: {
            p.lines = text::wrap(value(), e.font, e.rect.width());
            p.lineHeight = text::lineHeight(e.font);
            // Set even if the text fits, since a memo of several lines can be cut at a page end.
            // Five lines of 4 in a box of 12 need 20, so the part grows by 8.
            p.grows = true;
            const double content = p.lines.size() * p.lineHeight;
            if (content > p.rect.height() + eps) {
                p.rect.setHeight(content);
                anyGrowth = true;
            }
            break;
        }
        case ElementKind::RichText: {
            p.rich = text::layoutRich(value(), e.font, e.rect.width());
            p.grows = true;
            if (p.rich.height > p.rect.height() + eps) {
                p.rect.setHeight(p.rich.height);
                anyGrowth = true;
            }
            break;
        }
        case ElementKind::Image:
            if (!e.image.isNull())
                p.image = e.image;
            else if (!e.imagePath.isEmpty())
                p.image = QImage(e.imagePath);
            else if (!e.field.isEmpty()) {
                db::DataSet* ds = e.dataSet ? e.dataSet : rows;
                if (ds && ds->isActive() && !ds->isEmpty())
                    p.image = QImage::fromData(ds->fieldByName(e.field).asBytes());
            }
            break;
        case ElementKind::CheckBox:
            if (e.field.isEmpty()) {
                p.checked = e.checked;
            } else {
                db::DataSet* ds = e.dataSet ? e.dataSet : rows;
                p.checked = ds && ds->isActive() && !ds->isEmpty() && ds->fieldByName(e.field).asBool();
            }
            break;
        case ElementKind::Boxes:
            p.text = e.boxes.pick(value());
            break;
        default:
            break;
        }
        L.parts.push_back(std::move(p));
    }
    if (!anyGrowth)
        return L;

    // Whatever stands below a growing element moves down with it; shapes that
    // reach the band's bottom stretch with the band.
    std::vector<size_t> order(L.parts.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Going from top to bottom means the shift of a growing part is final before the parts below
    // read it.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return L.parts[a].nominalTop < L.parts[b].nominalTop; });
    std::vector<double> shift(L.parts.size(), 0.0);
    std::vector<size_t> growing;
    double maxGrowth = 0;
    for (size_t i : order) {
        Part& p = L.parts[i];
        for (size_t g : growing) {
            const Part& q = L.parts[g];
            // The largest push wins, not the sum, as two memos side by side move a text below them
            // only once. A memo from 5 to 15 that became 18 tall pushes a text at 16 down by 8, or
            // by 11 if the memo itself moved by 3.
            if (q.nominalBottom <= p.nominalTop + eps)
                shift[i] = std::max(shift[i], shift[g] + q.rect.height() - (q.nominalBottom - q.nominalTop));
        }
        if (p.grows) {
            growing.push_back(i);
            maxGrowth = std::max(maxGrowth, shift[i] + p.rect.height() - (p.nominalBottom - p.nominalTop));
        }
    }
    for (size_t i = 0; i < L.parts.size(); ++i) {
        Part& p = L.parts[i];
        p.rect.translate(0, shift[i]);
        const ElementKind k = p.element->kind;
        // In a band of 20 that grows by 8, a line from 0 to 20 becomes 0 to 28. A shape that was
        // pushed down keeps its size.
        if (!p.grows && shift[i] <= eps && (k == ElementKind::Line || k == ElementKind::Rect)
            && p.nominalBottom >= band.height - eps && maxGrowth > eps) {
            p.rect.setBottom(p.rect.bottom() + maxGrowth);
            p.role = Role::Stretch;
        }
    }
    L.height = band.height + maxGrowth;
    return L;
}

// A one-line text with line breaks or wider than its box: wrapped into lines
// of the box's width that make the band taller (true then), or cut at the box.
bool Layouter::fitText(Part& p)
{
    const Element& e = *p.element;
    if (e.rotation != 0 || p.text.isEmpty())
        return false;
    const bool breaks = p.text.contains(QLatin1Char('\n')) || p.text.contains(QLatin1Char('\r'));
    const double boxWidth = e.rect.width();
    QString visible = p.text;   // trailing blanks draw nothing
    while (!visible.isEmpty() && visible.back().isSpace())
        visible.chop(1);
    if (!breaks && text::width(visible, e.font) <= boxWidth + eps)
        return false;
    if (e.overflow == Overflow::Clip) {
        p.text = text::cut(p.text, e.font, boxWidth);
        return false;
    }
    p.lines = text::wrap(p.text, e.font, boxWidth);
    p.lineHeight = text::lineHeight(e.font);
    p.grows = true;
    const double content = p.lines.size() * p.lineHeight;
    // False only says that the box need not grow. The wrapped lines are kept, and emitPart draws
    // them instead of p.text.
    if (content <= p.rect.height() + eps)
        return false;
    p.rect.setHeight(content);
    return true;
}

void Layouter::place(BandLayout& L)
{
    if (m_y + L.height <= m_bottom + eps) {
        emitBand(L, m_y, 0, 0, true, true);
        m_y += L.height;
        return;
    }
    // The tallest growing text may continue on the next page.
    int split = -1;
    // Tried before a new page, so a band with a text of several lines fills the rest of this page
    // first. On equal heights the first part is taken.
    for (size_t i = 0; i < L.parts.size(); ++i) {
        const Part& p = L.parts[i];
        if (p.grows && (p.lines.size() > 1 || p.rich.lines.size() > 1)
            && (split < 0 || p.rect.height() > L.parts[size_t(split)].rect.height()))
            split = int(i);
    }
    if (split >= 0) {
        L.split = split;
        placeSplit(L);
        return;
    }
    if (!pageIsFresh())
        newPage();
    // A band that can't be cut and is taller than the page prints here anyway; m_y ends past
    // m_bottom, which sends the next band to a new page.
    emitBand(L, m_y, 0, 0, true, true);
    m_y += L.height;
}

void Layouter::placeSplit(BandLayout& L)
{
    Part& s = L.parts[size_t(L.split)];
    s.role = Role::Split;
    if (s.element->kind != ElementKind::RichText) {
        for (int i = 1; i <= s.lines.size(); ++i)
            L.cuts.push_back(i * s.lineHeight);
    } else {
        L.cuts = text::cutPositions(s.rich);
    }
    // The last cut has to be the part's full height, as the loop below ends there. Three lines of
    // 4 in a box of 15 give cuts at 4, 8, 12 and 15.
    if (L.cuts.empty() || s.rect.height() > L.cuts.back() + eps)
        L.cuts.push_back(s.rect.height());
    // The first piece carries the splitTop above the text, the last one the tail below it.
    L.splitTop = s.rect.top();
    L.splitBottom = s.rect.bottom();
    L.tail = L.height - L.splitBottom;
    L.aboveBottom = 0;
    for (Part& p : L.parts) {
        if (&p == &s || p.role == Role::Stretch)
            continue;
        // Design positions decide: parts that stood wholly below the text wait for the last piece,
        // while parts beside it count as Above and print whole with the first.
        p.role = p.nominalTop >= s.nominalBottom - eps ? Role::Below : Role::Above;
        if (p.role == Role::Above)
            L.aboveBottom = std::max(L.aboveBottom, p.rect.bottom());
    }

    const double total = L.cuts.back();
    double c0 = 0;
    bool first = true;
    for (;;) {
        // With splitTop 5, tail 3, cuts 4, 8, 12 and room for 14, cut 8 is chosen, as 5 + 8 is 13
        // and 5 + 12 is 17. The next page takes the other 4 and the tail, 7 in all.
        const double room = m_bottom - m_y;
        const double prefix = first ? L.splitTop : 0;
        const bool fresh = pageIsFresh();
        // Parts above or beside the text are not cut, so the first piece needs room for all of
        // them. A fresh page is accepted as it is, or the loop would add pages for ever.
        if (first && L.aboveBottom > room + eps && !fresh) {
            newPage();
            continue;
        }
        double chosen = -1;
        for (double c : L.cuts) {
            if (c <= c0 + eps)
                continue;
            const bool last = c >= total - eps;
            // The last cut needs room for the tail as well. If the text would fit but not the
            // tail, neither branch is taken and the earlier cut stays chosen, so some text moves
            // to the next page with the tail.
            if (prefix + (c - c0) + (last ? L.tail : 0) <= room + eps)
                chosen = c;
            else if (prefix + (c - c0) > room + eps)
                break;
        }
        if (chosen < 0) {
            if (!fresh) {
                newPage();
                continue;
            }
            // Not even one line fits an empty page: print it anyway.
            for (double c : L.cuts)
                if (c > c0 + eps) {
                    // The smallest cut left. One is there, since c0 lies below total, so each
                    // piece moves c0 forward and the loop ends.
                    chosen = c;
                    break;
                }
        }
        const bool last = chosen >= total - eps;
        emitBand(L, m_y, c0, chosen, first, last);
        m_y += prefix + (chosen - c0) + (last ? L.tail : 0);
        if (last)
            break;
        newPage();
        c0 = chosen;
        first = false;
    }
}

void Layouter::emitBand(const BandLayout& L, double y, double c0, double c1, bool first, bool last)
{
    const bool split = L.split >= 0;
    const double height = split ? (first ? L.splitTop : 0) + (c1 - c0) + (last ? L.tail : 0) : L.height;
    const double splitEnd = (first ? L.splitTop : 0) + (c1 - c0);
    const QPointF origin(m_setup.left, y);
    for (const Part& p : L.parts) {
        QRectF r = p.rect;
        if (split) {
            switch (p.role) {
            case Role::Above:
                if (!first)
                    continue;
                break;
            case Role::Below:
                if (!last)
                    continue;
                // Moves the part from below the whole text to below this piece. With splitBottom
                // at 17 and a last piece of 4, a part at 18 lands at 5.
                r.translate(0, splitEnd - L.splitBottom);
                break;
            case Role::Stretch:
                // Later pieces start the shape at their top edge, so it runs on through every
                // page.
                if (!first)
                    r.setTop(0);
                r.setBottom(height);
                break;
            case Role::Split:
                r = QRectF(r.left(), first ? r.top() : 0, r.width(), c1 - c0);
                break;
            }
        }
        emitPart(p, r.translated(origin), c0, c1, split && p.role == Role::Split);
    }
    const Band& band = *L.band;
    if (band.frame != NoSide)
        emitFrame(QRectF(origin, QSizeF(m_pageSize.width() - m_setup.left - m_setup.right, height)), band.frame, band.framePen, {});
}

Item& Layouter::push(Item item)
{
    // The returned reference holds only until the next push, which may move the items.
    auto& items = m_doc.pages.back().items;
    items.push_back(std::move(item));
    return items.back();
}

void Layouter::emitFrame(const QRectF& r, int sides, const Pen& pen, const QString& name)
{
    Item it;
    it.name = name;
    it.pen = pen;
    if (sides == AllSides) {
        it.kind = ItemKind::Rect;
        it.rect = r;
        push(std::move(it));
        return;
    }
    it.kind = ItemKind::Line;
    auto line = [&](QPointF a, QPointF b) {
        Item l = it;
        l.rect = QRectF(a, b);
        push(std::move(l));
    };
    if (sides & TopSide)
        line(r.topLeft(), r.topRight());
    if (sides & BottomSide)
        line(r.bottomLeft(), r.bottomRight());
    if (sides & LeftSide)
        line(r.topLeft(), r.bottomLeft());
    if (sides & RightSide)
        line(r.topRight(), r.bottomRight());
}

void Layouter::emitLines(const Part& p, Item it, double c0, double c1, bool split)
{
    QStringList shown;
    for (int i = 0; i < p.lines.size(); ++i) {
        const double top = i * p.lineHeight;
        if (!split || (top >= c0 - eps && top + p.lineHeight <= c1 + eps))
            shown << p.lines[i];
    }
    if (shown.isEmpty())
        return;
    it.text = shown.join(QLatin1Char('\n'));
    it.lineHeight = p.lineHeight;
    push(std::move(it));
}

void Layouter::emitPart(const Part& p, const QRectF& r, double c0, double c1, bool split)
{
    const Element& e = *p.element;
    Item it;
    it.name = e.name;
    it.rect = r;
    it.font = e.font;
    it.align = e.align;
    it.rotation = e.rotation;
    it.pen = e.pen;
    switch (e.kind) {
    case ElementKind::Text:
    case ElementKind::Field:
    case ElementKind::SysData:
    case ElementKind::Aggregate: {
        if (e.fill.isValid()) {
            Item bg;
            bg.kind = ItemKind::Rect;
            bg.rect = r;
            bg.fill = e.fill;
            bg.pen.style = Qt::NoPen;
            push(std::move(bg));
        }
        if (!p.lines.isEmpty()) {
            // Wrapped: its lines from the top of the box, as a memo's.
            it.align = (e.align & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
            emitLines(p, std::move(it), c0, c1, split);
            break;
        }
        it.text = p.text;
        const bool perPage = e.kind == ElementKind::SysData && e.sysData != SysData::Date
            && e.sysData != SysData::Time && e.sysData != SysData::DateTime;
        push(std::move(it));
        // Keeps indexes, not a pointer, as later pushes can move the items. The index means the
        // item just pushed, so nothing may be pushed in between.
        if (perPage)
            m_fixups.push_back({pageNumber() - 1, m_doc.pages.back().items.size() - 1, e.sysData, e.pageFormat});
        break;
    }
    case ElementKind::Memo:
        emitLines(p, std::move(it), c0, c1, split);
        break;
    case ElementKind::RichText: {
        if (!p.rich.document)
            break;
        it.kind = ItemKind::RichText;
        it.document = p.rich.document;
        // Tells where in the full document this piece begins; text then holds only the words of
        // the piece.
        it.documentTop = split ? c0 : 0;
        it.text = text::plainTextBetween(*p.rich.document, it.documentTop, it.documentTop + r.height());
        push(std::move(it));
        break;
    }
    case ElementKind::Line:
        it.kind = ItemKind::Line;
        push(std::move(it));
        break;
    case ElementKind::Rect:
    case ElementKind::Ellipse:
        it.kind = e.kind == ElementKind::Rect ? ItemKind::Rect : ItemKind::Ellipse;
        it.fill = e.fill;
        push(std::move(it));
        break;
    case ElementKind::Image: {
        if (p.image.isNull())
            break;
        it.kind = ItemKind::Image;
        it.image = p.image;
        if (e.keepAspect && p.image.width() > 0 && p.image.height() > 0) {
            // The image keeps its shape and is centred: 200 by 100 pixels in a box of 40 by 40
            // become 40 by 20, starting 10 below the top.
            QSizeF s = QSizeF(p.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
            it.rect = QRectF(r.left() + (r.width() - s.width()) / 2, r.top() + (r.height() - s.height()) / 2,
                             s.width(), s.height());
        }
        push(std::move(it));
        break;
    }
    case ElementKind::CheckBox:
        if (p.checked) {
            it.kind = e.mark == Mark::Tick ? ItemKind::Tick : ItemKind::Cross;
            push(std::move(it));
        }
        break;
    case ElementKind::Boxes: {
        const Boxes& b = e.boxes;
        for (int i = 0; i < b.count(); ++i) {
            const QRectF box(r.left() + b.boxLeft(i), r.top(), b.boxWidth, b.boxHeight);
            Item frame;
            frame.kind = ItemKind::Rect;
            frame.rect = box;
            frame.pen = e.pen;
            frame.name = e.name;
            push(std::move(frame));
            // A blank leaves its box empty, and characters beyond the last box are dropped.
            if (i < p.text.size() && !p.text[i].isSpace()) {
                Item ch = it;
                ch.rect = box;
                ch.text = p.text[i];
                ch.align = Qt::AlignCenter;
                push(std::move(ch));
            }
        }
        if (!b.separator.isEmpty()) {
            int seen = 0;
            // Stops before the last group, as a separator stands between two. For groups 4, 2, 2
            // seen is 4 and then 6, so separators follow the boxes with index 3 and 5.
            for (int g = 0; g + 1 < b.groups.size(); ++g) {
                seen += b.groups[g];
                Item sep = it;
                sep.rect = QRectF(r.left() + b.boxLeft(seen - 1) + b.boxWidth, r.top(), b.groupGap, b.boxHeight);
                sep.text = b.separator;
                sep.align = Qt::AlignCenter;
                push(std::move(sep));
            }
        }
        break;
    }
    }
    // Takes the whole of r, not the fitted image, and also frames an unchecked box. Boxes are left
    // out because each already has its own border.
    if (e.frame != NoSide && e.kind != ElementKind::Boxes)
        emitFrame(r, e.frame, e.pen, e.name);
}

} // namespace report
