// Report definition files as the report import reads them.
#include "fuzzinput.h"
#include "suite/QavUJReportInOrOut/reportdefinition.h"

#include <QSet>

using namespace qv::suite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qv::fuzz::expectComErrorsOnly([&] {
        // fromRawData wraps the bytes without copying them.
        const QList<ReportDefinition> reports =
            parseReportDefinitions(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
        QSet<qint32> ids;
        for (const ReportDefinition &report : reports) {
            // Every report needs an id of at least 1, a name and a subsystem.
            qv::fuzz::check(report.id >= 1 && !report.name.isEmpty() && !report.subsystem.isEmpty());
            // Ids must be unique across the list: a repeated id aborts, so the fuzzer keeps the
            // input.
            qv::fuzz::check(!ids.contains(report.id));
            ids.insert(report.id);
        }
    });
    return 0;
}
