// The epidemiological health declarations: who may be offered, the marking,
// the copies into a new declaration, the pickers and the printout.
#include "declarations_fixture.h"
#include "registers/egyeb_nyilatkozat.h"

#include "core/townlookup.h"
#include "platform/ui/db_controls.h"

#include <QComboBox>

namespace {

using registers::TFormEgyeb_Nyilatkozat;

class Declarations : public registerstest::DeclarationsTest {
protected:
    void SetUp() override
    {
        DeclarationsTest::SetUp();
        if (HasFatalFailure())
            return;
        anna = addEmployee(QStringLiteral("Kiss Anna"));
        bela = addEmployee(QStringLiteral("Nagy Béla"));
        cecil = addEmployee(QStringLiteral("Tóth Cecília"));
        denes = addEmployee(QStringLiteral("Varga Dénes"));
        malom = addEmployee(QStringLiteral("Molnár Mária"), 2, 3);
        conn().exec(QStringLiteral("update dolgozo set leanykorinev = 'Kovács Anna', anyn = 'Szabó Ilona', "
                                   "szuletes_hely = 'Pécs', datum_szuletes = '1980-06-15', isz = '7621', "
                                   "telepules = 'Pécs', cim = 'Rét u. 3.', taj = '111-222-333' where dolgozo_kod = $1"),
                    {anna});
        addBaseStatus(anna, true);
        addBaseStatus(bela, true);
        addBaseStatus(bela, true);        // two flagged visits: offered once
        addBaseStatus(cecil, false);      // a visit without the flag
        addBaseStatus(denes, true, 1, 2); // flagged, but recorded on the other site
        addBaseStatus(malom, false, 2, 3);
        // Marks left from earlier declarations.
        conn().exec(QStringLiteral("update dolgozo set masol = true where dolgozo_kod in ($1, $2)"), {cecil, malom});
    }

    TFormEgyeb_Nyilatkozat* open() { return showForm<TFormEgyeb_Nyilatkozat>(QStringLiteral("TFormEgyeb_Nyilatkozat")); }
    void insert(TFormEgyeb_Nyilatkozat* f) { core::Guarded([f] { f->InsertRecord(); }); }
    void post(TFormEgyeb_Nyilatkozat* f) { core::Guarded([f] { f->PostRecord(); }); }
    QStringList marked()
    {
        return scalar(QStringLiteral("select coalesce(string_agg(nev, ',' order by nev), '') from dolgozo where masol"))
            .toString()
            .split(QLatin1Char(','), Qt::SkipEmptyParts);
    }
    qint64 declarations() { return scalar(QStringLiteral("select count(*) from egyeb_nyilatkozat")).toLongLong(); }
    // A stored declaration of the employee, made through the form.
    void declare(TFormEgyeb_Nyilatkozat* f, const QString& name, const QString& besorolas = QString())
    {
        pick = name;
        insert(f);
        ASSERT_EQ(f->ZQueryEgyeb_Nyilatkozat.state(), db::State::Insert) << messages().join(QLatin1Char('|')).toStdString();
        if (!besorolas.isEmpty())
            f->ZQueryEgyeb_Nyilatkozat.fieldByName(QStringLiteral("dbesorolas")).setValue(besorolas);
        post(f);
        ASSERT_EQ(f->ZQueryEgyeb_Nyilatkozat.state(), db::State::Browse) << messages().join(QLatin1Char('|')).toStdString();
    }
    db::Field& field(TFormEgyeb_Nyilatkozat* f, const char* name)
    {
        return f->ZQueryEgyeb_Nyilatkozat.fieldByName(QLatin1String(name));
    }

    qint64 anna = 0, bela = 0, cecil = 0, denes = 0, malom = 0;
};

// A site with nobody to declare refuses before anything is marked or added.
TEST_F(Declarations, SitesWithNobodyToOfferRefuseTheNewDeclaration)
{
    const struct {
        const char* what;
        qint64 partner, site;
        const char* message;
        const char* caption;
    } cases[] = {
        {"no employees", 1, 2, "Nincsen felvehető dolgozó az adatbázisban!", "Figyelmeztetés a felhasználónak!"},
        {"no flagged base status", 2, 3, "Nincs olyan dolgozó akihez kockázati tényező lenne rögzítve!", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setUserSite(c.partner, c.site);
        auto* f = open();
        script.clear();
        pickerCaptions.clear();
        insert(f);
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        if (*c.caption)
            EXPECT_EQ(script.last()->caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(f->ZQueryEgyeb_Nyilatkozat.state(), db::State::Browse);
        EXPECT_TRUE(pickerCaptions.isEmpty());
        EXPECT_EQ(declarations(), 0);
        // The marks of earlier declarations are left as they were.
        EXPECT_EQ(marked(), (QStringList{QStringLiteral("Molnár Mária"), QStringLiteral("Tóth Cecília")}));
        f->close();
    }
}

// The marking is exact for the site's employees, whether the picker is then
// used or left; only the marked employees are offered.
TEST_F(Declarations, MarkingOffersTheFlaggedEmployeesOfTheSiteAndStaysAfterACancel)
{
    auto* f = open();
    pick.clear();
    insert(f);
    EXPECT_EQ(pickerCaptions, QStringList{QStringLiteral("Dolgozó kiválasztása")});
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Kiss Anna"), QStringLiteral("Nagy Béla")}));
    // Cancelled: no row, no message, and the marks stay.
    EXPECT_EQ(f->ZQueryEgyeb_Nyilatkozat.state(), db::State::Browse);
    EXPECT_TRUE(f->ZQueryEgyeb_Nyilatkozat.isEmpty());
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(declarations(), 0);
    // Cecília's stale mark is cleared, Dénes (flagged on another site) is not
    // marked, the other employer's marks are not touched.
    EXPECT_EQ(marked(), (QStringList{QStringLiteral("Kiss Anna"), QStringLiteral("Molnár Mária"), QStringLiteral("Nagy Béla")}));

    // A flag recorded later is offered at the next declaration.
    addBaseStatus(cecil, true);
    insert(f);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Kiss Anna"), QStringLiteral("Nagy Béla"), QStringLiteral("Tóth Cecília")}));
}

// The chosen employee's data, the doctor and the service's address go into
// the new row; an employee may declare any number of times.
TEST_F(Declarations, ChosenEmployeeIsCopiedWithTheDoctorTheServiceAndThePlace)
{
    auto* f = open();
    pick = QStringLiteral("Kiss Anna");
    insert(f);
    ASSERT_EQ(f->ZQueryEgyeb_Nyilatkozat.state(), db::State::Insert);
    const struct {
        const char* column;
        QVariant value;
    } expected[] = {
        {"egyeb_nyilatkozat_pkod", 1}, {"egyeb_nyilatkozat_tkod", 1}, {"egyeb_nyilatkozat_dkod", anna},
        {"dnev", QStringLiteral("Kiss Anna")}, {"dleanykorinev", QStringLiteral("Kovács Anna")},
        {"danyn", QStringLiteral("Szabó Ilona")}, {"dszhely", QStringLiteral("Pécs")},
        {"datum_szuletes", QDate(1980, 6, 15)}, {"disz", QStringLiteral("7621")}, {"dtelepules", QStringLiteral("Pécs")},
        {"dcim", QStringLiteral("Rét u. 3.")}, {"dtaj", QStringLiteral("111-222-333")},
        {"onev", QStringLiteral("Dr. Orvos Olga")}, {"oisz", QStringLiteral("1011")},
        {"otelepules", QStringLiteral("Budapest")}, {"ocim", QStringLiteral("Orvos utca 2.")},
        {"otelefon", QStringLiteral("1234567")}, {"kelthely", QStringLiteral("Szeged")},
    };
    for (const auto& e : expected)
        EXPECT_EQ(field(f, e.column).value().toString(), e.value.toString()) << e.column;
    EXPECT_TRUE(field(f, "datum_kelt").isNull());   // no date until the user gives one
    EXPECT_TRUE(f->DBComboBoxBesorolas->hasFocus() || !f->isActiveWindow());
    post(f);
    ASSERT_EQ(f->ZQueryEgyeb_Nyilatkozat.state(), db::State::Browse);
    EXPECT_EQ(scalar(QStringLiteral("select c_userid from egyeb_nyilatkozat")).toString(), QStringLiteral("admin"));

    // An employee without birth data and without a place default.
    conn().exec(QStringLiteral("update zelvo_user set kelthely_van = false"));
    reloadUser();
    declare(f, QStringLiteral("Nagy Béla"));
    EXPECT_TRUE(field(f, "datum_szuletes").isNull());
    EXPECT_TRUE(field(f, "kelthely").asString().isEmpty());
    declare(f, QStringLiteral("Kiss Anna"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from egyeb_nyilatkozat where egyeb_nyilatkozat_dkod = $1"), {anna})
                  .toLongLong(),
              2);
    // Listed by name, with the grid's three columns.
    EXPECT_EQ(names(f->ZQueryEgyeb_Nyilatkozat, QStringLiteral("dnev")),
              (QStringList{QStringLiteral("Kiss Anna"), QStringLiteral("Kiss Anna"), QStringLiteral("Nagy Béla")}));
    QStringList titles;
    for (int i = 0; i < f->DBGrid->model()->columnCount(); ++i)
        titles << f->DBGrid->model()->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Dolgozó neve"), QStringLiteral("Anyja neve"), QStringLiteral("Születési idő")}));
}

// An employee removed at another workstation after the marking: the database
// refuses the row, the user is told, and the typed row stays.
TEST_F(Declarations, EmployeeDeletedMeanwhileIsRefusedAndReported)
{
    auto* f = open();
    pick = QStringLiteral("Kiss Anna");
    insert(f);
    ASSERT_EQ(f->ZQueryEgyeb_Nyilatkozat.state(), db::State::Insert);
    conn().exec(QStringLiteral("delete from dolgozo_alap where dolgozo_alap_dkod = $1"), {anna});
    conn().exec(QStringLiteral("delete from dolgozo where dolgozo_kod = $1"), {anna});
    script.clear();
    post(f);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith(QStringLiteral("Az adatok rögzítése nem sikerült!")));
    EXPECT_EQ(f->ZQueryEgyeb_Nyilatkozat.state(), db::State::Insert);
    EXPECT_EQ(field(f, "dnev").asString(), QStringLiteral("Kiss Anna"));
    EXPECT_EQ(declarations(), 0);
}

// The picker reads the site's marked names a page at a time, and the names
// beginning with what is typed (case and accents ignored) from the server.
TEST_F(Declarations, PickerFindsANameBeyondItsFirstPage)
{
    auto* f = open();
    f->PickerRows = 1;
    onOtherModal = nullptr;
    QStringList firstPage, afterTyping;
    otherModal = [&](QDialog* d) {
        auto* w = qobject_cast<core::TFormSelectData*>(d);
        firstPage = names(*w->ListSource->dataSet(), QStringLiteral("nev"));
        w->EditFind->setText(QStringLiteral("nagy béla"));
        afterTyping = names(*w->ListSource->dataSet(), QStringLiteral("nev"));
        w->SpeedButtonOk->click();
        return w->result();
    };
    insert(f);
    EXPECT_EQ(firstPage, QStringList{QStringLiteral("Kiss Anna")});
    EXPECT_EQ(afterTyping, QStringList{QStringLiteral("Nagy Béla")});
    ASSERT_EQ(f->ZQueryEgyeb_Nyilatkozat.state(), db::State::Insert);
    EXPECT_EQ(field(f, "egyeb_nyilatkozat_dkod").asInteger(), bela);
}

// The activity picker lists the jobs of the declaration's own employee and
// stores the choice of a browsed row at once.
TEST_F(Declarations, ActivityPickerListsTheJobsOfTheDeclarationsEmployee)
{
    addJob(anna, QStringLiteral("5131"), QStringLiteral("Szakács"));
    addJob(anna, QStringLiteral("5132"), QStringLiteral("Cukrász"));
    addJob(bela, QStringLiteral("9111"), QStringLiteral("Takarító"));
    auto* f = open();
    declare(f, QStringLiteral("Kiss Anna"));
    declare(f, QStringLiteral("Nagy Béla"));
    ASSERT_TRUE(f->ZQueryEgyeb_Nyilatkozat.locate(QStringLiteral("dnev"), QStringLiteral("Kiss Anna"), db::LocateMode::Exact));
    pick = QStringLiteral("Cukrász");
    pickerCaptions.clear();
    core::Guarded([f] { f->SpeedButtonTevekenysegClick(); });
    EXPECT_EQ(pickerCaptions, QStringList{QStringLiteral("Tevékenység kiválasztása")});
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Szakács"), QStringLiteral("Cukrász")}));
    EXPECT_EQ(f->ZQueryEgyeb_Nyilatkozat.state(), db::State::Browse);
    EXPECT_EQ(scalar(QStringLiteral("select dtevekenyseg || '/' || m_userid from egyeb_nyilatkozat where egyeb_nyilatkozat_dkod = $1"),
                     {anna})
                  .toString(),
              QStringLiteral("Cukrász/admin"));
    // Béla's declaration offers Béla's job; left without a choice nothing changes.
    ASSERT_TRUE(f->ZQueryEgyeb_Nyilatkozat.locate(QStringLiteral("dnev"), QStringLiteral("Nagy Béla"), db::LocateMode::Exact));
    pick.clear();
    core::Guarded([f] { f->SpeedButtonTevekenysegClick(); });
    EXPECT_EQ(offered, QStringList{QStringLiteral("Takarító")});
    EXPECT_TRUE(scalar(QStringLiteral("select dtevekenyseg from egyeb_nyilatkozat where egyeb_nyilatkozat_dkod = $1"), {bela})
                    .isNull());
}

// The doctor's street from the street picker, the postal code and town
// filling each other, the quick find on the name as typed.
TEST_F(Declarations, StreetPickerPostalCodeAndQuickFind)
{
    auto* streets = stub(QStringLiteral("TFormUtcanevek"));
    int result = 0;
    streets->whileShown = [&] {
        streets->setProperty("SelectResult", result);
        streets->setProperty("SelectedText", QStringLiteral("Kossuth utca "));
    };
    auto* f = open();
    declare(f, QStringLiteral("Kiss Anna"));
    declare(f, QStringLiteral("Nagy Béla"));
    core::Guarded([f] { f->SpeedButtonUtcaClick(); });
    EXPECT_EQ(streets->property("PickerMode").toBool(), true);
    EXPECT_EQ(f->ZQueryEgyeb_Nyilatkozat.state(), db::State::Edit);
    EXPECT_EQ(field(f, "ocim").asString(), QStringLiteral("Kossuth utca "));
    f->ZQueryEgyeb_Nyilatkozat.cancel();
    result = 1;   // left without a choice
    core::Guarded([f] { f->SpeedButtonUtcaClick(); });
    EXPECT_EQ(f->ZQueryEgyeb_Nyilatkozat.state(), db::State::Browse);

    field(f, "oisz").setValue(QStringLiteral("6720"));
    EXPECT_EQ(field(f, "otelepules").asString(), QStringLiteral("Szeged"));
    field(f, "otelepules").setValue(QStringLiteral("Pécs"));
    EXPECT_EQ(field(f, "oisz").asString(), QStringLiteral("7621"));
    f->ZQueryEgyeb_Nyilatkozat.cancel();

    const struct {
        const char* typed;
        const char* current;
    } finds[] = {{"Nagy", "Nagy Béla"}, {"Ki", "Kiss Anna"}, {"nagy", "Kiss Anna"}, {"Nagy B", "Nagy Béla"}};
    f->PanelFind->show();
    for (const auto& c : finds) {
        ASSERT_TRUE(f->ZQueryEgyeb_Nyilatkozat.locate(QStringLiteral("dnev"), QStringLiteral("Kiss Anna"), db::LocateMode::Exact));
        f->EditFind->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(field(f, "dnev").asString(), QString::fromUtf8(c.current)) << c.typed;
    }
}

// Enter on the list edits with the focus on the place; a click in the list
// while the row is edited shows the guard, and the typed text stays.
TEST_F(Declarations, ClickInTheListDuringAnEditShowsTheGuardAndKeepsTheText)
{
    auto* f = open();
    declare(f, QStringLiteral("Kiss Anna"));
    declare(f, QStringLiteral("Nagy Béla"));
    f->DBGrid->setFocus();
    QTest::keyClick(f->DBGrid, Qt::Key_Return);
    ASSERT_EQ(f->ZQueryEgyeb_Nyilatkozat.state(), db::State::Edit);
    EXPECT_TRUE(f->DBEditKeltHely->hasFocus());
    field(f, "dnyilatkozat").setValue(QStringLiteral("Nincs panaszom."));
    script.clear();
    const QRect second = f->DBGrid->visualRect(f->DBGrid->model()->index(1, 0));
    QTest::mouseClick(f->DBGrid->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Az adatok még szerkesztés alatt vannak. Először rögzítsük!")});
    EXPECT_EQ(f->ZQueryEgyeb_Nyilatkozat.state(), db::State::Edit);
    EXPECT_EQ(field(f, "dnyilatkozat").asString(), QStringLiteral("Nincs panaszom."));
}

// The printout of the current declaration: the joined lines, the person's
// remarks under "III.", the fixed text with the symptoms indented.
TEST_F(Declarations, PrintoutOfTheCurrentDeclaration)
{
    auto* f = open();
    declare(f, QStringLiteral("Nagy Béla"));
    declare(f, QStringLiteral("Kiss Anna"), QStringLiteral("Tanuló"));
    f->ZQueryEgyeb_Nyilatkozat.edit();
    field(f, "dtevekenyseg").setValue(QStringLiteral("Szakács"));
    field(f, "dnyilatkozat").setValue(QStringLiteral("Nincs panaszom."));
    field(f, "datum_kelt").setValue(QDate(2026, 3, 10));
    post(f);

    registerstest::CapturedPreview preview;
    f->PrintRecord();
    ASSERT_EQ(preview.shown.size(), 1u);
    const report::Document& doc = *preview.shown.front();
    ASSERT_EQ(doc.pageCount(), 1);
    const report::Page& page = doc.pages.front();
    const QStringList texts = page.texts();
    for (const char* t : {"Egészségügyi nyilatkozat", "(Járványügyi érdekből kiemelt munkakörökben dolgozók, tanulók számára)",
                          "Munkavállaló/Tanuló munkát végző személy (a továbbiakban együtt: vizsgált személy)",
                          "Kiss Anna", "7621, Pécs, Rét u. 3.", "Pécs", "1980. 06. 15.", "111-222-333", "Szakács",
                          "Dr. Orvos Olga", "1011, Budapest, Orvos utca 2.", "1234567", "Nincs panaszom.",
                          "Szeged, 2026. 03. 10.", "vizsgált személy aláírása", "adatokat szolgálati titokként kezelik."})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(texts.contains(QStringLiteral("Nagy Béla")));   // only the current declaration
    EXPECT_EQ(texts.count(QStringLiteral("A vizsgált személy nyilatkozata: ")), 2);
    // The remarks come under "III." and before the fixed text.
    const report::Item* third = page.find(QStringLiteral("III. "));
    const report::Item* remarks = page.find(QStringLiteral("Nincs panaszom."));
    const report::Item* first = page.find(QString::fromUtf8(
        "1.) az alkalmassági vizsgálatot végző orvosnál soronkívüli alkalmassági vizsgálaton jelentkezem, ha magamon"));
    const report::Item* symptom = page.find(QStringLiteral("sárgaság,"));
    ASSERT_TRUE(third && remarks && first && symptom);
    EXPECT_LT(third->rect.top(), remarks->rect.top());
    EXPECT_LT(remarks->rect.top(), first->rect.top());
    EXPECT_GT(symptom->rect.left(), first->rect.left() + 10);

    const QString pdf = registerstest::pdfText(doc);
    EXPECT_TRUE(pdf.contains(QStringLiteral("Egészségügyi nyilatkozat")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("Szeged, 2026. 03. 10.")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("váladékozó szembetegség, fül- és orrfolyás;")));
}

// The signing line without a date, and a declaration copied from an employee
// without address or birth data, print what there is and no separator alone.
TEST_F(Declarations, EmptyDateAndMissingPersonalDataLeaveNoSeparators)
{
    auto* f = open();
    declare(f, QStringLiteral("Nagy Béla"));
    const report::Document doc = f->PrepareReport();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(registerstest::named(doc, QStringLiteral("QRLabelKelt")), QStringList{QStringLiteral("Szeged")});
    EXPECT_EQ(registerstest::named(doc, QStringLiteral("QRLabelCim")), QStringList{QString()});
    EXPECT_EQ(registerstest::named(doc, QStringLiteral("QRLabelSzIdo")), QStringList{QString()});
    EXPECT_EQ(registerstest::named(doc, QStringLiteral("QRLabelBesorolas")),
              QStringList{QStringLiteral("Munkavállaló/ munkát végző személy (a továbbiakban együtt: vizsgált személy)")});
}

} // namespace
