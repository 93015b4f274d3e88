#include "suite/common/passwordhash.h"

#include "platform/com/comerror.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace qv::suite {

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
const QString kSource = QStringLiteral("QAVSuite.PasswordHash");
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;

struct ParsedHash
{
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

bool parse(const QString &stored, ParsedHash &out)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != kScheme)
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    if (!ok || iterations < kMinPasswordIterations || iterations > kMaxPasswordIterations)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts.at(2).toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    const auto key = QByteArray::fromBase64Encoding(parts.at(3).toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !key || salt.decoded.size() < 8 || key.decoded.size() != kKeyBytes)
        return false;
    out.iterations = iterations;
    out.salt = salt.decoded;
    out.key = key.decoded;
    return true;
}

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, kKeyBytes);
}

bool equalInConstantTime(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

} // namespace

QString hashPassword(const QString &password, int iterations)
{
    if (iterations < kMinPasswordIterations || iterations > kMaxPasswordIterations)
        platform::raiseError(platform::err::InvalidCall, kSource,
                             QStringLiteral("密码散列的迭代次数必须在 %1 到 %2 之间")
                                 .arg(kMinPasswordIterations)
                                 .arg(kMaxPasswordIterations));
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()),
                                          kSaltBytes / int(sizeof(quint32)));
    const QByteArray key = derive(password, salt, iterations);
    return kScheme + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$')
           + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$')
           + QString::fromLatin1(key.toBase64());
}

bool verifyPassword(const QString &password, const QString &stored)
{
    ParsedHash parsed;
    if (!parse(stored, parsed))
        platform::raiseError(platform::err::InvalidCall, kSource,
                             QStringLiteral("用户的密码记录已损坏，无法校验密码"));
    return equalInConstantTime(derive(password, parsed.salt, parsed.iterations), parsed.key);
}

bool isPasswordHash(const QString &stored)
{
    ParsedHash parsed;
    return parse(stored, parsed);
}

} // namespace qv::suite
