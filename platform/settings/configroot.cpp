/*
 * Resolves the per-user configuration root in fixed order (explicit value, then environment, then
 * the generic config location) and the suite's system directory; the explicit root is shared state
 * guarded by one mutex.
 */
#include "platform/settings/configroot.h"

#include <QMutex>
#include <QStandardPaths>

namespace qv::platform {

namespace {
QMutex gRootMutex;
QString gExplicitRoot;
}

QString configRoot()
{
    {
        QMutexLocker lock(&gRootMutex);
        if (!gExplicitRoot.isEmpty())
            return gExplicitRoot;
    }
    const QString fromEnv = qEnvironmentVariable("QV_CONFIG_ROOT");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/qvmain");
}

void setConfigRoot(const QString &dir)
{
    QMutexLocker lock(&gRootMutex);
    gExplicitRoot = dir;
}

QString suiteSystemDir()
{
    QString dir = qEnvironmentVariable("QAV_SYSTEM_DIR").trimmed();
    if (dir.isEmpty())
        dir = QStringLiteral(QV_INSTALL_PREFIX "/share/qvmain/system");
    // A lone "/" is kept because of the size check, while "/opt/sys//" becomes "/opt/sys".
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

} // namespace qv::platform
