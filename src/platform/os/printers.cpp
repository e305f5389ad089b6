/*
 * Answers printer queries through one process-wide provider. printerProvider() gives the one set
 * through setPrinterProvider(), or the built-in system provider while the stored pointer is null,
 * and printerInstalled() asks it anew on each call.
 */
#include "platform/os/printers.h"

#include <QPrinterInfo>

#include <atomic>

namespace os {

QString PrinterProvider::defaultPrinter() const
{
    for (const PrinterInfo& printer : printers())
        if (printer.isDefault)
            return printer.name;
    return {};
}

QList<PrinterInfo> SystemPrinterProvider::printers() const
{
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    QList<PrinterInfo> list;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        list.append(PrinterInfo{name, name == defaultName});
    return list;
}

QString SystemPrinterProvider::defaultPrinter() const
{
    return QPrinterInfo::defaultPrinterName();
}

namespace {

std::atomic<PrinterProvider*> installedProvider{nullptr};

} // namespace

PrinterProvider& printerProvider()
{
    // Built at the first call and never replaced; installing another provider only hides it.
    static SystemPrinterProvider system;
    PrinterProvider* provider = installedProvider.load();
    return provider ? *provider : system;
}

PrinterProvider* setPrinterProvider(PrinterProvider* provider)
{
    // Swaps in one atomic step, so the returned pointer is exactly the one replaced.
    return installedProvider.exchange(provider);
}

bool printerInstalled(const QString& name)
{
    if (name.trimmed().isEmpty())
        return false;
    for (const PrinterInfo& printer : printerProvider().printers())
        if (QString::compare(printer.name, name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace os
