// The suite's resource-string loader: the text of a simplified-Chinese key in another language.
#pragma once

#include "platform/com/componentplugin.h"
#include "suite/resfile/resfile.h"

namespace qv::suite {

class ResLoader : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString ResDirectory READ resDirectory WRITE setResDirectory)
    Q_PROPERTY(QString ResFileBaseName READ resFileBaseName WRITE setResFileBaseName)
    Q_PROPERTY(QString LanguageID READ languageId WRITE setLanguageId)
public:
    QString resDirectory() const { return m_dir; }
    void setResDirectory(const QString &dir);
    QString resFileBaseName() const { return m_base; }
    void setResFileBaseName(const QString &base);
    QString languageId() const { return m_language; }
    void setLanguageId(const QString &language);

    // The text for the key; raises (error 5) when the key has no entry.
    Q_INVOKABLE QString LoadString(const QString &key);
    // As LoadString, and a caption with a mnemonic suffix such as "系统(&S)" is also found through
    // its text without the suffix.
    Q_INVOKABLE QString LoadString2(const QString &key);
    Q_INVOKABLE void Unload();

private:
    const ResourceFile &file();

    QString m_dir;
    QString m_base = QStringLiteral("N5Base");
    QString m_language = QStringLiteral("chs");
    ResourceFile m_file;
    bool m_stale = true;
};

class ResLoaderPlugin : public platform::SimpleComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvComponentPlugin_iid FILE "N5ResLoader.json")
    Q_INTERFACES(qv::platform::ComponentPlugin)
public:
    ResLoaderPlugin() { add<ResLoader>(QStringLiteral("N5ResLoader.Loader")); }
};

} // namespace qv::suite
