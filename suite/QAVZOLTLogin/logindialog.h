// The edition's login dialog: the user picks an account set of the catalogue and gives a user
// name and password; a refused login shows a message and the dialog stays open for another try.
#pragma once

#include "suite/QAVLogin/acctlogin.h"
#include "suite/common/acctcatalog.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qv::suite {

class LoginDialog : public QDialog
{
    Q_OBJECT
public:
    // Object names of the widgets, for the suite's tests and for automation.
    static constexpr const char *kObjectName = "frmLogin";
    static constexpr const char *kAcctSetBox = "cboAcctSet";
    static constexpr const char *kUserNameEdit = "txtUserName";
    static constexpr const char *kPasswordEdit = "txtPassword";
    static constexpr const char *kOkButton = "cmdOK";
    static constexpr const char *kCancelButton = "cmdCancel";

    LoginDialog(const QList<AcctCatalogEntry> &acctSets, const QString &caller, QWidget *parent = nullptr);

    // The login made when the dialog was accepted.
    const std::optional<AcctLogin> &login() const { return m_login; }

private:
    void tryLogin();
    void tell(const QString &text, bool failure);

    QComboBox *m_acctSets;
    QLineEdit *m_userName;
    QLineEdit *m_password;
    QPushButton *m_ok;
    std::optional<AcctLogin> m_login;
};

} // namespace qv::suite
