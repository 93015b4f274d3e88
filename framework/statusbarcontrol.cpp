/*
 * Builds the status bar's panels from the kPanels table, one sunken, stretched label per entry,
 * and keeps key/label pairs in m_panels in table order. The text and tooltip accessors all go
 * through labelOf, which resolves a 1-based index or a case-insensitive key with panelIndex and
 * raises an error when neither matches. The status bar filters each label's events and reports a
 * mouse release on a label as PanelClick with that panel's index.
 */
#include "framework/statusbarcontrol.h"

#include "platform/com/comerror.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include <iterator>

namespace qv::framework {

namespace {
struct PanelDesign
{
    const char *key;
    const char *text;
    const char *toolTip;
    int stretch;
};
// Keys, design texts and tooltips of the five panels, in index order.
const PanelDesign kPanels[] = {
    {"Status", "就绪", "状态", 4},
    {"Dbname", "公司", "当前账套公司名", 3},
    {"Company", "帐套", "当前账套名", 2},
    {"period", "", "", 1},
    {"User", "", "用户名称", 1},
};
// Keeps the table's length equal to UserPanel, so the enum's indexes match the panels.
static_assert(std::size(kPanels) == StatusBarControl::UserPanel, "one design per named panel");
} // namespace

StatusBarControl::StatusBarControl(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sb"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(4);
    for (const PanelDesign &design : kPanels) {
        auto *label = new QLabel(QString::fromUtf8(design.text), this);
        label->setObjectName(QStringLiteral("sbPanel_") + QString::fromLatin1(design.key));
        label->setToolTip(QString::fromUtf8(design.toolTip));
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        label->setMinimumWidth(60);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        label->installEventFilter(this);
        // Stretch factors 4:3:2:1:1 share the extra width; each panel keeps at least 60 pixels.
        layout->addWidget(label, design.stretch);
        m_panels.append(Panel{QString::fromLatin1(design.key), label});
    }
}

int StatusBarControl::panelIndex(const QVariant &indexOrKey) const
{
    const int type = indexOrKey.metaType().id();
    // A text looks up the key regardless of case: "dbname" gives 2.
    if (type == QMetaType::QString || type == QMetaType::QByteArray) {
        const QString key = indexOrKey.toString();
        for (int i = 0; i < m_panels.size(); ++i) {
            if (m_panels.at(i).key.compare(key, Qt::CaseInsensitive) == 0)
                return i + 1;
        }
        return -1;
    }
    bool ok = false;
    const int index = indexOrKey.toInt(&ok);
    // Anything that does not convert, or falls outside 1 to the panel count, gives -1: 0 and 6
    // both do.
    return ok && index >= 1 && index <= m_panels.size() ? index : -1;
}

QLabel *StatusBarControl::labelOf(const QVariant &indexOrKey) const
{
    const int index = panelIndex(indexOrKey);
    // Unlike panelIndex, every accessor raises IndexOutOfBounds instead of returning -1.
    if (index < 0)
        platform::raiseError(platform::err::IndexOutOfBounds, QStringLiteral("StatusBar"), QStringLiteral("索引超出范围"));
    return m_panels.at(index - 1).label;
}

QString StatusBarControl::panelText(const QVariant &indexOrKey) const
{
    return labelOf(indexOrKey)->text();
}

void StatusBarControl::setPanelText(const QVariant &indexOrKey, const QString &text)
{
    labelOf(indexOrKey)->setText(text);
}

QString StatusBarControl::panelToolTip(const QVariant &indexOrKey) const
{
    return labelOf(indexOrKey)->toolTip();
}

void StatusBarControl::setPanelToolTip(const QVariant &indexOrKey, const QString &text)
{
    labelOf(indexOrKey)->setToolTip(text);
}

QString StatusBarControl::panelKey(int index) const
{
    // Returns an empty key for an index out of range, without raising.
    return index >= 1 && index <= m_panels.size() ? m_panels.at(index - 1).key : QString();
}

bool StatusBarControl::eventFilter(QObject *watched, QEvent *event)
{
    // Any mouse button's release counts. The event goes on to the label, so the filter never
    // swallows it.
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < m_panels.size(); ++i) {
            if (m_panels.at(i).label == watched) {
                emit PanelClick(i + 1);
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qv::framework

#include "moc_statusbarcontrol.cpp"
