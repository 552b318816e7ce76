#pragma once
// Password hashing (OpenSSL): salted PBKDF2-HMAC-SHA256, compared in
// constant time. Callers store the hash, never the password.

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace crypto {

// A new salted hash of a password: "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
QString hashPassword(const QString &plain);
// True when the text has the form hashPassword() gives, with an iteration
// count the program can afford to check (at most a hundred times its own).
bool isPasswordHash(const QString &stored);
// For a text that names the program's hash scheme but cannot be checked (a
// damaged setting: a huge or zero iteration count, a cut salt or hash), what
// is wrong with it, in Russian; empty otherwise.
QString passwordHashFault(const QString &stored);
// Compares the trimmed typed text with a stored hash (in constant time).
bool verifyPassword(const QString &typed, const QString &storedHash);
// Two byte strings compared in constant time.
bool sameBytes(const QByteArray &a, const QByteArray &b);

}  // namespace crypto
