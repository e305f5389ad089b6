#pragma once
// What the harnesses share: the readers take file names, so each input is
// written to a file of this process's own folder first.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <unistd.h>

namespace fuzz {

inline QString folder()
{
    static const QString dir = [] {
        const QString d = QDir::temp().filePath(QStringLiteral("zelvo-fuzz-%1").arg(getpid()));
        QDir().mkpath(d);
        return d;
    }();
    return dir;
}

inline QString write(const QString& name, const char* data, size_t size)
{
    const QString path = QDir(folder()).filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(data, qint64(size));
    return path;
}

// Splits an input in two at its first four bytes (the first part's length),
// for readers of a table and its memo file.
inline void split(const uint8_t* data, size_t size, QByteArray& first, QByteArray& second)
{
    const auto* bytes = reinterpret_cast<const char*>(data);
    if (size < 4) {
        first = QByteArray(bytes, qsizetype(size));
        second.clear();
        return;
    }
    const size_t n = std::min<size_t>(size - 4, size_t(data[0]) | size_t(data[1]) << 8 | size_t(data[2]) << 16);
    first = QByteArray(bytes + 4, qsizetype(n));
    second = QByteArray(bytes + 4 + n, qsizetype(size - 4 - n));
}

// The seed format of split(): length, then the two parts.
inline QByteArray joined(const QByteArray& first, const QByteArray& second)
{
    const quint32 n = quint32(first.size());
    QByteArray out(4, '\0');
    out[0] = char(n & 0xff);
    out[1] = char((n >> 8) & 0xff);
    out[2] = char((n >> 16) & 0xff);
    return out + first + second;
}

} // namespace fuzz
