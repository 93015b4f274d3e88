/*
 * Builds and reads the text tags stored on the home page's links and report labels. ElementKey and
 * ReportLaunchTag write the current row of a record set as a "|" key or a ";" launch tag.
 * parseElementKey reads a key back into three integers, and moveToElement uses them to find the
 * single matching row. recordsetFromResult takes the record set a component call returns and makes
 * the caller its owner.
 */
#include "homepage/elementkeys.h"

#include "platform/com/comerror.h"
#include "platform/com/comptr.h"
#include "platform/data/recordset.h"

namespace qv::homepage {

using namespace qv::framework;
using namespace qv::platform;

namespace {

QString fieldText(Recordset *rs, const char *name)
{
    return NzValue(rs->value(QLatin1String(name)), QString()).toString();
}

// A key column's value as a whole number; nothing for Null, text that is no number, or a fraction.
std::optional<qint64> wholeNumber(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    bool ok = false;
    // The text is trimmed and parsed as a double, so " 12 " and "12.0" both give 12, while "12.5"
    // fails the whole-number check.
    const double number = value.toString().trimmed().toDouble(&ok);
    if (!ok || number != double(qint64(number)))
        return std::nullopt;
    return qint64(number);
}

} // namespace

QString ElementKey(Recordset *elements)
{
    return fieldText(elements, "FAppType") + QLatin1Char('|') + fieldText(elements, "FQAVSubID") + QLatin1Char('|')
           + fieldText(elements, "FQAVIndex");
}

QString ReportLaunchTag(Recordset *reports)
{
    QStringList fields;
    for (const char *name : {"FDetailFuncID", "FClassName", "FSubFuncID", "FClassParam", "FFuncName", "FFuncType"})
        fields << fieldText(reports, name);
    return fields.join(QLatin1Char(';'));
}

std::optional<std::array<qint64, 3>> parseElementKey(const QString &tag)
{
    const QStringList parts = tag.split(QLatin1Char('|'));
    if (parts.size() != 3)
        return std::nullopt;
    std::array<qint64, 3> key{};
    for (int i = 0; i < 3; ++i) {
        const QString &part = parts.at(i);
        bool ok = false;
        key[i] = part.toLongLong(&ok);
        // A part with blanks around it is refused even if it converts, so " 3|1|2" is no key.
        if (!ok || part.trimmed() != part)
            return std::nullopt;
    }
    return key;
}

bool moveToElement(Recordset *elements, const std::array<qint64, 3> &key)
{
    static const char *const columns[] = {"FAppType", "FQAVSubID", "FQAVIndex"};
    if (elements->recordCount() == 0)
        return false;
    // Every row is scanned even after a match so that duplicates are counted. The position is
    // counted from 1 for setAbsolutePosition.
    int found = 0;
    int position = 0;
    elements->moveFirst();
    for (int row = 1; !elements->isEof(); ++row, elements->moveNext()) {
        bool match = true;
        for (int i = 0; i < 3 && match; ++i)
            match = wholeNumber(elements->value(QLatin1String(columns[i]))) == key[i];
        if (match) {
            ++found;
            position = row;
        }
    }
    if (found != 1)
        return false;
    elements->setAbsolutePosition(position);
    return true;
}

RecordsetPtr recordsetFromResult(const QVariant &result, const QString &source)
{
    QObject *object = variantObject(result);
    if (!object)
        return nullptr;
    auto *recordset = qobject_cast<Recordset *>(object);
    if (!recordset)
        raiseError(err::TypeMismatch, source, QStringLiteral("报表列表组件没有返回记录集"));
    // The caller owns the record set; the component is released right after the call.
    recordset->setParent(nullptr);
    // The deleter frees the record set with deleteLater rather than delete.
    return RecordsetPtr(recordset, [](Recordset *r) { r->deleteLater(); });
}

} // namespace qv::homepage
