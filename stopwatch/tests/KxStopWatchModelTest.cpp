// The stopwatch's time keeping: the display's text, the runs it adds, the lap it freezes and the
// buttons each state enables.
#include "KxStopWatchModel.h"

#include <gtest/gtest.h>

namespace {

TEST(KxStopWatchModel, TheDisplayTruncatesToTenthsAndWrapsTheMinutesAtAnHour) {
    // The hours are dropped, not shown: 0xFFFFFFFF ms is 1193 whole hours plus 167295 ms, which is
    // 2 min 47.295 s and shows as 02 : 47 . 2.
    const struct {
        uint32_t ms;
        const char* shown;
    } cases[] = {
        {0, "00 : 00 . 0"},       {99, "00 : 00 . 0"},         {1250, "00 : 01 . 2"},
        {59999, "00 : 59 . 9"},   {60000, "01 : 00 . 0"},      {3599999, "59 : 59 . 9"},
        {3600000, "00 : 00 . 0"}, {61 * 60000, "01 : 00 . 0"}, {0xFFFFFFFFu, "02 : 47 . 2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KxStopWatchModel::Format(c.ms), c.shown) << c.ms;
}

TEST(KxStopWatchModel, RunsAddUpAndResetClearsThem) {
    KxStopWatchModel watch;
    watch.Start(1000);
    EXPECT_TRUE(watch.IsRunning());
    // Live only reads the running total, 2250 - 1000 = 1250, and leaves the run going; Stop at the
    // same tick must give the same figure.
    EXPECT_EQ(watch.Live(2250), 1250u);
    EXPECT_EQ(watch.Stop(2250), 1250u);
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_EQ(watch.GetStartTick(), 0u);
    watch.Start(5000);
    EXPECT_EQ(watch.Live(5500), 1750u) << "the display runs on from the accumulated time";
    // The earlier 1250 plus this run's 6000 - 5000. The 500 that Live saw on the way is not added
    // a second time.
    EXPECT_EQ(watch.Stop(6000), 2250u);
    watch.Reset();
    EXPECT_EQ(watch.GetElapsedMs(), 0u);
    EXPECT_FALSE(watch.IsRunning());
}

TEST(KxStopWatchModel, ARunAcrossTheTickCountsWrapKeepsItsLength) {
    KxStopWatchModel watch;
    // The run starts 0x100 ticks before the 32-bit count wraps and ends 0x100 after it, so its
    // length is 0x200 though the end tick is the smaller number.
    watch.Start(0xFFFFFF00u);
    EXPECT_EQ(watch.Live(0x100u), 0x200u);
    EXPECT_EQ(watch.Stop(0x100u), 0x200u);
}

TEST(KxStopWatchModel, TheLapFreezesOnlyWhileRunningAndAStopReleasesIt) {
    KxStopWatchModel watch;
    EXPECT_FALSE(watch.ToggleLap()) << "nothing to freeze while stopped";
    EXPECT_FALSE(watch.IsLapFrozen());
    watch.Start(100);
    EXPECT_TRUE(watch.ToggleLap());
    EXPECT_TRUE(watch.IsLapFrozen());
    // The result says whether the toggle was taken, not whether the lap is now frozen: releasing
    // it answers true as well.
    EXPECT_TRUE(watch.ToggleLap());
    EXPECT_FALSE(watch.IsLapFrozen());
    // Frozen once more, so that Stop has a lap to release.
    EXPECT_TRUE(watch.ToggleLap());
    watch.Stop(200);
    EXPECT_FALSE(watch.IsLapFrozen());
    EXPECT_FALSE(watch.ToggleLap());
}

TEST(KxStopWatchModel, EachStateEnablesItsButtons) {
    using B = KxStopWatchButtons;
    // Each row gives the state and two flags, then the expected buttons. Lap needs a running watch
    // or a frozen lap; Reset needs the stopped state, or the lap state with its lap still frozen.
    const struct {
        B state;
        bool running, lapFrozen;
        bool startStop, lap, reset;
    } cases[] = {
        {B::zero, false, false, true, false, false},  {B::zero, true, false, true, true, false},
        {B::started, true, false, true, true, false}, {B::stopped, false, false, true, false, true},
        {B::stopped, false, true, true, true, true},  {B::lap, true, true, true, true, true},
        {B::lap, true, false, true, true, false},
    };
    for (const auto& c : cases) {
        const KxStopWatchEnables enables = KxStopWatchModel::Enables(c.state, c.running, c.lapFrozen);
        EXPECT_EQ(enables.startStop, c.startStop);
        EXPECT_EQ(enables.lap, c.lap) << static_cast<int>(c.state) << c.running << c.lapFrozen;
        EXPECT_EQ(enables.reset, c.reset) << static_cast<int>(c.state) << c.running << c.lapFrozen;
    }
}

} // namespace
