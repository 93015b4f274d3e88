// The auto-refresh dialog "自动刷新设置": the user switches the information board's auto-refresh
// off or sets its interval in minutes; a confirmed choice is stored and applied to the running page.
#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qv::homepage {

class RefreshTicker;

class frmRefresh : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(bool OK READ OK WRITE setOK)
public:
    // ticker: the home page's timer, period and count; null when there is no page to apply to. The
    // dialog holds it through a guard: a page closed meanwhile only misses the new setting, which
    // it reads again at its next load.
    explicit frmRefresh(RefreshTicker *ticker, QWidget *parent = nullptr);
    ~frmRefresh() override;

    bool OK() const { return m_ok; }
    void setOK(bool ok) { m_ok = ok; }

    // Closing by the close box or Esc saves nothing.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void Form_Load();
    void optNotRef_Click();
    void optRef_Click();
    void cmdOK_Click();
    bool ValidateInput();

    QPointer<RefreshTicker> m_ticker;
    QRadioButton *optNotRef = nullptr;
    QRadioButton *optRef = nullptr;
    QLineEdit *txtValue = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;
    bool m_ok = false;
    bool m_centred = false;
};

} // namespace qv::homepage
