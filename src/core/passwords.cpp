/*
 * Turns passwords into libsodium argon2id strings and checks typed ones against the stored value,
 * which may also be plain text. The value's prefix decides, through IsPasswordHash, which way a
 * check, a rehash test or an import goes. initSodium has to run before the hashing and comparing
 * calls.
 */
#include "core/passwords.h"

#include "core/settings.h"
#include "platform/os/ini_file.h"

#include <QByteArray>
#include <mutex>
#include <sodium.h>
#include <stdexcept>

namespace core {

namespace {

void initSodium()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // sodium_init gives 1 when already initialised, so just a negative result is a failure. A
        // throw leaves the flag unset and the next call tries again.
        if (sodium_init() < 0)
            throw std::runtime_error("libsodium could not be initialised");
    });
}

// Used for hashing and in NeedsRehash alike: changing a limit marks existing hashes for
// replacement.
constexpr unsigned long long OpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t MemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

} // namespace

QString HashPassword(const QString& password)
{
    initSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), OpsLimit, MemLimit) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    const QString hash = QString::fromLatin1(out);
    sodium_memzero(out, sizeof out);
    return hash;
}

bool IsPasswordHash(const QString& stored)
{
    return stored.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX));
}

bool VerifyPassword(const QString& password, const QString& stored)
{
    if (stored.isEmpty())
        return false;   // a row without a password cannot log in
    initSodium();
    const QByteArray typed = password.toUtf8();
    if (IsPasswordHash(stored)) {
        const QByteArray hash = stored.toLatin1();
        return crypto_pwhash_str_verify(hash.constData(), typed.constData(),
                                        static_cast<unsigned long long>(typed.size())) == 0;
    }
    const QByteArray plain = stored.toUtf8();
    // sodium_memcmp needs equal lengths, so sizes are compared first: "abc" and "abcd" differ at 3
    // against 4.
    return plain.size() == typed.size() && sodium_memcmp(plain.constData(), typed.constData(), size_t(typed.size())) == 0;
}

bool NeedsRehash(const QString& stored)
{
    if (!IsPasswordHash(stored))
        return true;
    initSodium();
    const QByteArray hash = stored.toLatin1();
    // A malformed hash gives -1, which also counts as needing a new one.
    return crypto_pwhash_str_needs_rehash(hash.constData(), OpsLimit, MemLimit) != 0;
}

QString PasswordForStorage(const QString& passwordOrHash)
{
    return IsPasswordHash(passwordOrHash) ? passwordOrHash : HashPassword(passwordOrHash);
}

QString InitialAdminPassword(const MainTableType& settings)
{
    const os::IniFile ini(settingsFilePath(settings));
    return ini.readString(QLatin1String(AdminPasswordSection), QLatin1String(AdminPasswordKey));
}

} // namespace core
