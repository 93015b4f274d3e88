#include "suite/QAVFrmRes/frmresloader.h"

#include "platform/com/comerror.h"
#include "suite/resfile/resfile.h"

#include <QWidget>

namespace qv::suite {

namespace {

// Sets the caption on the object by the property its kind shows: a window's title, a widget's
// text or title, an action's text.
bool setCaption(QObject *target, const QString &caption)
{
    if (auto *widget = qobject_cast<QWidget *>(target); widget && widget->isWindow()) {
        widget->setWindowTitle(caption);
        return true;
    }
    for (const char *property : {"text", "title", "windowTitle"}) {
        if (target->metaObject()->indexOfProperty(property) >= 0)
            return target->setProperty(property, caption);
    }
    return false;
}

QStringList applyCaptions(QObject *root, const QList<QPair<QString, QString>> &captions)
{
    QStringList set;
    for (const auto &[name, caption] : captions) {
        QObject *target = name == QLatin1String(".") ? root : root->findChild<QObject *>(name);
        if (target && setCaption(target, caption))
            set << caption;
    }
    return set;
}

} // namespace

QStringList FrmResLoader::LoadFrmResStrings(QObject *form, const QString &language, const QString &resDirectory,
                                            const QString &baseName, QObject *object)
{
    if (!form)
        platform::raiseError(platform::err::InvalidCall, QStringLiteral("QAVFrmRes.FrmResLoader"),
                             QStringLiteral("没有指定窗体"));
    if (language == QLatin1String("chs"))
        return {};
    const ResourceFile file = loadResourceFile(resDirectory, baseName.isEmpty() ? QStringLiteral("N5Base") : baseName,
                                               language);
    QStringList set = applyCaptions(form, file.forms.value(form->objectName().toLower()));
    if (object && object != form)
        set += applyCaptions(object, file.forms.value(object->objectName().toLower()));
    return set;
}

} // namespace qv::suite
