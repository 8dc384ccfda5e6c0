// A component for the tests of every folder: it answers a chosen set of interfaces, logs every call with its
// converted arguments ("IComponent::SetActivePart 3"), writes known values into every out-value,
// and counts references without ever being freed, so a test can see a use after the final release.
#pragma once

#include "framework/com/KxCOMObject.h"
#include "contracts/KxInterfaces.h"

#include <memory>
#include <string>
#include <vector>

// What the fake writes into out-values.
namespace fake {
constexpr LONG kFirstLong = 7;
constexpr LONG kSecondLong = 8;
constexpr LONG kThirdLong = 9;
constexpr double kDouble = 2.5;
constexpr float kFloat = 1.25f;
constexpr POINT3D kFirstPoint{1, 2, 3, 4};
constexpr POINT3D kSecondPoint{5, 6, 7, 8};
constexpr RECT4 kRect{1, 2, 3, 4};
// In/out counters and flags: NumberNodes, ResetNodes and PropagateState add kStep; Integrate,
// UpdateStates and CollectChanges OR kFlagBits in and set changed.
constexpr LONG kStep = 3;
constexpr LONG kFlagBits = 2;
// In/out number arrays come back with FakeComponent::resultLength values kFirstValue, +1, +2...
constexpr double kFirstValue = 10;
} // namespace fake

class FakeComponent {
public:
    // A module answers the newest member of each family and these only.
    static const std::vector<IID> kModule;
    // Every interface the proxy asks for.
    static const std::vector<IID> kEverything;

    FakeComponent(std::string name, std::vector<IID> answered);
    ~FakeComponent();
    FakeComponent(const FakeComponent&) = delete;
    FakeComponent& operator=(const FakeComponent&) = delete;

    // The identity pointer (its IComponent part), or the pointer answered for iid, without adding
    // a reference.
    IUnknown* Identity();
    IUnknown* Pointer(REFIID iid);
    const std::string& Name() const { return m_name; }
    // A proxy on the fake that adds no reference of its own, for code that only keeps or compares
    // components.
    KxCOMObject Proxy() { return KxCOMObject(Identity(), 1); }
    // References held by everyone; the creator's one is counted from the start.
    ULONG References() const { return m_references; }
    bool UsedAfterFinalRelease() const { return m_usedAfterFinalRelease; }
    // The log entries since the last call, joined with "; ".
    std::string TakeLog();

    HRESULT QueryInterface(REFIID iid, void** object);
    ULONG AddRef();
    ULONG Release();
    // Records a call; every part reports here.
    void Log(std::string entry);
    // The name of a component passed in: a fake's name, "null", or "unknown".
    static std::string NameOf(IUnknown* component);

    // Behaviour. Failing: every method answers E_NOTIMPL without writing anything.
    bool failing = false;
    // Handed back through every IUnknown** out-value (null when not set).
    FakeComponent* returned = nullptr;
    // The components of every component list handed back.
    std::vector<FakeComponent*> listed;
    // Length of every in/out array after the call.
    LONG resultLength = 0;
    // Task-memory blocks and the file seen by the calls, for the tests to inspect.
    const void* lastBlockIn = nullptr;
    pf::File* lastFile = nullptr;
    int64_t filePosition = -1;

private:
    struct Parts;

    std::string m_name;
    std::vector<IID> m_answered;
    std::unique_ptr<Parts> m_parts;
    ULONG m_references = 1;
    bool m_finalReleased = false;
    bool m_usedAfterFinalRelease = false;
    std::vector<std::string> m_log;
};
