#pragma once
// Text of the legacy tables (Paradox, dBase) to UTF-8: one decoder per table,
// over iconv, for the DOS and Windows code pages those tables are written in.
//
//   legacy::CodePageDecoder dec(852);            // 1250 stands in when iconv lacks it
//   QString s = dec.decode(bytes, length);       // trailing NULs dropped
#include <QString>

namespace legacy {

class CodePageDecoder {
public:
    // The code page to read with; one iconv does not know (or 0) falls back
    // to `fallback`, and usedFallback() says so.
    explicit CodePageDecoder(int codePage, int fallback = 1250);
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    int codePage() const { return m_codePage; }
    bool usedFallback() const { return m_fallback; }

    // Bytes the code page does not define are skipped; a null QString for
    // no bytes (after the trailing NULs).
    QString decode(const char* bytes, size_t length) const;
    QString decode(const QByteArray& bytes) const { return decode(bytes.constData(), size_t(bytes.size())); }

private:
    void* m_cd = nullptr;   // iconv_t
    int m_codePage = 0;
    bool m_fallback = false;
};

} // namespace legacy
