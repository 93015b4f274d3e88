/*
 * Hashes new passwords with libsodium's Argon2id text form and checks stored texts in either
 * Argon2id or the older PBKDF2-SHA256 form. parsePbkdf2 and isArgon2Text decide which form a
 * stored text has. libsodium is initialised lazily before any call into it.
 */
#include "suite/common/passwordhash.h"

#include "platform/com/comerror.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QStringList>

#include <sodium.h>

namespace qv::suite {

namespace {

const QString kPasswordHashSource = QStringLiteral("QAVSuite.PasswordHash");
constexpr int kOutOfMemory = 7;

// The PBKDF2 texts of older account sets, read only.
const QString kPbkdf2Scheme = QStringLiteral("pbkdf2-sha256");
constexpr int kPbkdf2MinIterations = 1000;
constexpr int kPbkdf2MaxIterations = 10000000;   // bounds the work a stored text can ask for
constexpr int kPbkdf2KeyBytes = 32;

constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

void initSodium()
{
    // The static runs sodium_init once per process. A failure is kept and reported again on every
    // later call.
    static const int ready = sodium_init();
    if (ready < 0)
        platform::raiseError(platform::err::InvalidCall, kPasswordHashSource, QStringLiteral("密码库无法初始化"));
}

struct Pbkdf2Hash
{
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

bool parsePbkdf2(const QString &stored, Pbkdf2Hash &out)
{
    // A valid text splits into exactly four parts: scheme, iteration count, salt and key.
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != kPbkdf2Scheme)
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    if (!ok || iterations < kPbkdf2MinIterations || iterations > kPbkdf2MaxIterations)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts.at(2).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto key = QByteArray::fromBase64Encoding(parts.at(3).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The salt must decode to at least 8 bytes and the key to exactly 32. Any base64 error makes
    // the whole text invalid.
    if (!salt || !key || salt.decoded.size() < 8 || key.decoded.size() != kPbkdf2KeyBytes)
        return false;
    out.iterations = iterations;
    out.salt = salt.decoded;
    out.key = key.decoded;
    return true;
}

bool isArgon2Text(const QString &stored)
{
    // The text must be shorter than crypto_pwhash_STRBYTES so that it and its terminating NUL fit
    // libsodium's buffer. The "$" count must be five, as in
    // "$argon2id$v=19$m=..,t=..,p=..$salt$hash".
    return stored.startsWith(QLatin1String(crypto_pwhash_STRPREFIX)) && stored.size() < crypto_pwhash_STRBYTES
        && stored.count(QLatin1Char('$')) == 5;
}

} // namespace

QString hashPassword(const QString &password)
{
    initSodium();
    const QByteArray utf8 = password.toUtf8();
    // crypto_pwhash_str writes a NUL-terminated text into this buffer, with its own random salt.
    char text[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(text, utf8.constData(), static_cast<unsigned long long>(utf8.size()), kOpsLimit, kMemLimit)
        != 0)
        platform::raiseError(kOutOfMemory, kPasswordHashSource, QStringLiteral("内存不足，无法生成密码散列"));
    return QString::fromLatin1(text);
}

bool verifyPassword(const QString &password, const QString &stored)
{
    const QByteArray utf8 = password.toUtf8();
    // Argon2id is tried first; any other text must parse as PBKDF2, or the record counts as
    // damaged.
    if (isArgon2Text(stored)) {
        initSodium();
        const QByteArray text = stored.toLatin1();
        return crypto_pwhash_str_verify(text.constData(), utf8.constData(),
                                        static_cast<unsigned long long>(utf8.size()))
            == 0;
    }
    Pbkdf2Hash parsed;
    if (!parsePbkdf2(stored, parsed))
        platform::raiseError(platform::err::InvalidCall, kPasswordHashSource, QStringLiteral("用户的密码记录已损坏，无法校验密码"));
    const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, utf8, parsed.salt,
                                                              parsed.iterations, kPbkdf2KeyBytes);
    initSodium();
    // The size test guards sodium_memcmp, which compares in constant time over the given length.
    return key.size() == parsed.key.size() && sodium_memcmp(key.constData(), parsed.key.constData(), size_t(key.size())) == 0;
}

bool isPasswordHash(const QString &stored)
{
    Pbkdf2Hash parsed;
    return isArgon2Text(stored) || parsePbkdf2(stored, parsed);
}

bool passwordNeedsRehash(const QString &stored)
{
    // Every PBKDF2 text counts as outdated, so each successful login with one can replace it.
    if (!isArgon2Text(stored))
        return true;
    initSodium();
    // needs_rehash returns 1 for other limits and -1 for a malformed text; both are non-zero and
    // give true.
    return crypto_pwhash_str_needs_rehash(stored.toLatin1().constData(), kOpsLimit, kMemLimit) != 0;
}

} // namespace qv::suite
