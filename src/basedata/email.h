#pragma once
#include "platform/ui/form.h"

#include <QUrl>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace basedata {

// "Levél küldése": recipient, subject and text handed to the system's mail
// program as a mailto: address; nothing is sent from here.
class TFormEmail : public ui::Form {
    Q_OBJECT
    Q_PROPERTY(bool AddressPreset MEMBER AddressPreset)
    Q_PROPERTY(QString Recipient READ recipient WRITE setRecipient)
public:
    explicit TFormEmail(QWidget* parent = nullptr);

    // A caller that fills the recipient itself sets this before showing the form.
    bool AddressPreset = false;
    QString recipient() const;
    void setRecipient(const QString& address);

    QLineEdit* Edit1 = nullptr;          // "Címzett:"
    QLineEdit* Edit2 = nullptr;          // "Tárgy:"
    QPlainTextEdit* Memo1 = nullptr;
    QToolButton* SpeedButton1 = nullptr; // "Üzenet küldése külső levélkiszolgálóval"

    void SpeedButton1Click();

    // The mailto: address of a letter. Every character that the address
    // syntax gives a meaning to ("?", "&", "=", "#", "%", blanks, line
    // breaks...) is percent-encoded in the subject and the text, and in the
    // recipient all but "@" and ",", so typed text cannot add recipients or
    // header fields. Line breaks of the text travel as CR LF.
    static QUrl MailtoUrl(const QString& recipient, const QString& subject, const QString& body);

    // Hands a mailto: address to the system (os::openWithDesktop by default);
    // tests put an observer here. The result is not looked at.
    static std::function<void(const QUrl&)>& MailHandOff();

protected:
    void onShow() override;
};

} // namespace basedata
