/*
 * Defines the switch's double knob: the boxes and cylinders that it is built from, and an
 * adjusting dialog with one row for the actuation pressure and one for the differential. KxH477
 * reads the rows back by number as fractions and turns them into psi.
 */
#include "KxPressureSwitch2.h"
#include "KxH477.h"
#include "KxH477Ids.h"
#include "framework/graphics/KxPrimitiveKinds.h"

namespace {

// clang-format off
constexpr KxPrimitiveSpec kPieces[] = {
    {kBox, 11, {31, 7.49, 68}, {49, 15, 22}, {0, 0, 1}, 180, 0},
    {kBox, 2, {29, 8.49, 76}, {36, 1, 13}, {0, 0, 1}, 180, 0},
    {kBox, 2, {28.99, -7.5, 76}, {36, 1, 13}, {0, 0, 1}, 180, 0},
    {kBox, 2, {29, 12.99, 75}, {36, 5.5, 1}, {0, 0, 1}, 180, 0},
    {kBox, 2, {28.99, -7.5, 75}, {36, 5.5, 1}, {0, 0, 1}, 180, 0},
    {kBox, 2, {29, 13.99, 68}, {36, 1, 8}, {0, 0, 1}, 180, 0},
    {kBox, 2, {28.99, -13, 68}, {36, 1, 8}, {0, 0, 1}, 180, 0},
    {kBox, 2, {6.99, -13, 42}, {14, 1, 26}, {0, 0, 1}, 180, 0},
    {kBox, 2, {7, 14, 42}, {14, 1, 26}, {0, 0, 1}, 180, 0},
    {kBox, 11, {24.75, 24.74, 23.5}, {49.5, 49.5, 18.5}, {0, 0, 1}, 180, 0},
    {kCyl, 4, {20.46, 0, 60}, {11, 11, 8}, {0, 0, 1}, 180, 0},
    {kCyl, 4, {0, 0, 59}, {21.5, 21.5, 4.5}, {0, 0, 1}, 180, 0},
    {kCyl, 4, {0, 0, 49.5}, {24.5, 24.5, 9.5}, {0, 0, 1}, 180, 0},
    {kCyl, 11, {0, 0, 43}, {18.5, 18.5, 6.5}, {0, 0, 1}, 180, 0},
    {kCyl, 11, {0, 0, 0}, {20, 20, 17}, {0, 0, 1}, 180, 0},
    {kCyl, 11, {0, 0, 17}, {28.5, 28.5, 6.5}, {0, 0, 1}, 180, 0},
};
// clang-format on

enum Row { actuationRow, differentialRow };

} // namespace

KxPressureSwitch2::KxPressureSwitch2(KxGraphicObject* owner, int drawFlags)
    : KxDoubleAdjustKnob(owner), m_primitives(this, drawFlags, kPieces) {
    m_drawFlags = drawFlags;
    SetDialogTitleId(IDS_TITLE);
    // The row numbers are a contract with KxH477, which reads the actuation from row 0 and the
    // differential from row 1.
    SetCaptionId(IDS_ACTUATION, actuationRow);
    SetCaptionId(IDS_DIFFERENTIAL, differentialRow);
    SetRowKind(kKnobPressureRow, actuationRow);
    // The limits come from the switch's own formula, 25 to 500.73 psi, so the dialog and the
    // calculation cannot drift apart.
    SetRowRange(KxH477::Actuation(0.0), KxH477::Actuation(1.0), actuationRow);
    SetRowKind(kKnobPercentRow, differentialRow);
    // This row shows percent rather than psi; at 50 percent Differential gives 0.5 × 55 + 35 =
    // 62.5 psi.
    SetRowRange(0.0, 100.0, differentialRow);
    // Comes last, once the pieces and the draw flags are set.
    KxPressureSwitch2::BuildGeometry();
}
