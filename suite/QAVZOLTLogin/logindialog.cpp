/*
 * The dialog lists the catalogue's account sets with each id as item data, and the OK button runs
 * tryLogin. tryLogin checks the choice and the user name, calls logIn, and then either stores the
 * AcctLogin and accepts or shows the error and stays open. The caller reads login() after exec;
 * only a successful try sets it.
 */
#include "suite/QAVZOLTLogin/logindialog.h"

#include "platform/com/comerror.h"
#include "platform/ui/messagepresenter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::suite {

using namespace qv::platform;

namespace {
const QString kDialogSource = QStringLiteral("QAVZOLTLogin.clsLogin");
const QString kMessageTitle = QStringLiteral("宁伽提示");
}

LoginDialog::LoginDialog(const QList<AcctCatalogEntry> &acctSets, const QString &caller, QWidget *parent)
    : QDialog(parent)
    , m_acctSets(new QComboBox(this))
    , m_userName(new QLineEdit(this))
    , m_password(new QLineEdit(this))
    , m_ok(new QPushButton(QStringLiteral("登录"), this))
{
    setObjectName(QLatin1String(kObjectName));
    setWindowTitle(caller.isEmpty() ? QStringLiteral("系统登录") : QStringLiteral("系统登录 - ") + caller);
    setModal(true);

    m_acctSets->setObjectName(QLatin1String(kAcctSetBox));
    for (const AcctCatalogEntry &entry : acctSets)
        m_acctSets->addItem(entry.name, entry.id);
    m_userName->setObjectName(QLatin1String(kUserNameEdit));
    m_userName->setMaxLength(80);
    m_password->setObjectName(QLatin1String(kPasswordEdit));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(128);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("账套(&A)："), m_acctSets);
    form->addRow(QStringLiteral("用户名(&U)："), m_userName);
    form->addRow(QStringLiteral("密码(&P)："), m_password);

    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QLatin1String(kCancelButton));
    m_ok->setObjectName(QLatin1String(kOkButton));
    m_ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &LoginDialog::tryLogin);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_userName->setFocus();
}

void LoginDialog::tell(const QString &text, bool failure)
{
    MessagePresenter::current()->show(text, kMessageTitle,
                                      failure ? MessagePresenter::Icon::Critical : MessagePresenter::Icon::Exclamation,
                                      MessagePresenter::Buttons::OK);
}

void LoginDialog::tryLogin()
{
    // The index is -1 when the catalogue is empty, because the combo box then has no items.
    if (m_acctSets->currentIndex() < 0) {
        tell(QStringLiteral("请选择要登录的账套。"), false);
        m_acctSets->setFocus();
        return;
    }
    // Only this emptiness test trims; logIn gets the name exactly as typed, so " admin" keeps its
    // leading space.
    if (m_userName->text().trimmed().isEmpty()) {
        tell(QStringLiteral("请输入用户名。"), false);
        m_userName->setFocus();
        return;
    }
    try {
        m_login = logIn(m_acctSets->currentData().toInt(), m_userName->text(), m_password->text(), kDialogSource);
        m_password->clear();
        accept();
    } catch (const ComError &e) {
        // The message never repeats what was typed as the password.
        m_login.reset();
        m_password->clear();
        // A plain refusal gets the exclamation icon and moves the focus back to the password; any
        // other error code gets the critical icon and leaves the focus where it was.
        const bool refused = e.number() == loginerr::Refused;
        tell(e.description(), !refused);
        if (refused)
            m_password->setFocus();
    }
}

} // namespace qv::suite

#include "moc_logindialog.cpp"
