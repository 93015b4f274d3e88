// The home page: the main window's first child window, captioned "主界面". This first version
// shows the page's frame; its links, report list, information board and analysis panels come later.
#pragma once

#include "framework/homepagehost.h"

#include <QPointer>

namespace qv::platform {
class CommandBar;
}

namespace qv::homepage {

class dlgDataFlow : public framework::HomePage
{
    Q_OBJECT
public:
    explicit dlgDataFlow(QWidget *parent = nullptr);
    ~dlgDataFlow() override;

    void setInitialized(bool initialized) override { m_bInitialized = initialized; }
    void setDoFuncFinished(bool finished) override { m_DoFuncFinished = finished; }
    bool doFuncFinished() const { return m_DoFuncFinished; }
    void SetReport() override;
    void imgImport_Click() override;
    QObject *toolBar() const override;
    // The auto-refresh settings dialog.
    Q_INVOKABLE void ShowRefreshDialog();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Form_Activate();

    platform::CommandBar *m_bar = nullptr;
    bool m_bInitialized = false;
    bool m_DoFuncFinished = true;
    bool m_built = false;
};

// Registers the home page with the main window.
void registerHomePage();

} // namespace qv::homepage
