// libFuzzer target of the document reader: every input is opened as a workbench file in a fresh
// document, with the bench test modules installed. With QUOR_FUZZ_SEEDS naming a folder, a saved
// bench, one block holding another, is written there first, to seed the corpus.
#include "QuorDocFileTestSupport.h"
#include "framework/core/KxProtocol.h"

#include <cstddef>
#include <cstdint>

namespace {

FakeViewsSite* site = nullptr;
DocFileFolders* folders = nullptr;

std::string InputPath() {
    return (folders->root / "docs" / "input.qrf").string();
}

void WriteSeed(const std::string& folder) {
    QuorDoc doc(*site);
    KxCOMObject block;
    KxCOMObject link;
    block.Create(kBlock);
    link.Create(kLink);
    doc.AddComponent(block);
    doc.AssignLabel(block);
    doc.AddComponent(link);
    doc.AssignLabel(link);
    link.Notify(kBenchLinkCode, block);
    // A block in the block's socket, so that the corpus starts with nesting.
    KxCOMObject held;
    held.Create(kBlock);
    held.AttachToParent(kxParentLink, -1, block);
    QuorDocFile(doc).Save(folder + "/bench.qrf");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folders = new DocFileFolders();
    for (const char* module : {kBlock, kLink})
        if (!RegisterModule(module)) std::abort();
    site = new FakeViewsSite();
    if (const char* seeds = std::getenv("QUOR_FUZZ_SEEDS")) WriteSeed(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteBytes(InputPath(), Bytes(data, data + size));
    site->m_loadedViews.clear();
    site->m_messages.clear();
    QuorDoc doc(*site);
    QuorDocFile(doc).Open(InputPath());
    return 0;
}
