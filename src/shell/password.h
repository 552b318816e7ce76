#pragma once
// The start password. The setting "User"/"Passw" holds a salted hash of the
// password (platform/crypto.h), never the password itself. A typed password
// is compared with blanks at both ends removed.

#include <QtCore/QString>

namespace shell {

// The setting "User"/"Passw".
bool startPasswordSet();
// Stores the hash of a new start password; an empty text removes the password.
void setStartPassword(const QString &plain);
// Checks a typed password against the setting. A value left in clear text by
// an older installation is accepted once when it matches and is then
// replaced by its hash.
// A damaged hash (platform/crypto.h) matches nothing.
bool checkStartPassword(const QString &typed);
// What the user is told of a damaged stored hash; empty when it is sound.
QString startPasswordFault();

}  // namespace shell
