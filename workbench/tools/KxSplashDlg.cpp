/*
 * Builds the splash window from its template and a bitmap resource, and shows, raises and closes
 * it through an owning object. InitInstance creates the window, sets its flags, centres it and
 * paints it before returning, so the splash appears without waiting for the event loop.
 * KxSplashThreadQuor does all of this in its constructor; CloseSplash ends it.
 */
#include "workbench/tools/KxSplashDlg.h"
#include "framework/app/KxDlgLabel.h"

#include "framework/app/KxFrameworkResources.h"
#include "platform/resources.h"
#include "workbench/QuorIds.h"
#include "workbench/app/QuorAppParts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

namespace {

constexpr char kFace[] = "Arial";
constexpr int kSplashVersionSize = 15;
constexpr int kTitleSize = 20;
constexpr COLORREF kVersionColor = RGB(0, 0, 0);
constexpr COLORREF kTitleColor = RGB(172, 202, 129);

} // namespace

KxSplashDlg::KxSplashDlg(UINT templateId) : KxDlg(templateId) {}

BOOL KxSplashDlg::OnInitDialog() {
    KxDlg::OnInitDialog();
    repaint();
    return TRUE;
}

void KxSplashDlg::keyPressEvent(QKeyEvent* event) {
    // Returning here keeps Escape from the base class, where a dialog takes it as a request to
    // close.
    if (event->key() == Qt::Key_Escape) return;
    KxDlg::keyPressEvent(event);
}

QuorSplashDlg::QuorSplashDlg() : KxSplashDlg(IDD_SPLASH) {}

// The picture fills the window, the texts stand on it.
BOOL QuorSplashDlg::OnInitDialog() {
    QPixmap picture;
    std::vector<BYTE> bytes;
    if (pf::LoadResourceData("BITMAP", IDB_SPLASH, bytes) &&
        picture.loadFromData(bytes.data(), static_cast<uint>(bytes.size()))) {
        // The window takes its size from the picture, so rect() below already has the picture's
        // size. Without a readable picture the template's size stays.
        setFixedSize(picture.size());
        if (QLabel* background = KxDlgLabel(*this, IDC_SPLASH_PICTURE)) {
            background->setGeometry(rect());
            background->setPixmap(picture);
            // Puts the picture beneath its sibling labels, which would otherwise be covered by it.
            background->lower();
        }
    }
    // The labels have to be attached before TranslateDialog runs, because SetText on a KxStatic
    // without a control drops the text.
    m_title.SubclassControl(KxDlgLabel(*this, IDC_SPLASH_TITLE));
    m_version.SubclassControl(KxDlgLabel(*this, IDC_SPLASH_VERSION));
    return KxSplashDlg::OnInitDialog();
}

void QuorSplashDlg::TranslateDialog() {
    std::string version = KxLoadText(IDS_VERSION);
    QuorAppendVersion(version);
    m_version.SetText(version + " ");
    m_version.SetTransparent();
    m_version.SetFontName(kFace);
    m_version.SetFontSize(kSplashVersionSize);
    m_version.SetBold(true);
    m_version.SetTextColor(kVersionColor);
    m_title.SetText(KxLoadText(IDS_PRODUCT_TITLE) + " ");
    m_title.SetTransparent();
    m_title.SetFontName(kFace);
    m_title.SetFontSize(kTitleSize);
    m_title.SetBold(false);
    m_title.SetTextColor(kTitleColor);
}

KxSplashThread::KxSplashThread(std::unique_ptr<KxSplashDlg> splash) : m_splash(std::move(splash)) {}

KxSplashThread::~KxSplashThread() = default;

BOOL KxSplashThread::InitInstance() {
    if (!m_splash || !m_splash->Create(nullptr)) return FALSE;
    // Changing the flags of a Qt window hides it, so this comes before show().
    m_splash->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        m_splash->move(screen->availableGeometry().center() - m_splash->rect().center());
    m_splash->show();
    m_splash->raise();
    // Paints synchronously; an ordinary update would wait until the main thread returns to the
    // event loop.
    m_splash->repaint();
    return TRUE;
}

void KxSplashThread::BringSplashToFront() {
    if (!m_splash || !m_splash->IsWindow()) return;
    m_splash->raise();
    m_splash->activateWindow();
}

void KxSplashThread::CloseSplash() {
    if (!m_splash || !m_splash->IsWindow()) return;
    m_splash->hide();
    m_splash->close();
}

KxSplashThreadQuor::KxSplashThreadQuor() : KxSplashThread(std::make_unique<QuorSplashDlg>()) {
    InitInstance();
}
