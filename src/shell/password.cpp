#include "shell/password.h"

#include "platform/crypto.h"
#include "platform/settings.h"

namespace shell {
namespace {

const QString Section = QStringLiteral("User");
const QString Key = QStringLiteral("Passw");

}  // namespace

bool startPasswordSet()
{
    return !settings::text(Section, Key).isEmpty();
}

void setStartPassword(const QString &plain)
{
    const QString trimmed = plain.trimmed();
    if (trimmed.isEmpty())
        settings::remove(Section, Key);
    else
        settings::setValue(Section, Key, crypto::hashPassword(trimmed));
    settings::sync();
}

QString startPasswordFault()
{
    const QString fault = crypto::passwordHashFault(settings::text(Section, Key));
    if (fault.isEmpty())
        return {};
    return QStringLiteral("Пароль запуска в настройках программы поврежден. ") + fault
           + QStringLiteral(" Проверить пароль нельзя. Удалите значение \"Passw\" раздела \"User\" из настроек "
                            "программы и задайте пароль заново.");
}

bool checkStartPassword(const QString &typed)
{
    const QString stored = settings::text(Section, Key);
    if (stored.isEmpty())
        return true;
    // A damaged hash lets no one in, and is never taken for clear text.
    if (!crypto::passwordHashFault(stored).isEmpty())
        return false;
    if (crypto::isPasswordHash(stored))
        return crypto::verifyPassword(typed, stored);
    // Clear text from an older installation: compare once, then keep only the hash.
    const QByteArray a = typed.trimmed().toUtf8();
    const QByteArray b = stored.trimmed().toUtf8();
    if (!crypto::sameBytes(a, b))
        return false;
    setStartPassword(stored);
    return true;
}

}  // namespace shell
