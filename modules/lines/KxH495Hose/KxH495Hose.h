// The hydraulic hose: a line whose ends are female quick-connect ports and whose body is a flexible
// tube. In the fluid network it joins the pressure nodes of the two ports it connects with a flow
// through it and a pressure drop of 2.778 psi per L/min. The user chooses its colour and its size
// ("Reduced" or "Actual"); new hoses take both from the user's defaults in the registry.
#pragma once

#include "framework/lines/KxLinkCyl.h"
#include "framework/parts/KxTerminalHydF.h"

#include <array>
#include <atomic>
#include <memory>
#include <string>

class KxH495Hose : public KxLinkCyl {
public:
    // The per-user defaults of new hoses, and the colour tool's colour.
    static constexpr char kDefaultsKey[] = "Software\\Quandrel\\Pexal\\Components\\KxH495Hose";
    static constexpr char kColorToolKey[] = "Software\\Quandrel\\Quor\\Color Tool";
    static constexpr char kColorValue[] = "Color";
    static constexpr char kSizeValue[] = "Size";
    static constexpr char kDefaultColor[] = "30";
    static constexpr char kDefaultSize[] = "0";
    // The hose's own property id, besides the lines' colour, and its sizes.
    static constexpr int kSizeProperty = 0;
    static constexpr int kReducedSize = 0;
    static constexpr int kActualSize = 1;
    // The pressure drop per flow, psi per L/min.
    static constexpr double kResistance = 2.778;

    KxH495Hose(KxGraphicObject* owner, int drawFlags);
    ~KxH495Hose() override;

    int SetColor(int index) override;
    // The children first; then 0 sets the size (a tube of 2.0 for 0, 6.25 for 1), 1 the colour.
    void SetProperty(int id, int value) override;
    // Only the hydraulic port type 6.
    int AcceptsTerminalType(int type) override;
    // "Properties" opens the properties dialog.
    void OnCommand(int command, std::string& result) override;
    // int32 version 2, size, colour index, the two end pressures, then the line's block. Version 1
    // holds the line's block only; another version is skipped.
    void SerializeState(KxMemoryArchive& archive, bool storing) override;

    void ResetNodes(int domain, int& nextNode) override;
    void NumberNodes(int domain, int& nextNode) override;
    void Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) override;
    void Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) override;
    void BeginRebuild(int domain) override;
    void PropagateState(int domain, int& state, int terminal, int first) override;
    // The state seen at one end is the state beyond the other.
    void GetTerminalState(int domain, int& state, int terminal) override;

    // Mode 1 edits this hose, any other mode the defaults of new hoses; modal.
    void ShowProperties(int reserved, int mode) override;
    // The colour tool's colour, without changing the hose's own colour setting.
    void ApplyDefaultProperties(KxUIntArray& path, int reserved) override;
    void HasDefaultProperties(bool& has) override;
    void HasDefaultPropertiesAt(KxUIntArray& path, bool& has) override;
    // The two ends, named 1 and 2 for picking, and the tube, or a plain line while an end is dragged.
    void DrawStaticParts(int mode) override;

    int GetSize() const { return m_size; }
    int GetColorIndex() const { return m_colorIndex; }
    int GetNetworkState() const { return m_networkState; }
    double GetEndPressure(int end) const { return m_endPressures[static_cast<size_t>(end)]; }
    KxTerminalHydF& GetEnd(int end) const { return *m_ends[static_cast<size_t>(end)]; }
    // The tube's size value for a hose size.
    static double TubeSizeOf(int size);
    // A default of the hose key (or the colour tool's), written with its built-in value when the key
    // exists without it; the built-in value, unwritten, when the key cannot be opened.
    static std::string ReadDefault(const char* key, const char* name, const char* builtIn);

private:
    // The row of an end without a partner: no flow through it, or, behind a closed dead end, its
    // last pressure held.
    void AddDeadEnd(int end, KxValues x, KxMatrix& jacobian, KxResidual residual);

    std::array<std::unique_ptr<KxTerminalHydF>, 2> m_ends;
    std::unique_ptr<KxFlexCyl> m_tube;
    // The state last propagated into the hose: 0 when a source reaches it.
    int m_networkState = kxUnfedState;
    // The 1-based end through which a propagation or state question entered; -1 when none runs.
    int m_guard = -1;
    // Written by the fluid worker, read when the state is stored.
    std::array<std::atomic<double>, 2> m_endPressures{};
    int m_colorIndex = 0;
    int m_size = kReducedSize;
};
