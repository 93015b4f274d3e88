/*
 * Lets the user pick which reports the home page lists by moving rows between two grids: fpLeft
 * holds rows loaded with hidden=true and fpRight rows loaded with hidden=false. Only the right
 * grid's rows are saved, top to bottom, through SaveReportRows; the reset button replaces both
 * lists with ResetReportRows and reloads them. A load failure in the constructor is kept in
 * m_loadError and reported only after the first show, which then closes the dialog. m_bDirty makes
 * a close ask about unsaved moves, and HasSaved needs both m_bChanged and m_bSaved.
 */
#include "homepage/frmreportset.h"

#include "framework/foundation.h"
#include "framework/mdimain.h"
#include "framework/shared.h"
#include "homepage/refreshinterval.h"
#include "homepage/reportsettingsstore.h"
#include "platform/ui/messagepresenter.h"
#include "platform/ui/spreadgrid.h"

#include <QApplication>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace qv::homepage {

using platform::MessagePresenter;
using platform::SpreadGrid;

namespace {

// Message texts; kAccountSetLeftChanged is added after a save or reset failure whose outcome is
// AccountSetLeftChanged.
const QString kSaved = QStringLiteral("保存成功!");
const QString kSaveFailed = QStringLiteral("保存失败!");
const QString kAskReset = QStringLiteral("是否确认恢复为默认设置?");
const QString kAskSave = QStringLiteral("数据已改动,是否保存?");
const QString kLoadFailed = QStringLiteral("读取报表列表失败!");
const QString kResetFailed = QStringLiteral("恢复默认设置失败!");
const QString kAccountSetLeftChanged = QStringLiteral("账套中的报表设置已改动，未能恢复原状，请再次保存。");

// Each report row carries five texts: grid columns 1 to 5 hold ReportRow::columns[0] to [4], and
// InitGrid hides columns 2 to 5.
constexpr int kColumns = 5;

// Runs a handler of a control's event: no error leaves it; an unexpected one goes to the error reporter.
void guarded(const std::function<void()> &handler)
{
    // Only std::exception is caught, and a handler's return value is dropped, so cmdOK_Click's
    // bool is lost when called from here.
    try {
        handler();
    } catch (const std::exception &e) {
        framework::gErrHandler().reportError(e);
    }
}

// The error's description goes on a second line, and the message stays alone when the description
// is empty.
QString withReason(const QString &message, const platform::ComError &error)
{
    return error.description().isEmpty() ? message : message + QLatin1Char('\n') + error.description();
}

} // namespace

// buildControls must run before Form_Load, which styles and fills fpLeft and fpRight.
frmReportSet::frmReportSet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReportSet"));
    setWindowTitle(QStringLiteral("报表设置"));
    setModal(true);
    buildControls();
    Form_Load();
}

frmReportSet::~frmReportSet() = default;

void frmReportSet::buildControls()
{
    // Every button is made non-default, so Enter never clicks one.
    auto makeButton = [this](const char *name, const QString &caption) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        // No default button: Enter in a search box does nothing.
        button->setAutoDefault(false);
        button->setDefault(false);
        return button;
    };
    // box and grid are passed by reference so each call sets the matching txt and fp members.
    auto makeList = [this](const char *frameName, const QString &title, const char *labelName,
                           const QString &labelText, const char *boxName, const char *gridName,
                           QLineEdit *&box, SpreadGrid *&grid) {
        auto *frame = new QGroupBox(title, this);
        frame->setObjectName(QString::fromLatin1(frameName));
        auto *label = new QLabel(labelText, frame);
        label->setObjectName(QString::fromLatin1(labelName));
        box = new QLineEdit(frame);
        box->setObjectName(QString::fromLatin1(boxName));
        label->setBuddy(box);
        grid = new SpreadGrid(frame);
        grid->setObjectName(QString::fromLatin1(gridName));
        grid->setUnitType(SpreadGrid::UnitNormal); // widths in characters, heights in points
        auto *layout = new QGridLayout(frame);
        layout->addWidget(label, 0, 0);
        layout->addWidget(box, 0, 1);
        layout->addWidget(grid, 1, 0, 1, 2);
        return frame;
    };

    QGroupBox *fraLeft = makeList("fraLeft", QStringLiteral("未加入报表"), "Label1", QStringLiteral("查找(&V)："),
                                  "txtLeft", "fpLeft", txtLeft, fpLeft);
    QGroupBox *frame1 = makeList("Frame1", QStringLiteral("已添加报表"), "Label2", QStringLiteral("查找(&X)："),
                                 "txtRight", "fpRight", txtRight, fpRight);
    cmdAdd = makeButton("cmdAdd", QStringLiteral("添加(&A) >"));
    cmdDelete = makeButton("cmdDelete", QStringLiteral("< 移除(&D)"));
    cmdAddAll = makeButton("cmdAddAll", QStringLiteral("全部添加(&Q)>>"));
    cmdDeleteAll = makeButton("cmdDeleteAll", QStringLiteral("<<全部移除(&P)"));
    cmdReset = makeButton("cmdReset", QStringLiteral("恢复为默认设置(&L)"));
    cmdOK = makeButton("cmdOK", QStringLiteral("保存(&S)"));
    cmdExit = makeButton("cmdExit", QStringLiteral("退出(&E)"));

    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("SSTab1"));
    auto *page = new QWidget(tabs);
    auto *moves = new QVBoxLayout;
    moves->addStretch();
    for (QPushButton *button : {cmdAdd, cmdDelete, cmdAddAll, cmdDeleteAll})
        moves->addWidget(button);
    moves->addStretch();
    auto *pageLayout = new QHBoxLayout(page);
    pageLayout->addWidget(fraLeft, 1);
    pageLayout->addLayout(moves);
    pageLayout->addWidget(frame1, 1);
    tabs->addTab(page, QStringLiteral("报表设置"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdReset);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    setFixedSize(760, 500);

    // Clicks and double-clicks go through guarded; the exit button calls reject, which guards its
    // own prompt.
    connect(cmdAdd, &QPushButton::clicked, this, [this] { guarded([this] { cmdAdd_Click(); }); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { guarded([this] { cmdDelete_Click(); }); });
    connect(cmdAddAll, &QPushButton::clicked, this, [this] { guarded([this] { cmdAddAll_Click(); }); });
    connect(cmdDeleteAll, &QPushButton::clicked, this, [this] { guarded([this] { cmdDeleteAll_Click(); }); });
    connect(cmdReset, &QPushButton::clicked, this, [this] { guarded([this] { cmdReset_Click(); }); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { guarded([this] { cmdOK_Click(); }); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { reject(); });
    connect(fpLeft, &SpreadGrid::DblClick, this, [this] { guarded([this] { fpLeft_DblClick(); }); });
    connect(fpRight, &SpreadGrid::DblClick, this, [this] { guarded([this] { fpRight_DblClick(); }); });
    // The search runs on every edit with trimmed text; it is not guarded because FindInGrid
    // swallows its own errors.
    connect(txtLeft, &QLineEdit::textChanged, this, [this](const QString &text) { FindInGrid(true, TrimBlanks(text)); });
    connect(txtRight, &QLineEdit::textChanged, this,
            [this](const QString &text) { FindInGrid(false, TrimBlanks(text)); });
}

// Errors are stored, not shown, because the dialog is not yet visible; a std::exception becomes a
// ComError with InvalidCall and its what() text.
void frmReportSet::Form_Load()
{
    if (framework::MDIMain *main = framework::MDIMain::existing())
        setWindowIcon(main->windowIcon());
    m_bDirty = m_bChanged = m_bSaved = false;
    try {
        framework::InitGridStyle(fpLeft);
        framework::InitGridStyle(fpRight);
        InitGrid(fpLeft);
        InitGrid(fpRight);
        LoadGrid(true, fpLeft);
        LoadGrid(false, fpRight);
    } catch (const platform::ComError &e) {
        m_loadError = e;
    } catch (const std::exception &e) {
        m_loadError = platform::ComError(platform::err::InvalidCall, QString(), QString::fromLocal8Bit(e.what()));
    }
}

// Centring happens only on the first show, on the primary screen's available area.
void frmReportSet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_centred) {
        m_centred = true;
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    // The close is queued with a zero timer so it runs after the show has finished instead of
    // inside it.
    if (m_loadError)
        QTimer::singleShot(0, this, [this] { closeAfterLoadFailure(); });
}

// Cancel and Esc are accepted here, so QDialog never turns them into reject.
void frmReportSet::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel) || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The flag stops a second report; calling QDialog::reject directly, and the flag checked in
// reject, skip the unsaved-changes prompt.
void frmReportSet::closeAfterLoadFailure()
{
    if (m_closingAfterFailure || !m_loadError)
        return;
    m_closingAfterFailure = true;
    framework::ShowMsg(withReason(kLoadFailed, *m_loadError), false);
    QDialog::reject();
}

// Column 1 gets the header at row 0 and a width of 26 characters; columns 2 to kColumns over all
// rows (-1) are hidden as one block.
void frmReportSet::InitGrid(SpreadGrid *grid)
{
    grid->setMaxCols(kColumns);
    grid->SetText(1, 0, QStringLiteral("报表名称"));
    grid->SetColWidth(1, 26);
    grid->setBlockMode(true);
    grid->setTargetCol(2);
    grid->setTargetCol2(kColumns);
    grid->setTargetRow(-1);
    grid->setTargetRow2(-1);
    grid->setColHidden(true);
    grid->setBlockMode(false);
}

// Grid row r + 1 receives entry r; a nullopt read returns false and leaves the grid untouched.
bool frmReportSet::LoadGrid(bool hidden, SpreadGrid *grid)
{
    // Every row is read before the grid is touched, so a failure leaves the grid as it was.
    const std::optional<QList<ReportRow>> rows = ReadReportRows(hidden);
    if (!rows)
        return false;
    grid->setMaxRows(int(rows->size()));
    for (int r = 0; r < rows->size(); ++r)
        for (int c = 0; c < kColumns; ++c)
            grid->SetText(c + 1, r + 1, rows->at(r).columns[size_t(c)]);
    return true;
}

// Copies the row's five cells, removes it from the source and appends it after the target's last
// row; e.g. left 3 rows, right 2, MoveRow(true, 2) leaves left 2 rows and puts the old left row 2
// at right row 3. A row outside 1..maxRows, such as an active row of 0, does nothing.
void frmReportSet::MoveRow(bool toRight, int row)
{
    SpreadGrid *source = toRight ? fpLeft : fpRight;
    SpreadGrid *target = toRight ? fpRight : fpLeft;
    if (source->maxRows() < 1 || row < 1 || row > source->maxRows())
        return;
    QStringList values;
    for (int c = 1; c <= kColumns; ++c)
        values << source->cellText(c, row);
    source->DeleteRows(row, 1);
    source->setMaxRows(source->maxRows() - 1);
    const int last = target->maxRows() + 1;
    target->setMaxRows(last);
    for (int c = 1; c <= kColumns; ++c)
        target->SetText(c, last, values[c - 1]);
    m_bDirty = true;
    m_bChanged = true;
}

// The double-clicked row is read as the grid's active row.
void frmReportSet::fpLeft_DblClick()
{
    MoveRow(true, fpLeft->activeRow());
}

void frmReportSet::fpRight_DblClick()
{
    MoveRow(false, fpRight->activeRow());
}

void frmReportSet::cmdAdd_Click()
{
    fpLeft_DblClick();
}

void frmReportSet::cmdDelete_Click()
{
    fpRight_DblClick();
}

// Rows are moved last to first so deleting one never shifts a row still to visit; left A, B, C are
// appended to the right as C, B, A.
void frmReportSet::cmdAddAll_Click()
{
    for (int row = fpLeft->maxRows(); row >= 1; --row)
        MoveRow(true, row);
}

void frmReportSet::cmdDeleteAll_Click()
{
    for (int row = fpRight->maxRows(); row >= 1; --row)
        MoveRow(false, row);
}

// Goes to the first row whose visible name contains the text, ignoring case; empty text matches
// row 1. The row is scrolled to the top and made active in the current column.
void frmReportSet::FindInGrid(bool left, const QString &text)
{
    // A search that fails changes nothing and tells nothing.
    try {
        SpreadGrid *grid = left ? fpLeft : fpRight;
        for (int row = 1; row <= grid->maxRows(); ++row) {
            if (grid->cellText(1, row).contains(text, Qt::CaseInsensitive)) {
                grid->setTopRow(row);
                grid->SetActiveCell(grid->activeCol(), row);
                return;
            }
        }
    } catch (...) {
    }
}

// The right grid's order becomes the saved order; the left grid is not read.
bool frmReportSet::SaveSettings()
{
    QList<ReportRow> shown;
    for (int row = 1; row <= fpRight->maxRows(); ++row) {
        ReportRow entry;
        for (int c = 0; c < kColumns; ++c)
            entry.columns[size_t(c)] = fpRight->cellText(c + 1, row);
        shown.append(entry);
    }
    const WriteResult result = SaveReportRows(shown);
    // Set on every save, so a success clears what an earlier failure left.
    m_accountSetLeftChanged = result.outcome == WriteOutcome::AccountSetLeftChanged;
    return result.ok();
}

// Only a success clears m_bDirty; a failure keeps the moves and the close prompt.
bool frmReportSet::cmdOK_Click()
{
    if (SaveSettings()) {
        m_bDirty = false;
        m_bSaved = true;
        framework::ShowInfo(kSaved);
        return true;
    }
    framework::ShowInfo(m_accountSetLeftChanged ? kSaveFailed + QLatin1Char('\n') + kAccountSetLeftChanged
                                                : kSaveFailed);
    return false;
}

void frmReportSet::cmdReset_Click()
{
    // Nothing changes unless the user answers Yes.
    if (MessagePresenter::current()->show(kAskReset, framework::PromptTitle(), MessagePresenter::Icon::Question,
                                          MessagePresenter::Buttons::YesNo)
        != MessagePresenter::Yes)
        return;
    const WriteResult result = ResetReportRows();
    switch (result.outcome) {
    // NotConnected ends the reset without any message.
    case WriteOutcome::NotConnected:
        return;
    case WriteOutcome::Failed:
        framework::ShowMsg(withReason(kResetFailed, *result.error), false);
        return;
    case WriteOutcome::AccountSetLeftChanged:
        framework::ShowMsg(withReason(kResetFailed, *result.error) + QLatin1Char('\n') + kAccountSetLeftChanged,
                           false);
        return;
    // Only Done marks the dialog as saved and changed and reloads both lists from the tables.
    case WriteOutcome::Done:
        break;
    }
    m_bSaved = true;
    m_bChanged = true;
    reloadLists();
}

// The dialog is already visible here, so a failure is reported at once instead of waiting for
// showEvent.
void frmReportSet::reloadLists()
{
    try {
        LoadGrid(true, fpLeft);
        LoadGrid(false, fpRight);
    } catch (const platform::ComError &e) {
        m_loadError = e;
        closeAfterLoadFailure();
    } catch (const std::exception &e) {
        m_loadError = platform::ComError(platform::err::InvalidCall, QString(), QString::fromLocal8Bit(e.what()));
        closeAfterLoadFailure();
    }
}

// No prompt without unsaved moves; No closes without saving, Yes closes only when the save
// succeeds, and Cancel or any other answer keeps the dialog open.
bool frmReportSet::Form_Unload()
{
    if (!m_bDirty)
        return true;
    const int answer = MessagePresenter::current()->show(kAskSave, framework::PromptTitle(),
                                                         MessagePresenter::Icon::Question,
                                                         MessagePresenter::Buttons::YesNoCancel);
    if (answer == MessagePresenter::No)
        return true;
    if (answer == MessagePresenter::Yes)
        return cmdOK_Click(); // a failed save keeps the dialog open with the user's moves
    return false;
}

// After a load failure the prompt is skipped; an exception from Form_Unload leaves close false, so
// the dialog stays open.
void frmReportSet::reject()
{
    if (m_closingAfterFailure) {
        QDialog::reject();
        return;
    }
    bool close = false;
    guarded([&] { close = Form_Unload(); });
    if (close)
        QDialog::reject();
}

} // namespace qv::homepage

#include "moc_frmreportset.cpp"
