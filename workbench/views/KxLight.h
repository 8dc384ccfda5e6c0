// One OpenGL light of the room: its colours and position as four values each.
#pragma once

#include "framework/core/KxPoint3D.h"

class KxLight {
public:
    // lightId is GL_LIGHT0 + n.
    explicit KxLight(int lightId) : m_lightId(lightId) {}

    void SetAmbient(const KxPoint3D& ambient) { m_ambient = ambient; }
    void SetDiffuse(const KxPoint3D& diffuse) { m_diffuse = diffuse; }
    void SetSpecular(const KxPoint3D& specular) { m_specular = specular; }
    // w = 1 makes a positional light, w = 0 a directional one.
    void SetPosition(const KxPoint3D& position) { m_position = position; }

    // Loads the four vectors into the light (the position goes through the current model-view
    // matrix) and switches it on.
    void Enable() const;
    void Disable() const;

    int GetLightId() const { return m_lightId; }
    const KxPoint3D& GetAmbient() const { return m_ambient; }
    const KxPoint3D& GetDiffuse() const { return m_diffuse; }
    const KxPoint3D& GetSpecular() const { return m_specular; }
    const KxPoint3D& GetPosition() const { return m_position; }

private:
    KxPoint3D m_ambient;
    KxPoint3D m_diffuse;
    KxPoint3D m_specular;
    KxPoint3D m_position;
    int m_lightId;
};
