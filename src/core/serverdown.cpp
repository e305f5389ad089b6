/*
 * Builds the window that reports a lost database connection and turns its two buttons into modal
 * results. The constructor creates the texts and buttons and wires the clicks to the handlers.
 * onShow disables the continue button, so EnableContinue has to be called after the window has
 * appeared; an earlier call is undone by the showing. Continuing gives mrOk and leaves the program
 * running, while closing gives mrAbort and also terminates the App.
 */
#include "core/serverdown.h"

#include "core/app.h"
#include "platform/ui/colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace core {

TFormServerDown::TFormServerDown(App& app, QWidget* parent) : ui::Form(parent), m_app(app)
{
    setObjectName(QStringLiteral("FormServerDown"));
    // Without a frame there is no system title bar, so the layout supplies its own title label and
    // close button.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    ui::setBackground(this, ui::clWhite);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Szerver csatlakozási hiba!"), this);
    QFont big = title->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    title->setFont(big);
    top->addWidget(title, 1);
    ButtonClose = new QToolButton(this);
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    ButtonClose->setText(QStringLiteral("X"));
    ButtonClose->setToolTip(QStringLiteral("Ablak bezárása"));
    top->addWidget(ButtonClose, 0, Qt::AlignTop);
    layout->addLayout(top);

    auto* lost = new QLabel(QStringLiteral("Az adatok, amivel éppen dolgozott valószínűleg elvesztek!"), this);
    ui::setTextColor(lost, ui::clRed);
    QFont bold = lost->font();
    bold.setBold(true);
    lost->setFont(bold);
    layout->addWidget(lost);

    const QStringList lines = {
        QStringLiteral("Ha ezt az ablakot látja, akkor a következő hibák történhettek:"),
        QStringLiteral("  - Megszakadt az internet kapcsolat"),
        QStringLiteral("  - Megszakadt a kapcsolat az adatbázis szerverrel"),
        QStringLiteral("  - Leállt az adatbázis szerver (pl. kikapcsolták a szerverként működő gépet)"),
        QString(),
        QStringLiteral("Lehetőségek, amit tehet:"),
        QStringLiteral("  - Jelzi a rendszergazdának a hiba okát"),
        QStringLiteral("  - Kilép a programból"),
        QStringLiteral("  - Megvárja, míg a kapcsolat helyreáll, és folytatja a munkát"),
    };
    auto* text = new QLabel(lines.join(QLatin1Char('\n')), this);
    text->setObjectName(QStringLiteral("LabelText"));
    layout->addWidget(text);

    ButtonContinue = new QPushButton(QStringLiteral("Munka folytatása"), this);
    ButtonContinue->setObjectName(QStringLiteral("ButtonContinue"));
    layout->addWidget(ButtonContinue, 0, Qt::AlignRight);

    connect(ButtonContinue, &QPushButton::clicked, this, &TFormServerDown::ButtonContinueClick);
    connect(ButtonClose, &QToolButton::clicked, this, &TFormServerDown::ButtonCloseClick);
}

void TFormServerDown::onShow()
{
    // Clears the enabling left over from an earlier outage when the same window object is shown
    // again.
    ButtonContinue->setEnabled(false);
}

void TFormServerDown::EnableContinue()
{
    ButtonContinue->setEnabled(true);
}

void TFormServerDown::ButtonContinueClick()
{
    // A disabled button sends no click, but this method is public and can be called directly; the
    // test keeps mrOk from being given before EnableContinue.
    if (ButtonContinue->isEnabled())
        setModalResult(ui::mrOk);
}

void TFormServerDown::ButtonCloseClick()
{
    // Set before terminate(), so the modal result already reads mrAbort when the shutdown begins.
    setModalResult(ui::mrAbort);
    m_app.terminate();
}

} // namespace core
