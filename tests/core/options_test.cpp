/*
 * Drives the options form as a user would and checks where each change lands: in the settings
 * record in memory, in the settings file on disk and in the owner row of the database. Set-up
 * gives all three known values before the form is created. The tests then show the form, edit,
 * post or close it, and compare these places again. Some controls change the record at once,
 * others wait for posting, and the tests pin down which is which.
 */
#include "client_fixture.h"

#include "core/alairas.h"
#include "core/coreforms.h"
#include "core/options.h"
#include "core/settings.h"
#include "platform/os/ini_file.h"
#include "platform/os/printers.h"
#include "platform/ui/db_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using clienttest::ClientTest;

const QString LimitRefused = QStringLiteral("A limit mértéke 25 és 100 közötti egész szám lehet!");

class OptionsTest : public ClientTest {
protected:
    // The order matters: the user is added and LoginName set before LocateLoggedInUser looks for
    // them, and the settings file is written before the form is created, so the tests start from a
    // known file.
    void SetUp() override
    {
        ClientTest::SetUp();
        // A fatal assertion in the base set-up only leaves that function, so the failure is
        // checked here before conn() is used.
        if (HasFatalFailure())
            return;
        conn().exec(QStringLiteral("insert into tulajdonos (nev, naploszam, forgalminaplo) values ('Üzemorvosi Kft.', 1, false)"));
        addUser(QStringLiteral("orvos"), QStringLiteral("jelszo"));
        app.settings.LoginName = QStringLiteral("orvos");
        ASSERT_TRUE(core::LocateLoggedInUser(app));
        MainTableType_defaults();
        ASSERT_TRUE(core::WriteSettings(app.settings));
        core::registerCoreForms(app);
        form = app.forms().form<core::TFormOptions>(QStringLiteral("TFormOptions"));
        ASSERT_NE(form, nullptr);
        form->ensureCreated();
    }
    // The five colours all differ, so a value that lands in the wrong field shows up in a
    // comparison.
    void MainTableType_defaults()
    {
        core::MainTableType& s = app.settings;
        s.ColorForm = 111;
        s.ColorPanel = 222;
        s.ColorGrid = 333;
        s.ColorGridTitle = 444;
        s.ColorDBNav = 555;
        s.Host = QStringLiteral("dbszerver");
        s.Port = QStringLiteral("5432");
        s.User = QStringLiteral("zelvo");
        s.Password = QStringLiteral("titok");
        s.LimitNum = 50;
        s.LimitOff = false;
        s.Picture = QStringLiteral("0");
        s.Phone = QStringLiteral("0");
        s.Vizsg = QStringLiteral("0");
        s.PrintPerPage = QStringLiteral("Nem");
        s.Printer = QStringLiteral("Irodai");
    }
    QString fileValue(const char* section, const char* key)
    {
        return os::IniFile(core::settingsFilePath(app.settings)).readString(QLatin1String(section), QLatin1String(key));
    }
    // Gives the raw bytes, so a comparison also catches a rewrite that changes no value but moves
    // or reformats a line.
    QByteArray fileContent()
    {
        QFile f(core::settingsFilePath(app.settings));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Asks the database itself, so an edit still pending in the form's data set does not count as
    // saved.
    bool forgalmiNaplo()
    {
        return conn().scalar(QStringLiteral("select forgalminaplo from tulajdonos")).toBool();
    }

    os::FixedPrinterProvider printers{{{QStringLiteral("Irodai"), true}, {QStringLiteral("Recepció"), false}}};
    // Declared after printers because it is given a pointer to it: members are destroyed in
    // reverse order, so the scope ends while the provider still exists.
    os::ScopedPrinterProvider printerScope{&printers};
    core::TFormOptions* form = nullptr;
};

TEST_F(OptionsTest, ShowsTheRecord)
{
    form->show();
    EXPECT_EQ(form->EditLimit->text(), QStringLiteral("50"));
    // The box shows the opposite of LimitOff: false in the record is a ticked box.
    EXPECT_TRUE(form->CheckBoxLimit->isChecked());
    EXPECT_EQ(form->EditHost->text(), QStringLiteral("dbszerver"));
    EXPECT_EQ(form->EditPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form->ComboBoxPrinter->count(), 2);
    EXPECT_EQ(form->ComboBoxPrinter->currentText(), QStringLiteral("Irodai"));
    EXPECT_FALSE(form->CheckBox9->isChecked());
    EXPECT_FALSE(form->SpeedButtonPost->isEnabled());
    // The index follows the order of the colour fields in the record: 0 is ColorForm, 2 is
    // ColorGrid and 4 is ColorDBNav.
    EXPECT_EQ(form->PanelColorValue(2), 333);
    for (int node = 4; node >= 0; --node) {
        form->TreeView1->setCurrentItem(form->TreeView1->topLevelItem(node));
        EXPECT_EQ(form->Pages->currentIndex(), node);
    }
    form->close();
}

// With a limit of 30 the 40 rows need two pages, the first holding 30 records; the seeded limit of
// 50 would take them all on one.
TEST_F(OptionsTest, NewLimitPagesTheListsByIt)
{
    for (int i = 0; i < 40; ++i)
        conn().exec(QStringLiteral("insert into alairas (nev) values ($1)"), {QStringLiteral("Aláíró %1").arg(i, 2, 10, QLatin1Char('0'))});
    form->show();
    clienttest::typeInto(form->EditLimit, QStringLiteral("30"));
    EXPECT_TRUE(form->SpeedButtonPost->isEnabled());
    EXPECT_TRUE(form->SpeedButtonPostClick());
    form->close();
    EXPECT_EQ(app.settings.LimitNum, 30);
    EXPECT_EQ(fileValue("Option", "LimitNum"), QStringLiteral("30"));

    auto* list = app.forms().form<core::TFormAlairas>(QStringLiteral("TFormAlairas"));
    list->ensureCreated();
    list->show();
    EXPECT_EQ(list->ZQueryAlairas.recordCount(), 30);
    EXPECT_EQ(list->List.PageCount(), 2);
    list->close();
}

// A bad limit must stop the whole save, so each round also changes a check box, a colour and the
// owner row, and then expects everything to be as before.
TEST_F(OptionsTest, RefusedLimitAppliesAndWritesNothing)
{
    const QByteArray before = fileContent();
    // 24 and 101 lie just outside the range, 30.5 lies inside it but is not whole, and QString()
    // is an emptied field.
    for (const QString& limit : {QStringLiteral("abc"), QStringLiteral("24"), QStringLiteral("101"), QString(),
                                 QStringLiteral("30.5"), QStringLiteral("0"), QStringLiteral("-40")}) {
        SCOPED_TRACE(limit.toStdString());
        script.clear();
        form->show();
        form->EditLimit->setText(limit);
        form->CheckBox2->setChecked(true);
        script.answerNextColor(0x00112233);
        form->ColorPanelDblClick(0);
        form->DBCheckBox3->click();
        EXPECT_FALSE(form->SpeedButtonPostClick());
        EXPECT_EQ(script.texts(), QStringList{LimitRefused});
        EXPECT_EQ(app.settings.LimitNum, 50);
        EXPECT_EQ(app.settings.Phone, QStringLiteral("0"));
        EXPECT_EQ(app.settings.ColorForm, 111);
        EXPECT_EQ(fileContent(), before);
        form->close();
        // Closing without saving drops the owner row's change.
        EXPECT_FALSE(forgalmiNaplo());
        EXPECT_FALSE(app.dm()->ZQueryTulajdonos.isEditing());
    }
}

// The default colours go into the record without posting and outlast Escape, while the file keeps
// 111 until WriteSettings runs.
TEST_F(OptionsTest, DefaultColoursThenEscapeStayUntilShutdown)
{
    form->show();
    QApplication::setActiveWindow(form);
    form->SpeedButton1Click();
    EXPECT_EQ(form->PanelColorValue(4), 369397);
    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    const core::MainTableType& s = app.settings;
    EXPECT_EQ(QVector<int>({s.ColorForm, s.ColorPanel, s.ColorGrid, s.ColorGridTitle, s.ColorDBNav}),
              QVector<int>({7852283, 9427452, 14742515, 11920626, 369397}));
    EXPECT_EQ(fileValue("Colors", "Form"), QStringLiteral("111"));
    // The shutdown writes the record.
    core::WriteSettings(app.settings);
    EXPECT_EQ(fileValue("Colors", "Form"), QStringLiteral("7852283"));
    EXPECT_EQ(fileValue("Colors", "DBNav"), QStringLiteral("369397"));
}

// Posting returns true, yet the typed host stays out of the record and both network values in the
// file keep their seeded text.
TEST_F(OptionsTest, TypedHostIsNotTakenOver)
{
    form->show();
    clienttest::typeInto(form->EditHost, QStringLiteral("masikgep"));
    clienttest::typeInto(form->EditPassword, QStringLiteral("uj"));
    EXPECT_TRUE(form->SpeedButtonPostClick());
    form->close();
    EXPECT_EQ(app.settings.Host, QStringLiteral("dbszerver"));
    EXPECT_EQ(fileValue("Network", "Host"), QStringLiteral("dbszerver"));
    EXPECT_EQ(fileValue("Network", "Password"), QStringLiteral("titok"));
}

TEST_F(OptionsTest, F2DoesWhatTheButtonDoes)
{
    printers.setPrinters({{QStringLiteral("Irodai"), true}, {QStringLiteral("Recepció"), false}});
    form->show();
    QApplication::setActiveWindow(form);
    form->DBCheckBox3->click();
    form->CheckBox1->click();
    form->ComboBoxPrinter->setCurrentIndex(1);
    form->TreeView1->setCurrentItem(form->TreeView1->topLevelItem(3));
    // The script supplies the colour, so the answer has to be queued before the double click asks
    // for it.
    script.answerNextColor(0x00ABCDEF);
    QTest::mouseDClick(form->PanelColorGrid, Qt::LeftButton);
    EXPECT_EQ(form->PanelColorValue(2), 0x00ABCDEF);
    EXPECT_TRUE(form->SpeedButtonPost->isEnabled());
    QTest::keyClick(form, Qt::Key_F2);
    EXPECT_FALSE(form->SpeedButtonPost->isEnabled());
    EXPECT_TRUE(forgalmiNaplo());
    // Saving the owner row also stamps it with the login name given in SetUp.
    EXPECT_EQ(conn().scalar(QStringLiteral("select m_userid from tulajdonos")).toString(), QStringLiteral("orvos"));
    EXPECT_EQ(app.settings.Vizsg, QStringLiteral("1"));
    EXPECT_EQ(app.settings.Printer, QStringLiteral("Recepció"));
    EXPECT_EQ(app.settings.ColorGrid, 0x00ABCDEF);
    EXPECT_EQ(fileValue("Print", "Printer"), QStringLiteral("Recepció"));
    EXPECT_EQ(fileValue("Option", "Vizsg"), QStringLiteral("1"));
    // Colours are stored as decimal text: 0x00ABCDEF is written as 11259375.
    EXPECT_EQ(fileValue("Colors", "Grid"), QString::number(0x00ABCDEF));
    form->close();
    EXPECT_TRUE(forgalmiNaplo());
}

TEST_F(OptionsTest, ImmediateEffectsAndAPrinterGone)
{
    form->show();
    form->CheckBox9->click();
    EXPECT_EQ(app.settings.Picture, QStringLiteral("1"));
    form->CheckBoxLimit->click();
    // The box was ticked, so one click unticks it and turns LimitOff on before anything is posted.
    EXPECT_TRUE(app.settings.LimitOff);
    // The printer was removed while the form was open.
    printers.setPrinters({{QStringLiteral("Recepció"), true}});
    // A missing printer does not fail the save: a message appears, the old printer name stays and
    // the other values are still written.
    EXPECT_TRUE(form->SpeedButtonPostClick());
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Nem lehet a nyomtatót beállítani!")});
    EXPECT_EQ(app.settings.Printer, QStringLiteral("Irodai"));
    EXPECT_EQ(fileValue("Option", "Picture"), QStringLiteral("1"));
    EXPECT_EQ(fileValue("Option", "Limit"), QStringLiteral("-1"));
    form->close();
}

} // namespace
