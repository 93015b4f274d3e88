// The report settings dialog "报表设置": the user chooses which common reports and owner's reports
// the home page's report list shows, and in which order, by moving rows between two lists; saves
// the choice or restores the default set.
#pragma once

#include "platform/com/comerror.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

namespace qv::platform {
class SpreadGrid;
}

namespace qv::homepage {

class frmReportSet : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(bool HasSaved READ HasSaved)
public:
    // Loads both lists; a failure to read them is shown once the dialog is shown, which then closes.
    explicit frmReportSet(QWidget *parent = nullptr);
    ~frmReportSet() override;

    // The lists were changed here (moves or a reset), and a save succeeded or a reset ran.
    bool HasSaved() const { return m_bChanged && m_bSaved; }

    // Closing by the close box or the exit button asks first when moves are not saved.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    // The dialog has no cancel button: Esc does nothing.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void Form_Load();
    bool Form_Unload();   // False keeps the dialog open
    void InitGrid(platform::SpreadGrid *grid);
    bool LoadGrid(bool hidden, platform::SpreadGrid *grid);
    void MoveRow(bool toRight, int row);
    void FindInGrid(bool left, const QString &text);
    bool SaveSettings();

    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdAddAll_Click();
    void cmdDeleteAll_Click();
    void cmdReset_Click();
    bool cmdOK_Click();   // True when saved
    void fpLeft_DblClick();
    void fpRight_DblClick();
    // Reloads both lists; on failure tells the user and closes, since the lists no longer show the tables.
    void reloadLists();
    void closeAfterLoadFailure();

    QLineEdit *txtLeft = nullptr;
    QLineEdit *txtRight = nullptr;
    platform::SpreadGrid *fpLeft = nullptr;
    platform::SpreadGrid *fpRight = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdAddAll = nullptr;
    QPushButton *cmdDeleteAll = nullptr;
    QPushButton *cmdReset = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

    bool m_bDirty = false;
    bool m_bChanged = false;
    bool m_bSaved = false;
    std::optional<platform::ComError> m_loadError;   // shown when the dialog is shown
    bool m_centred = false;
    bool m_closingAfterFailure = false;
    // What the last failed save left behind, for its message.
    bool m_accountSetLeftChanged = false;
};

} // namespace qv::homepage
