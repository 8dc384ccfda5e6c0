/*
 * Picks a solver library by network number, opens it and forwards the three solver steps to it.
 * Identification raises the ready flag, and the other two steps run only while it stands. Check
 * turns a nonzero code from the library into a cleared flag and a broadcast, so after a failure
 * the later steps return silently until the next Identification.
 */
#include "calculator/KxEMSDLLLoader.h"

#include "framework/core/KxProtocol.h"
#include "platform/comregister.h"
#include "platform/messages.h"

#include <dlfcn.h>

#include <filesystem>

namespace {

struct Variant {
    int network;
    const char* stem;
};
constexpr Variant kVariants[] = {{1, "PexalEmsCalc220"}, {2, "PexalEmsCalc240"}};
constexpr char kDefaultStem[] = "PexalEmsCalc120";

using IdentificationCall = int32_t (*)(KxEMSNode*, KxEMSElement*, int32_t*, int32_t*, int32_t*);
using ConstructionCall = int32_t (*)(KxEMSElement*, KxEMSNode*, int32_t*, int32_t*, int32_t*);
using SolveCall = int32_t (*)(KxEMSNode*, KxEMSElement*, int32_t*, int32_t*, KxEMSResultRow*, int32_t*,
                              int32_t*);

} // namespace

std::string KxEMSDLLLoader::CalculatorFolder() {
    // Asks by the address of a function in this module, so the answer is the folder of this code
    // and not that of the host program.
    const std::string path =
        pf::ModulePathOf(reinterpret_cast<const void*>(&KxEMSDLLLoader::CalculatorFolder));
    return std::filesystem::path(path).parent_path().string();
}

std::string KxEMSDLLLoader::FileName(int network) {
    // Network 2 gives "PexalEmsCalc240.so"; 7 matches no row and falls through to
    // "PexalEmsCalc120.so".
    for (const Variant& variant : kVariants)
        if (variant.network == network) return std::string(variant.stem) + ".so";
    return std::string(kDefaultStem) + ".so";
}

// RTLD_NOW resolves the library's undefined functions here, so a missing one fails the load and
// not a later solve. RTLD_LOCAL keeps its symbols out of the lookups of libraries loaded
// afterwards. The path is kept even when nothing was loaded.
KxEMSDLLLoader::KxEMSDLLLoader(int network, const std::string& folder)
    : m_path(folder + "/" + FileName(network)), m_errorMessage(RegisterWindowMessageA("KX_KXSCALC_ERROR")) {
    // Only ever an absolute path: a relative one would be looked for in the current folder.
    if (!folder.empty() && folder.front() == '/') m_library = dlopen(m_path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

KxEMSDLLLoader::~KxEMSDLLLoader() {
    if (m_library) dlclose(m_library);
}

void* KxEMSDLLLoader::Entry(const char* name) const {
    return m_library ? dlsym(m_library, name) : nullptr;
}

void KxEMSDLLLoader::Check(int32_t code) {
    if (code == 0) return;
    m_ready = false;
    pf::PostMessage(pf::HWND_BROADCAST, m_errorMessage, kxSolverError, code);
}

void KxEMSDLLLoader::Identification(KxEMSNode* nodes, KxEMSElement* elements, int32_t* nodeCount,
                                    int32_t* elementCount, int32_t* work) {
    // Set before the lookup, so a missing library or entry point leaves the loader ready.
    m_ready = true;
    if (auto call = reinterpret_cast<IdentificationCall>(Entry("Identification")))
        Check(call(nodes, elements, nodeCount, elementCount, work));
}

// The elements come before the nodes here, the reverse of the other two entry points.
void KxEMSDLLLoader::ConstruireSysteme(KxEMSElement* elements, KxEMSNode* nodes, int32_t* nodeCount,
                                       int32_t* elementCount, int32_t* work) {
    if (!m_ready) return;
    if (auto call = reinterpret_cast<ConstructionCall>(Entry("Construire_Systeme")))
        Check(call(elements, nodes, nodeCount, elementCount, work));
}

void KxEMSDLLLoader::ResoudreSysLin(KxEMSNode* nodes, KxEMSElement* elements, int32_t* nodeCount,
                                    int32_t* elementCount, KxEMSResultRow* results, int32_t* unused,
                                    int32_t* work) {
    if (!m_ready) return;
    if (auto call = reinterpret_cast<SolveCall>(Entry("Resoudre_Sys_Lin")))
        Check(call(nodes, elements, nodeCount, elementCount, results, unused, work));
}
