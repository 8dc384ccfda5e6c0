/*
 * Copies a light's stored colours and position into OpenGL's fixed-function state under its own
 * light id, and switches that light on or off; both need a current context.
 */
#include "workbench/views/KxLight.h"

#include <GL/gl.h>

void KxLight::Enable() const {
    const auto light = static_cast<GLenum>(m_lightId);
    float values[4];
    m_ambient.ToFloat4(values);
    glLightfv(light, GL_AMBIENT, values);
    m_diffuse.ToFloat4(values);
    glLightfv(light, GL_DIFFUSE, values);
    m_specular.ToFloat4(values);
    glLightfv(light, GL_SPECULAR, values);
    m_position.ToFloat4(values);
    glLightfv(light, GL_POSITION, values);
    glEnable(light);
}

void KxLight::Disable() const {
    glDisable(static_cast<GLenum>(m_lightId));
}
