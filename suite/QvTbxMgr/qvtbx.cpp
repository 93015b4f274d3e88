// qvtbx: makes the hand-over parameters with which a program of the suite starts the console.
//   echo 'Username=管理员;AcctID=1;Passwd=...' | qvtbx [--alg 1]
// prints: TBXParams=<block>;AlgID=1
// The list is read from standard input, so no password appears on a command line.
#include "platform/com/comerror.h"
#include "suite/QvTbxMgr/tbxcodec.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int alg = 1;
    const QStringList args = app.arguments();
    const int at = int(args.indexOf(QStringLiteral("--alg")));
    if (at > 0 && at + 1 < args.size())
        alg = args.at(at + 1).toInt();
    QTextStream in(stdin);
    const QString list = in.readAll().trimmed();
    try {
        const QString block = qv::suite::encodeTbxParams(list, alg);
        std::printf("TBXParams=%s;AlgID=%d\n", qPrintable(block), alg);
        return 0;
    } catch (const qv::platform::ComError &e) {
        std::fprintf(stderr, "qvtbx: %s\n", e.description().toLocal8Bit().constData());
        return 1;
    }
}
