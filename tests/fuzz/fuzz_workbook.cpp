// Workbooks (.xls through freexl, .xlsx through libzip and the streaming
// reader): every input either reads or ends as office::Error; anything else
// (a crash, a sanitizer report, another exception, a hang) is a finding.
#include "fuzz_support.h"

#include "platform/office/workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // freexl 1.0.6 reads past its own buffers on some damaged .xls files (see
    // README): with ZELVO_FUZZ_XLSX_ONLY set, .xls inputs are left out so
    // that the run looks at our own reading.
    static const bool xlsxOnly = qEnvironmentVariableIsSet("ZELVO_FUZZ_XLSX_ONLY");
    if (xlsxOnly && size >= 4 && data[0] == 0xD0 && data[1] == 0xCF && data[2] == 0x11 && data[3] == 0xE0)
        return 0;
    const QString path = fuzz::write(QStringLiteral("book"), reinterpret_cast<const char*>(data), size);
    constexpr qint64 budget = qint64(8) << 20;
    try {
        const office::Workbook book = office::Workbook::open(path, budget);
        for (int s = 0; s < book.sheetCount(); ++s)
            for (int r = 0; r < book.sheet(s).rowCount(); ++r)
                for (int c = 0; c < book.sheet(s).columnCount(r); ++c)
                    (void)book.sheet(s).cell(r, c).text();
    } catch (const office::Error&) {
    }
    try {
        office::SheetReader reader(path, {}, budget);
        int row = 0;
        QVector<office::Cell> cells;
        while (reader.nextRow(row, cells))
            for (const office::Cell& cell : cells)
                (void)cell.text();
    } catch (const office::Error&) {
    }
    return 0;
}
