// Equipment of the tests, built on KxEquipment as a module's would be, living inside a real module COM
// object (KxComBase) so that every call between components goes through interfaces and proxies.
#pragma once

#include "framework/equipment/KxEquipment.h"
#include "framework/equipment/KxSubPart.h"
#include "framework/module/KxComBase.h"
#include "framework/parts/KxTerminalHyd.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// A hydraulic port with chosen terminal and connector types; as a virtual mounting terminal it also
// reports the corners of the rectangle it covers (quantities 11 to 14).
class TestPort : public KxTerminalHyd {
public:
    TestPort(KxGraphicObject* owner, int terminalType, int connectorType)
        : KxTerminalHyd(owner), m_terminalType(terminalType), m_connectorType(connectorType) {}

    int GetConnectorType() const override { return m_connectorType; }
    int GetTerminalType() const override { return m_terminalType; }
    void DrawGeometry(int) override {}
    void SetReference(const KxPoint3D& point) override { reference = point; }
    double GetValue(int quantity) const override;
    void SetCorners(double x1, double y1, double x2, double y2) { m_corners = {x1, y1, x2, y2}; }

    KxPoint3D reference;

private:
    int m_terminalType;
    int m_connectorType;
    std::vector<double> m_corners{0.0, 0.0, 0.0, 0.0};
};

class TestSubPart : public KxSubPart {
public:
    using KxSubPart::KxSubPart;
    void DrawGeometry(int) override {}
};

struct TestConfig {
    std::string name = "KxTest";
    int terminals = 0;
    int subParts = 0;
    int terminalType = 1;
    int connectorType = 1;
    // The terminal types the equipment accepts.
    std::vector<int> accepted{1};
    // A propagation that enters at one terminal leaves through the others, as a hydraulic model's
    // does.
    bool passThrough = false;
};

class TestEquipment : public KxEquipment {
public:
    explicit TestEquipment(const TestConfig& config);
    ~TestEquipment() override;

    int AcceptsTerminalType(int type) override;
    // Reports the neighbour the test chose, if any.
    void FindChildrenInRect(int code, RECT rect, std::vector<KxCOMObject>& list) override;
    // Moves the whole equipment to where a drag takes it, whatever part is active.
    void OnMouseMove(int flags, const POINT& screen, const KxPoint3D& hit) override;
    void ComponentReserved() override { ++reservedCalls; }
    void PropagateState(int domain, int& state, int terminal, int first) override;
    void GetTerminalState(int domain, int& state, int terminal) override;

    TestPort& Port(int number) { return *m_ports.at(static_cast<size_t>(number - 1)); }
    unsigned Modified() const { return m_modified.GetValue(); }
    void ClearModified() { m_modified.SetValue(0); }
    void SetMountingTerminal(int number) { m_mountingTerminal = number; }
    void SetRotation(double degrees) {
        m_rotation = degrees;
        SetAngle(degrees);
    }
    bool IsMoving() const { return m_moving; }
    int WeakLinkCount() const { return static_cast<int>(CountOfWeakLinks()); }
    bool IsGraphicModified() const { return m_graphicModified.GetValue(); }
    using KxEquipment::CopyParent;
    // Drops every link the equipment holds, so that components linked to each other can go.
    void Unlink();

    KxCOMObject neighbour;
    KxPoint3D lastMove;
    int moves = 0;
    int reservedCalls = 0;
    std::atomic<int> propagations{0};

private:
    size_t CountOfWeakLinks() const;

    std::vector<int> m_accepted;
    bool m_passThrough;
    std::vector<std::unique_ptr<TestPort>> m_ports;
    std::vector<std::unique_ptr<TestSubPart>> m_subParts;
};

// One component: the proxy that keeps it alive and the equipment inside it.
struct TestComponent {
    KxCOMObject proxy;
    TestEquipment* equipment = nullptr;

    TestEquipment* operator->() const { return equipment; }
};

// A new component with one reference, the proxy's. Not thread-safe: create on one thread.
TestComponent MakeComponent(const TestConfig& config = {});

// The interfaces of a component, for calls that must show their result code.
template <class I> I* InterfaceOf(const KxCOMObject& component, REFIID iid) {
    void* pointer = nullptr;
    component.GetUnknown()->QueryInterface(iid, &pointer);
    auto* answered = static_cast<I*>(pointer);
    if (answered) answered->Release();
    return answered;
}

KxUIntArray PathOf(std::initializer_list<UINT> values);
