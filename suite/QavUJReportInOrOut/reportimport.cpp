#include "suite/QavUJReportInOrOut/reportimport.h"

#include "platform/com/comerror.h"
#include "platform/data/connection.h"
#include "platform/ui/messagepresenter.h"
#include "suite/QavUJReportInOrOut/reportdefinition.h"
#include "suite/common/loginprops.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace qv::suite {

using namespace qv::platform;

namespace {

const QString kImportSource = QStringLiteral("QavUJReportInOrOut.clsMain");
const QString kTitle = QStringLiteral("宁伽提示");

// The value of a key of the property string after its braced connection string; keys ignore case.
QString propValue(const QString &props, const QString &key)
{
    const qsizetype close = props.indexOf(QLatin1Char('}'));
    const QStringList pairs = props.mid(close + 1).split(QLatin1Char(';'));
    for (const QString &pair : pairs) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq > 0 && pair.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return pair.mid(eq + 1).trimmed();
    }
    return QString();
}

void showMessage(const QString &text, MessagePresenter::Icon icon)
{
    MessagePresenter::current()->show(text, kTitle, icon, MessagePresenter::Buttons::OK);
}

QString pickFile(const QString &startDir)
{
    QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("选择报表定义文件"), startDir,
                       QStringLiteral("报表定义文件 (*.json);;所有文件 (*)"));
    dialog.setObjectName(QStringLiteral("dlgImportFile"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

bool ReportImport::Import(const QString &props, const QString &appDir)
{
    m_hasChanged = false;
    const QString connectionString = connectionStringInBraces(props, kImportSource);
    const qint32 userId = propValue(props, QStringLiteral("UserID")).toInt();

    const QString path = pickFile(QDir(appDir).exists() && !appDir.isEmpty() ? appDir : QDir::homePath());
    if (path.isEmpty())
        return false;

    QList<ReportDefinition> reports;
    try {
        reports = readReportDefinitions(path);
    } catch (const ComError &e) {
        showMessage(QStringLiteral("报表定义文件有误，没有导入任何报表。\n%1").arg(e.description()),
                    MessagePresenter::Icon::Critical);
        return false;
    }

    try {
        Connection connection;
        connection.open(connectionString);
        const auto existing = existingReports(connection, reports);
        if (!existing.isEmpty()) {
            QStringList lines;
            for (const auto &[id, name] : existing)
                lines << QStringLiteral("%1 %2").arg(id).arg(name);
            const int answer = MessagePresenter::current()->show(
                QStringLiteral("以下报表已经存在，是否覆盖？\n%1").arg(lines.join(QLatin1Char('\n'))), kTitle,
                MessagePresenter::Icon::Question, MessagePresenter::Buttons::YesNo);
            if (answer != MessagePresenter::Yes)
                return false;
        }
        writeReportDefinitions(connection, reports, userId);
    } catch (const ComError &e) {
        showMessage(QStringLiteral("报表导入失败，没有导入任何报表。\n%1").arg(e.description()),
                    MessagePresenter::Icon::Critical);
        return false;
    }
    m_hasChanged = true;
    showMessage(QStringLiteral("成功导入 %1 张报表。").arg(reports.size()), MessagePresenter::Icon::Information);
    return true;
}

} // namespace qv::suite

#include "moc_reportimport.cpp"
