/*
 * Keeps the emulated registry as one JSON file per hive. A key path is split into its hive's file
 * and the key below it, the file is parsed into an array of keys, and names are found by a
 * case-insensitive linear search. Reads load the hive without a lock. Writes take a lock file
 * beside the hive, reload it, change the value array and replace the file through QSaveFile, so a
 * failed write leaves the old file. Unknown hives and bad paths raise InvalidCall; file problems
 * raise PathAccess, with details logged.
 */
#include "platform/settings/registry.h"

#include "platform/com/comerror.h"
#include "platform/com/textlength.h"
#include "platform/settings/configroot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStringList>

namespace qv::platform {

namespace {

Q_LOGGING_CATEGORY(lcRegistry, "qv.settings")

const QString kRegistrySource = QStringLiteral("QvMain.Registry");
// How long writeValues waits for another process's lock on the hive before it gives up with
// PathAccess.
constexpr int kLockTimeoutMs = 5000;

// The full name also names the hive's file; the short form is only accepted in paths.
struct HiveName
{
    QLatin1String full;
    QLatin1String shortForm;
};
const HiveName kHives[] = {
    {QLatin1String("HKEY_CURRENT_USER"), QLatin1String("HKCU")},
    {QLatin1String("HKEY_LOCAL_MACHINE"), QLatin1String("HKLM")},
    {QLatin1String("HKEY_CLASSES_ROOT"), QLatin1String("HKCR")},
};

[[noreturn]] void raiseBadPath(const QString &path)
{
    raiseError(err::InvalidCall, kRegistrySource, QStringLiteral("无效的注册表项路径：\"%1\"").arg(path));
}

// Failures of the hive files: the user reads what is wrong and what to check; the file system's or
// the parser's own words go to the diagnostic log.
[[noreturn]] void raiseFileError(const QString &file, const QString &text, const QString &detail = {})
{
    if (!detail.isEmpty())
        qCWarning(lcRegistry, "%s: %s", qUtf8Printable(file), qUtf8Printable(detail));
    raiseError(err::PathAccess, kRegistrySource, text);
}

QString registryDir()
{
    return configRoot() + QStringLiteral("/registry");
}

// A key path split into the hive's file and the key below the hive ("a\b\c", no empty parts).
struct KeyRef
{
    QString file;
    QString key;
};

KeyRef splitKeyPath(const QString &fullKeyPath)
{
    // Doubled, leading and trailing backslashes yield no parts, so "HKCU\Soft\" and "HKCU\Soft"
    // reach the same key; an empty path or one of only backslashes is rejected.
    QStringList parts = fullKeyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        raiseBadPath(fullKeyPath);
    KeyRef ref;
    // The hive's own error is replaced by one that names the whole path.
    try {
        ref.file = registryHiveFile(parts.takeFirst());
    } catch (const ComError &) {
        raiseBadPath(fullKeyPath);
    }
    // A path of only the hive leaves key empty, which is stored and matched as a key of its own.
    ref.key = parts.join(QLatin1Char('\\'));
    return ref;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The hive as stored: {"keys": [{"key": path, "values": [{"name": n, "text": t}, ...]}, ...]}.
// A missing file is an empty hive; an unreadable or damaged one is an error, never a silent reset.
QJsonArray loadKeys(const QString &file)
{
    QFile f(file);
    if (!f.exists())
        return {};
    // Checked first, so a folder in the file's place gets its own message rather than a read or
    // parse error.
    if (QFileInfo(file).isDir())
        raiseFileError(file, QStringLiteral("注册表文件 %1 是一个文件夹，不是文件：请把这个文件夹移走或改名").arg(file));
    if (!f.open(QIODevice::ReadOnly))
        raiseFileError(file, QStringLiteral("无法读取注册表文件 %1：请检查这个文件的权限，它应属于当前用户并可以读写").arg(file),
                       f.errorString());
    const QByteArray data = f.readAll();
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        raiseFileError(file,
                       QStringLiteral("注册表文件 %1 已损坏（第 %2 行有错误）：请检查这个文件，或用备份恢复它")
                           .arg(file, QString::number(lineAtOffset(data, parseError.offset))),
                       QStringLiteral("offset %1: %2").arg(parseError.offset).arg(parseError.errorString()));
    // Valid JSON of another shape, such as an array or an object without a "keys" array, is
    // refused rather than read as empty.
    if (!doc.isObject() || !doc.object().value(QLatin1String("keys")).isArray())
        raiseFileError(file, QStringLiteral("注册表文件 %1 已损坏（内容不是注册表数据）：请检查这个文件，或用备份恢复它").arg(file));
    return doc.object().value(QLatin1String("keys")).toArray();
}

// Returns the first matching index or -1; an entry that is not an object, or lacks the field,
// compares as empty text.
qsizetype findByName(const QJsonArray &entries, const char *field, const QString &name)
{
    const QLatin1String f(field);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (sameName(entries.at(i).toObject().value(f).toString(), name))
            return i;
    }
    return -1;
}

void ensureRegistryDir()
{
    const QString dir = registryDir();
    if (QFileInfo(dir).isDir())
        return;
    // Only the last level gets owner-only rights; mkpath makes the configuration root with default
    // permissions.
    if (!QDir().mkpath(configRoot())
        || !QDir().mkdir(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        raiseFileError(dir, QStringLiteral("无法创建注册表文件夹 %1：请检查配置文件夹的权限和磁盘空间").arg(dir));
}

void saveKeys(const QString &file, const QJsonArray &keys)
{
    const QString cannotWrite =
        QStringLiteral("无法写入注册表文件 %1：请检查磁盘空间，以及这个文件和所在文件夹的权限").arg(file);
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        raiseFileError(file, cannotWrite, out.errorString());
    // Restrict the new file before anything is written into it.
    if (!out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        raiseFileError(file, cannotWrite, out.errorString());
    QJsonObject root;
    root.insert(QLatin1String("keys"), keys);
    out.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    // Until commit the data sits in a temporary file; a failed write or commit leaves the old hive
    // in place.
    if (!out.commit())
        raiseFileError(file, cannotWrite, out.errorString());
}

} // namespace

// Either spelling in any case yields the full name's file, so "hkcu" and "HKEY_CURRENT_USER" share
// HKEY_CURRENT_USER.json.
QString registryHiveFile(const QString &hive)
{
    for (const HiveName &h : kHives) {
        if (sameName(hive, h.full) || sameName(hive, h.shortForm))
            return registryDir() + QLatin1Char('/') + h.full + QStringLiteral(".json");
    }
    raiseError(err::InvalidCall, kRegistrySource, QStringLiteral("无效的注册表根键：\"%1\"").arg(hive));
}

// A null text only tests existence.
bool readValue(const QString &fullKeyPath, const QString &valueName, QString *text)
{
    const KeyRef ref = splitKeyPath(fullKeyPath);
    const QJsonArray keys = loadKeys(ref.file);
    const qsizetype k = findByName(keys, "key", ref.key);
    if (k < 0)
        return false;
    // A key whose values entry is missing or not an array reads as having no values.
    const QJsonArray values = keys.at(k).toObject().value(QLatin1String("values")).toArray();
    const qsizetype v = findByName(values, "name", valueName);
    if (v < 0)
        return false;
    if (text)
        *text = values.at(v).toObject().value(QLatin1String("text")).toString();
    return true;
}

void writeValue(const QString &fullKeyPath, const QString &valueName, const QString &text)
{
    writeValues(fullKeyPath, {{valueName, text}});
}

void writeValues(const QString &fullKeyPath, const QList<QPair<QString, QString>> &values)
{
    const KeyRef ref = splitKeyPath(fullKeyPath);
    // The folder must exist before the lock file can be created in it.
    ensureRegistryDir();

    // Other programs of this user may write the same hive: read, change and replace under a lock.
    QLockFile lock(ref.file + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockTimeoutMs))
        raiseFileError(ref.file,
                       QStringLiteral("注册表文件 %1 正被其他程序使用，或无法加锁：请稍后再试，并检查注册表文件夹的权限")
                           .arg(ref.file));

    // The hive is loaded only once the lock is held, so another writer's changes made in between
    // are kept.
    QJsonArray keys = loadKeys(ref.file);
    qsizetype k = findByName(keys, "key", ref.key);
    if (k < 0) {
        QJsonObject key;
        key.insert(QLatin1String("key"), ref.key);
        key.insert(QLatin1String("values"), QJsonArray());
        keys.append(key);
        k = keys.size() - 1;
    }
    QJsonObject key = keys.at(k).toObject();
    QJsonArray stored = key.value(QLatin1String("values")).toArray();
    // Each name is looked up in stored as it grows, so a repeated name updates the entry its first
    // occurrence added.
    for (const auto &[valueName, text] : values) {
        const qsizetype v = findByName(stored, "name", valueName);
        if (v < 0) {
            QJsonObject value;
            value.insert(QLatin1String("name"), valueName);
            value.insert(QLatin1String("text"), text);
            stored.append(value);
        } else {
            QJsonObject value = stored.at(v).toObject();
            // Only the text changes; the stored name keeps its first spelling.
            value.insert(QLatin1String("text"), text);
            stored.replace(v, value);
        }
    }
    key.insert(QLatin1String("values"), stored);
    keys.replace(k, key);
    // The lock is released when lock leaves scope, after saving or when saveKeys throws.
    saveKeys(ref.file, keys);
}

} // namespace qv::platform
