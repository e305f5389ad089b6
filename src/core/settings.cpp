/*
 * Moves the workstation settings between zelvonet.ini and the MainTableType record and remembers
 * which printer is current. Reading goes key by key with a default for each; a number that cannot
 * be converted ends it through an exception that stays inside ReadSettings. Writing replaces whole
 * sections and then saves the file. Both directions finish with selectPrinter, also after a
 * failure, and that call sets the name that currentPrinter hands out.
 */
#include "core/settings.h"

#include "platform/os/ini_file.h"
#include "platform/os/printers.h"
#include "platform/ui/dialogs.h"

#include <QFile>
#include <QFileDevice>
#include <optional>

namespace core {

namespace {

// Set by selectPrinter and read by currentPrinter; empty until the first selection.
QString g_currentPrinter;

// Integers in the settings file: "$" marks hexadecimal, otherwise decimal.
std::optional<int> parseInteger(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    qlonglong v = 0;
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    // Accepts the signed and the unsigned 32-bit range together, from INT_MIN up to 0xFFFFFFFF, so
    // a colour with its top bit set can be written either way.
    if (!ok || v < INT_MIN || v > 0xFFFFFFFFLL)
        return std::nullopt;
    // Folds the upper unsigned half onto the negative numbers: "$FFFFFFFF" is 4294967295 and
    // becomes -1, the same result as the text "-1".
    return int(qint32(quint32(v)));
}

// The database password used when the file has none is part of the
// deployment, not of the program: it comes from the environment.
QString defaultDatabasePassword()
{
    return qEnvironmentVariable("ZELVONET_DEFAULT_DB_PASSWORD");
}

// Empty marker thrown by the integer reader in ReadSettings and caught in the same function.
class ReadFailed {};

} // namespace

QString settingsFilePath(const MainTableType& s)
{
    // Plain concatenation: ExePath must be filled in, with its trailing separator, before settings
    // are read or written.
    return s.ExePath + QStringLiteral("zelvonet.ini");
}

bool ReadSettings(MainTableType& s)
{
    const QString path = settingsFilePath(s);
    bool ok = true;
    // The defaults below serve keys missing from an existing file. Without a file the record keeps
    // what it held, for instance LimitNum 0 in a fresh one, and the result is still true.
    if (QFile::exists(path)) {
        os::IniFile ini(path);
        auto text = [&](const char* section, const char* key, const QString& def) {
            return ini.readString(QLatin1String(section), QLatin1String(key), def);
        };
        auto integer = [&](const char* section, const char* key, const QString& def) {
            const auto v = parseInteger(text(section, key, def));
            if (!v)
                throw ReadFailed();
            return *v;
        };
        // Fields are assigned in this order and nothing is rolled back. If LimitNum cannot be
        // converted, the colours and Picture are already loaded, while LimitOff and everything
        // below it, the network values included, keep their previous contents.
        try {
            s.ColorForm = integer("Colors", "Form", QStringLiteral("$0077D0FB"));
            s.ColorPanel = integer("Colors", "Panel", QStringLiteral("$008FD9FC"));
            s.ColorGrid = integer("Colors", "Grid", QStringLiteral("$00E0F3F3"));
            s.ColorGridTitle = integer("Colors", "GridTitle", QStringLiteral("$00B5E4F2"));
            s.ColorDBNav = integer("Colors", "DBNav", QStringLiteral("$0005A2F5"));
            s.Picture = text("Option", "Picture", QStringLiteral("0"));
            s.LimitNum = integer("Option", "LimitNum", QStringLiteral("50"));
            // Any text other than "0" switches the limit off; WriteSettings stores "-1" for that
            // state.
            s.LimitOff = text("Option", "Limit", QStringLiteral("0")) != QLatin1String("0");
            s.Street = text("Option", "Street", QStringLiteral("2"));
            s.Phone = text("Option", "Phone", QStringLiteral("0"));
            s.Vizsg = text("Option", "Vizsg", QStringLiteral("0"));
            s.Printer = text("Print", "Printer", QString());
            s.PrintPerPage = text("Print", "PrintPerPage", QStringLiteral("Nem"));
            s.LastUser = text("Login", "LastUser", QString());
            s.Host = text("Network", "Host", QStringLiteral("localhost")).left(HostCapacity);
            // The port is kept whole: a cut port would reach another server.
            s.Port = text("Network", "Port", QStringLiteral("5432"));
            s.Protocol = text("Network", "Protocol", QStringLiteral("postgresql-7.3")).left(ProtocolCapacity);
            s.DataBase = text("Network", "DataBase", QStringLiteral("zelvo")).left(DataBaseCapacity);
            s.User = text("Network", "User", QStringLiteral("zelvo")).left(UserCapacity);
            s.Password = text("Network", "Password", defaultDatabasePassword());   // kept whole, as the port
        } catch (const ReadFailed&) {
            ui::Dialogs::message(QStringLiteral("Hiányzó ZELVONET.INI fájl, a betöltés megszakadt!"));
            ok = false;
        }
    }
    selectPrinter(s);
    return ok;
}

bool WriteSettings(MainTableType& s)
{
    bool ok = true;
    try {
        os::IniFile ini(settingsFilePath(s));
        // Erasing first also drops keys of these sections that are not written below.
        for (const char* section : {"Colors", "Print", "Option", "Network", "Login"})
            ini.eraseSection(QLatin1String(section));
        auto put = [&](const char* section, const char* key, const QString& value) {
            ini.writeString(QLatin1String(section), QLatin1String(key), value);
        };
        // Colours go out as signed decimals, which parseInteger reads back to the same value:
        // $0077D0FB is stored as 7852283.
        put("Colors", "Form", QString::number(s.ColorForm));
        put("Colors", "Panel", QString::number(s.ColorPanel));
        put("Colors", "Grid", QString::number(s.ColorGrid));
        put("Colors", "GridTitle", QString::number(s.ColorGridTitle));
        put("Colors", "DBNav", QString::number(s.ColorDBNav));
        put("Network", "Host", s.Host);
        put("Network", "Port", s.Port);
        put("Network", "Protocol", s.Protocol);
        put("Network", "DataBase", s.DataBase);
        put("Network", "User", s.User);
        put("Network", "Password", s.Password);
        // The record's own LastUser is left as it was read; the new name reaches it at the next
        // ReadSettings.
        put("Login", "LastUser", s.LoginName);
        put("Option", "Picture", s.Picture);
        put("Option", "Limit", s.LimitOff ? QStringLiteral("-1") : QStringLiteral("0"));
        put("Option", "LimitNum", QString::number(s.LimitNum));
        put("Option", "Street", s.Street);
        put("Option", "Phone", s.Phone);
        put("Option", "Vizsg", s.Vizsg);
        put("Print", "Printer", s.Printer);
        put("Print", "PrintPerPage", s.PrintPerPage);
        ok = ini.save();
        // The file holds the database password: readable by its owner only.
        if (ok)
            QFile::setPermissions(settingsFilePath(s), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    } catch (...) {
        ok = false;
    }
    selectPrinter(s);
    return ok;
}

QString selectPrinter(const MainTableType& s)
{
    QString chosen;
    for (const os::PrinterInfo& p : os::printerProvider().printers()) {
        if (!s.Printer.isEmpty() && p.name.compare(s.Printer, Qt::CaseInsensitive) == 0) {
            // Keeps the spelling the system reports, which may differ in case from the one in the
            // settings.
            chosen = p.name;
            break;
        }
    }
    if (chosen.isEmpty())
        chosen = os::printerProvider().defaultPrinter();
    g_currentPrinter = chosen;
    return chosen;
}

QString currentPrinter()
{
    return g_currentPrinter;
}

QString versionTextFrom(const QString& fileVersion)
{
    const QStringList parts = fileVersion.split(QLatin1Char('.'));
    // At least three parts are needed: "0.0.5" gives " - v5", "1.2" gives an empty text.
    if (fileVersion.isEmpty() || parts.size() < 3)
        return {};
    return QStringLiteral(" - v") + parts.mid(2).join(QLatin1Char('.'));
}

QString GetVersionText()
{
#ifdef ZELVO_VERSION
    // ZELVO_VERSION has to be defined as a quoted string literal, because QStringLiteral accepts
    // nothing else.
    return versionTextFrom(QStringLiteral(ZELVO_VERSION));
#else
    return {};
#endif
}

} // namespace core
