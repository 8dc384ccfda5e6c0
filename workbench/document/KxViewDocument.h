// What a 3-D view needs of the document it shows: the path printed in the footer of its pages. The
// workbench document implements it.
#pragma once

#include <string>

class KxViewDocument {
public:
    virtual ~KxViewDocument() = default;
    // Empty for a document that was never saved.
    virtual std::string GetPathName() const = 0;
};
