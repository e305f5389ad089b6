/*
 * Lays out the certificate once, in the constructor, and keeps pointers to the five elements whose
 * text differs from person to person. Fill overwrites just those texts, so one layout can serve
 * several certificates in turn. The two static helpers build the sentence parts that a caller puts
 * into Lines before calling Fill. The pointers lead into the report's own band, so the report has
 * to outlive this object.
 */
#include "basedata/oklevel.h"

namespace basedata {

QString TFirstAidCertificate::OrganiserLine(const QString& employer)
{
    return QStringLiteral("a(z) ") + employer + QStringLiteral(" megbízásából szervezett");
}

QString TFirstAidCertificate::HoursLine(const QString& ido)
{
    return ido + QStringLiteral(" órás alapfokú elméleti és gyakorlati");
}

TFirstAidCertificate::TFirstAidCertificate(report::Report& r)
{
    r.title = QStringLiteral("Oklevél");
    r.page.paper = report::Paper::A4;
    r.page.orientation = report::Orientation::Portrait;
    r.page.left = r.page.right = r.page.top = r.page.bottom = 10;
    const double W = r.page.bandWidth();
    // One unit less than the space between the margins, so the band with its border stays shorter
    // than the printable height.
    const double H = r.page.size().height() - r.page.top - r.page.bottom - 1;
    report::Band& b = r.addBand(report::BandKind::Detail, H);
    const QColor green(0, 128, 0);
    b.addRect({0, 0, W, H}, report::pen(1.5, Qt::SolidLine, green));

    auto text = [&](const char* name, const QString& t, double y, double h, const report::Font& f) -> report::Element& {
        report::Element& e = b.addText(t, {10, y, W - 20, h}, f, Qt::AlignCenter);
        e.name = QLatin1String(name);
        return e;
    };
    text("QRLabelOklevel", QStringLiteral("OKLEVÉL"), 18, 22, report::times(48, report::Bold));

    // The emblem: a green disc with a white cross, about a quarter of the page wide.
    const double side = W / 4, ex = (W - side) / 2, ey = 46;
    b.addEllipse({ex, ey, side, side}, report::pen(0.8, Qt::SolidLine, green), green);
    // Each bar of the cross is 0.64 of the disc long and starts 0.18 in; 0.18 + 0.64 + 0.18 = 1,
    // so it is centred.
    const double arm = side * 0.2;
    b.addRect({ex + side / 2 - arm / 2, ey + side * 0.18, arm, side * 0.64}, report::pen(0.1, Qt::SolidLine, Qt::white), Qt::white);
    b.addRect({ex + side * 0.18, ey + side / 2 - arm / 2, side * 0.64, arm}, report::pen(0.1, Qt::SolidLine, Qt::white), Qt::white);

    // From here y runs down the page and is advanced inside the calls. With W = 190 the disc is
    // 47.5 wide and y starts at 46 + 47.5 + 10 = 103.5; the name then stands at 119.5. A changed
    // step moves all the rows below it.
    double y = ey + side + 10;
    text("QRLabelIgazolom", QStringLiteral("Ezúton igazolom, hogy"), y, 12, report::arial(24, report::Bold));
    m_nev = &text("QRLabelNev", QString(), y += 16, 12, report::arial(24, report::Bold));
    m_organiser = &b.addMemo(QString(), {10, y += 16, W - 20, 18}, report::arial(20), Qt::AlignHCenter | Qt::AlignTop);
    m_organiser->name = QStringLiteral("QRLabelSzervezo");
    // The course's name takes two lines of its size: the page-high band keeps its height.
    text("QRLabelTanfolyam", QStringLiteral("„Alapfokú elsősegélynyújtó tanfolyam” "), y += 22, 22,
         report::arial(26, report::Bold));
    m_hours = &text("QRLabelOra", QString(), y += 25, 12, report::arial(24));
    text("QRLabelVizsga", QStringLiteral("képzésen részt vett, és eredményes vizsgát tett"), y += 14, 12, report::arial(22));

    // The date and the signature are measured up from the bottom edge, so they don't move with y.
    const double ky = H - 45;
    b.addText(QStringLiteral("Kelt:"), {12, ky, 16, 8}, report::arial(16), Qt::AlignLeft | Qt::AlignVCenter);
    m_kelt = &b.addText(QString(), {28, ky, 110, 8}, report::arial(16, report::Bold), Qt::AlignLeft | Qt::AlignVCenter);
    m_kelt->name = QStringLiteral("QRLabelKelt");
    const double sx = W - 85, sy = H - 25;
    b.addHLine(sx, sy, 70, report::pen(0.2, Qt::DotLine));
    m_alairas = &b.addText(QString(), {sx, sy - 6, 70, 6}, report::arial(12, report::Bold), Qt::AlignCenter);
    m_alairas->name = QStringLiteral("QRLabelAlairas");
    b.addText(QStringLiteral("foglalkozás-egészségügyi orvos"), {sx, sy + 1, 70, 6}, report::arial(12), Qt::AlignCenter);
}

// Replaces all five texts, so an empty member of Lines clears what the previous certificate had
// there.
void TFirstAidCertificate::Fill(const Lines& l)
{
    m_nev->text = l.nev;
    m_organiser->text = l.organiser;
    m_hours->text = l.hours;
    m_kelt->text = l.kelt;
    m_alairas->text = l.alairas;
}

} // namespace basedata
