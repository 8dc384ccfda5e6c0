// A bench read from its file, as QuorReadDocument, once the open bench has closed: the document and
// what its file holds beyond it (QuorFrameAdapter::FileSections), its windows held out of sight
// (KxWindowHold). Adopted, all of it joins the program and shows; destroyed first, all of it goes
// unseen.
#pragma once

#include "framework/app/KxWindowHold.h"
#include "workbench/app/QuorAppParts.h"
#include "workbench/program/QuorFrameAdapter.h"

#include <optional>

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
    // From the read until the bench is adopted or goes.
    std::optional<KxWindowHold> m_hold;
};
