/*
 * Reads the restore tool's connection settings and login from two files in the tool folder.
 * readRestoreSettings has to run before readRestoreLogin, which takes the fallback password line
 * from the filled settings. parsePort and splitPgPassLine work on text alone and return nothing
 * instead of a partial result.
 */
#include "restore/restore_settings.h"

#include "platform/os/ini_file.h"

#include <QFile>
#include <QFileInfo>

namespace restore {

QString settingsFileName(const QString& toolFolder) { return toolFolder + QStringLiteral("zelvonet.ini"); }

QString pgPassFileName(const QString& toolFolder) { return toolFolder + QStringLiteral("pgpass.conf"); }

bool readRestoreSettings(const QString& toolFolder, RestoreSettings& s)
{
    const QString path = settingsFileName(toolFolder);
    if (!QFileInfo(path).isFile())
        return false;
    const os::IniFile ini(path);
    const QString network = QStringLiteral("Network");
    auto value = [&](const char* key, int capacity) {
        const QString v = ini.readString(network, QLatin1String(key));
        // A capacity of 0 means uncut; only the port asks for it.
        return capacity > 0 ? v.left(capacity) : v;
    };
    s.Host = value("Host", RestoreSettings::HostCapacity);
    s.Port = value("Port", 0);
    s.Protocol = value("Protocol", RestoreSettings::ProtocolCapacity);
    s.DataBase = value("DataBase", RestoreSettings::DataBaseCapacity);
    s.User = value("User", RestoreSettings::UserCapacity);
    s.Password = value("Password", RestoreSettings::PasswordCapacity);
    // A section of its own: the client rewrites [Network] whole when it saves.
    s.DefaultPgPass = ini.readString(QStringLiteral("Restore"), QStringLiteral("PgPass"));
    return true;
}

std::optional<int> parsePort(const QString& text)
{
    const QString t = text.trimmed();
    // Five characters are enough for 65535 and keep toInt far from overflow. Leading zeros count
    // too, so "000080" is refused.
    if (t.isEmpty() || t.size() > 5)
        return std::nullopt;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const int port = t.toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

std::optional<PgPassLine> splitPgPassLine(const QString& line)
{
    QString text = line;
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    QStringList fields(1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A backslash takes the next character as it is; one at the very end of the line stays as
        // text. For example, a\:b:5432:*:u:p:q gives host a:b and password p:q.
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            fields.last().append(text.at(++i));
        } else if (c == QLatin1Char(':') && fields.size() < 5) {
            fields.append(QString());
        } else {
            fields.last().append(c);
        }
    }
    if (fields.size() < 5)
        return std::nullopt;
    return PgPassLine{fields[0], fields[1], fields[2], fields[3], fields[4]};
}

RestoreLogin readRestoreLogin(const QString& toolFolder, const RestoreSettings& settings)
{
    RestoreLogin login;
    const QString path = pgPassFileName(toolFolder);
    QString firstLine;
    if (QFileInfo::exists(path)) {
        login.source = RestoreLogin::Source::PasswordFile;
        // The client library ignores a password file that others can read;
        // so does this tool.
        const QFile::Permissions open = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        // A file that is too open ends the search: the default setting is not tried, and user and
        // password stay empty.
        if (QFile::permissions(path) & open) {
            login.fileTooOpen = true;
            return login;
        }
        QFile file(path);
        // If the file is empty or cannot be opened, firstLine stays empty, the split returns
        // nothing and usable() is false.
        if (file.open(QIODevice::ReadOnly))
            firstLine = QString::fromUtf8(file.readLine());
    } else if (!settings.DefaultPgPass.isEmpty()) {
        login.source = RestoreLogin::Source::DefaultSetting;
        firstLine = settings.DefaultPgPass;
    }
    if (const auto fields = splitPgPassLine(firstLine)) {
        // The host, port and database fields of the line are not compared with the settings.
        login.user = fields->user;
        login.password = fields->password;
    }
    return login;
}

} // namespace restore
