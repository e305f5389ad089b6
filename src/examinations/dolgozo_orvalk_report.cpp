// The occupational fitness certificate (QuickRep1).
#include "examinations/dolgozo_orvalk.h"

#include "core/app.h"
#include "core/currentemployee.h"
#include "core/texthelpers.h"

namespace examinations {

namespace {
// A4 is 210 mm wide, and 210 - 2 * 15 = 180. The columns below are cut to this: 30 + 150 in the
// owner header and 3 * 60 for the verdict words.
const double Width = 180;   // A4 portrait inside 15 mm margins
}

// Lays out the certificate once, from the constructor, with empty texts where the content depends
// on the row. QuickRep1BeforePrint later finds the elements by name in m_rep and fills them, so a
// renamed element has to be renamed there too.
void TFormDolgozo_OrvAlk::buildCertificate()
{
    QuickRep1.title = QStringLiteral("Munkaköri/Szakmai alkalmassági orvosi vélemény");
    QuickRep1.page.paper = report::Paper::A4;
    QuickRep1.page.orientation = report::Orientation::Portrait;
    // All content has to fit into this single band. The lowest text starts at 173 and is 5 high,
    // so it ends at 178, within the 250 given here.
    report::Band& band = QuickRep1.addBand(report::BandKind::Detail, 250);
    const report::Font normal;
    report::Font bold;
    bold.style = report::Bold;
    report::Font title;
    title.size = 14;
    title.style = report::Bold;

    // Adds a text and registers it under its name. The map keeps the address of the element, so
    // the band must not move its elements as more are added. Names have to be unique, since a
    // second insert under the same name would replace the first and leave that element out of
    // reach.
    auto text = [&](const char* name, const QString& fixed, const QRectF& rect, const report::Font& font = {},
                    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
        report::Element& e = band.addText(fixed, rect, font, align);
        e.name = QLatin1String(name);
        m_rep.insert(e.name, &e);
        return &e;
    };
    // Owner header
    text("LabelTulajNev", QStringLiteral("Név:"), {0, 0, 30, 5}, bold);
    text("QRLabelTulajNev", {}, {30, 0, 150, 5});
    text("LabelTulajCim", QStringLiteral("Cím:"), {0, 5, 30, 5}, bold);
    text("QRLabelTulajCim", {}, {30, 5, 150, 5});
    text("LabelTulajTel", QStringLiteral("Telefonszám:"), {0, 10, 30, 5}, bold);
    text("QRLabelTulajTel", {}, {30, 10, 150, 5});
    band.addHLine(0, 17, Width);
    // Title
    text("QRLabelCim", {}, {0, 22, Width, 8}, title, Qt::AlignCenter);
    text("QRLabelJogszabaly",
         QStringLiteral("Készült a  Zelvonet rendszerében a 33/1998. (VI. 24.) NM rendelet alapján."),
         {0, 30, Width, 5}, normal, Qt::AlignCenter);
    // Employee
    text("QRLabelNev", {}, {0, 40, Width, 6}, bold);
    text("LabelSzulHely", QStringLiteral("Születési helye:"), {0, 47, 30, 5});
    text("QRLabelSzulHely", {}, {30, 47, 50, 5});
    text("LabelSzulIdo", QStringLiteral("Ideje:"), {85, 47, 15, 5});
    text("QRLabelSzulIdo", {}, {100, 47, 30, 5});
    text("LabelTaj", QStringLiteral("TAJ száma:"), {130, 47, 22, 5});
    text("QRLabelTaj", {}, {152, 47, 28, 5});
    text("LabelEu", QStringLiteral("EU-s azonosító:"), {0, 52, 30, 5});
    text("QRLabelEu", {}, {30, 52, 60, 5});
    text("LabelFeosztaly", QStringLiteral("Foglalkozás egészségügyi osztály:"), {90, 52, 62, 5});
    text("QRLabelFeosztaly", {}, {152, 52, 28, 5});
    text("QRLabelMunkakor", {}, {0, 59, Width, 6});
    text("QRLabelOkaCimke", QStringLiteral("A vizsgálat oka:"), {0, 66, 35, 5}, bold);
    text("QRLabelOka", {}, {35, 66, 145, 5});
    // Verdict
    text("LabelEredmeny", QStringLiteral("A vizsgálat eredménye alapján"), {0, 76, Width, 6}, normal, Qt::AlignCenter);
    text("QRLabelAlkalmas1", {}, {0, 83, 60, 6}, bold, Qt::AlignCenter);
    text("QRLabelAlkalmas2", {}, {60, 83, 60, 6}, bold, Qt::AlignCenter);
    text("QRLabelAlkalmas3", {}, {120, 83, 60, 6}, bold, Qt::AlignCenter);
    text("QRLabelKorlatCimke", {}, {0, 94, Width, 5}, bold);
    // The memo is not made by the text helper, so it is named and registered by hand; the print
    // step looks it up like the others. It spans 100 to 120, and the validity line starts at 124.
    report::Element& korlat = band.addMemo(QString(), {0, 100, Width, 20});
    korlat.name = QStringLiteral("QRMemoKorlatozas");
    m_rep.insert(korlat.name, &korlat);
    text("QRLabelErvenyesCimke", {}, {0, 124, 110, 5}, bold);
    text("QRLabelErvenyes", {}, {110, 124, 70, 5});
    text("QRLabelKelt", {}, {0, 134, Width, 5});
    text("LabelMunkahely", QStringLiteral("Munkahelye és címe:"), {0, 141, 40, 5});
    text("QRLabelMunkahely", {}, {40, 141, 140, 5});
    // Signature
    text("LabelPH", QStringLiteral("P.H."), {20, 165, 20, 5});
    text("QRLabelPecsetszam", {}, {20, 171, 40, 5});
    text("QRLabelAlairas", {}, {110, 160, 70, 5}, normal, Qt::AlignCenter);
    report::Pen dotted;
    dotted.style = Qt::DotLine;
    // The dotted line at 166 runs between the signer's name, which ends at 165, and the caption
    // below, which starts at 167.
    band.addHLine(110, 166, 70, dotted);
    text("LabelOrvos", QStringLiteral("véleményező orvos"), {110, 167, 70, 5}, normal, Qt::AlignCenter);
    text("QRLabelAntsz", {}, {110, 173, 70, 5}, normal, Qt::AlignCenter);

    // The texts are filled when the report is about to print, not when the form opens, so the
    // certificate shows the row that is current at that moment.
    QuickRep1.beforePrint = [this](report::Report&) { return QuickRep1BeforePrint(); };
    QRCompositeReport1.onAddReports = [this](report::CompositeReport& c) { c.add(QuickRep1); };
    PrintLayouts = 1;
}

// Fills the certificate from the current row, employee, owner and settings. The elements live on
// between prints, so each value, visibility and underline that depends on the row is set anew
// every time; one left out would carry over from the certificate printed before.
bool TFormDolgozo_OrvAlk::QuickRep1BeforePrint()
{
    // The name must be one registered in buildCertificate: for an unknown name value() returns a
    // null pointer, which is dereferenced at once. The same holds for show.
    auto set = [this](const char* name, const QString& value) { m_rep.value(QLatin1String(name))->text = value; };
    auto show = [this](const char* name, bool on) { m_rep.value(QLatin1String(name))->visible = on; };
    core::CurrentEmployee* employee = app().FormDolgozok;
    // Reads one value of the current employee as text, empty when there is no employee object.
    // Values of type QDate go through DateToText; others are converted by toString.
    auto person = [employee](const char* name) {
        if (!employee)
            return QString();
        const QVariant v = employee->Value(QLatin1String(name));
        return v.typeId() == QMetaType::QDate ? core::DateToText(v.toDate()) : v.toString();
    };

    // 1. empty the computed lines; owner header
    for (const char* name : {"QRLabelCim", "QRLabelNev", "QRLabelMunkakor", "QRLabelKorlatCimke"})
        set(name, QString());
    set("QRLabelTulajNev", OwnerName());
    set("QRLabelTulajCim", OwnerAddress());
    set("QRLabelTulajTel", dm().ZQueryTulajdonos.isActive() && !dm().ZQueryTulajdonos.isEmpty()
                               ? dm().ZQueryTulajdonos.fieldByName(QStringLiteral("telefon")).asString()
                               : QString());
    const QString tipus = rowText("tipus"), fajta = rowText("fajta"), fokozat = rowText("fokozat");
    const QString alkalmas = rowText("alkalmas");
    // 2. restriction caption
    set("QRLabelKorlatCimke", QStringLiteral("Nevezett ") + tipus + QStringLiteral(" alkalmasságát érintő korlátozás:"));
    // 3. title, name and job lines by type
    QString who;
    // The order is fixed: fit, temporarily unfit, unfit. The index in match counts on it, and so
    // do the pupils' words that replace these below.
    QStringList words{QStringLiteral("ALKALMAS"), QStringLiteral("IDEIGLENESEN NEM ALKALMAS"), QStringLiteral("NEM ALKALMAS")};
    const QString szakmai = QStringLiteral("szakmai alkalmassági");
    const QString tail = QStringLiteral(" orvosi alkalmassági vélemény");
    // The titles differ by type. A "munkaköri" row with "Másodfokú" and "időszakos" gives
    // "Másodfokú időszakos munkaköri orvosi alkalmassági vélemény"; the kind is left out when it
    // is "szakmai alkalmassági".
    if (tipus == QStringLiteral("munkaköri")) {
        set("QRLabelCim", fajta != szakmai ? fokozat + QLatin1Char(' ') + fajta + QLatin1Char(' ') + tipus + tail
                                           : fokozat + QLatin1Char(' ') + tipus + tail);
        who = QStringLiteral(" munkavállaló ");
    } else if (tipus == QStringLiteral("szakmai")) {
        // The grade is not part of the title for this type. An empty kind gets the general title,
        // as there is no word to begin with, and "szakmai alkalmassági" gets a shorter one because
        // it already contains the type.
        if (fajta.isEmpty())
            set("QRLabelCim", QStringLiteral("Orvosi alkalmassági vélemény"));
        else if (fajta == szakmai)
            set("QRLabelCim", core::CapitalizeFirst(fajta) + QStringLiteral(" orvosi vélemény"));
        else
            set("QRLabelCim", core::CapitalizeFirst(fajta) + QLatin1Char(' ') + tipus + tail);
        who = QStringLiteral(" ügyfél ");
    } else if (tipus == QStringLiteral("tanulói")) {
        set("QRLabelCim", QStringLiteral("Pályaválasztási tanácsadás célú orvosi alkalmassági vélemény"));
        set("QRLabelKorlatCimke", QStringLiteral("Nevezett  alkalmasságát érintő korlátozás:"));
        // For pupils the restriction caption is written a second time, without the type, so this
        // has to run after step 2.
        who = QStringLiteral(" tanuló/hallgató ");
        words = {QStringLiteral("JAVASOLT"), QStringLiteral("IDEIGLENESEN NEM JAVASOLT"), QStringLiteral("NEM JAVASOLT")};
    }
    // An unknown or empty type sets no who, and the name and job lines stay empty as step 1 left
    // them.
    if (!who.isEmpty()) {
        set("QRLabelNev", person("nev") + who);
        // Empty further jobs are skipped: "lakatos", an empty second and "hegesztő" as third give
        // "lakatos, hegesztő munkakörben/szakmában".
        QString jobs = rowText("feorszoveg");
        for (const char* more : {"feorszoveg1", "feorszoveg2"})
            if (!rowText(more).isEmpty())
                jobs += QStringLiteral(", ") + rowText(more);
        set("QRLabelMunkakor", jobs + QStringLiteral(" munkakörben/szakmában"));
    }
    // 4. the verdict words, the matching one underlined
    const int match = (alkalmas == QStringLiteral("alkalmas") || alkalmas == QStringLiteral("javasolt"))             ? 0
                      : alkalmas.startsWith(QStringLiteral("ideiglenesen nem "))                                   ? 1
                      : (alkalmas == QStringLiteral("nem alkalmas") || alkalmas == QStringLiteral("nem javasolt")) ? 2
                                                                                                                  : -1;
    const char* wordLabels[] = {"QRLabelAlkalmas1", "QRLabelAlkalmas2", "QRLabelAlkalmas3"};
    for (int i = 0; i < 3; ++i) {
        set(wordLabels[i], words[i]);
        // Called for all three words, so the underline of an earlier print is removed as well. An
        // empty or unknown verdict gives match = -1 and underlines none.
        m_rep.value(QLatin1String(wordLabels[i]))->setUnderline(i == match);
    }
    // 5. validity
    if (!alkalmas.contains(QStringLiteral("ideiglenesen"))) {
        set("QRLabelErvenyesCimke", QStringLiteral("A vizsgálat érvényessége:"));
        set("QRLabelErvenyes", rowText("datum_ervenyes"));
    } else {
        set("QRLabelErvenyesCimke", alkalmas + QStringLiteral(" minősítés esetén a legközelebbi vizsgálat:"));
        // The free text takes the place of the date only for "ideiglenesen nem alkalmas" and only
        // when it is filled; the pupils' temporary verdict prints the date.
        const QString szov = rowText("datum_szov");
        set("QRLabelErvenyes", alkalmas == QStringLiteral("ideiglenesen nem alkalmas") && !szov.isEmpty()
                                   ? szov
                                   : rowText("datum_ervenyes"));
    }
    // 6. place and date
    set("QRLabelKelt", ZQueryVizsgalat.isActive() && !ZQueryVizsgalat.isEmpty() ? KeltLine() : QString());
    // 7. workplace
    const QString workplace = WorkplaceLine();
    set("QRLabelMunkahely", workplace);
    // Caption and value are switched together, so no caption stands alone when there is no
    // workplace.
    show("LabelMunkahely", !workplace.isEmpty());
    show("QRLabelMunkahely", !workplace.isEmpty());
    // 8. the regulation line
    show("QRLabelJogszabaly", ZQueryVizsgalat.isActive() && ZQueryVizsgalat.findField(QStringLiteral("iskola_jogszabaly"))
                                  && ZQueryVizsgalat.fieldByName(QStringLiteral("iskola_jogszabaly")).asBool());
    // 9. doctor's identifier and stamp number
    set("QRLabelAntsz", DoctorIdLine());
    set("QRLabelPecsetszam", StampNumber());
    set("QRLabelAlairas", rowText("alairas_nev"));
    // 10. the reason, unless the settings leave it out
    const bool reason = app().settings.Vizsg != QStringLiteral("1");
    // The setting affects visibility only; the reason text is set in either case, which does no
    // harm while the element is hidden.
    show("QRLabelOkaCimke", reason);
    show("QRLabelOka", reason);
    set("QRLabelOka", rowText("vizsgalatoka"));
    // fixed data-aware parts
    set("QRLabelSzulHely", person("szuletes_hely"));
    set("QRLabelSzulIdo", person("datum_szuletes"));
    set("QRLabelTaj", person("taj"));
    set("QRLabelEu", person("EU_kartya"));
    set("QRLabelFeosztaly", person("feosztaly"));
    set("QRMemoKorlatozas", rowText("korlatozas"));
    // No path returns false: empty data leads to empty lines, not to a refused print.
    return true;
}

} // namespace examinations
