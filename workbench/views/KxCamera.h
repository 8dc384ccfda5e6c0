// The orbit camera of a 3-D window: an eye circling a target at some distance, with the clipping
// planes, opening angle and zoom that the window's projection uses.
//
// Angles are degrees. The azimuth turns the eye about the world's z axis (0 puts it on the -y side
// of the target), the elevation lifts it above the target's horizontal plane. Every setter keeps
// eye = target + distance × (cos el × cos(az − 90°), cos el × sin(az − 90°), sin el).
//
// What a camera may hold is bounded (IsHeld): every value a number, eye and target within the bound
// of stored positions, a positive distance, the angles within the bound of stored angles, and zoom,
// depth, aspect and opening within what the program itself ever sets, well short of a view that
// shows nothing or all white. A setter that would take the camera past them changes nothing (the zoom
// and the aspect stop at their ends instead), so a camera always stores what it may read back.
#pragma once

#include "framework/core/KxPoint3D.h"
#include "platform/archive.h"

class KxCamera : public pf::Object {
public:
    static const pf::RuntimeClass classKxCamera;

    KxCamera();
    KxCamera(const KxCamera&) = default;
    KxCamera& operator=(const KxCamera&) = default;

    const pf::RuntimeClass* GetRuntimeClass() const override { return &classKxCamera; }
    // The ends of what a camera may hold, besides the bounds of stored positions and angles
    // (KxStoredNumber.h).
    static constexpr double kMaxZoom = 1.0e6;
    static constexpr double kMinNear = 1.0e-3;
    static constexpr double kMaxFar = 1.0e7;
    static constexpr double kMinAspect = 1.0e-4;
    static constexpr double kMaxAspect = 1.0e4;
    static constexpr double kMinFieldOfView = 1.0;
    static constexpr double kMaxFieldOfView = 179.0;
    static constexpr double kMaxDistance = 4.0e6;

    // Version 2: eye, target, zoom, far, near, aspect, field of view, azimuth, elevation, distance.
    // Version 1 lacks the zoom (the camera keeps its own); another version reads nothing more. A
    // stream that ends early, or holds a camera past what one may hold, throws pf::ArchiveException
    // and leaves the camera as it was.
    void Serialize(pf::Archive& archive) override;
    // Whether every value lies within what a camera may hold.
    bool IsHeld() const;

    void SetEyeAndTarget(const KxPoint3D& eye, const KxPoint3D& target);
    void SetEyeAndTarget(double eyeX, double eyeY, double eyeZ, double targetX, double targetY,
                         double targetZ);
    // Moves eye and target by the same offset.
    void Translate(double dx, double dy, double dz);

    void SetAzimuth(double degrees);
    void SetElevation(double degrees);
    // A distance that is not greater than 0 throws KxException 3 and changes nothing; one that would
    // take the eye past its bound changes nothing.
    void SetDistance(double distance);
    void RotateAzimuth(double delta) { SetAzimuth(m_azimuth + delta); }
    void RotateElevation(double delta) { SetElevation(m_elevation + delta); }
    void ChangeDistance(double delta) { SetDistance(m_distance + delta); }

    void SetFieldOfView(double degrees);
    // A window's shape beyond the aspect's ends is taken at the nearer end.
    void SetAspect(const double& aspect);
    void GetNearFar(double* nearPlane, double* farPlane) const;
    void SetNearFar(const double* nearPlane, const double* farPlane);
    // The zoom never drops below 1 nor rises above kMaxZoom.
    void SetZoom(double zoom);
    void MultiplyZoom(double factor) { SetZoom(m_zoom * factor); }

    KxPoint3D GetTarget() const { return m_target; }
    KxPoint3D GetEye() const { return m_eye; }
    double GetAzimuth() const { return m_azimuth; }
    double GetElevation() const { return m_elevation; }
    double GetDistance() const { return m_distance; }
    double GetFieldOfView() const { return m_fieldOfView; }
    double GetAspect() const { return m_aspect; }
    double GetZoom() const { return m_zoom; }

private:
    void UpdateEye();
    void UpdateAngles();
    // Applies the change to a copy, which the camera takes only when it may hold it.
    template <class Change> void Take(Change&& change);

    double m_far = 1000.0;
    double m_near = 1.0;
    // Until the owning window is first sized.
    double m_aspect = 1.0;
    double m_fieldOfView = 90.0;
    double m_azimuth = 0.0;
    double m_elevation = 0.0;
    double m_distance = 1.0;
    double m_zoom = 1.0;
    KxPoint3D m_target;
    KxPoint3D m_eye;
};
