/*
 * Holds the console's program-wide flags and its command line. Until setCommandLine stores a text,
 * commandLine() rebuilds it from the application's arguments on every call, and it returns an
 * empty text when neither exists.
 */
#include "framework/globals.h"

#include <QCoreApplication>

namespace qv::framework {

bool gConsoleStarted = false;
bool gParamLoginUsed = false;
bool gHomePageReady = false;
bool gHomePageActive = false;

namespace {
QString gCommandLine;
bool gCommandLineSet = false;
}

QString commandLine()
{
    if (!gCommandLineSet && QCoreApplication::instance()) {
        QStringList args = QCoreApplication::arguments();
        if (!args.isEmpty())
            args.removeFirst();
        return args.join(QLatin1Char(' '));
    }
    return gCommandLine;
}

void setCommandLine(const QString &text)
{
    gCommandLine = text;
    gCommandLineSet = true;
}

} // namespace qv::framework
