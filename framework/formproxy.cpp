/*
 * Each setter stores the new value before emitting PropertyChanged with the property's name, so a
 * receiver that reads the getter gets the value just set; the two Fire methods re-emit the main
 * window's band and tool click as signals.
 */
#include "framework/formproxy.h"

namespace qv::framework {

void ThisForm::setCaption(const QString &caption)
{
    m_caption = caption;
    emit PropertyChanged(QStringLiteral("Caption"));
}

void ThisForm::setToolBar(QObject *toolBar)
{
    m_toolBar = toolBar;
    emit PropertyChanged(QStringLiteral("ToolBar"));
}

void ThisForm::setStatusString(const QString &text)
{
    m_statusString = text;
    emit PropertyChanged(QStringLiteral("StatusString"));
}

void ThisForm::setIcon(const QIcon &icon)
{
    m_icon = icon;
    emit PropertyChanged(QStringLiteral("Icon"));
}

void ThisForm::clearForUnload()
{
    // Caption and status text are kept; only the toolbar and icon are dropped.
    m_toolBar = nullptr;
    m_icon = QIcon();
}

void ThisForm::FireBandEvent(QObject *band)
{
    emit BandEvent(band);
}

void ThisForm::FireToolBarClick(QObject *tool)
{
    bool use = false;
    emit ToolBarClick(tool, &use);
}

} // namespace qv::framework

#include "moc_formproxy.cpp"
