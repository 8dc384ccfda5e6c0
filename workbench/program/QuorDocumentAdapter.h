// The workbench documents inside the program: each QuorDoc with the face the frames ask of a
// document, and the documents' part of start-up and of the File commands: the template of the
// workbench documents, New, Open through the document file, the per-user configuration and the mains.
#pragma once

#include "workbench/app/QuorAppParts.h"
#include "workbench/frames/KxFrameDocument.h"

#include <memory>
#include <string>
#include <vector>

class KxMainFrame;
class QuorDoc;
class QuorDocSite;
class QuorFrameAdapter;

// One workbench document as the frames see it. It owns its document, made with the program's site;
// both go together.
class QuorFrameDocument final : public KxFrameDocument {
public:
    QuorFrameDocument(KxMainFrame& frame, QuorDocSite& site);
    ~QuorFrameDocument() override;
    QuorFrameDocument(const QuorFrameDocument&) = delete;
    QuorFrameDocument& operator=(const QuorFrameDocument&) = delete;

    QuorDoc& GetDocument() const { return *m_document; }

    BOOL SaveModified() override;
    void SetModifiedFlag(BOOL modified) override;
    // Closes the document's windows, then the document, which then goes (with this adapter).
    void OnCloseDocument() override;
    int GetOperationFlags() const override;
    void BeginNodeHighlight() override;
    void EndNodeHighlight() override;
    KxCOMObject GetSelectedComponent() const override;
    void SetUnits(int units) override;
    void SetLanguage(char letter) override;
    std::string GetTitle() const override;
    BOOL CanCloseFrame(KxChildFrame* frame) override;
    void PreCloseFrame(KxChildFrame*) override {}
    bool IsAutoDelete() const override { return true; }
    // File Close, then the document's own commands; a save renames its windows.
    BOOL OnCommand(UINT id) override;

    // The windows show the document's title again, numbered when there are several.
    void UpdateFrameTitles();

private:
    KxMainFrame& m_frame;
    std::unique_ptr<QuorDoc> m_document;
};

// The open workbench documents and the document seam of start-up.
class QuorDocuments final : public QuorDocumentSeam {
public:
    QuorDocuments() = default;
    ~QuorDocuments() override;
    QuorDocuments(const QuorDocuments&) = delete;
    QuorDocuments& operator=(const QuorDocuments&) = delete;

    // The frame the documents' windows open in and the site the documents are made with; null while
    // there is no frame.
    void SetMainFrame(KxMainFrame* frame, QuorFrameAdapter* site);

    // The template's strings name the file type; its documents, frames and views are made here.
    std::unique_ptr<KxDocTemplate> CreateTemplate(UINT resourceId) override;
    // A new, empty document in a new window.
    KxDocument* NewDocument() override;
    // A QuorBenchRead of the file, in windows of its own that stay out of sight until it is adopted;
    // null, and no window, when the file cannot be read.
    std::unique_ptr<QuorReadDocument> ReadDocument(const char* path) override;
    // Its header, then the whole file through a QuorBenchCheck.
    bool CheckFile(const char* path) override;
    // Through the site, which reads the acquisition state; nothing without a frame.
    void LoadUserConfig() override;
    void SetACNetwork(QuorDoc* document, int index) override;

    // The adapter of the document; null when it is not one of these.
    QuorFrameDocument* Find(const QuorDoc& document) const;
    // The workbench document of the frame's active view; null when there is none.
    QuorDoc* GetActiveDocument() const;
    // The document was closed: it goes, with its adapter and any window left.
    void Remove(const QuorDoc& document);
    // Every document is emptied and goes without a question: the frame goes.
    void CloseAll();
    size_t GetCount() const { return m_documents.size(); }
    // True while the mouse protocol is in the middle of an action in one of the documents; node
    // highlighting is a mode, which lasts, not an action.
    bool IsMouseOperationInProgress() const;

private:
    QuorFrameDocument& Add();

    KxMainFrame* m_frame = nullptr;
    QuorFrameAdapter* m_site = nullptr;
    std::vector<std::unique_ptr<QuorFrameDocument>> m_documents;
};
