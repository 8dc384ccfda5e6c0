// The base of every module's cut-away view (KxCutView + model code): a small window that shows a
// 2-D section of the equipment over the module's background picture, with moving parts drawn by the
// concrete view and flow arrows animated along its paths.
//
// The view is the animation and the picture; its window (KxCutViewWindow) only shows the picture
// and forwards the timer, the paint requests and the registered messages. Everything but showing
// therefore works without a window: Step runs the concrete view's Animate and moves the arrows, and
// Paint draws a frame into any image.
//
// Threads: the user interface owns the view. The calculator's workers push values into a concrete
// view while it animates on the user interface thread; those values are atomics (or copied under a
// lock) in the concrete view, and so are the few things of the base that a worker may touch:
// SetDataChanged, HasWindow, IsWindowVisible and PostRefresh.
#pragma once

#include "framework/core/ComRecords.h"
#include "framework/cutview/KxCutViewPresReg.h"
#include "framework/cutview/KxCutViewTypes.h"
#include "framework/cutview/KxPath.h"
#include "framework/cutview/KxSegment.h"
#include "platform/messages.h"

#include <QImage>
#include <QRect>
#include <atomic>
#include <string>
#include <vector>

class KxCutViewWindow;
class KxMemoryArchive;
class QPainter;
class QWidget;

namespace pf {
class ModuleHandle;
}

class KxCutView {
public:
    // Text alignment of DrawLabel: one horizontal and one vertical choice, added.
    enum LabelAlign : UINT {
        alignLeft = 0,
        alignRight = 2,
        alignCenter = 6,
        alignTop = 0,
        alignBottom = 8,
        alignBaseline = 24,
    };

    // The window's dialog template and background bitmap are resources of the module that
    // constructs the view; they are looked up in that module whoever calls later.
    KxCutView(int templateId, int backgroundId);
    virtual ~KxCutView();
    KxCutView(const KxCutView&) = delete;
    KxCutView& operator=(const KxCutView&) = delete;

    // Creates the window (without a parent, hidden) and its background; false without a
    // template. A window that exists is kept.
    virtual bool Create();
    // Creates the window when needed, shows it and (re)starts the 70 ms animation timer.
    void Show();
    // Window text := the title string, then ":" and the instance name when there is one.
    virtual void UpdateTitle();

    void SetInstanceName(const std::string& name) { m_instanceName = name; }
    const std::string& GetInstanceName() const { return m_instanceName; }
    void SetTitleId(const int& titleId) { m_titleId = titleId; }
    // While set, every step repaints the animation rectangle, paths or not. Any thread.
    void SetDataChanged(bool redraw) { m_redrawAlways = redraw; }
    // 1: flow scale 3.4, pressure scale 900; 2: flow scale 150, pressure scale 100; other types
    // keep the scales.
    void SetScaleType(const int& scaleType);
    int GetScaleType() const { return m_scaleType; }

    // A flow as the views keep it from the model: 0 when its magnitude is under 0.03, else itself.
    static float ShownFlow(float flow) { return flow > -0.03f && flow < 0.03f ? 0.0f : flow; }
    // Signed arrow width 0..6 of a flow against the flow scale.
    int GetFlowStep(const double& flow) const;
    // A path's arrows as wide as the flow's step, running in the direction given (1 along its
    // segments, -1 against them).
    void SetPathFlow(KxPath& path, const double& flow, const int& direction) const;
    // The shade of a chamber at this pressure against the pressure scale.
    COLORREF GetPressureColor(const double& pressure) const;
    // The module's string at (x, y) in 10-point "Arial Bold", black on a transparent background.
    void DrawLabel(QPainter* painter, int x, int y, UINT stringId, UINT align) const;

    // The window state: version 1, whether the window exists and then its placement, and the
    // instance name. A stream of another version throws the text "Unknown file format!"; a short
    // stream throws the archive's end-of-file error; either way nothing has changed.
    void SerializeState(KxMemoryArchive& archive, bool storing);
    // Reads a window state through, for equipment that stores the record but opens no view.
    static void SkipState(KxMemoryArchive& archive);
    // For such equipment: reads the window flag of its state record and, when the flag says the view
    // was shown, the window state through.
    static void SkipShownState(KxMemoryArchive& archive);

    // One animation step: the concrete view's Animate, then every listed path lays out its arrows.
    void Step();
    // Draws one frame into target, only inside update: the background, the regulators, the border
    // of the animation rectangle, what lies under the paths, the paths' shadows, the paths, and
    // what lies over them.
    void Paint(QImage& target, const QRect& update);

    // Any thread.
    bool HasWindow() const { return m_windowExists; }
    bool IsWindowVisible() const { return m_windowVisible; }
    // Asks the window for a step and a repaint on the user interface thread ("KX_REFRESH").
    void PostRefresh() const;

    // The window, or null before it is created and after it is closed. User interface thread.
    QWidget* GetWindow() const;
    const QRect& GetAnimationRect() const { return m_animationRect; }
    bool HasPaths() const { return m_pathsPresent; }
    const QImage& GetBackground() const { return m_background; }

protected:
    // Reads the values the model pushed, moves the drawing elements and sets the paths.
    virtual void Animate() = 0;
    virtual void DrawOverPaths(QPainter* painter) = 0;
    // The pressure regions, the last first, so that the first ends on top.
    virtual void DrawRegulators(QPainter* painter);
    virtual void DrawUnderPaths(QPainter* painter) = 0;

    // A bitmap of the module that made the view (a knob's picture, say); empty when there is none.
    QImage LoadPicture(int bitmapId) const;
    // The same with the pixels of the key colour left out, for a picture drawn over the section.
    QImage LoadPicture(int bitmapId, COLORREF transparent) const;
    // The area each step repaints (right and bottom outside it); its border is drawn around it.
    void SetAnimationRect(const RECT& rect);

    // The paths stepped and drawn, in order; the concrete view owns them and may rebuild the list
    // in every Animate.
    std::vector<KxPath*> m_paths;
    std::vector<KxSegment> m_segments;
    std::vector<KxCutViewPresReg> m_pressureRegions;

private:
    friend class KxCutViewWindow;

    // Window placement as the state stream holds it.
    struct Placement {
        int32_t flags = 0;
        int32_t showCommand = 0;
        POINT minPosition{-1, -1};
        POINT maxPosition{-1, -1};
        RECT normalPosition{0, 0, 0, 0};
    };

    void StoreState(KxMemoryArchive& archive) const;
    void LoadState(KxMemoryArchive& archive);
    // The whole record; whether the window existed (and so the placement was read).
    static bool ReadState(KxMemoryArchive& archive, Placement& placement, std::string& name);
    void ApplyPlacement(const Placement& placement);
    void DrawBorder(QPainter* painter) const;
    // From the window, on the user interface thread.
    void OnTimer();
    void OnWindowShown(bool visible) { m_windowVisible = visible; }
    void OnWindowClosed();

    QRect m_animationRect;
    std::string m_instanceName;
    int m_scaleType = 0;
    int m_templateId;
    int m_titleId = 0;
    int m_backgroundId;
    QImage m_background;
    double m_flowScale = 0.0;
    double m_pressureScale = 0.0;
    bool m_pathsPresent = true;
    std::atomic<bool> m_redrawAlways{true};
    std::atomic<bool> m_windowExists{false};
    std::atomic<bool> m_windowVisible{false};
    std::atomic<pf::ReceiverId> m_receiver{0};
    pf::ModuleHandle* m_module;
    KxCutViewWindow* m_window = nullptr;
    Placement m_placement;
};
