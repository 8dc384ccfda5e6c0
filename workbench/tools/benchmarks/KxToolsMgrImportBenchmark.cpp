// Importing a communications data file (".vii") whose tool section lists many entries, as a file
// written by another program or damaged may: the import must grow linearly with the entries. The
// entries all name the stand-in counter instrument, registered into a private registry, and say it
// is not running, so no program is started; its state file is written once per import. The file is
// written before the timing; each import reads it from the start.
#include "workbench/tools/KxToolsMgrCom.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The communications manager's own command ids, as the program gives them.
const std::vector<UINT> kComIds = {8, 42709, 42711};

fs::path g_root;

void Int(std::string& bytes, int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
}

// A 20-byte name field with its terminator.
void Name(std::string& bytes, const std::string& text) {
    std::string field(20, '\0');
    field.replace(0, text.size(), text);
    bytes += field;
}

// The header, an empty acquisition block, then one tool section of entries entries.
std::string ComFile(int entries) {
    std::string bytes(84, '\0');
    const std::string text = "Quandrel KxDamCom ";
    bytes.replace(0, text.size(), text);
    const float version = 1.0f;
    std::memcpy(bytes.data() + 40, &version, sizeof version);
    Int(bytes, 0);
    Int(bytes, 2);
    Int(bytes, entries);
    for (int i = 0; i < entries; ++i) {
        const std::string state = "state " + std::to_string(i);
        Int(bytes, 2);
        Name(bytes, "KxD733AcqSim");
        Name(bytes, "KxCounterComSim.1");
        Int(bytes, 0);
        Int(bytes, static_cast<int32_t>(state.size()));
        bytes += state;
    }
    return bytes;
}

void ImportManyEntries(benchmark::State& state) {
    const auto entries = static_cast<int>(state.range(0));
    const fs::path file = g_root / "many.vii";
    const std::string bytes = ComFile(entries);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    const fs::path work = g_root / "work";
    KxToolsMgrCom tools(kComIds);
    tools.SetTempFileExtension(".vtp");
    tools.BuildToolList();
    std::string said;
    for (auto _ : state) {
        if (!tools.ImportDataFile(file.string(), work.string(),
                                  [&](const std::string& text) { said = text; })) {
            state.SkipWithError(("the import was refused: " + said).c_str());
            break;
        }
    }
    const fs::path stateFile = work / ("QuorTools-" + std::to_string(::getuid())) / "KxCounterComSim.1.vtp";
    std::ifstream written(stateFile, std::ios::binary);
    const std::string last((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    if (last != "state " + std::to_string(entries - 1)) state.SkipWithError("the last state was not written");
    state.SetComplexityN(entries);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(ImportManyEntries)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

bool RegisterInstruments() {
    const std::string command =
        "'" + std::string(QUOR_BENCHMARK_BIN_DIR) + "/KxInstrumentSim' -RegServer >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    char folder[] = "/tmp/quor-importbench-XXXXXX";
    if (!::mkdtemp(folder)) return 1;
    g_root = folder;
    fs::create_directories(g_root / "work");
    fs::create_directories(g_root / "runtime");
    fs::permissions(g_root / "runtime", fs::perms::owner_all);
    ::setenv("QUOR_REGISTRY_DIR", folder, 1);
    ::setenv("XDG_RUNTIME_DIR", (g_root / "runtime").c_str(), 1);
    const bool registered = RegisterInstruments();
    if (registered)
        benchmark::RunSpecifiedBenchmarks();
    else
        std::fprintf(stderr, "the stand-in instruments could not be registered\n");
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(g_root, ignored);
    return registered ? 0 : 1;
}
