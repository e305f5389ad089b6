#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace os {

// The Windows ini format, so that settings files written on Windows read the same.
// Section and key names match case-insensitively; values are text kept as
// written (only blanks around key and value are trimmed, as Windows does).
// Changes stay in memory until save(); comment, blank and unreadable lines
// are written back unchanged, so editing one key leaves the rest of the file as it was.
class IniFile {
public:
    // Reads the file at once; a missing or unreadable file reads as empty.
    explicit IniFile(const QString& fileName);

    QString fileName() const { return m_fileName; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // Decimal, or hexadecimal after "$" or "0x" ("$0077D0FB"); anything else gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // An integer: 0 is false, any other number true; anything else gives the default.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    QStringList readSection(const QString& section) const; // key names in file order
    QStringList readSections() const;                     // section names in file order
    void eraseSection(const QString& section);
    void deleteKey(const QString& section, const QString& key);

    // Writes UTF-8 with LF line ends to a temporary file beside the target and
    // renames it over the target, so a crash leaves either the old or the new file.
    bool save();
    bool updateFile() { return save(); }
    QString errorString() const { return m_errorString; }

private:
    struct Line {
        QString raw;        // the line as it stands in the file
        QString key;        // empty unless the line is a key=value entry
        QString value;
        bool isEntry() const { return !key.isEmpty(); }
    };
    struct Section {
        QString name;       // empty for the lines before the first section header
        QString headerRaw;
        QList<Line> lines;
    };

    void load();
    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    static const Line* findEntry(const Section& section, const QString& key);

    QString m_fileName;
    QList<Section> m_sections; // m_sections[0] holds the lines before the first header
    QString m_errorString;
};

} // namespace os
