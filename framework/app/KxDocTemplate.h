// What the application base needs of the program's documents: the strings of a document template
// (for the File Open filter) and the active document (to offer it for saving before another opens).
// The program's own document classes derive from these.
#pragma once

#include "platform/types.h"

#include <string>

class KxDocument {
public:
    virtual ~KxDocument() = default;
    // FALSE when the user refuses to let the document go.
    virtual BOOL SaveModified() = 0;
    virtual void OnCloseDocument() = 0;
    // Marks the document as changed (a tool was opened on it); documents that keep no such mark
    // ignore it.
    virtual void SetModifiedFlag(BOOL) {}
};

class KxDocTemplate {
public:
    // The parts of the template's string, separated by '\n'.
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName
    };

    // The template's string is the string resource of its id, read from the running module's
    // resources. mdi: its documents open in child windows of the main frame.
    KxDocTemplate(UINT resourceId, bool mdi);
    virtual ~KxDocTemplate() = default;

    UINT GetResourceId() const { return m_resourceId; }
    bool IsMDI() const { return m_mdi; }
    // FALSE, and out empty, when the part is missing or empty.
    BOOL GetDocString(std::string& out, DocStringIndex index) const;

private:
    UINT m_resourceId;
    bool m_mdi;
    std::string m_docStrings;
};
