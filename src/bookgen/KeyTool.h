// The agency's signing tools: a key pair for book packages, and a signed package of a book.
#pragma once

#include <QString>

namespace ance::bookgen {

// Writes DIR/agency.key (the secret key, readable by its owner only) and DIR/agency.pub (the
// public key as one line of base64, for Aveno.ini). Never overwrites an existing key.
// Returns the exit code; messages on standard error.
int runKeygen(const QString& dir);

// Signs the book `bookPath` with the secret key file `keyPath` into a package at `out`.
int runPackage(const QString& bookPath, const QString& keyPath, const QString& version, const QString& insurer,
               const QString& notes, const QString& out);

} // namespace ance::bookgen
