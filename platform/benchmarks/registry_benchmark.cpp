// Reading a hive, and one registration into it, against the number of registered classes: every
// registration is a fresh process that reads the whole machine hive, so reading must stay linear
// in the number of sibling keys.
#include "platform/registry.h"
#include "platform/registry_tree.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// count classes as registration writes them, each under "Software\Classes\CLSID".
std::string HiveText(int64_t count) {
    std::string text = "QuorRegistry 1\n";
    char clsid[64];
    for (int64_t i = 0; i < count; ++i) {
        std::snprintf(clsid, sizeof clsid, "{%08llX-0000-4000-8000-000000000000}", static_cast<long long>(i));
        text +=
            "[Software\\Classes\\CLSID\\" + std::string(clsid) + "]\n@=\"Module" + std::to_string(i) + "\"\n";
        text += "[Software\\Classes\\CLSID\\" + std::string(clsid) +
                "\\InprocServer32]\n@=\"/opt/quor/Module" + std::to_string(i) + ".so\"\n";
    }
    return text;
}

void ParseHive(benchmark::State& state) {
    const std::string text = HiveText(state.range(0));
    for (auto _ : state) {
        pf::reg::Key root;
        std::string error;
        benchmark::DoNotOptimize(pf::reg::ParseHive(text, root, error));
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(ParseHive)->RangeMultiplier(4)->Range(625, 40000)->Unit(benchmark::kMillisecond)->Complexity();

// Values under one key, as a tool that keeps a long list in its settings writes them.
void ParseKeyOfManyValues(benchmark::State& state) {
    std::string text = "QuorRegistry 1\n[Software\\Quandrel\\Quor\\Many]\n";
    for (int64_t i = 0; i < state.range(0); ++i)
        text += "\"Value" + std::to_string(i) + "\"=\"" + std::to_string(i) + "\"\n";
    for (auto _ : state) {
        pf::reg::Key root;
        std::string error;
        benchmark::DoNotOptimize(pf::reg::ParseHive(text, root, error));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ParseKeyOfManyValues)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// One registration as a new process makes it: the hive file is read afresh, changed and saved.
void RegisterIntoHive(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "quor-registry-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    ::setenv("QUOR_REGISTRY_DIR", folder.c_str(), 1);
    const std::string hive = pf::MachineHivePath();
    std::ofstream(hive, std::ios::binary) << HiveText(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // A later modification time stands for another process's write: the hive is read again.
        struct stat st {};
        ::stat(hive.c_str(), &st);
        const timespec later[2] = {{0, UTIME_OMIT}, {st.st_mtim.tv_sec + 1, st.st_mtim.tv_nsec}};
        ::utimensat(AT_FDCWD, hive.c_str(), later, 0);
        state.ResumeTiming();
        if (!pf::RegWriteString(HKEY_CLASSES_ROOT, "CLSID\\{FFFFFFFF-0000-4000-8000-000000000000}", "",
                                "New"))
            state.SkipWithError("the registration failed");
    }
    state.SetComplexityN(state.range(0));
    std::filesystem::remove_all(folder);
    ::unsetenv("QUOR_REGISTRY_DIR");
}
BENCHMARK(RegisterIntoHive)
    ->RangeMultiplier(4)
    ->Range(625, 40000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace

BENCHMARK_MAIN();
