/*
 * Implements the process-wide foundation services as thin layers over the platform. Errors go to
 * the warning log and to a critical message box, objects come from the component registry, and
 * settings and registry access go to the platform settings functions. SysHelper::format replaces
 * numbered placeholders in a single pass. Each g accessor returns a function-local static that is
 * built on its first call.
 */
#include "framework/foundation.h"

#include "framework/shared.h"
#include "platform/com/componentregistry.h"
#include "platform/settings/registry.h"
#include "platform/settings/settingsstore.h"
#include "platform/ui/messagepresenter.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcFoundation, "qv.foundation")

namespace qv::framework {

using namespace qv::platform;

namespace {
}

// The extra arguments are ignored. Each report raises the counter first, then logs the error and
// shows its number, source and description.
void ErrHandler::reportError(const ComError &error, const QVariantList &)
{
    ++m_reported;
    qCWarning(lcFoundation, "error %d from %s: %s", error.number(), qPrintable(error.source()),
              qPrintable(error.description()));
    const QString text = QStringLiteral("错误号：%1\n来源：%2\n描述：%3")
                             .arg(QString::number(error.number()), error.source(), error.description());
    MessagePresenter::current()->show(text, PromptTitle(), MessagePresenter::Icon::Critical, MessagePresenter::Buttons::OK);
}

// A ComError passed as std::exception keeps its own number and source. Any other exception becomes
// an InvalidCall error with source QvMain, and its what() text is decoded from the local 8-bit
// encoding.
void ErrHandler::reportError(const std::exception &error)
{
    if (const auto *com = dynamic_cast<const ComError *>(&error)) {
        reportError(*com);
        return;
    }
    reportError(ComError(err::InvalidCall, QStringLiteral("QvMain"), QString::fromLocal8Bit(error.what())));
}

// number is always reset to 0. answer and the return value are both true only when the user picks
// Yes.
bool ErrHandler::askYesNo(const QString &question, int &number, bool &answer)
{
    number = 0;
    answer = MessagePresenter::current()->show(question, PromptTitle(), MessagePresenter::Icon::Question,
                                               MessagePresenter::Buttons::YesNo)
        == MessagePresenter::Yes;
    return answer;
}

bool ErrHandler::askYesNo(const QString &question)
{
    int number = 0;
    bool answer = false;
    return askYesNo(question, number, answer);
}

// An empty path gives false without touching the file system. A directory also gives false,
// because only regular files count.
bool ErrHandler::fileExists(const QString &path) const
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

ComPtr ObjectFactory::create(const QString &progId)
{
    return ComponentRegistry::instance().create(progId);
}

ComPtr ObjectCreator::create(const QString &progId, const QString &, bool)
{
    return ComponentRegistry::instance().create(progId);
}

void EnvService::prepareLogin()
{
    // The counter rises before the folder is made, so it counts calls even when mkpath fails.
    ++m_prepared;
    // The per-user folders the suite's components write into must exist before a login.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
}

void EnvService::recoverAfterFailure()
{
    ++m_recovered;
    // A failed login or refresh must not leave the hourglass behind.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

QVariant SettingsObject::getSetting(const QString &app, const QString &section, const QString &key,
                                    const QVariant &defaultValue)
{
    // The default goes to the platform as its toString text, and the result comes back wrapped as
    // a variant.
    return platform::getSetting(app, section, key, defaultValue.toString());
}

void SettingsObject::saveSetting(const QString &app, const QString &section, const QString &key,
                                 const QVariant &value)
{
    // The value is stored as its toString text, so a type with no string form is saved as an empty
    // string.
    platform::saveSetting(app, section, key, value.toString());
}

bool SettingsObject::readRegistryValue(const QString &keyPath, const QString &valueName, QString &text)
{
    return platform::readValue(keyPath, valueName, &text);
}

void SettingsObject::writeRegistryValue(const QString &keyPath, const QString &valueName, const QString &text)
{
    platform::writeValue(keyPath, valueName, text);
}

void SettingsObject::writeRegistryValues(const QString &keyPath, const QList<QPair<QString, QString>> &values)
{
    platform::writeValues(keyPath, values);
}

QString SysHelper::format(const QString &templ, const QStringList &values)
{
    // Only ASCII 0 to 9 count, so other Unicode digits stay literal text.
    const auto isAsciiDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    QString result;
    result.reserve(templ.size());
    for (int i = 0; i < templ.size(); ++i) {
        const QChar c = templ.at(i);
        if (c == QLatin1Char('%') && i + 1 < templ.size() && isAsciiDigit(templ.at(i + 1))) {
            // The longest number that names a value: "%12" is value 12 when there are 12 values,
            // otherwise value 1 followed by "2". Digits past the count of values name none.
            int j = i + 1;
            qint64 number = 0;
            int bestEnd = -1;
            qsizetype bestNumber = 0;
            // The loop stops once the number passes the count of values, so a long run of digits
            // cannot overflow. With 3 values, "%34" reads 3 and then 34, stops there, and keeps
            // value 3 followed by a literal "4".
            while (j < templ.size() && isAsciiDigit(templ.at(j)) && number <= values.size()) {
                number = number * 10 + (templ.at(j).unicode() - '0');
                ++j;
                if (number >= 1 && number <= values.size()) {
                    bestEnd = j;
                    bestNumber = number;
                }
            }
            // When no value is named, as with "%0" or any "%N" while values is empty, the percent
            // sign is copied and the digits follow as plain text.
            if (bestEnd > 0) {
                result += values.at(bestNumber - 1);
                // The loop sets i to bestEnd - 1 because the for loop's ++i then lands on the
                // first character after the used digits. Text inserted from values is never
                // scanned again.
                i = bestEnd - 1;
                continue;
            }
        }
        result += c;
    }
    return result;
}

ErrHandler &gErrHandler()
{
    static ErrHandler handler;
    return handler;
}

ObjectFactory &gObjectFactory()
{
    static ObjectFactory factory;
    return factory;
}

ObjectCreator &gObjectCreator()
{
    static ObjectCreator creator;
    return creator;
}

EnvService &gEnvService()
{
    static EnvService service;
    return service;
}

// The helper also owns the one SettingsObject that settings() hands out.
SysHelper &gSysHelper()
{
    static SysHelper helper;
    return helper;
}

} // namespace qv::framework
