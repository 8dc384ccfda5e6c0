// A bench read from its file, as QuorReadDocument, once the open bench has closed: the document in
// windows out of sight and what its file holds beyond it (QuorFrameAdapter::FileSections). Adopted,
// all of it joins the program; destroyed first, all of it goes.
#pragma once

#include "workbench/app/QuorAppParts.h"
#include "workbench/program/QuorFrameAdapter.h"

class QuorDocuments;
class QuorFrameDocument;

class QuorBenchRead final : public QuorReadDocument {
public:
    // document: new, in no window yet, one of the documents'.
    QuorBenchRead(QuorFrameAdapter& program, QuorFrameDocument& document);
    ~QuorBenchRead() override;
    QuorBenchRead(const QuorBenchRead&) = delete;
    QuorBenchRead& operator=(const QuorBenchRead&) = delete;

    // Reads the file into the document, with its windows out of sight; false when it cannot be read.
    bool Read(const char* path);
    KxDocument* Adopt() override;

private:
    QuorFrameAdapter& m_program;
    // Null once adopted.
    QuorFrameDocument* m_document;
    QuorFrameAdapter::FileSections m_sections;
};
