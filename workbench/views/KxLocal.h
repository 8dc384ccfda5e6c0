// The room around the workbench: walls, ceiling and floor drawn as a background behind the
// equipment, the lights just under its ceiling, and the floor area that placed components are kept
// inside. World coordinates are z-up; the room spans x −2500 to 2500, y 0 to 8000, z 0 to 2400.
#pragma once

#include "framework/core/ComRecords.h"
#include "framework/core/KxPoint3D.h"
#include "framework/graphics/KxColor.h"
#include "framework/graphics/KxTexture.h"
#include "workbench/views/KxLight.h"

#include <memory>
#include <vector>

class KxBitmap;

class KxLocal {
public:
    enum FloorStyle { gridFloor = 0, plainFloor = 1, texturedFloor = 2 };

    KxLocal();
    KxLocal(const KxLocal&) = delete;
    KxLocal& operator=(const KxLocal&) = delete;
    // Switches the lights off in the current context before they go.
    ~KxLocal();

    // Draws the walls, ceiling and plain or textured floor without depth testing, so that they stay
    // behind everything drawn after them; a grid floor is depth-tested.
    void Draw() const;
    // Loads and enables every light; their positions go through the current model-view matrix.
    void EnableLights() const;

    // Replaces the lights by count lights just under the ceiling. The room knows the layouts of 1,
    // 2 and 4 lights; any other count leaves it without lights.
    void SetLightCount(int count);
    // gridFloor, plainFloor or texturedFloor; any other value draws no floor.
    void SetFloorStyle(int style) { m_floorStyle = style; }
    // 0 draws every surface as outlines.
    void SetFilled(int filled) { m_filled = filled; }
    void SetWalls(int walls) { m_walls = walls; }
    void SetCeiling(int ceiling) { m_ceiling = ceiling; }
    // Uploads the bitmap as the floor's texture; needs a current context.
    void SetFloorTexture(const KxBitmap& bitmap);
    // How the texture reads 16-bit bitmaps (0: 5-5-5, else 5-6-5).
    void SetFloorBitmapFormat(int format) { m_floorTexture.SetBitmapFormat(format); }
    // How often the floor texture repeats along y (u) and across x (v).
    void SetFloorRepeatU(float repeat) { m_floorRepeatU = repeat; }
    void SetFloorRepeatV(float repeat) { m_floorRepeatV = repeat; }

    // Moves position (x and y only) so that the footprint (left, top, right, bottom in the
    // component's own x/y plane, right > left and top > bottom), turned by angle degrees about z,
    // lies inside the floor area.
    void ConfineToRoom(const RECT& footprint, float angle, KxPoint3D& position) const;

    int GetLightCount() const { return m_lightCount; }
    // Two opposite corners of the room: largest x, smallest y and the ceiling's z; smallest x,
    // largest y and the floor's z.
    const KxPoint3D& GetFirstCorner() const { return m_first; }
    const KxPoint3D& GetSecondCorner() const { return m_second; }

private:
    void DrawWalls() const;
    void DrawCeiling() const;
    void DrawFloor(bool depthTest) const;
    void DrawFloorQuad(bool textured) const;
    void DrawGrid() const;

    KxColor m_wallMaterial;
    KxColor m_ceilingMaterial;
    KxColor m_floorMaterial;
    KxPoint3D m_first;  // largest x, smallest y, largest z
    KxPoint3D m_second; // smallest x, largest y, smallest z
    std::vector<std::unique_ptr<KxLight>> m_lights;
    int m_lightCount = 0;
    int m_floorStyle = plainFloor;
    int m_filled = 1;
    int m_walls = 1;
    int m_ceiling = 0;
    KxTexture m_floorTexture;
    float m_floorRepeatU = 1.0f;
    float m_floorRepeatV = 1.0f;
};
