// The workbench main frame as start-up and the settings use it, wired into the program: the frame's
// links to the application, its workbench views (QuorView) and close-up windows (QuorViewDlg); the
// documents' hooks to the calculator, the settings and the frame's views; the document file's hooks
// to the views, the close-up windows and the catalogue; and the views' hooks to the frame's modes,
// cursors and windows and to the settings. The hooks live exactly as long as the frame.
#pragma once

#include "workbench/app/QuorAppParts.h"
#include "workbench/frames/KxMainFrame.h"

#include <memory>
#include <vector>

class KxChildFrame;
class QuorDoc;
class KxCatalogue;
class QuorDocuments;
class QuorView;

class QuorFrameAdapter final : public QuorMainFrameSeam {
public:
    // The catalogue, when there is one, owns the equipment bar the frame lays out.
    QuorFrameAdapter(QuorApp& app, QuorDocuments& documents, KxCatalogue* catalogue = nullptr);
    // The documents still open go first, without a question, then the frame and the hooks.
    ~QuorFrameAdapter() override;
    QuorFrameAdapter(const QuorFrameAdapter&) = delete;
    QuorFrameAdapter& operator=(const QuorFrameAdapter&) = delete;

    KxMainFrame& GetFrame() const { return *m_frame; }

    BOOL LoadFrame(UINT resourceId) override;
    QWidget* GetWindow() override { return m_frame.get(); }
    pf::ReceiverId GetReceiver() override { return m_frame->GetReceiver(); }
    QMenu* GetMenu() override;
    QWidget* GetStandardToolBar() override;
    KxDocument* GetActiveDocument() override { return m_frame->GetActiveDoc(); }
    void LayoutColorBar() override { m_frame->LayoutColorBar(); }
    void MigrateToolBarIds() override { m_frame->MigrateToolBarIds(); }
    void LoadToolBarState(const char* section) override { m_frame->LoadToolBarState(section); }
    void SaveToolBarState(const char* section) override { m_frame->SaveToolBarState(section); }
    void EnableAllToolTips(BOOL enable) override { m_frame->EnableAllToolTips(enable); }
    void UpdateStatusPanes() override { m_frame->UpdateStatusPanes(); }
    void ChangeLanguage(char letter) override;
    void DragAcceptFiles(BOOL accept) override { m_frame->DragAcceptFiles(accept); }

private:
    void LayOutAtFullSize();
    KxMainFrame::Links MakeLinks();
    void InstallDocumentHooks();
    void InstallFileHooks();
    void InstallViewHooks();
    void SetMode(int mode);
    void SetCursor(QWidget* window, int id) const;
    // The document's child frames and views, in the order they were made.
    std::vector<KxChildFrame*> FramesOf(const QuorDoc& document) const;
    std::vector<KxFrameView*> ViewsOf(const QuorDoc& document) const;
    std::vector<QuorView*> WorkbenchViewsOf(const QuorDoc& document) const;

    QuorApp& m_app;
    QuorDocuments& m_documents;
    KxCatalogue* m_catalogue;
    std::unique_ptr<KxMainFrame> m_frame;
};
