#include "platform/legacy/codepage.h"

#include <QByteArray>

#include <iconv.h>

namespace legacy {

namespace {

iconv_t openFor(int codePage)
{
    if (codePage <= 0)
        return iconv_t(-1);
    return iconv_open("UTF-8", QStringLiteral("CP%1").arg(codePage).toLatin1().constData());
}

} // namespace

CodePageDecoder::CodePageDecoder(int codePage, int fallback)
    : m_codePage(codePage)
{
    iconv_t cd = openFor(codePage);
    if (cd == iconv_t(-1)) {
        m_fallback = true;
        m_codePage = fallback;
        cd = openFor(fallback);
    }
    m_cd = cd == iconv_t(-1) ? nullptr : static_cast<void*>(cd);
}

CodePageDecoder::~CodePageDecoder()
{
    if (m_cd)
        iconv_close(static_cast<iconv_t>(m_cd));
}

QString CodePageDecoder::decode(const char* bytes, size_t length) const
{
    while (length > 0 && bytes[length - 1] == '\0')
        --length;
    if (length == 0)
        return QString();
    if (!m_cd)
        return QString::fromLatin1(bytes, qsizetype(length));
    const auto cd = static_cast<iconv_t>(m_cd);
    // Plain ASCII (most of a table) needs no conversion.
    bool ascii = true;
    for (size_t i = 0; i < length && ascii; ++i)
        ascii = static_cast<unsigned char>(bytes[i]) < 0x80;
    if (ascii)
        return QString::fromLatin1(bytes, qsizetype(length));
    QByteArray out(qsizetype(length * 4 + 4), Qt::Uninitialized);
    char* in = const_cast<char*>(bytes);
    size_t inLeft = length;
    char* o = out.data();
    size_t outLeft = size_t(out.size());
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &outLeft) == size_t(-1)) {
            // A byte the code page does not define: skip it.
            ++in;
            --inLeft;
        }
    }
    out.truncate(qsizetype(o - out.data()));
    return QString::fromUtf8(out);
}

} // namespace legacy
