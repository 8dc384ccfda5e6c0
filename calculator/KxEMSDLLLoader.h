// The outside electromechanical solver library of one mains network variant, bound by file name at
// run time from the calculator's own folder. Its three entry points are looked up at every call; a
// library or entry point that is missing makes the call do nothing. A call that fails posts
// "KX_KXSCALC_ERROR" (wParam 2, lParam the library's code) to every top-level window.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The tables the library reads and fills in place; their layouts are the library's contract.
struct KxEMSElement {
    int32_t type;
    float columns0to7[8];
    int32_t unused;
    double column8;
    double column9;
    float columns10to49[40];
};
static_assert(sizeof(KxEMSElement) == 216 && offsetof(KxEMSElement, column8) == 40 &&
              offsetof(KxEMSElement, columns10to49) == 56);

struct KxEMSNode {
    int32_t values[12];
};
static_assert(sizeof(KxEMSNode) == 48);

struct KxEMSResultRow {
    float values[4];
};
static_assert(sizeof(KxEMSResultRow) == 16);

class KxEMSDLLLoader {
public:
    // Loads the library of network variant network from folder.
    KxEMSDLLLoader(int network, const std::string& folder);
    ~KxEMSDLLLoader();
    KxEMSDLLLoader(const KxEMSDLLLoader&) = delete;
    KxEMSDLLLoader& operator=(const KxEMSDLLLoader&) = delete;

    // The folder of the calculator's own code, where its solver libraries are installed.
    static std::string CalculatorFolder();
    // The library's file name of a network variant ("PexalEmsCalc120.so" for 0 and unknown values).
    static std::string FileName(int network);

    const std::string& GetPath() const { return m_path; }
    bool IsLoaded() const { return m_library != nullptr; }
    // False after a failed call, until the next identification succeeds.
    bool IsReady() const { return m_ready; }

    // A new network: makes the loader ready again, then identifies it.
    void Identification(KxEMSNode* nodes, KxEMSElement* elements, int32_t* nodeCount, int32_t* elementCount,
                        int32_t* work);
    // Only after an identification that succeeded.
    void ConstruireSysteme(KxEMSElement* elements, KxEMSNode* nodes, int32_t* nodeCount,
                           int32_t* elementCount, int32_t* work);
    // Only while ready.
    void ResoudreSysLin(KxEMSNode* nodes, KxEMSElement* elements, int32_t* nodeCount, int32_t* elementCount,
                        KxEMSResultRow* results, int32_t* unused, int32_t* work);

private:
    void* Entry(const char* name) const;
    void Check(int32_t code);

    std::string m_path;
    void* m_library = nullptr;
    bool m_ready = true;
    const UINT m_errorMessage;
};
