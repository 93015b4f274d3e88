// Every text of the console is Chinese: without a simplified-Chinese font it renders as boxes.
#include "testmain.h"
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QTest>

class TestFonts : public QObject
{
    Q_OBJECT
private slots:
    void simplifiedChineseFontIsInstalled()
    {
        const QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
        QVERIFY2(!families.isEmpty(), "no simplified-Chinese font: install fonts-wqy-microhei");
        QFont font(families.first());
        QVERIFY(QFontMetrics(font).inFontUcs4(U'报'));
    }
};

QV_TEST_MAIN(TestFonts)
#include "tst_fonts.moc"
