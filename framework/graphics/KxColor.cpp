/*
 * Looks up numbered materials in a constant table and hands them to fixed-function OpenGL.
 * SetIndex copies a table entry into the object's members, Blend mixes two materials into them,
 * and Apply sends whatever they hold at that moment, so a change reaches GL only when Apply runs
 * again. Apply first asks GL whether a display list is open, which decides if each value is sent
 * once or twice. ToColorRef works from the same members without touching GL.
 */
#include "framework/graphics/KxColor.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

// The rows below fill these fields by position, so swapping two fields of the same type would
// still compile and quietly exchange their colours.
struct PaletteEntry {
    int index;
    KxColor::Rgba ambient;
    KxColor::Rgba diffuse;
    KxColor::Rgba specular;
    KxColor::Rgba emission;
    // SetIndex multiplies this by 128, so it must stay within 0 to 1 to give a shininess that
    // OpenGL accepts.
    float shininessFraction;
};

// The numbering is a stored format: entries are never renumbered, and the gaps stay gaps.
// clang-format off
constexpr PaletteEntry kPalette[] = {
    // index, ambient, diffuse, specular, emission (RGBA), shininess as a fraction of 128
    {0, {0.40725f, 0.40725f, 0.40725f, 1}, {0.829f, 0.829f, 0.829f, 1}, {0.196648f, 0.196648f, 0.196648f, 1}, {0, 0, 0, 1}, 0.088f},
    {1, {0.1f, 0.18725f, 0.1745f, 1}, {0.396f, 0.74151f, 0.69102f, 1}, {0.297254f, 0.30829f, 0.306678f, 1}, {0, 0, 0, 1}, 0.4f},
    {2, {0.329412f, 0.223529f, 0.025471f, 1}, {0.780392f, 0.568627f, 0.113725f, 1}, {0.992157f, 0.941176f, 0.807843f, 1}, {0, 0, 0, 1}, 0.21794872f},
    {3, {0.2125f, 0.1275f, 0.054f, 1}, {0.714f, 0.4284f, 0.18144f, 1}, {0.393548f, 0.271906f, 0.166721f, 1}, {0, 0, 0, 1}, 0.2f},
    {4, {0.25f, 0.25f, 0.25f, 1}, {0.4f, 0.4f, 0.4f, 1}, {0.974597f, 0.974597f, 0.974597f, 1}, {0, 0, 0, 1}, 0.05f},
    {5, {0.02f, 0.02f, 0.02f, 1}, {0.01f, 0.01f, 0.01f, 1}, {0.4f, 0.4f, 0.4f, 1}, {0, 0, 0, 1}, 0.078125f},
    {6, {0.19225f, 0.19225f, 0.19225f, 1}, {0.50754f, 0.50754f, 0.50754f, 1}, {0.508273f, 0.508273f, 0.508273f, 1}, {0, 0, 0, 1}, 0.4f},
    {7, {0.04453f, 0.04336f, 0.05625f, 1}, {0.50754f, 0.50754f, 0.50754f, 1}, {0.508273f, 0.508273f, 0.508273f, 1}, {0, 0, 0, 1}, 0.4f},
    {8, {0.2296875f, 0.1640625f, 0.1042968f, 1}, {0.459375f, 0.328125f, 0.20859376f, 1}, {0.1f, 0.1f, 0.1f, 1}, {0, 0, 0, 1}, 0.4f},
    {9, {0.1f, 0.18725f, 0.1745f, 1}, {0.32f, 0.48f, 0.88f, 1}, {0.297254f, 0.30829f, 0.306678f, 1}, {0, 0, 0, 1}, 0.4f},
    {10, {0.24f, 0.07f, 0.04f, 1}, {0.33f, 0.21f, 0.02f, 1}, {0.69f, 0.15f, 0.15f, 1}, {0, 0, 0, 1}, 0.4f},
    {11, {0.04453f, 0.04336f, 0.05625f, 1}, {0.50754f, 0.50754f, 0.50754f, 1}, {0.508273f, 0.508273f, 0.508273f, 1}, {0, 0, 0, 1}, 0.4f},
    {30, {0.02f, 0.02f, 0.02f, 1}, {0.01f, 0.01f, 0.01f, 1}, {0.3f, 0.3f, 0.3f, 0.4f}, {0, 0, 0, 1}, 0.08f},
    {31, {0.1f, 0, 0, 1}, {0.4f, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 1}, 0.15f},
    {32, {0, 0.1f, 0, 1}, {0, 0.5f, 0, 1}, {0.4f, 0.4f, 0.4f, 1}, {0, 0, 0, 1}, 0.25f},
    {33, {0.1f, 0.1f, 0, 1}, {0.4f, 0.4f, 0, 1}, {0.4f, 0.4f, 0.4f, 1}, {0, 0, 0, 1}, 0.2f},
    {34, {0, 0, 0.1f, 1}, {0, 0, 0.4f, 1}, {0.3f, 0.3f, 0.3f, 1}, {0, 0, 0, 1}, 0.08f},
    {35, {0.1f, 0, 0.1f, 1}, {0.4f, 0, 0.4f, 1}, {0.3f, 0.3f, 0.3f, 1}, {0, 0, 0, 1}, 0.15f},
    {36, {0, 0.1f, 0.1f, 1}, {0, 0.4f, 0.4f, 1}, {0.3f, 0.3f, 0.3f, 1}, {0, 0, 0, 1}, 0.15f},
    {37, {0.2f, 0, 0, 1}, {0.8f, 0, 0, 1}, {0.6f, 0.6f, 0.6f, 1}, {0, 0, 0, 1}, 0.25f},
    {38, {0, 0.6f, 0.07f, 1}, {0, 0.4f, 0, 1}, {0.3f, 0.3f, 0.3f, 1}, {0, 0, 0, 1}, 0.017f},
    {39, {0.3f, 0.3f, 0, 1}, {0.7f, 0.7f, 0, 1}, {0.6f, 0.6f, 0.6f, 1}, {0, 0, 0, 1}, 0.25f},
    {40, {0, 0, 0.3f, 1}, {0, 0, 0.7f, 1}, {0.3f, 0.3f, 0.3f, 1}, {0, 0, 0, 1}, 0.1f},
    {41, {0.3f, 0, 0.3f, 1}, {0.7f, 0, 0.7f, 1}, {0.6f, 0.6f, 0.6f, 1}, {0, 0, 0, 1}, 0.15f},
    {42, {0, 0.25f, 0.8f, 1}, {0, 0.4f, 0.6f, 1}, {0.2f, 0.2f, 0.2f, 1}, {0, 0, 0, 1}, 0.01f},
    {43, {0.2f, 0.2f, 0.2f, 1}, {1, 1, 1, 1}, {0.6f, 0.6f, 0.6f, 1}, {0, 0, 0, 1}, 0.25f},
    {47, {0.04453f, 0.04336f, 0.05625f, 1}, {1.1f, 1.1f, 1.1f, 1}, {0.508273f, 0.508273f, 0.508273f, 1}, {0, 0, 0, 1}, 0.4f},
    {48, {0, 0, 0, 1}, {0.01f, 0.01f, 0.01f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 1}, 0.25f},
    {49, {0.3f, 0.3f, 0.3f, 1}, {0.7f, 0.7f, 0.7f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 1}, 0.9f},
    {50, {0.17f, 0.17f, 0.17f, 1}, {1, 1, 1, 1}, {0.6f, 0.6f, 0.6f, 1}, {0, 0, 0, 1}, 0.35f},
    {51, {0, 0.1f, 0.06f, 1}, {0, 0.25f, 0.75f, 1}, {0.5098039f, 0.5098039f, 0.5098039f, 1}, {0, 0, 0, 1}, 0.25f},
    {52, {0.0215f, 0.1745f, 0.0215f, 1}, {0.07568f, 0.61424f, 0.07568f, 1}, {0.633f, 0.727811f, 0.633f, 1}, {0, 0, 0, 1}, 0.6f},
    {53, {0, 0, 0, 1}, {0.5f, 0, 0, 1}, {0.7f, 0.6f, 0.6f, 1}, {0, 0, 0, 1}, 0.25f},
    {54, {0.2f, 0.2f, 0, 1}, {1, 1, 0, 1}, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 1}, 0.25f},
    {55, {0.2f, 0, 0, 1}, {0.8f, 0, 0, 1}, {0.6f, 0.6f, 0.6f, 1}, {0, 0, 0, 1}, 0.25f},
    {56, {1, 1, 0.3f, 1}, {0.459375f, 0.328125f, 0.20859376f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 1}, 0.4f},
    {57, {0.2296875f, 0.1640625f, 0.1042968f, 1}, {1, 1, 0.9804f, 1}, {0.1f, 0.1f, 0.1f, 1}, {0, 0, 0, 1}, 0.4f},
    {58, {0.2f, 0, 0, 1}, {0.3f, 0, 0, 1}, {0.6f, 0.6f, 0.6f, 1}, {0, 0, 0, 1}, 0.25f},
    {59, {0.27f, 0.3f, 0, 1}, {0.8f, 0.85f, 0, 1}, {0.1f, 0.1f, 0.1f, 1}, {0, 0, 0, 1}, 0.4f},
    {60, {0.2296875f, 0.1640625f, 0.1042968f, 1}, {0.5843f, 0.3843f, 0.1568f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 1}, 0.2f},
    {61, {0.0215f, 0.1745f, 0.0215f, 1}, {0.07568f, 0.61424f, 0.07568f, 1}, {0.633f, 0.727811f, 0.633f, 1}, {0.07568f, 0.61424f, 0.07568f, 1}, 0.6f},
    {62, {0.08f, 0.04f, 0.01f, 1}, {0.3f, 0.15f, 0.02f, 1}, {0.5f, 0.5f, 0.45f, 1}, {0, 0, 0, 1}, 0.4f},
    {63, {0.3f, 0.2f, 0.02f, 1}, {0.8f, 0.6f, 0.1f, 1}, {0.7f, 0.7f, 0.6f, 1}, {1, 0.8f, 0.1f, 1}, 0.4f},
    {64, {0.15f, 0, 0, 0.01f}, {0.3f, 0, 0, 0.01f}, {0.6f, 0.3f, 0.3f, 0.01f}, {0, 0, 0, 0.01f}, 0.35f},
    {65, {0.95f, 0, 0, 0.01f}, {0.9f, 0, 0, 0.01f}, {1, 0.45f, 0.45f, 0.01f}, {1, 0, 0, 1}, 0.55f},
    {66, {0.40725f, 0.40725f, 0.40725f, 0.1f}, {0.829f, 0.829f, 0.829f, 0.4f}, {1, 1, 1, 0.6f}, {0, 0, 0, 1}, 0.6f},
    {70, {0.1f, 0.3f, 0.1f, 1}, {0.1f, 0.78f, 0.1f, 1}, {0.6f, 0.6f, 0.6f, 1}, {0, 0, 0, 1}, 0.6f},
    {71, {0.3f, 0.3f, 0.3f, 1}, {1, 1, 1, 1}, {0.6f, 0.6f, 0.6f, 1}, {0, 0, 0, 1}, 0.9f},
    {72, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}, 0},
    {73, {0.14f, 0.141f, 0.14f, 1}, {0.5f, 0.5f, 0.5f, 0.5f}, {0.4f, 0.4f, 0.4f, 1}, {0, 0, 0, 1}, 0.1f},
    {74, {0, 0, 0, 1}, {0.5f, 0, 0, 1}, {0.3f, 0.2f, 0.2f, 1}, {0, 0, 0, 1}, 0.25f},
    {75, {0.2f, 0.15f, 0.15f, 1}, {0, 0.5f, 0.3f, 1}, {0.4f, 0.4f, 0.4f, 1}, {0.1f, 0.25f, 0.25f, 1}, 0.6f},
    {76, {0.2f, 0.15f, 0.15f, 1}, {0, 0.5f, 0.3f, 1}, {0.4f, 0.4f, 0.4f, 1}, {0, 0, 0, 1}, 0.6f},
};
// clang-format on

const PaletteEntry* FindEntry(int index) {
    // A linear search, because the indices have gaps and cannot serve as array positions: the row
    // after 11 is 30. If an index appeared twice, the first row would win.
    const auto* it = std::find_if(std::begin(kPalette), std::end(kPalette),
                                  [index](const PaletteEntry& e) { return e.index == index; });
    // The pointer leads into the constant table, so it stays valid and must not be freed.
    return it == std::end(kPalette) ? nullptr : it;
}

// Mesa's display-list compiler leaves out a material call whose values equal the last ones it
// recorded, although a glPopAttrib recorded in between may restore other values when the list runs
// (every cylinder and sphere pushes the lighting group). While a list is being compiled each value
// is therefore recorded twice, first nudged by one unit in the last place, so the real one is
// always kept.
bool IsCompilingList() {
    // The query yields the name of the list being built, or 0 when none is open. glGet calls run
    // at once even while a list is open, so asking adds nothing to the list.
    GLint list = 0;
    glGetIntegerv(GL_LIST_INDEX, &list);
    return list != 0;
}

// The exact value goes last in either case, so it is the one left in force; the nudged one before
// it only makes the two calls differ.
void RecordMaterial(GLenum parameter, const KxColor::Rgba& value, bool compiling) {
    if (compiling) {
        KxColor::Rgba nudged = value;
        // Changing red alone is enough to make the whole colour differ. Stepping towards 2 raises
        // every red in the palette, the largest being 1.1, and turns 0 into the smallest positive
        // float. A red of exactly 2 would not move at all.
        nudged[0] = std::nextafter(nudged[0], 2.0f);
        glMaterialfv(GL_FRONT_AND_BACK, parameter, nudged.data());
    }
    glMaterialfv(GL_FRONT_AND_BACK, parameter, value.data());
}

} // namespace

// Lets a caller find out beforehand whether SetIndex would load colours: true for 43, false for
// 44, which lies in a gap.
bool KxColor::IsDefined(int index) {
    return FindEntry(index) != nullptr;
}

// Returns the index just stored, whether or not it has an entry, so the result does not tell if
// colours were loaded.
int KxColor::SetIndex(int index) {
    // Stored before the lookup, so after SetIndex(44) GetIndex reports 44 while the colours and
    // shininess are still those held before.
    m_index = index;
    const PaletteEntry* entry = FindEntry(index);
    if (!entry) return m_index;
    m_ambient = entry->ambient;
    m_diffuse = entry->diffuse;
    m_specular = entry->specular;
    m_emission = entry->emission;
    // Scales to OpenGL's range of 0 to 128: a fraction of 0.25 gives 32, and 0.9 gives 115.2.
    m_shininess = 128.0f * entry->shininessFraction;
    return m_index;
}

// Sends all five properties each time, so none is left over from the material applied before. It
// needs a current GL context.
void KxColor::Apply() const {
    const bool compiling = IsCompilingList();
    RecordMaterial(GL_AMBIENT, m_ambient, compiling);
    RecordMaterial(GL_DIFFUSE, m_diffuse, compiling);
    RecordMaterial(GL_SPECULAR, m_specular, compiling);
    RecordMaterial(GL_EMISSION, m_emission, compiling);
    // Nudged towards the middle, since the shininess must stay within 0 to 128.
    if (compiling)
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS,
                    std::nextafter(m_shininess, m_shininess < 64.0f ? 128.0f : 0.0f));
    // glMaterialf rejects a shininess outside 0 to 128 and keeps the old one, which is why the
    // step above goes up from 0 but down from 128.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, m_shininess);
}

// Specular and emission play no part here: entries 52 and 61, which differ only in emission, both
// give 0x0000FF00.
DWORD KxColor::ToColorRef() const {
    constexpr float kDark = 0.25f;
    constexpr float kBright = 0.63f;
    DWORD colour = 0;
    for (size_t channel = 0; channel < 3; ++channel) {
        // The sum may exceed 1, as in entry 43 with 0.2 + 1, but it only selects a step, so the
        // byte below cannot overflow.
        const float sum = m_ambient[channel] + m_diffuse[channel];
        const float level = sum < kDark ? 0.0f : sum < kBright ? 0.5f : 1.0f;
        // The cast drops the fraction, so 0.5 * 255 = 127.5 becomes 127. Red goes to bits 0 to 7,
        // green to 8 to 15 and blue to 16 to 23. Entry 31 has red 0.1 + 0.4 = 0.5 and no green or
        // blue, which gives 0x0000007F.
        colour |= static_cast<DWORD>(level * 255.0f) << (8 * channel);
    }
    return colour;
}

// A t of 0 gives from and 1 gives to, up to rounding; t is not clamped, so values outside that
// range extrapolate. Each component is read before it is written, so this object may itself be
// from or to.
void KxColor::Blend(const float& t, const KxColor& from, const KxColor& to) {
    for (size_t i = 0; i < 4; ++i) {
        // Going from 0.2 to 0.8 with t = 0.25 gives 0.2 + 0.6 * 0.25 = 0.35. The loop covers alpha
        // as well.
        m_ambient[i] = from.m_ambient[i] + (to.m_ambient[i] - from.m_ambient[i]) * t;
        m_diffuse[i] = from.m_diffuse[i] + (to.m_diffuse[i] - from.m_diffuse[i]) * t;
        m_emission[i] = from.m_emission[i] + (to.m_emission[i] - from.m_emission[i]) * t;
    }
}
