/*
 * Keeps one drawable's textures in a list and passes settings to the texture with the given id, or
 * to the whole list for name and variant. The setters here load nothing; PrepareTextures does
 * that, so it comes after them. References handed out point into the list and may dangle once
 * AddTexture grows it.
 */
#include "framework/graphics/KxTexturedObject.h"

#include "platform/exceptions.h"

#include <algorithm>

void KxTexturedObject::PrepareTextures(const int& mode) {
    for (KxTexture& texture : m_textures) {
        // The match may be the texture itself, so one that already has names is not loaded again
        // outside mode 1. With resource ids 5, 5, 7 and no names yet, the first loads, the second
        // shares its names if that load gave any, and the third loads.
        const auto loaded = std::find_if(m_textures.begin(), m_textures.end(), [&](const KxTexture& other) {
            return other.GetResourceId() == texture.GetResourceId() && other.GetNames().GetCount() > 0;
        });
        if (loaded != m_textures.end() && mode != 1)
            texture.ShareNames(loaded->GetNames());
        else
            texture.Load();
    }
}

void KxTexturedObject::AddTexture(const int& id, const float& environmentMode) {
    KxTexture& texture = m_textures.emplace_back();
    texture.SetId(id);
    texture.SetEnvMode(environmentMode);
    texture.SetName(m_baseName);
}

KxTexture& KxTexturedObject::FindTexture(const int& id) {
    if (m_textures.empty()) throw pf::InvalidArgException();
    const auto it = std::find_if(m_textures.begin(), m_textures.end(),
                                 [id](const KxTexture& texture) { return texture.GetId() == id; });
    // With an unknown id, the setters below therefore change the first texture.
    return it == m_textures.end() ? m_textures.front() : *it;
}

bool KxTexturedObject::HasTexture(const int& id) const {
    return std::any_of(m_textures.begin(), m_textures.end(),
                       [id](const KxTexture& texture) { return texture.GetId() == id; });
}

KxTexture& KxTexturedObject::GetTexture(int index) {
    if (index < 0 || index >= GetTextureCount()) throw pf::InvalidArgException();
    return m_textures[static_cast<size_t>(index)];
}

void KxTexturedObject::SetTextureResource(int resourceId, const int& id) {
    FindTexture(id).SetResourceId(resourceId);
}

void KxTexturedObject::SetTexCoordWidth(const float& u, const int& id) {
    FindTexture(id).SetTexCoordWidth(u);
}

void KxTexturedObject::SetTextureFace(const int& face, const int& id) {
    FindTexture(id).SetFace(face);
}

void KxTexturedObject::SetTextureOrientation(const int& orientation, const int& id) {
    FindTexture(id).SetOrientation(orientation);
}

void KxTexturedObject::SetTextureName(const std::string& name) {
    m_baseName = name;
    for (KxTexture& texture : m_textures)
        texture.SetName(name);
}

// Not remembered, unlike the name: textures added later start at variant 0.
void KxTexturedObject::SetTextureVariant(const int& variant) {
    for (KxTexture& texture : m_textures)
        texture.SetVariant(variant);
}
