/*
 * Applies one language's window captions from a resource file to a form and, when given, one more
 * object. The file lists captions per window under the window's lowercase object name. Each entry
 * names its target as "." for the window itself, as a child object name, or as "Bar.tool" for
 * bands and tools inside a menu and toolbar control. The texts actually applied are collected and
 * returned.
 */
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
    // A top-level widget takes the caption as its title. Any other object takes it in the first of
    // text, title and windowTitle that it declares, and the answer is setProperty's.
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

// "Bar.mnuSystem": every band or tool named mnuSystem inside the form's child object "Bar" (a menu
// and toolbar control) gets the caption; the control then lays itself out again.
bool setBarCaption(QObject *root, const QString &path, const QString &caption)
{
    // The path is split at the first dot only: "Bar.mnuSystem" gives control "Bar" and name
    // "mnuSystem", while "A.b.c" gives control "A" and name "b.c".
    const qsizetype dot = path.indexOf(QLatin1Char('.'));
    QObject *bar = root->findChild<QObject *>(path.left(dot));
    if (!bar)
        return false;
    const QString name = path.mid(dot + 1);
    bool set = false;
    // Every matching descendant is set, not just the first. RecalcLayout runs once, and only when
    // at least one item took the caption.
    for (QObject *item : bar->findChildren<QObject *>()) {
        if (item->property("Name").toString() == name && item->metaObject()->indexOfProperty("Caption") >= 0)
            set = item->setProperty("Caption", caption) || set;
    }
    if (set && bar->metaObject()->indexOfMethod("RecalcLayout()") >= 0)
        QMetaObject::invokeMethod(bar, "RecalcLayout");
    return set;
}

QStringList applyCaptions(QObject *root, const QList<QPair<QString, QString>> &captions)
{
    QStringList set;
    for (const auto &[name, caption] : captions) {
        // A lone "." means the root itself, not a bar path.
        if (name.contains(QLatin1Char('.')) && name != QLatin1String(".")) {
            if (setBarCaption(root, name, caption))
                set << caption;
            continue;
        }
        // findChild searches recursively by object name and takes the first match.
        QObject *target = name == QLatin1String(".") ? root : root->findChild<QObject *>(name);
        if (target && setCaption(target, caption))
            set << caption;
    }
    // The list holds captions, not names, so the same text can appear more than once.
    return set;
}

} // namespace

QStringList FrmResLoader::LoadFrmResStrings(QObject *form, const QString &language, const QString &resDirectory,
                                            const QString &baseName, QObject *object)
{
    if (!form)
        platform::raiseError(platform::err::InvalidCall, QStringLiteral("QAVFrmRes.FrmResLoader"),
                             QStringLiteral("没有指定窗体"));
    // For "chs" nothing is set and the function returns before any file is read.
    if (language == QLatin1String("chs"))
        return {};
    const ResourceFile file = loadResourceFile(resDirectory, baseName.isEmpty() ? QStringLiteral("N5Base") : baseName,
                                               language);
    // A window without an entry gets an empty list and keeps its captions.
    QStringList set = applyCaptions(form, file.forms.value(form->objectName().toLower()));
    if (object && object != form)
        set += applyCaptions(object, file.forms.value(object->objectName().toLower()));
    return set;
}

} // namespace qv::suite

#include "moc_frmresloader.cpp"
