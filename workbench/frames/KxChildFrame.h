// The MDI child frame of every workbench view. It decides where a new window appears and how large
// it is, keeps meter and front-panel views at their aspect while the user resizes them, refuses
// activation while a mouse interaction is under way, closes the document only with its last
// workbench or close-up view, and routes F1 help, including an equipment component's own.
#pragma once

#include "framework/app/KxWindow.h"
#include "platform/types.h"
#include "workbench/views/KxEdgeSizing.h"
#include "workbench/views/KxFrameView.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QRect>

class KxMainFrame;

// The help context of the frame itself, and the base added to command ids for their help.
constexpr DWORD_PTR KX_HID_MAINFRAME = 0x20080;
constexpr DWORD_PTR KX_HID_BASE_COMMAND = 0x10000;

class KxChildFrame : public QMdiSubWindow {
public:
    // The frame takes the view's widget as its own; it is placed by PreCreateWindow.
    KxChildFrame(KxMainFrame* mainFrame, KxFrameView* view);
    ~KxChildFrame() override;

    KxFrameView* GetActiveView() const { return m_view; }
    KxMainFrame* GetMainFrame() const { return m_mainFrame; }

    // Where the window appears and how large it is, from the main frame's client area, its
    // reset-cascade and sized-child flags and the shared cascade position.
    void PreCreateWindow();
    // The size of a new window that is not a sized child: its share of the main frame's client area.
    QSize DefaultSize() const;
    // After the window is added: a sized child comes to the top at its place, and the main frame's
    // sized-child flag is consumed.
    int OnCreate();
    // Keeps a meter or front-panel view at its aspect: rect is the window rectangle being dragged.
    void OnSizing(int side, QRect& rect) const;
    // TRUE when the frame may become active: no view, or the view's document is idle.
    BOOL OnChildActivate() const;
    static BOOL IsDocumentIdle(const KxFrameView* view);
    // F1: lParam the help context, 0 for the last prompt shown.
    LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    // The close command: FALSE when the window stays.
    BOOL OnClose();

    // Lets go of the view at once and of the window soon; the frame counts as gone from now on.
    void DestroyFrame();
    bool IsDestroyed() const { return m_destroyed; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QRect ClientRect() const;
    // Where a close-up of that frame size opens, in the work area's coordinates.
    QPoint SizedChildPlace(const QSize& size) const;

    KxMainFrame* m_mainFrame;
    KxFrameView* m_view;
    KxEdgeSizing m_sizing;
    bool m_destroyed = false;
};
