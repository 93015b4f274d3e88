/*
 * Reads and writes the account-set catalogue JSON. readDocument turns the file into a root object,
 * or an empty catalogue when the file is missing. entriesOf validates every entry in array order
 * and rejects duplicate ids. load and find build on these two. registerEntry reads and validates
 * the whole file before it edits the accountSets array and writes it back through QSaveFile. Every
 * failure is raised as a ComError with source "QAVSuite.AcctCatalog".
 */
#include "suite/common/acctcatalog.h"

#include "platform/com/comerror.h"
#include "platform/com/textlength.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

namespace qv::suite {

namespace {

Q_LOGGING_CATEGORY(lcCatalog, "qv.suite.catalog")

const QString kCatalogSource = QStringLiteral("QAVSuite.AcctCatalog");
const QString kSetsKey = QStringLiteral("accountSets");
const QString kIdKey = QStringLiteral("id");
const QString kNameKey = QStringLiteral("name");
const QString kConnKey = QStringLiteral("connectionString");

// All catalogue errors carry the same source, so callers can tell them from platform errors.
[[noreturn]] void fail(int number, const QString &text)
{
    platform::raiseError(number, kCatalogSource, text);
}

// Rejects control characters (Unicode category Cc) as well as every character listed in forbidden.
bool hasForbiddenChar(const QString &text, const QString &forbidden)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || forbidden.contains(c))
            return true;
    }
    return false;
}

// where prefixes each message with the file and entry number. registerEntry passes an empty prefix
// for an entry supplied by the caller. The name length limit counts UTF-16 code units.
void checkEntry(const AcctCatalogEntry &entry, const QString &where)
{
    if (entry.id <= 0)
        fail(platform::err::InvalidCall, QStringLiteral("%1账套编号必须是正整数").arg(where));
    if (entry.name.trimmed().isEmpty() || entry.name.size() > 80
        || hasForbiddenChar(entry.name, QStringLiteral(";={}")))
        fail(platform::err::InvalidCall,
             QStringLiteral("%1账套名称不能为空，不超过 80 个字符，且不能包含 ; = { } 或控制字符").arg(where));
    if (entry.connectionString.trimmed().isEmpty()
        || hasForbiddenChar(entry.connectionString, QStringLiteral("{}")))
        fail(platform::err::InvalidCall, QStringLiteral("%1账套连接字符串为空或含有 { }").arg(where));
}

// The whole document; a missing file gives an empty catalogue object. The user reads what is wrong
// and what to check; the file system's or the parser's own words go to the diagnostic log.
QJsonObject readDocument(const QString &path)
{
    QFile file(path);
    // A missing file is not an error: the first registerEntry creates it.
    if (!file.exists())
        return QJsonObject{{kSetsKey, QJsonArray()}};
    // The directory case is checked before open so the user gets a specific message instead of a
    // generic read failure.
    if (QFileInfo(path).isDir())
        fail(platform::err::PathAccess,
             QStringLiteral("账套目录文件 %1 是一个文件夹，不是文件：请把这个文件夹移走或改名，再放回账套目录文件").arg(path));
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcCatalog, "cannot read %s: %s", qUtf8Printable(path), qUtf8Printable(file.errorString()));
        fail(platform::err::PathAccess,
             QStringLiteral("无法读取账套目录文件 %1：请检查这个文件的权限，当前用户必须能读取它").arg(path));
    }
    const QByteArray data = file.readAll();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    // The parser's offset is turned into a line number for the user. The raw offset and the
    // parser's text go only to the log.
    if (error.error != QJsonParseError::NoError) {
        qCWarning(lcCatalog, "%s at offset %d: %s", qUtf8Printable(path), int(error.offset),
                  qUtf8Printable(error.errorString()));
        fail(platform::err::InvalidCall,
             QStringLiteral("账套目录文件 %1 第 %2 行有错误，不是有效的 JSON 文件：请检查这一行前后的引号、括号和逗号，或用备份恢复这个文件")
                 .arg(path, QString::number(platform::lineAtOffset(data, error.offset))));
    }
    if (!doc.isObject())
        fail(platform::err::InvalidCall, QStringLiteral("账套目录文件 %1 格式错误：不是 JSON 对象").arg(path));
    QJsonObject root = doc.object();
    // Inserting an empty array means entriesOf and registerEntry can always read accountSets as an
    // array.
    if (!root.contains(kSetsKey))
        root.insert(kSetsKey, QJsonArray());
    else if (!root.value(kSetsKey).isArray())
        fail(platform::err::InvalidCall,
             QStringLiteral("账套目录文件 %1 格式错误：accountSets 不是数组").arg(path));
    return root;
}

AcctCatalogEntry entryFromJson(const QJsonValue &value, const QString &path, int index)
{
    // index is zero-based in the loop; the message shows it one-based, so the first entry reads as
    // item 1.
    const QString where = QStringLiteral("账套目录文件 %1 第 %2 项：").arg(path, QString::number(index + 1));
    if (!value.isObject())
        fail(platform::err::InvalidCall, where + QStringLiteral("不是 JSON 对象"));
    const QJsonObject o = value.toObject();
    const QJsonValue id = o.value(kIdKey);
    // A non-number reads as -1 and fails the range test. The integral test rejects fractions: 3
    // passes, while 2.5 fails because qint64 truncates it to 2. The upper bound keeps the int
    // conversion below in range.
    const double idNumber = id.toDouble(-1);
    if (!id.isDouble() || idNumber != double(qint64(idNumber)) || idNumber < 1 || idNumber > 2147483647)
        fail(platform::err::InvalidCall, where + QStringLiteral("id 必须是正整数"));
    if (!o.value(kNameKey).isString() || !o.value(kConnKey).isString())
        fail(platform::err::InvalidCall, where + QStringLiteral("缺少文本项 name 或 connectionString"));
    AcctCatalogEntry entry{int(idNumber), o.value(kNameKey).toString(), o.value(kConnKey).toString()};
    checkEntry(entry, where);
    return entry;
}

QList<AcctCatalogEntry> entriesOf(const QJsonObject &root, const QString &path)
{
    QList<AcctCatalogEntry> entries;
    // A repeated id fails the whole load rather than skipping the entry, so each id found is
    // unique.
    QSet<int> ids;
    const QJsonArray sets = root.value(kSetsKey).toArray();
    for (int i = 0; i < sets.size(); ++i) {
        AcctCatalogEntry entry = entryFromJson(sets.at(i), path, i);
        if (ids.contains(entry.id))
            fail(platform::err::InvalidCall,
                 QStringLiteral("账套目录文件 %1 中账套编号 %2 重复").arg(path, QString::number(entry.id)));
        ids.insert(entry.id);
        entries.append(entry);
    }
    return entries;
}

} // namespace

QString AcctCatalog::pathInSuite(const QString &suiteDir)
{
    return QDir(suiteDir).filePath(QStringLiteral("QAVCOM/AcctCatalog.json"));
}

QList<AcctCatalogEntry> AcctCatalog::load(const QString &path)
{
    return entriesOf(readDocument(path), path);
}

std::optional<AcctCatalogEntry> AcctCatalog::find(const QString &path, int id)
{
    // Each call reads and validates the whole file; ids are unique, so the first match is the only
    // one.
    for (const AcctCatalogEntry &entry : load(path)) {
        if (entry.id == id)
            return entry;
    }
    return std::nullopt;
}

bool AcctCatalog::registerEntry(const QString &path, const AcctCatalogEntry &entry)
{
    // The entry is checked before the file is read, so a bad entry fails without touching the
    // catalogue.
    checkEntry(entry, QString());
    QJsonObject root = readDocument(path);
    const QList<AcctCatalogEntry> existing = entriesOf(root, path);   // validates the file first

    // Positions in existing match positions in sets: entriesOf walks the array in order and fails
    // instead of skipping, so index i names the same entry in both.
    QJsonArray sets = root.value(kSetsKey).toArray();
    bool replaced = false;
    for (int i = 0; i < existing.size(); ++i) {
        if (existing.at(i).id != entry.id)
            continue;
        // An identical entry means there is nothing to write; the file keeps its bytes and
        // timestamp.
        if (existing.at(i) == entry)
            return false;
        QJsonObject o = sets.at(i).toObject();   // keeps keys of the entry we do not know
        o.insert(kNameKey, entry.name);
        o.insert(kConnKey, entry.connectionString);
        sets.replace(i, o);
        replaced = true;
        break;
    }
    if (!replaced)
        sets.append(QJsonObject{{kIdKey, entry.id}, {kNameKey, entry.name}, {kConnKey, entry.connectionString}});
    root.insert(kSetsKey, sets);

    const QString dir = QFileInfo(path).absolutePath();
    // The catalogue's folder is created on first registration.
    if (!QDir().mkpath(dir))
        fail(platform::err::PathAccess, QStringLiteral("无法创建目录 %1").arg(dir));
    // QSaveFile writes to a temporary file and renames it only on commit, so a failed write leaves
    // the old catalogue intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QJsonDocument(root).toJson(QJsonDocument::Indented)) < 0 || !file.commit())
        fail(platform::err::PathAccess,
             QStringLiteral("无法写入账套目录文件 %1：%2").arg(path, file.errorString()));
    return true;
}

QString AcctCatalog::sqliteConnectionString(const QString &dbPath, const QString &databaseName)
{
    const QString absolute = QFileInfo(dbPath).absoluteFilePath();
    // The absolute form is what goes into the string, so that is what gets checked. The emptiness
    // test applies to the argument itself, because the absolute form of an empty path is never
    // empty.
    if (dbPath.isEmpty() || hasForbiddenChar(absolute, QStringLiteral(";={}\"")))
        fail(platform::err::InvalidCall,
             QStringLiteral("账套数据库路径不能为空，且不能包含 ; = { } \" 或控制字符：%1").arg(dbPath));
    // One to 64 ASCII letters, digits or underscores; for example "demo_1" passes and "demo-1"
    // fails.
    static const QRegularExpression namePattern(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    if (!namePattern.match(databaseName).hasMatch())
        fail(platform::err::InvalidCall,
             QStringLiteral("账套数据库名只能由字母、数字和下划线组成：%1").arg(databaseName));
    // For example, "data/demo.db" with name "demo" becomes "Provider=SQLite;Data Source=<absolute
    // path of data/demo.db>;Initial Catalog=demo".
    return QStringLiteral("Provider=SQLite;Data Source=%1;Initial Catalog=%2").arg(absolute, databaseName);
}

} // namespace qv::suite
