// The detailed employability opinion (two pages) and the client's copy.
#include "examinations/dolgozo_foglalkoz.h"

#include "core/app.h"

namespace examinations {

namespace {

// Measures are in millimetres. Width is the A4 width less both margins of preparePage: 210 - 10 -
// 10 = 190.
const double Width = 190;
const double Line = 5.4;           // one item line on the detailed opinion
const double TextWidth = 150;
// Left edges of the two box columns. Both lie beyond TextWidth, so the item texts end at 150
// before the first box begins at 156.
const double KiX = 156, KoX = 176, BoxSize = 3.6;

// Margins of 10 leave 277 mm of the 297 mm page height, which bounds the band heights chosen
// below.
void preparePage(report::Report& r)
{
    r.page.paper = report::Paper::A4;
    r.page.orientation = report::Orientation::Portrait;
    r.page.left = r.page.right = r.page.top = r.page.bottom = 10;
}

// Owner header with the doctor's identifier, rows 0 to 15 mm.
void addHeader(CertificateLabels& l, report::Band& b)
{
    const report::Font n = report::arial(9);
    const report::Font bold = report::arial(9, report::Bold);
    l.add(b, "LabelTulajNev", QStringLiteral("Név:"), {0, 0, 22, 4.5}, bold);
    l.add(b, "QRLabelTulajNev", {}, {22, 0, 100, 4.5}, n);
    l.add(b, "LabelTulajCim", QStringLiteral("Cím:"), {0, 4.5, 22, 4.5}, bold);
    l.add(b, "QRLabelTulajCim", {}, {22, 4.5, 100, 4.5}, n);
    l.add(b, "LabelTulajTel", QStringLiteral("Telefonszám:"), {0, 9, 22, 4.5}, bold);
    l.add(b, "QRLabelTulajTel", {}, {22, 9, 100, 4.5}, n);
    l.add(b, "QRLabelAntsz", {}, {122, 0, 68, 4.5}, report::arial(8), Qt::AlignRight | Qt::AlignVCenter);
    b.addHLine(0, 15, Width);
}

// The items' column heads at `y`.
void addHeads(report::Band& b, double y)
{
    const report::Font h = report::arial(8.5, report::Bold);
    b.addText(QStringLiteral("tényezők"), {0, y, TextWidth, 5}, h);
    b.addText(QStringLiteral("kizáró"), {KiX - 5, y, 14, 5}, h, Qt::AlignCenter);
    b.addText(QStringLiteral("korlátozó"), {KoX - 6, y, 16, 5}, h, Qt::AlignCenter);
}

} // namespace

// Sets out both pages with empty values and keeps pointers to the marks, so that printing only has
// to fill them in. The two pages share m_det and the mark vectors.
void TFormDolgozo_Foglalkoz::buildDetailed()
{
    for (report::Report* r : {&QuickRep1, &QuickRep2})
        preparePage(*r);
    QuickRep1.title = QStringLiteral("Foglalkozás-egészségügyi szakvélemény a foglalkoztathatóságról");
    const report::Font n = report::arial(9);
    const report::Font bold = report::arial(9, report::Bold);
    const report::Font item = report::arial(7.5);
    // Sized in advance because addItems writes by item index. The two calls below must together
    // cover 0 .. Items - 1, since QuickRep1BeforePrint uses every pointer without a null test.
    m_ki.assign(employability::Items, nullptr);
    m_ko.assign(employability::Items, nullptr);

    report::Band& b1 = QuickRep1.addBand(report::BandKind::Detail, 270);
    CertificateLabels& l = m_det;
    addHeader(l, b1);
    l.add(b1, "LabelCim", QStringLiteral("Foglalkozás-egészségügyi szakvélemény a foglalkoztathatóságról"), {0, 19, Width, 7},
          report::arial(12, report::Bold), Qt::AlignCenter);
    l.add(b1, "LabelNev", QStringLiteral("Az ügyfél neve:"), {0, 29, 28, 4.5}, n);
    l.add(b1, "QRLabelNev", {}, {28, 29, 80, 4.5}, bold);
    l.add(b1, "LabelTaj", QStringLiteral("TAJ száma:"), {120, 29, 20, 4.5}, n);
    l.add(b1, "QRLabelTaj", {}, {140, 29, 50, 4.5}, n);
    l.add(b1, "LabelSzulHely", QStringLiteral("Szül. hely:"), {0, 33.5, 28, 4.5}, n);
    l.add(b1, "QRLabelSzulHely", {}, {28, 33.5, 80, 4.5}, n);
    l.add(b1, "LabelSzulIdo", QStringLiteral("Szül. idő:"), {120, 33.5, 20, 4.5}, n);
    l.add(b1, "QRLabelSzulIdo", {}, {140, 33.5, 50, 4.5}, n);
    l.add(b1, "LabelMunkakor", QStringLiteral("Munkaköre:"), {0, 38, 28, 4.5}, n);
    l.add(b1, "QRLabelMunkakor", {}, {28, 38, 162, 4.5}, n);
    l.add(b1, "LabelEselyek", QStringLiteral("I. Munkavállalási és munkahely-megtartási esélyei egészségkárosodás miatt"),
          {0, 45, Width, 5}, bold);
    report::Element& csokken = b1.addCheckBox({}, {10, 51, BoxSize, BoxSize}, report::Mark::Cross);
    // No pointer is kept to this mark or the next; QuickRep1BeforePrint finds them by these names,
    // so both places must change together.
    csokken.name = QStringLiteral("QRCheckCsokken");
    b1.addText(QStringLiteral("csökkentek"), {15, 50.5, 30, 4.5}, n);
    report::Element& nemcsokken = b1.addCheckBox({}, {60, 51, BoxSize, BoxSize}, report::Mark::Cross);
    nemcsokken.name = QStringLiteral("QRCheckNemcsokken");
    b1.addText(QStringLiteral("nemcsökkentek"), {65, 50.5, 30, 4.5}, n);
    l.add(b1, "LabelKorlatozasok", QStringLiteral("II. Foglalkoztatási korlátozások"), {0, 57, Width, 5}, bold);

    // One line per item (2.2 takes two, its boxes on the first).
    auto addItems = [&](report::Band& b, int from, int to, double y) {
        addHeads(b, y);
        y += 6;
        for (int i = from; i < to; ++i) {
            // A text without a line feed gives a list of one, so ordinary items and the broken one
            // take the same path.
            const QStringList lines = employability::PrintedText(i).split(QLatin1Char('\n'));
            for (int k = 0; k < lines.size(); ++k) {
                report::Element& t = b.addText(lines[k], {0, y + Line * k, TextWidth, Line}, item, Qt::AlignLeft | Qt::AlignTop);
                // Chopping three characters removes "_ki", so item 1.31 is named QRLabelItem_1_31.
                // A second line gets a suffix to keep names distinct: QRLabelItem_2_2_2.
                t.name = QStringLiteral("QRLabelItem") + employability::Column(i, true).chopped(3)
                         + (k > 0 ? QStringLiteral("_%1").arg(k + 1) : QString());
            }
            report::Element& ki = b.addCheckBox({}, {KiX, y + 0.5, BoxSize, BoxSize}, report::Mark::Cross);
            ki.name = QStringLiteral("QRCheck") + employability::Column(i, true);
            report::Element& ko = b.addCheckBox({}, {KoX, y + 0.5, BoxSize, BoxSize}, report::Mark::Cross);
            ko.name = QStringLiteral("QRCheck") + employability::Column(i, false);
            // The pointers are used at each later print, so the bands must keep these elements for
            // as long as the form exists.
            m_ki[i] = &ki;
            m_ko[i] = &ko;
            // Moved on only after the boxes are placed, which keeps them level with the first
            // line. A one-line item takes 5.4 mm, item 2.2 takes 10.8.
            y += Line * lines.size();
        }
        return y;
    };
    // The items start at 63 + 6 = 69. The 29 items need 30 lines because 2.2 takes two, so they
    // end at 69 + 30 * 5.4 = 231, inside the 270 mm band. Raising FirstPageItems or Line uses up
    // that reserve.
    addItems(b1, 0, employability::FirstPageItems, 63);

    report::Band& b2 = QuickRep2.addBand(report::BandKind::Detail, 200);
    // The remaining 17 items end at 6 + 17 * 5.4 = 97.8. The signature block is placed from this
    // value, so it moves along if the page split changes.
    double y = addItems(b2, employability::FirstPageItems, employability::Items, 0);
    y += 10;
    l.add(b2, "LabelPH", QStringLiteral("P. H."), {20, y + 4, 20, 4.5}, n);
    l.add(b2, "QRLabelAlairas", {}, {100, y, 90, 4.5}, n, Qt::AlignCenter);
    b2.addHLine(105, y + 5, 80, report::pen(0.2, Qt::DotLine));
    l.add(b2, "QRLabelSzakvelemeny", {}, {100, y + 5.5, 90, 4.5}, n, Qt::AlignCenter);
    l.add(b2, "QRLabelPecsetszam", {}, {100, y + 10, 90, 4.5}, n, Qt::AlignCenter);
    l.add(b2, "QRLabelKelt", {}, {0, y + 18, 100, 4.5}, n);

    // Only the first page has a hook, and it fills both: m_det, m_ki and m_ko also hold the
    // elements of QuickRep2. The first page must therefore stay ahead of the second in the
    // composite.
    QuickRep1.beforePrint = [this](report::Report&) { return QuickRep1BeforePrint(); };
    QRCompositeReport1.onAddReports = [this](report::CompositeReport& c) {
        // Emptied first, so that printing again does not add the same pages a second time.
        c.clear();
        c.add(QuickRep1);
        c.add(QuickRep2);
    };
}

// Unlike the detailed opinion it has no boxes: the ticked items come as plain text in two memos,
// so its length depends on the record.
void TFormDolgozo_Foglalkoz::buildClientCopy()
{
    preparePage(QuickRep3);
    QuickRep3.title = QStringLiteral("Szakvélemény a foglalkoztathatóságról");
    const report::Font n = report::arial(10);
    const report::Font bold = report::arial(10, report::Bold);
    CertificateLabels& l = m_client;
    report::Band& top = QuickRep3.addBand(report::BandKind::Detail, 52);
    addHeader(l, top);
    l.add(top, "LabelCim", QStringLiteral("Szakvélemény a foglalkoztathatóságról"), {0, 20, Width, 8},
          report::arial(13, report::Bold), Qt::AlignCenter);
    l.add(top, "LabelNev", QStringLiteral("Az ügyfél neve:"), {0, 32, 30, 5}, n);
    l.add(top, "QRLabelNev", {}, {30, 32, 80, 5}, bold);
    l.add(top, "LabelSzulHely", QStringLiteral("Szül. hely:"), {115, 32, 20, 5}, n);
    l.add(top, "QRLabelSzulHely", {}, {135, 32, 55, 5}, n);
    l.add(top, "LabelTaj", QStringLiteral("TAJ száma:"), {0, 37, 30, 5}, n);
    l.add(top, "QRLabelTaj", {}, {30, 37, 80, 5}, n);
    l.add(top, "LabelSzulIdo", QStringLiteral("Szül. idő:"), {115, 37, 20, 5}, n);
    l.add(top, "QRLabelSzulIdo", {}, {135, 37, 55, 5}, n);
    l.add(top, "LabelMunkakor", QStringLiteral("Munkaköre:"), {0, 42, 30, 5}, n);
    l.add(top, "QRLabelMunkakor", {}, {30, 42, 160, 5}, n);
    // The two lists grow with their lines; what follows moves down with them.
    report::Band& restrictions = top.addChild(14);
    l.add(restrictions, "LabelKorlatozasok", QStringLiteral("Foglalkoztatási korlátozások:"), {0, 2, Width, 5}, bold);
    // The memo starts 5 mm in and is 185 wide, so it ends at the same right edge as the rest, 190.
    l.addMemo(restrictions, "QRMemoKorlatozasok", {5, 8, Width - 5, 5}, report::arial(9.5));
    report::Band& exclusions = restrictions.addChild(14);
    l.add(exclusions, "LabelKizarasok", QStringLiteral("Foglalkoztatási kizárások:"), {0, 2, Width, 5}, bold);
    l.addMemo(exclusions, "QRMemoKizarasok", {5, 8, Width - 5, 5}, report::arial(9.5));
    report::Band& foot = exclusions.addChild(50);
    l.add(foot, "LabelPH", QStringLiteral("P. H."), {20, 14, 20, 5}, n);
    l.add(foot, "QRLabelAlairas", {}, {100, 10, 90, 5}, n, Qt::AlignCenter);
    foot.addHLine(105, 15.5, 80, report::pen(0.2, Qt::DotLine));
    l.add(foot, "LabelOrvos", QStringLiteral("a szakvéleményt kiállító orvos"), {100, 16, 90, 5}, n, Qt::AlignCenter);
    l.add(foot, "QRLabelPecsetszam", {}, {100, 21, 90, 5}, n, Qt::AlignCenter);
    l.add(foot, "QRLabelKelt", {}, {0, 30, 110, 5}, n);
    l.add(foot, "LabelErvenyes", QStringLiteral("A foglalkoztathatósági szakvélemény érvényes:"), {0, 36, 80, 5}, n);
    l.add(foot, "QRLabelErvenyes", {}, {80, 36, 40, 5}, bold);
    QuickRep3.beforePrint = [this](report::Report&) { return QuickRep3BeforePrint(); };
    // A single report still goes through a composite, so Print can point m_printing at either
    // printout in the same way.
    QRCompositeReport2.onAddReports = [this](report::CompositeReport& c) {
        c.clear();
        c.add(QuickRep3);
    };
}

// Fills the labels that both printouts have in common; those found in only one are set by its own
// hook. When addressOnlyWithPostcode is true, the owner's address appears only if a postcode is
// recorded; when false, it appears regardless.
void TFormDolgozo_Foglalkoz::fillHeader(CertificateLabels& l, bool addressOnlyWithPostcode) const
{
    const db::Query& owner = dm().ZQueryTulajdonos;
    // The order of the tests matters: the field is read only once the query is known to be open
    // and to have a row. A closed or empty owner query counts as having no postcode.
    const bool hasPostcode = owner.isActive() && !owner.isEmpty() && !owner.fieldByName(QStringLiteral("isz")).isNull();
    const bool address = !addressOnlyWithPostcode || hasPostcode;
    l.set("QRLabelTulajNev", OwnerName());
    l.set("QRLabelTulajCim", address ? OwnerAddress() : QString());
    // The caption is hidden along with the value, so no lone "Cím:" remains on the page.
    l.show("LabelTulajCim", address);
    l.show("QRLabelTulajCim", address);
    l.set("QRLabelTulajTel", OwnerPhone());
    l.set("QRLabelAntsz", DoctorIdLine());
    l.set("QRLabelNev", Person("nev"));
    l.set("QRLabelSzulHely", Person("szuletes_hely"));
    l.set("QRLabelSzulIdo", Person("datum_szuletes"));
    l.set("QRLabelTaj", Person("taj"));
    l.set("QRLabelMunkakor", RowText("feorszoveg"));
    l.set("QRLabelAlairas", RowText("alairas_nev"));
    // This opinion always prints the stamp number.
    l.set("QRLabelPecsetszam", QStringLiteral("pecsétszáma: ") + userValue("alairas_pecsetszam").toString());
    l.set("QRLabelKelt", KeltLine());
}

// Runs before the first page is printed and sets every value afresh, so ticks of a previously
// printed record do not linger on the second page either.
bool TFormDolgozo_Foglalkoz::QuickRep1BeforePrint()
{
    fillHeader(m_det, true);
    for (report::Element& e : QuickRep1.band(report::BandKind::Detail)->elements())
        if (e.name == QStringLiteral("QRCheckCsokken"))
            e.checked = RowBool("csokken");
        else if (e.name == QStringLiteral("QRCheckNemcsokken"))
            e.checked = RowBool("nemcsokken");
    for (int i = 0; i < employability::Items; ++i) {
        // The temporary byte array lives until the end of the full statement, so the pointer
        // handed to RowBool is valid during the call.
        m_ki[i]->checked = RowBool(employability::Column(i, true).toLatin1().constData());
        m_ko[i]->checked = RowBool(employability::Column(i, false).toLatin1().constData());
    }
    // Set here and not in fillHeader, because only the detailed layout has this label. A stored
    // "szakellátó hely orvosa" prints as "foglalkozás-egészségügyi szakellátó hely orvosa".
    m_det.set("QRLabelSzakvelemeny", QStringLiteral("foglalkozás-egészségügyi ") + RowText("szakvelemeny"));
    return true;
}

// The argument of ClientList must match the memo: false reads the "_ko" columns for restrictions,
// true the "_ki" columns for exclusions. An item ticked in both columns appears in both lists.
bool TFormDolgozo_Foglalkoz::QuickRep3BeforePrint()
{
    fillHeader(m_client, false);
    // One text per line, which is what makes the memo and its band grow; with nothing ticked the
    // memo holds the single line "Nincsen".
    m_client.set("QRMemoKorlatozasok", ClientList(false).join(QLatin1Char('\n')));
    m_client.set("QRMemoKizarasok", ClientList(true).join(QLatin1Char('\n')));
    m_client.set("QRLabelErvenyes", RowText("datum_ervenyes"));
    return true;
}

} // namespace examinations
