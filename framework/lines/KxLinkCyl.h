// A line whose body is a flexible tube: the tube runs from end 0 to end 1, entering each end terminal
// to its insertion depth, and bends where the user drags its middle. The concrete line creates,
// owns and deletes the tube and hands it over with SetTube.
#pragma once

#include "framework/lines/KxFlexCyl.h"
#include "framework/lines/KxLink.h"

class KxLinkCyl : public KxLink {
public:
    // descriptionId: the module's string that describes the line (the kind, as the lists of
    // default colours show it); nameId, when not 0: its string that names one such line, for tips.
    KxLinkCyl(KxGraphicObject* owner, int descriptionId, int nameId = 0);

    // The tube takes the colour.
    int SetColor(int index) override;
    void GetDescription(std::string& text) override;
    void GetLineName(std::string& text) override;
    // Releasing the body makes the dragged bend part of the tube's shape.
    void OnButtonUp(int flags, const KxPoint3D& hit, std::string& action) override;
    // Moving with the body picked pushes the tube's middle sideways.
    void OnMouseMove(int flags, const POINT& screen, const KxPoint3D& hit) override;
    // int32 version 1, the tube's bend offset (four doubles), its colour index (int32). Another
    // version throws "Unknown file format!" before anything changes.
    void SerializeState(KxMemoryArchive& archive, bool storing) override;

    void SetStartDirection(const KxPoint3D& direction) override;
    void SetEndDirection(const KxPoint3D& direction) override;
    void UpdateStart() override;
    void UpdateEnd() override;
    void ResetShape() override;
    void GetMiddlePoint(KxPoint3D& out) override;

    // Stores the tube and sets it at the origin along (0, 0, 1).
    void SetTube(KxFlexCyl* tube);
    // Before SetTube: pf::InvalidArgException.
    KxFlexCyl& Tube() const;

protected:
    // The line's state block, read in full before any of it is applied.
    struct LineState {
        KxPoint3D bendOffset;
        int32_t color = 0;
    };
    void WriteLineState(KxMemoryArchive& archive) const;
    static LineState ReadLineState(KxMemoryArchive& archive);
    void ApplyLineState(const LineState& state);

private:
    // Where the tube meets end: the end's position, moved along its direction to just inside it.
    KxPoint3D TubeEndPoint(int end) const;

    KxFlexCyl* m_tube = nullptr;
    int m_descriptionId;
    int m_nameId;
};
