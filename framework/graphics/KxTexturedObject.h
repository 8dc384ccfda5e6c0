// The textures of one drawable, each found by its id. Textures that show the same resource share one
// set of GL textures unless a preparation asks for every image to be loaded afresh.
#pragma once

#include "framework/graphics/KxTexture.h"

#include <string>
#include <vector>

class KxTexturedObject {
public:
    KxTexturedObject() = default;
    KxTexturedObject(const KxTexturedObject&) = delete;
    KxTexturedObject& operator=(const KxTexturedObject&) = delete;
    virtual ~KxTexturedObject() = default;

    // Mode 1 loads every image; other modes reuse the GL textures of a texture with the same
    // resource id. Needs a current OpenGL context.
    virtual void PrepareTextures(const int& mode);
    virtual void AddTexture(const int& id, const float& environmentMode);

    // The texture with the id, else the first; pf::InvalidArgException when there is none.
    KxTexture& FindTexture(const int& id);
    bool HasTexture(const int& id) const;
    // pf::InvalidArgException outside the list.
    KxTexture& GetTexture(int index);
    int GetTextureCount() const { return static_cast<int>(m_textures.size()); }

    void SetTextureResource(int resourceId, const int& id);
    void SetTexCoordWidth(const float& u, const int& id);
    void SetTextureFace(const int& face, const int& id);
    void SetTextureOrientation(const int& orientation, const int& id);
    void SetTextureName(const std::string& name);
    void SetTextureVariant(const int& variant);

protected:
    std::vector<KxTexture> m_textures;
    std::string m_baseName;
    bool m_enabled = false;
};
