/*
 * Lets the user pick a printer, a number of copies and a page range, and returns the choice as
 * PrintSettings. ask() drives it: it gathers the printer names, settles which one starts selected,
 * builds the dialog and shows it modally. The two buttons only set the modal result; ask() reads
 * that result and calls settings() to turn the state of the widgets into values.
 */
#include "print_dialog.h"
#include "style.h"

#include "platform/os/printers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace report {

// Expects a list of names with at least one entry, which ask() ensures. The widgets are Qt
// children of the dialog, so they are deleted with it.
PrintDialog::PrintDialog(const QStringList& printers, const QString& currentPrinter, int pageCount, QWidget* parent)
    : ui::Form(parent)
{
    setObjectName(QStringLiteral("PrintDialog"));
    setWindowTitle(QStringLiteral("Nyomtatás"));
    printerBox = new QComboBox(this);
    printerBox->addItems(printers);
    // indexOf is case-sensitive and gives -1 for an unknown name; the first printer is then
    // selected instead.
    const int at = printers.indexOf(currentPrinter);
    printerBox->setCurrentIndex(at >= 0 ? at : 0);
    copiesBox = new QSpinBox(this);
    copiesBox->setRange(1, 999);

    // A document without pages still gets the valid range 1..1 in both page boxes.
    const int last = qMax(1, pageCount);
    allPagesButton = new QRadioButton(QStringLiteral("Összes oldal"), this);
    rangeButton = new QRadioButton(QStringLiteral("Oldalak:"), this);
    allPagesButton->setChecked(true);
    fromBox = new QSpinBox(this);
    toBox = new QSpinBox(this);
    fromBox->setRange(1, last);
    toBox->setRange(1, last);
    toBox->setValue(last);
    // The toggled signal comes only when the state changes, so the boxes must be disabled here to
    // match the initial "all pages" choice.
    fromBox->setEnabled(false);
    toBox->setEnabled(false);
    connect(rangeButton, &QRadioButton::toggled, fromBox, &QWidget::setEnabled);
    connect(rangeButton, &QRadioButton::toggled, toBox, &QWidget::setEnabled);

    auto* pagesBox = new QGroupBox(QStringLiteral("Nyomtatandó oldalak"), this);
    // Adding the widgets to this layout makes the group box their parent. The two radio buttons
    // stay siblings there, which is what makes checking one uncheck the other.
    auto* pages = new QHBoxLayout(pagesBox);
    pages->addWidget(allPagesButton);
    pages->addWidget(rangeButton);
    pages->addWidget(fromBox);
    pages->addWidget(new QLabel(QStringLiteral("-"), pagesBox));
    pages->addWidget(toBox);

    okButton = new QPushButton(QStringLiteral("Nyomtatás"), this);
    cancelButton = new QPushButton(QStringLiteral("Mégsem"), this);
    connect(okButton, &QPushButton::clicked, this, [this] { setModalResult(ui::mrOk); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nyomtató:"), printerBox);
    form->addRow(QStringLiteral("Példányszám:"), copiesBox);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(pagesBox);
    layout->addLayout(buttons);
}

// The page fields keep their zeros unless the range button is checked, whatever numbers the
// disabled boxes hold.
PrintSettings PrintDialog::settings() const
{
    PrintSettings s;
    s.printerName = printerBox->currentText();
    s.copies = copiesBox->value();
    if (rangeButton->isChecked()) {
        // The ends may be entered in either order: 7 and 3 give pages 3 to 7.
        s.fromPage = qMin(fromBox->value(), toBox->value());
        s.toPage = qMax(fromBox->value(), toBox->value());
    }
    return s;
}

std::optional<PrintSettings> PrintDialog::ask(const QString& currentPrinter, int pageCount, QWidget* parent)
{
    QStringList names;
    for (const os::PrinterInfo& p : os::printerProvider().printers())
        names << p.name;
    if (names.isEmpty())
        throw Error(QStringLiteral("Nincsen nyomtató telepítve!"));
    QString chosen = currentPrinter;
    if (!os::printerInstalled(chosen))
        chosen = os::printerProvider().defaultPrinter();
    // Takes over the spelling used in the list, as the constructor's lookup is case-sensitive. A
    // name that matches nothing stays as it is, and the constructor then selects the first
    // printer.
    for (const QString& n : names)
        if (n.compare(chosen, Qt::CaseInsensitive) == 0)
            chosen = n;
    PrintDialog dialog(names, chosen, pageCount, parent);
    dialog.showModal();
    // Any result other than mrOk counts as cancelled.
    if (dialog.result() != ui::mrOk)
        return std::nullopt;
    return dialog.settings();
}

} // namespace report
