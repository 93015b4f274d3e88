// The voucher editors of the suite (entry and checking), hosted by the console in a child window.
// They show which key reached them last: the console turns keypad plus into F12 for these two
// controls, which use F12 to step to the next voucher line.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;

namespace qv::suite {

class VoucherEdit : public QWidget
{
    Q_OBJECT
    // Qt key code of the last key press that reached the editor (0 before any).
    Q_PROPERTY(int LastKey READ lastKey)
    // The same as shown on the editor ("F12", "Num++", ...).
    Q_PROPERTY(QString LastKeyText READ lastKeyText)
    // The latest window messages received, in order.
    Q_PROPERTY(QStringList Messages READ messages)

public:
    // caption: the window caption reported on Show ("凭证录入", "凭证审核").
    explicit VoucherEdit(const QString &caption, QWidget *parent = nullptr);

    Q_INVOKABLE bool Show(QObject *thisForm, const QVariant &arg = QVariant());
    Q_INVOKABLE void NotifyMessage(const QString &msg);
    Q_INVOKABLE void NotifyMessage(const QString &msg, QVariant &cancel, QVariant &mode);

    int lastKey() const { return m_lastKey; }
    QString lastKeyText() const;
    QStringList messages() const { return m_messages; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rememberMessage(const QString &msg);
    QString m_caption;
    QLabel *m_lastKeyLabel;
    int m_lastKey = 0;
    Qt::KeyboardModifiers m_lastModifiers;
    static constexpr int kMaxMessages = 50;
    QStringList m_messages;
};

class VoucherEntry : public VoucherEdit
{
    Q_OBJECT
public:
    VoucherEntry() : VoucherEdit(QStringLiteral("凭证录入")) {}
};

class VoucherCheck : public VoucherEdit
{
    Q_OBJECT
public:
    VoucherCheck() : VoucherEdit(QStringLiteral("凭证审核")) {}
};

} // namespace qv::suite
