#pragma once
#include <QString>

namespace core {

struct MainTableType;

// Passwords of zelvo_user are stored as libsodium argon2id strings
// ("$argon2id$v=19$m=...,t=...,p=1$salt$hash"): salted, slow, with their own
// parameters, so that a stolen table does not give the passwords away.

// A fresh salted hash of the password (never the same text twice).
QString HashPassword(const QString& password);
// True when the stored value is a hash this program makes.
bool IsPasswordHash(const QString& stored);
// Checks a typed password against the stored value. A value that is not a
// hash (a row from before hashing, or typed in by hand) is compared as plain
// text; the caller then replaces it with a hash (NeedsRehash).
bool VerifyPassword(const QString& password, const QString& stored);
// True when the stored value should be replaced by a fresh hash after a
// successful check (plain text, or weaker parameters than ours).
bool NeedsRehash(const QString& stored);
// The value to store for a password that arrives from outside (an import):
// a hash stays as it is, anything else is hashed.
QString PasswordForStorage(const QString& passwordOrHash);

// The password of the administrator that the first start creates: key
// AdminPassword of section [Install] in zelvonet.ini beside the program (a
// section the settings writer leaves alone). Empty when not configured.
QString InitialAdminPassword(const MainTableType& settings);
constexpr const char* AdminPasswordSection = "Install";
constexpr const char* AdminPasswordKey = "AdminPassword";

} // namespace core
