// Closing a bench whose modules are all mounted on one base: each module taken off the base must
// cost the same whatever its place in the base's list, so that closing grows linearly with the
// number of modules. The test modules are registered into a private registry; building the bench
// is not timed, closing it (every module taken off and freed) is.
#include "contracts/KxInterfaces.h"
#include "framework/com/KxCOMObject.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/document/QuorDocSite.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <sys/wait.h>

namespace {

constexpr char kBlock[] = "KxBenchBlock";

class BenchSite : public QuorDocSite {
public:
    bool IsCatalogued(const std::string&) override { return true; }
};

bool RegisterBlock() {
    const std::string bin = QUOR_BENCHMARK_BIN_DIR;
    const std::string command =
        "'" + bin + "/quor-regsvr' -s '" + bin + "/" + std::string(kBlock) + ".so' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void CloseBenchOfMountedModules(benchmark::State& state) {
    const auto modules = static_cast<int>(state.range(0));
    BenchSite site;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<QuorDoc>(site);
        KxCOMObject base;
        if (!base.Create(kBlock)) {
            state.SkipWithError("the test module could not be created");
            break;
        }
        doc->AddComponent(base);
        for (int i = 0; i < modules; ++i) {
            KxCOMObject module;
            module.Create(kBlock);
            module.AttachToParent(kxParentLink, -1, base);
        }
        KxCOMObject last;
        base.GetChild(modules - 1, last);
        if (!last.GetUnknown()) {
            state.SkipWithError("the modules were not mounted");
            break;
        }
        last.Release();
        state.ResumeTiming();

        doc->OnCloseDocument();

        state.PauseTiming();
        KxCOMObject left;
        base.GetChild(0, left);
        if (left.GetUnknown() || !doc->GetComponents().empty()) {
            state.SkipWithError("the bench was not emptied");
            break;
        }
        doc.reset();
        base.Release();
        state.ResumeTiming();
    }
    state.SetComplexityN(modules);
}
BENCHMARK(CloseBenchOfMountedModules)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    char folder[] = "/tmp/quor-closebench-XXXXXX";
    if (!::mkdtemp(folder)) return 1;
    ::setenv("QUOR_REGISTRY_DIR", folder, 1);
    const bool registered = RegisterBlock();
    if (registered)
        benchmark::RunSpecifiedBenchmarks();
    else
        std::fprintf(stderr, "%s could not be registered\n", kBlock);
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return registered ? 0 : 1;
}
