#include "workbench/frames/KxChildFrame.h"

#include "framework/app/KxApp.h"
#include "framework/app/KxSmallWindowPlace.h"
#include "framework/com/KxCOMObject.h"
#include "workbench/frames/KxFrameDocument.h"
#include "workbench/frames/KxMainFrame.h"
#include "workbench/views/KxFrameView.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QResizeEvent>
#include <QShowEvent>

#include <algorithm>

namespace {

// The size of a new window against the main frame's client area.
constexpr double kWidthShare = 0.717;
constexpr double kHeightShare = 0.656;
constexpr int kCascadeStep = 11;
// A sized child keeps this far from the right and top edges.
constexpr int kSizedChildMargin = 20;

// Shared by every child frame of the program; each coordinate is set once from the client area.
struct CascadePosition {
    int x = 0;
    int y = 0;
    bool xSet = false;
    bool ySet = false;
};
CascadePosition g_cascade;

// Help contexts of the catalogue's placing commands (ID_PLACE_FIRST to ID_PLACE_LAST).
constexpr LPARAM kFirstCatalogueHelp = 0x19C40;
constexpr LPARAM kLastCatalogueHelp = 0x1A40F;

bool IsLockedShape(int kind) {
    return kind == KX_KIND_METER || kind == KX_KIND_FRONT_PANEL;
}

} // namespace

KxChildFrame::KxChildFrame(KxMainFrame* mainFrame, KxFrameView* view) : m_mainFrame(mainFrame), m_view(view) {
    setWidget(view->GetViewWidget());
    // The main window's, on its title bar and in the menu bar's corner once maximised: a bench
    // window made after the program's icon was set would otherwise keep the toolkit's logo.
    setWindowIcon(mainFrame->windowIcon());
}

KxChildFrame::~KxChildFrame() {
    if (!m_destroyed) m_mainFrame->OnChildFrameDestroyed(this);
}

QRect KxChildFrame::ClientRect() const {
    return m_mainFrame->GetMdiArea()->viewport()->rect();
}

void KxChildFrame::PreCreateWindow() {
    const QRect client = ClientRect();
    const int left = client.left();
    const int top = client.top();
    const int width = client.width();
    const int height = client.height();
    if (!g_cascade.xSet) g_cascade = {left, g_cascade.y, true, g_cascade.ySet};
    if (!g_cascade.ySet) g_cascade = {g_cascade.x, top, g_cascade.xSet, true};
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    if (m_mainFrame->IsSizedChild()) {
        m_mainFrame->GetNextChildSize(cx, cy);
        const QPoint place = SizedChildPlace(QSize(cx, cy));
        x = place.x();
        y = place.y();
    } else {
        cx = DefaultSize().width();
        cy = DefaultSize().height();
        if (m_mainFrame->IsResetCascade()) {
            m_mainFrame->SetResetCascade(false);
            g_cascade.x = left;
            g_cascade.y = top;
        } else if (cy + g_cascade.y < height && cx + g_cascade.x < width) {
            g_cascade.x += kCascadeStep;
            g_cascade.y += kCascadeStep;
        } else {
            g_cascade.x = left;
            g_cascade.y = top;
        }
        x = g_cascade.x;
        y = g_cascade.y;
    }
    setGeometry(x, y, cx, cy);
}

QSize KxChildFrame::DefaultSize() const {
    const QRect client = ClientRect();
    return QSize(static_cast<int>(client.width() * kWidthShare), static_cast<int>(client.height() * kHeightShare));
}

// At the top right of the work area, as the first close-up goes, or the place nearest it on no other
// close-up and under no small window, covering no title bar: the windows of the bench stay reachable.
QPoint KxChildFrame::SizedChildPlace(const QSize& size) const {
    const QWidget* viewport = m_mainFrame->GetMdiArea()->viewport();
    const QRect client = ClientRect();
    // The margins only where the window fits beside them.
    const int top = size.height() + kSizedChildMargin > client.height() ? 0 : kSizedChildMargin;
    const int right = size.width() + kSizedChildMargin > client.width() ? 0 : kSizedChildMargin;
    const QRect area =
        QRect(viewport->mapToGlobal(client.topLeft()), client.size()).adjusted(0, top, -right, 0);
    std::vector<QRect> closeUps;
    for (const KxChildFrame* other : m_mainFrame->GetChildFrames()) {
        const KxFrameView* view = other->GetActiveView();
        if (other == this || !other->isVisible() || !view || view->GetWindowKind() == KX_KIND_WORKBENCH)
            continue;
        closeUps.emplace_back(other->mapToGlobal(QPoint(0, 0)), other->size());
    }
    const QPoint place = viewport->mapFromGlobal(KxInnerWindowPlace(area, size, *this, closeUps));
    return QPoint(std::max(place.x(), 0), std::max(place.y(), 0));
}

int KxChildFrame::OnCreate() {
    if (!m_mainFrame->IsSizedChild()) return 0;
    raise();
    show();
    m_mainFrame->SetSizedChild(false);
    return 0;
}

void KxChildFrame::OnSizing(int side, QRect& rect) const {
    if (!m_view || !IsLockedShape(m_view->GetWindowKind())) return;
    const double aspect = m_view->GetAspect();
    // An aspect that is not positive has no shape to keep.
    if (!(aspect > 0)) return;
    const int left = rect.left();
    const int top = rect.top();
    const int right = left + rect.width();
    const int bottom = top + rect.height();
    switch (side) {
    case WMSZ_LEFT:
    case WMSZ_RIGHT:
    case WMSZ_BOTTOMLEFT:
    case WMSZ_BOTTOMRIGHT:
        rect.setHeight(static_cast<int>((right - left) / aspect));
        break;
    case WMSZ_TOP:
    case WMSZ_BOTTOM:
        rect.setWidth(static_cast<int>((bottom - top) * aspect));
        break;
    case WMSZ_TOPLEFT:
    case WMSZ_TOPRIGHT:
        rect.setTop(bottom - static_cast<int>((right - left) / aspect));
        break;
    default:
        break;
    }
}

BOOL KxChildFrame::IsDocumentIdle(const KxFrameView* view) {
    const KxFrameDocument* document = view ? view->GetFrameDocument() : nullptr;
    return !document || document->GetOperationFlags() == 0;
}

BOOL KxChildFrame::OnChildActivate() const {
    return !m_view || IsDocumentIdle(m_view);
}

LRESULT KxChildFrame::OnCommandHelp(WPARAM wParam, LPARAM lParam) {
    KxApp* app = AfxGetApp();
    if (!app) return 0;
    if (lParam == 0) {
        if (!m_mainFrame->IsPromptingCommand()) {
            if (wParam != 0) return m_view ? m_view->OnCommandHelp(wParam, 0) : 0;
            app->WinHelp(KX_HID_MAINFRAME, HELP_CONTEXT);
            return 1;
        }
        lParam = static_cast<LPARAM>(m_mainFrame->GetLastPromptId() + KX_HID_BASE_COMMAND);
    }
    if (lParam >= kFirstCatalogueHelp && lParam <= kLastCatalogueHelp) {
        const std::string progId =
            m_mainFrame->GetLinks().GetCatalogueProgId(static_cast<UINT>(lParam - KX_HID_BASE_COMMAND));
        KxCOMObject component;
        if (!progId.empty() && component.Create(progId.c_str())) {
            component.Initialize();
            const KxLanguage* language = app->GetLanguage();
            component.SetLanguage(language ? language->GetLanguage() : '0');
            component.ShowHelp();
            std::string result;
            component.PrepareDelete(result);
            return 1;
        }
    }
    app->WinHelp(static_cast<DWORD_PTR>(lParam), HELP_CONTEXT);
    return 1;
}

BOOL KxChildFrame::OnClose() {
    KxFrameDocument* document = m_view ? m_view->GetFrameDocument() : nullptr;
    if (document && !document->CanCloseFrame(this)) return FALSE;
    if (!document || !document->IsAutoDelete()) {
        DestroyFrame();
        return TRUE;
    }
    for (KxFrameView* view : m_mainFrame->GetDocumentViews(document)) {
        const int kind = view->GetWindowKind();
        if (view != m_view && (kind == KX_KIND_WORKBENCH || kind == KX_KIND_CLOSE_UP)) {
            document->PreCloseFrame(this);
            DestroyFrame();
            return TRUE;
        }
    }
    m_mainFrame->CloseDocument(document);
    return TRUE;
}

void KxChildFrame::DestroyFrame() {
    if (m_destroyed) return;
    m_mainFrame->OnChildFrameDestroyed(this);
    m_destroyed = true;
    QWidget* view = m_view ? m_view->GetViewWidget() : nullptr;
    m_view = nullptr;
    // The view goes at once: it refers to a document that may go right after.
    delete view;
    hide();
    deleteLater();
}

// The frame decides itself whether and how it goes.
void KxChildFrame::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (!m_destroyed) OnClose();
}

// A frame holding a 3-D view has a native window. Once minimised, the server's first exposure of it
// shows its children again, and the area would make the frame the active one then, whichever frame
// the user has since chosen: a minimised frame becomes active only when the user picks it.
void KxChildFrame::showEvent(QShowEvent* event) {
    const QMdiArea* area = mdiArea();
    if (event->spontaneous() && isMinimized() && area && area->activeSubWindow() != this)
        return QWidget::showEvent(event);
    QMdiSubWindow::showEvent(event);
}

void KxChildFrame::resizeEvent(QResizeEvent* event) {
    QMdiSubWindow::resizeEvent(event);
    m_sizing.Resized(*this, !isMaximized() && !isMinimized(),
                     [this](int side, QRect& rect) { OnSizing(side, rect); });
}
