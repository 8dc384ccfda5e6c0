#include "KxStopWatchDlg.h"

#include "KxOwnerGeometry.h"
#include "KxPrefLanguageDlg.h"
#include "KxStopWatchAboutDlg.h"
#include "KxStopWatchApp.h"
#include "KxStopWatchIds.h"
#include "framework/app/KxApp.h"
#include "framework/app/KxLanguage.h"
#include "framework/app/KxMenu.h"
#include "framework/app/KxMessageBox.h"
#include "framework/app/KxWindow.h"
#include "platform/desktop.h"
#include "platform/text.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <qdrawutil.h>

#include <chrono>

namespace {

// How far the window keeps from its owner's bottom right corner: clear of its status bar and of a
// bench window's scroll bar.
constexpr int kOwnerInset = 48;

constexpr int kTimerIntervalMs = 100;
constexpr char kDisplayFace[] = "Arial Rounded MT Bold";
constexpr int kDisplayFontHeight = 26;
constexpr char kTimerFailed[] = "Échec de SetTimer, impossible d'allouer une minuterie";
// Help for a highlighted menu item: this plus the item's command id.
constexpr DWORD_PTR kMenuHelpBase = 0x10000;
const QColor kDisplayBackground(0, 0, 0);
const QColor kDisplayText(0, 255, 0);

uint32_t SystemTick() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

} // namespace

KxStopWatchDlg::KxStopWatchDlg(TickSource tick)
    : KxDlg(IDD_STOPWATCH), m_tick(tick ? std::move(tick) : SystemTick) {}

KxStopWatchDlg::~KxStopWatchDlg() {
    StopTimer();
}

void KxStopWatchDlg::ShowWindow(uint64_t owner) {
    if (!IsWindow() && !Create(nullptr)) return;
    winId();
    if (owner && !m_placed) PlaceBeside(owner);
    m_placed = true;
    show();
    // The owner belongs to another program: the window stays above it, but lives on without it. The
    // toolkit takes the hint away each time it shows a window of its own such as this one, so it is
    // given after every show; at a click on the owner the window went behind it.
    if (owner) KxKeepAboveOwner(winId(), owner);
    // Shown at the user's command, it takes the keyboard as a new window does.
    pf::GiveKeyboard(*this);
}

// The first time, in the owner's bottom right corner, above its status bar: over the bench view,
// clear of the program's menus and tool bars and of the small windows it stacks from the top; at the
// screen's top left, where the template put it, it covered the program's menu bar.
void KxStopWatchDlg::PlaceBeside(uint64_t owner) {
    const std::optional<QRect> area = KxOwnerGeometry(owner);
    const QSize size = frameGeometry().size() + QSize(kOwnerInset, kOwnerInset);
    if (!area || area->width() < size.width() || area->height() < size.height()) return;
    move(area->right() + 1 - size.width(), area->bottom() + 1 - size.height());
}

BOOL KxStopWatchDlg::OnInitDialog() {
    // A window of its own on the task bar, not a dialog of another.
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
    std::vector<BYTE> icon;
    QPixmap picture;
    if (pf::LoadResourceData("ICON", IDR_MAINFRAME, icon) &&
        picture.loadFromData(icon.data(), static_cast<uint>(icon.size()), "BMP"))
        setWindowIcon(picture);
    m_menuBar = new QMenuBar(this);
    connect(m_menuBar, &QMenuBar::triggered, this, [this](QAction* action) {
        if (const UINT id = KxMenu::GetCommandId(action)) OnCommand(id);
    });
    BuildWindowMenu();
    // The template's client area lies below the menu bar.
    const int menuHeight = m_menuBar->sizeHint().height();
    for (QObject* child : children())
        if (auto* control = qobject_cast<QWidget*>(child); control && control != m_menuBar)
            control->move(control->pos() + QPoint(0, menuHeight));
    m_menuBar->setGeometry(0, 0, width(), menuHeight);
    setFixedSize(width(), height() + menuHeight);
    if (QWidget* placeholder = GetDlgItem(IDC_DISPLAY)) {
        m_displayRect = placeholder->geometry();
        delete placeholder;
    }
    m_charWidth = QFontMetrics(font()).averageCharWidth();
    FitDisplayFont();
    for (const auto& [id, handler] :
         {std::pair{IDC_START_STOP, &KxStopWatchDlg::OnStartStop}, std::pair{IDC_LAP, &KxStopWatchDlg::OnLap},
          std::pair{IDC_RESET, &KxStopWatchDlg::OnReset}})
        if (auto* button = qobject_cast<QPushButton*>(GetDlgItem(id)))
            connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    ShowTime(m_model.GetElapsedMs());
    SetButtons(KxStopWatchButtons::zero);
    return TRUE;
}

// The design's face rarely exists here: a stand-in face is made smaller until the longest time fits.
void KxStopWatchDlg::FitDisplayFont() {
    m_displayFont = QFont(kDisplayFace);
    m_displayFont.setWeight(QFont::Normal);
    const int room = m_displayRect.width() - 2 * m_charWidth;
    for (int height = kDisplayFontHeight; height > 6; --height) {
        m_displayFont.setPixelSize(height);
        const QFontMetrics metrics(m_displayFont);
        if (metrics.horizontalAdvance(QString::fromStdString(KxStopWatchModel::Format(0))) <= room &&
            metrics.height() <= m_displayRect.height())
            return;
    }
}

void KxStopWatchDlg::BuildWindowMenu() {
    KxLanguage::TranslateDialog(this, IDS_CAPTION);
    // Translating by id gives the Start/Stop button its resting text; a running watch shows "Stop".
    SetStartStopText(m_model.IsRunning() ? IDS_STOP : IDS_START);
    pf::Menu resource;
    if (!m_menuBar || !pf::LoadMenu(IDR_STOPWATCH_MENU, resource)) return;
    m_menuBar->clear();
    m_menu.reset(KxMenu::BuildMenu(resource));
    for (QAction* action : m_menu->actions())
        m_menuBar->addAction(action);
    // An open menu takes the keys: F1 on one of its items is caught on the way.
    for (QMenu* popup : m_menu->findChildren<QMenu*>())
        popup->installEventFilter(this);
    for (QAction* action : m_menu->findChildren<QAction*>())
        if (KxMenu::GetCommandId(action) == ID_VIEW_ALWAYS_ON_TOP) {
            action->setCheckable(true);
            action->setChecked(m_topMost);
        }
    m_menuBar->update();
}

void KxStopWatchDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == RegisterWindowMessageA("KX_TRANSLATE")) {
        BuildWindowMenu();
        update();
        return;
    }
    KxDlg::OnMessage(message, wParam, lParam);
}

void KxStopWatchDlg::OnCommand(UINT id) {
    switch (id) {
    case ID_FILE_EXIT:
        close();
        return;
    case ID_VIEW_ALWAYS_ON_TOP:
        OnTopMost();
        return;
    case ID_TOOLS_OPTIONS: {
        KxPrefLanguageDlg options(this);
        options.DoModal();
        BuildWindowMenu();
        update();
        return;
    }
    case ID_APP_ABOUT: {
        KxStopWatchAboutDlg about(this);
        about.DoModal();
        return;
    }
    default:
        if (KxApp* app = AfxGetApp()) app->OnCmdMsg(id);
    }
}

void KxStopWatchDlg::OnStartStop() {
    if (!m_model.IsRunning()) {
        SetStartStopText(IDS_STOP);
        m_timer = startTimer(kTimerIntervalMs);
        if (!m_timer) {
            KxMessageBox(this, windowTitle(), QString::fromUtf8(kTimerFailed), QMessageBox::Critical);
            SetStartStopText(IDS_START);
            return;
        }
        SetButtons(KxStopWatchButtons::started);
        m_model.Start(m_tick());
        return;
    }
    SetStartStopText(IDS_START);
    const uint32_t elapsed = m_model.Stop(m_tick());
    StopTimer();
    ShowTime(elapsed);
    SetButtons(KxStopWatchButtons::stopped);
}

void KxStopWatchDlg::OnLap() {
    if (!m_model.IsRunning() || m_model.GetStartTick() == 0) return;
    StopTimer();
    m_model.ToggleLap();
    // Frozen, the display keeps this time; released, it catches up at once and runs on.
    ShowTime(m_model.Live(m_tick()));
    if (!m_model.IsLapFrozen()) m_timer = startTimer(kTimerIntervalMs);
    SetButtons(KxStopWatchButtons::lap);
}

void KxStopWatchDlg::OnReset() {
    SetStartStopText(IDS_START);
    m_model.Reset();
    StopTimer();
    ShowTime(0);
    SetButtons(KxStopWatchButtons::zero);
}

void KxStopWatchDlg::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timer) return KxDlg::timerEvent(event);
    ShowTime(m_model.Live(m_tick()));
}

void KxStopWatchDlg::StopTimer() {
    if (m_timer) killTimer(m_timer);
    m_timer = 0;
}

void KxStopWatchDlg::ShowTime(uint32_t milliseconds) {
    m_displayText = KxStopWatchModel::Format(milliseconds);
    update(m_displayRect);
}

// The display is drawn from the last time shown, so that a repaint keeps a frozen lap time.
void KxStopWatchDlg::paintEvent(QPaintEvent* event) {
    KxDlg::paintEvent(event);
    if (m_displayRect.isEmpty()) return;
    QPainter painter(this);
    qDrawWinPanel(&painter, m_displayRect, palette(), true);
    const QRect inside = m_displayRect.adjusted(2, 2, -2, -2);
    painter.fillRect(inside, kDisplayBackground);
    painter.setFont(m_displayFont);
    painter.setPen(kDisplayText);
    painter.setClipRect(inside);
    const QString text = QString::fromStdString(m_displayText);
    const int textWidth = QFontMetrics(m_displayFont).horizontalAdvance(text);
    painter.drawText(
        QRect(inside.right() - m_charWidth - textWidth, inside.top(), textWidth, inside.height()),
        Qt::AlignLeft | Qt::AlignVCenter, text);
}

void KxStopWatchDlg::SetButtons(KxStopWatchButtons state) {
    const KxStopWatchEnables enables =
        KxStopWatchModel::Enables(state, m_model.IsRunning(), m_model.IsLapFrozen());
    for (const auto& [id, enabled] : {std::pair{IDC_START_STOP, enables.startStop},
                                      std::pair{IDC_LAP, enables.lap}, std::pair{IDC_RESET, enables.reset}})
        if (QWidget* button = GetDlgItem(id)) button->setEnabled(enabled);
}

void KxStopWatchDlg::SetStartStopText(UINT stringId) {
    if (QWidget* button = GetDlgItem(IDC_START_STOP)) KxSetWindowText(button, pf::LoadText(stringId));
}

void KxStopWatchDlg::OnTopMost() {
    m_topMost = !m_topMost;
    const QRect place = geometry();
    setWindowFlag(Qt::WindowStaysOnTopHint, m_topMost);
    setGeometry(place);
    show();
    BuildWindowMenu();
}

bool KxStopWatchDlg::event(QEvent* event) {
    // Taken here, the key is no shortcut of the menu bar and comes as a key press.
    if (event->type() == QEvent::ShortcutOverride && MnemonicButton(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return KxDlg::event(event);
}

void KxStopWatchDlg::keyPressEvent(QKeyEvent* event) {
    if (QPushButton* button = MnemonicButton(*event)) return button->animateClick();
    if (event->key() != Qt::Key_F1) return KxDlg::keyPressEvent(event);
    ShowHelp(0);
}

QPushButton* KxStopWatchDlg::MnemonicButton(const QKeyEvent& key) const {
    if (key.modifiers() != Qt::AltModifier) return nullptr;
    const QKeySequence pressed(key.keyCombination());
    for (QPushButton* button : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        if (button->isVisible() && button->isEnabled() && QKeySequence::mnemonic(button->text()) == pressed)
            return button;
    return nullptr;
}

bool KxStopWatchDlg::eventFilter(QObject* watched, QEvent* event) {
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu || event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
        return KxDlg::eventFilter(watched, event);
    const UINT id = menu->activeAction() ? KxMenu::GetCommandId(menu->activeAction()) : 0;
    menu->close();
    ShowHelp(id);
    return true;
}

// Help on a highlighted menu item's command, or on the window for 0.
void KxStopWatchDlg::ShowHelp(UINT command) {
    if (KxApp* app = AfxGetApp()) app->WinHelp(command ? kMenuHelpBase + command : 0, HELP_CONTEXT);
}

void KxStopWatchDlg::closeEvent(QCloseEvent* event) {
    event->accept();
    if (m_closed) return;
    m_closed = true;
    StopTimer();
    hide();
    if (m_menuBar) m_menuBar->clear();
    if (m_destroyed) std::exchange(m_destroyed, nullptr)();
    deleteLater();
}
