// The splitter of SQL batches and the mapping of T-SQL forms, for both dialects.
#include "fuzzinput.h"
#include "platform/com/comerror.h"
#include "platform/data/sqlbatch.h"

using namespace qv::platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString batch = qv::fuzz::textOf(data, size);
    const QStringList statements = Internal::splitBatch(batch);
    for (const QString &statement : statements) {
        qv::fuzz::check(!statement.trimmed().isEmpty());
        // A statement the layer cannot run is refused with an error, which is an answer too.
        try {
            Internal::translateStatement(statement, Dialect::SQLite);
            Internal::translateStatement(statement, Dialect::PostgreSQL);
        } catch (const ComError &) {
        }
    }
    return 0;
}
