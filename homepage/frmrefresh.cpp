/*
 * A modal dialog for the auto-refresh interval. It reads the stored setting on construction and
 * lets the user choose no refresh or an interval in minutes. On OK it validates the choice, stores
 * it and applies it to the RefreshTicker it was given. The interval box filters keystrokes and
 * input-method text down to allowed characters and holds at most three of them. Cancel, Esc and
 * closing the window go through reject, which clears m_ok; OK sets m_ok before accepting.
 */
#include "homepage/frmrefresh.h"

#include "framework/foundation.h"
#include "framework/shared.h"
#include "homepage/refreshinterval.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace qv::homepage {

namespace {

const QString kNoInterval = QStringLiteral("请输入自动刷新时间间隔!");
const QString kNotNumber = QStringLiteral("时间必须为数值!");
const QString kNotPositive = QStringLiteral("时间必须大于零!");
const QString kLeadingDot = QStringLiteral("时间不能以.开头!");

// The interval box's maximum length, so an interval stops at three characters such as 999 or 1.5.
constexpr int kMaxIntervalChars = 3;

// Typed characters the interval box takes: digits, ".", and the character with code 190.
bool allowedChar(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c.unicode() == 190;
}

// Control characters (backspace, Enter, Esc, the clipboard keys) keep their work.
bool isControl(QChar c)
{
    return c.unicode() < 32 || c.unicode() == 127;
}

void setBoxColour(QLineEdit *box, QPalette::ColorRole systemColour)
{
    QPalette palette = box->palette();
    // Base takes the application palette's colour for the given role, so a disabled box looks like
    // a button face and an enabled one like a normal field.
    palette.setColor(QPalette::All, QPalette::Base, QApplication::palette().color(QPalette::Active, systemColour));
    box->setPalette(palette);
}

} // namespace

// m_ticker may be null; cmdOK_Click then only stores the setting.
frmRefresh::frmRefresh(RefreshTicker *ticker, QWidget *parent) : QDialog(parent), m_ticker(ticker)
{
    setObjectName(QStringLiteral("frmRefresh"));
    setWindowTitle(QStringLiteral("自动刷新设置"));
    setModal(true);
    // A dialog without an icon. Without one of its own it would show the program's, and a window
    // manager draws a default in place of none: the icon it is given is blank.
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    setWindowIcon(QIcon(blank));
    buildControls();
    Form_Load();
}

frmRefresh::~frmRefresh() = default;

void frmRefresh::buildControls()
{
    auto *fraBack = new QFrame(this);
    fraBack->setObjectName(QStringLiteral("fraBack"));
    fraBack->setFrameShape(QFrame::StyledPanel);
    auto *image1 = new QLabel(fraBack);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(48, 48));
    image1->setFixedSize(48, 48);
    optNotRef = new QRadioButton(QStringLiteral("不自动刷新"), fraBack);
    optNotRef->setObjectName(QStringLiteral("optNotRef"));
    optRef = new QRadioButton(QStringLiteral("每隔"), fraBack);
    optRef->setObjectName(QStringLiteral("optRef"));
    txtValue = new QLineEdit(fraBack);
    txtValue->setObjectName(QStringLiteral("txtValue"));
    txtValue->setMaxLength(kMaxIntervalChars);
    txtValue->setFixedWidth(48);
    txtValue->installEventFilter(this);
    auto *label1 = new QLabel(QStringLiteral("分钟自动刷新"), fraBack);
    label1->setObjectName(QStringLiteral("Label1"));

    auto *second = new QHBoxLayout;
    second->addWidget(optRef);
    second->addWidget(txtValue);
    second->addWidget(label1);
    second->addStretch();
    auto *lines = new QVBoxLayout;
    lines->addWidget(optNotRef);
    lines->addLayout(second);
    auto *frameLayout = new QHBoxLayout(fraBack);
    frameLayout->addWidget(image1, 0, Qt::AlignTop);
    frameLayout->addSpacing(12);
    frameLayout->addLayout(lines, 1);

    cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdExit = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fraBack);
    layout->addLayout(buttons);
    // The dialog is fixed at the layout's size hint, widened to at least 340 pixels, so it cannot
    // be resized.
    setFixedSize(sizeHint().expandedTo(QSize(340, 0)));

    connect(optNotRef, &QRadioButton::clicked, this, [this] { optNotRef_Click(); });
    connect(optRef, &QRadioButton::clicked, this, [this] { optRef_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // A setting that cannot be stored is reported; the dialog stays open and the timer unchanged.
        try {
            cmdOK_Click();
        } catch (const std::exception &e) {
            framework::gErrHandler().reportError(e);
        }
    });
    connect(cmdExit, &QPushButton::clicked, this, [this] { reject(); });
}

void frmRefresh::Form_Load()
{
    // Any stored value other than kRefreshOff is taken as an interval and put in the box as
    // stored.
    const QString stored = ReadRefreshSetting();
    if (stored != kRefreshOff) {
        optRef->setChecked(true);
        txtValue->setText(stored);
        // The click handlers are called directly because setChecked does not emit clicked; this
        // makes the box's enabled state and colour follow the stored choice.
        optRef_Click();
    } else {
        optNotRef->setChecked(true);
        optNotRef_Click();
    }
}

void frmRefresh::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centres the dialog on the primary screen's available area on the first show only; later
    // shows keep its position.
    if (!m_centred) {
        m_centred = true;
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
}

void frmRefresh::optRef_Click()
{
    txtValue->setEnabled(true);
    setBoxColour(txtValue, QPalette::Base);
}

void frmRefresh::optNotRef_Click()
{
    txtValue->setEnabled(false);
    setBoxColour(txtValue, QPalette::Button);
}

bool frmRefresh::eventFilter(QObject *watched, QEvent *event)
{
    // A key press whose text holds any other character is dropped whole. Keys with empty text,
    // such as the arrows or Delete, pass because the loop has nothing to check.
    if (watched == txtValue && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        for (QChar c : text) {
            if (!allowedChar(c) && !isControl(c))
                return true; // dropped
        }
    } else if (watched == txtValue && event->type() == QEvent::InputMethod) {
        // Text from an input method is typing too: only the allowed characters go in.
        auto *input = static_cast<QInputMethodEvent *>(event);
        QString kept;
        for (QChar c : input->commitString()) {
            if (allowedChar(c))
                kept += c;
        }
        // Only when a character was removed is a new event sent, with the kept commit string and
        // the original preedit text and replacement range. The original event is then consumed so
        // the text is not entered twice.
        if (kept != input->commitString()) {
            QInputMethodEvent filtered(input->preeditString(), input->attributes());
            filtered.setCommitString(kept, input->replacementStart(), input->replacementLength());
            QApplication::sendEvent(txtValue, &filtered);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool frmRefresh::ValidateInput()
{
    // CheckIntervalText decides; each failing case shows its own message, and false keeps the
    // dialog open.
    switch (CheckIntervalText(txtValue->text())) {
    case IntervalCheck::Valid:
        return true;
    case IntervalCheck::Empty:
        framework::ShowMsg(kNoInterval, false);
        break;
    case IntervalCheck::NotNumber:
        framework::ShowMsg(kNotNumber, false);
        break;
    case IntervalCheck::NotPositive:
        framework::ShowMsg(kNotPositive, false);
        break;
    case IntervalCheck::LeadingDot:
        framework::ShowMsg(kLeadingDot, false);
        break;
    }
    return false;
}

void frmRefresh::cmdOK_Click()
{
    // The off choice needs no validation, since the box text is ignored; it is stored as
    // kRefreshOff and the ticker is switched off.
    if (optNotRef->isChecked()) {
        SaveRefreshSetting(kRefreshOff);
        if (m_ticker)
            m_ticker->SwitchOff();
    } else {
        if (!ValidateInput())
            return;
        // The stored text and the text the ticker gets are the same trimmed box text, so the next
        // Form_Load shows what was stored.
        const QString text = TrimBlanks(txtValue->text());
        SaveRefreshSetting(text);
        if (m_ticker)
            m_ticker->ApplySetting(text);
    }
    // m_ok and accept come after both saves, so a save that throws leaves the dialog open with
    // m_ok unchanged.
    m_ok = true;
    accept();
}

void frmRefresh::reject()
{
    // m_ok is cleared for Cancel, Esc and closing the window alike.
    m_ok = false;
    QDialog::reject();
}

} // namespace qv::homepage

#include "moc_frmrefresh.cpp"
