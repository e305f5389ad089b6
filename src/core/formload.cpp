/*
 * Builds a frameless splash window and reports startup progress on it. The constructor creates
 * every label and bar in one grid, and the other methods only write to those widgets. Texts that
 * must appear at once are painted with repaint(), which draws immediately, while the caller is
 * still busy. Bars run from 0 to 100 until setDatabaseSteps or setUpdateSteps gives theirs a new
 * maximum, so those calls belong before the steps they count.
 */
#include "core/formload.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>

namespace core {

TFormLoad::TFormLoad(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    // The style sheet selects by this object name, so the border stays off the child labels.
    setObjectName(QStringLiteral("FormLoad"));
    setFixedSize(379, 521);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("QWidget#FormLoad { background: white; border: 1px solid #808080; }"));

    auto* grid = new QGridLayout(this);
    auto* title = new QLabel(QStringLiteral("ZelvoNet"), this);
    QFont tf = title->font();
    tf.setPointSize(22);
    tf.setBold(true);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);
    title->setMinimumHeight(120);
    grid->addWidget(title, 0, 0, 1, 2);

    // Both lambdas advance this shared counter: a pair takes one row, a bar two. Four pairs fill
    // rows 1 to 4, four bars 5 to 12.
    int row = 1;
    auto pair = [&](const QString& caption, QLabel*& left, QLabel*& right, const QString& value) {
        left = new QLabel(caption, this);
        right = new QLabel(value, this);
        grid->addWidget(left, row, 0);
        grid->addWidget(right, row, 1);
        ++row;
    };
    auto bar = [&](const QString& caption, QLabel*& label, QProgressBar*& progress) {
        label = new QLabel(caption, this);
        progress = new QProgressBar(this);
        progress->setRange(0, 100);
        // A new QProgressBar starts at -1; without this the first step of 1 would only reach 0.
        progress->setValue(0);
        grid->addWidget(label, row++, 0, 1, 2);
        grid->addWidget(progress, row++, 0, 1, 2);
    };
    pair(QStringLiteral("Adatbázis:"), Label16, Label17, QString());
    pair(QStringLiteral("Csatlakozás az adatbázishoz:"), Label2, Label3, QString());
    pair(QStringLiteral("Nyomtató ellenőrzése:"), Label6, Label7, QString());
    pair(QStringLiteral("Új verzió ellenőrzése:"), Label8, Label9, QStringLiteral("..."));
    bar(QStringLiteral("Ablakrendszer felépítése:"), Label1, ProgressBarWindow);
    bar(QStringLiteral("Nyomtatási képek felépítése:"), Label4, ProgressBarPrint);
    bar(QStringLiteral("Adatbázis ellenőrzése és felépítése:"), Label5, ProgressBarDB);
    bar(QStringLiteral("Update script(ek) futtatása:"), Label10, ProgressBarUpdate);
    Label11 = new QLabel(this);
    grid->addWidget(Label11, row++, 0, 1, 2);
    grid->setRowStretch(row, 1);

    // The fixed size set above makes rect() final before the window is shown.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

// Stops at the maximum: 98 plus 5 gives 100. The whole window is repainted only on multiples of
// ten.
void TFormLoad::step(QProgressBar* bar, int by)
{
    bar->setValue(qMin(bar->maximum(), bar->value() + by));
    if (bar->value() % 10 == 0)
        repaint();
}

void TFormLoad::showDatabaseHost(const QString& host) { Label17->setText(host); }
void TFormLoad::showConnectResult(bool ok)
{
    Label3->setText(ok ? QStringLiteral("Sikerült!") : QStringLiteral("Nem sikerült!"));
    Label3->repaint();
}
void TFormLoad::showPrinterResult(const QString& text)
{
    Label7->setText(text);
    Label7->repaint();
}
void TFormLoad::showUpdateCheck(const QString& text)
{
    Label9->setText(text);
    Label9->repaint();
}
void TFormLoad::StepWindowProgress() { step(ProgressBarWindow, 1); }
void TFormLoad::StepPrintProgress(int count) { step(ProgressBarPrint, count); }
void TFormLoad::setDatabaseSteps(int maximum)
{
    // A maximum of 0 turns the bar into a busy indicator.
    ProgressBarDB->setRange(0, maximum);
    ProgressBarDB->setValue(0);
}
void TFormLoad::stepDatabase() { step(ProgressBarDB, 1); }
void TFormLoad::setUpdateSteps(int maximum)
{
    ProgressBarUpdate->setRange(0, maximum);
    ProgressBarUpdate->setValue(0);
}
// Takes an absolute position; QProgressBar ignores values above its maximum, so 12 of 10 is cut to
// 10.
void TFormLoad::setUpdatePosition(int position) { ProgressBarUpdate->setValue(qMin(position, ProgressBarUpdate->maximum())); }
void TFormLoad::showUpdateScript(const QString& name)
{
    Label11->setText(name);
    Label11->repaint();
}

} // namespace core
