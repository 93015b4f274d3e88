// The private-profile (INI) reader on any file contents: UTF-8 or GB18030, comments, quotes, long
// values, sections and keys in any case.
#include "fuzzinput.h"
#include "platform/settings/privateprofile.h"

#include <QList>

#include <sys/mman.h>
#include <unistd.h>

using namespace qv::platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The file lives in memory (a file on disk made every input ten times slower).
    static const int fd = memfd_create("QAVBaseScheme.ini", 0);
    static const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size))
        return 0;
    const QList<QPair<const char *, const char *>> lookups{
        {"Version", "AppType"}, {"Version", "Industry"}, {"SETUP", "Path"}, {"version", "appname"}, {"", ""}};
    for (const auto &[section, key] : lookups) {
        const QString value = readPrivateProfileString(path, QString::fromLatin1(section), QString::fromLatin1(key),
                                                       QStringLiteral("default"));
        qv::fuzz::check(value.size() <= kPrivateProfileMaxValue || value == QLatin1String("default"));
    }
    return 0;
}
