/*
 * Tests the language module. The language number comes from the QAV_LANGUAGE variable or the
 * QAVLangInfo.LangInfo component, and is simplified Chinese when neither gives a known code.
 * Translate and FormatText look texts up through the N5ResLoader.Loader component, and the
 * toolkit's locale and button texts follow the chosen language. The detected language is cached
 * until ResetLanguage or Internal::resetLanguageModule runs, so init clears it along with the
 * variable and the loader counter. Fakes registered with FakeComponents replace the named
 * components only while the FakeComponents object lives.
 */
#include "framework/language.h"
#include "testsupport.h"

#include "platform/com/comerror.h"
#include "platform/com/dispatch.h"
#include "testmain.h"

#include <QDate>
#include <QDirIterator>
#include <QLocale>
#include <QMimeDatabase>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QWidget>
#include <QTest>

using namespace qv::framework;
using namespace qv::platform;

namespace {

// A loader that counts its creations and fails every lookup.
int gLoaderCreations = 0;
// Stands in for the resource loader. Its three properties accept the values a caller sets, each
// LoadString raises a COM error, and each construction increments gLoaderCreations.
class FailingLoader : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString ResDirectory MEMBER m_dir)
    Q_PROPERTY(QString ResFileBaseName MEMBER m_base)
    Q_PROPERTY(QString LanguageID MEMBER m_lang)
public:
    FailingLoader() { ++gLoaderCreations; }
    Q_INVOKABLE QString LoadString(const QString &) { raiseError(5, "Loader", "not found"); }
    Q_INVOKABLE void Unload() {}
    QString m_dir, m_base, m_lang;
};

// Reports a fixed code through CurrentLanguage in place of the language component.
class LangInfoFake : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString CurrentLanguage MEMBER m_code)
public:
    explicit LangInfoFake(QString code) : m_code(std::move(code)) {}
    QString m_code;
};

} // namespace

class TestLanguage : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Clears the cached language and the variable so each test detects the language afresh.
        Internal::resetLanguageModule();
        qunsetenv("QAV_LANGUAGE");
        gLoaderCreations = 0;
    }

    void simplifiedChineseIsReturnedUnchangedWithoutALoader()
    {
        qv::test::FakeComponents fakes;
        fakes.add("N5ResLoader.Loader", [] { return new FailingLoader; });
        QCOMPARE(GetLanguageID(), LangChs);
        QCOMPARE(Translate(QStringLiteral("就绪")), QStringLiteral("就绪"));
        // No loader is built: for simplified Chinese the key comes back without any lookup.
        QCOMPARE(gLoaderCreations, 0);
    }

    void languageCodes_data()
    {
        QTest::addColumn<QString>("reported");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("code");
        QTest::newRow("en") << "en" << 2 << "en";
        QTest::newRow("cht") << "cht" << 3 << "cht";
        // Codes match by exact case: "CHT" is not recognised and gives id 1 with code "chs", the
        // same as an unknown code.
        QTest::newRow("CHT in capitals") << "CHT" << 1 << "chs";
        QTest::newRow("unknown") << "de" << 1 << "chs";
    }
    void languageCodes()
    {
        QFETCH(QString, reported);
        QFETCH(int, id);
        QFETCH(QString, code);
        qv::test::FakeComponents fakes;
        fakes.add("QAVLangInfo.LangInfo", [reported] { return new LangInfoFake(reported); });
        QCOMPARE(GetLanguageID(), id);
        QCOMPARE(GetLanguageCode(), code);
    }

    void missingLanguageComponentMeansChinese()
    {
        qv::test::FakeComponents fakes;
        fakes.fail("QAVLangInfo.LangInfo");
        QCOMPARE(GetLanguageID(), LangChs);
    }

    void englishKeepsTheBlanksAroundTheKey()
    {
        qputenv("QAV_LANGUAGE", "en");
        // The key is looked up without its outer blanks, which are then put back around the
        // result. A blank-only or null string comes back as given.
        QCOMPARE(Translate(QStringLiteral("正在装载 ")), QStringLiteral("Loading "));
        QCOMPARE(Translate(QStringLiteral("  就绪")), QStringLiteral("  Ready"));
        QCOMPARE(Translate(QStringLiteral("   ")), QStringLiteral("   "));
        QCOMPARE(Translate(QString()), QString());
        // TranslateEx takes the target code explicitly: "cht" gives the converted text and "chs"
        // gives the key unchanged.
        QCOMPARE(TranslateEx(QStringLiteral("就绪"), 0, QStringLiteral("cht")), QStringLiteral("就緒"));
        QCOMPARE(TranslateEx(QStringLiteral("就绪"), 0, QStringLiteral("chs")), QStringLiteral("就绪"));
    }

    void failingLoaderGivesTheChineseText()
    {
        qputenv("QAV_LANGUAGE", "en");
        qv::test::FakeComponents fakes;
        fakes.add("N5ResLoader.Loader", [] { return new FailingLoader; });
        QCOMPARE(Translate(QStringLiteral("就绪")), QStringLiteral("就绪"));
        // The loader's error is caught and the source text returned, so Translate doesn't raise.
        QCOMPARE(gLoaderCreations, 1); // the loader was asked and failed
    }

    void formatTextTranslatesThenFills()
    {
        QCOMPARE(FormatText(QStringLiteral("%1年第%2期"), {"2026", "12"}), QStringLiteral("2026年第12期"));
        qputenv("QAV_LANGUAGE", "en");
        Internal::resetLanguageModule();
        // The second argument "%2" stays literal in the result, so placeholders are filled once
        // after translating, not repeatedly.
        QCOMPARE(FormatText(QStringLiteral("%1年第%2期"), {"2026", "%2"}), QStringLiteral("Year 2026 Period %2"));
    }

    void resetLanguageDetectsAgainOrTakesTheCode()
    {
        qputenv("QAV_LANGUAGE", "cht");
        QCOMPARE(GetLanguageID(), LangCht);
        qputenv("QAV_LANGUAGE", "en");
        QCOMPARE(GetLanguageID(), LangCht); // cached
        // An empty code makes ResetLanguage detect again from the variable, while a code sets that
        // language directly.
        QVERIFY(ResetLanguage(QString()));
        QCOMPARE(GetLanguageID(), LangEn);
        ResetLanguage(QStringLiteral("chs"));
        QCOMPARE(GetLanguageID(), LangChs);
    }

    // Message boxes and dialogs of the toolkit answer in the console's language.
    void toolkitButtonsFollowTheLanguage()
    {
        // Builds a new box on each call, so the Yes text comes from whatever translator is
        // installed at that moment.
        const auto yes = [] {
            QMessageBox box;
            return box.addButton(QMessageBox::Yes)->text();
        };
        ResetLanguage(QStringLiteral("chs"));
        // Only the leading character is checked for both Chinese languages, and the full text is
        // printed in the failure message.
        QVERIFY2(yes().startsWith(QStringLiteral("是")), qPrintable(yes()));
        ResetLanguage(QStringLiteral("cht"));
        QVERIFY2(yes().startsWith(QStringLiteral("是")), qPrintable(yes()));
        ResetLanguage(QStringLiteral("en"));
        QCOMPARE(yes(), QStringLiteral("&Yes"));
    }

    // The toolkit's default locale follows the language, whatever the system's locale: the dates
    // and the names of file types that the toolkit shows (the file dialog's type column) are in the
    // console's language, when it is set up at start and when it is set again after a login. Reading
    // the language number changes nothing in the toolkit.
    void toolkitLocaleFollowsTheLanguage_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("fileType");
        QTest::addColumn<QString>("date");
        QTest::newRow("chs") << "chs" << "zh_CN" << QStringLiteral("JSON 文档") << "2026/3/5";
        QTest::newRow("cht") << "cht" << "zh_TW" << QStringLiteral("JSON 文件") << "2026/3/5";
        QTest::newRow("en") << "en" << "en_US" << "JSON document" << "3/5/26";
    }
    void toolkitLocaleFollowsTheLanguage()
    {
        QFETCH(QString, code);
        QFETCH(QString, locale);
        QFETCH(QString, fileType);
        QFETCH(QString, date);
        const auto check = [&] {
            QCOMPARE(QLocale().name(), locale);
            QCOMPARE(QMimeDatabase().mimeTypeForName(QStringLiteral("application/json")).comment(), fileType);
            QCOMPARE(QLocale().toString(QDate(2026, 3, 5), QLocale::ShortFormat), date);
            QCOMPARE(QLocale().toString(20260305), QStringLiteral("20260305")); // plain numbers keep their form
        };
        // Restores the system locale as the default however the test leaves, so later rows don't
        // start from this row's locale.
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
        QLocale::setDefault(QLocale::c());
        qputenv("QAV_LANGUAGE", code.toUtf8());
        GetLanguageID();
        // Starting from the C locale shows that GetLanguageID leaves the default locale alone;
        // SetUpLanguage is what applies it.
        QCOMPARE(QLocale().name(), QStringLiteral("C"));
        SetUpLanguage(); // at start
        check();
        if (QTest::currentTestFailed())
            return; // one report of the fault, not one per check
        // Switches to a different language first, so the next ResetLanguage is a real change, as
        // at a login into another language.
        ResetLanguage(code == QLatin1String("en") ? QStringLiteral("chs") : QStringLiteral("en"));
        ResetLanguage(code); // set after a login
        check();
    }

    void formCaptionsFollowTheLanguage()
    {
        qputenv("QAV_LANGUAGE", "en");
        QTemporaryDir dir;
        QFile file(dir.filePath("N5Base_en.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Fixture in the loader's tab-separated form: a [form:name] section, "." for the form's
        // own caption and a control name for a control's caption. The form has no lblInfo child,
        // so only the caption comes back.
        file.write("[form:frmTest]\n.\tTest window\nlblInfo\tInformation\n");
        file.close();
        QWidget form;
        form.setObjectName("frmTest");
        form.setWindowTitle(QStringLiteral("测试"));
        // The console passes an empty resource directory; point the loader at the fixture instead.
        const QString texts = [&] {
            ComPtr loader = ComponentRegistry::instance().create("QAVFrmRes.FrmResLoader");
            QVariantList args{QVariant::fromValue<QObject *>(&form), "en", dir.path(), "N5Base",
                              QVariant::fromValue<QObject *>(nullptr)};
            // Arguments go by reference: the form, the language code, the fixture directory, the
            // base name and a null object. The returned strings are joined with | so one
            // comparison covers them all.
            return qv::platform::dispatch::callByRef(loader.get(), "LoadFrmResStrings", args).toStringList().join("|");
        }();
        QCOMPARE(texts, QStringLiteral("Test window"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Test window"));
        QCOMPARE(LoadFormResources(&form, nullptr), QString()); // built-in file has no such form
    }

    // Every text the console passes through Translate or FormatText has an English and a
    // traditional-Chinese entry.
    void everyTranslatedTextHasAnEntry()
    {
        // Captures the literal given as QStringLiteral directly as the first argument of Translate
        // or FormatText. The escape alternative lets backslash-escaped quotes pass inside it, and
        // calls built any other way are not collected.
        static const QRegularExpression call(
            QStringLiteral("(?:Translate|FormatText)\\(\\s*QStringLiteral\\(\"((?:[^\"\\\\]|\\\\.)*)\"\\)"));
        QStringList texts;
        for (const QString dir : {"framework", "homepage", "analysis"}) {
            QDirIterator it(QStringLiteral(QV_SOURCE_DIR "/") + dir, {"*.cpp", "*.h"}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile source(it.next());
                QVERIFY(source.open(QIODevice::ReadOnly));
                const QString code = QString::fromUtf8(source.readAll());
                // Captured texts are trimmed, since keys are looked up without their outer blanks.
                for (auto m = call.globalMatch(code); m.hasNext();)
                    texts << m.next().captured(1).trimmed();
            }
        }
        // Fails if the pattern or the source path found nothing, which would otherwise let the
        // check below pass with an empty list.
        QVERIFY(!texts.isEmpty());
        texts.removeDuplicates();
        for (const QString language : {"en", "cht"}) {
            // Uses a fresh loader for each language, with LanguageID set before any lookup. Each
            // failed LoadString is collected instead of stopping the loop, so one failure lists
            // every text without an entry.
            ComPtr loader = ComponentRegistry::instance().create("N5ResLoader.Loader");
            qv::platform::dispatch::set(loader.get(), "LanguageID", language);
            QStringList missing;
            for (const QString &text : texts) {
                try {
                    // Empty keys are skipped, since an empty or blank-only string comes back
                    // unchanged.
                    if (!text.isEmpty())
                        qv::platform::dispatch::call(loader.get(), "LoadString", {text});
                } catch (const ComError &) {
                    missing << text;
                }
            }
            QVERIFY2(missing.isEmpty(), qPrintable(language + ": " + missing.join(" | ")));
        }
    }
};

QV_TEST_MAIN(TestLanguage)
#include "tst_language.moc"
