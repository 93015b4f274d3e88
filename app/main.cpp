// Entry point of the owner's console. The start-up sequence is built up in the framework.
#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("宁伽QAV锐阁版曜岚报表：主控台正在建设中"));
    label.resize(480, 120);
    label.show();
    return app.exec();
}
