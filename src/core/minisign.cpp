/*
 * Checks a file against a minisign signature with libsodium. The file is streamed into a digest,
 * and verifyDigest checks that digest and then the trusted comment with the key from the public
 * key file. Both public functions take this path; CopyAndVerifyMinisign also writes the hashed
 * bytes to a new file, so the result speaks for the bytes that were copied. An empty string means
 * success and any other text names the failure, so callers must test for emptiness.
 */
#include "core/minisign.h"

#include <QFile>

#include <sodium.h>

namespace core {

namespace {

// Key and signature both decode to a 2-byte algorithm mark, this id and the payload: 2 + 8 + 32 =
// 42 bytes for the key, 2 + 8 + 64 = 74 for the signature.
constexpr int KeyIdBytes = 8;
constexpr qint64 MaxKeyFileBytes = 4096;

// The lines of a small text file, without their line ends.
bool readLines(const QString& path, QList<QByteArray>& lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxKeyFileBytes)
        return false;
    // A final line end yields an extra empty element, so callers test for a minimum number of
    // lines, not an exact one.
    lines = file.readAll().split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return true;
}

bool decode(const QByteArray& text, int expectedSize, QByteArray& out)
{
    // Without the abort option Qt skips invalid characters, and damaged text could still decode to
    // something.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != expectedSize)
        return false;
    out = decoded.decoded;
    return true;
}

} // namespace

namespace {

// Reads a file in pieces into the BLAKE2b-512 hash minisign signs; with a
// copy path the same pieces go into that new file (one pass over the bytes).
bool hashFile(const QString& filePath, const QString& copyPath, QByteArray& digest)
{
    // A repeated call is fine: sodium_init gives 1 when already initialised, and only a negative
    // value is a failure.
    if (sodium_init() < 0)
        return false;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QFile copy(copyPath);
    // NewOnly makes the open fail when the path exists, so an existing file is not overwritten.
    if (!copyPath.isEmpty() && !copy.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    // One MiB (1 << 20 bytes) at a time keeps memory use the same for a file of any size.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(buffer.data(), buffer.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(buffer.constData()), quint64(n));
        if (copy.isOpen() && copy.write(buffer.constData(), n) != n)
            return false;
    }
    // Buffered bytes may reach the disk only now, so a full disk can first show up here.
    if (copy.isOpen() && !copy.flush())
        return false;
    digest.resize(crypto_generichash_BYTES_MAX);
    crypto_generichash_final(&state, reinterpret_cast<unsigned char*>(digest.data()), size_t(digest.size()));
    return true;
}

// Checks the hash of a file's bytes against the signature.
QString verifyDigest(const QByteArray& digest, const QString& signaturePath, const QString& publicKeyPath)
{
    if (sodium_init() < 0)
        return QStringLiteral("libsodium could not be initialised");

    QList<QByteArray> keyLines;
    if (!readLines(publicKeyPath, keyLines))
        return QStringLiteral("no public key");
    // The mark differs by case: "Ed" stands in the key, while the signature must carry "ED", the
    // prehashed form.
    QByteArray key;
    if (keyLines.size() < 2 || !keyLines[0].startsWith("untrusted comment:")
        || !decode(keyLines[1], 2 + KeyIdBytes + crypto_sign_PUBLICKEYBYTES, key) || !key.startsWith("Ed"))
        return QStringLiteral("malformed public key");

    QList<QByteArray> sigLines;
    if (!readLines(signaturePath, sigLines))
        return QStringLiteral("no signature");
    const QByteArray trustedPrefix = "trusted comment: ";
    QByteArray signature, globalSignature;
    if (sigLines.size() < 4 || !sigLines[0].startsWith("untrusted comment:")
        || !decode(sigLines[1], 2 + KeyIdBytes + crypto_sign_BYTES, signature)
        || !sigLines[2].startsWith(trustedPrefix) || !decode(sigLines[3], crypto_sign_BYTES, globalSignature))
        return QStringLiteral("malformed signature");
    // Only signatures of the hash: the file need not fit in memory.
    if (!signature.startsWith("ED"))
        return QStringLiteral("unsupported signature algorithm");
    // Neither signature covers the id; comparing it only gives a clearer message than a failed
    // verification would.
    if (signature.mid(2, KeyIdBytes) != key.mid(2, KeyIdBytes))
        return QStringLiteral("signed with another key");
    const auto* publicKey = reinterpret_cast<const unsigned char*>(key.constData() + 2 + KeyIdBytes);
    const QByteArray fileSignature = signature.mid(2 + KeyIdBytes);

    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(fileSignature.constData()),
                                    reinterpret_cast<const unsigned char*>(digest.constData()),
                                    quint64(digest.size()), publicKey) != 0)
        return QStringLiteral("the file does not match its signature");
    // The second signature covers the 64 signature bytes followed by the comment without its
    // prefix, so a comment taken from another signature file fails.
    const QByteArray signedComment = fileSignature + sigLines[2].mid(trustedPrefix.size());
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(globalSignature.constData()),
                                    reinterpret_cast<const unsigned char*>(signedComment.constData()),
                                    quint64(signedComment.size()), publicKey) != 0)
        return QStringLiteral("the trusted comment does not match its signature");
    return {};
}

} // namespace

QString VerifyMinisign(const QString& filePath, const QString& signaturePath, const QString& publicKeyPath)
{
    QByteArray digest;
    // The empty copy path leaves the copy file unopened, and hashFile then only reads.
    if (!hashFile(filePath, QString(), digest))
        return QStringLiteral("cannot read the file");
    return verifyDigest(digest, signaturePath, publicKeyPath);
}

QString CopyAndVerifyMinisign(const QString& filePath, const QString& copyPath, const QString& signaturePath,
                              const QString& publicKeyPath)
{
    QByteArray digest;
    // The copy is complete before the signature is checked, so it must not be used until the
    // returned text proves empty.
    if (!hashFile(filePath, copyPath, digest))
        return QStringLiteral("cannot copy the file");
    return verifyDigest(digest, signaturePath, publicKeyPath);
}

} // namespace core
