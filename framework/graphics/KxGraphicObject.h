// The base of everything drawn in 3-D inside an equipment module: where the object sits in its
// owner's frame, which way its local z axis points, how far it is turned about that axis, and what
// it is made of. Drawing pushes the object's transform and emits its geometry.
#pragma once

#include "framework/core/KxPoint3D.h"
#include "framework/graphics/KxColor.h"
#include "platform/archive.h"

#include <string>

class KxGraphicObject : public pf::Object {
public:
    // A 4 x 4 rotation in OpenGL's column order (row r, column c at index 4c + r).
    using Matrix = float[16];

    explicit KxGraphicObject(KxGraphicObject* owner);
    KxGraphicObject(const KxGraphicObject&) = delete;
    KxGraphicObject& operator=(const KxGraphicObject&) = delete;
    ~KxGraphicObject() override = default;

    // Version 2: direction, position, angle, colour index; version 1 lacks the colour. Another
    // version throws pf::ArchiveException, a number that is no placement (KxStoredNumber.h) the text
    // "Unknown file format!", and either leaves the object as it was; a placement that is no number
    // throws KxNotANumber unwritten.
    void Serialize(pf::Archive& archive) override;

    virtual void SetSize(const KxPoint3D& size);
    virtual void SetSizeXYZ(double x, double y, double z);
    virtual int SetColor(int index);
    virtual void BlendColor(const float& t, const KxColor& from, const KxColor& to);
    virtual void SetPosition(const KxPoint3D& position);
    virtual void SetPositionXYZ(double x, double y, double z);
    virtual KxPoint3D GetWorldPosition() const;
    virtual KxPoint3D LocalToWorld(const KxPoint3D& local) const;
    virtual void SetWorldPosition(const KxPoint3D& world);
    virtual void SetDirection(const KxPoint3D& direction);
    virtual void SetDirectionXYZ(double x, double y, double z);
    virtual KxPoint3D GetDirection() const;
    virtual void GetDirectionXYZ(double& x, double& y, double& z) const;
    virtual KxPoint3D GetWorldDirection() const;
    virtual void SetDrawFlags(int flags);
    virtual void DrawGeometry(int mode) = 0;
    virtual void Draw(int mode);
    // Draws the object under the pick name: a pick on it reports that name.
    void DrawNamed(unsigned name, int mode);
    // The rotation from this object's frame to the world's (through its owners); no translation.
    virtual void GetOrientation(Matrix& matrix) const;

    void SetAngle(double degrees) { m_angle = degrees; }
    double GetAngle() const { return m_angle; }
    KxPoint3D GetSize() const { return m_size; }
    KxPoint3D GetPosition() const { return m_position; }
    // Turns the object by its angle about its direction and tilts its local z axis onto the
    // direction, after moving it to its position.
    void ApplyTransform() const;

    KxGraphicObject* GetOwner() const { return m_owner; }
    const KxColor& GetColor() const { return m_color; }
    int GetDrawFlags() const { return m_drawFlags; }
    void SetActivePart(int part) { m_activePart = part; }
    int GetActivePart() const { return m_activePart; }
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetName() const { return m_name; }

protected:
    KxColor m_color;
    KxPoint3D m_size;
    KxPoint3D m_direction{0.0, 0.0, 1.0, 0.0};
    KxPoint3D m_position;
    KxGraphicObject* m_owner;
    double m_angle = 0.0;
    int m_activePart = 0;
    int m_drawFlags = 1;
    std::string m_name;
};
