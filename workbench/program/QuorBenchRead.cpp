#include "workbench/program/QuorBenchRead.h"

#include "workbench/document/QuorDoc.h"
#include "workbench/document/QuorDocFile.h"
#include "workbench/program/QuorDocumentAdapter.h"

#include <utility>

QuorBenchRead::QuorBenchRead(QuorFrameAdapter& program, QuorDocuments& documents, QuorFrameDocument& document)
    : m_program(program), m_documents(documents), m_document(&document),
      m_bench(documents.GetActiveDocument()), m_marksBefore(program.CatalogueMarks()) {}

QuorBenchRead::~QuorBenchRead() {
    if (!m_document) return;
    m_program.GetFrame().CloseDocument(m_document);
    KxMainFrame::CloseCloseUpWindows(m_sections.closeUps);
    // As before the read, whatever the document gave back as it went.
    m_program.SetCatalogueMarks(m_marksBefore);
    // A read that failed may have left the calculator and the application's current one to it.
    if (m_bench && m_documents.Find(*m_bench)) m_program.MakeBench(*m_bench);
}

bool QuorBenchRead::Read(const char* path) {
    QuorDoc& contents = m_document->GetDocument();
    // The window is titled with the file's name from the start, and the file's views load into it.
    contents.SetPathName(path);
    m_program.ReadSectionsInto(&m_sections, &contents);
    const bool read =
        m_program.GetFrame().CreateNewFrame(m_document, false) && QuorDocFile(contents).Open(path);
    m_program.ReadSectionsInto(nullptr, nullptr);
    if (!read) return false;
    m_marksRead = m_program.CatalogueMarks();
    m_program.GetFrame().UpdateAllViews(m_document);
    // Until adopted, the document read took the calculator and the application's current one only
    // while it was read: the bench shown is the one that runs.
    if (m_bench) m_program.MakeBench(*m_bench);
    return true;
}

KxDocument* QuorBenchRead::Adopt() {
    QuorFrameDocument* document = std::exchange(m_document, nullptr);
    m_program.GetFrame().ShowDocumentFrames(document);
    if (!m_marksRead.empty())
        m_program.SetCatalogueMarks(AdoptedMarks(m_marksBefore, m_marksRead, m_program.CatalogueMarks()));
    m_program.ApplySections(m_sections);
    m_program.MakeBench(document->GetDocument());
    return document;
}

std::vector<BOOL> QuorBenchRead::AdoptedMarks(const std::vector<BOOL>& before, const std::vector<BOOL>& read,
                                              std::vector<BOOL> now) {
    for (size_t i = 0; i < now.size() && i < read.size() && i < before.size(); ++i)
        if (read[i] != before[i]) now[i] = read[i];
    return now;
}
