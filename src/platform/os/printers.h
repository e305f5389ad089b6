#pragma once

#include <QList>
#include <QString>

namespace os {

struct PrinterInfo {
    QString name;
    bool isDefault = false;

    bool operator==(const PrinterInfo&) const = default;
};

// Where the printer list comes from. The program asks printerProvider();
// tests install a FixedPrinterProvider so that no real printer is needed.
class PrinterProvider {
public:
    virtual ~PrinterProvider() = default;
    virtual QList<PrinterInfo> printers() const = 0;
    // The name of the default printer, empty when there is none.
    virtual QString defaultPrinter() const;
};

// The printers of the system (CUPS) as Qt sees them.
class SystemPrinterProvider : public PrinterProvider {
public:
    QList<PrinterInfo> printers() const override;
    QString defaultPrinter() const override;
};

// A fixed list, for tests.
class FixedPrinterProvider : public PrinterProvider {
public:
    FixedPrinterProvider() = default;
    explicit FixedPrinterProvider(QList<PrinterInfo> printers) : m_printers(std::move(printers)) {}

    void setPrinters(QList<PrinterInfo> printers) { m_printers = std::move(printers); }
    QList<PrinterInfo> printers() const override { return m_printers; }

private:
    QList<PrinterInfo> m_printers;
};

// The process-wide provider: the system one unless another is installed.
PrinterProvider& printerProvider();
// Installs a provider the caller keeps alive; nullptr goes back to the system
// one. Returns the provider installed before (nullptr for the system one).
PrinterProvider* setPrinterProvider(PrinterProvider* provider);

// Installs a provider for the life of a scope (a test), then puts the previous one back.
class ScopedPrinterProvider {
public:
    explicit ScopedPrinterProvider(PrinterProvider* provider) : m_previous(setPrinterProvider(provider)) {}
    ~ScopedPrinterProvider() { setPrinterProvider(m_previous); }
    ScopedPrinterProvider(const ScopedPrinterProvider&) = delete;
    ScopedPrinterProvider& operator=(const ScopedPrinterProvider&) = delete;

private:
    PrinterProvider* m_previous;
};

// Whether a printer of this name is in the current provider's list
// (printer names compare case-insensitively, as on Windows and in CUPS).
bool printerInstalled(const QString& name);

} // namespace os
