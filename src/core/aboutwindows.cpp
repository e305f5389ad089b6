/*
 * Two small windows without a frame: a painted about picture and a read-only first-steps note.
 * TFormAbout has no child widgets; it draws its contents in paintEvent and closes itself on a
 * mouse release or when it stops being the active window. TFormReadMe is built from ordinary
 * widgets and ends through a modal result, mrOk from its button and mrCancel from Esc.
 */
#include "core/aboutwindows.h"

#include "core/settings.h"
#include "platform/ui/colors.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace core {

TFormAbout::TFormAbout(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormAbout"));
    // paintEvent places its texts at fixed heights, so the size is fixed to match; the lowest text
    // band ends at 190 of the 276 pixels.
    setFixedSize(364, 276);
    // The window has to become active when shown, since changeEvent relies on the later loss of
    // activation to close it.
    setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void TFormAbout::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, ui::fromTColor(0x0077D0FB));
    g.setColorAt(1, ui::fromTColor(0x0005A2F5));
    p.fillRect(rect(), g);
    p.setPen(Qt::black);
    // drawRect with a one-pixel pen reaches one pixel beyond the given width and height. Shrinking
    // 364 x 276 to 363 x 275 keeps the right and bottom lines inside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont f = font();
    f.setPointSize(f.pointSize() + 14);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 60, width(), 60), Qt::AlignCenter, QStringLiteral("ZelvoNet"));
    // Counts again from the widget's own font, not from the enlarged one: a 9-point base gives 23
    // for the name and 10 for the lines below.
    f.setPointSize(font().pointSize() + 1);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, 125, width(), 30), Qt::AlignCenter, QStringLiteral("Hálózatos verzió") + GetVersionText());
    p.drawText(QRect(0, 160, width(), 30), Qt::AlignCenter, QStringLiteral("Foglalkozás-egészségügyi nyilvántartás"));
}

void TFormAbout::mouseReleaseEvent(QMouseEvent*)
{
    close();
}

void TFormAbout::changeEvent(QEvent* event)
{
    // ActivationChange comes both on gaining and on losing activation, so isActiveWindow tells
    // them apart. The visibility test ignores changes that arrive while the window is hidden.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        close();
    QWidget::changeEvent(event);
}

TFormReadMe::TFormReadMe(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("FormReadMe"));
    // Without a frame there is no title-bar close button, so the window depends on ButtonClose and
    // Esc.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    resize(460, 300);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Olvassa el figyelmesen a szöveget!"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    heading->setFont(bold);
    layout->addWidget(heading);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setFocusPolicy(Qt::NoFocus);
    Memo->setPlainText(QStringLiteral(
        "A program első indításakor a partnerek (vállalkozások) nyilvántartása még üres.\n\n"
        "A munka megkezdéséhez legalább egy vállalkozást fel kell venni a partnerek közé: ezt az "
        "\"Alapadatok\" lap első ikonjával (Partnerek) teheti meg.\n\n"
        "Ezután a partnert és telephelyét aktívvá kell tenni a partner és telephely választással "
        "(Csere). Az aktív partner és telephely a program alsó sorában látható."));
    layout->addWidget(Memo, 1);
    ButtonClose = new QToolButton(this);
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    ButtonClose->setText(QStringLiteral("Ablak bezárása"));
    layout->addWidget(ButtonClose, 0, Qt::AlignRight);
    connect(ButtonClose, &QToolButton::clicked, this, [this] { setModalResult(ui::mrOk); });
}

bool TFormReadMe::onKeyPress(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        setModalResult(ui::mrCancel);
        return true;
    }
    return false;
}

} // namespace core
