// Spans in the suite's diagnostic log around the console's public entry points. Logging is
// optional: without the log component, or while it reports itself disabled, nothing is written.
// No function here ever throws.
#pragma once

#include <QString>

namespace qv::framework {

// A span handle; 0 when nothing was logged.
int WriteLogStart(const QString &text) noexcept;
void WriteLogInfo(int handle, const QString &text) noexcept;
// status: 0 success, 1 failure.
void WriteLogEnd(int handle, int status) noexcept;

namespace Internal {
void resetLogModule(); // creation is tried once per process; tests start over
}

} // namespace qv::framework
