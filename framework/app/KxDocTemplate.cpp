/*
 * Reads a document template's string once, at construction, and cuts single parts out of it on
 * request.
 */
#include "framework/app/KxDocTemplate.h"

#include "platform/resources.h"

KxDocTemplate::KxDocTemplate(UINT resourceId, bool mdi) : m_resourceId(resourceId), m_mdi(mdi) {
    pf::LoadString(resourceId, m_docStrings);
}

BOOL KxDocTemplate::GetDocString(std::string& out, DocStringIndex index) const {
    out.clear();
    size_t start = 0;
    for (int part = 0; part < index; ++part) {
        start = m_docStrings.find('\n', start);
        if (start == std::string::npos) return FALSE;
        ++start;
    }
    // For the last part find gives npos, so substr runs to the end.
    out = m_docStrings.substr(start, m_docStrings.find('\n', start) - start);
    return out.empty() ? FALSE : TRUE;
}
