#include "platform/data/dataerror.h"

#include <QSqlError>

namespace qv::platform {

namespace {
constexpr int kStatementStartLength = 120;
}

QString statementStart(const QString &statement)
{
    QString text = statement.simplified();
    if (text.size() > kStatementStartLength)
        text = text.left(kStatementStartLength) + QStringLiteral("...");
    return text;
}

ComError databaseError(const QString &source, const QSqlError &error, const QString &statement)
{
    bool numeric = false;
    int number = error.nativeErrorCode().trimmed().toInt(&numeric);
    if (!numeric || number == 0)
        number = dataerr::Unspecified;
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("数据库操作失败");
    if (!statement.trimmed().isEmpty())
        text += QStringLiteral(" [") + statementStart(statement) + QLatin1Char(']');
    return ComError(number, source, text);
}

} // namespace qv::platform
