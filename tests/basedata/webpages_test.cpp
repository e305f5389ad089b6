// The two web look-up windows: the embedded browser opens the start address
// built from the host settings of zelvonet.ini, "Vissza a főoldalra" returns
// to it, and an address that is missing, unusable or unreachable gives the
// window's own page. The pages come from a small HTTP server of the test;
// the browser's host resolver sends the test's host names to it and fails
// every other name, as a machine without a network would.
#include "basedata/webpages.h"
#include "core/app.h"
#include "platform/os/desktop.h"
#include "platform/ui/dialogs.h"
#include "support/http_responder.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::HttpResponder;

const QString StartPath = QStringLiteral("/elemek/netjogszabalyok/start.htm");

QByteArray htmlPage(const QByteArray& title)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body><p>" + title
        + "</p></body></html>";
}

class WebPages : public ::testing::Test {
protected:
    // The web engine reads its switches once, when the first browser starts:
    // the server and the resolver rule are set up before any test shows a window.
    static void SetUpTestSuite()
    {
        server = new HttpResponder;
        server->set(StartPath, {200, htmlPage("Teszt jogszabályok"), {}, HttpResponder::Behaviour::Answer,
                                "text/html; charset=utf-8"});
        server->set(QStringLiteral("/masik.htm"),
                    {200, htmlPage("Másik lap"), {}, HttpResponder::Behaviour::Answer, "text/html; charset=utf-8"});
        const QByteArray rule = "\"--host-resolver-rules=MAP jogszabaly.teszt 127.0.0.1:"
            + QByteArray::number(server->url().port()) + ",MAP * ~NOTFOUND\" --no-proxy-server";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", rule);
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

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
    static void showActive(QWidget& window)
    {
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Waits until the browser shows a page with the title (at most 20 s).
    static bool waitForTitle(QWebEngineView* view, const QString& title)
    {
        return QTest::qWaitFor([&] { return view->title() == title && !view->page()->isLoading(); }, 20000);
    }
    static QString pageText(QWebEngineView* view)
    {
        QString text;
        bool done = false;
        view->page()->toPlainText([&](const QString& t) {
            text = t;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        return text;
    }

    static inline HttpResponder* server = nullptr;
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

TEST_F(WebPages, LegislationWindowBrowsesAndReturnsToItsStartPage)
{
    writeIni("[Network]\nHost=localhost\n[Install]\nJogszabalyHost=jogszabaly.teszt\n");
    basedata::TFormJogszabaly law(app);
    EXPECT_EQ(law.windowTitle(), QStringLiteral("Jogszabályok - Csak élő Internet-kapcsolatnál működik!"));
    EXPECT_EQ(law.WebBrowser1, nullptr) << "no browser before the window is shown";
    showActive(law);
    EXPECT_GE(law.width(), 795);
    EXPECT_GE(law.height(), 498);
    ASSERT_NE(law.WebBrowser1, nullptr);
    EXPECT_EQ(law.WebBrowser1->objectName(), QStringLiteral("WebBrowser1"));
    ASSERT_TRUE(waitForTitle(law.WebBrowser1, QStringLiteral("Teszt jogszabályok"))) << law.WebBrowser1->title().toStdString();
    const QUrl start(QStringLiteral("http://jogszabaly.teszt/elemek/netjogszabalyok/start.htm"));
    EXPECT_EQ(law.WebBrowser1->url(), start);
    EXPECT_EQ(server->requests(StartPath), 1);
    EXPECT_TRUE(handed.isEmpty()) << "the page opens in the window, not in the system's browser";

    // Away to another page, then back with "Vissza a főoldalra".
    law.WebBrowser1->load(QUrl(QStringLiteral("http://jogszabaly.teszt/masik.htm")));
    ASSERT_TRUE(waitForTitle(law.WebBrowser1, QStringLiteral("Másik lap")));
    ASSERT_TRUE(law.SpeedButtonPrint->isVisible());
    EXPECT_EQ(law.SpeedButtonPrint->text(), QStringLiteral("Vissza a főoldalra"));
    QTest::mouseClick(law.SpeedButtonPrint, Qt::LeftButton);
    ASSERT_TRUE(waitForTitle(law.WebBrowser1, QStringLiteral("Teszt jogszabályok")));
    EXPECT_EQ(law.WebBrowser1->url(), start);

    // The link below hands the start address to the system's browser.
    ASSERT_TRUE(law.LabelAddress->text().contains(QStringLiteral("href")));
    emit law.LabelAddress->linkActivated(start.toString());
    EXPECT_EQ(handed, QList<QUrl>{start});

    QTest::mouseClick(law.SpeedButtonCancel, Qt::LeftButton);
    EXPECT_FALSE(law.isVisible());

    // Shown again, the same browser opens the start page afresh; Esc closes.
    QWebEngineView* browser = law.WebBrowser1;
    showActive(law);
    EXPECT_EQ(law.WebBrowser1, browser);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->requests(StartPath) == 3; }, 20000));
    QTest::keyClick(&law, Qt::Key_Escape);
    EXPECT_FALSE(law.isVisible());
}

TEST_F(WebPages, UnreachableOrMissingAddressShowsTheWindowsOwnPage)
{
    // The FEOR search: the statistics office's host by default, the setting's host when given.
    writeIni("[Install]\n");
    basedata::TForm_Web_Feor feor(app);
    EXPECT_EQ(feor.windowTitle(), QStringLiteral("Internetes FEOR kereső"));
    EXPECT_EQ(feor.StartUrl(), QUrl(QStringLiteral("https://www.ksh.hu/docs/szolgaltatasok/hun/feor08/feorsearch.html")));
    writeIni("[Install]\nFeorHost=feor.teszt\n");
    showActive(feor);
    EXPECT_FALSE(feor.SpeedButtonPrint->isVisible());
    ASSERT_NE(feor.WebBrowser1, nullptr);
    ASSERT_TRUE(waitForTitle(feor.WebBrowser1, QStringLiteral("A lap nem érhető el"))) << feor.WebBrowser1->title().toStdString();
    EXPECT_TRUE(pageText(feor.WebBrowser1)
                    .contains(QStringLiteral("https://feor.teszt/docs/szolgaltatasok/hun/feor08/feorsearch.html")));
    EXPECT_TRUE(feor.LabelAddress->text().contains(QStringLiteral("feor.teszt")));
    QTest::keyClick(&feor, Qt::Key_Escape);
    EXPECT_FALSE(feor.isVisible());

    // Settings that give no address, none of them handed to the browser.
    const char* hosts[] = {
        "",                            // no host, and the legislation page has no default
        "evil.example:8080",           // a port
        "https://evil.example",        // a scheme
        "evil.example/other/path",     // a path
        "user@evil.example",           // a user
        "jog szabaly.hu",              // a blank
        "evil.example?x=1",            // a query
        "javascript:alert(1)",
    };
    for (const char* host : hosts) {
        writeIni(QByteArray("[Install]\nJogszabalyHost=") + host + "\n");
        EXPECT_FALSE(basedata::TFormJogszabaly(app).StartUrl().isValid()) << host;
    }
    // The window's page says which setting is missing or wrong; the window stays usable.
    for (const char* host : {hosts[0], hosts[1]}) {
        SCOPED_TRACE(host);
        writeIni(QByteArray("[Install]\nJogszabalyHost=") + host + "\n");
        basedata::TFormJogszabaly law(app);
        showActive(law);
        ASSERT_TRUE(waitForTitle(law.WebBrowser1, QStringLiteral("Nincs megjeleníthető lap")));
        const QString text = pageText(law.WebBrowser1);
        EXPECT_TRUE(text.contains(QStringLiteral("[Install] JogszabalyHost"))) << text.toStdString();
        EXPECT_TRUE(text.contains(*host ? QStringLiteral("hibás") : QStringLiteral("Nincs beállítva"))) << text.toStdString();
        EXPECT_FALSE(law.LabelAddress->text().contains(QStringLiteral("href")));
        QTest::mouseClick(law.SpeedButtonPrint, Qt::LeftButton);   // nothing to go back to, and nothing breaks
        QTest::mouseClick(law.SpeedButtonCancel, Qt::LeftButton);
        EXPECT_FALSE(law.isVisible());
    }
    EXPECT_TRUE(handed.isEmpty());
}

TEST_F(WebPages, OnlyWebAddressesAreBuiltOrHandedOver)
{
    // The hand-off takes only http and https addresses.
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
