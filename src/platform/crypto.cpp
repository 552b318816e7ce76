/*
 * Turns passwords into self-describing text records and checks typed passwords against them. A
 * record carries its own iteration count and salt, so a check repeats the derivation with the
 * stored values, not with the current constants. Whatever reads a record goes through parse(),
 * which bounds the count before any derivation is run. Nothing is kept between calls.
 */
#include "platform/crypto.h"

#include <QtCore/QRandomGenerator>
#include <QtCore/QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <optional>

namespace crypto {
namespace {

const QString Scheme = QStringLiteral("pbkdf2-sha256");
// Raising this leaves existing records checkable, while lowering it also lowers MaxIterations and
// may shut some out.
constexpr int Iterations = 60000;
// A stored count far past what the program writes (about 3 s of work here,
// where 2147483647 would be a quarter of an hour) is a damaged setting.
constexpr int MaxIterations = 100 * Iterations;
// Must stay a multiple of 4: the salt is filled as 32-bit words, here 16 / 4 = 4 of them.
constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;

// Gives HashBytes bytes, or an empty array when OpenSSL reports failure.
QByteArray derive(const QString &plain, const QByteArray &salt, int iterations)
{
    const QByteArray utf8 = plain.toUtf8();
    QByteArray out(HashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), HashBytes,
                          reinterpret_cast<unsigned char *>(out.data())) != 1)
        return {};
    return out;
}

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

std::optional<Parsed> parse(const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != Scheme)
        return std::nullopt;
    bool ok = false;
    Parsed p;
    p.iterations = parts[1].toInt(&ok);
    if (!ok || p.iterations < 1 || p.iterations > MaxIterations)
        return std::nullopt;
    p.salt = QByteArray::fromHex(parts[2].toLatin1());
    p.hash = QByteArray::fromHex(parts[3].toLatin1());
    // fromHex() skips characters that are not hex digits, so a garbled or cut hash shows up here
    // as a wrong size.
    if (p.salt.isEmpty() || p.hash.size() != HashBytes)
        return std::nullopt;
    return p;
}

}  // namespace

bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    // The sizes must match first, as CRYPTO_memcmp reads the same length from both.
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

QString hashPassword(const QString &plain)
{
    QByteArray salt(SaltBytes, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), SaltBytes / 4);
    const QByteArray hash = derive(plain, salt, Iterations);
    return Scheme + QLatin1Char('$') + QString::number(Iterations) + QLatin1Char('$') + QString::fromLatin1(salt.toHex())
           + QLatin1Char('$') + QString::fromLatin1(hash.toHex());
}

bool isPasswordHash(const QString &stored)
{
    return parse(stored).has_value();
}

QString passwordHashFault(const QString &stored)
{
    if (!stored.startsWith(Scheme + QLatin1Char('$')) || parse(stored))
        return {};
    const QStringList parts = stored.split(QLatin1Char('$'));
    bool ok = false;
    // Read wider than in parse(): 2147483648 overflows an int but still gets the message about the
    // range.
    const qlonglong n = parts.size() > 1 ? parts[1].toLongLong(&ok) : 0;
    if (parts.size() == 4 && ok && (n < 1 || n > MaxIterations))
        return QStringLiteral("Число повторений хеширования %1 не поддерживается (допустимо от 1 до %2).")
            .arg(parts[1])
            .arg(MaxIterations);
    return QStringLiteral("Хеш пароля записан не полностью или с ошибкой.");
}

bool verifyPassword(const QString &typed, const QString &storedHash)
{
    const auto p = parse(storedHash);
    if (!p)
        return false;
    const QByteArray hash = derive(typed.trimmed(), p->salt, p->iterations);
    return !hash.isEmpty() && sameBytes(hash, p->hash);
}

}  // namespace crypto
