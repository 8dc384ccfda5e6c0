// A part of an equipment that the user touches or connects: a port, a terminal, a switch, a knob or a
// lever. The equipment's mouse dispatcher, language change and state snapshots reach it through the
// hooks below; the base answers none of them.
#pragma once

#include "framework/core/ComRecords.h"
#include "framework/core/KxProtocol.h"
#include "framework/core/KxUIntArray.h"
#include "framework/graphics/KxGraphicObject.h"

#include <string>

class KxMemoryArchive;

class KxSubPart : public KxGraphicObject {
public:
    explicit KxSubPart(KxGraphicObject* owner) : KxGraphicObject(owner) {}

    // The string-table id of the part's display name (terminal names, tooltips); 0 = no name.
    void SetNameId(int id) { m_nameId = id; }
    int GetNameId() const { return m_nameId; }

    // Lays out the part's primitives.
    virtual void BuildGeometry() {}
    // Loads the part's pictures into the current GL context. The owner calls it before it compiles
    // its display lists: a picture uploaded while a list compiles would live only in that list.
    virtual void PrepareTextures() {}
    // action carries the result word back to the equipment and the view.
    virtual void OnButtonDown(int flags, const POINT& screen, const KxPoint3D& hit,
                              const KxUIntArray& pickPath, std::string& action, int windowKind) {}
    virtual void OnButtonUp(int flags, const KxPoint3D& hit, std::string& action) {}
    virtual void OnMouseMove(int flags, const POINT& screen, const KxPoint3D& hit) {}
    virtual void SetLanguage(int language) {}
    virtual int GetCursorKind() { return 0; }
    // The memory archive does not tell its direction, so the caller says whether it stores.
    virtual void SerializeState(KxMemoryArchive& archive, bool storing) {}

protected:
    int m_nameId = 0;
};
