// RTF: the viewers' HTML and the editor's document of every input, in
// bounded time and memory; the reader never fails, so nothing is caught.
#include "fuzz_support.h"

#include "platform/office/rtf_reader.h"

#include <QGuiApplication>
#include <QTextDocument>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)office::RtfReader::toHtml(bytes);
    (void)office::RtfReader::toHtml(QString::fromUtf8(bytes));
    QTextDocument doc;
    (void)office::RtfReader::read(bytes, &doc);
    return 0;
}
