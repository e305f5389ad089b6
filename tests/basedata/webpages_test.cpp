// The two web look-up pages: what each window hands to the system's browser
// for the host settings of zelvonet.ini, and the settings it refuses.
#include "basedata/webpages.h"
#include "core/app.h"
#include "platform/os/desktop.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class WebPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        app.settings.ExePath = dir.path() + QLatin1Char('/');
    }
    void writeIni(const QByteArray& text)
    {
        QFile f(app.settings.ExePath + QStringLiteral("zelvonet.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // Shows the window and closes it with Esc; the addresses it handed over.
    template <class Page>
    QList<QUrl> openAndClose(Page& page)
    {
        page.show();
        QApplication::setActiveWindow(&page);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&page));
        QTest::keyClick(&page, Qt::Key_Escape);
        EXPECT_FALSE(page.isVisible());
        return handed;
    }

    QTemporaryDir dir;
    core::App app;
    ui::Script script;
    ui::ScriptScope scope{script};
    QList<QUrl> handed;
    os::ScopedDesktopHandOff desktop{[this](const QUrl& url) {
        handed << url;
        return true;
    }};
};

TEST_F(WebPages, EachWindowHandsItsStartAddressToTheBrowser)
{
    writeIni("[Network]\nHost=localhost\n[Install]\nJogszabalyHost=jogszabaly.example.hu\n");
    basedata::TForm_Web_Feor feor(app);
    EXPECT_EQ(feor.windowTitle(), QStringLiteral("Internetes FEOR kereső"));
    EXPECT_EQ(openAndClose(feor),
              QList<QUrl>{QUrl(QStringLiteral("https://www.ksh.hu/docs/szolgaltatasok/hun/feor08/feorsearch.html"))})
        << "the statistics office's host by default";
    EXPECT_TRUE(feor.LabelAddress->text().contains(QStringLiteral("www.ksh.hu")));
    EXPECT_FALSE(feor.SpeedButtonPrint->isVisible());

    handed.clear();
    basedata::TFormJogszabaly law(app);
    EXPECT_EQ(law.windowTitle(), QStringLiteral("Jogszabályok - Csak élő Internet-kapcsolatnál működik!"));
    law.show();
    EXPECT_GE(law.width(), 795);
    EXPECT_GE(law.height(), 498);
    const QUrl start(QStringLiteral("http://jogszabaly.example.hu/elemek/netjogszabalyok/start.htm"));
    EXPECT_EQ(handed, QList<QUrl>{start});
    ASSERT_TRUE(law.SpeedButtonPrint->isVisible());
    EXPECT_EQ(law.SpeedButtonPrint->text(), QStringLiteral("Vissza a főoldalra"));
    law.SpeedButtonPrint->click();
    EXPECT_EQ(handed, (QList<QUrl>{start, start}));
    law.SpeedButtonCancel->click();
    EXPECT_FALSE(law.isVisible());

    // A host of the settings replaces the FEOR default.
    writeIni("[Install]\nFeorHost=feor.example.hu\n");
    handed.clear();
    EXPECT_EQ(openAndClose(feor),
              QList<QUrl>{QUrl(QStringLiteral("https://feor.example.hu/docs/szolgaltatasok/hun/feor08/feorsearch.html"))});
}

TEST_F(WebPages, UnusableHostSettingsHandNothingOver)
{
    const char* hosts[] = {
        "https://evil.example",        // a scheme
        "evil.example/other/path",     // a path
        "user@evil.example",           // a user
        "evil.example:8080",           // a port
        "jog szabaly.hu",              // a blank
        "evil.example?x=1",            // a query
        "javascript:alert(1)",
        "",                            // no host, and the legislation page has no default
    };
    for (const char* host : hosts) {
        SCOPED_TRACE(host);
        writeIni(QByteArray("[Install]\nJogszabalyHost=") + host + "\n");
        handed.clear();
        basedata::TFormJogszabaly law(app);
        EXPECT_TRUE(openAndClose(law).isEmpty());
        EXPECT_FALSE(law.StartUrl().isValid());
        EXPECT_FALSE(law.LabelAddress->text().contains(QStringLiteral("href"))) << law.LabelAddress->text().toStdString();
        EXPECT_TRUE(law.LabelAddress->text().contains(QStringLiteral("JogszabalyHost")));
        law.show();
        law.SpeedButtonPrint->click();
        EXPECT_TRUE(handed.isEmpty());
        law.close();
    }
    // The hand-off itself takes only http and https addresses.
    for (const char* url : {"file:///etc/passwd", "mailto:a@b.hu", "ftp://example.hu/x", "javascript:alert(1)"}) {
        EXPECT_FALSE(basedata::OpenInBrowser(QUrl(QString::fromLatin1(url)))) << url;
    }
    EXPECT_TRUE(handed.isEmpty());
    EXPECT_TRUE(basedata::OpenInBrowser(QUrl(QStringLiteral("https://www.ksh.hu/"))));
    EXPECT_EQ(handed.size(), 1);
    // The path is encoded by the address, never pasted in as text.
    EXPECT_EQ(basedata::WebPageUrl(QStringLiteral("http"), QStringLiteral("pelda.hu"), QStringLiteral("/a b/#c")).toEncoded(),
              QByteArray("http://pelda.hu/a%20b/%23c"));
}

} // namespace
