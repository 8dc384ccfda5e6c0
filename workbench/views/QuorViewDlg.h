// A meter view (kind 2) or front-panel view (kind 3): a modeless tool window that shows the bench of
// the main frame's active document through the close-up camera of one component, with the mouse
// protocol of the workbench view. It keeps its shape while the user sizes it; a framed window is also
// kept within the screen. Its differences from the workbench view: no right button, no wheel, no
// help key, no view commands, no graphic settings and no fast drawing.
#pragma once

#include "workbench/views/KxCloseUpWindow.h"
#include "workbench/views/KxEdgeSizing.h"
#include "workbench/views/QuorViewBase.h"

#include <QRect>

class QuorViewDlg : public QuorViewBase<KxOpenGLDlg>, public KxCloseUpWindow {
public:
    // What the sizing rule needs of the screen and the window's frame, in pixels.
    struct SizingMetrics {
        // Both frame edges together, and the caption.
        int border = 0;
        int menu = 0;
        // The largest client area a window can have on the screen.
        int fullWidth = 0;
        int fullHeight = 0;
    };

    // framed: the size given to PlaceWindow is the client size, and sizing keeps the window within
    // the screen.
    // site: the program around the window; it outlives the window.
    QuorViewDlg(int framed, QuorViewSite& site);
    ~QuorViewDlg() override;
    QuorViewDlg(const QuorViewDlg&) = delete;
    QuorViewDlg& operator=(const QuorViewDlg&) = delete;

    BOOL OnInitDialog() override;
    // The caption from the component, then the texts.
    void TranslateDialog() override;
    // int32 1, the template state (aspect and kind) and, for meter and front-panel windows, the index
    // path of the shown component, which loading resolves at once. A negative count or index throws
    // pf::ArchiveException.
    void SerializePlacement(KxMemoryArchive& archive, bool storing) override;
    // aspect := width / height (a size without height keeps the aspect), then the window takes the
    // size.
    void PlaceWindow(int width, int height) override;
    void DrawContent(int printing) override;
    // The document of the main frame's active MDI child; null without one.
    QuorDoc* GetWorkbenchDoc() override;
    // Aims at the shown component again unless keepCamera, then repaints.
    void Redraw(int keepCamera) override;

    // The rectangle being sized by that edge (WMSZ_ values) keeps the window's aspect.
    void OnSizing(int edge, RECT& rect) const;
    // The sizing rule on its own. An aspect that is not a positive number leaves the rectangle alone.
    static void KeepAspect(float aspect, bool framed, const SizingMetrics& metrics, int edge, RECT& rect);
    int GetFramed() const { return m_framed; }

    // KxCloseUpWindow
    using KxOpenGLDlg::Create;
    BOOL Create() override;
    QWidget* GetWindow() override;
    void DestroyWindow() override;
    KxCOMObject GetComponent() const override { return m_windowComponent; }
    void SetComponent(const KxCOMObject& component) override { m_windowComponent = component; }
    int GetKind() const override { return m_kind; }
    void SetKind(int kind) override { m_kind = kind; }
    KxCamera& GetCamera() override { return Camera(); }
    float GetAspect() const override { return m_aspect; }
    // An aspect that is not a positive number is refused.
    void SetAspect(float aspect) override;
    void UpdateTitle() override { KxOpenGLDlg::UpdateTitle(); }
    BOOL ShowDialog() override { return QuorDlg::ShowDialog(); }
    void SetMouseOperationActive(BOOL active) override;
    void Serialize(pf::Archive& archive) override { KxOpenGLDlg::Serialize(archive); }

protected:
    KxCOMObject GetWindowComponent() const override { return m_windowComponent; }
    int GetWindowKind() const override { return m_kind; }
    // Enter does nothing; Esc cancels the current operation instead of closing the window.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    SizingMetrics Metrics() const;

    int m_framed;
    KxEdgeSizing m_sizing;
    // While the template state is read: a nested placement record is the dialog's own.
    bool m_readingState = false;
};
