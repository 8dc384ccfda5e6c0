// What a running bench costs the program while its window is shown and while none of its view can be
// seen. The example limit-switch-reciprocation.qrf runs in the program's own parts on the X server,
// as the bench tests run them: opened with File > Open, its window maximised, the power unit and the
// DC supply switched on with the mouse, the rod then running out and in by itself. Each iteration
// runs the bench for a stretch of simulated time with the main window shown, then for as long with it
// out of sight one way (minimised, unmapped by the server, covered whole by another window), and reads
// the process's processor time over each: the calculator's workers, the user-interface thread and
// Mesa's rasteriser all count. The cost is taken per simulated second rather than per second on the
// clock: the rod's strokes, and the frames they ask for, follow the simulated time, which a loaded
// machine holds back.
//
// Needs an X server with GL (Qt's offscreen platform has none): run it under xvfb-run.
#include "testsupport/OutOfSight.h"
#include "workbench/app/QuorApp.h"
#include "workbench/app/tests/ExampleBenchProgram.h"
#include "workbench/views/KxGLWidget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>

namespace {

// Simulated time of each stretch measured, and of the run before the first, ms.
constexpr double kStretchMs = 5000.0;
constexpr double kSettleMs = 2000.0;
// How often the rod is looked at, and how long a stretch may take on the clock, ms.
constexpr int kLookMs = 50;
constexpr int kStretchBoundMs = 60000;
// How far the rod must run in a stretch for the bench to count as running, mm.
constexpr double kRunningRod = 20.0;

double ProcessSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// What the process spent over stretches of a running bench.
struct Cost {
    double processSeconds = 0.0;
    double simulatedSeconds = 0.0;
    long long frames = 0;

    Cost& operator+=(const Cost& other) {
        processSeconds += other.processSeconds;
        simulatedSeconds += other.simulatedSeconds;
        frames += other.frames;
        return *this;
    }
    double PerSimulatedSecond() const { return processSeconds / simulatedSeconds; }
    double FramesPerSimulatedSecond() const { return static_cast<double>(frames) / simulatedSeconds; }
};

// The program with the example running, as the examples' tests run it (ExampleBench). Its checks
// report as gtest reports them outside a test; a failed one ends the start or fails the benchmark.
class RunningBench final : public benchtest::ExampleBench {
public:
    RunningBench()
        : ExampleBench(benchtest::ExampleModules({examples::ExampleNamed(benchtest::kRunningExample)})) {}
    ~RunningBench() override { Stop(); }

    // The program started on the example, switched on and running; false when any step failed.
    bool Start() {
        ExampleBench::Start();
        if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped()) return false;
        const std::optional<benchtest::RunningExamplePieces> pieces = StartRunningExample();
        if (!pieces) return false;
        m_cylinder = pieces->cylinder;
        return Run(kSettleMs).has_value();
    }
    // Ends the program; once only.
    void Stop() {
        if (m_stopped) return;
        m_stopped = true;
        m_cylinder = {};
        ExampleBench::Stop();
    }
    // The bench run on for a stretch of simulated time, events handled as the program's loop handles
    // them; none when the calculator did not take it within the bound or the rod stood still.
    std::optional<Cost> Run(double simulatedMs) {
        const double fromSimulated = m_steps.Count().simulated;
        const long long fromFrames = KxFramesShown();
        const double fromProcess = ProcessSeconds();
        double low = std::numeric_limits<double>::infinity();
        double high = -low;
        double simulated = 0.0;
        const QDeadlineTimer bound(kStretchBoundMs);
        while (simulated < simulatedMs && !bound.hasExpired()) {
            QTest::qWait(kLookMs);
            const double rod = Value(m_cylinder, kxRodPositionValue, benchtest::kRod);
            low = std::min(low, rod);
            high = std::max(high, rod);
            simulated = m_steps.Count().simulated - fromSimulated;
        }
        const Cost cost{ProcessSeconds() - fromProcess, simulated / 1000.0, KxFramesShown() - fromFrames};
        if (simulated < simulatedMs || !(high - low > kRunningRod)) return std::nullopt;
        return cost;
    }
    QWidget& MainWindow() const { return *App().GetMainWnd(); }
    // The window brought back in sight, and the focus handed back to it as a window manager hands it
    // to a window it restores, which makes the bench's window the active one again: the frame
    // refreshes the active bench. Without a window manager a minimised window keeps the focus, and
    // once restored it has no active bench window.
    bool BackInSight(const quortest::OutOfSightWay& way) {
        way.show();
        QWidget& main = MainWindow();
        if (!quortest::BackInSight(main)) return false;
        QApplication::setActiveWindow(nullptr);
        return Activate(main) && Frame().GetActiveChild();
    }

private:
    KxCOMObject m_cylinder;
    bool m_stopped = false;
};

RunningBench* g_bench = nullptr;

void RunningBenchShownAndOutOfSight(benchmark::State& state) {
    RunningBench& bench = *g_bench;
    QWidget& main = bench.MainWindow();
    QWidget cover;
    const quortest::OutOfSightWay way = quortest::WaysOutOfSight(main, cover).at(state.range(0));
    state.SetLabel(way.name);
    Cost shown;
    Cost hidden;
    for (auto _ : state) {
        const std::optional<Cost> inSight = bench.Run(kStretchMs);
        if (!way.hide()) {
            state.SkipWithError("the view did not go out of sight");
            break;
        }
        const std::optional<Cost> outOfSight = bench.Run(kStretchMs);
        if (!bench.BackInSight(way)) {
            state.SkipWithError("the view did not come back in sight");
            break;
        }
        if (!inSight || !outOfSight || inSight->frames == 0) {
            state.SkipWithError("the bench did not run on");
            break;
        }
        shown += *inSight;
        hidden += *outOfSight;
    }
    if (shown.simulatedSeconds == 0.0 || hidden.simulatedSeconds == 0.0) return;
    // Processor seconds of the whole process per simulated second, and frames shown per simulated second.
    state.counters["shown_cpu"] = shown.PerSimulatedSecond();
    state.counters["hidden_cpu"] = hidden.PerSimulatedSecond();
    state.counters["hidden/shown"] = hidden.PerSimulatedSecond() / shown.PerSimulatedSecond();
    state.counters["shown_fps"] = shown.FramesPerSimulatedSecond();
    state.counters["hidden_fps"] = hidden.FramesPerSimulatedSecond();
}
// One per way out of sight: 0 minimised, 1 unmapped, 2 covered.
BENCHMARK(RunningBenchShownAndOutOfSight)
    ->DenseRange(0, 2)
    ->ArgName("way")
    ->Iterations(3)
    ->Unit(benchmark::kSecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "needs an X server with GL: run it under xvfb-run\n");
        return 1;
    }
    ::setenv("QUOR_BIN_DIR", QUOR_BENCHMARK_BIN_DIR, 0);
    int status = 0;
    {
        RunningBench bench;
        g_bench = &bench;
        if (bench.Start())
            benchmark::RunSpecifiedBenchmarks();
        else {
            std::fprintf(stderr, "the example did not run in the program\n");
            status = 1;
        }
        bench.Stop();
        g_bench = nullptr;
    }
    benchmark::Shutdown();
    return status;
}
