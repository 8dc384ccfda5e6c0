/*
 * Frees and generates both lists as one block, so only the base is kept.
 */
#include "framework/equipment/KxDisplayLists.h"

#include <GL/gl.h>

KxDisplayLists::~KxDisplayLists() {
    Delete();
}

void KxDisplayLists::Delete() {
    if (m_base && glIsList(m_base)) glDeleteLists(m_base, 2);
    m_base = 0;
}

void KxDisplayLists::Renew() {
    Delete();
    m_base = glGenLists(2);
}
