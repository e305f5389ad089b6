/*
 * Lets the user write a letter and hands it to the desktop's mail program as a mailto URL; nothing
 * is sent from here. A click on the button encodes the three fields with MailtoUrl, passes the
 * result to MailHandOff and closes the form with mrOk. Each showing clears the subject and the
 * body, and the address as well unless AddressPreset is set, so a caller that fills in the
 * recipient beforehand must also set that flag.
 */
#include "basedata/email.h"

#include "platform/os/desktop.h"
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace basedata {

TFormEmail::TFormEmail(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("FormEmail"));
    setWindowTitle(QStringLiteral("Levél küldése"));
    auto* layout = new QFormLayout(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setTabChangesFocus(true);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Üzenet küldése külső levélkiszolgálóval"));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    layout->addRow(QStringLiteral("Címzett:"), Edit1);
    layout->addRow(QStringLiteral("Tárgy:"), Edit2);
    layout->addRow(Memo1);
    layout->addRow(SpeedButton1);
    resize(520, 360);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

QString TFormEmail::recipient() const { return Edit1->text(); }
void TFormEmail::setRecipient(const QString& address) { Edit1->setText(address); }

// Returns a reference to one function shared by the whole process, so assigning to it redirects
// the letters of every form.
std::function<void(const QUrl&)>& TFormEmail::MailHandOff()
{
    static std::function<void(const QUrl&)> handOff = [](const QUrl& url) { os::openWithDesktop(url); };
    return handOff;
}

QUrl TFormEmail::MailtoUrl(const QString& recipient, const QString& subject, const QString& body)
{
    QString text = body;
    // All line ends are first reduced to "\n", so the last step cannot turn an existing "\r\n"
    // into "\r\r\n".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    // "@" and "," stay readable so that several addresses remain separated. In the other fields
    // "&" becomes "%26" and cannot start a new field.
    QByteArray encoded = "mailto:" + QUrl::toPercentEncoding(recipient.trimmed(), "@,")
        + "?subject=" + QUrl::toPercentEncoding(subject) + "&body=" + QUrl::toPercentEncoding(text);
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

void TFormEmail::onShow()
{
    if (!AddressPreset)
        Edit1->clear();
    Edit2->clear();
    Memo1->clear();
}

void TFormEmail::SpeedButton1Click()
{
    MailHandOff()(MailtoUrl(Edit1->text(), Edit2->text(), Memo1->toPlainText()));
    setModalResult(ui::mrOk);
}

} // namespace basedata
