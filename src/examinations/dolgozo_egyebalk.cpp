/*
 * Edits and prints fitness certificates for machine operators on top of TFormVizsgalat, which is
 * told its table and extra columns by a descriptor. The constructor binds the controls to the
 * current row and builds the certificate page once, with empty named labels. OwnDefaults,
 * UseVisitKind and AfterDefaults give a row its kind, result and validity; the last of these
 * counts from the examination date, so that date has to be set earlier. Previewing goes through
 * the composite report to QuickRep1BeforePrint, which fills the labels by name from the row, the
 * employee and the owner.
 */
#include "examinations/dolgozo_egyebalk.h"

#include "core/app.h"
#include "core/currentemployee.h"
#include "core/formregistry.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/dialogs.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

namespace examinations {

namespace {

// Sets only the table, the texts and the extra columns; the other settings keep the defaults of
// VizsgalatDescriptor.
VizsgalatDescriptor egyebalkDescriptor()
{
    VizsgalatDescriptor d;
    d.table = QStringLiteral("dolgozo_egyebalk");
    d.deleteSecondLine = QStringLiteral("Minden a dolgozóhoz kapcsolodó adat törlésre kerül!");
    d.dateLabel = QStringLiteral("Dátum");
    d.extraFields = {{QStringLiteral("fajta"), QStringLiteral("Fajta")},
                     {QStringLiteral("alkalmas"), QStringLiteral("Alkalmasság")},
                     {QStringLiteral("naploszam"), QStringLiteral("Naplószám")}};
    return d;
}

} // namespace

// This spelling is the one stored in fajta. OwnDefaults and the right-hand side of the map in
// KindOfVisit repeat it, so a reworded entry has to change there as well or the stored value will
// no longer be one of the combo box items.
const QStringList TFormDolgozo_EgyebAlk::Kinds{
    QStringLiteral("szög-belövő"),     QStringLiteral("könnyűgép-kezelői"),
    QStringLiteral("nehézgép-kezelői"), QStringLiteral("darukezelő"),
    QStringLiteral("targoncavezetői"), QStringLiteral("mg-i és erdészeti gépkezelői"),
    QStringLiteral("egyéb")};

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid and the five combo boxes share one list.
const QStringList& TFormDolgozo_EgyebAlk::MachineGroups()
{
    static const QStringList groups = [] {
        QStringList g{QStringLiteral("Alapozás gépei"),
                      QStringLiteral("Közműépítés gépei"),
                      QStringLiteral("Fenntartás gépei"),
                      QStringLiteral("Járműves daruk"),
                      QStringLiteral("Járműves emelőszerkezetek, berendezések"),
                      QStringLiteral("Személyemelők és szerelőállványok"),
                      QStringLiteral("Emelőszerkezetek"),
                      QStringLiteral("Kötöttpályás és úszódaruk"),
                      QStringLiteral("Toronydaruk"),
                      QStringLiteral("Energiaátalakító-berendezések"),
                      QStringLiteral("Keverőgépek"),
                      QStringLiteral("Megmunkáló és gyártó gépek"),
                      QStringLiteral("Törő, őrlő, osztályozó gépek"),
                      QStringLiteral("Univerzális földmunkagépek"),
                      QStringLiteral("Rakodógépek"),
                      QStringLiteral("Kotrógépek"),
                      QStringLiteral("Földnyesők, földtolók"),
                      QStringLiteral("Szivattyúk és folyadékszállító gépek"),
                      QStringLiteral("Szállítógépek"),
                      QStringLiteral("Tömörítő gépek"),
                      QStringLiteral("Vezetőüléses targoncák"),
                      QStringLiteral("Vezetőállásos targoncák"),
                      QStringLiteral("Gyalogkíséretű targoncák"),
                      QStringLiteral("Útépítő gépek"),
                      QStringLiteral("Útburkolat javító gépek"),
                      QStringLiteral("Karbantartó gépek")};
        // Each entry ends in a tab, and the combo boxes receive it that way. Code that compares a
        // stored licence type with one of the names above has to allow for that last character.
        for (QString& s : g)
            s += QLatin1Char('\t');
        return g;
    }();
    return groups;
}

// Translates the wording used for a visit into the wording of Kinds. Most pairs differ only in the
// first letter, but "Darukezelői" also loses its final i, so lowering the case would not be
// enough.
QString TFormDolgozo_EgyebAlk::KindOfVisit(const QString& v)
{
    static const QMap<QString, QString> map{
        {QStringLiteral("Szög-belövő"), QStringLiteral("szög-belövő")},
        {QStringLiteral("Könnyűgép-kezelői"), QStringLiteral("könnyűgép-kezelői")},
        {QStringLiteral("Nehézgép-kezelői"), QStringLiteral("nehézgép-kezelői")},
        {QStringLiteral("Darukezelői"), QStringLiteral("darukezelő")},
        {QStringLiteral("Targoncavezetői"), QStringLiteral("targoncavezetői")},
        {QStringLiteral("Mg-i és erdészeti gépkezelői"), QStringLiteral("mg-i és erdészeti gépkezelői")}};
    // A kind that is not in the map is returned unchanged, so "egyéb" passes through as it is.
    // Matching is exact, including case and accents.
    return map.value(v, v);
}

TFormDolgozo_EgyebAlk::TFormDolgozo_EgyebAlk(core::App& app, QWidget* parent) : TFormVizsgalat(app, egyebalkDescriptor(), parent)
{
    setObjectName(QStringLiteral("FormDolgozo_EgyebAlk"));
    setWindowTitle(QStringLiteral("Gépkezelő alkalmasság"));
    db::DataSource* src = &DataSourceVizsgalat;

    auto* columns = new QHBoxLayout(m_own);
    columns->setContentsMargins(0, 0, 0, 0);
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    columns->addLayout(left);
    columns->addLayout(right, 1);
    DBDateEditKelt = ui::bound<ui::DbDateEdit>(m_own, QStringLiteral("DBDateEditKelt"), src, QStringLiteral("datum_kelt"));
    left->addRow(QStringLiteral("Kelt:"), DBDateEditKelt);
    auto* validity = new QHBoxLayout;
    DBDateEditErvenyes =
        ui::bound<ui::DbDateEdit>(m_own, QStringLiteral("DBDateEditErvenyes"), src, QStringLiteral("datum_ervenyes"));
    // The captions are the number of years that the click handlers below pass to AddYearsClick.
    SpeedButton1 = makeButton(m_own, "SpeedButton1", QStringLiteral("+2"));
    SpeedButton2 = makeButton(m_own, "SpeedButton2", QStringLiteral("+3"));
    validity->addWidget(DBDateEditErvenyes, 1);
    validity->addWidget(SpeedButton1);
    validity->addWidget(SpeedButton2);
    left->addRow(QStringLiteral("Érvényesség:"), validity);
    DBComboBoxFajta = ui::bound<ui::DbComboBox>(m_own, QStringLiteral("DBComboBoxFajta"), src, QStringLiteral("fajta"));
    // The items use the stored spelling, so the default and a kind taken from a visit both match
    // an entry.
    DBComboBoxFajta->addItems(Kinds);
    left->addRow(QStringLiteral("Fajta:"), DBComboBoxFajta);
    DBComboBoxAlkalmas = ui::bound<ui::DbComboBox>(m_own, QStringLiteral("DBComboBoxAlkalmas"), src, QStringLiteral("alkalmas"));
    // QuickRep1BeforePrint compares the stored text with two of these three values, so their
    // spelling must stay the same in both places.
    DBComboBoxAlkalmas->addItems({QStringLiteral("alkalmas"), QStringLiteral("ideiglenesen nem alkalmas"),
                                  QStringLiteral("nem alkalmas")});
    left->addRow(QStringLiteral("Alkalmasság:"), DBComboBoxAlkalmas);
    left->addRow(QStringLiteral("Engedély száma:"),
                 ui::bound<ui::DbEdit>(m_own, QStringLiteral("DBEditEngedelyszam"), src, QStringLiteral("engedelyszam")));

    auto* types = new QGridLayout;
    // Control i is bound to column engedely(i + 1), giving engedely1 to engedely5. The certificate
    // has five labels numbered the same way, so a sixth licence type needs a column, a control and
    // a label.
    for (int i = 0; i < 5; ++i) {
        auto* c = ui::bound<ui::DbComboBox>(m_own, QStringLiteral("DBComboBoxEngedely%1").arg(i + 1), src,
                                            QStringLiteral("engedely%1").arg(i + 1));
        c->addItems(MachineGroups());
        c->setMinimumContentsLength(18);
        // Sizes the box for 18 characters and not for its longest item; otherwise the long machine
        // group names would widen the whole form.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumHeight(c->minimumSizeHint().height());   // the grid rows never squeeze it
        // The first three go down column 0 and the other two down column 1: i = 4 lands in row 1,
        // column 1. That leaves row 2 of column 1 free for the help button.
        types->addWidget(c, i < 3 ? i : i - 3, i < 3 ? 0 : 1);
        LicenceTypes << c;
    }
    SpeedButtonEngedely = makeButton(m_own, "SpeedButtonEngedely", QStringLiteral("?"), QStringLiteral("Engedélyek típusa"));
    types->addWidget(SpeedButtonEngedely, 2, 1, Qt::AlignLeft);
    right->addRow(QStringLiteral("Engedély típusa:"), types);

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { core::Guarded([this] { AddYearsClick(2); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { core::Guarded([this] { AddYearsClick(3); }); });
    // Inside the constructor the bare name app means the parameter, which the lambda does not
    // capture, so the member function has to be reached through this.
    connect(SpeedButtonEngedely, &QToolButton::clicked, this,
            [this] { this->app().forms().open(QStringLiteral("TFormHelp18")); });

    // Creates the labels once; each print only changes their text, visibility and underline.
    buildCertificate();
    PrintLayouts = 1;
}

// Both values are among the items of their combo boxes. UseVisitKind writes the same fajta field,
// so whichever of the two runs last decides the kind.
void TFormDolgozo_EgyebAlk::OwnDefaults()
{
    field(QStringLiteral("fajta")).setValue(QStringLiteral("szög-belövő"));
    field(QStringLiteral("alkalmas")).setValue(QStringLiteral("alkalmas"));
}

void TFormDolgozo_EgyebAlk::UseVisitKind(const QString& kind)
{
    // Goes through KindOfVisit because the visit's wording is not the one stored here.
    field(QStringLiteral("fajta")).setValue(KindOfVisit(kind));
}

// Proposes a validity of one year from the examination date. Passing false keeps it silent: if the
// date is still missing, the validity is left alone and no message interrupts the creation of the
// row.
void TFormDolgozo_EgyebAlk::AfterDefaults()
{
    AddYearsClick(1, false);
}

// Always counts from the examination date and not from the present validity. Pressing +2 twice on
// a 2020 examination therefore gives 2022 both times, and +3 afterwards gives 2023. Whatever was
// typed as validity is overwritten.
void TFormDolgozo_EgyebAlk::AddYearsClick(int years, bool ask)
{
    // Without a row there is no date to read and no field to write, so the click does nothing.
    if (!listHasRows())
        return;
    const QDate kelt = ZQueryVizsgalat.fieldByName(QStringLiteral("datum_kelt")).asDate();
    if (!kelt.isValid()) {
        // Counting from no date would give a meaningless validity.
        if (ask)
            ui::Dialogs::message(QStringLiteral("Nincsen kitöltve a vizsgálat dátuma!"));
        return;
    }
    // The value returned here must reach endChange, so the two calls stay paired around the write.
    // The checks above return before this point, which means that no change is begun and then left
    // open.
    const bool post = beginChange();
    field(QStringLiteral("datum_ervenyes")).setValue(AddYears(kelt, years));
    endChange(post);
}

// The composite collects the page through the callback set in buildCertificate, so that has to
// have run first.
void TFormDolgozo_EgyebAlk::PreviewReport()
{
    QRCompositeReport1.preview();
}

void TFormDolgozo_EgyebAlk::SpeedButtonHelpClick()
{
    app().forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), 426}});
}

// --- the certificate -------------------------------------------------------------------

void TFormDolgozo_EgyebAlk::buildCertificate()
{
    // Places everything in a single detail band by fixed coordinates. Labels with {} as text stay
    // blank until QuickRep1BeforePrint sets them under the same name.
    QuickRep1.title = QStringLiteral("Alkalmassági vélemény / igazolás");
    QuickRep1.page.paper = report::Paper::A4;
    QuickRep1.page.orientation = report::Orientation::Portrait;
    QuickRep1.page.left = QuickRep1.page.right = 15;
    // The right-hand items are measured from this width, so they keep to the right edge when the
    // margins change.
    const double W = QuickRep1.page.bandWidth();
    report::Band& b = QuickRep1.addBand(report::BandKind::Detail, 200);
    CertificateLabels& l = m_rep;
    const report::Font n = report::arial(10);
    const report::Font bold = report::arial(10, report::Bold);
    l.add(b, "LabelTulajNev", QStringLiteral("Név:"), {0, 0, 25, 5}, bold);
    l.add(b, "QRLabelTulajNev", {}, {25, 0, 90, 5}, n);
    l.add(b, "LabelTulajCim", QStringLiteral("Cím:"), {0, 5, 25, 5}, bold);
    l.add(b, "QRLabelTulajCim", {}, {25, 5, 90, 5}, n);
    l.add(b, "LabelTulajTel", QStringLiteral("Telefonszám:"), {0, 10, 25, 5}, bold);
    l.add(b, "QRLabelTulajTel", {}, {25, 10, 90, 5}, n);
    l.add(b, "QRLabelAntsz", {}, {115, 0, W - 115, 5}, report::arial(9), Qt::AlignRight | Qt::AlignVCenter);
    b.addHLine(0, 17, W);
    l.add(b, "LabelCim", QStringLiteral("Alkalmassági vélemény / igazolás"), {0, 24, W, 8}, report::arial(14, report::Bold),
          Qt::AlignCenter);
    l.add(b, "QRLabelNev", {}, {0, 38, W, 6}, n);
    l.add(b, "LabelMunkahely", QStringLiteral("Munkahelye és címe:"), {0, 45, 38, 5}, n);
    l.add(b, "QRLabelMunkahely", {}, {38, 45, W - 38, 5}, n);
    l.add(b, "LabelSzulHely", QStringLiteral("Születési helye:"), {0, 51, 28, 5}, n);
    l.add(b, "QRLabelSzulHely", {}, {28, 51, 50, 5}, n);
    l.add(b, "LabelSzulIdo", QStringLiteral("Ideje:"), {80, 51, 12, 5}, n);
    l.add(b, "QRLabelSzulIdo", {}, {92, 51, 30, 5}, n);
    l.add(b, "LabelTaj", QStringLiteral("TAJ száma:"), {0, 57, 20, 5}, n);
    l.add(b, "QRLabelTaj", {}, {20, 57, 40, 5}, n);
    l.add(b, "LabelFeosztaly", QStringLiteral("Foglalkozás egészségügyi osztály:"), {80, 57, 62, 5}, n);
    l.add(b, "QRLabelFeosztaly", {}, {142, 57, 20, 5}, n);
    l.add(b, "LabelEngedely", QStringLiteral("Engedély tipusa:"), {0, 65, 30, 5}, n);
    // Follows the arrangement of the controls on the form: three in the left column at 65, 70 and
    // 75, then two in the right column at 65 and 70. For i = 3 the rectangle starts at x = 105, y
    // = 65.
    for (int i = 0; i < 5; ++i) {
        const QByteArray name = "QRLabelEngedely" + QByteArray::number(i + 1);
        const QRectF r = i < 3 ? QRectF(30, 65 + 5 * i, 75, 5) : QRectF(105, 65 + 5 * (i - 3), W - 105, 5);
        l.add(b, name.constData(), {}, r, bold);
    }
    l.add(b, "LabelEngedelyszam", QStringLiteral("Engedély száma:"), {0, 82, 30, 5}, n);
    l.add(b, "QRLabelEngedelyszam", {}, {30, 82, 80, 5}, bold);
    // A memo 10 high over the full width, because the sentence is too long for a one-line label of
    // height 5.
    l.addMemo(b, "LabelIgazolom", {0, 92, W, 10}, n).text =
        QStringLiteral("Igazolom, hogy fent nevezett a mai napon foglalkozás-egészségügyi szolgálatnknál az engedélyre "
                       "vonatkozó alkalmassági vizsgálaton megjelent és a vizsgálat alapján a következő minősítést kapta:");
    // Both verdicts are printed on every certificate, and the valid one is marked by underlining.
    // Each is 50 wide and stands 20 from its own edge, hence W - 70 for the second.
    l.add(b, "QRLabelAlkalmas", QStringLiteral("ALKALMAS"), {20, 110, 50, 7}, report::arial(13, report::Bold), Qt::AlignCenter);
    l.add(b, "QRLabelNemAlkalmas", QStringLiteral("NEM ALKALMAS"), {W - 70, 110, 50, 7}, report::arial(13, report::Bold),
          Qt::AlignCenter);
    l.add(b, "LabelKovVizsg", QStringLiteral("A legközelebbi vizsgálat időpontja:"), {0, 124, 62, 5}, n);
    l.add(b, "QRLabelErvenyes", {}, {62, 124, 40, 5}, bold);
    l.add(b, "QRLabelKelt", {}, {0, 134, 100, 5}, n);
    l.add(b, "LabelPH", QStringLiteral("P.H."), {20, 150, 20, 5}, n);
    b.addHLine(110, 150, 65, report::pen(0.2, Qt::DotLine));
    l.add(b, "QRLabelAlairas", {}, {110, 151, 65, 5}, n, Qt::AlignCenter);
    l.add(b, "QRLabelPecsetszam", {}, {110, 156, 65, 5}, n, Qt::AlignCenter);
    l.add(b, "LabelOrvos", QStringLiteral("véleményező orvos"), {110, 161, 65, 5}, n, Qt::AlignCenter);

    QuickRep1.beforePrint = [this](report::Report&) { return QuickRep1BeforePrint(); };
    // Starts from an empty list each time, so a second preview does not contain the page twice.
    QRCompositeReport1.onAddReports = [this](report::CompositeReport& c) {
        c.clear();
        c.add(QuickRep1);
    };
}

// Runs before each print and reads the data afresh, so the certificate shows the row that is
// current at that moment.
bool TFormDolgozo_EgyebAlk::QuickRep1BeforePrint()
{
    CertificateLabels& l = m_rep;
    // The owner labels at the top of the page are set by no other line of this method.
    FillOwnerHeader(l);
    l.set("QRLabelNev", QStringLiteral("A vizsgálat eredménye alapján ") + Person("nev") + QStringLiteral(" munkavállaló "));
    const QString workplace = WorkplaceLine();
    l.set("QRLabelMunkahely", workplace);
    // The caption and the value disappear together when there is no workplace. The true case
    // matters as well: it brings them back when the previous certificate had hidden them.
    l.show("LabelMunkahely", !workplace.isEmpty());
    l.show("QRLabelMunkahely", !workplace.isEmpty());
    l.set("QRLabelSzulHely", Person("szuletes_hely"));
    l.set("QRLabelSzulIdo", Person("datum_szuletes"));
    l.set("QRLabelTaj", Person("taj"));
    l.set("QRLabelFeosztaly", Person("feosztaly"));
    // Counts from 1 because i is part of both names, so label QRLabelEngedely3 takes column
    // engedely3. An unused licence type is still set, which wipes the text of the previous row.
    for (int i = 1; i <= 5; ++i) {
        const QByteArray label = "QRLabelEngedely" + QByteArray::number(i);
        const QByteArray column = "engedely" + QByteArray::number(i);
        l.set(label.constData(), RowText(column.constData()));
    }
    l.set("QRLabelEngedelyszam", RowText("engedelyszam"));
    const QString alkalmas = RowText("alkalmas");
    // Whole texts are compared, since "nem alkalmas" contains "alkalmas" and a search inside the
    // text would mark both verdicts. Setting both on every run also clears an earlier underline.
    l.underline("QRLabelAlkalmas", alkalmas == QStringLiteral("alkalmas"));
    l.underline("QRLabelNemAlkalmas", alkalmas == QStringLiteral("nem alkalmas"));
    // Prints the validity stored in the row, whether it came from the default, a button or typing.
    l.set("QRLabelErvenyes", RowText("datum_ervenyes"));
    l.set("QRLabelKelt", KeltLine());
    // The signer's name is read from the row itself, so it stays with the certificate.
    l.set("QRLabelAlairas", RowText("alairas_nev"));
    l.set("QRLabelPecsetszam", StampNumber());
    return true;
}

} // namespace examinations
