// One image shown on a face of a textured object: where the image comes from (a front-panel file
// beside the module, a "FRONTPANEL" resource or a bitmap resource), how it is uploaded, and how it
// is mapped onto a quad. A 1024 x 512 image is kept as two 512 x 512 textures, side by side.
#pragma once

#include "framework/graphics/KxGLTextureName.h"
#include "platform/types.h"

#include <GL/gl.h>

#include <array>
#include <string>
#include <vector>

class KxBitmap;
class KxFrontPanelFile;

class KxTexture {
public:
    using TexCoord = std::array<float, 2>;

    KxTexture();
    // Copies take the names (sharing the GL textures), environment, dimensions, filters, bitmap
    // format, wrap, resource id and id; the rest keeps its defaults.
    KxTexture(const KxTexture& other);
    KxTexture& operator=(const KxTexture& other);
    KxTexture(KxTexture&&) noexcept = default;
    KxTexture& operator=(KxTexture&&) noexcept = default;
    ~KxTexture() = default;

    void SetEnvMode(float mode) { m_envMode = mode; }
    void SetEnvColor(const float color[4]);
    void SetMinFilter(int filter) { m_minFilter = filter; }
    void SetMagFilter(int filter) { m_magFilter = filter; }
    // 0 reads 16-bit bitmaps as 5-5-5, any other value as 5-6-5.
    void SetBitmapFormat(int format) { m_bitmapFormat = format; }
    void SetDimensions(int height, int width);
    void SetWrap(int wrap) { m_wrap = wrap; }
    void SetFace(int face) { m_face = face; }
    void SetOrientation(int orientation) { m_orientation = orientation; }
    void SetTexCoordWidth(float u);
    void SetTexCoordHeight(float v);
    void SetResourceId(int resourceId) { m_resourceId = resourceId; }
    void SetName(const std::string& name) { m_name = name; }
    void SetVariant(int variant) { m_variant = variant; }
    void SetId(int id) { m_id = id; }

    // Finds the image (file, then "FRONTPANEL" resource, then bitmap resource) and uploads it. With
    // none, nothing is uploaded and the texture draws nothing. Front-panel images are read once per
    // version of their file (KxFrontPanelFile::Shared), however often a module loads them again.
    void Load();
    // Creates the GL textures from width x height pixels of the current depth (8 bits: luminance,
    // else RGB). Pixels that do not hold the whole image upload nothing.
    void Upload(const BYTE* pixels, size_t size);
    // Converts the bitmap into width x height RGB bytes, bottom row first, and takes its
    // dimensions and depth; false (and nothing changed) when its bits do not hold the picture.
    bool ConvertBitmap(const KxBitmap& bitmap, std::vector<BYTE>& out);
    void Bind(int index) const;
    // Maps the image onto the quad a, b, c, d in the current material.
    void DrawQuad(const double normal[3], const double a[3], const double b[3], const double c[3],
                  const double d[3]) const;
    // Shows the image of another texture without loading it again.
    void ShareNames(const KxGLTextureName& names);
    KxGLTextureName GetNames() const { return m_names; }

    // The front-panel file this texture looks for beside the module.
    std::string GetFileName() const;

    float GetEnvMode() const { return m_envMode; }
    int GetHeight() const { return m_height; }
    int GetWidth() const { return m_width; }
    int GetBitsPerPixel() const { return m_bitsPerPixel; }
    int GetFace() const { return m_face; }
    int GetOrientation() const { return m_orientation; }
    int GetTexturesInUse() const { return m_texturesInUse; }
    int GetResourceId() const { return m_resourceId; }
    const std::string& GetName() const { return m_name; }
    int GetVariant() const { return m_variant; }
    int GetId() const { return m_id; }
    const TexCoord& GetTexCoord(int corner) const { return m_texCoords[static_cast<size_t>(corner & 3)]; }

private:
    // Runs one source of the image from a clean state; false, and nothing shown, when it fails or
    // throws.
    template <class Source> bool Attempt(Source&& source);
    bool ShowPanel(const KxFrontPanelFile* panel);
    void UploadImage(int index, int width, int height, const BYTE* pixels) const;
    void UploadSplit(const BYTE* pixels);
    void HoldNames(int count);
    GLenum PixelFormat() const { return m_bitsPerPixel == 8 ? GL_LUMINANCE : GL_RGB; }
    int BytesPerPixel() const { return m_bitsPerPixel == 8 ? 1 : 3; }

    KxGLTextureName m_names;
    float m_envMode = static_cast<float>(GL_MODULATE);
    int m_height = 0;
    int m_width = 0;
    int m_bitsPerPixel = 8;
    int m_minFilter = GL_LINEAR;
    int m_magFilter = GL_LINEAR;
    int m_bitmapFormat = 2;
    std::array<float, 4> m_envColor{1.0f, 1.0f, 1.0f, 1.0f};
    int m_wrap = GL_CLAMP;
    int m_face = 0;
    int m_orientation = 0;
    int m_texturesInUse = 0;
    int m_resourceId = 0;
    std::string m_name;
    int m_variant = 0;
    int m_id = 0;
    char m_letter = 0;
    std::array<TexCoord, 4> m_texCoords{};
};
