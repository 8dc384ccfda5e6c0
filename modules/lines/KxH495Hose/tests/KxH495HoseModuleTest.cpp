// The hose module as the workbench uses it, between test components built as equipment modules:
// its identity, a hose created by pressing a port, dropped, dragged and bent through the mouse
// interface, edited through its properties interface, deleted, and stored and loaded.
#include "ModuleTestSupport.h"

#include "platform/file.h"

#include <unistd.h>

namespace {

using hosetest::ControlOf;
using hosetest::Path;
using hosetest::ReadHoseState;

constexpr CLSID kHoseClsid = pf::MakeGuid("{7F81E520-A494-11D2-9E2F-000021B84552}");

// Each test starts with a source and a sink created from their registered modules, with no hose
// between them. Tests get a hose by pressing a port of the source.
class KxH495HoseModuleTest : public hosetest::ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        // Registration has to come first, because Create finds a module by its ProgID in the
        // registry.
        for (const char* name : {"KxH495Hose", "KxTestSource", "KxTestSink"})
            Register(name);
        m_source = Create("KxTestSource");
        m_sink = Create("KxTestSink");
        m_sink.SetPosition(KxPoint3D(0, 1000, 0, 1));
    }
    void TearDown() override {
        // The fixture's members outlive TearDown, so both components are deleted and released by
        // hand here. A reference still held would keep its module in use when the libraries are
        // freed below.
        for (KxCOMObject* component : {&m_source, &m_sink}) {
            circuittest::DeleteComponent(*component);
            component->Release();
        }
        CoFreeUnusedLibraries();
        ModuleTest::TearDown();
    }

    KxCOMObject m_source;
    KxCOMObject m_sink;
};

TEST_F(KxH495HoseModuleTest, TheModuleIsTheHoseClassAndAnswersItsPropertiesDialog) {
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID("KxH495Hose", &clsid), S_OK);
    EXPECT_EQ(clsid, kHoseClsid);
    EXPECT_TRUE(pf::RegKeyExists(HKEY_LOCAL_MACHINE, "Software\\Quandrel\\Pexal\\Components\\KxH495Hose"));
    KxCOMObject hose = Create("KxH495Hose");
    EXPECT_NE(hose.GetPropertiesInterface(), nullptr);
    // COM identity: asking any interface of one object for IUnknown must give the same pointer.
    // QueryInterface adds a reference on success, hence the Release after each query.
    IUnknown* unknown = nullptr;
    ASSERT_EQ(hose.GetUnknown()->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    EXPECT_EQ(unknown, hose.GetUnknown()) << "the identity is still IComponent";
    unknown->Release();
    // The query starts from the properties interface this time, so that a secondary interface is
    // shown to lead to the object's other interfaces as well.
    ASSERT_EQ(hose.GetPropertiesInterface()->QueryInterface(IID_ICalcul, reinterpret_cast<void**>(&unknown)),
              S_OK);
    unknown->Release();
    std::string text;
    hose.GetDescription(text);
    EXPECT_EQ(text, "Hydraulic Hoses");
    hose.GetComponentName(text);
    EXPECT_EQ(text, "KxH495Hose");
}

TEST_F(KxH495HoseModuleTest, PressingAPortCreatesAHoseThatDropsOntoAnotherPort) {
    std::string action;
    KxCOMObject hose = PressPort(m_source, 1, &action);
    EXPECT_EQ(action, kxLinkCreated);
    ASSERT_NE(hose.GetUnknown(), nullptr);
    EXPECT_EQ(hose.GetName(), "KxH495Hose");
    KxCOMObject parent;
    hose.GetParent(parent);
    EXPECT_EQ(parent, m_source);
    int terminal = 0;
    // The hose's terminal 1 is the end that stays at the pressed port; the end dropped further
    // down reports terminal 2.
    EXPECT_EQ(LinkAt(m_source, 1, &terminal), hose);
    EXPECT_EQ(terminal, 1);
    // The view hands the mouse moves to the pressed component, which passes them to the new hose.
    m_source.OnMouseMove(0, POINT{0, 0}, KxPoint3D(50, 500, 0, 1));

    // Drop returns the text that AttachTo hands back. Its "refused" further down comes from Drop
    // itself, when CanConnect leaves accepted at 0, and then AttachTo is not called.
    EXPECT_EQ(Drop(hose, m_sink, 1), "\x04");
    EXPECT_EQ(LinkAt(m_sink, 1, &terminal), hose);
    EXPECT_EQ(terminal, 2);
    EXPECT_EQ(Drop(hose, m_sink, 1), "refused") << "a linked port takes no second hose";
    std::string again;
    // PressPort returns the source's last child even when the press created nothing, so only the
    // action text can show that no second hose was made.
    PressPort(m_source, 1, &again);
    EXPECT_EQ(again, "") << "a linked port makes no new hose";
}

TEST_F(KxH495HoseModuleTest, AnEndIsDraggedToAnotherPortAndTheMiddleBends) {
    KxCOMObject hose = PressPort(m_source, 1);
    Drop(hose, m_sink, 1);
    // The hose is part 3 of the source (two ports, then its child); its far end is part 2 of the hose.
    std::string action;
    m_source.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Path({0, 3, 2}), action, 0);
    EXPECT_EQ(action, kxDragHose);
    m_source.OnMouseMove(0, POINT{0, 0}, KxPoint3D(100, 800, 0, 1));
    EXPECT_EQ(Drop(hose, m_sink, 2), "\x04");
    // Moving the end must also clear the link at the port it left, or port 1 would stay occupied
    // by a hose that now hangs on port 2.
    EXPECT_EQ(LinkAt(m_sink, 1).GetUnknown(), nullptr);
    EXPECT_EQ(LinkAt(m_sink, 2), hose);

    // Far above the ends, the middle of the arc is the nearest: the press bends the body.
    m_source.OnButtonDown2(0, POINT{200, 200}, KxPoint3D(100, 500, 400, 1), Path({0, 3, 0}), action, 0);
    EXPECT_EQ(action, kxDragHose);
    // The world point is left at its default, so the bend can only come from the screen points: x
    // goes from 200 to 230, and 30 / 1.5 gives the length of 20 expected below.
    m_source.OnMouseMove(0, POINT{230, 200}, KxPoint3D());
    std::string released;
    hose.OnButtonUp(0, KxPoint3D(), released);
    // Only interfaces cross the module boundary, so the bend is read from a state snapshot rather
    // than from the hose object.
    const hosetest::HoseState state = ReadHoseState(hose);
    EXPECT_NEAR(state.bend.Length(), 20.0, 1e-9) << "30 pixels at 1.5 per unit";
}

TEST_F(KxH495HoseModuleTest, ThePropertiesInterfaceChangesColourAndSize) {
    KxCOMObject hose = PressPort(m_source, 1);
    // The driver must exist before ShowProperties is called, since that call returns only once the
    // dialog has closed. The function given here works the controls while the dialog is open and
    // ends it with the OK button.
    hosetest::DialogDriver<QWidget> driver([](QWidget& dialog) {
        auto* size = ControlOf<QComboBox>(dialog, 1005);
        auto* color = ControlOf<QComboBox>(dialog, 1006);
        auto* ok = ControlOf<QPushButton>(dialog, 1);
        ASSERT_TRUE(size && color && ok);
        size->setCurrentIndex(1);
        // The list position is not what gets stored: entry 4 of the colour list comes out as
        // colour 34 in the state below.
        color->setCurrentIndex(4);
        ok->click();
    });
    ASSERT_EQ(hose.GetPropertiesInterface()->ShowProperties(0, 1), S_OK);
    EXPECT_TRUE(driver.Ran());
    const hosetest::HoseState state = ReadHoseState(hose);
    EXPECT_EQ(state.size, 1);
    // The state block holds the hose's colour setting and the tube's own colour separately, and
    // the dialog has to change both.
    EXPECT_EQ(state.color, 34);
    EXPECT_EQ(state.tubeColor, 34);
}

TEST_F(KxH495HoseModuleTest, DeletingTheHoseFreesBothPorts) {
    KxCOMObject hose = PressPort(m_source, 1);
    Drop(hose, m_sink, 1);
    std::string answer;
    // PrepareDelete unlinks the hose and answers that it may be deleted. The object itself lives
    // on through the reference held here, which lets it be offered to the sink's port again at the
    // end.
    hose.PrepareDelete(answer);
    EXPECT_EQ(answer, kxDeleteMe);
    KxCOMObject child;
    m_source.GetChild(0, child);
    EXPECT_EQ(child.GetUnknown(), nullptr);
    EXPECT_EQ(LinkAt(m_source, 1).GetUnknown(), nullptr);
    EXPECT_EQ(LinkAt(m_sink, 1).GetUnknown(), nullptr);
    int accepted = 0;
    m_sink.CanConnect(hose, Path({0, 1}), accepted);
    EXPECT_EQ(accepted, 1) << "the port is free again";
}

// A document of the two components stored and loaded as the workbench document does: each top-level
// component's stream, then each one's link records against the list of all objects.
class KxH495HoseDocumentTest : public KxH495HoseModuleTest {
protected:
    void SetUp() override {
        KxH495HoseModuleTest::SetUp();
        char name[] = "/tmp/quor-hosedoc-XXXXXX";
        // mkstemp replaces the X characters in the array, creates the file and leaves it open.
        // Only the name is needed, so the handle is closed and Save and Load open the file
        // themselves.
        const int handle = mkstemp(name);
        ASSERT_GE(handle, 0);
        close(handle);
        m_path = name;
    }
    void TearDown() override {
        std::filesystem::remove(m_path);
        KxH495HoseModuleTest::TearDown();
    }

    // With a null archive CollectObjects only gathers objects, hoses included, and no link record
    // is read or written. Save and Load both build the list in component order, so that an entry
    // means the same object in both.
    static std::vector<KxCOMObject> ObjectsOf(std::vector<KxCOMObject>& components) {
        std::vector<KxCOMObject> list;
        for (KxCOMObject& component : components)
            component.CollectObjects(nullptr, list);
        return list;
    }
    // The order written here must match the order in Load: name and stream of each component, then
    // all link records, then the end mark.
    void Save(std::vector<KxCOMObject> components) {
        pf::File file(m_path, pf::File::modeWriteCreate);
        pf::Archive archive(file, pf::Archive::store);
        for (KxCOMObject& component : components) {
            archive.WriteString(component.GetName());
            component.Serialize(archive);
        }
        std::vector<KxCOMObject> list = ObjectsOf(components);
        for (KxCOMObject& component : components)
            component.CollectObjects(&archive, list);
        // A link record that reads more or fewer bytes than it wrote shifts everything after it,
        // and Load then finds something other than this number.
        archive << int32_t{4711};
        archive.Close();
    }
    // The file does not hold the number of components, so the caller passes it. Each name is read
    // first because the object must be created before it can read its own stream.
    std::vector<KxCOMObject> Load(size_t count) {
        pf::File file(m_path, pf::File::modeRead);
        pf::Archive archive(file, pf::Archive::load);
        std::vector<KxCOMObject> components;
        for (size_t i = 0; i < count; ++i) {
            std::string name;
            archive.ReadString(name);
            components.push_back(Create(name.c_str()));
            components.back().Serialize(archive);
        }
        // Links are restored only when every component exists, since a hose of the first component
        // may end at a port of the second.
        std::vector<KxCOMObject> list = ObjectsOf(components);
        for (KxCOMObject& component : components)
            component.CollectObjects(&archive, list);
        int32_t end = 0;
        archive >> end;
        EXPECT_EQ(end, 4711) << "the document was read to its end";
        return components;
    }

    std::string m_path;
};

TEST_F(KxH495HoseDocumentTest, HosesComeBackWithTheirLinksSettingsAndAFreeEnd) {
    // A hose with a free end first: its link record must not swallow the next one's.
    KxCOMObject loose = PressPort(m_source, 1);
    loose.SetProperty(0, 1);
    KxCOMObject linked = PressPort(m_source, 2);
    Drop(linked, m_sink, 2);
    linked.SetProperty(kxColorProperty, 41);
    std::string action;
    // The source has two ports, so the loose hose is part 3 and the linked one part 4; the closing
    // 0 addresses the body instead of an end.
    m_source.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(200, 500, 400, 1), Path({0, 4, 0}), action, 0);
    m_source.OnMouseMove(0, POINT{15, 0}, KxPoint3D());
    linked.OnButtonUp(0, KxPoint3D(), action);
    // Taken after the button is released and before saving, to be compared exactly with the loaded
    // bend: storing must not round it.
    const hosetest::HoseState linkedBefore = ReadHoseState(linked);

    Save({m_source, m_sink});
    std::vector<KxCOMObject> loaded = Load(2);
    ASSERT_EQ(loaded.size(), 2u);
    KxCOMObject& source = loaded[0];
    KxCOMObject& sink = loaded[1];
    KxCOMObject first;
    KxCOMObject second;
    source.GetChild(0, first);
    source.GetChild(1, second);
    ASSERT_NE(first.GetUnknown(), nullptr);
    ASSERT_NE(second.GetUnknown(), nullptr);
    EXPECT_EQ(LinkAt(source, 1), first);
    EXPECT_EQ(LinkAt(source, 2), second);
    int terminal = 0;
    EXPECT_EQ(LinkAt(sink, 2, &terminal), second);
    EXPECT_EQ(terminal, 2);
    EXPECT_EQ(LinkAt(sink, 1).GetUnknown(), nullptr) << "the free end stayed free";
    EXPECT_EQ(ReadHoseState(first).size, 1);
    const hosetest::HoseState linkedAfter = ReadHoseState(second);
    EXPECT_EQ(linkedAfter.color, 41);
    EXPECT_EQ(linkedAfter.bend.x, linkedBefore.bend.x);
    EXPECT_EQ(linkedAfter.bend.y, linkedBefore.bend.y);
    // Two zero bends would also pass the comparisons above, so this makes sure there was a bend to
    // restore.
    EXPECT_NE(linkedAfter.bend.Length(), 0.0);
    // TearDown deals only with the original source and sink; the loaded copies have to be deleted
    // here.
    for (KxCOMObject& component : loaded)
        circuittest::DeleteComponent(component);
}

} // namespace
