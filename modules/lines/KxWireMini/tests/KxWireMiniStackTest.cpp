// Plugs on plugs: the end queries of a stack, dropping onto an occupied jack, moving, deleting and
// unplugging under a stack, the undo's re-plugging, the link table, and a bench of stacked wires
// stored and read back.
#include "WireTestSupport.h"

#include "platform/file.h"

#include <algorithm>
#include <filesystem>

namespace {

using wiretest::Path;

class KxWireMiniStackTest : public wiretest::WireTest {
protected:
    // Stacks the dragged end of wire on the plug of end of below (1 or 2), as the view drops it.
    static std::string StackOn(KxCOMObject& wire, KxCOMObject& below, int end) {
        std::string result;
        below.AttachTo(wire, KxPoint3D(), Path({0, static_cast<UINT>(end)}), result);
        wire.OnMoveEnd();
        return result;
    }
    // Presses a plug and drags it, as the view moves an end of a wire that is plugged in already.
    static void Grab(KxCOMObject& wire, int end) {
        std::string action;
        wire.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Path({0, static_cast<UINT>(end)}), action, 0);
        EXPECT_EQ(action, kxCreateOrMoveWire);
        wire.OnMouseMove(0, POINT{0, 0}, KxPoint3D(5, 60, 0, 1));
    }
    static void Unselect(std::initializer_list<KxCOMObject*> wires) {
        for (KxCOMObject* wire : wires)
            wire->Select(0);
    }
};

// Wire A in the supply's jack 5; wire B's second plug stacked on A's first plug.
TEST_F(KxWireMiniStackTest, TheEndQueriesClimbAndDescendAStack) {
    KxCOMObject a = Wire(m_supply, 5, m_lamp, 1);
    KxCOMObject b = PressJack(m_lamp, 2);
    b.OnMouseMove(0, POINT{0, 0}, KxPoint3D(0, 10, 0, 1));
    EXPECT_EQ(StackOn(b, a, 1), kxAttached);
    int terminal = 0;
    EXPECT_EQ(LinkAt(a, 3, &terminal), b);
    EXPECT_EQ(terminal, 2);

    KxCOMObject found;
    a.GetEndComponent(1, found);
    EXPECT_EQ(found, b);
    int part = 0;
    b.GetActivePart(part);
    EXPECT_EQ(part, 4);
    found = KxCOMObject();
    b.FindEndComponent(2, found);
    EXPECT_EQ(found, a);
    a.GetActivePart(part);
    EXPECT_EQ(part, 1);
    EXPECT_EQ(EndConnection(b, 2, &terminal), m_supply) << "the bottom of the stack";
    EXPECT_EQ(terminal, 5);
    int linked = -1;
    b.IsEndLinkedTo(2, m_supply, linked);
    EXPECT_EQ(linked, 1);
    linked = 0;
    b.IsEndLinkedTo(2, m_lamp, linked);
    EXPECT_EQ(linked, 0) << "the supply at the bottom answers no wire question: the value stays";
    EXPECT_EQ(EndConnection(a, 5, &terminal), KxCOMObject()) << "an end beyond 4 is left alone";
    EXPECT_EQ(terminal, -2);

    Unselect({&a, &b});
    b.Select(1);
    KxCOMObject target;
    int targetEnd = 0;
    a.GetEndTarget(3, target, targetEnd);
    EXPECT_EQ(target, b);
    EXPECT_EQ(targetEnd, 4);
    b.Select(0);
    targetEnd = 0;
    a.GetEndTarget(3, target, targetEnd);
    EXPECT_FALSE(target.GetUnknown());
    EXPECT_EQ(targetEnd, 0);

    std::string action;
    b.BeginEndDrag(4, action);
    EXPECT_EQ(action, kxCreateOrMoveWire);
    b.GetActivePart(part);
    EXPECT_EQ(part, 2);
    KxCOMObject first;
    b.GetFirstEndComponent(first);
    EXPECT_EQ(first, m_lamp);
}

// A plug dropped on an occupied jack goes in, and the plug that was there sits on its back.
TEST_F(KxWireMiniStackTest, DroppingOnAnOccupiedJackStacksThePlugThatWasThere) {
    KxCOMObject x = Wire(m_supply, 1, m_lamp, 1);
    KxCOMObject w = Wire(m_supply, 2, m_lamp, 1);
    int terminal = 0;
    EXPECT_EQ(LinkAt(m_lamp, 1, &terminal), w);
    EXPECT_EQ(terminal, 2);
    EXPECT_EQ(LinkAt(w, 4, &terminal), x);
    EXPECT_EQ(terminal, 2);
    EXPECT_EQ(EndConnection(x, 2, &terminal), m_lamp) << "x still ends at the lamp's jack";
    EXPECT_EQ(terminal, 1);
    KxCOMObject dependant;
    w.GetChild(0, dependant);
    EXPECT_FALSE(dependant.GetUnknown()) << "a second plug is no dependant";

    // A first plug that is pushed aside becomes a dependant of the wire it now sits on.
    KxCOMObject y = Wire(m_lamp, 2, m_supply, 3);
    KxCOMObject v = Wire(m_supply, 4, m_lamp, 2);
    EXPECT_EQ(LinkAt(v, 4, &terminal), y);
    EXPECT_EQ(terminal, 1);
    v.GetChild(0, dependant);
    EXPECT_EQ(dependant, y);
    v.GetChild(1, dependant);
    EXPECT_EQ(dependant, y) << "nothing beyond the last dependant";
}

TEST_F(KxWireMiniStackTest, AMovedPlugLeavesItsStackBehindUnlessItGoesBackToTheSameJack) {
    KxCOMObject carrier = Wire(m_supply, 1, m_lamp, 1);
    KxCOMObject stacked = PressJack(m_supply, 2);
    stacked.OnMouseMove(0, POINT{0, 0}, KxPoint3D(0, 10, 0, 1));
    StackOn(stacked, carrier, 2);
    int terminal = 0;
    ASSERT_EQ(LinkAt(carrier, 4, &terminal), stacked);

    Unselect({&carrier, &stacked});
    Grab(carrier, 2);
    EXPECT_EQ(Drop(carrier, m_lamp, 1), kxAttached);
    EXPECT_EQ(LinkAt(carrier, 4, &terminal), stacked) << "back in the same jack, the stack stays on it";
    EXPECT_EQ(terminal, 2);
    EXPECT_EQ(LinkAt(m_lamp, 1), carrier);

    Unselect({&carrier, &stacked});
    Grab(carrier, 2);
    EXPECT_EQ(Drop(carrier, m_lamp, 5), kxAttached);
    EXPECT_EQ(LinkAt(m_lamp, 5), carrier);
    EXPECT_EQ(LinkAt(m_lamp, 1, &terminal), stacked) << "the stacked plug dropped into the old jack";
    EXPECT_EQ(terminal, 2);
    EXPECT_FALSE(LinkAt(carrier, 4).GetUnknown());
}

TEST_F(KxWireMiniStackTest, DeletingOnASocketTakesTheStackedWireAndDeletingTheCarrierDropsIt) {
    KxCOMObject carrier = Wire(m_supply, 1, m_lamp, 1);
    KxCOMObject stacked = PressJack(m_supply, 2);
    stacked.OnMouseMove(0, POINT{0, 0}, KxPoint3D(0, 10, 0, 1));
    StackOn(stacked, carrier, 2);

    carrier.SetActivePart(4);
    std::vector<KxCOMObject> going = Delete(carrier);
    ASSERT_EQ(going.size(), 1u);
    EXPECT_EQ(going[0], stacked);
    EXPECT_EQ(LinkAt(m_lamp, 1), carrier) << "the carrier stays";
    EXPECT_FALSE(LinkAt(carrier, 4).GetUnknown());

    KxCOMObject again = PressJack(m_supply, 2);
    again.OnMouseMove(0, POINT{0, 0}, KxPoint3D(0, 10, 0, 1));
    StackOn(again, carrier, 2);
    carrier.SetActivePart(0);
    going = Delete(carrier);
    ASSERT_EQ(going.size(), 1u);
    EXPECT_EQ(going[0], carrier);
    int terminal = 0;
    EXPECT_EQ(LinkAt(m_lamp, 1, &terminal), again) << "the wire on top dropped into the jack";
    EXPECT_EQ(terminal, 2);
    EXPECT_EQ(EndConnection(again, 2, &terminal), m_lamp);
    EXPECT_FALSE(LinkAt(m_supply, 1).GetUnknown());
}

TEST_F(KxWireMiniStackTest, AClickOnAPlugStacksANewWireOnTheTopOfTheStack) {
    KxCOMObject bottom = Wire(m_supply, 1, m_lamp, 1);
    Unselect({&bottom});
    std::string action;
    bottom.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Path({0, 2}), action, 0);
    bottom.OnButtonUp(0, KxPoint3D(), action);
    KxCOMObject top;
    bottom.GetEndComponent(2, top);
    ASSERT_NE(top, bottom);
    int terminal = 0;
    EXPECT_EQ(LinkAt(bottom, 4, &terminal), top);
    EXPECT_EQ(terminal, 1);
    KxCOMObject parent;
    top.GetParent(parent);
    EXPECT_EQ(parent, m_lamp) << "the new wire hangs on the equipment under the stack";
    KxUIntArray path;
    m_lamp.GetChildPath(top, path);
    EXPECT_EQ(action, "SET_SELECTED_OBJECT_" + path.ToText() + ",2");
    // The view drags the new wire's second end next: the part the word ends with.
    top.SetActivePart(2);
    top.OnMouseMove(0, POINT{0, 0}, KxPoint3D(0, 40, 0, 1));
    Drop(top, m_supply, 4);

    // The same click on the bottom plug goes to the top of the stack.
    bottom.Select(0);
    top.Select(0);
    bottom.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Path({0, 2}), action, 0);
    bottom.OnButtonUp(0, KxPoint3D(), action);
    KxCOMObject third;
    bottom.GetEndComponent(2, third);
    EXPECT_NE(third, top);
    EXPECT_EQ(LinkAt(top, 3, &terminal), third);
}

// A wire made by a click on a plug waits with its free plug on the stack, not at the origin; led over
// the stack it sits on, asked to take itself there, it goes on leading its free end, and dropped on a
// jack it ends there with its first plug still on the stack.
TEST_F(KxWireMiniStackTest, AWireStartedOnAStackWaitsThereAndLedOverItLeadsItsFreeEnd) {
    KxCOMObject bottom = Wire(m_supply, 1, m_lamp, 1);
    Unselect({&bottom});
    std::string action;
    bottom.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Path({0, 2}), action, 0);
    bottom.OnButtonUp(0, KxPoint3D(), action);
    int terminal = 0;
    KxCOMObject top = LinkAt(bottom, 4, &terminal);
    ASSERT_TRUE(top.GetUnknown());
    ASSERT_EQ(terminal, 1);
    KxPoint3D socket, waiting;
    bottom.GetTerminalWorldPosition(4, socket);
    top.GetTerminalWorldPosition(2, waiting);
    EXPECT_LT(waiting.Minus(socket).Length(), 20.0) << "the free plug waits on the stack";

    // As the view leads the free end: its part, then the stack under the pointer asked to take it.
    top.SetActivePart(2);
    KxUIntArray over = Path({0, 2});
    bottom.SnapToTerminal(top, over, KxPoint3D());
    int part = 0;
    top.GetActivePart(part);
    EXPECT_EQ(part, 2) << "the led end is still the free one";
    top.OnMouseMove(0, POINT{0, 0}, KxPoint3D(0, 40, 0, 1));
    Drop(top, m_supply, 4);
    EXPECT_EQ(LinkAt(bottom, 4, &terminal), top) << "the first plug stays on the stack";
    EXPECT_EQ(LinkAt(m_supply, 4, &terminal), top);
    EXPECT_EQ(terminal, 2);
}

TEST_F(KxWireMiniStackTest, RestoringConnectionsBringsTheEndsBackExchanged) {
    KxCOMObject wire = Wire(m_supply, 1, m_lamp, 2);
    wire.RestoreConnections();
    int terminal = 0;
    EXPECT_EQ(EndConnection(wire, 1, &terminal), m_lamp);
    EXPECT_EQ(terminal, 2);
    EXPECT_EQ(EndConnection(wire, 2, &terminal), m_supply);
    EXPECT_EQ(terminal, 1);
    EXPECT_EQ(LinkAt(m_lamp, 2, &terminal), wire);
    EXPECT_EQ(terminal, 1);
    KxCOMObject parent;
    wire.GetParent(parent);
    EXPECT_EQ(parent, m_lamp);
}

class KxWireMiniLinkTableTest : public KxWireMiniStackTest {
protected:
    void TearDown() override {
        std::filesystem::remove(m_path);
        KxWireMiniStackTest::TearDown();
    }
    std::vector<KxCOMObject> ListWithLampAt(size_t index) {
        std::vector<KxCOMObject> list(index + 1, m_supply);
        list[index] = m_lamp;
        return list;
    }
    std::string m_path = TestFile("quor-wirelinks");
};

TEST_F(KxWireMiniLinkTableTest, TheSecondEndIsStoredAsItsIndexAndTerminalAndBothFormsReadBack) {
    KxCOMObject wire = Wire(m_supply, 1, m_lamp, 2);
    std::vector<KxCOMObject> list = ListWithLampAt(5);
    {
        pf::File file(m_path, pf::File::modeWriteCreate);
        pf::Archive archive(file, pf::Archive::store);
        wire.CollectObjects(&archive, list);
        // The older form: two pairs, the last counting.
        archive << int32_t{2} << int32_t{4} << int32_t{1} << int32_t{6} << int32_t{3};
        archive.Close();
    }
    pf::File file(m_path, pf::File::modeRead);
    pf::Archive archive(file, pf::Archive::load);
    int32_t values[4] = {};
    for (int32_t& value : values)
        archive >> value;
    EXPECT_EQ(std::vector<int32_t>(values, values + 4), (std::vector<int32_t>{-1, 1, 5, 2}));
    KxCOMObject loaded = PressJack(m_supply, 7);
    std::vector<KxCOMObject> older = ListWithLampAt(6);
    loaded.CollectObjects(&archive, older);
    int terminal = 0;
    EXPECT_EQ(LinkAt(m_lamp, 3, &terminal), loaded);
    EXPECT_EQ(terminal, 2);
}

// Every jack of both devices as text: the wires stacked in it, each told by where its two ends are
// recorded and by which plug it sits there. The document keeps where each end is, not the order of
// a stack, so the wires of one stack are listed sorted.
std::string Describe(std::vector<KxCOMObject>& devices) {
    auto where = [&](KxCOMObject& wire, int end) {
        KxCOMObject component;
        int terminal = -1;
        wire.GetEndConnection(end, component, terminal);
        for (size_t i = 0; i < devices.size(); ++i)
            if (devices[i] == component) return std::to_string(i) + "." + std::to_string(terminal);
        return std::string("?");
    };
    std::string text;
    for (size_t d = 0; d < devices.size(); ++d) {
        for (int jack = 1; jack <= 8; ++jack) {
            int plug = 0;
            KxCOMObject wire = wiretest::WireTest::LinkAt(devices[d], jack, &plug);
            if (!wire.GetUnknown()) continue;
            std::vector<std::string> stack;
            for (int depth = 0; wire.GetUnknown() && depth < 8; ++depth) {
                stack.push_back(" [" + where(wire, 1) + "-" + where(wire, 2) + " by " + std::to_string(plug) +
                                "]");
                KxCOMObject above = wiretest::WireTest::LinkAt(wire, plug + 2, &plug);
                wire = above;
            }
            std::sort(stack.begin(), stack.end());
            text += std::to_string(d) + "." + std::to_string(jack) + ":";
            for (const std::string& entry : stack)
                text += entry;
            text += "\n";
        }
    }
    return text;
}

class KxWireMiniBenchTest : public KxWireMiniLinkTableTest {
protected:
    void Save(std::vector<KxCOMObject> devices) {
        pf::File file(m_path, pf::File::modeWriteCreate);
        pf::Archive archive(file, pf::Archive::store);
        for (KxCOMObject& device : devices) {
            archive.WriteString(device.GetName());
            ASSERT_EQ(circuittest::SerializeOn(device, archive), S_OK);
        }
        std::vector<KxCOMObject> list;
        for (KxCOMObject& device : devices)
            device.CollectObjects(nullptr, list);
        for (KxCOMObject& device : devices)
            device.CollectObjects(&archive, list);
        archive << int32_t{4711};
        archive.Close();
    }
    std::vector<KxCOMObject> Load(size_t count) {
        pf::File file(m_path, pf::File::modeRead);
        pf::Archive archive(file, pf::Archive::load);
        std::vector<KxCOMObject> devices;
        for (size_t i = 0; i < count; ++i) {
            std::string name;
            archive.ReadString(name);
            devices.push_back(Create(name.c_str()));
            EXPECT_EQ(circuittest::SerializeOn(devices.back(), archive), S_OK);
        }
        std::vector<KxCOMObject> list;
        for (KxCOMObject& device : devices)
            device.CollectObjects(nullptr, list);
        for (KxCOMObject& device : devices)
            device.CollectObjects(&archive, list);
        int32_t end = 0;
        archive >> end;
        EXPECT_EQ(end, 4711) << "the document was read to its end";
        return devices;
    }
};

TEST_F(KxWireMiniBenchTest, ABenchWithStackedWiresReadsBackUnchanged) {
    KxCOMObject first = Wire(m_supply, 1, m_lamp, 1);
    Wire(m_supply, 2, m_lamp, 1);
    KxCOMObject onPlug = PressJack(m_lamp, 3);
    onPlug.OnMouseMove(0, POINT{0, 0}, KxPoint3D(0, 10, 0, 1));
    StackOn(onPlug, first, 1);
    std::string action;
    first.Select(0);
    onPlug.Select(0);
    onPlug.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Path({0, 1}), action, 0);
    onPlug.OnButtonUp(0, KxPoint3D(), action);
    KxCOMObject loose = circuittest::LastChild(m_lamp);
    loose.SetProperty(kxColorProperty, 42);
    std::vector<KxCOMObject> devices = {m_supply, m_lamp};
    const std::string before = Describe(devices);
    EXPECT_EQ(before, "0.1: [0.1-1.1 by 1] [1.3-0.1 by 2]\n"
                      "0.2: [0.2-1.1 by 1]\n"
                      "1.1: [0.1-1.1 by 2] [0.2-1.1 by 2]\n"
                      "1.3: [1.3-0.1 by 1] [1.3-? by 1]\n");

    Save(devices);
    std::vector<KxCOMObject> loaded = Load(2);
    EXPECT_EQ(Describe(loaded), before);
    KxCOMObject top;
    KxCOMObject bottom = LinkAt(loaded[1], 3);
    bottom.GetEndComponent(1, top);
    EXPECT_EQ(ColorOf(top), 42);
    for (KxCOMObject& device : loaded) {
        std::string answer;
        device.PrepareDelete(answer);
    }
}

} // namespace
