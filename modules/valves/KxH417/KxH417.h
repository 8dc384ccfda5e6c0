// The 4-way, 3-position, lever-operated directional control valve: ports P, T, B and A on a mounting
// plate. The lever joins P with A and B with T (position 0), blocks every port (1, the centre) or
// joins P with B and A with T (2). An open path has no pressure drop.
#pragma once

#include "framework/cutview/KxCutAway.h"
#include "framework/hydraulics/KxModelHyd.h"

#include <array>
#include <atomic>
#include <memory>

class KxDirectionalValve;
class KxTerminalHydM;

class KxH417 : public KxModelHyd {
public:
    // Terminal order: B comes before A.
    enum Port { pressure, tank, portB, portA, portCount };
    // Sub-parts and primitives the valve places, in construction order.
    enum Piece {
        plate,
        body,
        lever,
        boss1,
        boss2,
        boss3,
        portP,
        portT,
        portBPiece,
        portAPiece,
        fitting1,
        fitting2,
        fitting3,
        fitting4,
        lowBoss,
        pieceCount
    };

    // The port joined to each port in each position; a port joined to itself is blocked.
    static int PartnerOf(unsigned position, int port);

    // owner is null for a top-level component; drawFlags go to every 3-D part.
    KxH417(KxEquipment* owner, int drawFlags);
    ~KxH417() override;

    void SetName(const std::string& name) override;
    void OnCommand(int command, std::string& result) override;
    void GetBitmap(KxBitmap& bitmap) override;
    void OnButtonUp(int flags, const KxPoint3D& hit, std::string& action) override;
    void OnMouseMove(int flags, const POINT& screen, const KxPoint3D& hit) override;
    void SerializeState(KxMemoryArchive& archive, bool storing) override;
    void NumberNodes(int domain, int& nextNode) override;
    void Evaluate(int domain, KxValues x, KxMatrix* jacobian, KxResidual residual, int& iteration) override;
    void Integrate(int domain, KxValues x, double dt, int& flags, bool& changed) override;
    void GetTerminalState(int domain, int& state, int terminal) override;
    void DrawDynamicParts(int mode) override;
    void DrawStaticParts(int mode) override;
    double GetMountHeight(KxUIntArray& path) override;

    KxDirectionalValve& GetLever() const { return *m_lever; }
    KxTerminalHydM& GetPort(Port port) const { return *m_ports[port]; }
    const KxGraphicObject& GetPiece(Piece piece) const { return *m_pieces.at(piece); }
    double GetLastPressure(Port port) const { return m_lastPressure[port]; }
    int GetLastPosition() const { return m_lastPosition; }
    bool HasFreshSolution() const { return m_freshSolution; }
    const KxCutAway& GetCutAway() const { return m_cutAway; }

private:
    void LayOut();
    void StoreState(KxMemoryArchive& archive);
    void LoadState(KxMemoryArchive& archive);
    // The lever's part number: after the four ports.
    bool IsLeverActive() const;
    // Pushes the port pressures and flows and the lever position into a shown cut-away window.
    void ShowInCutAway(KxValues x);

    std::array<std::unique_ptr<KxGraphicObject>, pieceCount> m_pieces;
    std::array<KxTerminalHydM*, portCount> m_ports{};
    KxDirectionalValve* m_lever = nullptr;
    KxCutAway m_cutAway;

    // Fluid worker, read by the state record while the calculator is paused.
    std::array<double, portCount> m_lastPressure{};
    std::atomic<int> m_lastPosition;
    bool m_freshSolution = false;
    // One re-entry guard per open path.
    std::array<int, 2> m_pathGuard{-1, -1};
};
