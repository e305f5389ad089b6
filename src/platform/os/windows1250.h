#pragma once

#include <QByteArray>
#include <QString>

namespace os {

// Text files written by the Windows program are either UTF-8 or the
// Central European ANSI code page; Qt 6.4 has no Windows-1250 codec of its own.
QString decodeWindows1250(const QByteArray& bytes);

// UTF-8 (with or without BOM) when the bytes are valid UTF-8, else Windows-1250.
QString decodeUtf8OrWindows1250(const QByteArray& bytes);

} // namespace os
