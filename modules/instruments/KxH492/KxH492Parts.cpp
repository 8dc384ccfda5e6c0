/*
 * Describes the manifold's block as a table with a single box, which the part's constructor hands
 * to its base.
 */
#include "KxH492Parts.h"

namespace {

constexpr int kBlockColor = 4;

constexpr KxPrimitiveSpec kBlock[] = {
    {KxPrimitiveSpec::box, kBlockColor, {-48.75, -4.5, 0}, {142.5, 32, 32}, {0, 0, 1}, 0, 0},
};

} // namespace

KxP8661::KxP8661(KxGraphicObject* owner, int drawFlags) : KxTablePart(owner, drawFlags, kBlock) {}
