// The main window's status bar: five text panels reached by 1-based index or by key, each with a
// tooltip; a click on a panel is reported with its index. Components reach it late-bound.
#pragma once

#include <QList>
#include <QWidget>

class QLabel;

namespace qv::framework {

class StatusBarControl : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int PanelCount READ panelCount)
public:
    // The panels by 1-based index, named by what each shows (the keys are the design's own:
    // "Dbname" shows the company, "Company" the account set).
    enum PanelIndex : int {
        StatusTextPanel = 1,  // key "Status": the status text of the active window
        CompanyPanel = 2,     // key "Dbname": the company name
        AcctSetPanel = 3,     // key "Company": the account set's name
        PeriodPanel = 4,      // key "period": the inventory period
        UserPanel = 5,        // key "User": the user name; a click on it logs in again
    };

    explicit StatusBarControl(QWidget *parent = nullptr);

    int panelCount() const { return int(m_panels.size()); }
    // A panel by 1-based index (a number) or by key (a text); -1 when there is none.
    Q_INVOKABLE int panelIndex(const QVariant &indexOrKey) const;
    Q_INVOKABLE QString panelText(const QVariant &indexOrKey) const;
    Q_INVOKABLE void setPanelText(const QVariant &indexOrKey, const QString &text);
    Q_INVOKABLE QString panelToolTip(const QVariant &indexOrKey) const;
    Q_INVOKABLE void setPanelToolTip(const QVariant &indexOrKey, const QString &text);
    QString panelKey(int index) const;

signals:
    void PanelClick(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Panel
    {
        QString key;
        QLabel *label;
    };
    QLabel *labelOf(const QVariant &indexOrKey) const;
    QList<Panel> m_panels;
};

} // namespace qv::framework
