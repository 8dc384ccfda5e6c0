// The pair of OpenGL display lists that holds an equipment's static geometry: the first in full
// detail, the second in low detail. The pair goes with its owner.
#pragma once

class KxDisplayLists {
public:
    KxDisplayLists() = default;
    KxDisplayLists(const KxDisplayLists&) = delete;
    KxDisplayLists& operator=(const KxDisplayLists&) = delete;
    ~KxDisplayLists();

    // Deletes the current pair when the first is a list, then generates a new one (0 when the
    // context gives none).
    void Renew();
    // The list of index 0 or 1; 0 when none is built.
    unsigned Get(int index) const { return m_base ? m_base + static_cast<unsigned>(index) : 0u; }

private:
    void Delete();

    unsigned m_base = 0;
};
