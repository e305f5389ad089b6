// The saved queries: the files of the installation's Search folder listed
// and run read-only, the result's columns, find and printout, and the jump
// to the employee or the employer with the user's own employer back however
// the form closes.
#include "core/client_fixture.h"
#include "employee_fixture.h"

#include "basedata/dolgozok_lekerdezes.h"
#include "basedata/partner.h"
#include "core/texthelpers.h"
#include "platform/report/report.h"
#include "platform/ui/action.h"
#include "support/preview_capture.h"

#include <QDir>
#include <QHeaderView>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace {

using basedata::SavedQuery;
using basedata::TFormDolgozok_Lekerdezes;

using testsupport::RecordingPreview;

QByteArray queryFile(const QString& info, const QString& sql, const QString& srch = {}, const QString& goTo = {})
{
    QString text = QStringLiteral("[Search]\nInfo=%1\nSQL=%2\n").arg(info, sql);
    if (!srch.isEmpty())
        text += QStringLiteral("Srch=%1\n").arg(srch);
    if (!goTo.isEmpty())
        text += QStringLiteral("Goto=%1\n").arg(goTo);
    return text.toUtf8();
}

class SavedQueries : public clienttest::ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        if (HasFatalFailure())
            return;
        addUser(QStringLiteral("admin"), clienttest::AdminPassword, {}, true);
        addUser(QStringLiteral("recepcio"), clienttest::AdminPassword, {QStringLiteral("u_partner")});
        conn().executeScript(QStringLiteral(
            "insert into tulajdonos (nev) values ('Üzemorvosi Kft.');"
            "insert into partner (nev) values ('Saját Kft.'), ('Gépgyár Zrt.'), ('Malom Kft.');"
            "insert into telephely (telephely_pkod, nev) values (1, 'Saját székhely'), (2, 'Gépgyár székhely'),"
            "  (2, 'Gépgyár raktár'), (3, 'Malom székhely');"
            "insert into dolgozo (dolgozo_pkod, dolgozo_tkod, nev, taj, feosztaly, okmany) values "
            "  (1, 1, 'Bódi Bea', '111111110', 'A', 'TAJ szám (xxx-xxx-xxx)'),"
            "  (2, 3, 'Kiss Anna', '222222220', 'B', 'TAJ szám (xxx-xxx-xxx)'),"
            "  (2, 2, 'Nagy Ödön', '333333330', 'B', 'TAJ szám (xxx-xxx-xxx)');"
            "update zelvo_user set partner_kod = 1, telephely_kod = 1;"));
        basedata::registerForms(app);
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Search")));
        logins.push_back({{{QStringLiteral("admin"), clienttest::AdminPassword}}});
        main = std::make_unique<core::TFormFomenu>(app);
        main->show();
        ASSERT_EQ(app.settings.LoginName, QStringLiteral("admin"));
        script.clear();
    }
    void TearDown() override
    {
        main.reset();
        ClientTest::TearDown();
    }

    void writeQuery(const QString& name, const QByteArray& content)
    {
        QFile f(dir.path() + QStringLiteral("/Search/") + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

    TFormDolgozok_Lekerdezes* showForm()
    {
        auto* form = app.forms().form<TFormDolgozok_Lekerdezes>(QStringLiteral("TFormDolgozok_Lekerdezes"));
        form->ensureCreated();
        form->show();
        QApplication::setActiveWindow(form);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        return form;
    }
    // Selects the list item of the named query and starts it as the user does.
    void run(TFormDolgozok_Lekerdezes* form, const QString& name)
    {
        for (int i = 0; i < form->ListBox1->count(); ++i)
            if (form->ListBox1->item(i)->text().startsWith(name + QStringLiteral(" - "))) {
                form->ListBox1->setCurrentRow(i);
                form->SpeedButton1->click();
                return;
            }
        ADD_FAILURE() << "no list item " << name.toStdString();
    }
    QStringList gridColumns(TFormDolgozok_Lekerdezes* form)
    {
        QStringList out;
        for (int c = 0; c < form->DBGrid->model()->columnCount(); ++c)
            if (!form->DBGrid->isColumnHidden(c))
                out << form->DBGrid->columnField(c);
        return out;
    }
    QStringList listItems(TFormDolgozok_Lekerdezes* form)
    {
        QStringList out;
        for (int i = 0; i < form->ListBox1->count(); ++i)
            out << form->ListBox1->item(i)->text();
        return out;
    }
    qint64 userPartner() { return userColumn(app.settings.LoginName, "partner_kod").toLongLong(); }
    qint64 userSite() { return userColumn(app.settings.LoginName, "telephely_kod").toLongLong(); }

    std::unique_ptr<core::TFormFomenu> main;
};

TEST(SavedQueryText, EveryNowBecomesTheDayAsAnIsoLiteral)
{
    EXPECT_EQ(basedata::SavedQueryStatement(QStringLiteral("select NOW, x from t where d < NOW and KNOWN"),
                                            QDate(2025, 3, 7)),
              QStringLiteral("select '2025-03-07', x from t where d < '2025-03-07' and K'2025-03-07'N"));
    EXPECT_EQ(basedata::SavedQueryStatement(QStringLiteral("select now()"), QDate(2025, 3, 7)),
              QStringLiteral("select now()")) << "only the three capitals";
}

TEST_F(SavedQueries, ListsTheFolderSortedAndKeepsEachItemsFile)
{
    // No folder, then a folder without query files: an empty list.
    ASSERT_TRUE(QDir(dir.path() + QStringLiteral("/Search")).removeRecursively());
    TFormDolgozok_Lekerdezes* form = showForm();
    EXPECT_EQ(form->ListBox1->count(), 0);
    EXPECT_TRUE(app.SingleEmployeeMode);
    EXPECT_TRUE(app.settings.LimitOff);
    EXPECT_TRUE(form->Label_maxlines->text().isEmpty());
    form->SpeedButton1->click();   // nothing selected: nothing runs
    EXPECT_FALSE(form->ZQueryDolgozo.isActive());
    form->hide();
    EXPECT_FALSE(app.SingleEmployeeMode) << "hidden by its owner is closed too";
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Search")));
    writeQuery(QStringLiteral("jegyzet.txt"), queryFile(QStringLiteral("Nem lekérdezés"), QStringLiteral("select 1")));
    form = showForm();
    EXPECT_EQ(form->ListBox1->count(), 0);
    form->close();
    EXPECT_FALSE(app.SingleEmployeeMode);
    EXPECT_TRUE(app.settings.LimitOff) << "the row limit stays off";

    // Sorted by name; an item keeps its file, whatever its text holds.
    writeQuery(QStringLiteral("b_nevsor.sql"), queryFile(QStringLiteral("  Névsor  "), QStringLiteral("select nev from dolgozo order by nev")));
    writeQuery(QStringLiteral("a_ma.sql"), queryFile(QStringLiteral("Mai - nap"), QStringLiteral("select date NOW as ma, NOW::date - 1 as tegnap")));
    // Windows-1250 text: "Létszám ő" and a literal with ő in the statement.
    writeQuery(QStringLiteral("c_1250.sql"), QByteArray("[Search]\r\nInfo=L\xe9tsz\xe1m \xf5\r\nSQL=select '\xf5r' as szo\r\n"));
    // Only the section header: every key reads as empty.
    writeQuery(QStringLiteral("d_ures.sql"), QByteArray("[Search]\n"));
    form = showForm();
    EXPECT_EQ(listItems(form), (QStringList{QStringLiteral("a_ma - Mai - nap"), QStringLiteral("b_nevsor - Névsor"),
                                            QStringLiteral("c_1250 - Létszám ő"), QStringLiteral("d_ures - ")}));

    run(form, QStringLiteral("a_ma"));
    ASSERT_TRUE(form->ZQueryDolgozo.isActive()) << script.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(form->ZQueryDolgozo.fieldByName(QStringLiteral("ma")).asDate(), QDate::currentDate());
    EXPECT_EQ(form->ZQueryDolgozo.fieldByName(QStringLiteral("tegnap")).asDate(), QDate::currentDate().addDays(-1));
    EXPECT_EQ(form->LastQuery().info, QStringLiteral("Mai - nap"));
    EXPECT_EQ(form->Label_maxlines->text(), QStringLiteral("1"));

    run(form, QStringLiteral("b_nevsor"));
    EXPECT_EQ(employeetest::EmployeeTest::names(form->ZQueryDolgozo),
              (QStringList{QStringLiteral("Bódi Bea"), QStringLiteral("Kiss Anna"), QStringLiteral("Nagy Ödön")}));
    EXPECT_EQ(form->Label_maxlines->text(), QStringLiteral("3"));

    run(form, QStringLiteral("c_1250"));
    ASSERT_TRUE(form->ZQueryDolgozo.isActive());
    EXPECT_EQ(form->ZQueryDolgozo.fieldByName(QStringLiteral("szo")).asString(), QStringLiteral("őr"));
    EXPECT_FALSE(form->SpeedButton2->isEnabled()) << "no Goto: no jump";

    script.clear();
    run(form, QStringLiteral("d_ures"));
    EXPECT_FALSE(form->ZQueryDolgozo.isActive());
    ASSERT_EQ(script.texts().size(), 1) << "a file without a statement says so";
    EXPECT_FALSE(script.texts().first().isEmpty());
    EXPECT_FALSE(app.dm()->ZConnection.inTransaction());
}

TEST_F(SavedQueries, StatementsThatWriteAreRefusedAndChangeNothing)
{
    const struct {
        const char* name;
        const char* sql;
    } cases[] = {
        {"update", "update dolgozo set nev = 'Senki'"},
        {"insert", "insert into partner (nev) values ('Betolakodó Kft.') returning partner_kod"},
        {"delete", "delete from dolgozo returning nev"},
        {"create", "create table titkos (a integer)"},
        {"nextval", "select nextval('dolgozo_dolgozo_kod_seq')"},
        {"forupdate", "select nev from dolgozo for update"},
        {"cte", "with t as (delete from dolgozo returning nev) select * from t"},
        {"ketto", "select nev from dolgozo; delete from dolgozo"},
    };
    writeQuery(QStringLiteral("jo.sql"), queryFile(QStringLiteral("Névsor"), QStringLiteral("select nev from dolgozo")));
    for (const auto& c : cases)
        writeQuery(QString::fromLatin1(c.name) + QStringLiteral(".sql"), queryFile(QStringLiteral("Írás"), QString::fromUtf8(c.sql)));
    const auto snapshot = [this] {
        return conn()
            .scalar(QStringLiteral("select string_agg(nev, ',' order by nev) || '/' || (select count(*) from partner) || '/' "
                                   "|| (select last_value from dolgozo_dolgozo_kod_seq) || '/' || "
                                   "(to_regclass('titkos') is null) from dolgozo"))
            .toString();
    };
    const QString before = snapshot();
    TFormDolgozok_Lekerdezes* form = showForm();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run(form, QStringLiteral("jo"));
        ASSERT_TRUE(form->ZQueryDolgozo.isActive());
        script.clear();
        run(form, QString::fromLatin1(c.name));
        EXPECT_FALSE(form->ZQueryDolgozo.isActive()) << "the previous result is closed";
        ASSERT_EQ(script.texts().size(), 1);
        EXPECT_FALSE(script.texts().first().isEmpty());
        EXPECT_FALSE(app.dm()->ZConnection.inTransaction());
        EXPECT_EQ(snapshot(), before);
        EXPECT_FALSE(form->SpeedButton2->isEnabled());
    }
}

TEST_F(SavedQueries, KeyColumnsHiddenWideColumnsNarrowedFindInTheSearchColumn)
{
    writeQuery(QStringLiteral("oszlopok.sql"),
               queryFile(QStringLiteral("Oszlopok"),
                         QStringLiteral("select dolgozo_kod, nev, taj, count(*) over () as db, 2::smallint as kis, "
                                        "nev as \"Nagyon hosszú oszlopcím kétszáz képpontnál szélesebb\" "
                                        "from dolgozo order by nev"),
                         QStringLiteral("dolgozo.nev")));
    writeQuery(QStringLiteral("nevtelen.sql"),
               queryFile(QStringLiteral("Név nélkül"), QStringLiteral("select dolgozo_kod::text as dolgozo_kod, taj from dolgozo order by taj"),
                         QStringLiteral("nev")));
    writeQuery(QStringLiteral("mas.sql"),
               queryFile(QStringLiteral("Más oszlop"), QStringLiteral("select nev from dolgozo order by nev"), QStringLiteral("taj")));
    TFormDolgozok_Lekerdezes* form = showForm();
    run(form, QStringLiteral("oszlopok"));
    ASSERT_TRUE(form->ZQueryDolgozo.isActive());
    EXPECT_EQ(gridColumns(form), (QStringList{QStringLiteral("nev"), QStringLiteral("taj"), QStringLiteral("db"), QStringLiteral("kis"),
                                              QStringLiteral("Nagyon hosszú oszlopcím kétszáz képpontnál szélesebb")}))
        << gridColumns(form).join(QLatin1Char('|')).toStdString();
    for (int c = 0; c < form->DBGrid->model()->columnCount(); ++c)
        EXPECT_LE(form->DBGrid->columnWidth(c), 200) << form->DBGrid->columnField(c).toStdString();
    EXPECT_EQ(form->DBGrid->columnWidth(4), 200);

    // The find locates by the start of the name, the first letter made a capital.
    clienttest::typeInto(form->EditFind, QStringLiteral("k"));
    EXPECT_EQ(form->EditFind->text(), QStringLiteral("K"));
    EXPECT_EQ(form->ZQueryDolgozo.fieldByName(QStringLiteral("nev")).asString(), QStringLiteral("Kiss Anna"));
    clienttest::typeInto(form->EditFind, QStringLiteral("nagy"));
    EXPECT_EQ(form->ZQueryDolgozo.fieldByName(QStringLiteral("nev")).asString(), QStringLiteral("Nagy Ödön"));

    // A result without the column, or a Srch naming another column: no find, no message.
    script.clear();
    run(form, QStringLiteral("nevtelen"));
    EXPECT_EQ(gridColumns(form), (QStringList{QStringLiteral("dolgozo_kod"), QStringLiteral("taj")}))
        << "a column hidden last time shows when it is no key";
    clienttest::typeInto(form->EditFind, QStringLiteral("3"));
    EXPECT_EQ(form->ZQueryDolgozo.recNo(), 1);
    run(form, QStringLiteral("mas"));
    clienttest::typeInto(form->EditFind, QStringLiteral("Nagy"));
    EXPECT_EQ(form->ZQueryDolgozo.recNo(), 1);
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(SavedQueries, JumpToAnEmployeeOfAnotherEmployerAndBackOnClose)
{
    writeQuery(QStringLiteral("dolgozok.sql"),
               queryFile(QStringLiteral("Dolgozók"),
                         QStringLiteral("select dolgozo_kod, dolgozo_pkod, dolgozo_tkod, nev from dolgozo order by nev"),
                         QStringLiteral("nev"), QStringLiteral("dolgozo")));
    writeQuery(QStringLiteral("hianyos.sql"),
               queryFile(QStringLiteral("Telephely nélkül"), QStringLiteral("select dolgozo_kod, dolgozo_pkod, nev from dolgozo order by nev"),
                         QStringLiteral("nev"), QStringLiteral("dolgozo")));
    writeQuery(QStringLiteral("rossz_cel.sql"),
               queryFile(QStringLiteral("Partnerre"), QStringLiteral("select dolgozo_kod, dolgozo_pkod, dolgozo_tkod, nev from dolgozo"),
                         QStringLiteral("nev"), QStringLiteral("partner")));

    struct Seen {
        QStringList names;
        qint64 partner = 0;
        QString panel;
        bool single = false;
    } seen;
    otherModal = [this, &seen](QDialog* d) {
        auto* f = qobject_cast<basedata::TFormDolgozok*>(d);
        EXPECT_TRUE(f) << d->objectName().toStdString();
        if (!f)
            return 0;
        seen.names = employeetest::EmployeeTest::names(f->ZQueryDolgozo());
        seen.partner = userPartner();
        seen.panel = main->PanelPartner->text();
        seen.single = app.SingleEmployeeMode;
        f->close();
        return 0;
    };

    for (const bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape ? "closed by Esc" : "closed by the button");
        opened.clear();
        TFormDolgozok_Lekerdezes* form = showForm();
        run(form, QStringLiteral("dolgozok"));
        ASSERT_TRUE(form->ZQueryDolgozo.locate(QStringLiteral("nev"), QStringLiteral("Kiss Anna"), db::LocateMode::Exact));
        ASSERT_TRUE(form->SpeedButton2->isEnabled());
        form->SpeedButton2->click();
        EXPECT_EQ(opened, QStringList{QStringLiteral("FormDolgozok")});
        EXPECT_EQ(seen.names, QStringList{QStringLiteral("Kiss Anna")});
        EXPECT_EQ(seen.partner, 2);
        EXPECT_EQ(seen.panel, QStringLiteral("Gépgyár Zrt."));
        EXPECT_EQ(main->PanelTelephely->text(), QStringLiteral("Gépgyár raktár"));
        EXPECT_TRUE(seen.single);
        EXPECT_EQ(form->ZQueryDolgozo.fieldByName(QStringLiteral("nev")).asString(), QStringLiteral("Kiss Anna"))
            << "the row stays current";
        EXPECT_EQ(userPartner(), 2) << "switched until the form closes";
        EXPECT_EQ(userSite(), 3);

        if (byEscape)
            QTest::keyClick(form->DBGrid, Qt::Key_Escape);
        else
            form->SpeedButtonCancel->click();
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(userPartner(), 1);
        EXPECT_EQ(userSite(), 1);
        EXPECT_EQ(main->PanelPartner->text(), QStringLiteral("Saját Kft."));
        EXPECT_EQ(main->PanelTelephely->text(), QStringLiteral("Saját székhely"));
        EXPECT_FALSE(app.SingleEmployeeMode);
        EXPECT_FALSE(form->ZQueryDolgozo.isActive());
        EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from zelvo_user_sajat")).toInt(), 0);
    }

    // A result without the site: the field error, nothing switched, nothing opened.
    opened.clear();
    TFormDolgozok_Lekerdezes* form = showForm();
    run(form, QStringLiteral("hianyos"));
    script.clear();
    form->SpeedButton2->click();
    EXPECT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(script.texts().value(0).contains(QStringLiteral("dolgozo_tkod"))) << script.texts().join('|').toStdString();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(userPartner(), 1);

    // Goto=partner on a result with dolgozo_kod goes nowhere.
    run(form, QStringLiteral("rossz_cel"));
    EXPECT_FALSE(form->SpeedButton2->isEnabled());
    form->SpeedButton2Click();
    EXPECT_TRUE(opened.isEmpty());
    form->close();
}

TEST_F(SavedQueries, JumpToAnEmployerAndTheRightsOfTheUser)
{
    writeQuery(QStringLiteral("partnerek.sql"),
               queryFile(QStringLiteral("Partnerek"), QStringLiteral("select partner_kod, nev from partner order by nev"),
                         QStringLiteral("nev"), QStringLiteral("partner")));
    writeQuery(QStringLiteral("dolgozok.sql"),
               queryFile(QStringLiteral("Dolgozók"),
                         QStringLiteral("select dolgozo_kod, dolgozo_pkod, dolgozo_tkod, nev from dolgozo order by nev"),
                         QStringLiteral("nev"), QStringLiteral("dolgozo")));
    QStringList partnerNames;
    otherModal = [&partnerNames](QDialog* d) {
        if (auto* f = qobject_cast<basedata::TFormPartner*>(d)) {
            partnerNames = employeetest::EmployeeTest::names(f->ZQueryPartner);
            f->close();
        }
        return 0;
    };
    TFormDolgozok_Lekerdezes* form = showForm();
    run(form, QStringLiteral("partnerek"));
    ASSERT_TRUE(form->ZQueryDolgozo.locate(QStringLiteral("nev"), QStringLiteral("Malom Kft."), db::LocateMode::Exact));
    form->SpeedButton2->click();
    EXPECT_EQ(opened, QStringList{QStringLiteral("FormPartner")});
    EXPECT_EQ(form->SelectedPartnerKod, 3);
    EXPECT_EQ(partnerNames, QStringList{QStringLiteral("Malom Kft.")});
    EXPECT_EQ(userPartner(), 1) << "the employer jump switches nobody";
    form->close();

    // A user with the employers' right but not the employees': the employee
    // jump is off, the employer jump works.
    logins.push_back({{{QStringLiteral("recepcio"), clienttest::AdminPassword}}});
    main->ActionConnect->execute();
    ASSERT_EQ(app.settings.LoginName, QStringLiteral("recepcio"));
    conn().exec(QStringLiteral("update zelvo_user set partner_kod = 1, telephely_kod = 1 where felhasznalo = 'recepcio'"));
    opened.clear();
    form = showForm();
    run(form, QStringLiteral("dolgozok"));
    ASSERT_TRUE(form->ZQueryDolgozo.isActive());
    EXPECT_FALSE(form->SpeedButton2->isEnabled());
    form->SpeedButton2Click();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(userPartner(), 1);
    run(form, QStringLiteral("partnerek"));
    EXPECT_TRUE(form->SpeedButton2->isEnabled());
    form->close();
}

TEST_F(SavedQueries, PrintoutOfTheGridColumnsWrapsOntoFurtherLines)
{
    QStringList columns;
    for (int i = 1; i <= 7; ++i)
        columns << QStringLiteral("nev as \"Hosszú oszlopcím száma %1 kétszáz képpontnál szélesebb\"").arg(i);
    writeQuery(QStringLiteral("szeles.sql"),
               queryFile(QStringLiteral("Széles lista"),
                         QStringLiteral("select dolgozo_kod, 5::smallint as kis, %1 from dolgozo order by nev").arg(columns.join(QStringLiteral(", ")))));
    writeQuery(QStringLiteral("ures.sql"), queryFile(QStringLiteral("Üres"), QStringLiteral("select nev from dolgozo where false")));
    RecordingPreview previews;
    TFormDolgozok_Lekerdezes* form = showForm();
    run(form, QStringLiteral("ures"));
    ASSERT_TRUE(form->ZQueryDolgozo.isActive());
    form->SpeedButtonPrint->click();
    EXPECT_TRUE(previews.shown.empty()) << "nothing to print";

    run(form, QStringLiteral("szeles"));
    form->SpeedButtonPrint->click();
    ASSERT_EQ(previews.shown.size(), 1u);
    const report::Document& doc = *previews.shown.front();
    ASSERT_GE(doc.pageCount(), 1);
    const report::Page& page = doc.pages.front();
    EXPECT_GT(page.size.width(), page.size.height()) << "landscape";
    for (const QString& text : {QStringLiteral("Lekérdezés"), QStringLiteral("Lekérdezés időpontja:"),
                                core::DateToText(QDate::currentDate()), QStringLiteral("Lekérdezés típusa:"),
                                QStringLiteral("Széles lista"), QStringLiteral("Kiss Anna")})
        EXPECT_NE(page.find(text), nullptr) << text.toStdString() << "\n" << doc.pageText(0).toStdString();
    EXPECT_EQ(page.find(QStringLiteral("dolgozo_kod")), nullptr) << "key columns are not printed";

    // Titles: the small integer's to the right; the columns that pass the
    // band's width go on a second line, 17 pixels lower, starting at 10 pixels.
    const report::Item* small = page.find(QStringLiteral("kis"));
    ASSERT_NE(small, nullptr);
    EXPECT_TRUE(small->align & Qt::AlignRight);
    const double px = 25.4 / 96;
    EXPECT_NEAR(small->rect.left() - page.find(QStringLiteral("Lekérdezés típusa:"))->rect.left(), 1 * px, 0.01)
        << "the first line starts at 1 pixel";
    // A title wider than its column is cut at the column's edge.
    const auto title = [&](int n) -> const report::Item* {
        const QString full = QStringLiteral("Hosszú oszlopcím száma %1 kétszáz képpontnál szélesebb").arg(n);
        for (const report::Item& it : page.items)
            if (it.text.size() > 20 && full.startsWith(it.text))
                return &it;
        return nullptr;
    };
    const report::Item* first = title(1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->font.bold());
    EXPECT_NEAR(first->rect.top(), small->rect.top(), 0.01);
    const report::Item* wrapped = nullptr;
    for (int i = 2; i <= 7 && !wrapped; ++i) {
        const report::Item* t = title(i);
        ASSERT_NE(t, nullptr) << i;
        if (t->rect.top() > first->rect.top() + 0.01)
            wrapped = t;
    }
    ASSERT_NE(wrapped, nullptr) << "seven columns of 200 pixels do not fit on one line";
    EXPECT_NEAR(wrapped->rect.top() - first->rect.top(), 17 * px, 0.01);
    EXPECT_NEAR(wrapped->rect.left() - small->rect.left(), (10 - 1) * px, 0.01) << "a further line starts at 10 pixels";
    EXPECT_EQ(previews.shown.size(), 1u);
    form->SpeedButtonPrint->click();
    ASSERT_EQ(previews.shown.size(), 2u);
    EXPECT_EQ(previews.shown.back()->pageText(0), doc.pageText(0)) << "a second print starts from an empty layout";
    form->close();
}

} // namespace

namespace {

// The query files shipped in install/Search run on this schema, and their
// results offer the jump they name.
TEST_F(SavedQueries, ShippedSampleQueriesRun)
{
    conn().executeScript(QStringLiteral(
        "update dolgozo set datum_belepdat = current_date - 3 where nev = 'Kiss Anna';"
        "update partner set szerzodeses = true where partner_kod = 2;"
        "insert into dolgozo_orvalk (dolgozo_orvalk_pkod, dolgozo_orvalk_tkod, dolgozo_orvalk_dkod, datum_kelt, datum_ervenyes)"
        "  select dolgozo_pkod, dolgozo_tkod, dolgozo_kod, current_date, current_date + 10 from dolgozo where nev = 'Nagy Ödön';"));
    app.settings.ExePath = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    TFormDolgozok_Lekerdezes* form = showForm();
    const QStringList items = listItems(form);
    ASSERT_EQ(items.size(), 3) << items.join(QLatin1Char('|')).toStdString();
    const struct {
        const char* name;
        const char* found;
    } cases[] = {{"alkalmassag_lejar", "Nagy Ödön"}, {"dolgozok_belepett", "Kiss Anna"}, {"partner_letszam", "Gépgyár Zrt."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        script.clear();
        run(form, QString::fromLatin1(c.name));
        ASSERT_TRUE(form->ZQueryDolgozo.isActive()) << script.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(employeetest::EmployeeTest::names(form->ZQueryDolgozo, "Név"), QStringList{QString::fromUtf8(c.found)});
        EXPECT_TRUE(form->SpeedButton2->isEnabled());
        // The grid (and so the printout) titles every column readably, none by its raw column name.
        for (const QString& title : gridColumns(form))
            EXPECT_FALSE(QRegularExpression(QStringLiteral("^[a-z_0-9]+$")).match(title).hasMatch()) << title.toStdString();
        // The find still searches the name column under its title.
        form->ZQueryDolgozo.last();
        clienttest::typeInto(form->EditFind, QString::fromUtf8(c.found).left(3));
        EXPECT_EQ(form->ZQueryDolgozo.fieldByName(QStringLiteral("Név")).asString(), QString::fromUtf8(c.found));
    }
    form->close();
}

} // namespace
