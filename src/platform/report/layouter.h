#pragma once
#include "report.h"
#include "text_layout.h"

// Lays the bands of reports out into the pages of a document. Private to the engine.
namespace report {

class Layouter {
public:
    explicit Layouter(Document& doc) : m_doc(doc) {}
    // Appends the pages of one report (starting on a new page).
    void run(Report& report);
    // Fills in page numbers and page counts once every report is laid out.
    void finish();
    int pageNumber() const { return int(m_doc.pages.size()); }

private:
    enum class Role { Above, Below, Stretch, Split };

    // An element of a band resolved for one printing: its final place within
    // the band and what it shows.
    struct Part {
        const Element* element = nullptr;
        QRectF rect;                 // band-relative, after stretching
        double nominalTop = 0, nominalBottom = 0;
        Role role = Role::Above;
        QString text;                // texts, box characters
        QStringList lines;           // memo
        double lineHeight = 0;
        text::RichText rich;         // rich text
        QImage image;
        bool checked = false;
        bool grows = false;          // memo or rich text
    };

    struct BandLayout {
        Band* band = nullptr;
        double height = 0;
        std::vector<Part> parts;
        int split = -1;              // part cut across pages
        std::vector<double> cuts;    // where it may be cut (content mm, ascending, last = its height)
        double splitTop = 0, splitBottom = 0, tail = 0, aboveBottom = 0;
    };

    struct PageFixup {
        int page;
        size_t item;
        SysData what;
        std::function<QString(int, int)> format;
    };

    // pages
    void startPage(bool firstOfReport);
    void endPage(bool lastOfReport);
    void newPage();
    double footerReserve() const;
    bool pageIsFresh() const;
    // bands
    bool printBand(Band& band, db::DataSet* rows);
    double printFixed(Band& band, db::DataSet* rows, double y);
    BandLayout measure(Band& band, db::DataSet* rows) const;
    static bool fitText(Part& part);
    void place(BandLayout& layout);
    void placeSplit(BandLayout& layout);
    void emitBand(const BandLayout& layout, double y, double c0, double c1, bool first, bool last);
    void emitPart(const Part& part, const QRectF& rect, double c0, double c1, bool split);
    void emitLines(const Part& part, Item item, double c0, double c1, bool split);
    void emitFrame(const QRectF& rect, int sides, const Pen& pen, const QString& name);
    Item& push(Item item);
    // rows
    void printBody();
    void printRow(db::DataSet* rows);
    void printSubDetail(Band& sub);
    void printGroupHeader(Band& header, db::DataSet* rows);
    static void accumulate(const std::vector<Element*>& aggregates, db::DataSet* rows);
    static void collectAggregates(Band& band, std::vector<Element*>& out);
    static void resetAggregates(Band* band);
    static QString fieldText(const Element& e, db::DataSet* rows);

    Document& m_doc;
    Report* m_report = nullptr;
    PageSetup m_setup;
    QSizeF m_pageSize;
    double m_y = 0, m_bodyTop = 0, m_bottom = 0;
    std::vector<PageFixup> m_fixups;
    std::vector<Element*> m_aggregates;   // totals over the report's rows
};

} // namespace report
