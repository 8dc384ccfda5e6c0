/*
 * Runs an animated section picture and the window that may show it. On each tick Step lets the
 * concrete view update its elements and then advances the paths, and Paint builds the frame from
 * back to front. The window comes and goes within the view's life: Create makes it, OnWindowClosed
 * forgets it, and the name, scales and last loaded placement stay in the view. Both scales start
 * at 0, so SetScaleType has to run before flows and pressures are turned into widths and colours.
 */
#include "framework/cutview/KxCutView.h"

#include "framework/app/KxSmallWindow.h"
#include "framework/app/KxSmallWindowPlace.h"
#include "framework/core/KxMemoryArchive.h"
#include "framework/cutview/KxCutViewWindow.h"
#include "framework/graphics/KxBitmap.h"
#include "platform/modulestate.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <cmath>

namespace {

constexpr int32_t kStateVersion = 1;
// ShowWindow's commands, as the state stream records them.
constexpr int32_t kShowCommandHidden = 0;
constexpr int32_t kShowCommandShown = 5;

struct ScaleType {
    int type;
    double flowScale;
    double pressureScale;
};

constexpr ScaleType kScaleTypes[] = {
    {1, 3.4, 900.0},
    {2, 150.0, 100.0},
};

// Arrow widths by flow: above multiple x (flow scale / 6), the width.
struct FlowStep {
    double multiple;
    int step;
};

// Largest multiple first: GetFlowStep takes the first row the flow exceeds, so another order would
// give widths that are too small.
constexpr FlowStep kFlowSteps[] = {{5, 6}, {4, 5}, {3, 4}, {2, 3}, {1, 2}};
// Below this flow no arrows show.
constexpr double kFlowThreshold = 0.025;

// A colour channel: the value truncated toward zero, its low 8 bits (a very low pressure on a
// negative scale would otherwise overflow the conversion).
int Channel(double value) {
    // Infinity and NaN have no remainder that could be converted to int, so they give 0.
    if (!std::isfinite(value)) return 0;
    const int low = static_cast<int>(std::fmod(std::trunc(value), 256.0));
    // fmod keeps the sign of its argument. Adding 256 gives the same result as masking the low 8
    // bits: 300 becomes 44, and -10.7 becomes -10 and then 246.
    return low < 0 ? low + 256 : low;
}

// The design's label font: 10 points on a 96-dpi display.
constexpr int kLabelPixelSize = 13;

} // namespace

KxCutView::KxCutView(int templateId, int backgroundId)
    : m_templateId(templateId), m_backgroundId(backgroundId), m_module(&pf::CurrentModule()) {}

KxCutView::~KxCutView() {
    if (!m_window) return;
    m_window->Detach();
    // A model released after the application has gone finds its window gone with the application's
    // widgets: deleting it then would crash.
    if (QCoreApplication::instance()) delete m_window;
}

// The template is loaded before any member changes, so a failure leaves the view without a window
// and a later call can try again. m_window has to be set before UpdateTitle, which does nothing
// without it.
bool KxCutView::Create() {
    if (m_window) return true;
    pf::DialogTemplate dialog;
    if (!pf::LoadDialogTemplate(*m_module, m_templateId, dialog)) return false;
    m_background = LoadPicture(m_backgroundId);
    m_window = new KxCutViewWindow(*this, dialog);
    m_receiver = m_window->GetReceiver();
    m_windowExists = true;
    UpdateTitle();
    return true;
}

QImage KxCutView::LoadPicture(int bitmapId) const {
    // Makes the view's own module current until the function returns, so that the bitmap is looked
    // up there whichever module is calling.
    AFX_MANAGE_STATE(m_module);
    KxBitmap bitmap;
    if (!bitmap.LoadBitmap(bitmapId)) return {};
    const QImage image(bitmap.GetBits().data(), bitmap.GetWidth(), bitmap.GetHeight(), bitmap.GetWidthBytes(),
                       QImage::Format_RGB32);
    // The image above only refers to the bitmap's pixels, which go away with the local bitmap; the
    // copy owns its own.
    return image.copy();
}

QImage KxCutView::LoadPicture(int bitmapId, COLORREF transparent) const {
    QImage picture = LoadPicture(bitmapId).convertToFormat(QImage::Format_ARGB32);
    // rgb() gives an opaque colour, and pixels converted from RGB32 are opaque too, so whole
    // values can be compared, alpha included. A picture that failed to load has no lines and comes
    // back empty.
    const QRgb key = KxQColor(transparent).rgb();
    for (int y = 0; y < picture.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (line[x] == key) line[x] = qRgba(0, 0, 0, 0);
    }
    return picture;
}

void KxCutView::Show() {
    // Noted before Create runs, so that only a new window is placed; an open one stays where the
    // user moved it.
    const bool created = !m_window;
    if (created && !Create()) return;
    // Beside the work, as every small window opens: at the template's place it came over the menu
    // bar.
    if (created) m_window->move(KxSmallWindowPlace(*m_window));
    // Shown, it takes the keyboard, as a meter view or a setting window does (Escape closes it at once);
    // an open window asked for again comes forward, from behind the others or minimised.
    KxBringForward(*m_window);
    m_window->StartAnimation();
}

// Without a window nothing is lost: Create calls this again and picks up the name and title set in
// the meantime.
void KxCutView::UpdateTitle() {
    if (!m_window) return;
    std::string title;
    pf::LoadString(*m_module, static_cast<UINT>(m_titleId), title);
    if (!m_instanceName.empty()) title += ":" + m_instanceName;
    m_window->setWindowTitle(QString::fromStdString(title));
}

QWidget* KxCutView::GetWindow() const {
    return m_window;
}

void KxCutView::SetScaleType(const int& scaleType) {
    m_scaleType = scaleType;
    for (const ScaleType& entry : kScaleTypes) {
        if (entry.type != scaleType) continue;
        m_flowScale = entry.flowScale;
        m_pressureScale = entry.pressureScale;
    }
}

// With flow scale 150 the unit is 25: a flow of -60 exceeds 2 units but not 3 and gives -3, while
// 10 exceeds no row but passes the threshold and gives 1. While the flow scale is still 0, every
// flow other than 0 gives width 6.
int KxCutView::GetFlowStep(const double& flow) const {
    const double unit = m_flowScale / 6;
    const double size = std::fabs(flow);
    const int sign = flow < 0 ? -1 : 1;
    for (const FlowStep& entry : kFlowSteps) {
        if (size > entry.multiple * unit) return sign * entry.step;
    }
    return size > kFlowThreshold ? sign : 0;
}

void KxCutView::SetPathFlow(KxPath& path, const double& flow, const int& direction) const {
    path.SetWidth(GetFlowStep(flow));
    path.SetDirection(direction);
}

// The two ranges meet at pure blue at 0.8 of the scale. With scale 100, a pressure of 90 gives
// RGB(0, 0, 215) and 40 gives RGB(100, 100, 255).
COLORREF KxCutView::GetPressureColor(const double& pressure) const {
    const double full = m_pressureScale;
    if (pressure > full) return KxRGB(0, 0, 175);
    if (pressure > 0.8 * full) return KxRGB(0, 0, Channel((full - pressure) / (0.2 * full) * 80 + 175));
    // Without a scale every pressure up to 0 shows as the lightest shade.
    const double shade = full > 0 ? (0.8 * full - pressure) / (0.8 * full) * 200 : 200;
    const int light = Channel(shade);
    // Below zero red drops out, which sets suction apart from low pressure: with scale 100, -10
    // gives RGB(0, 225, 255).
    return KxRGB(pressure >= 0 ? light : 0, light, 255);
}

void KxCutView::DrawLabel(QPainter* painter, int x, int y, UINT stringId, UINT align) const {
    std::string text;
    pf::LoadString(*m_module, stringId, text);
    const QString label = QString::fromStdString(text);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(kLabelPixelSize);
    const QFontMetrics metrics(font);
    // alignCenter and alignBaseline contain the bits of alignRight and alignBottom, so they serve
    // as masks, and the results must be compared for equality, not tested bit by bit.
    const UINT horizontal = align & alignCenter;
    const UINT vertical = align & alignBaseline;
    const int width = metrics.horizontalAdvance(label);
    const int left = horizontal == alignCenter ? x - width / 2 : horizontal == alignRight ? x - width : x;
    // drawText places text by its baseline, so a top edge is moved down by the ascent and a bottom
    // edge up by the descent.
    const int baseline = vertical == alignBaseline ? y
                         : vertical == alignBottom ? y - metrics.descent()
                                                   : y + metrics.ascent();
    painter->save();
    painter->setFont(font);
    painter->setPen(Qt::black);
    painter->drawText(QPoint(left, baseline), label);
    painter->restore();
}

void KxCutView::SetAnimationRect(const RECT& rect) {
    // A RECT excludes its right and bottom edges, while this QRect constructor includes its second
    // corner. {10, 10, 110, 60} thus stays 100 by 50.
    m_animationRect = QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

void KxCutView::Step() {
    AFX_MANAGE_STATE(m_module);
    // Animate goes first because it may rebuild m_paths; the loop then steps the new list. Null
    // entries are allowed and skipped.
    Animate();
    for (KxPath* path : m_paths) {
        if (path) path->Step();
    }
    m_pathsPresent = !m_paths.empty();
}

void KxCutView::OnTimer() {
    // A hidden window does not advance the animation; it goes on from the same state when shown
    // again.
    if (!m_window || !m_window->isVisible()) return;
    Step();
    // The border lies on the right and bottom edges, just outside the rectangle.
    if (m_pathsPresent || m_redrawAlways) m_window->update(m_animationRect.adjusted(0, 0, 1, 1));
}

void KxCutView::DrawRegulators(QPainter* painter) {
    for (auto region = m_pressureRegions.rbegin(); region != m_pressureRegions.rend(); ++region) {
        region->Draw(painter);
    }
}

void KxCutView::DrawBorder(QPainter* painter) const {
    if (m_animationRect.isEmpty()) return;
    painter->save();
    painter->setPen(QPen(Qt::black, 1));
    painter->setBrush(Qt::NoBrush);
    // A one-pixel outline covers one column and one row more than its rectangle, so moving the top
    // left corner out by one puts the border just outside the area on all four sides.
    painter->drawRect(m_animationRect.adjusted(-1, -1, 0, 0));
    painter->restore();
}

void KxCutView::Paint(QImage& target, const QRect& update) {
    AFX_MANAGE_STATE(m_module);
    QPainter painter(&target);
    painter.setClipRect(update);
    // White shows wherever the background picture is missing or smaller than the window.
    painter.fillRect(update, Qt::white);
    painter.drawImage(update.topLeft(), m_background, update);
    DrawRegulators(&painter);
    DrawBorder(&painter);
    DrawUnderPaths(&painter);
    // The layer is the outer loop so that all shadows lie beneath all arrows; drawn path by path,
    // one path's shadow would fall across another's arrows.
    for (int layer = 0; layer < 2; ++layer) {
        for (const KxPath* path : m_paths) {
            if (path) path->Draw(&painter, layer);
        }
    }
    DrawOverPaths(&painter);
}

void KxCutView::PostRefresh() const {
    // Read once, so that the value tested is the value posted to even if the window closes on the
    // user interface thread in between.
    const pf::ReceiverId receiver = m_receiver;
    if (receiver) pf::PostMessage(receiver, pf::RegisterCoalescingMessage("KX_REFRESH"), 0, 0);
}

// Clearing m_window keeps the destructor from deleting a closed window and lets the next Show
// create a new one.
void KxCutView::OnWindowClosed() {
    m_window = nullptr;
    m_receiver = 0;
    m_windowExists = false;
    m_windowVisible = false;
}

void KxCutView::SerializeState(KxMemoryArchive& archive, bool storing) {
    if (storing) {
        StoreState(archive);
        return;
    }
    LoadState(archive);
}

void KxCutView::StoreState(KxMemoryArchive& archive) const {
    archive.WriteInt(kStateVersion);
    archive.WriteInt(m_window ? 1 : 0);
    if (m_window) {
        // Only the show command and the frame come from the live window; the flags and the minimum
        // and maximum positions are written back as last loaded.
        const QRect frame = m_window->frameGeometry();
        archive.WriteInt(m_placement.flags);
        archive.WriteInt(m_window->isVisible() ? kShowCommandShown : kShowCommandHidden);
        archive.WritePoint(m_placement.minPosition);
        archive.WritePoint(m_placement.maxPosition);
        // QRect's right() is one less than left plus width, so the excluded edges of the RECT are
        // computed: left 100 and width 300 give 400.
        archive.WriteRect(
            RECT{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()});
    }
    archive.WriteString(m_instanceName);
}

// Reads the fields in the order StoreState writes them; a change to one needs the same change in
// the other. The placement keeps its defaults when the record holds no window.
bool KxCutView::ReadState(KxMemoryArchive& archive, Placement& placement, std::string& name) {
    int32_t version = 0;
    archive.ReadInt(version);
    if (version != kStateVersion) throw "Unknown file format!";
    int32_t exists = 0;
    archive.ReadInt(exists);
    if (exists) {
        archive.ReadInt(placement.flags).ReadInt(placement.showCommand);
        archive.ReadPoint(placement.minPosition).ReadPoint(placement.maxPosition);
        archive.ReadRect(placement.normalPosition);
    }
    archive.ReadString(name);
    return exists != 0;
}

void KxCutView::SkipState(KxMemoryArchive& archive) {
    Placement placement;
    std::string name;
    ReadState(archive, placement, name);
}

void KxCutView::SkipShownState(KxMemoryArchive& archive) {
    int32_t shown = 0;
    archive.ReadInt(shown);
    // Any flag other than 1 counts as no view, and nothing more is read.
    if (shown == 1) SkipState(archive);
}

void KxCutView::LoadState(KxMemoryArchive& archive) {
    // Everything is read before anything changes, so a short stream leaves the view as it was.
    Placement placement;
    std::string name;
    const bool exists = ReadState(archive, placement, name);
    m_instanceName = name;
    // A record without a window does not close one that is open.
    if (exists) ApplyPlacement(placement);
}

void KxCutView::ApplyPlacement(const Placement& placement) {
    if (!Create()) return;
    m_placement = placement;
    // Only the position is restored; the recorded right and bottom are not used. Moving before
    // showing avoids a jump on the screen.
    m_window->move(placement.normalPosition.left, placement.normalPosition.top);
    // Every command other than hidden shows the window, not just the one StoreState writes.
    m_window->setVisible(placement.showCommand != kShowCommandHidden);
    UpdateTitle();
    m_window->StartAnimation();
}
