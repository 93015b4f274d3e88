// Entry point of the owner's console (qvmain).
#include "framework/automationbus.h"
#include "framework/globals.h"
#include "framework/startup.h"
#include "homepage/dlgdataflow.h"
#include "platform/bus/singleinstance.h"
#include "platform/ui/picturestore.h"

int main(int argc, char *argv[])
{
    qv::framework::ConsoleApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Quorvel"));
    app.setApplicationName(QStringLiteral("qvmain"));
    // The main window and every child window without an icon of its own show the console's icon.
    app.setWindowIcon(qv::platform::programIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("qvmain"));

    QStringList args = app.arguments();
    args.removeFirst();
    qv::framework::setCommandLine(args.join(QLatin1Char(' ')));
    qv::homepage::registerHomePage();

    return app.run([] {
        if (!qv::framework::Main())
            return false;
        // The automation classes serve other programs while the console runs or waits for a client.
        qv::framework::exportAutomationObjects();
        return true;
    });
}
