/*
 * Validates report definition JSON into ReportDefinition values and writes them into
 * t_Rpt_Content. readReportDefinitions caps the file size and hands the bytes to
 * parseReportDefinitions, which checks the root's format, version and report count, then calls
 * parseReport on each entry and rejects repeated ids. Every fault is raised as a ComError, and a
 * report's faults are prefixed with its one-based position. existingReports and
 * writeReportDefinitions take the parsed list and an open connection; the writer deletes and
 * reinserts each id inside one transaction.
 */
#include "suite/QavUJReportInOrOut/reportdefinition.h"

#include "platform/com/comerror.h"
#include "platform/data/connection.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <limits>

namespace qv::suite {

using namespace qv::platform;

namespace {

const QString kDefinitionSource = QStringLiteral("QavUJReportInOrOut.clsMain");
const QString kFormat = QStringLiteral("QAVReportDefinition");
constexpr int kFormatVersion = 1;
// 4 MiB, compared with the file's size before any of it is read.
constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;
constexpr int kMaxReports = 1000;
constexpr int kMaxNameLength = 100;

[[noreturn]] void raiseFault(const QString &description)
{
    raiseError(err::InvalidCall, kDefinitionSource, description);
}

[[noreturn]] void raiseReportFault(int index, const QString &description)
{
    raiseFault(QStringLiteral("第 %1 张报表：%2").arg(index + 1).arg(description));
}

// JSON numbers arrive as doubles: for an id, 1101 passes, 1101.5 fails the floor test, and 3e9
// fails the range before any cast.
bool isWholeNumber(const QJsonValue &value, double min, double max)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    // The range first: converting a number beyond 64 bits to an integer is undefined.
    return d >= min && d <= max && d == std::floor(d);
}

QString requiredText(const QJsonObject &report, const char *key, int index, const QString &label, int maxLength)
{
    const QJsonValue value = report.value(QLatin1String(key));
    // A text of only spaces counts as missing, and the length limit is applied after trimming, so
    // surrounding spaces never count.
    if (!value.isString() || value.toString().trimmed().isEmpty())
        raiseReportFault(index, QStringLiteral("缺少%1 (%2)").arg(label, QLatin1String(key)));
    const QString text = value.toString().trimmed();
    if (text.size() > maxLength)
        raiseReportFault(index, QStringLiteral("%1超过 %2 个字符").arg(label).arg(maxLength));
    return text;
}

QString optionalText(const QJsonObject &report, const char *key, int index)
{
    const QJsonValue value = report.value(QLatin1String(key));
    // An absent key and null both give an empty text; any other non-string, such as a number, is a
    // fault.
    if (value.isUndefined() || value.isNull())
        return QString();
    if (!value.isString())
        raiseReportFault(index, QStringLiteral("%1 必须是文本").arg(QLatin1String(key)));
    return value.toString().trimmed();
}

ReportDefinition parseReport(const QJsonValue &value, int index)
{
    if (!value.isObject())
        raiseReportFault(index, QStringLiteral("不是一个对象"));
    const QJsonObject report = value.toObject();
    ReportDefinition r;
    const QJsonValue id = report.value(QLatin1String("id"));
    if (!isWholeNumber(id, 1, std::numeric_limits<qint32>::max()))
        raiseReportFault(index, QStringLiteral("报表编号 (id) 必须是 1 到 2147483647 之间的整数"));
    // isWholeNumber has already bounded the value to the qint32 range, so the conversion is exact.
    r.id = qint32(id.toDouble());
    r.name = requiredText(report, "name", index, QStringLiteral("报表名称"), kMaxNameLength);
    r.subsystem = requiredText(report, "subsystem", index, QStringLiteral("所属系统"), kMaxNameLength);
    r.nameCht = optionalText(report, "nameCht", index);
    r.nameEn = optionalText(report, "nameEn", index);
    r.sql = optionalText(report, "sql", index);
    r.description = optionalText(report, "description", index);
    // Both fields have been trimmed, so keys that are present but blank count as empty here.
    if (r.sql.isEmpty() && r.description.isEmpty())
        raiseReportFault(index, QStringLiteral("既没有查询语句 (sql) 也没有说明 (description)"));
    // Matches only the start of the trimmed text: "WITH t as (...) select ..." passes, while
    // "selectx", a leading comment or a leading parenthesis fail; the static expression is built
    // once.
    static const QRegularExpression query(QStringLiteral("^(select|with)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (!r.sql.isEmpty() && !query.match(r.sql).hasMatch())
        raiseReportFault(index, QStringLiteral("查询语句 (sql) 必须是一条 select 语句"));
    const QJsonValue type = report.value(QLatin1String("type"));
    // Only an absent key keeps the default 1; a present null fails the whole-number test.
    if (!type.isUndefined()) {
        if (!isWholeNumber(type, 1, 99))
            raiseReportFault(index, QStringLiteral("报表类型 (type) 必须是 1 到 99 之间的整数"));
        r.type = qint32(type.toDouble());
    }
    const QJsonValue visible = report.value(QLatin1String("visible"));
    // As with type, null is rejected and only absence keeps the default.
    if (!visible.isUndefined()) {
        if (!visible.isBool())
            raiseReportFault(index, QStringLiteral("visible 必须是 true 或 false"));
        r.visible = visible.toBool();
    }
    return r;
}

// What the report table keeps as the report's definition.
QByteArray definitionData(const ReportDefinition &r)
{
    // The stored data holds the title, the format version and only the non-empty sql and
    // description, as compact JSON such as {"title":"门店日报","version":1,"sql":"select ..."}.
    QJsonObject data{{QStringLiteral("title"), r.name}, {QStringLiteral("version"), kFormatVersion}};
    if (!r.sql.isEmpty())
        data.insert(QStringLiteral("sql"), r.sql);
    if (!r.description.isEmpty())
        data.insert(QStringLiteral("description"), r.description);
    return QJsonDocument(data).toJson(QJsonDocument::Compact);
}

} // namespace

QList<ReportDefinition> parseReportDefinitions(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        raiseFault(QStringLiteral("不是有效的 JSON 文件（位置 %1：%2）").arg(error.offset).arg(error.errorString()));
    if (!document.isObject())
        raiseFault(QStringLiteral("不是报表定义文件"));
    const QJsonObject root = document.object();
    if (root.value(QLatin1String("format")).toString() != kFormat)
        raiseFault(QStringLiteral("不是报表定义文件（format 应为 \"%1\"）").arg(kFormat));
    const QJsonValue version = root.value(QLatin1String("version"));
    // Versions from 1 up to kFormatVersion are accepted, so a file of a later version is refused.
    if (!isWholeNumber(version, 1, kFormatVersion))
        raiseFault(QStringLiteral("不支持的报表定义文件版本"));
    const QJsonValue reports = root.value(QLatin1String("reports"));
    // A missing key, a value that is not an array and an empty array all give the same fault.
    if (!reports.isArray() || reports.toArray().isEmpty())
        raiseFault(QStringLiteral("文件中没有报表 (reports)"));
    const QJsonArray list = reports.toArray();
    if (list.size() > kMaxReports)
        raiseFault(QStringLiteral("一个文件最多 %1 张报表").arg(kMaxReports));

    QList<ReportDefinition> result;
    QSet<qint32> ids;
    for (int i = 0; i < list.size(); ++i) {
        ReportDefinition r = parseReport(list.at(i), i);
        // Ids are compared after each report parses, so the fault names the later of two reports
        // sharing an id.
        if (ids.contains(r.id))
            raiseReportFault(i, QStringLiteral("报表编号 %1 在文件中重复").arg(r.id));
        ids.insert(r.id);
        result << r;
    }
    return result;
}

QList<ReportDefinition> readReportDefinitions(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened raises FileNotFound, unlike the InvalidCall of every other
    // fault here.
    if (!file.open(QIODevice::ReadOnly))
        raiseError(err::FileNotFound, kDefinitionSource, QStringLiteral("无法读取文件 %1：%2").arg(path, file.errorString()));
    if (file.size() > kMaxFileSize)
        raiseFault(QStringLiteral("文件太大，不是报表定义文件"));
    return parseReportDefinitions(file.readAll());
}

QList<QPair<qint32, QString>> existingReports(Connection &connection, const QList<ReportDefinition> &reports)
{
    QList<QPair<qint32, QString>> existing;
    for (const ReportDefinition &r : reports) {
        // One query per report, parameterised by its id; only the first row's name is taken.
        RecordsetPtr rs = connection.execute(QStringLiteral("select FRptName from t_Rpt_Content where FRptID = ?"), {r.id});
        if (!rs->isEof())
            existing.append({r.id, rs->value(0).toString()});
    }
    return existing;
}

void writeReportDefinitions(Connection &connection, const QList<ReportDefinition> &reports, qint32 userId)
{
    // One timestamp serves every row, so FYear, FPeriod and FLastDate are the same for all reports
    // of an import.
    const QDateTime now = QDateTime::currentDateTime();
    const QString lastDate = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    connection.beginTrans();
    try {
        for (const ReportDefinition &r : reports) {
            // Delete then insert replaces a row with the same id and adds one otherwise.
            connection.execute(QStringLiteral("delete from t_Rpt_Content where FRptID = ?"), {r.id});
            connection.execute(
                QStringLiteral("insert into t_Rpt_Content (FRptID, FRptName, FRptName_Cht, FRptName_EN, FSysName, FYear,"
                               " FPeriod, FOwner, FRptType, FRptData, FLastOperator, FLastDate, FVisibleInList)"
                               " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {r.id, r.name, r.nameCht, r.nameEn, r.subsystem, now.date().year(), now.date().month(), userId, r.type,
                 definitionData(r), userId, lastDate, r.visible ? QStringLiteral("1") : QStringLiteral("0")});
        }
        connection.commitTrans();
    } catch (...) {
        // Any exception, not only ComError, rolls the transaction back before being rethrown, so
        // rows written before the failure are undone.
        connection.rollbackTrans();
        throw;
    }
}

} // namespace qv::suite
