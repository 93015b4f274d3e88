/*
 * Rounds figures to two places, half away from zero, on their decimal digits rather than on the
 * binary double, and formats them with thousands separators. A value becomes decimal text: its own
 * text when it is already a plain decimal, otherwise the shortest text that reads back as the same
 * double. roundDecimal then rounds those digits with carry, and FigureValue or FormatFigure put
 * the sign, whole part and fraction back together. FigureValue raises a type mismatch for input
 * that is no finite number.
 */
#include "analysis/figures.h"

#include "framework/connections.h"
#include "platform/com/comerror.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>

namespace qv::analysis {

namespace {

struct Decimal
{
    bool negative = false;
    QString whole;    // digits before the point, at least one
    QString fraction; // exactly two digits after rounding
};

// The shortest decimal text that reads back as the same double ("1.005" for the double nearest
// 1.005), so that rounding works on the digits the value was written with.
QString decimalText(double value)
{
    // Fixed notation of any finite double, from about 1.8e308 down to about 5e-324, fits well
    // within 400 characters; an error falls back to 10 places.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return QString::number(value, 'f', 10);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// Rounds a plain decimal text ("-12.345", "7", ".5") to two places, half away from zero.
Decimal roundDecimal(QString text)
{
    Decimal d;
    text = text.trimmed();
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        d.negative = text.startsWith(QLatin1Char('-'));
        text.remove(0, 1);
    }
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    d.whole = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    if (d.whole.isEmpty())
        d.whole = QStringLiteral("0");
    // Only the third fraction digit decides: "1.2349" gives 1.23 and "1.235" gives 1.24. The sign
    // was split off above, so rounding goes away from zero.
    const bool up = fraction.size() > 2 && fraction.at(2) >= QLatin1Char('5');
    fraction = fraction.left(2).leftJustified(2, QLatin1Char('0'));
    QString digits = d.whole + fraction;
    // Carry with all nines: "9.995" gives digits "999", which become "000" and then "1000", so the
    // whole part is "10" and the fraction "00".
    if (up) {
        qsizetype i = digits.size() - 1;
        while (i >= 0 && digits.at(i) == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
            --i;
        }
        if (i < 0)
            digits.prepend(QLatin1Char('1'));
        else
            digits[i] = QChar(digits.at(i).unicode() + 1);
    }
    d.whole = digits.left(digits.size() - 2);
    // Leading zeros are dropped down to one, so ".5" and "007" give whole parts "0" and "7".
    while (d.whole.size() > 1 && d.whole.startsWith(QLatin1Char('0')))
        d.whole.remove(0, 1);
    d.fraction = digits.right(2);
    // "-0.001" rounds to zero and would otherwise print as "-0.00".
    if (d.whole == QLatin1String("0") && d.fraction == QLatin1String("00"))
        d.negative = false;
    return d;
}

bool isPlainDecimal(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    return pattern.match(text).hasMatch();
}

Decimal roundedValue(const QVariant &value)
{
    const QVariant v = framework::NzValue(value, 0);
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        const QString text = v.toString();
        if (isPlainDecimal(text))
            return roundDecimal(text); // a decimal column read as text keeps its exact digits
        bool ok = false;
        const double number = text.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(number))
            platform::raiseError(platform::err::TypeMismatch, QStringLiteral("QvMain"),
                                 QStringLiteral("类型不匹配: “%1”不是数字").arg(text));
        return roundDecimal(decimalText(number));
    }
    bool ok = false;
    const double number = v.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        platform::raiseError(platform::err::TypeMismatch, QStringLiteral("QvMain"), QStringLiteral("类型不匹配: 不是数字"));
    return roundDecimal(decimalText(number));
}

} // namespace

double FigureValue(const QVariant &value)
{
    const Decimal d = roundedValue(value);
    // The result is rebuilt as text and parsed, so the double returned is the one nearest the
    // rounded decimal: 1.005 gives "1.01" and then 1.01.
    const QString text = (d.negative ? QStringLiteral("-") : QString()) + d.whole + QLatin1Char('.') + d.fraction;
    return text.toDouble();
}

QString FormatFigure(double value)
{
    const Decimal d = roundDecimal(decimalText(value));
    QString grouped;
    const qsizetype n = d.whole.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A comma goes before each digit that has a multiple of three digits left, so "1234567"
        // becomes "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += d.whole.at(i);
    }
    return (d.negative ? QStringLiteral("-") : QString()) + grouped + QLatin1Char('.') + d.fraction;
}

} // namespace qv::analysis
