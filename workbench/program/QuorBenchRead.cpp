#include "workbench/program/QuorBenchRead.h"

#include "workbench/document/QuorDoc.h"
#include "workbench/document/QuorDocFile.h"
#include "workbench/program/QuorDocumentAdapter.h"

#include <utility>

QuorBenchRead::QuorBenchRead(QuorFrameAdapter& program, QuorFrameDocument& document)
    : m_program(program), m_document(&document) {}

// The document gives back the catalogue entries it took as it goes.
QuorBenchRead::~QuorBenchRead() {
    if (!m_document) return;
    m_program.GetFrame().CloseDocument(m_document);
    KxMainFrame::CloseCloseUpWindows(m_sections.closeUps);
}

bool QuorBenchRead::Read(const char* path) {
    QuorDoc& contents = m_document->GetDocument();
    // The window is titled with the file's name from the start, and the file's views load into it.
    contents.SetPathName(path);
    m_program.ReadSectionsInto(&m_sections, &contents);
    m_hold.emplace();
    const bool read = m_program.GetFrame().CreateNewFrame(m_document) && QuorDocFile(contents).Open(path);
    m_program.ReadSectionsInto(nullptr, nullptr);
    if (!read) return false;
    m_program.GetFrame().UpdateAllViews(m_document);
    return true;
}

KxDocument* QuorBenchRead::Adopt() {
    QuorFrameDocument* document = std::exchange(m_document, nullptr);
    // Its small windows show first, then its frames, the first of which becomes the active one.
    if (m_hold) m_hold->Release();
    m_program.GetFrame().ShowDocumentFrames(document);
    m_program.ApplySections(m_sections);
    m_program.MakeBench(document->GetDocument());
    return document;
}
