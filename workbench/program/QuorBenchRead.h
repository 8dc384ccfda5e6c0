// A bench read from its file, as QuorReadDocument: the document in windows out of sight, what its
// file holds beyond it (QuorFrameAdapter::FileSections) and the catalogue marks as the read found
// and left them. Adopted, all of it joins the program; destroyed first, all of it goes.
#pragma once

#include "workbench/app/QuorAppParts.h"
#include "workbench/program/QuorFrameAdapter.h"

#include <vector>

class QuorDoc;
class QuorDocuments;
class QuorFrameDocument;

class QuorBenchRead final : public QuorReadDocument {
public:
    // document: new, in no window yet, one of the documents'; the bench is the one open now.
    QuorBenchRead(QuorFrameAdapter& program, QuorDocuments& documents, QuorFrameDocument& document);
    ~QuorBenchRead() override;
    QuorBenchRead(const QuorBenchRead&) = delete;
    QuorBenchRead& operator=(const QuorBenchRead&) = delete;

    // Reads the file into the document, with its windows out of sight; false when it cannot be read.
    bool Read(const char* path);
    KxDocument* Adopt() override;

    // The catalogue marks once the document read has taken the bench's place: an entry the read
    // changed as the read left it, the others as they are now (the bench that went gave back its
    // own).
    static std::vector<BOOL> AdoptedMarks(const std::vector<BOOL>& before, const std::vector<BOOL>& read,
                                          std::vector<BOOL> now);

private:
    QuorFrameAdapter& m_program;
    QuorDocuments& m_documents;
    // Null once adopted.
    QuorFrameDocument* m_document;
    QuorDoc* m_bench;
    QuorFrameAdapter::FileSections m_sections;
    std::vector<BOOL> m_marksBefore;
    std::vector<BOOL> m_marksRead;
};
