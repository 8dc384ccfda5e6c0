// The knob control without its window: properties by dispatch id, the angle, the value arithmetic,
// the mouse and fine-step rules. The widget (KxBtnCtrl) feeds it the user's actions and applies the
// visible effects of each change.
#pragma once

#include "contracts/IKxBtn.h"
#include "controls/knob/KxBtnProperties.h"

#include <QPoint>
#include <QRect>

#include <string>

// Conversions and circle constants of the control's arithmetic, kept as the control has always used
// them so that stored values keep their angles.
constexpr double kKxBtnDegToRad = 0.017453292222222222;
constexpr double kKxBtnRadToDeg = 57.295780490442965;
constexpr double kKxBtnPi = 3.1415926;
constexpr double kKxBtnTwoPi = 6.2831852;
constexpr double kKxBtnHalfPi = 1.5707963;
constexpr double kKxBtnThreeHalfPi = 4.7123889;

// Angle of a point seen from the knob centre, in radians: 0 straight below, growing clockwise on
// screen, within 0 .. 2π.
double KxBtnPointAngle(QPoint point, QPoint centre);
// The remainder of a by 2π, with the sign of a.
double KxBtnWrapAngle(double a);

// What the widget has to do after a property changed, besides marking the control modified.
enum class KxBtnEffect { None, Redraw, FineStep, ToolTip, Invert };

class KxBtnModel {
public:
    const KxBtnProperties& Properties() const { return m_props; }
    // Radians, 0 straight down, clockwise on screen. The knob starts at MinAngle.
    double Angle() const { return m_angle; }
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // Typed access by dispatch id (IKxBtn's answers). A successful set marks the control modified.
    HRESULT GetLong(LONG dispId, LONG& value) const;
    HRESULT SetLong(LONG dispId, LONG value);
    HRESULT GetBool(LONG dispId, BOOL& value) const;
    HRESULT SetBool(LONG dispId, BOOL value);
    HRESULT GetFloat(LONG dispId, float& value) const;
    HRESULT SetFloat(LONG dispId, float value);
    HRESULT GetString(LONG dispId, std::string& value) const;
    HRESULT SetString(LONG dispId, const std::string& value);
    HRESULT SetAngleRange(LONG minAngle, LONG maxAngle);
    static KxBtnEffect EffectOf(LONG dispId);

    // Percent of the angle range (100 − that when Invert is set).
    float GetValue() const;
    void SetValue(float value);

    // A property record; the knob goes to MinAngle and the control is no longer modified.
    bool Load(const BYTE* data, size_t size);

    // Knob centre in a client rectangle: the rectangle is squared about its centre first.
    QPoint Centre(const QRect& client) const;
    bool IsInKnob(QPoint point, const QRect& client) const;

    // The user's actions; each answers true when "BtnMove" is due.
    bool ButtonDown(QPoint point, const QRect& client);
    bool MouseMove(QPoint point, const QRect& client, bool leftButtonDown);
    bool ButtonUp();
    bool FineStep(float degrees);
    bool IsDragging() const { return m_dragging; }

    // Moves the value to the nearest tick mark (ends at 1 % and above 98 %); true when it moved.
    bool SnapToTicks();

private:
    double MinRadians() const { return m_props.m_minAngle * kKxBtnDegToRad; }
    double MaxRadians() const { return m_props.m_maxAngle * kKxBtnDegToRad; }
    double Range() const { return static_cast<double>(m_props.m_maxAngle) - m_props.m_minAngle; }
    void BoundAngle();
    HRESULT SetShort(int16_t KxBtnProperties::*member, LONG value);

    KxBtnProperties m_props;
    double m_angle = 30 * kKxBtnDegToRad;
    bool m_modified = false;
    bool m_dragging = false;
    QPoint m_last;
};
