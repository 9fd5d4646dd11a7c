// A signed book package (.ancebook): a zip holding product.db, manifest.json and
// manifest.sig, the Ed25519 signature (libsodium) of the manifest's exact bytes.
//
// manifest.json: {"format": 1, "insurer": "CLIC", "version": "2027.1", "date": "2027-01-05",
// "name": <the book's Version row>, "size": <bytes of product.db>, "sha256": <hex of
// product.db>, "notes": <text shown to the agent, may be empty>}.
//
// Warning: nothing of a package may be trusted before openBookPackage() has checked the
// signature with the agency's public key and the database against the signed hash.
#pragma once

#include <QByteArray>
#include <QString>

namespace ance {

// Key files: the secret key (64 bytes) and the public key (32 bytes), each one line of base64.
struct SigningKeys {
    QByteArray publicKey;
    QByteArray secretKey;
};
SigningKeys generateSigningKeys();
// The key of a key file's text (base64, blanks ignored); empty when it is not a key of `size` bytes.
QByteArray keyFromText(const QString& text, int size);
inline constexpr int kPublicKeyBytes = 32;
inline constexpr int kSecretKeyBytes = 64;

struct BookManifest {
    QString insurer;
    QString version;
    QString date;
    QString name;
    QString notes;
    qint64 size = 0;
    QString sha256;
};

// Dotted versions ("2027.1", "2027.10.2") compared part by part as numbers; a missing part
// counts as 0. isDottedVersion says whether a text is one.
bool isDottedVersion(const QString& version);
int compareVersions(const QString& a, const QString& b);

// Writes a package of the book at `bookPath` to `outPath` (temporary file + rename). False
// with a Chinese `error` when the book cannot be read or the package cannot be written.
bool writeBookPackage(const QString& bookPath, const QByteArray& secretKey, const BookManifest& manifest,
                      const QString& outPath, QString* error);

struct OpenedPackage {
    BookManifest manifest;
    QByteArray database;  // product.db, checked against the signed size and hash
    QString error;        // Chinese, naming what failed; empty when the package is sound
    bool ok() const { return error.isEmpty(); }
};

// Opens and verifies the package at `path` with the agency's public key (base64 text).
OpenedPackage openBookPackage(const QString& path, const QString& publicKeyText);

} // namespace ance
