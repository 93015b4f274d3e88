#include "framework/handoverline.h"

#include "platform/com/comerror.h"

#include <QStringEncoder>

namespace qv::framework {

using namespace qv::platform;

namespace {

QString hexOfCode(uint code, bool pad)
{
    QString hex = QString::number(code, 16).toUpper();
    if (pad && hex.size() < 2)
        hex.prepend(QLatin1Char('0'));
    return hex;
}

// The character's code in code page 936: one byte, or two bytes taken as a 16-bit value. Each
// character gets a fresh encoder: half of a pair outside the basic plane is "?" and leaves no state
// behind for the next character or the next call.
uint codeOf(QChar c)
{
    QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(QString(c));
    if (bytes.size() >= 2)
        return (uint(uchar(bytes.at(0))) << 8) | uchar(bytes.at(1));
    return bytes.isEmpty() ? uint('?') : uchar(bytes.at(0));
}

QString scramblePass(const QString &text)
{
    const qsizetype n = text.size();
    if (n > 32767)
        raiseError(err::Overflow, QStringLiteral("QvMain.EncryptString"), QStringLiteral("溢出"));
    if (n == 0)
        return QString();
    if (n == 1)
        return hexOfCode(codeOf(text.at(0)), false);
    QString out;
    qsizetype i = n;
    qsizetype j = 1;
    while (true) {
        out += hexOfCode(codeOf(text.at(i - 1)), true);
        out += hexOfCode(codeOf(text.at(j - 1)), true);
        ++j;
        --i;
        if (!(i > j))
            break;
    }
    if (i == j)
        out += hexOfCode(codeOf(text.at(i - 1)), true);
    if (out.size() > 32767)
        raiseError(err::Overflow, QStringLiteral("QvMain.EncryptString"), QStringLiteral("溢出"));
    return out;
}

} // namespace

QString handoverValue(const QString &line, const QString &key)
{
    const qsizetype at = line.indexOf(key);
    if (at < 0)
        return QString();
    const qsizetype start = at + key.size();
    const qsizetype end = line.indexOf(QLatin1Char(';'), start);
    const QString value = line.mid(start, end < 0 ? -1 : end - start);
    return value.isNull() ? QStringLiteral("") : value;
}

qint32 handoverNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Also keeps "nan", "inf" and 1e300 out of the integer conversion.
    if (!ok || !(value > -2147483648.5 && value < 2147483647.5))
        return 0;
    return qint32(qRound64(value));
}

QString scramblePassword(const QString &text)
{
    return scramblePass(scramblePass(text));
}

} // namespace qv::framework
