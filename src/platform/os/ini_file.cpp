/*
 * Holds an ini file as a list of sections with their lines, each line kept as raw text and, for
 * entries, also as key and value. load() builds that list once in the constructor, reads and edits
 * work on it in memory, and save() joins the raw texts again. An edit must therefore change raw
 * together with key and value, or the file and the reads would disagree. m_sections[0] is always
 * there for the lines before the first header, and lookups and removals start at index 1. Where
 * names repeat, a lookup takes the first match.
 */
#include "platform/os/ini_file.h"

#include "platform/os/windows1250.h"

#include <QFile>
#include <QSaveFile>

#include <optional>
#include <unistd.h>

namespace os {

namespace {

bool sameName(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// The integer texts an ini value may hold: an optional sign, then decimal
// digits, or hexadecimal after "$", "0x" or "x". Hexadecimal takes the full
// 32 bits, so "$FFFFFFFF" is -1, as settings files written on Windows hold it.
std::optional<int> parseInteger(QStringView text)
{
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    int base = 10;
    if (text.startsWith(u'$') || text.startsWith(u'x', Qt::CaseInsensitive)) {
        base = 16;
        text = text.sliced(1);
    } else if (text.startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        text = text.sliced(2);
    }
    if (text.isEmpty())
        return std::nullopt;
    quint64 magnitude = 0;
    for (QChar c : text) {
        // The cast to char cuts a character down to its low byte, so U+0161 would pass as 'a'
        // (0x61); the test against 0x7F below turns it away.
        const int digit = base == 16 ? QByteArray("0123456789abcdef").indexOf(char(c.toLower().unicode()))
                                     : (c >= u'0' && c <= u'9' ? c.unicode() - u'0' : -1);
        if (digit < 0 || c.unicode() > 0x7F)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        // Checked after each digit, so magnitude starts a round at no more than 0xFFFFFFFF and the
        // 64-bit product cannot overflow.
        if (magnitude > 0xFFFFFFFFull)
            return std::nullopt;
    }
    qint64 value;
    if (base == 16) {
        // The sign is applied after this wrap to 32 bits, so "-$FFFFFFFF" gives 1.
        value = static_cast<qint32>(static_cast<quint32>(magnitude));
    } else {
        value = static_cast<qint64>(magnitude);
        // The negative range reaches one further: "-2147483648" is accepted, while "2147483648"
        // gives no value.
        if (value > qint64(negative ? 2147483648ll : 2147483647ll))
            return std::nullopt;
    }
    return static_cast<int>(negative ? -value : value);
}

QString entryLine(const QString& key, const QString& value)
{
    return key + u'=' + value;
}

} // namespace

IniFile::IniFile(const QString& fileName)
    : m_fileName(fileName)
{
    load();
}

void IniFile::load()
{
    // Done before the file is opened, so that m_sections.last() is valid even when the file is
    // missing.
    m_sections = {Section{}};
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = decodeUtf8OrWindows1250(file.readAll());

    QStringList lines = text.split(u'\n');
    // An "a=1" line with its line end splits into "a=1" and an empty text; left in, that would add
    // a blank line with each load and save.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the final line end does not start another line
    for (QString raw : lines) {
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(u'[') && trimmed.contains(u']')) {
            // For "[Main] x" the closing bracket is at 5, so 4 characters from index 1 give
            // "Main"; what follows the bracket lives on only in headerRaw.
            const QString name = trimmed.mid(1, trimmed.indexOf(u']') - 1).trimmed();
            m_sections.append(Section{name, raw, {}});
            continue;
        }
        Line line{raw, {}, {}};
        // The first "=" splits, so "a=b=c" has the key "a" and the value "b=c"; at index 0 there
        // would be no key.
        const qsizetype eq = trimmed.indexOf(u'=');
        // Comments, blank lines and lines without "=" are no entries, but they
        // are written back where they stood.
        if (!trimmed.startsWith(u';') && eq > 0) {
            line.key = trimmed.left(eq).trimmed();
            line.value = trimmed.mid(eq + 1).trimmed();
        }
        m_sections.last().lines.append(line);
    }
}

// With two headers of the same name only the first section is searched, so keys in the second are
// not found.
const IniFile::Section* IniFile::findSection(const QString& name) const
{
    // Index 0 holds the lines before the first header; Windows never reads entries there.
    for (qsizetype i = 1; i < m_sections.size(); ++i)
        if (sameName(m_sections[i].name, name))
            return &m_sections[i];
    return nullptr;
}

IniFile::Section* IniFile::findSection(const QString& name)
{
    return const_cast<Section*>(std::as_const(*this).findSection(name));
}

const IniFile::Line* IniFile::findEntry(const Section& section, const QString& key)
{
    for (const Line& line : section.lines)
        if (line.isEntry() && sameName(line.key, key))
            return &line;
    return nullptr;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const Section* s = findSection(section);
    const Line* line = s ? findEntry(*s, key) : nullptr;
    return line ? line->value : defaultValue;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    const Section* s = findSection(section);
    const Line* line = s ? findEntry(*s, key) : nullptr;
    if (!line)
        return defaultValue;
    return parseInteger(line->value).value_or(defaultValue);
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    // Trimmed as load() trims keys, so that the lookup below matches.
    const QString keyName = key.trimmed();
    Section* s = findSection(section);
    if (!s) {
        // A new section goes to the end of the file, after a blank line.
        const QList<Line>& previous = m_sections.last().lines;
        // Only a file with no lines at all gets its first header without a blank line above it; a
        // blank line already at the end is not doubled.
        if (m_sections.size() > 1 || !previous.isEmpty()) {
            if (previous.isEmpty() || !previous.last().raw.trimmed().isEmpty())
                m_sections.last().lines.append(Line{});
        }
        const QString name = section.trimmed();
        m_sections.append(Section{name, u'[' + name + u']', {}});
        // Taken after the append, which may move the sections in memory.
        s = &m_sections.last();
    }
    for (Line& line : s->lines) {
        if (line.isEntry() && sameName(line.key, keyName)) {
            line.value = value;
            // The layout of the old line is lost: "Key = old" becomes "Key=new", with the key
            // spelled as in the file.
            line.raw = entryLine(line.key, value);
            return;
        }
    }
    // A new key goes after the last non-blank line of its section, so that the
    // blank line before the next section stays there.
    qsizetype at = s->lines.size();
    // In an empty section this ends at 0, right under the header.
    while (at > 0 && s->lines[at - 1].raw.trimmed().isEmpty())
        --at;
    s->lines.insert(at, Line{entryLine(keyName, value), keyName, value});
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString& section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    const Section* s = findSection(section);
    return s && findEntry(*s, key);
}

QStringList IniFile::readSection(const QString& section) const
{
    QStringList keys;
    if (const Section* s = findSection(section)) {
        for (const Line& line : s->lines) {
            if (line.isEntry() && !keys.contains(line.key, Qt::CaseInsensitive))
                keys.append(line.key);
        }
    }
    return keys;
}

QStringList IniFile::readSections() const
{
    QStringList names;
    for (qsizetype i = 1; i < m_sections.size(); ++i) {
        if (!names.contains(m_sections[i].name, Qt::CaseInsensitive))
            names.append(m_sections[i].name);
    }
    return names;
}

void IniFile::eraseSection(const QString& section)
{
    // Backwards, so that a removal does not shift sections still to be checked; index 0 stays.
    for (qsizetype i = m_sections.size() - 1; i >= 1; --i) {
        if (sameName(m_sections[i].name, section))
            m_sections.removeAt(i);
    }
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    // Every copy goes, so that a duplicate further down does not take its place.
    for (qsizetype i = 1; i < m_sections.size(); ++i) {
        if (sameName(m_sections[i].name, section)) {
            m_sections[i].lines.removeIf(
                [&](const Line& line) { return line.isEntry() && sameName(line.key, key); });
        }
    }
}

bool IniFile::save()
{
    QString text;
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        const Section& s = m_sections[i];
        if (i > 0)
            text += s.headerRaw + u'\n';
        for (const Line& line : s.lines)
            text += line.raw + u'\n';
    }

    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        m_errorString = file.errorString();
        return false;
    }
    const QByteArray bytes = text.toUtf8();
    // flush() hands Qt's buffer to the system first; fsync() below covers only what has arrived
    // there.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        m_errorString = file.errorString();
        file.cancelWriting();
        return false;
    }
    // On disk before the rename, so that a power cut cannot leave an empty file behind the new name.
    ::fsync(file.handle());
    if (!file.commit()) {
        m_errorString = file.errorString();
        return false;
    }
    m_errorString.clear();
    return true;
}

} // namespace os
