#pragma once
// The start password. The setting "User"/"Passw" holds a salted hash of the
// password (PBKDF2-HMAC-SHA256), never the password itself. A typed password
// is compared with blanks at both ends removed.

#include <QtCore/QString>

namespace shell {

// A new salted hash of a password: "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
QString hashPassword(const QString &plain);
// True when the text has the form hashPassword() gives.
bool isPasswordHash(const QString &stored);
// Compares the trimmed typed text with a stored hash (in constant time).
bool verifyPassword(const QString &typed, const QString &storedHash);

// The setting "User"/"Passw".
bool startPasswordSet();
// Stores the hash of a new start password; an empty text removes the password.
void setStartPassword(const QString &plain);
// Checks a typed password against the setting. A value left in clear text by
// an older installation is accepted once when it matches and is then
// replaced by its hash.
bool checkStartPassword(const QString &typed);

}  // namespace shell
