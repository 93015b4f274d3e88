/*
 * Edits one user's favourites menus in a dialog. The constructor loads every offered function and
 * the user's saved favourites into per-kind lists, and keeps a copy of the favourites. The kind
 * box, the two list widgets and the buttons then edit only those in-memory lists, and each edit
 * redraws the right-hand list through showFavourites. On OK, accept compares the lists with the
 * copy and, if they differ, save deletes, inserts and renumbers rows of t_UserMenuStore in one
 * transaction before the dialog closes.
 */
#include "suite/QAVMenuStore/favouritesdialog.h"

#include "platform/com/comerror.h"
#include "platform/data/connection.h"
#include "platform/ui/messagepresenter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qv::suite {

using namespace qv::platform;

namespace {

const QString kTitle = QStringLiteral("宁伽提示");

// Null, invalid or blank database values all come back as an empty string, so a Null caption and a
// missing one compare equal.
QString text(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? value.toString().trimmed() : QString();
}

// Auto-default is off so that focus never makes one of these buttons react to Enter; only OK, made
// default below, does.
QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

FavouritesDialog::FavouritesDialog(Connection &connection, qint64 userId, const QString &acctName, QWidget *parent)
    : QDialog(parent), m_connection(connection), m_userId(userId)
{
    setObjectName(QStringLiteral("frmMenuStore"));
    setWindowTitle(acctName.isEmpty() ? QStringLiteral("收藏夹定制")
                                      : QStringLiteral("收藏夹定制 - %1").arg(acctName));
    // load runs first and may throw before any widget exists. showKind needs both the loaded lists
    // and the widgets, so it runs last.
    load();
    buildUi();
    showKind();
}

void FavouritesDialog::load()
{
    // Functions are grouped by FDetailFuncType into m_functions[type - 1]; the query's range 1 to
    // 3 keeps that index within kKinds.
    RecordsetPtr rs = m_connection.execute(
        QStringLiteral("select FDetailFuncID, FFuncName, FDetailFuncType, FClassName, FSubFuncID, FClassParam, FFuncType"
                       " from t_FunctionList where FDetailFuncType between 1 and 3 order by FDetailFuncType, FIndex"),
        {});
    for (; !rs->isEof(); rs->moveNext()) {
        Function f;
        f.id = rs->value(0).toInt();
        f.name = text(rs->value(1));
        const QStringList fields{QString::number(f.id), text(rs->value(3)), text(rs->value(4)), text(rs->value(5)),
                                 f.name, text(rs->value(6))};
        // The console splits the launch text at every ";": a field holding one would shift the rest.
        bool clean = true;
        for (const QString &field : fields)
            clean = clean && !field.contains(QLatin1Char(';'));
        // A name such as "A;B" removes that function from the left-hand list, and nothing tells
        // the user why.
        if (!clean)
            continue;
        f.launchText = fields.join(QLatin1Char(';'));
        m_functions[rs->value(2).toInt() - 1] << f;
    }

    // Rows come in kind, then menu order, then inner id, so each kind's list loads in menu order.
    rs = m_connection.execute(QStringLiteral("select FInnerID, FShowCaption, FDoFuncMnuParam, FDetailFuncType"
                                             " from t_UserMenuStore where FUserID = ?"
                                             " order by FDetailFuncType, ForderIndex, FInnerID"),
                              {m_userId});
    for (; !rs->isEof(); rs->moveNext()) {
        const int kind = rs->value(3).toInt();
        if (kind < 1 || kind > kKinds)
            continue;   // not one of the favourites menus: left as it is
        Favourite f;
        f.innerId = rs->value(0).toLongLong();
        f.caption = text(rs->value(1));
        f.launchText = text(rs->value(2));
        // funcId is the launch text's first field and is used to spot duplicates: "105;..." gives
        // 105, and a non-numeric start gives 0.
        f.funcId = f.launchText.section(QLatin1Char(';'), 0, 0).trimmed().toInt();
        m_favourites[kind - 1] << f;
    }
    // m_original keeps the loaded state. changed() compares against it, and save() deletes the
    // original rows that are missing from the edited lists.
    m_original = m_favourites;
}

void FavouritesDialog::buildUi()
{
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("cboKind"));
    m_kind->addItems({QStringLiteral("单据"), QStringLiteral("序时簿"), QStringLiteral("报表")});
    auto *kindLabel = new QLabel(QStringLiteral("类别(&K)："), this);
    kindLabel->setBuddy(m_kind);

    m_functionList = new QListWidget(this);
    m_functionList->setObjectName(QStringLiteral("lstFunctions"));
    m_favouriteList = new QListWidget(this);
    m_favouriteList->setObjectName(QStringLiteral("lstFavourites"));

    m_add = button(QStringLiteral("cmdAdd"), QStringLiteral("添加(&A) >>"), this);
    m_remove = button(QStringLiteral("cmdRemove"), QStringLiteral("<< 删除(&D)"), this);
    m_up = button(QStringLiteral("cmdUp"), QStringLiteral("上移(&U)"), this);
    m_down = button(QStringLiteral("cmdDown"), QStringLiteral("下移(&N)"), this);
    QPushButton *ok = button(QStringLiteral("cmdOK"), QStringLiteral("确定"), this);
    QPushButton *cancel = button(QStringLiteral("cmdCancel"), QStringLiteral("取消"), this);
    ok->setDefault(true);

    auto *middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton *b : {m_add, m_remove, m_up, m_down})
        middle->addWidget(b);
    middle->addStretch();

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("可选功能"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("我的收藏"), this), 0, 2);
    grid->addWidget(m_functionList, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(m_favouriteList, 1, 2);

    auto *top = new QHBoxLayout;
    top->addWidget(kindLabel);
    top->addWidget(m_kind, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grid, 1);
    layout->addLayout(bottom);
    resize(560, 400);

    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] { showKind(); });
    connect(m_functionList, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
    connect(m_favouriteList, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
    connect(m_functionList, &QListWidget::itemDoubleClicked, this, [this] { addSelected(); });
    connect(m_add, &QPushButton::clicked, this, [this] { addSelected(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { removeSelected(); });
    connect(m_up, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { moveSelected(1); });
    connect(ok, &QPushButton::clicked, this, &FavouritesDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &FavouritesDialog::reject);
}

int FavouritesDialog::kindIndex() const
{
    // currentIndex is -1 while the box is empty or unset; clamping keeps every array index within
    // 0 to kKinds - 1.
    return qBound(0, m_kind->currentIndex(), kKinds - 1);
}

void FavouritesDialog::showKind()
{
    // Switching kind rebuilds both lists and selects the first function and the first favourite,
    // so the buttons start usable.
    m_functionList->clear();
    for (const Function &f : m_functions[kindIndex()])
        m_functionList->addItem(f.name);
    if (m_functionList->count() > 0)
        m_functionList->setCurrentRow(0);
    showFavourites(0);
}

void FavouritesDialog::showFavourites(int select)
{
    const QList<Favourite> &list = m_favourites[kindIndex()];
    m_favouriteList->clear();
    for (const Favourite &f : list)
        m_favouriteList->addItem(f.caption);
    // select is clamped to the list: after the last of three rows is removed, select 2 becomes 1.
    // An empty list has no current row, which disables remove and both moves.
    if (!list.isEmpty())
        m_favouriteList->setCurrentRow(qBound(0, select, int(list.size()) - 1));
    updateButtons();
}

void FavouritesDialog::updateButtons()
{
    const int row = m_favouriteList->currentRow();
    const int count = m_favouriteList->count();
    m_add->setEnabled(m_functionList->currentRow() >= 0);
    m_remove->setEnabled(row >= 0);
    // Up needs a row above and down needs a row below: with 3 rows and row 2 current, up is on and
    // down is off.
    m_up->setEnabled(row > 0);
    m_down->setEnabled(row >= 0 && row < count - 1);
}

void FavouritesDialog::addSelected()
{
    const int row = m_functionList->currentRow();
    const QList<Function> &functions = m_functions[kindIndex()];
    if (row < 0 || row >= functions.size())
        return;
    const Function &f = functions.at(row);
    QList<Favourite> &list = m_favourites[kindIndex()];
    // Duplicates are found by function id, not by caption.
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).funcId == f.id) {
            showFavourites(i);   // already a favourite: show it rather than add it twice
            return;
        }
    }
    // A new favourite has innerId 0, which save treats as a row to insert, and it takes the
    // function's name as its caption.
    list << Favourite{0, f.id, f.name, f.launchText};
    showFavourites(int(list.size()) - 1);
}

void FavouritesDialog::removeSelected()
{
    const int row = m_favouriteList->currentRow();
    QList<Favourite> &list = m_favourites[kindIndex()];
    if (row < 0 || row >= list.size())
        return;
    list.removeAt(row);
    // Passing the removed row selects the item that moved up into it, or the new last row when the
    // last one went.
    showFavourites(row);
}

void FavouritesDialog::moveSelected(int delta)
{
    const int row = m_favouriteList->currentRow();
    QList<Favourite> &list = m_favourites[kindIndex()];
    const int target = row + delta;
    if (row < 0 || row >= list.size() || target < 0 || target >= list.size())
        return;
    // The selection follows the moved item to its new row.
    list.swapItemsAt(row, target);
    showFavourites(target);
}

bool FavouritesDialog::changed() const
{
    // The defaulted == compares all four fields and QList compares them in order. A reorder alone
    // therefore counts as a change, and so does removing and re-adding a function, whose innerId
    // becomes 0.
    return m_favourites != m_original;
}

void FavouritesDialog::save()
{
    m_connection.beginTrans();
    try {
        for (int k = 0; k < kKinds; ++k) {
            // First pass: an original row whose innerId is gone from the same kind's list is
            // deleted, for this user only.
            for (const Favourite &old : m_original[k]) {
                const bool kept = std::any_of(m_favourites[k].cbegin(), m_favourites[k].cend(),
                                              [&](const Favourite &f) { return f.innerId == old.innerId; });
                if (!kept)
                    m_connection.execute(QStringLiteral("delete from t_UserMenuStore where FInnerID = ? and FUserID = ?"),
                                         {old.innerId, m_userId});
            }
        }
        // New ids continue from the highest FInnerID in the whole table, not only this user's
        // rows; each insert takes the next one.
        RecordsetPtr rs = m_connection.execute(QStringLiteral("select coalesce(max(FInnerID), 0) from t_UserMenuStore"), {});
        qint64 nextId = rs->value(0).toLongLong();
        // The record set is released before the following statements run on the connection.
        rs.reset();
        // Ids are assigned in a copy. If any statement throws, the dialog's new entries keep
        // innerId 0 and a retry inserts them again.
        auto favourites = m_favourites;
        for (int k = 0; k < kKinds; ++k) {
            for (int i = 0; i < favourites[k].size(); ++i) {
                Favourite &f = favourites[k][i];
                if (f.innerId == 0) {
                    // ForderIndex is the 1-based position within the kind, and FDetailFuncType is
                    // k + 1: the second report favourite gets kind 3 and order 2.
                    f.innerId = ++nextId;
                    m_connection.execute(
                        QStringLiteral("insert into t_UserMenuStore (FInnerID, FUserID, FShowCaption, FDoFuncMnuParam,"
                                       " FDetailFuncType, ForderIndex, FClickCount) values (?, ?, ?, ?, ?, ?, 0)"),
                        {f.innerId, m_userId, f.caption, f.launchText, k + 1, i + 1});
                } else {
                    // Kept rows only get their new position; this dialog cannot change their
                    // caption or launch text.
                    m_connection.execute(QStringLiteral("update t_UserMenuStore set ForderIndex = ?"
                                                        " where FInnerID = ? and FUserID = ?"),
                                         {i + 1, f.innerId, m_userId});
                }
            }
        }
        m_connection.commitTrans();
        // Both lists take the assigned ids, so a later save updates these rows rather than
        // inserting them again.
        m_favourites = favourites;
        m_original = favourites;
    } catch (...) {
        // Any failure undoes the deletes and inserts already run, and the exception goes on to the
        // caller.
        m_connection.rollbackTrans();
        throw;
    }
}

void FavouritesDialog::accept()
{
    // With nothing changed the dialog closes without touching the table, and saved() stays false.
    if (changed()) {
        try {
            // Only ComError is reported here, and the dialog stays open for a retry or Cancel; any
            // other exception leaves accept.
            save();
        } catch (const ComError &e) {
            MessagePresenter::current()->show(QStringLiteral("收藏夹保存失败：%1").arg(e.description()), kTitle,
                                              MessagePresenter::Icon::Critical, MessagePresenter::Buttons::OK);
            return;
        }
        m_saved = true;
    }
    QDialog::accept();
}

} // namespace qv::suite

#include "moc_favouritesdialog.cpp"
