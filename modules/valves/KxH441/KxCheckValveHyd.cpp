/*
 * Hands the base class a one-entry table, a box centred on its long axis.
 */
#include "KxCheckValveHyd.h"

namespace {

constexpr KxPrimitiveSpec kBlock[] = {
    {KxPrimitiveSpec::box, 11, {0, -10.25, -10.25}, {66.5, 20.5, 20.5}, {0, 0, 1}, 0, 0},
};

} // namespace

KxCheckValveHyd::KxCheckValveHyd(KxGraphicObject* owner, int drawFlags)
    : KxTablePart(owner, drawFlags, kBlock) {}
