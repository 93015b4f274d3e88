#include "homepage/dlgdataflow.h"

#include "framework/globals.h"
#include "platform/ui/commandbar.h"
#include "platform/ui/formsregistry.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace qv::homepage {

using namespace qv::platform;

dlgDataFlow::dlgDataFlow(QWidget *parent) : HomePage(parent)
{
    setObjectName(QStringLiteral("dlgDataFlow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("主界面"));
    FormsRegistry::instance().add(this);
    m_bar = new CommandBar(this);
    m_bar->setObjectName(QStringLiteral("Bar"));

    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *banner = new QLabel(QStringLiteral("宁伽QAV锐阁版曜岚报表"), page);
    banner->setObjectName(QStringLiteral("lblBanner"));
    banner->setAlignment(Qt::AlignCenter);
    QFont font = banner->font();
    font.setPointSize(font.pointSize() * 2);
    banner->setFont(font);
    layout->addStretch();
    layout->addWidget(banner);
    layout->addStretch();
    setWidget(page);
}

dlgDataFlow::~dlgDataFlow()
{
    framework::gHomePageActive = false;
}

QObject *dlgDataFlow::toolBar() const
{
    return m_bar;
}

void dlgDataFlow::SetReport() {}

void dlgDataFlow::imgImport_Click() {}

void dlgDataFlow::ShowRefreshDialog() {}

void dlgDataFlow::showEvent(QShowEvent *event)
{
    HomePage::showEvent(event);
    if (!m_built)
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void dlgDataFlow::Form_Activate()
{
    // The first build runs once the page is shown maximised; until then the console may not close.
    if (m_built || !isMaximized())
        return;
    m_built = true;
    framework::gHomePageReady = true;
}

void registerHomePage()
{
    framework::setHomePageFactory([] { return new dlgDataFlow; });
}

} // namespace qv::homepage
