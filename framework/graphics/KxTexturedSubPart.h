// The texture settings of a part that shows textures on several objects: each setting reaches all
// of them (a resource only the first object that has the texture). The objects belong to the part.
#pragma once

#include "framework/graphics/KxTexturedObject.h"

#include <string>
#include <vector>

class KxTexturedSubPart {
public:
    KxTexturedSubPart() = default;
    virtual ~KxTexturedSubPart() = default;

    void AddTexturedObject(KxTexturedObject* object);
    void SetTextureResource(int resourceId, const int& id);
    void SetTextureVariant(const int& variant);
    void SetTextureName(const std::string& name);
    void PrepareTextures(const int& mode);

private:
    std::vector<KxTexturedObject*> m_texturedObjects;
};
