// The material of a graphic object: an OpenGL material chosen from a fixed, numbered palette.
// Palette indices are stored in equipment streams and user settings, so the numbering never changes.
#pragma once

#include "platform/types.h"

#include <array>

class KxColor {
public:
    using Rgba = std::array<float, 4>;

    KxColor() = default;

    // Stores the index; loads the palette entry when the index has one, else keeps the material.
    int SetIndex(int index);
    int GetIndex() const { return m_index; }

    // Makes this the current OpenGL material of front and back faces.
    void Apply() const;

    // Interpolates ambient, diffuse and emission between two materials; specular, shininess and
    // index stay as they are.
    void Blend(const float& t, const KxColor& from, const KxColor& to);

    const Rgba& GetAmbient() const { return m_ambient; }
    const Rgba& GetDiffuse() const { return m_diffuse; }
    const Rgba& GetSpecular() const { return m_specular; }
    const Rgba& GetEmission() const { return m_emission; }
    float GetShininess() const { return m_shininess; }

    // The material's colour on screen as 0x00BBGGRR (a COLORREF): each of red, green and blue is 0,
    // 127 or 255 as its ambient + diffuse lies below 0.25, below 0.63 or above.
    DWORD ToColorRef() const;

    // True when the palette has an entry for the index.
    static bool IsDefined(int index);

private:
    Rgba m_ambient{};
    Rgba m_diffuse{};
    Rgba m_specular{};
    Rgba m_emission{0.0f, 0.0f, 0.0f, 1.0f};
    float m_shininess = 0.0f;
    int m_index = 0;
};
