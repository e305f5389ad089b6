/*
 * Puts a fixed printer list in place of the system's and checks the lookups that go through
 * printerProvider(). The scope object installs the provider by address and takes it back when it
 * ends, so the provider is declared first and outlives it. The last test asks the real system
 * instead.
 */
#include "platform/os/printers.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintersTest, InstalledProviderAnswersUntilItsScopeEnds)
{
    os::FixedPrinterProvider fixed({{"HP LaserJet 1020", false}, {"PDF", true}, {"Címke nyomtató", false}});
    {
        const os::ScopedPrinterProvider scope(&fixed);
        EXPECT_EQ(&os::printerProvider(), &fixed);
        EXPECT_EQ(os::printerProvider().printers().size(), 3);
        EXPECT_EQ(os::printerProvider().defaultPrinter(), "PDF");

        struct Case { const char* name; bool installed; };
        // The whole name must match, without regard to case, accented letters included; "HP
        // LaserJet" is only the beginning of a name.
        const std::vector<Case> cases = {
            {"PDF", true},
            {"hp laserjet 1020", true},
            {"CÍMKE NYOMTATÓ", true},
            {"HP LaserJet", false},
            {"", false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(os::printerInstalled(QString::fromUtf8(c.name)), c.installed);
        }

        // The list is changed while installed, and the next lookup sees it at once.
        fixed.setPrinters({{"Other", false}});
        EXPECT_TRUE(os::printerProvider().defaultPrinter().isEmpty());
        EXPECT_FALSE(os::printerInstalled("PDF"));
    }
    EXPECT_NE(&os::printerProvider(), &fixed);
}

TEST(PrintersTest, EmptyListMeansNoPrinter)
{
    os::FixedPrinterProvider none;
    const os::ScopedPrinterProvider scope(&none);
    EXPECT_FALSE(os::printerInstalled("PDF"));
    EXPECT_TRUE(os::printerProvider().defaultPrinter().isEmpty());
}

TEST(PrintersTest, SystemDefaultIsOneOfTheSystemPrinters)
{
    // Whatever this machine has: the default, if any, is in the list and marked.
    const os::SystemPrinterProvider system;
    const QList<os::PrinterInfo> printers = system.printers();
    const QString defaultName = system.defaultPrinter();
    // A machine without a default printer, such as a build server, has nothing to check.
    if (defaultName.isEmpty())
        return;
    EXPECT_TRUE(printers.contains(os::PrinterInfo{defaultName, true}));
}

} // namespace
