/*
 * Checks a colour object that takes its material from a numbered palette or blends it from two
 * other colours. A table of hand-picked entries is loaded and compared component by component;
 * further tests pin down which numbers exist, what a number outside the palette does and how a
 * fresh colour starts out. The last tests cover blending and the conversion to a packed screen
 * colour. Each test builds its own colours, so their order does not matter.
 */
#include "framework/graphics/KxColor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct PaletteCase {
    int index;
    KxColor::Rgba ambient;
    KxColor::Rgba diffuse;
    KxColor::Rgba specular;
    KxColor::Rgba emission;
    // Given as a fraction of 128: entry 11's 0.4 is expected back from GetShininess as 51.2.
    float shininessFraction;
};

// Entries that stand out: odd fractions, alphas below 1, glowing emission, a diffuse above 1.
const PaletteCase kEntries[] = {
    {0,
     {0.40725f, 0.40725f, 0.40725f, 1},
     {0.829f, 0.829f, 0.829f, 1},
     {0.196648f, 0.196648f, 0.196648f, 1},
     {0, 0, 0, 1},
     0.088f},
    {2,
     {0.329412f, 0.223529f, 0.025471f, 1},
     {0.780392f, 0.568627f, 0.113725f, 1},
     {0.992157f, 0.941176f, 0.807843f, 1},
     {0, 0, 0, 1},
     0.21794872f},
    {11,
     {0.04453f, 0.04336f, 0.05625f, 1},
     {0.50754f, 0.50754f, 0.50754f, 1},
     {0.508273f, 0.508273f, 0.508273f, 1},
     {0, 0, 0, 1},
     0.4f},
    {30, {0.02f, 0.02f, 0.02f, 1}, {0.01f, 0.01f, 0.01f, 1}, {0.3f, 0.3f, 0.3f, 0.4f}, {0, 0, 0, 1}, 0.08f},
    {47,
     {0.04453f, 0.04336f, 0.05625f, 1},
     {1.1f, 1.1f, 1.1f, 1},
     {0.508273f, 0.508273f, 0.508273f, 1},
     {0, 0, 0, 1},
     0.4f},
    {56, {1, 1, 0.3f, 1}, {0.459375f, 0.328125f, 0.20859376f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 1}, 0.4f},
    {61,
     {0.0215f, 0.1745f, 0.0215f, 1},
     {0.07568f, 0.61424f, 0.07568f, 1},
     {0.633f, 0.727811f, 0.633f, 1},
     {0.07568f, 0.61424f, 0.07568f, 1},
     0.6f},
    {64, {0.15f, 0, 0, 0.01f}, {0.3f, 0, 0, 0.01f}, {0.6f, 0.3f, 0.3f, 0.01f}, {0, 0, 0, 0.01f}, 0.35f},
    {65, {0.95f, 0, 0, 0.01f}, {0.9f, 0, 0, 0.01f}, {1, 0.45f, 0.45f, 0.01f}, {1, 0, 0, 1}, 0.55f},
    {66,
     {0.40725f, 0.40725f, 0.40725f, 0.1f},
     {0.829f, 0.829f, 0.829f, 0.4f},
     {1, 1, 1, 0.6f},
     {0, 0, 0, 1},
     0.6f},
    {72, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}, 0.0f},
    {73, {0.14f, 0.141f, 0.14f, 1}, {0.5f, 0.5f, 0.5f, 0.5f}, {0.4f, 0.4f, 0.4f, 1}, {0, 0, 0, 1}, 0.1f},
    {75, {0.2f, 0.15f, 0.15f, 1}, {0, 0.5f, 0.3f, 1}, {0.4f, 0.4f, 0.4f, 1}, {0.1f, 0.25f, 0.25f, 1}, 0.6f},
    {76, {0.2f, 0.15f, 0.15f, 1}, {0, 0.5f, 0.3f, 1}, {0.4f, 0.4f, 0.4f, 1}, {0, 0, 0, 1}, 0.6f},
};

TEST(KxColorTest, PaletteEntriesLoadExactly) {
    for (const PaletteCase& entry : kEntries) {
        SCOPED_TRACE(entry.index);
        KxColor color;
        EXPECT_EQ(color.SetIndex(entry.index), entry.index);
        // The comparisons have no tolerance: the palette has to hold the same floats as the table
        // above.
        EXPECT_EQ(color.GetAmbient(), entry.ambient);
        EXPECT_EQ(color.GetDiffuse(), entry.diffuse);
        EXPECT_EQ(color.GetSpecular(), entry.specular);
        EXPECT_EQ(color.GetEmission(), entry.emission);
        // Multiplying a float by 128 only changes its exponent, so this product loses no bits and
        // can be compared exactly.
        EXPECT_EQ(color.GetShininess(), 128.0f * entry.shininessFraction);
        EXPECT_EQ(color.GetIndex(), entry.index);
    }
}

TEST(KxColorTest, PaletteNumberingHasItsGaps) {
    std::vector<int> defined;
    // The scan starts below zero and runs well past 76, so a number wrongly accepted on either
    // side of the palette shows up as well as one in a gap.
    for (int index = -5; index < 200; ++index)
        if (KxColor::IsDefined(index)) defined.push_back(index);
    std::vector<int> expected;
    for (int index = 0; index <= 76; ++index)
        if (!(index >= 12 && index <= 29) && !(index >= 44 && index <= 46) && !(index >= 67 && index <= 69))
            expected.push_back(index);
    EXPECT_EQ(defined, expected);
    // The 77 numbers from 0 to 76 less gaps of 18, 3 and 3 leave 53.
    EXPECT_EQ(defined.size(), 53u);
}

TEST(KxColorTest, IndexOutsideThePaletteKeepsTheMaterialAndStoresTheIndex) {
    // Both ends of each gap, one number inside the first gap, and numbers before and after the
    // palette.
    for (int index : {12, 20, 29, 44, 46, 67, 69, 77, 1000, -1}) {
        SCOPED_TRACE(index);
        KxColor color;
        // Entry 37 supplies a known material, diffuse red 0.8 and shininess 32, which the second
        // call has to leave in place while it still replaces the index.
        color.SetIndex(37);
        EXPECT_EQ(color.SetIndex(index), index);
        EXPECT_EQ(color.GetIndex(), index);
        EXPECT_EQ(color.GetDiffuse(), (KxColor::Rgba{0.8f, 0.0f, 0.0f, 1.0f}));
        EXPECT_EQ(color.GetShininess(), 128.0f * 0.25f);
    }
}

TEST(KxColorTest, FreshColourHasIndexZeroAndBlackOpaqueEmission) {
    const KxColor color;
    EXPECT_EQ(color.GetIndex(), 0);
    EXPECT_EQ(color.GetEmission(), (KxColor::Rgba{0.0f, 0.0f, 0.0f, 1.0f}));
}

TEST(KxColorTest, BlendMovesAmbientDiffuseAndEmissionOnly) {
    KxColor from;
    from.SetIndex(52);
    KxColor to;
    to.SetIndex(61);
    KxColor blended;
    // The target starts from a third entry, so its index 4 can be told from 52 and 61; the copy
    // keeps its specular and shininess for the checks at the end.
    blended.SetIndex(4);
    const KxColor before = blended;

    blended.Blend(0.0f, from, to);
    EXPECT_EQ(blended.GetAmbient(), from.GetAmbient());
    EXPECT_EQ(blended.GetDiffuse(), from.GetDiffuse());
    EXPECT_EQ(blended.GetEmission(), from.GetEmission());

    // Blends again into the same object: the result depends on from and to, not on what the
    // previous call left behind. Both ends have to be hit exactly, without rounding.
    blended.Blend(1.0f, from, to);
    EXPECT_EQ(blended.GetAmbient(), to.GetAmbient());
    EXPECT_EQ(blended.GetDiffuse(), to.GetDiffuse());
    EXPECT_EQ(blended.GetEmission(), to.GetEmission());

    blended.Blend(0.5f, from, to);
    // Entry 52 has no green emission and entry 61 has 0.61424, so halfway lies at 0.30712.
    EXPECT_FLOAT_EQ(blended.GetEmission()[1], 0.61424f / 2.0f);
    EXPECT_EQ(blended.GetSpecular(), before.GetSpecular());
    EXPECT_EQ(blended.GetShininess(), before.GetShininess());
    EXPECT_EQ(blended.GetIndex(), 4);
}

// The colour buttons show palette entries 30 to 43 in these screen colours; a channel's ambient +
// diffuse of 0.2, 0.3 and 0.7 (entry 40's blue, 0.3 + 0.7) falls on each side of the thresholds.
TEST(KxColorTest, ScreenColoursOfThePickerEntriesHaveChannelsOf0_127Or255) {
    // Red sits in the lowest byte and blue in the third, so 0x0000FF at position 7, entry 37, is
    // pure red and 0xFF0000 is blue.
    const DWORD expected[] = {0x000000, 0x00007F, 0x007F00, 0x007F7F, 0x7F0000, 0x7F007F, 0x7F7F00,
                              0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    for (int i = 0; i < 14; ++i) {
        KxColor color;
        color.SetIndex(30 + i);
        EXPECT_EQ(color.ToColorRef(), expected[i]) << 30 + i;
    }
    KxColor mixed;
    mixed.SetIndex(73);
    // 0.14 + 0.5 on red and blue, 0.141 + 0.5 on green: all at least 0.63.
    EXPECT_EQ(mixed.ToColorRef(), 0xFFFFFFu);
    // Entry 64 has an alpha of 0.01, which must not scale the channels: multiplied in, it would
    // turn the half red into black.
    KxColor glass;
    glass.SetIndex(64);
    // Red 0.15 + 0.3 gives half, green and blue nothing.
    EXPECT_EQ(glass.ToColorRef(), 0x00007Fu);
}

} // namespace
