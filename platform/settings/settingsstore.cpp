#include "platform/settings/settingsstore.h"

#include "platform/com/comerror.h"
#include "platform/settings/configroot.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace qv::platform {

namespace {

const QString kSettingsSource = QStringLiteral("QvMain.Settings");

void checkName(const QString &name, const char *what)
{
    const bool bad = name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
                     || name.contains(QChar(0)) || name == QLatin1String(".") || name == QLatin1String("..");
    if (bad)
        raiseError(err::InvalidCall, kSettingsSource,
                   QStringLiteral("无效的过程调用或参数 (%1: \"%2\")").arg(QLatin1String(what), name));
}

QString settingsDir()
{
    return configRoot() + QStringLiteral("/settings");
}

// The spelling already in use among names, matched ignoring case; the given name when none matches.
QString existingSpelling(const QStringList &names, const QString &name)
{
    for (const QString &n : names) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    }
    return name;
}

[[noreturn]] void raiseCannotSave(const QString &file, const QString &why)
{
    raiseError(err::PathAccess, kSettingsSource, QStringLiteral("路径/文件访问错误：设置无法保存到 %1 (%2)").arg(file, why));
}

QString textOf(const QVariant &v)
{
    // A hand-edited value with unquoted commas reads back as a list.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

} // namespace

QString settingsFilePath(const QString &app)
{
    checkName(app, "application");
    const QString dir = settingsDir();
    const QString wanted = app + QStringLiteral(".ini");
    const QStringList files = QDir(dir).entryList({QStringLiteral("*.ini"), QStringLiteral("*.INI")},
                                                  QDir::Files, QDir::Name);
    return dir + QLatin1Char('/') + existingSpelling(files, wanted);
}

QString getSetting(const QString &app, const QString &section, const QString &key, const QString &defaultValue)
{
    checkName(section, "section");
    checkName(key, "key");
    const QString file = settingsFilePath(app);
    if (!QFileInfo(file).isFile())
        return defaultValue;

    QSettings store(file, QSettings::IniFormat);
    const QStringList groups = store.childGroups();
    const QString group = existingSpelling(groups, section);
    if (!groups.contains(group))
        return defaultValue;
    store.beginGroup(group);
    const QStringList keys = store.childKeys();
    const QString k = existingSpelling(keys, key);
    if (!keys.contains(k))
        return defaultValue;
    return textOf(store.value(k));
}

void saveSetting(const QString &app, const QString &section, const QString &key, const QString &value)
{
    checkName(section, "section");
    checkName(key, "key");
    const QString file = settingsFilePath(app);
    if (!QDir().mkpath(settingsDir()))
        raiseCannotSave(file, QStringLiteral("无法创建目录"));

    QSettings store(file, QSettings::IniFormat);
    store.beginGroup(existingSpelling(store.childGroups(), section));
    const QString k = existingSpelling(store.childKeys(), key);
    const QVariant previous = store.value(k);
    store.setValue(k, value);
    // An unwritable file is only reported once the store has been flushed.
    store.sync();
    const QSettings::Status status = store.status();
    if (status == QSettings::NoError)
        return;
    // Every QSettings of this file in the process shares one cache: take the unsaved value back
    // out of it, or later reads would return a value that was never stored.
    if (previous.isValid())
        store.setValue(k, previous);
    else
        store.remove(k);
    raiseCannotSave(file, status == QSettings::AccessError ? QStringLiteral("无法写入文件")
                                                           : QStringLiteral("文件格式错误"));
}

} // namespace qv::platform
