/*
 * Builds and shows a modal about dialog with title, version and description labels and an OK
 * button. The version comes from the given application object when it reports one, otherwise from
 * the suite's constant.
 */
#include "suite/QAVAboutLib/about.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::suite {

namespace {

const QString kProductTitle = QStringLiteral("宁伽QAV锐阁版曜岚报表");
const QString kSuiteVersion = QStringLiteral("1.0");

// Each label is centred, wraps long text and carries the given object name.
QLabel *label(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignHCenter);
    l->setWordWrap(true);
    return l;
}

} // namespace

void About::Show(QObject *app)
{
    QString version = kSuiteVersion;
    // qobject_cast yields null for a null argument or any object that is not an application,
    // leaving the suite version; an empty application version also keeps it.
    if (auto *application = qobject_cast<QCoreApplication *>(app)) {
        if (!application->applicationVersion().isEmpty())
            version = application->applicationVersion();
    }

    // The dialog lives on the stack, so its child layout, labels and buttons go with it when Show
    // returns; with no active window it has no parent.
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("frmAbout"));
    dialog.setWindowTitle(QStringLiteral("关于 %1").arg(kProductTitle));
    auto *layout = new QVBoxLayout(&dialog);
    QLabel *title = label(QStringLiteral("lblTitle"), kProductTitle, &dialog);
    QFont font = title->font();
    // A 9-point font becomes 13.5 points.
    font.setPointSizeF(font.pointSizeF() * 1.5);
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    layout->addWidget(label(QStringLiteral("lblVersion"), QStringLiteral("版本 %1").arg(version), &dialog));
    layout->addWidget(label(QStringLiteral("lblDescription"),
                            QStringLiteral("老板的经营看板：一眼看清今日收付、订单执行、库存与经营分析，"
                                           "并从这里打开套件的单据、序时簿和报表。"),
                            &dialog));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.setMinimumWidth(360);
    // Blocks until OK is pressed or the dialog is closed.
    dialog.exec();
}

} // namespace qv::suite

#include "moc_about.cpp"
