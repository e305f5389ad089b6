#pragma once

#include <QString>

#include <optional>

namespace restore {

// The tool's copy of the client's "Network" settings from zelvonet.ini, each
// value cut to the width the client keeps, except the port, which is kept
// whole: a cut "54321" would reach another server.
struct RestoreSettings {
    static constexpr int HostCapacity = 30;
    static constexpr int ProtocolCapacity = 30;
    static constexpr int DataBaseCapacity = 50;
    static constexpr int UserCapacity = 30;
    static constexpr int PasswordCapacity = 30;

    QString Host;
    QString Port;
    QString Protocol;
    QString DataBase;
    QString User;
    QString Password;
    // The password-file line used when pgpass.conf is missing: key PgPass of
    // the section [Restore]. Shipped empty; no password is built in.
    QString DefaultPgPass;
};

// The settings file of the tool folder (which ends with "/").
QString settingsFileName(const QString& toolFolder);
QString pgPassFileName(const QString& toolFolder);

// Reads the settings file of the tool folder; false (values left empty) when
// there is none.
bool readRestoreSettings(const QString& toolFolder, RestoreSettings& settings);

// A port from 1 to 65535 given in decimal digits, or nothing.
std::optional<int> parsePort(const QString& text);

// The five fields of a password-file line. Fields are separated by ":";
// "\:" is a colon and "\\" a backslash inside a field, as the PostgreSQL
// client library reads the file. Everything after the fourth separator is
// the password, so an unescaped ":" there belongs to the password.
struct PgPassLine {
    QString host;
    QString port;
    QString database;
    QString user;
    QString password;
};

// Nothing when the line has fewer than five fields.
std::optional<PgPassLine> splitPgPassLine(const QString& line);

// The login the restore uses: the first line of pgpass.conf, or the default
// setting when the file does not exist.
struct RestoreLogin {
    enum class Source { PasswordFile, DefaultSetting, None };
    Source source = Source::None;
    bool fileTooOpen = false;   // pgpass.conf is readable by group or others: not used
    QString user;
    QString password;

    bool usable() const { return !fileTooOpen && !user.isEmpty() && !password.isEmpty(); }
};

RestoreLogin readRestoreLogin(const QString& toolFolder, const RestoreSettings& settings);

} // namespace restore
