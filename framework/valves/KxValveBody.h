// The parts the single-stage valve modules build alike: the hydraulic ports, each with a fitting and
// a body piece under it, and the knob's attachment. The module owns one, which makes its ports its
// terminals 0..n-1 under their names, places them from the module's table and draws them; the module
// adds its knob, its plate and its own pieces.
#pragma once

#include "framework/core/ComRecords.h"
#include "framework/core/KxUIntArray.h"
#include "framework/graphics/KxPlace.h"

#include <array>
#include <memory>
#include <span>
#include <vector>

class KxEquipment;
class KxGenericAdjustKnob;
class KxGraphicObject;
class KxP8297;
class KxP8444;
class KxTerminalHydM;

class KxValveBody {
public:
    // Where a port, the fitting under it and its body piece stand.
    struct PortPlaces {
        KxPlace port, fitting, bodyPiece;
    };

    // One port per name string id, in terminal order; drawFlags go to every part.
    KxValveBody(KxEquipment& owner, int drawFlags, std::span<const int> portNameIds);
    ~KxValveBody();

    size_t GetPortCount() const { return m_ports.size(); }
    // The first N ports, in terminal order.
    template <size_t N> std::array<KxTerminalHydM*, N> GetPorts() const {
        std::array<KxTerminalHydM*, N> ports{};
        for (size_t k = 0; k < N; ++k)
            ports[k] = m_ports.at(k).get();
        return ports;
    }
    // An index outside the ports throws std::out_of_range.
    KxTerminalHydM& GetPort(size_t index) const { return *m_ports.at(index); }
    const KxP8297& GetFitting(size_t index) const { return *m_fittings.at(index); }
    const KxP8444& GetBodyPiece(size_t index) const { return *m_bodyPieces.at(index); }

    // The module's knob as its sub-part 0 under its name, its setting dialog titled and its row 0
    // captioned.
    void AttachKnob(KxGenericAdjustKnob& knob, int nameId, UINT dialogTitleId, int captionId);
    // Puts each port, its fitting and its body piece (built upright again first) in its places.
    void LayOut(std::span<const PortPlaces> places);
    // Each port under its terminal number as pick name.
    void DrawPorts(int mode);
    // The fittings and the body pieces, without pick names.
    void DrawPieces(int mode);
    // height for a part path that starts at a port's number, else 0.
    double GetMountHeight(const KxUIntArray& path, double height) const;

private:
    KxEquipment& m_owner;
    std::vector<std::unique_ptr<KxTerminalHydM>> m_ports;
    std::vector<std::unique_ptr<KxP8297>> m_fittings;
    std::vector<std::unique_ptr<KxP8444>> m_bodyPieces;
};
