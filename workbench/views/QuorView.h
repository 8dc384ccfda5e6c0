// The MDI view of a workbench document: it draws the room and every component of its document,
// hosts the mouse and keyboard protocol of the 3-D windows, answers the view's commands (component
// commands 42000-42499, equipment views, Default View, Delete, window arrangement, print preview,
// help) and saves its camera, placement and kind with the document. Besides the document's ordinary
// views (kind 0) the main frame opens close-up views (kind 1) and the dynamic close-up view (kind 4);
// a view restored from a document keeps the kind saved with it.
#pragma once

#include "framework/app/KxWindow.h"
#include "workbench/QuorIds.h"
#include "workbench/views/KxFrameView.h"
#include "workbench/views/QuorViewBase.h"

class KxBitmap;
class KxFrameDocument;

class QuorView : public QuorViewBase<KxOpenGLView>, public KxFrameView {
public:
    // site: the program around the view, which outlives it; frameDocument: what the main frame knows
    // the document as (may be null).
    QuorView(QuorDoc* document, QuorViewSite& site, KxFrameDocument* frameDocument = nullptr);
    ~QuorView() override;
    QuorView(const QuorView&) = delete;
    QuorView& operator=(const QuorView&) = delete;

    // Storing: int32 2, the base's part, the placement of the parent frame, the kind and, for
    // meter and front-panel views, the index path of the shown component. Loading also takes
    // version 1 (the placement only); another version reads nothing more. A kind or a path that no
    // window can have, or a stream that ends early, throws pf::ArchiveException.
    void Serialize(pf::Archive& archive) override;
    // A record read whole as Serialize reads it, and checked, with no window to take it: the index
    // path of the component it shows (empty when none).
    static KxUIntArray CheckRecord(pf::Archive& archive);
    void OnEndPrintPreview() override;
    void ApplyGraphicSettings() override;
    void DrawContent(int printing) override;
    // The Zoom Region band while this view holds the mouse.
    void DrawOverlay() override;
    QuorDoc* GetWorkbenchDoc() override;
    void OnContextCommand(UINT id) override;
    // Field of view 45, eye (0, 2000, 1300), target (0, 5000, 600), near 100, far 10000, zoom 1.
    virtual void InitCamera();

    // The commands.
    void OnComponentCommand(UINT id);
    void OnEquipmentView(UINT id);
    void OnUpdateEquipmentView(KxCmdUI& ui);
    void OnUpdatePlaceComponent(KxCmdUI& ui);
    // Hides the tool windows, pauses the calculator and shows the preview of the printed page.
    void OnPrintPreview();
    // F1: the selected component's help, else the help of the context id, else the overview.
    void OnHelp(DWORD_PTR contextId);
    // The component goes away: the view lets go of it as its context component.
    void ForgetComponent(const KxCOMObject& component);
    const KxCOMObject& GetContextComponent() const { return m_contextComponent; }
    void SetContextComponent(const KxCOMObject& component) { m_contextComponent = component; }

    // The colour-format flag for the floor bitmap: reads the bitmap in the display's 16-bit layout.
    void CheckColorFormat(const KxBitmap& bitmap);
    // The flag after scanning the bitmap's pixels (last row first) on a display of that depth whose
    // 16-bit pixels give green that many bits: whether the layout is other than 5-5-5. Any depth
    // other than 16 keeps flag.
    static int ColorFormatFlag(const KxBitmap& bitmap, int displayBits, int greenBits, int flag);
    int GetColorFormat() const { return m_colorFormat; }

    // KxFrameView
    QWidget* GetViewWidget() override { return this; }
    KxFrameDocument* GetFrameDocument() const override { return m_frameDocument; }
    int GetWindowKind() const override { return m_kind; }
    void SetWindowKind(int kind) override { m_kind = kind; }
    float GetAspect() const override { return m_aspect; }
    KxCamera& GetCamera() override { return Camera(); }
    KxCOMObject GetComponent() const override { return m_windowComponent; }
    void SetComponent(const KxCOMObject& component) override { m_windowComponent = component; }
    void SetMouseOperationActive(BOOL active) override;
    BOOL EnableToolTips(BOOL enable) override;
    void OnUpdate() override { update(); }
    KxShowState GetHeldShowState() const override { return m_heldShowState; }
    BOOL OnCommand(UINT id) override;
    BOOL OnUpdateCommand(KxCmdUI& ui) override;
    LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam) override;
    std::vector<QRect> GetPieceRects() override;

protected:
    // Meter and front-panel views look at their component afresh before every paint.
    void OnDraw() override;

private:
    void OnInitialUpdate();
    void DrawRubberBand(const RECT& rect);
    void ShowCloseUpWindow(int kind, int framed);
    void OpenCloseUpView();
    void ArrangeWindows(UINT id);
    bool OnUpdateViewCommand(KxCmdUI& ui);
    void UpdateAllViews();

    // The window placement of the parent frame in a document.
    struct Placement {
        int32_t flags = 0;
        int32_t showCmd = 0;
        POINT minPosition{-1, -1};
        POINT maxPosition{-1, -1};
        RECT normal{0, 0, 0, 0};
    };
    void StorePlacement(pf::Archive& archive);
    static Placement ReadPlacement(pf::Archive& archive);
    // The kind, and the index path of the shown component into path.
    static int32_t ReadKind(pf::Archive& archive, KxUIntArray& path);
    void LoadKind(pf::Archive& archive);
    void ApplyPlacement(const Placement& placement);

    QuorDoc* m_document;
    KxFrameDocument* m_frameDocument;
    KxShowState m_heldShowState = KxShowState::normal;
};
