#include "basedata/webpages.h"

#include "core/app.h"
#include "core/formregistry.h"
#include "core/settings.h"
#include "platform/os/desktop.h"
#include "platform/os/ini_file.h"
#include "platform/ui/speed_button.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace basedata {

namespace {

const QString InstallSection = QStringLiteral("Install");

bool bareHostName(const QString& host)
{
    if (host.isEmpty() || host.startsWith(QLatin1Char('.')) || host.startsWith(QLatin1Char('-')))
        return false;
    for (const QChar c : host)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('.'))
            return false;
    return true;
}

bool webScheme(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

QUrl WebPageUrl(const QString& scheme, const QString& host, const QString& path)
{
    if (!webScheme(scheme) || !bareHostName(host))
        return {};
    QUrl url;
    url.setScheme(scheme);
    url.setHost(host, QUrl::StrictMode);
    url.setPath(path);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    return url;
}

bool OpenInBrowser(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty() || !webScheme(url.scheme()))
        return false;
    return os::openWithDesktop(url);
}

// --- the window ----------------------------------------------------------------

TFormWebPage::TFormWebPage(core::App& app, const Page& page, QWidget* parent)
    : ui::Form(parent), m_app(app), m_page(page)
{
    setWindowTitle(page.caption);
    auto* column = new QVBoxLayout(this);
    LabelAddress = new QLabel(this);
    LabelAddress->setObjectName(QStringLiteral("LabelAddress"));
    LabelAddress->setWordWrap(true);
    LabelAddress->setTextFormat(Qt::RichText);
    LabelAddress->setTextInteractionFlags(Qt::TextBrowserInteraction);
    LabelAddress->setOpenExternalLinks(false);
    QFont big = LabelAddress->font();
    big.setPointSize(big.pointSize() + 2);
    LabelAddress->setFont(big);
    LabelHint = new QLabel(QStringLiteral("A lap a rendszer böngészőjében nyílik meg; ha nem jelent meg, "
                                          "kattintson a fenti címre."),
                           this);
    LabelHint->setObjectName(QStringLiteral("LabelHint"));
    LabelHint->setWordWrap(true);
    column->addStretch(1);
    column->addWidget(LabelAddress);
    column->addWidget(LabelHint);
    column->addStretch(2);

    auto* bar = new QHBoxLayout;
    SpeedButtonCancel = ui::speedButton(this, QStringLiteral("SpeedButtonCancel"), QStringLiteral("Kilépés"));
    SpeedButtonPrint = ui::speedButton(this, QStringLiteral("SpeedButtonPrint"), QStringLiteral("Vissza a főoldalra"));
    SpeedButtonPrint->setVisible(page.backButton);
    SpeedButtonHelp = ui::speedButton(this, QStringLiteral("SpeedButtonHelp"), QString(),
                                      QStringLiteral("Segítség a programhoz"));
    SpeedButtonHelp->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    SpeedButtonHelp->setToolButtonStyle(Qt::ToolButtonIconOnly);
    SpeedButtonHelp->setEnabled(page.helpTopic != 0);
    bar->addWidget(SpeedButtonCancel);
    bar->addWidget(SpeedButtonPrint);
    bar->addWidget(SpeedButtonHelp);
    bar->addStretch();
    column->addLayout(bar);

    connect(SpeedButtonCancel, &QToolButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
    connect(SpeedButtonPrint, &QToolButton::clicked, this, [this] { Navigate(); });
    connect(SpeedButtonHelp, &QToolButton::clicked, this, [this] { SpeedButtonHelpClick(); });
    connect(LabelAddress, &QLabel::linkActivated, this, [this] { Navigate(); });
}

QString TFormWebPage::HostSetting() const
{
    const QString host = os::IniFile(core::settingsFilePath(m_app.settings)).readString(InstallSection, m_page.hostKey);
    return host.isEmpty() ? m_page.defaultHost : host;
}

QUrl TFormWebPage::StartUrl() const
{
    return WebPageUrl(m_page.scheme, HostSetting(), m_page.path);
}

void TFormWebPage::Navigate()
{
    OpenInBrowser(StartUrl());
}

void TFormWebPage::onShow()
{
    const QUrl url = StartUrl();
    const QString setting = QStringLiteral("zelvonet.ini, [Install] %1").arg(m_page.hostKey);
    if (url.isValid()) {
        const QString shown = url.toDisplayString().toHtmlEscaped();
        LabelAddress->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), shown));
        LabelHint->show();
    } else if (HostSetting().isEmpty()) {
        LabelAddress->setText(QStringLiteral("Nincs beállítva a lap címe (%1).").arg(setting.toHtmlEscaped()));
        LabelHint->hide();
    } else {
        LabelAddress->setText(QStringLiteral("A lap címének beállítása hibás (%1): csak a gép neve adható meg, "
                                             "séma, útvonal, port és szóköz nélkül.")
                                  .arg(setting.toHtmlEscaped()));
        LabelHint->hide();
    }
    Navigate();
}

bool TFormWebPage::onKeyPress(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    setModalResult(ui::mrCancel);
    return true;
}

void TFormWebPage::SpeedButtonHelpClick()
{
    if (m_page.helpTopic != 0)
        m_app.forms().show(QStringLiteral("TFormHelpWin"), {{QStringLiteral("HelpTopic"), m_page.helpTopic}});
}

// --- the two pages -----------------------------------------------------------------

TForm_Web_Feor::TForm_Web_Feor(core::App& app, QWidget* parent)
    : TFormWebPage(app,
                   {QStringLiteral("Internetes FEOR kereső"), QStringLiteral("FeorHost"), QStringLiteral("www.ksh.hu"),
                    QStringLiteral("https"), QStringLiteral("/docs/szolgaltatasok/hun/feor08/feorsearch.html"), false, 0},
                   parent)
{
    setObjectName(QStringLiteral("Form_Web_Feor"));
    resize(560, 220);
}

TFormJogszabaly::TFormJogszabaly(core::App& app, QWidget* parent)
    : TFormWebPage(app,
                   {QStringLiteral("Jogszabályok - Csak élő Internet-kapcsolatnál működik!"),
                    QStringLiteral("JogszabalyHost"), QString(), QStringLiteral("http"),
                    QStringLiteral("/elemek/netjogszabalyok/start.htm"), true, 50},
                   parent)
{
    setObjectName(QStringLiteral("FormJogszabaly"));
    setMinimumSize(795, 498);
}

} // namespace basedata
