// The mini banana-plug wire, the only class the wire module creates: two male plugs, a stack socket
// on the back of each, and the tube between them. The plugs and the tube take the wire's colour;
// new wires take the per-user default colour.
#pragma once

#include "KxWire.h"

#include "framework/parts/KxJackMiniF.h"
#include "framework/parts/KxJackMiniM.h"

#include <array>
#include <memory>

class KxWireMini : public KxWire {
public:
    KxWireMini(KxGraphicObject* owner, int drawFlags);
    ~KxWireMini() override;

    // Builds the terminals and the tube, once.
    void Initialize() override;
    void BuildEnds() override;
    // int32 wire version 3, the graphic record, rotation, instance name; then int32 tube version 2
    // and the tube's record, whose colour is the wire's. Versions 1 and 2 of either part are read;
    // another version of either throws "Unknown file format!".
    void Serialize(pf::Archive& archive) override;
    // Mode 1 edits this wire's colour, any other mode the default colour of new wires; modal.
    void ShowProperties(int reserved, int mode) override;
    // The wire's one node row: the element index and terminal of the component at each end.
    void AppendNodeRows(KxMatrix* matrix) override;
    // The colour tool's colour.
    void ApplyDefaultProperties(KxUIntArray& path, int reserved) override;
    void HasDefaultProperties(bool& has) override;
    void HasDefaultPropertiesAt(KxUIntArray& path, bool& has) override;
    // The plugs under pick names 1 and 2, then the tube, or a plain line while an end is dragged.
    void DrawStaticParts(int mode) override;

    int GetColorIndex() const { return Tube().GetColorIndex(); }
    const KxJackMiniM& GetPlug(int end) const { return *m_plugs[static_cast<size_t>(end)]; }
    const KxJackMiniF& GetSocket(int end) const { return *m_sockets[static_cast<size_t>(end)]; }

private:
    std::array<std::unique_ptr<KxJackMiniF>, 2> m_sockets;
    std::array<std::unique_ptr<KxJackMiniM>, 2> m_plugs;
    std::unique_ptr<KxFlexCyl> m_tube;
};
