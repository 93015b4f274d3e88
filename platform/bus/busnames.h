// Names under which the console serves the session bus.
#pragma once

#include <QString>

namespace qv::platform::bus {

inline const QString kServiceName = QStringLiteral("com.quorvel.QAVZOLTRptMain");
inline const QString kMainServicePath = QStringLiteral("/QVMainService");
inline const QString kClsMainPath = QStringLiteral("/clsMain");
inline const QString kLoginHelperPath = QStringLiteral("/QVLoginHelper");
inline const QString kInstancePath = QStringLiteral("/Instance");
inline const QString kInstanceInterface = QStringLiteral("com.quorvel.QAVZOLTRptMain.Instance");

} // namespace qv::platform::bus
