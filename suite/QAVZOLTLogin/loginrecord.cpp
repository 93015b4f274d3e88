/*
 * Reads this workstation's login record for an account set from the current user's registry and
 * recovers its password. readLoginRecord takes the key from loginRecordKey, which nests it under
 * workstationKey, reads UserName and then Password, and hands the password text to
 * unscramblePassword, which runs undoPass twice. Any failing read, blank user name or undecodable
 * text yields nothing rather than a partial record.
 */
#include "suite/QAVZOLTLogin/loginrecord.h"

#include "platform/settings/registry.h"
#include "platform/system/machineidentity.h"

#include <QList>
#include <QStringDecoder>

namespace qv::suite {

namespace {

const QString kRecordRoot = QStringLiteral("HKEY_CURRENT_USER\\SoftWare\\Quorvel\\QVReg\\");

bool isHexText(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f')))
            return false;
    }
    return true;
}

uint hexValue(const QString &text, qsizetype pos, qsizetype digits)
{
    return QStringView(text).mid(pos, digits).toUInt(nullptr, 16);
}

// Undoes one pass: the codes in the order written (last, first, second-last, second, ..., and the
// middle character last), a single character's code written without padding.
std::optional<QString> undoPass(const QString &text)
{
    if (text.isEmpty())
        return QString();
    if (!isHexText(text))
        return std::nullopt;
    const qsizetype length = text.size();
    QList<uint> codes;
    // Only a text of exactly one digit takes this branch; a lone character written with two or
    // four digits goes through the loop below.
    if (length == 1) {
        codes.append(hexValue(text, 0, 1));
    } else {
        qsizetype pos = 0;
        while (pos < length) {
            // A single trailing digit left after other codes matches no written code, so the text
            // is rejected.
            if (length - pos < 2)
                return std::nullopt;
            const uint lead = hexValue(text, pos, 2);
            // Example: "B0A1" has lead 0xB0, so its four digits become one code 0xB0A1, while "41"
            // becomes the code 0x41.
            if (lead >= 0x81) {   // the lead byte of a double-byte character of code page 936
                if (length - pos < 4)
                    return std::nullopt;
                codes.append(hexValue(text, pos, 4));
                pos += 4;
            } else {
                codes.append(lead);
                pos += 2;
            }
        }
    }

    const qsizetype n = codes.size();
    QList<uint> original(n);
    if (n == 1) {
        original[0] = codes[0];
    } else {
        // Example: "ABCD" is written as the codes D,A,C,B; k=0 puts D at 3 and A at 0, and k=1
        // puts C at 2 and B at 1. For "ABC", written C,A,B, the odd middle B comes from the last
        // code.
        for (qsizetype k = 0; k < n / 2; ++k) {
            original[n - 1 - k] = codes[2 * k];
            original[k] = codes[2 * k + 1];
        }
        if (n % 2 == 1)
            original[n / 2] = codes[n - 1];
    }

    QByteArray bytes;
    for (const uint code : std::as_const(original)) {
        // A code above 0xFF is split high byte first, so 0xB0A1 gives the bytes B0 A1.
        if (code > 0xFF)
            bytes.append(char(code >> 8));
        bytes.append(char(code & 0xFF));
    }
    // Bytes that are not valid GBK fail the pass instead of giving replacement characters.
    QStringDecoder decoder("GBK");
    const QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

} // namespace

QString workstationKey()
{
    const QString name = platform::computerName().toUpper();
    if (name.isEmpty())
        return QString();
    // Remote sessions on one computer get different keys, e.g. "PC01[2]" and "PC01[3]", so each
    // reads its own record.
    if (platform::isRemoteSession())
        return name + QLatin1Char('[') + QString::number(platform::sessionId()) + QLatin1Char(']');
    return name;
}

QString loginRecordKey(int acctId)
{
    const QString station = workstationKey();
    // Without a computer name the key is the root plus the account-set id, with no workstation
    // level.
    if (station.isEmpty())
        return kRecordRoot + QString::number(acctId);
    return kRecordRoot + station + QLatin1Char('\\') + QString::number(acctId) + QLatin1Char('\\');
}

std::optional<QString> unscramblePassword(const QString &scrambled)
{
    const std::optional<QString> once = undoPass(scrambled);
    if (!once)
        return std::nullopt;
    return undoPass(*once);
}

std::optional<LoginRecord> readLoginRecord(int acctId)
{
    const QString key = loginRecordKey(acctId);
    LoginRecord record;
    if (!platform::readValue(key, QStringLiteral("UserName"), &record.userName) || record.userName.trimmed().isEmpty())
        return std::nullopt;
    QString scrambled;
    if (!platform::readValue(key, QStringLiteral("Password"), &scrambled))
        return std::nullopt;
    const std::optional<QString> password = unscramblePassword(scrambled);
    if (!password)
        return std::nullopt;
    record.password = *password;
    return record;
}

} // namespace qv::suite
