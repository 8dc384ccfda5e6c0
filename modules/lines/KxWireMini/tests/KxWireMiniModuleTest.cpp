// The wire module as the main program meets it: its identity and interfaces, a wire made by pressing
// a free jack and dropped on another, its colours, its record, and the electrical questions and
// node rows that travel through wires.
#include "WireTestSupport.h"

#include "framework/core/KxMatrix.h"
#include "platform/file.h"
#include "platform/registry.h"

#include <filesystem>

namespace {

using wiretest::Path;

constexpr char kDefaultsKey[] = "Software\\Quandrel\\Pexal\\Components\\KxWireMini";

class KxWireMiniModuleTest : public wiretest::WireTest {};

TEST_F(KxWireMiniModuleTest, TheModuleIsTheWireClassWithTheWireInterfacesOnly) {
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID("KxWireMini", &clsid), S_OK);
    EXPECT_EQ(clsid, pf::MakeGuid("{053F2BE1-5BC5-11D3-B776-004095045F00}"));
    EXPECT_TRUE(pf::RegKeyExists(HKEY_LOCAL_MACHINE, kDefaultsKey));
    KxCOMObject wire = Create("KxWireMini");
    IUnknown* identity = wire.GetUnknown();
    const std::pair<IID, bool> answers[] = {
        {IID_IGraphicObject, false}, {IID_IMouseEvent3D, false}, {IID_ICalculDCom, false},
        {IID_IGraphicObject3, true}, {IID_IMouseEvent3D2, true}, {IID_IWire, true},
        {IID_IWire3, true},          {IID_ICalculEMS, true},     {IID_IHighLightNode, true},
        {IID_IProperties, true},     {IID_ICalcul, true},        {IID_IComponent7, true},
    };
    for (const auto& [iid, answered] : answers) {
        IUnknown* part = nullptr;
        const HRESULT result = identity->QueryInterface(iid, reinterpret_cast<void**>(&part));
        EXPECT_EQ(SUCCEEDED(result), answered);
        if (!part) continue;
        IUnknown* back = nullptr;
        ASSERT_EQ(part->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&back)), S_OK);
        EXPECT_EQ(back, identity) << "every part leads back to the one identity";
        back->Release();
        part->Release();
    }
    wire.Initialize();
    std::string text;
    wire.GetDescription(text);
    EXPECT_EQ(text, "Mini banana plug wire");
    auto* ems = static_cast<ICalculEMS*>(nullptr);
    ASSERT_EQ(identity->QueryInterface(IID_ICalculEMS, reinterpret_cast<void**>(&ems)), S_OK);
    LONG flag = 7;
    EXPECT_EQ(ems->GetEMSFlag(&flag), S_OK);
    EXPECT_EQ(flag, 0);
    // A bad record is an error code, never an exception through the interface.
    EXPECT_EQ(ems->AppendElements(nullptr), E_NOTIMPL);
    ems->Release();
    auto* wireEnds = static_cast<IWire*>(nullptr);
    ASSERT_EQ(identity->QueryInterface(IID_IWire, reinterpret_cast<void**>(&wireEnds)), S_OK);
    EXPECT_EQ(wireEnds->Reserved(), S_OK);
    IUnknown* end = nullptr;
    EXPECT_EQ(wireEnds->GetEndComponent(9, &end), E_NOTIMPL) << "an end outside 1 to 4";
    wireEnds->Release();
}

TEST_F(KxWireMiniModuleTest, PressingAFreeJackCreatesAWireThatDropsOnAnotherJack) {
    std::string action;
    KxCOMObject wire = PressJack(m_supply, 1, &action);
    EXPECT_EQ(action, kxLinkCreated);
    ASSERT_EQ(wire.GetName(), "KxWireMini");
    int terminal = 0;
    EXPECT_EQ(LinkAt(m_supply, 1, &terminal), wire);
    EXPECT_EQ(terminal, 1) << "the first plug went into the jack";
    int part = 0;
    wire.GetActivePart(part);
    EXPECT_EQ(part, 2) << "the second end is the one dragged next";
    EXPECT_EQ(EndConnection(wire, 1, &terminal), m_supply);
    EXPECT_EQ(terminal, 1);

    // A jack that holds a plug starts no wire.
    EXPECT_EQ(PressJack(m_supply, 1, &action), wire);
    EXPECT_EQ(action, "");

    wire.OnMouseMove(0, POINT{0, 0}, KxPoint3D(100, 50, 0, 1));
    EXPECT_EQ(Drop(wire, m_lamp, 3), kxAttached);
    EXPECT_EQ(LinkAt(m_lamp, 3, &terminal), wire);
    EXPECT_EQ(terminal, 2);
    EXPECT_EQ(EndConnection(wire, 2, &terminal), m_lamp);
    EXPECT_EQ(terminal, 3);
    KxCOMObject parent;
    wire.GetParent(parent);
    EXPECT_EQ(parent, m_supply) << "a wire is the child of its first end's component";
    // The second plug sits on the lamp's jack, which faces up from (80, 0, 20) to its top at z 25.
    KxPoint3D plug;
    wire.GetTerminalWorldPosition(2, plug);
    KxPoint3D jack;
    m_lamp.GetTerminalWorldPosition(3, jack);
    KxPoint3D direction;
    wire.GetTerminalWorldDirection(4, direction);
    EXPECT_EQ(direction.z, 1.0) << "socket 4 faces as end 2 does";
    EXPECT_NEAR(jack.z, 25.0, 1e-9);
    std::string name;
    wire.GetTerminalName(2, name);
    EXPECT_EQ(name, "") << "the lamp gives its jacks no names";
}

// A new wire takes the default colour, written as "37" where none is stored; the colour tool's
// colour is the one the views' "Set Color" applies.
TEST_F(KxWireMiniModuleTest, NewWiresTakeTheDefaultColour) {
    pf::RegDeleteTree(HKEY_CURRENT_USER, kDefaultsKey);
    KxCOMObject first = PressJack(m_supply, 1);
    EXPECT_EQ(ColorOf(first), 37);
    std::string stored;
    ASSERT_TRUE(pf::RegReadString(HKEY_CURRENT_USER, kDefaultsKey, "Color", stored));
    EXPECT_EQ(stored, "37");
    for (const auto& [text, color] : {std::pair{"41", 41}, std::pair{"abc", 0}}) {
        ASSERT_TRUE(pf::RegWriteString(HKEY_CURRENT_USER, kDefaultsKey, "Color", text));
        KxCOMObject wire = Create("KxWireMini");
        wire.Initialize();
        EXPECT_EQ(ColorOf(wire), color) << text;
    }
    ASSERT_TRUE(pf::RegWriteString(HKEY_CURRENT_USER, "Software\\Quandrel\\Quor\\Color Tool", "Color", "33"));
    first.ApplyDefaultProperties(Path({0}), kxHighlightPickedNode);
    EXPECT_EQ(ColorOf(first), 33);
}

class KxWireMiniRecordTest : public KxWireMiniModuleTest {
protected:
    void TearDown() override {
        std::filesystem::remove(m_path);
        KxWireMiniModuleTest::TearDown();
    }
    template <class Write> void WriteFile(Write&& write) {
        pf::File file(m_path, pf::File::modeWriteCreate);
        pf::Archive archive(file, pf::Archive::store);
        write(archive);
        archive << int32_t{4711};
        archive.Close();
    }
    HRESULT ReadInto(KxCOMObject& wire, bool* atEnd = nullptr) {
        pf::File file(m_path, pf::File::modeRead);
        pf::Archive archive(file, pf::Archive::load);
        const HRESULT result = circuittest::SerializeOn(wire, archive);
        if (atEnd && SUCCEEDED(result)) {
            int32_t end = 0;
            archive >> end;
            *atEnd = end == 4711;
        }
        return result;
    }

    std::string m_path = TestFile("quor-wirerecord");
};

TEST_F(KxWireMiniRecordTest, AWireReadsBackItsColourLabelAndShape) {
    KxCOMObject wire = Wire(m_supply, 1, m_lamp, 2);
    wire.SetProperty(kxColorProperty, 40);
    wire.SetName("W7");
    WriteFile([&](pf::Archive& archive) { ASSERT_EQ(circuittest::SerializeOn(wire, archive), S_OK); });
    KxCOMObject loaded = Create("KxWireMini");
    bool atEnd = false;
    ASSERT_EQ(ReadInto(loaded, &atEnd), S_OK);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(ColorOf(loaded), 40);
    std::string label;
    loaded.GetLabel(label);
    EXPECT_NE(label.find("W7"), std::string::npos);
    KxCOMObject parent;
    loaded.GetParent(parent);
    EXPECT_FALSE(parent.GetUnknown()) << "the ends come back through the link table only";
}

TEST_F(KxWireMiniRecordTest, OlderRecordsReadAndUnknownVersionsStopTheLoad) {
    // Version 1 with a tube of version 1: the colour alone.
    WriteFile([](pf::Archive& archive) { archive << int32_t{1} << int32_t{1} << int32_t{33}; });
    KxCOMObject old = Create("KxWireMini");
    bool atEnd = false;
    ASSERT_EQ(ReadInto(old, &atEnd), S_OK);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(ColorOf(old), 33);
    // An unknown wire version, and an unknown tube version, whose record could not be skipped.
    for (int32_t tube : {1, 3}) {
        const int32_t wireVersion = tube == 1 ? 4 : 1;
        WriteFile([&](pf::Archive& archive) { archive << wireVersion << tube << int32_t{35}; });
        KxCOMObject wire = Create("KxWireMini");
        wire.Initialize();
        EXPECT_TRUE(FAILED(ReadInto(wire))) << wireVersion << " " << tube;
        EXPECT_EQ(ColorOf(wire), 37) << "nothing of the wire changed";
    }
}

// Domain-4 states cross chains of wires and end in rings; quantity 16 takes the last linked end's.
TEST_F(KxWireMiniModuleTest, TheSupplysStateCrossesAChainOfWiresAndARingEnds) {
    KxCOMObject first = Wire(m_supply, 1, m_lamp, 1);
    KxCOMObject second = Wire(m_lamp, 2, m_lamp, 3);
    int state = -1;
    first.GetTerminalState(kxElectricalDomain, state, 2);
    EXPECT_EQ(state, 3) << "asked at the lamp's end, the supply's side answers";
    state = -1;
    second.GetTerminalState(kxElectricalDomain, state, 1);
    EXPECT_EQ(state, 0) << "the lamp answers 0 at its own jacks";
    // A second wire stacked on the first's plug in the supply carries the supply's state on.
    std::string action;
    first.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Path({0, 1}), action, 0);
    first.OnButtonUp(0, KxPoint3D(), action);
    KxCOMObject stacked = circuittest::LastChild(m_supply);
    ASSERT_NE(stacked, first);
    Drop(stacked, m_lamp, 4);
    state = -1;
    stacked.GetTerminalState(kxElectricalDomain, state, 2);
    EXPECT_EQ(state, 3);
    // Two wires whose ends are plugged into each other's sockets ask each other once and stop.
    KxCOMObject ringA = Create("KxWireMini");
    KxCOMObject ringB = Create("KxWireMini");
    ringA.Initialize();
    ringB.Initialize();
    ringB.AttachToParent(kxParentLink, 3, ringA);
    ringA.AttachToParent(kxWeakLink, 3, ringB);
    state = -1;
    ringA.GetTerminalState(kxElectricalDomain, state, 1);
    EXPECT_EQ(state, 0);
    double value = -1.0;
    ringA.GetTerminalValue(kxRevolutionsValue, 1, value);
    EXPECT_EQ(value, 0.0);
    ringA.DisconnectAll();
    ringB.DisconnectAll();
}

// The node row: element index and terminal of each end's component, the end-2 terminal remapped by
// the first type its own component appended, whatever number the end-1 component appended.
TEST_F(KxWireMiniModuleTest, TheNodeRowJoinsTheTwoEndComponents) {
    KxCOMObject lampFirst = Create("KxTestLamp");
    KxCOMObject wire = Wire(lampFirst, 3, m_supply, 8);
    KxCOMObject loose = PressJack(m_lamp, 1);
    KxVector elements;
    lampFirst.AppendElements(elements);
    m_supply.AppendElements(elements);
    m_lamp.AppendElements(elements);
    KxMatrix rows;
    lampFirst.AppendNodeRows(&rows);
    m_lamp.AppendNodeRows(&rows);
    ASSERT_EQ(rows.GetRows(), 1) << "a wire with a free end adds no row";
    ASSERT_EQ(rows.GetColumns(), 5);
    const double* row = rows.GetData();
    // The lamp's two elements come first; the supply's terminal 8 is its 1.
    EXPECT_EQ(std::vector<double>(row, row + 5), (std::vector<double>{0, 3, 2, 1, 2}));
    std::string answer;
    lampFirst.PrepareDelete(answer);
}

} // namespace
