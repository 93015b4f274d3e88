#include "suite/QavUJReportInOrOut/reportimport.h"

#include "platform/com/comerror.h"
#include "platform/data/connection.h"
#include "platform/ui/messagepresenter.h"
#include "suite/QavUJReportInOrOut/reportdefinition.h"
#include "suite/common/loginprops.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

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

// The columns of the toolkit's file model after the name.
enum FileColumn { kSizeColumn = 1, kTypeColumn, kDateColumn };

// The dialog's file list in the application's language. The toolkit's file model writes a file's
// size, names a folder's type and writes the modification time in the system's language (under the
// C locale in English); here all three follow the application's locale, the folder's name from the
// toolkit's own catalogue.
class LocalisedFileList : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == kSizeColumn && !files->isDir(source))
            return QLocale().formattedDataSize(files->size(source));
        if (index.column() == kTypeColumn && files->isDir(source))
            return QCoreApplication::translate("QFileDialog", "Folder");
        if (index.column() == kDateColumn) {
            // A 24-hour time: the short time format of some locales holds a day-period letter that
            // the toolkit does not fill in.
            const QLocale locale;
            return locale.toString(files->lastModified(source),
                                   locale.dateFormat(QLocale::ShortFormat) + QStringLiteral(" HH:mm"));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

QString pickFile(const QString &startDir)
{
    QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("选择报表定义文件"), startDir,
                       QStringLiteral("报表定义文件 (*.json);;所有文件 (*)"));
    dialog.setObjectName(QStringLiteral("dlgImportFile"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new LocalisedFileList(&dialog));
    // Sizes, types and times are shown whole, however long they are in the language.
    if (auto *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        for (int column : {kSizeColumn, kTypeColumn, kDateColumn})
            list->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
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
