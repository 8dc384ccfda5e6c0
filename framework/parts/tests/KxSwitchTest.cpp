// The on/off sub-part: toggling on press and release, and its state stream.
#include "framework/parts/KxSwitch.h"
#include "framework/core/KxMemoryArchive.h"
#include "platform/exceptions.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Counts the appearance updates instead of making a picture, so the tests can check when the
// switch asks for one.
class TestSwitch : public KxSwitch {
public:
    TestSwitch() : KxSwitch(nullptr) {}
    void UpdateAppearance() override { ++appearanceUpdates; }
    void DrawGeometry(int) override {}

    int appearanceUpdates = 0;
};

TEST(KxSwitchTest, PressAndReleaseEachToggleAndAskForANewPictureAndValues) {
    struct Case {
        int before;
        int after;
    };
    // The values 5 and -1 show that toggling turns any nonzero state into 0, rather than flipping
    // a bit or subtracting from 1.
    const Case cases[] = {{0, 1}, {1, 0}, {5, 0}, {-1, 0}};
    for (const Case& c : cases) {
        for (bool press : {true, false}) {
            TestSwitch part;
            part.SetState(c.before);
            std::string action;
            if (press)
                part.OnButtonDown(0, POINT{}, KxPoint3D(), KxUIntArray(), action, 0);
            else
                part.OnButtonUp(0, KxPoint3D(), action);
            EXPECT_EQ(part.GetState(), c.after) << c.before;
            // Exactly one update is expected although SetState ran first, so setting the state
            // must not itself update the appearance.
            EXPECT_EQ(part.appearanceUpdates, 1);
            EXPECT_EQ(action, kxGraphicAndValuesModified);
        }
    }
}

TEST(KxSwitchTest, TheStateStreamRoundTrips) {
    TestSwitch stored;
    stored.SetState(1);
    KxMemoryArchive archive(16);
    stored.SerializeState(archive, true);
    // The archive is written first and must be switched to loading before the second switch can
    // read it back.
    archive.SetMode(KxMemoryArchive::loading);
    TestSwitch loaded;
    loaded.SerializeState(archive, false);
    EXPECT_EQ(loaded.GetState(), 1);
    // Loading must refresh the picture too, since the restored state may differ from the one
    // shown.
    EXPECT_EQ(loaded.appearanceUpdates, 1);
}

TEST(KxSwitchTest, AnUnknownVersionOrAShortStreamLeavesTheStateAlone) {
    KxMemoryArchive unknown(16);
    // The stream holds version 2, then state 1. If the version were ignored, the state would
    // become 1 and the check for 0 below would fail.
    unknown.WriteInt(2).WriteInt(1);
    unknown.SetMode(KxMemoryArchive::loading);
    TestSwitch part;
    try {
        part.SerializeState(unknown, false);
        // Reached only when nothing was thrown, which would otherwise let the test pass unnoticed.
        ADD_FAILURE() << "an unknown version was read";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Unknown file format!");
    }
    EXPECT_EQ(part.GetState(), 0);
    EXPECT_EQ(part.appearanceUpdates, 0);

    KxMemoryArchive shortStream(16);
    // Only the version is written. Version 1 is accepted, so the read fails at the absent state,
    // with an archive exception instead of the text above.
    shortStream.WriteInt(1);
    shortStream.SetMode(KxMemoryArchive::loading);
    EXPECT_THROW(part.SerializeState(shortStream, false), pf::ArchiveException);
    EXPECT_EQ(part.GetState(), 0);
    // The same part went through both failed loads, so a count of 0 covers the two of them.
    EXPECT_EQ(part.appearanceUpdates, 0);
}

} // namespace
