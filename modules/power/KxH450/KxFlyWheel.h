// The hydraulic motor's flywheel: a heavy wheel on the motor shaft with a picture on its face, and
// the motor's mechanical coupling (type 14), through which a tachometer reads the shaft speed as
// value 7. Holding the wheel with the mouse brakes the motor until the button is released.
//
// Threads: the fluid worker writes the speed and the wheel's turn after every step and reads the
// held flag in every Evaluate; the user interface presses and releases the wheel and draws it. All
// three are atomics; the wheel takes its turn over only when it is drawn.
#pragma once

#include "framework/graphics/KxCyl.h"
#include "framework/graphics/KxDisk.h"
#include "framework/parts/KxTerminalMec.h"

#include <atomic>

class KxFlyWheel final : public KxTerminalMec {
public:
    static constexpr double hubLength = 52.0;

    KxFlyWheel(KxGraphicObject* owner, int drawFlags);

    // A press holds the wheel ("CAUTION_PART"), the release frees it ("VALUES_MODIFIED"); both ask
    // for a new solution, with the braked or the free relation.
    void OnButtonDown(int flags, const POINT& screen, const KxPoint3D& hit, const KxUIntArray& pickPath,
                      std::string& action, int windowKind) override;
    void OnButtonUp(int flags, const KxPoint3D& hit, std::string& action) override;
    int GetCursorKind() override { return 2; }

    int GetConnectorType() const override { return kxFlywheelType; }
    int GetTerminalType() const override { return kxFlywheelType; }
    // Value 7 is the shaft speed in r/min; other values are the mechanical terminal's.
    double GetValue(int quantity) const override;
    void SetValue(int quantity, double value) override;
    // The face's centre, the hub's length out along the wheel's axis.
    KxPoint3D GetLinkPosition() const override;
    KxPoint3D GetWorldLinkPosition() const override;

    // Turned to the latest rotation, then the wheel, the hub and the face.
    void Draw(int mode) override;
    void DrawGeometry(int mode) override;

    // The face picture's bitmap id; LoadTexture puts it on the face and needs a current GL context.
    void SetTextureId(int id) { m_textureId = id; }
    void LoadTexture();

    bool IsHeld() const { return m_held.load() != 0; }
    // The wheel's turn about its axis in degrees; any thread.
    void SetRotation(double degrees) { m_rotation.store(degrees); }
    double GetRotation() const { return m_rotation.load(); }

    const KxCyl& GetWheel() const { return m_wheel; }
    const KxCyl& GetHub() const { return m_hub; }
    const KxDisk& GetFace() const { return m_face; }

private:
    KxCyl m_wheel;
    KxCyl m_hub;
    KxDisk m_face;
    int m_textureId = 0;
    std::atomic<double> m_speed{0.0};
    std::atomic<int> m_held{0};
    std::atomic<double> m_rotation{0.0};
};
