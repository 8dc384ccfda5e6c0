// The connection point of an equipment: it remembers the component linked to it and that
// component's terminal number, answers its connection geometry, and holds the node numbers and
// values the simulation protocol exchanges.
//
// The calculator's workers read links while the user interface makes and ends them, so the partner
// and its terminal number are touched only under the terminal's lock. The lock is never held during
// a call to another component: the partner is copied out, the lock released, and the copy called.
// Otherwise two terminals linked to each other, one told to disconnect on the user interface thread
// and the other propagating on a worker, would each wait for the other's lock.
#pragma once

#include "framework/com/KxCOMObject.h"
#include "framework/equipment/KxSubPart.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class KxTerminal : public KxSubPart {
public:
    // Kinds answered by IsOfType, cumulative down the class tree.
    enum Kind { anyTerminal = 0, hydraulic = 1, acceptsHose = 2, mechanical = 4 };

    explicit KxTerminal(KxGraphicObject* owner) : KxSubPart(owner) {}

    // In the owner's frame.
    virtual KxPoint3D GetLinkPosition() const { return GetPosition(); }
    virtual KxPoint3D GetWorldLinkPosition() const { return GetWorldPosition(); }
    virtual KxPoint3D GetLinkDirection() const { return GetDirection(); }
    virtual KxPoint3D GetWorldLinkDirection() const { return GetWorldDirection(); }
    virtual double GetInsertionDepth() const { return 0.0; }
    // Replaces partner and partner terminal (1-based; 0 = none) in one hold of the lock.
    virtual void SetLink(const KxCOMObject& partner, int partnerTerminal);
    // 0 when the terminal is not linked, else 1. The number is cleared before the partner is told,
    // so the partner's own disconnect, calling back here, finds nothing left to do.
    virtual int Disconnect();
    virtual bool IsOfType(int kind) const { return kind == anyTerminal; }
    virtual void GetLinkState(int& state) {}
    virtual void PropagateState(int* state, int value) {}
    virtual int GetConnectorType() const = 0;
    virtual int GetTerminalType() const = 0;
    virtual int GetNode(int index) const = 0;
    virtual void SetAux(int, int) {}
    virtual double GetValue(int quantity) const = 0;
    virtual void SetNode(int index, int node) = 0;
    virtual void SetAux2(int, int) {}
    virtual void SetValue(int quantity, double value) = 0;
    virtual void ResetNodes() = 0;
    // The equipment passes the hit point of a snap; module terminals may keep it.
    virtual void SetReference(const KxPoint3D& point) {}
    virtual void SetParameter(double value) { m_parameter = value; }

    // Copies of both, taken in one hold of the lock.
    void GetPartner(KxCOMObject& partner, int* partnerTerminal) const;
    // The partner's calculation interface and terminal, taken in one hold of the lock, for the
    // calls of a solve: one reference instead of a proxy's copy. False (an empty handle, terminal
    // 0) when the terminal is free; a partner that does not calculate gives an empty handle.
    bool GetPartnerCalcul(KxCalculHandle& partner, int* partnerTerminal) const;
    // Read without the lock: the calculation asks it of every port on every solve, and a link
    // that changes meanwhile is seen at the next one.
    bool IsLinked() const { return m_linked.load(std::memory_order_acquire); }

    // A terminal of a highlighted node is drawn in the highlight colour, unlit. True when the
    // state changed.
    bool SetLit(bool lit);
    bool IsLit() const { return m_lit; }
    void Draw(int mode) override;

    // The partner's node of a kind (pressure 0, flow 1) with the flow sign it answers there, as
    // last found since the link changed or the terminal's nodes were reset: asking the partner
    // costs a proxy and calls through its interface, which every solve would otherwise repeat.
    // False when nothing is kept. Only numbered nodes are kept: a partner asked before the
    // numbering reached it is asked again.
    bool GetKeptPartnerNode(int kind, int& node, double& sign) const;
    void KeepPartnerNode(int kind, int node, double sign) const;
    void ForgetPartnerNodes() const;

protected:
    // A value for the module's use.
    double m_parameter = 0.0;

private:
    static constexpr int kKeptKinds = 2;

    // Changes only in the lock, followed by m_linked.
    void PartnerChanged();

    KxCOMObject m_partner;
    int m_partnerTerminal = 0;
    std::atomic<bool> m_linked{false};
    bool m_lit = false;
    // Each kind's kept node and sign in one word (KeepPartnerNode), 0 when nothing is kept: every
    // solve reads it, so it is read and written without the lock, and the two never tear apart.
    mutable std::atomic<uint64_t> m_kept[kKeptKinds] = {0, 0};
    mutable std::recursive_mutex m_lock;
};
