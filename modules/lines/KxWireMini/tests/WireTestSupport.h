// What the wire's tests share: a Qt application on the offscreen platform with its own registry for
// the run, the wire and the test devices registered and created by ProgID, and the moves of the 3-D
// view (pressing a jack, dropping a dragged end on a jack or a plug, deleting as the document does).
#pragma once

#include "framework/com/KxCOMObject.h"
#include "framework/core/KxListDelete.h"
#include "framework/core/KxMemoryArchive.h"
#include "platform/taskmem.h"
#include "testsupport/CircuitTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace wiretest {

using circuittest::Path;

inline ::testing::Environment* const g_environment =
    quortest::AddEnvironment(quortest::EnvironmentOptions("KxWireMini_module_test").WithRegistry());

class WireTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const char* module : {"KxWireMini.so", "KxTestSupply.so", "KxTestLamp.so"})
            ASSERT_EQ(circuittest::Register(module), 0) << module;
    }
    void TearDown() override {
        for (KxCOMObject* device : {&m_supply, &m_lamp}) {
            if (!device->GetUnknown()) continue;
            std::string answer;
            device->PrepareDelete(answer);
            device->Release();
        }
    }

public:
    // A file of the test's own: the tests of one run go on side by side.
    static std::string TestFile(const char* stem) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return (std::filesystem::temp_directory_path() /
                (std::string(stem) + "-" + info->name() + "-" + std::to_string(getpid()) + ".bin"))
            .string();
    }
    static KxCOMObject Create(const char* progId) {
        KxCOMObject component;
        EXPECT_TRUE(component.Create(progId)) << progId;
        return component;
    }
    // As the view does on a press on a jack of a top-level device: the new wire is its last child.
    static KxCOMObject PressJack(KxCOMObject& device, int jack, std::string* action = nullptr) {
        std::string answer = "untouched";
        device.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Path({0, static_cast<UINT>(jack)}), answer, 0);
        if (action) *action = answer;
        return circuittest::LastChild(device);
    }
    // As the view drops the dragged end of a wire on a jack or on a plug of another wire.
    static std::string Drop(KxCOMObject& wire, KxCOMObject& target, int part) {
        std::string result;
        target.AttachTo(wire, KxPoint3D(), Path({0, static_cast<UINT>(part)}), result);
        std::string released;
        wire.OnMoveEnd();
        return result;
    }
    // A wire from jack a of one device to jack b of another.
    static KxCOMObject Wire(KxCOMObject& from, int a, KxCOMObject& to, int b) {
        KxCOMObject wire = PressJack(from, a);
        wire.OnMouseMove(0, POINT{0, 0}, KxPoint3D(10, 10, 0, 1));
        Drop(wire, to, b);
        return wire;
    }
    // The component plugged into terminal of component, and its terminal there.
    static KxCOMObject LinkAt(KxCOMObject& component, int terminal, int* partnerTerminal = nullptr) {
        component.SetActivePart(terminal);
        KxCOMObject partner;
        int linked = -1;
        int kind = 0;
        component.GetTerminalLink(partner, linked, kind);
        component.SetActivePart(0);
        if (partnerTerminal) *partnerTerminal = linked;
        return partner;
    }
    // The wire's colour index, from its state block (the line's block: version, bend, colour).
    static int ColorOf(KxCOMObject& wire) {
        BYTE* block = nullptr;
        if (FAILED(wire.SaveState(kxSnapshotStateAndPlacement, &block)) || !block) return -1;
        int32_t version = 0;
        int32_t color = -1;
        {
            KxMemoryArchive archive(block, 0);
            KxPoint3D bend;
            archive.ReadInt(version);
            ReadPoint3D(archive, bend);
            archive.ReadInt(color);
        }
        CoTaskMemFree(block);
        return color;
    }
    // As the document deletes a selected component: asks it, then unplugs and detaches what goes.
    static std::vector<KxCOMObject> Delete(KxCOMObject& component) {
        KxListDelete list;
        int mode = 1;
        int count = 0;
        std::string text;
        component.PrepareDeleteEx(mode, count, list, text);
        if (text == kxDeleteMe) list.AddUnique(component.GetUnknown());
        std::vector<KxCOMObject> going;
        for (int i = 0; i < list.GetCount(); ++i)
            going.emplace_back(list.GetData()[i]);
        list.Release();
        for (KxCOMObject& object : going) {
            object.DisconnectAll();
            object.DetachFromParent();
            object.DetachWeakLinks();
        }
        return going;
    }
    static KxCOMObject EndConnection(KxCOMObject& wire, int end, int* terminal = nullptr) {
        KxCOMObject component;
        int recorded = -2;
        wire.GetEndConnection(end, component, recorded);
        if (terminal) *terminal = recorded;
        return component;
    }

protected:
    KxCOMObject m_supply = Create("KxTestSupply");
    KxCOMObject m_lamp = Create("KxTestLamp");
};

} // namespace wiretest
