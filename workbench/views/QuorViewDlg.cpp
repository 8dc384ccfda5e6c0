/*
 * Keeps a meter or front-panel window in shape while it is placed, dragged, stored and loaded.
 * PlaceWindow takes the aspect from the requested size; a resize event then runs through OnSizing
 * and KeepAspect, which picks the framed or the unframed rule. SerializePlacement wraps the
 * template state and adds the path to the shown component, with m_readingState telling a nested
 * placement call from the outer one. Drawing asks for the active document each time, so no
 * document is kept here.
 */
#include "workbench/views/QuorViewDlg.h"
#include "workbench/views/KxViewToolTips.h"

#include "framework/core/KxMemoryArchive.h"
#include "platform/exceptions.h"

#include <QKeyEvent>
#include <QScreen>

#include <algorithm>
#include <cmath>

using namespace quorui;

namespace {

constexpr int32_t kPlacementVersion = 1;
// The smallest framed window: this many pixels of client height, this many times the aspect wide.
constexpr int kMinimumClient = 10;

bool IsPositive(float aspect) {
    return std::isfinite(aspect) && aspect > 0.0f;
}

// The horizontal edge a corner drags.
int HorizontalEdge(int edge) {
    switch (edge) {
    case WMSZ_TOPLEFT:
    case WMSZ_TOPRIGHT:
        return WMSZ_TOP;
    case WMSZ_BOTTOMLEFT:
    case WMSZ_BOTTOMRIGHT:
        return WMSZ_BOTTOM;
    default:
        return edge;
    }
}

// Unframed: side edges and corners let the width lead, top and bottom let the height lead. At
// aspect 1.5 a width of 300 gives a height of 200; for the top corners the top edge moves, so the
// bottom stays put.
void KeepAspectUnframed(double a, int edge, RECT& rect) {
    const LONG width = rect.right - rect.left;
    const LONG height = rect.bottom - rect.top;
    switch (edge) {
    case WMSZ_LEFT:
    case WMSZ_RIGHT:
    case WMSZ_BOTTOMLEFT:
    case WMSZ_BOTTOMRIGHT:
        rect.bottom = rect.top + static_cast<LONG>(width / a);
        return;
    case WMSZ_TOP:
    case WMSZ_BOTTOM:
        rect.right = rect.left + static_cast<LONG>(height * a);
        return;
    case WMSZ_TOPLEFT:
    case WMSZ_TOPRIGHT:
        rect.top = rect.bottom - static_cast<LONG>(width / a);
        return;
    default:
        return;
    }
}

// Framed: the sized edge follows the aspect, between the smallest window and the largest one that
// fits the screen.
void KeepAspectFramed(double a, const QuorViewDlg::SizingMetrics& m, int edge, RECT& rect) {
    // Without a screen the metrics stay zero, and the ratio below would divide by zero.
    if (m.fullWidth <= 0 || m.fullHeight <= 0) return;
    LONG w = std::min<LONG>(rect.right - rect.left, m.fullWidth);
    LONG h = std::min<LONG>(rect.bottom - rect.top, m.fullHeight);
    LONG maxW = m.fullWidth, maxH = m.fullHeight;
    // The screen dimension that runs out first caps the other. On 1000 by 800 without border or
    // menu, aspect 2 exceeds 1.25, so the height cap falls to 500 and the width cap stays 1000.
    if (a > static_cast<double>(m.fullWidth) / m.fullHeight)
        maxH = m.border + static_cast<LONG>((m.fullWidth - m.border) / a) + m.menu;
    else
        maxW = m.border + static_cast<LONG>(a * (m.fullHeight - m.border - m.menu));
    edge = HorizontalEdge(edge);
    if (edge == WMSZ_LEFT || edge == WMSZ_RIGHT) {
        // At aspect 2, a width of up to 20 pixels inside the border counts as raised and becomes
        // 20, which gives the minimum height of 10.
        const bool raised = w - m.border <= kMinimumClient * a;
        if (raised) w = m.border + static_cast<LONG>(kMinimumClient * a);
        const LONG newH = m.border + static_cast<LONG>((w - m.border) / a) + m.menu;
        if (newH < maxH && !raised) {
            rect.bottom = rect.top + newH;
            return;
        }
        // A raised or capped size no longer matches the dragged edge, so that edge is put back,
        // measured from the opposite side.
        const LONG width = newH < maxH ? w : maxW;
        const LONG height = newH < maxH ? newH : maxH;
        if (edge == WMSZ_LEFT)
            rect.left = rect.right - width;
        else
            rect.right = rect.left + width;
        rect.bottom = rect.top + height;
        return;
    }
    if (edge != WMSZ_TOP && edge != WMSZ_BOTTOM) return;
    const bool raised = h - m.border - m.menu <= kMinimumClient;
    if (raised) h = m.border + m.menu + kMinimumClient;
    const LONG newW = m.border + static_cast<LONG>(a * (h - m.border - m.menu));
    if (newW < maxW && !raised) {
        rect.right = rect.left + newW;
        return;
    }
    // With the caps of 1000 by 500 at aspect 2, a height of 600 asks for a width of 1200 and ends
    // as 1000 by 500.
    const LONG width = newW < maxW ? newW : maxW;
    const LONG height = newW < maxW ? h : maxH;
    if (edge == WMSZ_TOP)
        rect.top = rect.bottom - height;
    else
        rect.bottom = rect.top + height;
    rect.right = rect.left + width;
}

} // namespace

QuorViewDlg::QuorViewDlg(int framed, QuorViewSite& site) : QuorViewBase(site), m_framed(framed) {}

QuorViewDlg::~QuorViewDlg() = default;

BOOL QuorViewDlg::OnInitDialog() {
    if (!KxOpenGLDlg::OnInitDialog()) return FALSE;
    // Tool tips are optional: failing to create them still reports a successful start.
    if (!m_toolTip.Create(this, TTS_ALWAYSTIP) ||
        !m_toolTip.AddWindowTool(GetSurface(), LPSTR_TEXTCALLBACK, TRUE))
        return TRUE;
    KxSetViewToolTipDelays(m_toolTip);
    return TRUE;
}

void QuorViewDlg::TranslateDialog() {
    KxOpenGLDlg::TranslateDialog();
}

BOOL QuorViewDlg::Create() {
    return KxOpenGLDlg::Create(nullptr);
}

QWidget* QuorViewDlg::GetWindow() {
    return IsWindow() ? this : nullptr;
}

// Only hides the window; the object keeps its component, kind and aspect for the next showing.
void QuorViewDlg::DestroyWindow() {
    hide();
}

QuorDoc* QuorViewDlg::GetWorkbenchDoc() {
    return m_site.GetActiveWorkbenchDoc();
}

void QuorViewDlg::SetMouseOperationActive(BOOL active) {
    QuorUserWndAction<KxOpenGLDlg>::SetMouseOperationActive(active);
}

void QuorViewDlg::SetAspect(float aspect) {
    if (IsPositive(aspect)) m_aspect = aspect;
}

void QuorViewDlg::DrawContent(int printing) {
    DrawBench(GetWorkbenchDoc(), printing);
}

void QuorViewDlg::Redraw(int keepCamera) {
    if (!keepCamera) AimAtComponent();
    GetSurface()->update();
}

// Qt sizes the client area; the window manager adds its frame around it.
void QuorViewDlg::PlaceWindow(int width, int height) {
    // The aspect comes from the size as requested, before a frame is taken off. For 400 by 300
    // with a frame of 8 by 30, an unframed window gets a client area of 392 by 270 and the aspect
    // 4:3.
    if (height > 0) SetAspect(static_cast<float>(width) / static_cast<float>(height));
    QSize size(width, height);
    if (!m_framed) size -= frameGeometry().size() - geometry().size();
    m_sizing.Place(*this, [&] { resize(size.expandedTo(QSize(1, 1))); });
}

// The store writes no window placement: the dialog's own record before it holds that.
void QuorViewDlg::SerializePlacement(KxMemoryArchive& archive, bool storing) {
    if (m_readingState) return QuorDlg::SerializePlacement(archive, storing);
    if (storing) {
        archive.WriteInt(kPlacementVersion);
        SerializeState(archive, true);
        if (m_kind != kKindMeter && m_kind != kKindFrontPanel) return;
        KxUIntArray path;
        // Without a component the path stays empty and a count of 0 is written, so the record
        // keeps its layout.
        if (m_windowComponent.GetUnknown()) m_windowComponent.GetChildPath(m_windowComponent, path);
        archive.WriteInt(static_cast<int32_t>(path.size()));
        for (UINT index : path)
            archive.WriteInt(static_cast<int32_t>(index));
        return;
    }
    int32_t version = 0;
    archive.ReadInt(version);
    m_readingState = true;
    try {
        SerializeState(archive, false);
    } catch (...) {
        // Cleared on a throw as well, or the next load would take its outer call for the nested
        // one.
        m_readingState = false;
        throw;
    }
    m_readingState = false;
    // The kind comes with the state just read, so whether a path follows can be decided only now.
    if (version != kPlacementVersion || (m_kind != kKindMeter && m_kind != kKindFrontPanel)) return;
    int32_t count = 0;
    archive.ReadInt(count);
    if (count < 0) throw pf::ArchiveException(pf::ArchiveException::badSchema);
    KxUIntArray path;
    for (int32_t i = 0; i < count; ++i) {
        int32_t index = 0;
        archive.ReadInt(index);
        if (index < 0) throw pf::ArchiveException(pf::ArchiveException::badSchema);
        path.push_back(static_cast<UINT>(index));
    }
    // The new path is complete before the old one goes, so a bad count or index leaves the old
    // path in place.
    delete m_shownPartPath;
    m_shownPartPath = new KxUIntArray(path);
    RestoreWindowComponent();
}

// Sizing

void QuorViewDlg::OnSizing(int edge, RECT& rect) const {
    if ((m_kind != kKindMeter && m_kind != kKindFrontPanel) || edge == 0) return;
    KeepAspect(m_aspect, m_framed != 0, Metrics(), edge, rect);
}

void QuorViewDlg::KeepAspect(float aspect, bool framed, const SizingMetrics& metrics, int edge, RECT& rect) {
    if (!IsPositive(aspect) || edge < WMSZ_LEFT || edge > WMSZ_BOTTOMRIGHT) return;
    if (framed)
        KeepAspectFramed(aspect, metrics, edge, rect);
    else
        KeepAspectUnframed(aspect, edge, rect);
}

// The client area is what Qt sizes: no frame or caption of ours lies around it.
QuorViewDlg::SizingMetrics QuorViewDlg::Metrics() const {
    SizingMetrics metrics;
    if (const QScreen* shown = screen()) {
        metrics.fullWidth = shown->availableGeometry().width();
        metrics.fullHeight = shown->availableGeometry().height();
    }
    return metrics;
}

void QuorViewDlg::resizeEvent(QResizeEvent* event) {
    KxOpenGLDlg::resizeEvent(event);
    m_sizing.Resized(*this, true, [this](int edge, QRect& sized) {
        // QRect::right() is left + width - 1, while the RECT's right lies one past the last pixel.
        // Building it from the width makes left 10 and width 100 give 110, and the way back loses
        // nothing.
        RECT rect{sized.left(), sized.top(), sized.left() + sized.width(), sized.top() + sized.height()};
        OnSizing(edge, rect);
        sized = QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    });
    GetSurface()->update();
}

void QuorViewDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return event->accept();
    case Qt::Key_Escape:
        OnKeyDown(VK_ESCAPE, static_cast<UINT>(std::max(1, event->count())));
        return event->accept();
    default:
        return KxOpenGLDlg::keyPressEvent(event);
    }
}
