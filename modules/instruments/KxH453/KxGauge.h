// A dial instrument: a round face with a needle that turns over the face as the value changes. The
// value maps linearly onto the needle's angle between the ends of the scale; values beyond an end
// hold the needle at that end.
//
// The calculator's fluid worker sets the value while the user interface draws, so the value's angle
// is the only thing the worker writes: the needle is placed from it when it is drawn.
#pragma once

#include "framework/graphics/KxCyl.h"
#include "framework/graphics/KxDisk.h"

#include <atomic>
#include <memory>

class KxGauge : public KxGraphicObject {
public:
    KxGauge(KxGraphicObject* owner, int drawFlags);

    // The face, then the needle at the current angle.
    void DrawGeometry(int mode) override;

    // Any thread.
    void SetValue(double value);
    double GetNeedleAngle() const { return m_needleAngle.load(); }

    // User interface thread.
    void SetScale(double minAngle, double maxAngle, double minValue, double maxValue);
    void SetDialPosition(const KxPoint3D& position);
    void SetDialDirection(const KxPoint3D& direction);
    void SetNeedleLength(double length);
    void SetDialRadius(double radius) { m_dial->SetRadius(radius); }
    void SetDialSlices(int slices) { m_dial->SetSlices(slices); }
    void SetBitmapId(int id) { m_bitmapId = id; }
    // Puts the module's bitmap of the stored id on the face; needs a current GL context. Nothing
    // happens without an id or a bitmap of that id.
    void LoadDialTexture();
    // Lays the needle onto the face at the current angle: with the face towards the viewer it turns
    // clockwise, pointing straight down at angle 0, and starts 5 units on the far side of the centre.
    void UpdateNeedle();

    const KxDisk& GetDial() const { return *m_dial; }
    const KxCyl& GetNeedle() const { return *m_needle; }
    int GetBitmapId() const { return m_bitmapId; }

protected:
    std::unique_ptr<KxDisk> m_dial;
    std::unique_ptr<KxCyl> m_needle;

private:
    double m_minAngle = 60.0;
    double m_maxAngle = 240.0;
    double m_minValue = 0.0;
    double m_maxValue = 100.0;
    std::atomic<double> m_needleAngle{0.0};
    int m_bitmapId = 0;
};

// The pressure gauge's dial: the case and the housing behind the face, a 0-1000 scale over 30 to
// 330 degrees.
class KxGauge0 : public KxGauge {
public:
    KxGauge0(KxGraphicObject* owner, int drawFlags);

    // The case, the housing, then the face and the needle.
    void DrawGeometry(int mode) override;

    const KxCyl& GetCase() const { return *m_case; }
    const KxCyl& GetHousing() const { return *m_housing; }

private:
    std::unique_ptr<KxCyl> m_case;
    std::unique_ptr<KxCyl> m_housing;
};
