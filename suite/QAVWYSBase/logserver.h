// The suite's operation log, "QAVWYSBase.LogServer": one row per logged operation in the account
// set's table t_OperationLog (created when missing), with the time, the user of the login, the
// machine and address, the function code, the kind of operation and a caption.
#pragma once

#include "platform/com/componentplugin.h"

namespace qv::suite {

class LogServer : public QObject
{
    Q_OBJECT
public:
    // Appends a row. Only the user's id and name are taken from the login property string; the
    // string itself (which names the database) is never stored.
    Q_INVOKABLE void WriteLog(const QString &props, const QString &code, qint32 kind, const QString &caption,
                              const QString &machine, const QString &ip);
};

} // namespace qv::suite
