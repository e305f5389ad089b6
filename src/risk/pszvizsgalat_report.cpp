// The psychosocial examination report: eleven reports chained into one
// document. Title page, general text with the level table, an empty part and
// the points on A4; the heading of the evaluation, one section for each risk
// level that has findings, and the proposal with the signatures on the
// printer's default paper.
#include "risk/pszvizsgalat.h"

#include "core/texthelpers.h"
#include "platform/office/rtf_reader.h"
#include "risk/psz_print.h"

namespace risk {

namespace {

// Width of the printing area in the units of the page margins: A4's 210 less the left and right
// margins of 10 set in setUp. A change of margin there needs a matching change here, since nearly
// all widths and right-hand positions below are worked out from W.
constexpr double W = 190;

void setUp(report::Report& r, const QString& title, report::Paper paper)
{
    r.title = title;
    r.page.paper = paper;
    r.page.orientation = report::Orientation::Portrait;
    r.page.left = r.page.right = 10;
    r.page.top = r.page.bottom = 10;
}

// The number's box starts at W - 30 = 160 and is 30 wide, so its right-aligned text ends exactly
// at the right margin. The title page is the one part that doesn't call this.
void pageNumber(report::Report& r)
{
    report::Band& footer = r.addBand(report::BandKind::PageFooter, 7);
    footer.addSysData(report::SysData::PageNumber, {W - 30, 1, 30, 5}, report::arial(9), Qt::AlignRight);
}

// The tests for an empty name and the trimming of joined texts further down work on this printed
// form of the field, not on its raw value.
QString fieldText(const db::DataSet& ds, const char* name)
{
    return core::PrintedText(ds.findField(QLatin1String(name)));
}

// Raises the first letter and keeps the case of the rest, so "közepes" becomes "Közepes". The harm
// words themselves must stay as they are, because HarmLevel compares them case-sensitively.
QString capitalised(const QString& word)
{
    return word.isEmpty() ? word : word.left(1).toUpper() + word.mid(1);
}

} // namespace

// Lays out the parts without reading any examination data. What depends on the examination is
// filled in by the beforePrint handlers while the document is prepared, so one layout serves every
// printout. The handlers find elements by name and use the result at once, so a name given in the
// layout must be spelled the same in its handler.
void TFormKockazat_PszVizsgalat::buildReports()
{
    using namespace report;
    // The index in m_parts is also the place in the document: 0 to 4 for title, general text,
    // empty part, points and heading, 5 to 9 for the levels, 10 for the proposal.
    for (auto& part : m_parts)
        part = std::make_unique<Report>();
    const db::Query& e = ZQueryKockazat_PszElemzes;
    const Font normal = arial(10);
    const Font bold = arial(10, Bold);

    // 1: title page.
    Report& title = *m_parts[0];
    setUp(title, QStringLiteral("Pszichoszociális kockázatok értékelése"), Paper::A4);
    {
        Band& b = title.addBand(BandKind::Title, 250);
        b.addText(QString(), {0, 20, W, 7}, arial(12, Bold), Qt::AlignHCenter).name = QStringLiteral("Site");
        b.addText(QString(), {0, 28, W, 6}, bold, Qt::AlignHCenter).name = QStringLiteral("Address");
        b.addText(QString(), {0, 40, W, 7}, arial(12, Bold), Qt::AlignHCenter).name = QStringLiteral("Employee");
        b.addText(QStringLiteral("Pszichoszociális kockázatok értékelése"), {0, 62, W, 12}, arial(20, Bold),
                  Qt::AlignHCenter | Qt::AlignVCenter);
        b.addText(QStringLiteral("(Munkaanyag, belső használatra)"), {0, 75, W, 6}, normal, Qt::AlignHCenter);
        // There are five labels for six values: the last label covers both the fifth and the sixth
        // line, because the assessment can name two people, vegeztemv and vegezte.
        const QStringList rows = {QStringLiteral("Kockázatértékelés időpontja:"),
                                  QStringLiteral("A következő felülvizsgálat indokolt:"),
                                  QStringLiteral("Munkakör/Tevékenység:"), QStringLiteral("Érintett személyek száma:"),
                                  QStringLiteral("Kockázatértékelést készítették:")};
        // The frame is 6 * 8 + 2 = 50 high and runs from 95 to 145. The sixth value starts at 95 +
        // 1 + 5 * 8 = 136 and ends at 144, just inside it, and the legal text follows at 160.
        const double top = 95, rowH = 8;
        b.addRect({10, top, W - 20, rowH * 6 + 2});
        for (int i = 0; i < rows.size(); ++i)
            b.addText(rows[i], {14, top + 1 + i * rowH, 72, rowH}, bold, Qt::AlignLeft | Qt::AlignVCenter);
        const char* values[] = {"Kelt", "Ujvizsg", "Munkakor", "Letszam", "Vegeztemv", "Vegezte"};
        for (int i = 0; i < 6; ++i)
            b.addText(QString(), {88, top + 1 + i * rowH, W - 102, rowH}, normal, Qt::AlignLeft | Qt::AlignVCenter).name =
                QLatin1String(values[i]);
        // The first entry stays a paragraph of its own, so the list must not be empty. The others
        // lose their line breaks and repeated blanks and are joined into one running paragraph
        // that the memo can wrap.
        const QStringList legal = SampleSheetLegalText();
        QStringList second = legal.mid(1);
        for (QString& line : second)
            line = line.simplified();
        b.addMemo(legal[0].trimmed() + QStringLiteral("\n\n") + second.join(QLatin1Char(' ')), {10, 160, W - 20, 20},
                  arial(9));
        b.addText(QStringLiteral("Készült: a ZelvoNet felmérő rendszer alkalmazásával"), {0, 235, W, 5}, arial(8, Bold),
                  Qt::AlignHCenter);
        // Runs at printing time and takes the site from ZQueryTelephely, which PrepareDocument has
        // to open first. The employee's name appears only when printdolgozo is set; otherwise the
        // element is emptied, so that no name from an earlier printout remains.
        b.beforePrint = [this](Band& band) {
            const db::Query& ex = ZQueryKockazat_PszElemzes;
            const db::Query& site = ZQueryTelephely;
            auto set = [&band](const char* name, const QString& text) { band.element(QLatin1String(name))->text = text; };
            set("Site", fieldText(site, "nev"));
            set("Address", core::AddressLine(fieldText(site, "isz"), fieldText(site, "telepules"), fieldText(site, "cim")));
            set("Employee", ex.fieldByName(QStringLiteral("printdolgozo")).asBool() ? fieldText(ex, "dolgozonev") : QString());
            set("Kelt", core::DateToText(ex.fieldByName(QStringLiteral("datum_kelt")).asDate()));
            set("Ujvizsg", core::DateToText(ex.fieldByName(QStringLiteral("datum_ujvizsg")).asDate()));
            set("Munkakor", fieldText(ex, "munkakor"));
            set("Letszam", fieldText(ex, "letszam"));
            set("Vegeztemv", (fieldText(ex, "vegeztemv") + QLatin1Char(' ') + fieldText(ex, "beosztasmv")).trimmed());
            set("Vegezte", (fieldText(ex, "vegezte") + QLatin1Char(' ') + fieldText(ex, "beosztas")).trimmed());
            return true;
        };
    }

    // 2: the general text and the level table, unless printszoveg.
    Report& general = *m_parts[1];
    setUp(general, QStringLiteral("Általános szöveg"), Paper::A4);
    // Returning false leaves out the whole part, level table included. PrepareDocument tests the
    // same field to decide whether the text file is needed, so the two conditions must stay alike.
    general.beforePrint = [this](Report&) {
        return !ZQueryKockazat_PszElemzes.fieldByName(QStringLiteral("printszoveg")).asBool();
    };
    {
        Band& text = general.addBand(BandKind::Title, 10);
        text.addRichText(QString(), {0, 0, W, 10}, normal).name = QStringLiteral("GeneralText");
        text.beforePrint = [this](Band& band) {
            band.element(QStringLiteral("GeneralText"))->text = m_generalText;
            return true;
        };
        // The table is a chain of child bands, each hung on the one before it, and last marks the
        // end of the chain. This keeps the rows in order below the general text, however long that
        // text is.
        Band* last = &text.addChild(16);
        last->addText(QStringLiteral("Kockázati szintek meghatározása"), {0, 4, W, 7}, arial(12, Bold), Qt::AlignHCenter);
        Band& head = last->addChild(8);
        // The first two columns take 55 and 35, which leaves 190 - 55 - 35 = 100 for the
        // definition.
        const double c1 = 55, c2 = 35;
        head.addRect({0, 0, W, 8}, Pen{}, QColor(0xE0, 0xE0, 0xE0));
        head.addText(QStringLiteral("Súlyosság, ártalom hatása"), {1, 0, c1 - 2, 8}, bold, Qt::AlignLeft | Qt::AlignVCenter);
        head.addText(QStringLiteral("Kockázat szintje"), {c1 + 1, 0, c2 - 2, 8}, bold, Qt::AlignLeft | Qt::AlignVCenter);
        head.addText(QStringLiteral("Definiálás"), {c1 + c2 + 1, 0, W - c1 - c2 - 2, 8}, bold, Qt::AlignLeft | Qt::AlignVCenter);
        last = &head;
        for (const PszLevel& level : Levels()) {
            Band& row = last->addChild(6);
            row.frame = AllSides;
            // Both harm words of the level share one cell, one on each line, so harmWords must
            // hold at least two entries.
            row.addMemo(capitalised(level.harmWords[0]) + QLatin1Char('\n') + capitalised(level.harmWords[1]),
                        {1, 1, c1 - 2, 5}, arial(9));
            row.addText(level.level, {c1 + 1, 1, c2 - 2, 5}, arial(9, Bold));
            row.addMemo(level.closing, {c1 + c2 + 1, 1, W - c1 - c2 - 2, 5}, arial(9));
            row.addVLine(c1, 0, 6);
            row.addVLine(c1 + c2, 0, 6);
            last = &row;
        }
    }
    pageNumber(general);

    // 3: an empty part.
    Report& empty = *m_parts[2];
    setUp(empty, QStringLiteral("Üres oldal"), Paper::A4);
    empty.addBand(BandKind::Title, 5);
    pageNumber(empty);

    // 4: the applying points.
    Report& points = *m_parts[3];
    setUp(points, QStringLiteral("Kockázatértékelés vizsgálati pontjai"), Paper::A4);
    points.setDataSet(&ZQueryPrintPont);
    {
        Band& header = points.addBand(BandKind::PageHeader, 8);
        header.addText(QString(), {0, 1, W, 5}, bold).name = QStringLiteral("Header");
        header.addHLine(0, 7, W);
        // Gives a line such as "Pszichoszociális kockázatértékelés - 3. Name", with the number
        // from sorszam.
        header.beforePrint = [this](Band& band) {
            const db::Query& ex = ZQueryKockazat_PszElemzes;
            band.element(QStringLiteral("Header"))->text = QStringLiteral("Pszichoszociális kockázatértékelés - ")
                + fieldText(ex, "sorszam") + QStringLiteral(". ") + fieldText(ex, "nev");
            return true;
        };
        Band& t = points.addBand(BandKind::Title, 12);
        t.addText(QStringLiteral("Kockázatértékelés vizsgálati pontjai"), {0, 1, W, 9}, arial(18, Bold), Qt::AlignHCenter);
        Band& columns = points.addBand(BandKind::ColumnHeader, 7);
        columns.addRect({0, 0, W, 7}, Pen{}, QColor(0xE0, 0xE0, 0xE0));
        columns.addText(QStringLiteral("Veszély azonosítása"), {2, 0.5, 140, 6}, bold, Qt::AlignLeft | Qt::AlignVCenter);
        columns.addVLine(150, 0, 7);
        columns.addText(QStringLiteral("Súlyosság"), {151, 0.5, 38, 6}, bold, Qt::AlignHCenter | Qt::AlignVCenter);
        Band& detail = points.addBand(BandKind::Detail, 6);
        AddPointLine(detail, ZQueryPrintPont, 0.8, 148, arial(9));
        // Uses the same left edge and width as the "Súlyosság" caption, 151 to 189, so the harm
        // words stay centred under it and clear of the line at 150.
        detail.addField(QStringLiteral("artalom"), {151, 0.8, 38, 5}, arial(9), Qt::AlignHCenter).name =
            QStringLiteral("Artalom");
        detail.frame = BottomSide;
        detail.framePen = pen(0.1, Qt::DotLine);
    }
    pageNumber(points);

    // 5: the heading of the evaluation.
    Report& heading = *m_parts[4];
    setUp(heading, QStringLiteral("Kockázatértékelés"), Paper::PrinterDefault);
    heading.addBand(BandKind::Title, 14).addText(QStringLiteral("Kockázatértékelés"), {0, 3, W, 9}, arial(16, Bold),
                                                 Qt::AlignHCenter);
    pageNumber(heading);

    // 6: one section for each level with findings.
    for (int i = 0; i < 5; ++i) {
        Report& section = *m_parts[5 + i];
        const PszLevel& level = Levels()[size_t(i)];
        setUp(section, level.level, Paper::PrinterDefault);
        // The handler below keeps this plain pointer, so the query must exist before buildReports
        // runs and must not be replaced afterwards.
        db::Query* findings = ZQueryArtalom[size_t(i)].get();
        section.setDataSet(findings);
        // Each section fetches its own findings just before it prints, and a level without any
        // returns false, which drops its heading and closing text too. The pointer and i are
        // captured by value because the handler runs long after the loop has ended.
        section.beforePrint = [this, findings, i](Report&) {
            findings->close();
            // The parameter tkod takes the examination's key here, as it does for ZQueryPrintPont,
            // while in ZQueryTelephely the same name takes the site's key.
            findings->setParam(QStringLiteral("tkod"), ZQueryKockazat_PszElemzes.fieldByName(QStringLiteral("kockazat_pszelemzes_kod")).value());
            findings->setParam(QStringLiteral("pkockazat"), Levels()[size_t(i)].level);
            findings->open();
            return !findings->isEmpty();
        };
        section.addBand(BandKind::Title, 10).addMemo(level.heading, {0, 3, W, 6}, bold);
        Band& line = section.addBand(BandKind::Detail, 5);
        line.addText(QStringLiteral("-"), {4, 0.5, 4, 4.5}, normal);
        line.addMemoField(QStringLiteral("szoveg"), {9, 0.5, W - 9, 4.5}, normal);
        section.addBand(BandKind::Summary, 10).addMemo(level.closing, {0, 2, W, 6}, arial(10, Italic));
        pageNumber(section);
    }

    // 7: the proposal and the signatures.
    Report& closing = *m_parts[10];
    setUp(closing, QStringLiteral("Javaslat"), Paper::PrinterDefault);
    {
        Band& proposal = closing.addBand(BandKind::Title, 8);
        proposal.addRichText(QString(), {0, 2, W, 6}, normal).name = QStringLiteral("Javaslat");
        proposal.beforePrint = [this](Band& band) {
            // The proposal is held as RTF and converted to HTML at each printout, so the current
            // text of the record is printed.
            band.element(QStringLiteral("Javaslat"))->text =
                office::RtfReader::toHtml(ZQueryKockazat_PszElemzes.fieldByName(QStringLiteral("javaslat")).asString());
            return true;
        };
        Band& sign = proposal.addChild(45);
        sign.addText(QStringLiteral("P. H."), {W / 2 - 10, 22, 20, 5}, normal, Qt::AlignHCenter);
        sign.addText(QString(), {0, 6, 120, 5}, normal).name = QStringLiteral("Kelt");
        sign.addText(QStringLiteral("......................................"), {W - 70, 25, 70, 5}, normal, Qt::AlignHCenter);
        sign.addText(QString(), {W - 70, 30, 70, 5}, normal, Qt::AlignHCenter).name = QStringLiteral("Vegezte");
        sign.addText(QString(), {W - 70, 35, 70, 5}, normal, Qt::AlignHCenter).name = QStringLiteral("Beosztas");
        sign.addText(QStringLiteral("......................................"), {0, 25, 70, 5}, normal, Qt::AlignHCenter).name =
            QStringLiteral("LeftLine");
        sign.addText(QString(), {0, 30, 70, 5}, normal, Qt::AlignHCenter).name = QStringLiteral("Vegeztemv");
        sign.addText(QString(), {0, 35, 70, 5}, normal, Qt::AlignHCenter).name = QStringLiteral("Beosztasmv");
        sign.beforePrint = [this](Band& band) {
            const db::Query& ex = ZQueryKockazat_PszElemzes;
            band.element(QStringLiteral("Kelt"))->text = QStringLiteral("Kelt: ")
                + core::PlaceDateLine(fieldText(ex, "kelthely"),
                                      core::DateToText(ex.fieldByName(QStringLiteral("datum_kelt")).asDate()));
            band.element(QStringLiteral("Vegezte"))->text = fieldText(ex, "vegezte");
            band.element(QStringLiteral("Beosztas"))->text = fieldText(ex, "beosztas");
            // Without a name in vegeztemv the whole left signature block disappears, the dotted
            // line and the position included, even if beosztasmv has text. Visibility is set on
            // every run, since the same elements serve the next examination.
            const bool assessor = !fieldText(ex, "vegeztemv").isEmpty();
            for (const char* name : {"LeftLine", "Vegeztemv", "Beosztasmv"})
                band.element(QLatin1String(name))->visible = assessor;
            band.element(QStringLiteral("Vegeztemv"))->text = fieldText(ex, "vegeztemv");
            band.element(QStringLiteral("Beosztasmv"))->text = fieldText(ex, "beosztasmv");
            return true;
        };
    }
    pageNumber(closing);

    QRCompositeReport1.title = QStringLiteral("Pszichoszociális kockázatok értékelése");
    // The list is cleared first because the parts are kept between printouts; without this a
    // second preparation would chain 22 reports instead of 11.
    QRCompositeReport1.onAddReports = [this](CompositeReport& c) {
        c.clear();
        for (auto& part : m_parts)
            c.add(*part);
    };
    Q_UNUSED(e);
}

// Prints the current record of ZQueryKockazat_PszElemzes. The general text and the two queries
// must be ready before prepare() starts the handlers that read them; the findings of the levels
// are opened later by their own sections.
report::Document TFormKockazat_PszVizsgalat::PrepareDocument()
{
    const db::Query& e = ZQueryKockazat_PszElemzes;
    const QVariant key = e.fieldByName(QStringLiteral("kockazat_pszelemzes_kod")).value();
    // Emptied first so that the text of an earlier printout can't carry over. With printszoveg set
    // the file isn't looked for at all, so its absence stops only a printout that needs it, and
    // does so before any query is reopened.
    m_generalText.clear();
    if (!e.fieldByName(QStringLiteral("printszoveg")).asBool()
        && !office::RtfReader::fileToHtml(GeneralTextPath(), &m_generalText))
        throw report::Error(QStringLiteral("Nem található az általános szöveg fájlja: ") + GeneralTextPath());
    // Closed before the new key is set, so that open() runs with this examination's site rather
    // than keeping the rows of the previous one.
    ZQueryTelephely.close();
    ZQueryTelephely.setParam(QStringLiteral("tkod"), e.fieldByName(QStringLiteral("kockazat_pszelemzes_tkod")).value());
    ZQueryTelephely.open();
    ZQueryPrintPont.close();
    ZQueryPrintPont.setParam(QStringLiteral("tkod"), key);
    ZQueryPrintPont.open();
    return QRCompositeReport1.prepare();
}

} // namespace risk
