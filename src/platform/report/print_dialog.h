#pragma once
#include "platform/ui/form.h"

#include <optional>

class QComboBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace report {

// What the user chose in the print dialog.
struct PrintSettings {
    QString printerName;
    int copies = 1;
    int fromPage = 0;            // 0 (both): every page
    int toPage = 0;

    bool allPages() const { return fromPage == 0 || toPage == 0; }
};

// The engine's print dialog: printer, copies and page range.
class PrintDialog : public ui::Form {
    Q_OBJECT
public:
    PrintDialog(const QStringList& printers, const QString& currentPrinter, int pageCount, QWidget* parent = nullptr);

    // Offers the installed printers (os::printerProvider()), `currentPrinter`
    // chosen (the default printer when empty or not installed), and shows the
    // dialog modally. nullopt when cancelled; report::Error when no printer is installed.
    static std::optional<PrintSettings> ask(const QString& currentPrinter, int pageCount, QWidget* parent = nullptr);

    PrintSettings settings() const;

    QComboBox* printerBox;
    QSpinBox* copiesBox;
    QRadioButton* allPagesButton;
    QRadioButton* rangeButton;
    QSpinBox* fromBox;
    QSpinBox* toBox;
    QPushButton* okButton;
    QPushButton* cancelButton;
};

} // namespace report
