// What the line tests share: a test line built as the concrete lines are (two female ends and a
// tube), a board of male ports for it to join, and module COM objects around both so that they meet
// through proxies as real components do.
#pragma once

#include "framework/equipment/KxComponentList.h"
#include "framework/lines/KxLinkCyl.h"
#include "framework/module/KxComBase.h"
#include "framework/parts/KxTerminalHydF.h"
#include "framework/parts/KxTerminalHydM.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace linetest {

// A line with the hose's parts and none of its settings.
class TestLine : public KxLinkCyl {
public:
    TestLine()
        : KxLinkCyl(nullptr, 0), ends{std::make_unique<KxTerminalHydF>(this, 1),
                                      std::make_unique<KxTerminalHydF>(this, 1)} {
        m_typeName = "KxTestLine";
        SetTerminal(0, ends[0].get());
        SetTerminal(1, ends[1].get());
        SetTube(&tube);
    }

    std::array<std::unique_ptr<KxTerminalHydF>, 2> ends;
    KxFlexCyl tube{this, 1};
};

// An equipment with three male ports standing upright along the x axis, 300 apart.
class Board : public KxEquipment {
public:
    Board() : KxEquipment(nullptr) {
        m_typeName = "KxTestBoard";
        for (size_t i = 0; i < ports.size(); ++i) {
            ports[i] = std::make_unique<KxTerminalHydM>(this, 1);
            ports[i]->SetPositionXYZ(300.0 * static_cast<double>(i), 0.0, 0.0);
            SetTerminal(static_cast<int>(i), ports[i].get());
        }
    }

    bool HasWeakLink(const KxCOMObject& component) const {
        bool found = false;
        ForEachComponent(m_weakLinks, [&](const KxCOMObject& link, size_t) {
            found = found || link == component;
            return true;
        });
        return found;
    }
    size_t WeakLinkCount() const { return CountOf(m_weakLinks); }

    std::array<std::unique_ptr<KxTerminalHydM>, 3> ports;
};

template <class Equipment> struct Maker {
    static inline Equipment* last = nullptr;
    static KxEquipment* Create() { return last = new Equipment; }
};

// The equipment inside a new module COM object, and the proxy that holds the object.
template <class Equipment> KxCOMObject MakeComponent(Equipment*& equipment) {
    auto* object = new KxComBase(&Maker<Equipment>::Create);
    KxCOMObject proxy(static_cast<IComponent*>(object));
    object->Release();
    equipment = Maker<Equipment>::last;
    return proxy;
}

inline void ExpectPoint(const KxPoint3D& point, double x, double y, double z, double tolerance = 1e-9) {
    EXPECT_NEAR(point.x, x, tolerance);
    EXPECT_NEAR(point.y, y, tolerance);
    EXPECT_NEAR(point.z, z, tolerance);
}

} // namespace linetest
