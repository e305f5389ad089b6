#pragma once
#include <QString>

namespace core {

// The workstation's settings (zelvonet.ini beside the program) together with
// the run-time values that are never stored. One instance lives in the App.
struct MainTableType {
    int ColorForm = 0;
    int ColorPanel = 0;
    int ColorGrid = 0;
    int ColorGridTitle = 0;
    int ColorDBNav = 0;
    QString Host;          // at most 30 characters
    QString Port;          // digits
    QString Protocol;      // kept and written back, never used to connect
    QString DataBase;      // at most 50 characters
    QString User;          // at most 30 characters
    QString Password;      // at most 30 characters
    bool LimitOff = false;
    bool ConnectFailed = false;
    QString ExePath;       // program folder with a trailing separator
    QString Picture;
    QString Printer;
    QString PrintPerPage;
    QString LoginName;
    bool Relogin = false;
    QString LastUser;
    int LimitNum = 0;
    QString Street;
    QString Phone;
    QString Vizsg;
};

// Capacities of the fixed-width text fields of the record. The password has
// none: a cut password could never connect.
constexpr int HostCapacity = 30;
constexpr int ProtocolCapacity = 30;
constexpr int DataBaseCapacity = 50;
constexpr int UserCapacity = 30;

QString settingsFilePath(const MainTableType& s);

// Reads ExePath + zelvonet.ini into the record. A missing file reads nothing.
// A value that cannot be converted stops the reading at that key with the
// message "Hiányzó ZELVONET.INI fájl, a betöltés megszakadt!" and gives false.
// Finally selects the printer (selectPrinter).
bool ReadSettings(MainTableType& s);

// Rewrites the five sections of the record, keeping other sections of the
// file; LastUser is taken from LoginName. Failure is silent (false).
bool WriteSettings(MainTableType& s);

// Makes the installed printer whose name equals s.Printer (case ignored) the
// current one, or the system's default when there is none of that name.
// Returns the name selected.
QString selectPrinter(const MainTableType& s);
// The printer that printouts go to (empty: the system's default).
QString currentPrinter();

// " - v" followed by the program version without its first two parts
// ("0.0.1.79" gives " - v1.79"); empty when the build carries no version.
QString GetVersionText();
QString versionTextFrom(const QString& fileVersion);

} // namespace core
