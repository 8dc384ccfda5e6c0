// The close-up windows of single components: the meter and front-panel windows the frame keeps, and
// the close-up and dynamic close-up views it opens on the active document.
#include "workbench/frames/KxMainFrame.h"

#include "framework/app/KxSmallWindow.h"
#include "framework/app/KxSmallWindowPlace.h"
#include "workbench/frames/KxChildFrame.h"
#include "workbench/views/KxCamera.h"

#include <QMdiArea>
#include <QTimer>

namespace {

constexpr int32_t kCloseUpVersion = 1;
// The window the dynamic close-up command opens.
constexpr double kDynamicEye[3] = {0, 2000, 1300};
constexpr double kDynamicTarget[3] = {0, 5000, 600};
constexpr int kDynamicWidth = 300;
constexpr int kDynamicHeight = 200;
// The restored rectangle of a maximized child stays inside the MDI area by this much.
constexpr int kRestoredInset = 4;

void AimCamera(KxCamera& camera, const KxCloseUpRequest& request) {
    camera.SetEyeAndTarget(request.eye, request.target);
    camera.SetZoom(request.zoom);
}

bool HasComponent(const KxCOMObject& component) {
    return component.GetUnknown() != nullptr;
}

} // namespace

void KxMainFrame::ShowCloseUpWindow(const KxCloseUpRequest& request) {
    for (auto& window : m_closeUps)
        if (window->GetComponent() == request.component && window->GetKind() == request.kind) {
            window->ShowDialog();
            return;
        }
    std::unique_ptr<KxCloseUpWindow> window = m_links.CreateCloseUpWindow(request.framed);
    // A window that cannot be built is not kept, so the next request tries again.
    if (!window || !window->Create()) return;
    window->SetKind(request.kind);
    AimCamera(window->GetCamera(), request);
    // A request without a height keeps the window square rather than dividing by zero.
    window->SetAspect(
        request.height > 0 ? static_cast<float>(request.width) / static_cast<float>(request.height) : 1.0f);
    window->PlaceWindow(request.width, request.height);
    if (HasComponent(request.component)) {
        window->SetComponent(request.component);
        window->UpdateTitle();
    }
    m_closeUps.push_back(std::move(window));
    m_closeUps.back()->TranslateDialog();
    m_closeUps.back()->ShowDialog();
}

// A close-up opens as a small window of its own size, every piece's alike: a maximised bench window
// ends its maximised state filling the work area, where the close-up then stands over it.
KxFrameView* KxMainFrame::OpenViewWindow(const KxCloseUpRequest& request) {
    if (KxChildFrame* active = GetActiveChild(); active && active->isMaximized()) {
        const QSize client = m_mdiArea->viewport()->size();
        active->showNormal();
        active->setGeometry(0, 0, client.width() - kRestoredInset, client.height() - kRestoredInset);
    }
    m_sizedChild = true;
    SetNextChildSize(request.width, request.height);
    OnWindowNew();
    // No window was made: the flag must not size the next one the user opens.
    m_sizedChild = false;
    KxChildFrame* frame = GetActiveChild();
    KxFrameView* view = frame ? frame->GetActiveView() : nullptr;
    if (!view) return nullptr;
    // Where the work area had no free place for it, the small windows make way for its title bar.
    KxMoveSmallWindowsOffTitleBars();
    view->SetWindowKind(request.kind);
    AimCamera(view->GetCamera(), request);
    if (HasComponent(request.component)) view->SetComponent(request.component);
    if (request.kind == KX_KIND_METER || request.kind == KX_KIND_FRONT_PANEL ||
        request.kind == KX_KIND_DYNAMIC_CLOSE_UP)
        frame->setWindowFlags(frame->windowFlags() & ~Qt::WindowMaximizeButtonHint);
    return view;
}

void KxMainFrame::OnDynamicCloseUp() {
    if (m_dynamicCloseUp) {
        for (KxChildFrame* frame : GetChildFrames())
            if (frame->GetActiveView() == m_dynamicCloseUp) frame->DestroyFrame();
        m_dynamicCloseUp = nullptr;
        return;
    }
    KxCloseUpRequest request;
    request.eye = KxPoint3D(kDynamicEye[0], kDynamicEye[1], kDynamicEye[2], 0);
    request.target = KxPoint3D(kDynamicTarget[0], kDynamicTarget[1], kDynamicTarget[2], 0);
    request.zoom = 1;
    request.width = kDynamicWidth;
    request.height = kDynamicHeight;
    request.kind = KX_KIND_DYNAMIC_CLOSE_UP;
    m_dynamicCloseUp = OpenViewWindow(request);
}

void KxMainFrame::OnUpdateDynamicCloseUp(KxCmdUI& ui) {
    if (!GetActiveDoc()) {
        ui.Enable(FALSE);
        return;
    }
    ui.SetCheck(m_dynamicCloseUp ? 1 : 0);
}

void KxMainFrame::CloseComponentWindows(const KxCOMObject& component) {
    const bool all = !HasComponent(component);
    for (auto it = m_closeUps.begin(); it != m_closeUps.end();) {
        if (!all && !((*it)->GetComponent() == component)) {
            ++it;
            continue;
        }
        (*it)->DestroyWindow();
        it = m_closeUps.erase(it);
    }
}

void KxMainFrame::RedrawCloseUpWindows() {
    for (auto& window : m_closeUps)
        window->Redraw(0);
}

void KxMainFrame::SetMouseOperationActive(BOOL active) {
    KxFrameDocument* document = GetActiveDoc();
    if (!document) return;
    for (KxFrameView* view : GetDocumentViews(document))
        view->SetMouseOperationActive(active);
    for (auto& window : m_closeUps)
        window->SetMouseOperationActive(active);
}

// Loading reads every window before any joins the list: a record that ends early leaves the list
// as it was.
void KxMainFrame::SerializeCloseUpWindows(pf::Archive& archive) {
    if (!archive.IsStoring()) return AddCloseUpWindows(LoadCloseUpWindows(archive));
    archive << kCloseUpVersion << static_cast<int32_t>(m_closeUps.size());
    for (auto& window : m_closeUps)
        window->Serialize(archive);
}

KxMainFrame::CloseUpWindows KxMainFrame::LoadCloseUpWindows(pf::Archive& archive) {
    int32_t version = 0;
    archive >> version;
    if (version != kCloseUpVersion) return {};
    int32_t count = 0;
    archive >> count;
    CloseUpWindows loaded;
    for (int32_t i = 0; i < count; ++i) {
        std::unique_ptr<KxCloseUpWindow> window = m_links.CreateCloseUpWindow(1);
        if (!window) {
            CloseCloseUpWindows(loaded);
            return {};
        }
        window->Serialize(archive);
        loaded.push_back(std::move(window));
    }
    for (auto& window : loaded)
        if (HasComponent(window->GetComponent())) window->TranslateDialog();
    return loaded;
}

void KxMainFrame::AddCloseUpWindows(CloseUpWindows windows) {
    for (auto& window : windows)
        m_closeUps.push_back(std::move(window));
    // Over the bench's windows, which show as it is adopted, and over the main window, which shows
    // after the bench at start-up: once the program is back in its event loop.
    QTimer::singleShot(0, this, [] { KxRaiseSmallWindows(); });
}

void KxMainFrame::CloseCloseUpWindows(CloseUpWindows& windows) {
    for (auto& window : windows)
        window->DestroyWindow();
    windows.clear();
}
