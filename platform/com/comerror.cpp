/*
 * Builds the error values the console throws and the text that what() returns.
 */
#include "platform/com/comerror.h"

namespace qv::platform {

ComError::ComError(int number, QString source, QString description)
    : m_number(number), m_source(std::move(source)), m_description(std::move(description))
{
    // The formatted text, such as "[9] QvMain.Collection: …", is kept as UTF-8 in the object so
    // the pointer from what() outlives the call.
    m_what = QStringLiteral("[%1] %2: %3").arg(m_number).arg(m_source, m_description).toUtf8();
}

ComError ComError::withAddedDescription(const QString &addition) const
{
    return ComError(m_number, m_source, m_description + QStringLiteral(" - ") + addition);
}

void raiseError(int number, const QString &source, const QString &description)
{
    throw ComError(number, source, description);
}

} // namespace qv::platform
