/*
 * GLData reads every row of t_SystemProfile from the session's account set into a GLSystemProfile
 * it owns, on first use or when Refresh is asked to reload; lookups are then answered from memory,
 * so changes made in the database after a load stay unseen until the next reload.
 */
#include "suite/QAVWYCGLView/gldata.h"

#include "suite/QAVConnection/acctsession.h"

namespace qv::suite {

using namespace qv::platform;

namespace {

const QString kSource = QStringLiteral("QAVWYCGLView.GLData");

// A value that is missing, Null or not an integer after trimming, such as "12x", yields 0, so an
// unset value cannot be told apart from a stored 0.
int intValue(const GLSystemProfile &profile, const char *key)
{
    bool ok = false;
    const int value = profile.GetSystemProfile(QStringLiteral("GL"), QLatin1String(key)).toString().trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

QString GLSystemProfile::companyName() const
{
    return GetSystemProfile(QStringLiteral("General"), QStringLiteral("CompanyName"), QString()).toString();
}

QVariant GLSystemProfile::GetSystemProfile(const QString &section, const QString &key,
                                           const QVariant &defaultValue) const
{
    const auto it = m_values.constFind({section, key});
    if (it == m_values.constEnd() || it->isNull())
        return defaultValue;
    return *it;
}

int GLSystemProfile::glGetCurrentYear() const
{
    return intValue(*this, "CurrentYear");
}

int GLSystemProfile::glGetCurrentPeriod() const
{
    return intValue(*this, "CurrentPeriod");
}

GLData::GLData() : m_profile(new GLSystemProfile(this)) {}

void GLData::load()
{
    AcctConnectionPtr connection = openAcctSet(sessionPropsString(kSource), kSource);
    RecordsetPtr rows = connection->execute(QStringLiteral("SELECT FCategory, FKey, FValue FROM t_SystemProfile"));
    GLSystemProfile::Values values;
    for (; !rows->isEof(); rows->moveNext())
        values.insert({rows->value(0).toString(), rows->value(1).toString()}, rows->value(2));
    m_profile->setValues(std::move(values));
    // Set only after the values are stored, so if anything before it throws, m_loaded stays false
    // and the next access tries again.
    m_loaded = true;
}

QObject *GLData::systemProfile()
{
    if (!m_loaded)
        load();
    return m_profile;
}

bool GLData::Refresh(bool &reload)
{
    if (reload || !m_loaded)
        load();
    return true;
}

} // namespace qv::suite

#include "moc_gldata.cpp"
