/*
 * Connects workbench documents to the main frame. One class wraps a single document and forwards
 * the frame's calls to it; the other owns the wrappers and creates, finds and removes them.
 * SetMainFrame has to come first, since without a frame NewDocument and ReadDocument return null.
 * When a document closes, its windows go before its contents, and the wrapper leaves the list.
 */
#include "workbench/program/QuorDocumentAdapter.h"

#include "workbench/QuorIds.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/document/QuorDocFile.h"
#include "workbench/frames/KxChildFrame.h"
#include "workbench/frames/KxMainFrame.h"
#include "workbench/program/QuorBenchCheck.h"
#include "workbench/program/QuorBenchRead.h"
#include "workbench/program/QuorFrameAdapter.h"
#include "workbench/views/KxOpenGLRC.h"

#include <algorithm>

QuorFrameDocument::QuorFrameDocument(KxMainFrame& frame, QuorDocSite& site)
    : m_frame(frame), m_document(std::make_unique<QuorDoc>(site)) {}

QuorFrameDocument::~QuorFrameDocument() = default;

void QuorFrameDocument::SetModifiedFlag(BOOL modified) {
    m_document->SetModifiedFlag(modified);
}

BOOL QuorFrameDocument::SaveModified() {
    return m_document->SaveModified();
}

void QuorFrameDocument::OnCloseDocument() {
    // The equipment's display lists and textures go with the bench, after the windows whose contexts
    // could have deleted them.
    const KxDisplayListSpace space;
    m_frame.CloseDocumentFrames(this);
    // The document's end goes through its site's DocumentClosed, which deletes it and this adapter:
    // nothing may follow this call.
    m_document->OnCloseDocument();
}

int QuorFrameDocument::GetOperationFlags() const {
    return m_document->GetOperationFlags();
}

void QuorFrameDocument::BeginNodeHighlight() {
    m_document->BeginNodeHighlight();
}

void QuorFrameDocument::EndNodeHighlight() {
    m_document->EndNodeHighlight();
}

KxCOMObject QuorFrameDocument::GetSelectedComponent() const {
    return m_document->GetSelection();
}

void QuorFrameDocument::SetUnits(int units) {
    m_document->SetUnits(units);
}

void QuorFrameDocument::SetLanguage(char letter) {
    m_document->SetLanguage(letter);
}

std::string QuorFrameDocument::GetTitle() const {
    return m_document->GetTitle();
}

// No frame, or a frame without an active view, is treated as a workbench window.
BOOL QuorFrameDocument::CanCloseFrame(KxChildFrame* frame) {
    const KxFrameView* view = frame ? frame->GetActiveView() : nullptr;
    return m_document->CanCloseFrame(view ? view->GetWindowKind() : KX_KIND_WORKBENCH);
}

BOOL QuorFrameDocument::OnCommand(UINT id) {
    if (id == ID_FILE_CLOSE) {
        // When SaveModified says no, the document stays open, yet the command still counts as
        // handled. The close can delete this object, so no member is touched after it.
        if (SaveModified()) m_frame.CloseDocument(this);
        return TRUE;
    }
    if (!m_document->OnCmdMsg(id)) return FALSE;
    // Saving can change the document's name, so its window titles are built again.
    if (id == ID_FILE_SAVE || id == ID_FILE_SAVE_AS) UpdateFrameTitles();
    return TRUE;
}

// Counts just the frames whose active view belongs to this document. A lone frame shows the plain
// title; two frames of a document titled Bench become Bench:1 and Bench:2, in the order of
// GetChildFrames.
void QuorFrameDocument::UpdateFrameTitles() {
    std::vector<KxChildFrame*> frames;
    for (KxChildFrame* frame : m_frame.GetChildFrames())
        if (frame->GetActiveView() && frame->GetActiveView()->GetFrameDocument() == this)
            frames.push_back(frame);
    const QString title = QString::fromStdString(GetTitle());
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i]->setWindowTitle(frames.size() == 1 ? title : title + ':' + QString::number(i + 1));
}

QuorDocuments::~QuorDocuments() {
    CloseAll();
}

std::unique_ptr<KxDocTemplate> QuorDocuments::CreateTemplate(UINT resourceId) {
    return std::make_unique<KxDocTemplate>(resourceId, true);
}

// Dereferences both the frame and the site, so they must be set. Each wrapper has its own
// allocation, so the returned reference stays valid when the vector grows.
QuorFrameDocument& QuorDocuments::Add() {
    m_documents.push_back(std::make_unique<QuorFrameDocument>(*m_frame, *m_site));
    return *m_documents.back();
}

KxDocument* QuorDocuments::NewDocument() {
    if (!m_frame) return nullptr;
    QuorFrameDocument& document = Add();
    if (!document.GetDocument().OnNewDocument() || !m_frame->CreateNewFrame(&document)) {
        // Add has already listed the document, so a failed start must close it instead of simply
        // returning.
        m_frame->CloseDocument(&document);
        return nullptr;
    }
    return &document;
}

void QuorDocuments::SetMainFrame(KxMainFrame* frame, QuorFrameAdapter* site) {
    m_frame = frame;
    m_site = site;
}

std::unique_ptr<QuorReadDocument> QuorDocuments::ReadDocument(const char* path) {
    if (!m_frame || !path) return nullptr;
    auto read = std::make_unique<QuorBenchRead>(*m_site, Add());
    // After a failed read the QuorBenchRead still holds the document, and its destructor closes it
    // together with any close-up windows.
    if (!read->Read(path)) return nullptr;
    return read;
}

bool QuorDocuments::CheckFile(const char* path) {
    // Without a site or a path nothing is checked and the answer is true. The full read runs only
    // when the static check has passed.
    return !m_site || !path || (QuorDocFile::CheckFile(*m_site, path) && QuorBenchCheck(*m_site).Check(path));
}

void QuorDocuments::LoadUserConfig() {
    if (m_site) QuorDocFile::LoadUserConfig(*m_site);
}

void QuorDocuments::SetACNetwork(QuorDoc* document, int index) {
    if (document) document->SetACNetwork(index);
}

QuorFrameDocument* QuorDocuments::Find(const QuorDoc& document) const {
    for (const auto& entry : m_documents)
        if (&entry->GetDocument() == &document) return entry.get();
    return nullptr;
}

QuorDoc* QuorDocuments::GetActiveDocument() const {
    // The cast gives null when the active document is of another kind.
    auto* active = m_frame ? dynamic_cast<QuorFrameDocument*>(m_frame->GetActiveDoc()) : nullptr;
    return active ? &active->GetDocument() : nullptr;
}

bool QuorDocuments::IsMouseOperationInProgress() const {
    return std::any_of(m_documents.begin(), m_documents.end(), [](const auto& entry) {
        // The node highlight bit is masked out, so a document with that flag alone does not count
        // as busy, while any other bit does.
        return (entry->GetOperationFlags() & ~KX_OP_NODE_HIGHLIGHT) != 0;
    });
}

void QuorDocuments::Remove(const QuorDoc& document) {
    const auto found = std::find_if(m_documents.begin(), m_documents.end(),
                                    [&](const auto& entry) { return &entry->GetDocument() == &document; });
    if (found == m_documents.end()) return;
    // Taken out of the list before its windows close, so calls made during the closing no longer
    // find it. The wrapper and its document live until this function returns, after their windows.
    // An unlisted document is ignored above.
    const std::unique_ptr<QuorFrameDocument> going = std::move(*found);
    m_documents.erase(found);
    if (m_frame) m_frame->CloseDocumentFrames(going.get());
}

void QuorDocuments::CloseAll() {
    // As when one document closes.
    const KxDisplayListSpace space;
    // Takes the newest document first and tests the list afresh each round, so it copes with a
    // list that changes while windows close. Each wrapper dies at the end of its round, once its
    // contents are deleted.
    while (!m_documents.empty()) {
        const std::unique_ptr<QuorFrameDocument> going = std::move(m_documents.back());
        m_documents.pop_back();
        if (m_frame) m_frame->CloseDocumentFrames(going.get());
        going->GetDocument().DeleteContents();
    }
}
