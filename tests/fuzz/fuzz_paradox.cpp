// Paradox tables (a .db file and its .mb memo file, the input split in two):
// every input either reads or ends as legacy::Error.
#include "fuzz_support.h"

#include "platform/legacy/paradox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray table, memo;
    fuzz::split(data, size, table, memo);
    const QString path = fuzz::write(QStringLiteral("t.db"), table.constData(), size_t(table.size()));
    fuzz::write(QStringLiteral("t.mb"), memo.constData(), size_t(memo.size()));
    try {
        legacy::ParadoxTable t(path);
        (void)t.readAll();
    } catch (const legacy::Error&) {
    }
    return 0;
}
