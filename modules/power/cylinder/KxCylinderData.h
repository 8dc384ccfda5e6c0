// What tells the two double-acting cylinders apart: the bore's areas and friction, the resource ids
// of their texts, and the few positions where the narrower body sits differently. Everything else of
// the cylinders is shared.
#pragma once

#include "framework/equipment/KxEquipment.h"

#include <array>

class KxCylinder;
class KxGraphicObject;

// The bodies of the two bores (KxCylinderParts.cpp).
KxCylinder* CreateCylinderH447(KxGraphicObject* owner, int drawFlags);
KxCylinder* CreateCylinderH444(KxGraphicObject* owner, int drawFlags);

struct KxCylinderData {
    using Triple = std::array<double, 3>;

    // Model name, title string, catalogue command, menus and footprint.
    KxEquipment::Declaration declaration;
    // Piston (cap-end) area in cm² and its ratio to the annulus on the rod side.
    double capArea;
    double areaRatio;
    // Friction of the force balance: the slow coefficient, and the offset of the fast line that joins
    // it at -0.5 L/min (whose slope both bores share).
    double extendSlowFriction;
    double extendFastOffset;
    double retractSlowFriction;
    double retractFastOffset;
    // String id of the rod's name.
    int rodNameId;
    // The body, and where it, the two ports (with their fittings) and the name plate sit along the
    // cylinder's x axis.
    KxCylinder* (*createBody)(KxGraphicObject* owner, int drawFlags);
    double bodyX;
    double rodEndPortX;
    double capEndPortX;
    double plateX;
    // Where the two magnet slots start.
    Triple magnetHome;
    // The cut-away window's section: how far it lies left of the wider bore's, how much narrower its
    // bore is on each side, and the width of its picture.
    int cutAwayShift;
    int cutAwayNarrowing;
    int cutAwayWidth;
};

// Shared by both bores.
namespace kxcylinder {

inline constexpr double rodArea = 2.0106192982974678;
inline constexpr double stroke = 101.6;
inline constexpr double extendFastFriction = 43.61;
inline constexpr double retractFastFriction = 38.06;

// String ids of the ports, the menus, the catalogue picture.
inline constexpr int capEndPortNameId = 3;
inline constexpr int rodEndPortNameId = 4;
inline constexpr int contextMenuId = 101;
inline constexpr int equipmentMenuId = 1001;
inline constexpr int catalogueBitmapId = 130;
inline constexpr int cutAwayBitmapId = 131;
inline constexpr int cutAwayTemplateId = 107;
// What a cylinder covers of a bench top.
inline constexpr RECT footprint{-75, 68, 45, -52};

} // namespace kxcylinder

// The 3.81-cm (1.5-in) bore.
inline constexpr KxCylinderData kxCylinderH447{
    .declaration = {.modelName = "KxH447",
                    .commandBase = 40011,
                    .titleId = 6,
                    .equipmentMenu = kxcylinder::equipmentMenuId,
                    .contextMenu = kxcylinder::contextMenuId,
                    .footprint = kxcylinder::footprint},
    .capArea = 11.400918279693698,
    .areaRatio = 1.2141166433870576,
    .extendSlowFriction = 371.8,
    .extendFastOffset = 164.1,
    .retractSlowFriction = 330.2,
    .retractFastOffset = 146.07,
    .rodNameId = 5,
    .createBody = CreateCylinderH447,
    .bodyX = -159.75,
    .rodEndPortX = 3.25,
    .capEndPortX = -160.75,
    .plateX = 34.75,
    .magnetHome = {-30.0, -40.0, 121.0},
    .cutAwayShift = 0,
    .cutAwayNarrowing = 0,
    .cutAwayWidth = 397,
};

// The 2.54-cm (1-in) bore.
inline constexpr KxCylinderData kxCylinderH444{
    .declaration = {.modelName = "KxH444",
                    .commandBase = 40010,
                    .titleId = 5,
                    .equipmentMenu = kxcylinder::equipmentMenuId,
                    .contextMenu = kxcylinder::contextMenuId,
                    .footprint = kxcylinder::footprint},
    .capArea = 5.067074790974977,
    .areaRatio = 1.6578271148113888,
    .extendSlowFriction = 211.8,
    .extendFastOffset = 84.1,
    .retractSlowFriction = 210.2,
    .retractFastOffset = 86.07,
    .rodNameId = 6,
    .createBody = CreateCylinderH444,
    .bodyX = -162.5,
    .rodEndPortX = 0.5,
    .capEndPortX = -163.5,
    .plateX = 32.0,
    .magnetHome = {-33.0, -40.0, 117.0},
    .cutAwayShift = 3,
    .cutAwayNarrowing = 3,
    .cutAwayWidth = 365,
};
