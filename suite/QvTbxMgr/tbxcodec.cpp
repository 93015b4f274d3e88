/*
 * Encodes and decodes hand-over parameter blocks, with tbxUserKey supplying the per-user secretbox
 * key for algorithm 1. encodeTbxParams and decodeTbxParams share the base64url helpers and raise
 * every fault as a ComError through fail. The key is read from the config root on each call and
 * checked for owner and permissions, and it is generated and stored when absent; a key file of the
 * wrong length is a fault rather than being replaced.
 */
#include "suite/QvTbxMgr/tbxcodec.h"

#include "platform/com/comerror.h"
#include "platform/settings/configroot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::suite {

namespace {

Q_LOGGING_CATEGORY(lcTbx, "qv.suite.tbx")

const QString kSource = QStringLiteral("QvTbxMgr.ParamDecoder");

[[noreturn]] void fail(const QString &why)
{
    platform::raiseError(platform::err::InvalidCall, kSource, why);
}

QByteArray fromBase64Url(const QString &block)
{
    // URL-safe alphabet without padding; AbortOnBase64DecodingErrors turns a stray character into
    // a fault instead of skipping it.
    const auto result = QByteArray::fromBase64Encoding(block.trimmed().toLatin1(),
                                                       QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals
                                                           | QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        fail(QStringLiteral("参数块不是有效的编码"));
    return *result;
}

QString toBase64Url(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A key file that another user can read, write or own is not used, as ssh refuses such a private key:
// whoever reads it can open and forge this user's hand-over blocks.
void requireOwnKeyFile(const QFile &file, const QString &path)
{
    struct stat info;
    // fstat on the open handle examines the file just opened rather than looking the path up
    // again.
    if (::fstat(file.handle(), &info) != 0)
        fail(QStringLiteral("无法读取参数密钥文件 %1").arg(path));
    QString why;
    // Ownership is tested first; then any group or other bit fails, e.g. mode 0640 has the group
    // read bit and is reported as "0640".
    if (info.st_uid != ::geteuid())
        why = QStringLiteral("参数密钥文件 %1 不属于当前用户，不予使用").arg(path);
    else if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        why = QStringLiteral("参数密钥文件 %1 的权限 %2 过宽，其他用户也能读取，不予使用；请执行 chmod 600 %1")
                  .arg(path, QString::number(info.st_mode & 0777, 8).rightJustified(4, QLatin1Char('0')));
    if (why.isEmpty())
        return;
    qCWarning(lcTbx).noquote() << why;
    fail(why);
}

} // namespace

QByteArray tbxUserKey()
{
    // sodium_init must succeed before keygen and randombytes; a negative result means the library
    // cannot be used.
    if (sodium_init() < 0)
        fail(QStringLiteral("加密库无法初始化"));
    const QString dir = platform::configRoot() + QStringLiteral("/keys");
    const QString path = dir + QStringLiteral("/tbxparams.key");
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        requireOwnKeyFile(file, path);
        const QByteArray key = file.readAll();
        // Any length other than crypto_secretbox_KEYBYTES (32) is a fault, and the existing file
        // is left as it is.
        if (key.size() == crypto_secretbox_KEYBYTES)
            return key;
        fail(QStringLiteral("参数密钥文件已损坏"));
    }
    // The keys directory is limited to its owner (0700) before the key is written into it.
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(key.data()));
    // Made readable by its owner only from the start, not changed after it was created.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        fail(QStringLiteral("无法写入参数密钥文件"));
    // A short write fails before the new key seals any block.
    if (file.write(key) != key.size())
        fail(QStringLiteral("无法写入参数密钥文件"));
    return key;
}

QString encodeTbxParams(const QString &plainList, int algId)
{
    const QByteArray plain = plainList.toUtf8();
    // Algorithm 0 needs no key: the UTF-8 bytes are only base64url-encoded.
    if (algId == 0)
        return toBase64Url(plain);
    if (algId != 1)
        fail(QStringLiteral("未知的参数编码 %1").arg(algId));
    const QByteArray key = tbxUserKey();
    // A fresh random nonce for each block, put in front of the sealed bytes so the decoder can
    // split them again.
    QByteArray nonce(crypto_secretbox_NONCEBYTES, '\0');
    randombytes_buf(nonce.data(), size_t(nonce.size()));
    // The sealed output is the plaintext plus the 16-byte MAC; e.g. a 30-byte list gives 24 + 46 =
    // 70 bytes before encoding.
    QByteArray sealed(plain.size() + crypto_secretbox_MACBYTES, '\0');
    crypto_secretbox_easy(reinterpret_cast<unsigned char *>(sealed.data()),
                          reinterpret_cast<const unsigned char *>(plain.constData()), size_t(plain.size()),
                          reinterpret_cast<const unsigned char *>(nonce.constData()),
                          reinterpret_cast<const unsigned char *>(key.constData()));
    return toBase64Url(nonce + sealed);
}

QString decodeTbxParams(const QString &block, int algId)
{
    const QByteArray bytes = fromBase64Url(block);
    if (algId == 0)
        return QString::fromUtf8(bytes);
    if (algId != 1)
        fail(QStringLiteral("未知的参数编码 %1").arg(algId));
    // Fewer bytes than nonce plus MAC (40) can hold no message, so the block fails before the key
    // is loaded.
    if (bytes.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        fail(QStringLiteral("参数块太短"));
    const QByteArray key = tbxUserKey();
    const QByteArray nonce = bytes.left(crypto_secretbox_NONCEBYTES);
    const QByteArray sealed = bytes.mid(crypto_secretbox_NONCEBYTES);
    QByteArray plain(sealed.size() - int(crypto_secretbox_MACBYTES), '\0');
    // A different key or any altered byte fails the MAC check, and no plaintext is returned.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                   reinterpret_cast<const unsigned char *>(sealed.constData()),
                                   size_t(sealed.size()), reinterpret_cast<const unsigned char *>(nonce.constData()),
                                   reinterpret_cast<const unsigned char *>(key.constData()))
        != 0)
        fail(QStringLiteral("参数块无法用本用户的密钥打开"));
    return QString::fromUtf8(plain);
}

} // namespace qv::suite
