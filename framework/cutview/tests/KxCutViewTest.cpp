// A cut-away view without its window: steps from pushed values, frames painted into an image, and
// the state record of a view that was never opened.
#include "KxTestCutView.h"

#include "framework/core/KxMemoryArchive.h"
#include "platform/exceptions.h"

#include <QImage>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// QRect's right and bottom name the last pixel inside the rectangle, so both loops run up to and
// including them. The area must lie within the image.
bool HasColor(const QImage& image, QRgb color, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) == color) return true;
        }
    }
    return false;
}

// The edges of drawn text can be blended with the background, so a label is looked for by a grey
// level below 64 and not by one exact colour.
bool HasDarkPixel(const QImage& image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 64) return true;
        }
    }
    return false;
}

TEST(KxCutViewStepTest, StepAnimatesThePathsFromThePushedFlow) {
    KxTestCutView view;
    view.SetFlow(3.0f);
    // SetFlow only stores the value; the paths are built and the phase moves on when Step runs,
    // which is why the checks come after it.
    view.Step();
    EXPECT_EQ(view.GetAnimateCount(), 1);
    EXPECT_TRUE(view.HasPaths());
    EXPECT_EQ(view.GetPassage().GetWidth(), 6);
    ASSERT_FALSE(view.GetPassage().GetArrows().empty());
    EXPECT_EQ(view.GetPassage().GetArrows().front().GetD().y, 20);
    EXPECT_EQ(view.GetPassage().GetPhase(), 1);

    // Against the passage the first arrow starts at its far end.
    view.SetFlow(-1.0f);
    view.Step();
    EXPECT_EQ(view.GetPassage().GetDirection(), -1);
    // The passage runs from x = 10 to x = 110 along y = 20. A negative flow turns the direction to
    // -1, and the arrows are then laid from the x = 110 end.
    EXPECT_EQ(view.GetPassage().GetArrows().front().GetD().x, 110);

    // Inside the dead band the view lists no paths.
    view.SetFlow(0.029f);
    view.Step();
    EXPECT_FALSE(view.HasPaths());
}

TEST(KxCutViewPaintTest, FrameShowsChambersBorderPathsAndLabels) {
    KxTestCutView view;
    view.SetFlow(3.0f);
    view.SetPressure(360);
    view.Step();
    QImage frame(130, 90, QImage::Format_RGB32);
    view.Paint(frame, frame.rect());
    // 360 is half of the pressure scale, which gives the middle shade (100, 100, 255).
    EXPECT_EQ(frame.pixel(40, 55), KxQColor(KxRGB(100, 100, 255)).rgb());
    EXPECT_TRUE(HasColor(frame, kArrow, QRect(10, 17, 101, 7)));
    EXPECT_TRUE(HasColor(frame, kArrow, QRect(106, 20, 8, 41)));
    // The border runs just outside the animation rectangle (0, 0)-(120, 80).
    EXPECT_EQ(frame.pixel(120, 40), 0xFF000000u);
    EXPECT_EQ(frame.pixel(60, 80), 0xFF000000u);
    EXPECT_EQ(frame.pixel(125, 40), 0xFFFFFFFFu);          // no background picture without a window
    EXPECT_TRUE(HasDarkPixel(frame, QRect(5, 5, 10, 14))); // the label
}

TEST(KxCutViewPaintTest, PaintTouchesOnlyTheUpdateRectangle) {
    KxTestCutView view;
    view.SetFlow(3.0f);
    view.Step();
    QImage frame(130, 90, QImage::Format_RGB32);
    // Magenta occurs nowhere in the view's own drawing, so a pixel that still has it after Paint
    // was not touched.
    frame.fill(Qt::magenta);
    view.Paint(frame, QRect(0, 0, 60, 30));
    EXPECT_TRUE(HasColor(frame, kArrow, QRect(10, 17, 50, 7)));
    // This point lies on the passage and the next one inside the chamber, so both would have
    // changed if Paint had ignored the rectangle, which ends at x = 59 and y = 29.
    EXPECT_EQ(frame.pixel(80, 20), QColor(Qt::magenta).rgb());
    EXPECT_EQ(frame.pixel(40, 55), QColor(Qt::magenta).rgb());
}

TEST(KxCutViewStateTest, AViewNeverOpenedStoresVersionNoWindowAndName) {
    KxTestCutView view;
    view.SetInstanceName("Pump 1");
    KxMemoryArchive archive(16);
    view.SerializeState(archive, true);
    archive.SetMode(KxMemoryArchive::loading);
    // The -1 differs from both values a record can hold for the window flag, so a read that stored
    // nothing would show.
    int32_t version = 0, exists = -1;
    std::string name;
    archive.ReadInt(version).ReadInt(exists).ReadString(name);
    EXPECT_EQ(version, 1);
    EXPECT_EQ(exists, 0);
    EXPECT_EQ(name, "Pump 1");

    // Setting the loading mode again goes back to the start of the record, which the reads above
    // have used up.
    archive.SetMode(KxMemoryArchive::loading);
    KxTestCutView restored;
    restored.SetInstanceName("old");
    restored.SerializeState(archive, false);
    EXPECT_EQ(restored.GetInstanceName(), "Pump 1");
    EXPECT_FALSE(restored.HasWindow());
}

TEST(KxCutViewStateTest, AnotherVersionIsRefusedAndChangesNothing) {
    KxMemoryArchive archive(16);
    // Apart from its version number this is a complete record of a view without a window, so only
    // the version can be the reason for refusing it.
    archive.WriteInt(2).WriteInt(0).WriteString("new");
    archive.SetMode(KxMemoryArchive::loading);
    KxTestCutView view;
    view.SetInstanceName("old");
    try {
        view.SerializeState(archive, false);
        FAIL() << "a version 2 stream was accepted";
    } catch (const char* text) {
        // The refusal is thrown as a plain string, so a caller has to catch const char*, unlike
        // the archive's own exception for a stream that ends too soon.
        EXPECT_STREQ(text, "Unknown file format!");
    }
    EXPECT_EQ(view.GetInstanceName(), "old");
}

TEST(KxCutViewStateTest, AShortStreamChangesNothing) {
    KxMemoryArchive archive(16);
    // The record announces a window and then breaks off within its placement. Loading must read
    // the whole record before it applies any of it, or the view would be left with a window or
    // another name when the read throws.
    archive.WriteInt(1).WriteInt(1).WriteInt(0).WriteInt(5);
    archive.SetMode(KxMemoryArchive::loading);
    KxTestCutView view;
    view.SetInstanceName("old");
    EXPECT_THROW(view.SerializeState(archive, false), pf::ArchiveException);
    EXPECT_EQ(view.GetInstanceName(), "old");
    EXPECT_FALSE(view.HasWindow());
}

} // namespace
