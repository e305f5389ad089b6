#pragma once
#include <QString>

namespace core {

// Checks a file against a signature in the format of the minisign tool,
// made with the secret key whose public key file is given:
//   public key: an "untrusted comment:" line, then base64 of "Ed", the 8-byte
//     key id and the 32-byte Ed25519 public key;
//   signature: an "untrusted comment:" line, base64 of "ED", the key id and
//     the Ed25519 signature of the file's BLAKE2b-512 hash, a "trusted
//     comment: " line, and base64 of the signature of that signature followed
//     by the trusted comment's text.
// The file is hashed in pieces, never held in memory. Empty when the file is
// genuine, otherwise why not (for the log; the user sees one message).
QString VerifyMinisign(const QString& filePath, const QString& signaturePath, const QString& publicKeyPath);

// The same check made on the bytes as they are copied into copyPath, a new
// file (an existing one is refused): what is checked is what the copy holds,
// read once. Empty when the copy is genuine.
QString CopyAndVerifyMinisign(const QString& filePath, const QString& copyPath, const QString& signaturePath,
                              const QString& publicKeyPath);

} // namespace core
