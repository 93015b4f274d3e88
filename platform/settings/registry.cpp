#include "platform/settings/registry.h"

#include "platform/com/comerror.h"
#include "platform/settings/configroot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>
#include <QStringList>

namespace qv::platform {

namespace {

const QString kRegistrySource = QStringLiteral("QvMain.Registry");
constexpr int kLockTimeoutMs = 5000;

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

[[noreturn]] void raiseFileError(const QString &file, const QString &why)
{
    raiseError(err::PathAccess, kRegistrySource, QStringLiteral("路径/文件访问错误：注册表文件 %1 (%2)").arg(file, why));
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
    QStringList parts = fullKeyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        raiseBadPath(fullKeyPath);
    KeyRef ref;
    try {
        ref.file = registryHiveFile(parts.takeFirst());
    } catch (const ComError &) {
        raiseBadPath(fullKeyPath);
    }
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
    if (!f.open(QIODevice::ReadOnly))
        raiseFileError(file, f.errorString());
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()
        || !doc.object().value(QLatin1String("keys")).isArray())
        raiseFileError(file, QStringLiteral("文件已损坏"));
    return doc.object().value(QLatin1String("keys")).toArray();
}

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
    if (!QDir().mkpath(configRoot())
        || !QDir().mkdir(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        raiseFileError(dir, QStringLiteral("无法创建目录"));
}

void saveKeys(const QString &file, const QJsonArray &keys)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        raiseFileError(file, out.errorString());
    // Restrict the new file before anything is written into it.
    if (!out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        raiseFileError(file, QStringLiteral("无法设置文件权限"));
    QJsonObject root;
    root.insert(QLatin1String("keys"), keys);
    out.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    if (!out.commit())
        raiseFileError(file, out.errorString());
}

} // namespace

QString registryHiveFile(const QString &hive)
{
    for (const HiveName &h : kHives) {
        if (sameName(hive, h.full) || sameName(hive, h.shortForm))
            return registryDir() + QLatin1Char('/') + h.full + QStringLiteral(".json");
    }
    raiseError(err::InvalidCall, kRegistrySource, QStringLiteral("无效的注册表根键：\"%1\"").arg(hive));
}

bool readValue(const QString &fullKeyPath, const QString &valueName, QString *text)
{
    const KeyRef ref = splitKeyPath(fullKeyPath);
    const QJsonArray keys = loadKeys(ref.file);
    const qsizetype k = findByName(keys, "key", ref.key);
    if (k < 0)
        return false;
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
    ensureRegistryDir();

    // Other programs of this user may write the same hive: read, change and replace under a lock.
    QLockFile lock(ref.file + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockTimeoutMs))
        raiseFileError(ref.file, QStringLiteral("文件被占用或无法加锁"));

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
    for (const auto &[valueName, text] : values) {
        const qsizetype v = findByName(stored, "name", valueName);
        if (v < 0) {
            QJsonObject value;
            value.insert(QLatin1String("name"), valueName);
            value.insert(QLatin1String("text"), text);
            stored.append(value);
        } else {
            QJsonObject value = stored.at(v).toObject();
            value.insert(QLatin1String("text"), text);
            stored.replace(v, value);
        }
    }
    key.insert(QLatin1String("values"), stored);
    keys.replace(k, key);
    saveKeys(ref.file, keys);
}

} // namespace qv::platform
