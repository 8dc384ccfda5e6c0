/*
 * Passes texture settings on to the registered objects, which it neither copies nor deletes; an
 * object added later misses earlier settings.
 */
#include "framework/graphics/KxTexturedSubPart.h"

void KxTexturedSubPart::AddTexturedObject(KxTexturedObject* object) {
    if (object) m_texturedObjects.push_back(object);
}

void KxTexturedSubPart::SetTextureResource(int resourceId, const int& id) {
    for (KxTexturedObject* object : m_texturedObjects) {
        // FindTexture falls back to the first texture, or throws on an empty list, so without this
        // check an object lacking the id would take the resource.
        if (!object->HasTexture(id)) continue;
        object->SetTextureResource(resourceId, id);
        return;
    }
}

void KxTexturedSubPart::SetTextureVariant(const int& variant) {
    for (KxTexturedObject* object : m_texturedObjects)
        object->SetTextureVariant(variant);
}

void KxTexturedSubPart::SetTextureName(const std::string& name) {
    for (KxTexturedObject* object : m_texturedObjects)
        object->SetTextureName(name);
}

void KxTexturedSubPart::PrepareTextures(const int& mode) {
    for (KxTexturedObject* object : m_texturedObjects)
        object->PrepareTextures(mode);
}
