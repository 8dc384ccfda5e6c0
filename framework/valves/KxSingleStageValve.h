// The single-stage valves with one adjusting knob: the hydraulic ports on their valve body, the knob
// as sub-part 0, a plate and a cut-away view. The modules differ in a table
// (KxSingleStageValveDesign: identity, parts, layout) and in their calculation, which each module
// adds on its derived class.
//
// Threads: construction, naming, commands and drawing run on the user-interface thread.
#pragma once

#include "framework/core/KxCloseParam.h"
#include "framework/cutview/KxCutAway.h"
#include "framework/graphics/KxMakePart.h"
#include "framework/graphics/KxPlace.h"
#include "framework/hydraulics/KxModelHyd.h"
#include "framework/valves/KxValveBody.h"

#include <array>
#include <memory>
#include <span>

class KxGenericAdjustKnob;

struct KxSingleStageValveDesign {
    using MakeKnob = std::unique_ptr<KxGenericAdjustKnob> (*)(KxGraphicObject* owner, int drawFlags);
    using MakePlate = std::unique_ptr<KxGraphicObject> (*)(KxGraphicObject* owner, int drawFlags);

    // The module's resource ids besides its declaration's, which its ids header names alike in every
    // such module.
    struct Resources {
        int catalogueBitmap;
        // The knob's part name, its dialog's title and its row's caption.
        int knobName;
        int knobTitle;
        int knobCaption;
    };

    KxEquipment::Declaration declaration;
    Resources ids;
    KxCloseParam closeUp;
    // One name string per port, in terminal order, and where each port stands.
    std::span<const int> portNames;
    std::span<const KxValveBody::PortPlaces> portPlaces;
    // The knob's pick name among the ports' terminal numbers.
    int knobPickName;
    KxPlace knobPlace;
    KxPlace platePlace;
    // The height at which a component mounts on a port; 0 where nothing mounts higher than the floor.
    double portMountHeight;
    // The knob is made before the plate.
    MakeKnob makeKnob;
    MakePlate makePlate;
};

class KxSingleStageValve : public KxModelHyd {
public:
    void SetName(const std::string& name) override;
    void OnCommand(int command, std::string& result) override;
    void GetBitmap(KxBitmap& bitmap) override;
    // The ports under their terminal numbers, the knob under its pick name, then the fittings, the
    // body pieces and the plate.
    void DrawStaticParts(int mode) override;
    double GetMountHeight(KxUIntArray& path) override;
    // The module's state record, written by its StoreState and read by its LoadState; a record that
    // fails part way leaves the valve as it was.
    void SerializeState(KxMemoryArchive& archive, bool storing) override;

    // An index outside the ports throws std::out_of_range.
    KxTerminalHydM& GetPort(size_t port) const { return m_body->GetPort(port); }
    const KxCutAway& GetCutAway() const { return m_cutAway; }

protected:
    // owner is null for a top-level component; drawFlags go to every 3-D part. The design outlives
    // the valve.
    KxSingleStageValve(KxEquipment* owner, int drawFlags, const KxSingleStageValveDesign& design,
                       KxCutAway::Factory makeView);
    ~KxSingleStageValve() override;

    virtual void StoreState(KxMemoryArchive& archive) = 0;
    virtual void LoadState(KxMemoryArchive& archive) = 0;

    // The first N ports, in terminal order.
    template <size_t N> std::array<KxTerminalHydM*, N> Ports() const { return m_body->GetPorts<N>(); }
    // The knob as the class the module's design makes.
    template <class Knob> Knob& KnobAs() const { return static_cast<Knob&>(*m_knob); }

private:
    void LayOut();

    const KxSingleStageValveDesign& m_design;
    std::unique_ptr<KxValveBody> m_body;
    std::unique_ptr<KxGenericAdjustKnob> m_knob;

protected:
    // Between the knob and the plate, so that the parts go in the order the modules made them.
    KxCutAway m_cutAway;

private:
    std::unique_ptr<KxGraphicObject> m_plate;
};
