// Opening an older electromechanical document: the station's base and modules (stood in by test
// modules that describe what they were told), the wires between them, and files that are refused.
#include "OlderDocumentTestSupport.h"

#include <cmath>

namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr size_t kHeaderLength = 35;
constexpr size_t kComponentLength = 218;

// Every file is padded past the loader's 84 header bytes by its records.
Bytes Header() {
    return OlderFileHeader("Quandrel EMS QBE File Ver", "1.1", kHeaderLength);
}

struct Component {
    int16_t code;
    float x;
    float y;
};
struct Wire {
    int16_t first;
    int16_t firstTerminal;
    int16_t second;
    int16_t secondTerminal;
    int16_t kind;
};

// Value i of every record is i + 0.25, except value 8, which only a double holds.
constexpr double kWideValue = 1e100;

void AddComponent(Bytes& bytes, const Component& component) {
    Add(bytes, component.code);
    for (int i = 0; i < 50; ++i) {
        if (i == 8)
            Add(bytes, kWideValue);
        else if (i == 9)
            Add(bytes, 9.25);
        else
            Add(bytes, static_cast<float>(i) + 0.25f);
    }
    Add(bytes, component.x);
    Add(bytes, component.y);
}

void AddWire(Bytes& bytes, const Wire& wire) {
    for (int16_t value : {wire.first, wire.firstTerminal, wire.second, wire.secondTerminal})
        Add(bytes, value);
    Add(bytes, int32_t{-1});
    Add(bytes, wire.kind);
    Add(bytes, int64_t{-1});
}

Bytes EmsFile(const std::vector<Component>& components, const std::vector<Wire>& wires) {
    return OlderFile(Header(), components, AddComponent, wires, AddWire);
}

// A module's description after an import: the first fifteen values handed over, none after.
std::string Results() {
    std::ostringstream out;
    for (int i = 0; i < 15; ++i)
        out << i << ':' << (i == 8 ? kWideValue : i == 9 ? 9.25 : i + 0.25) << ';';
    return out.str();
}

class KxOldEMSFileTest : public OlderDocumentFixture {
protected:
    KxOldEMSFileTest()
        : OlderDocumentFixture(
              {"KxE517", "KxE545", "KxE547", "KxE529", "KxE519", "KxCable24V", "KxTimingBelt"}) {}
};

TEST_F(KxOldEMSFileTest, ModulesAndWiresAreRebuiltOnTheStation) {
    const Bytes bytes = EmsFile(
        {
            {2003, 2160.0f, 2580.0f}, // KxE547
            {2001, 165.0f, 165.0f},   // KxE545, a tall module in the first row
            {1234, 4155.0f, 3885.0f}, // unknown code: another KxE545, placed as a short module
            {2007, 999.0f, 999.0f},   // KxE529 at grid values the station does not know
        },
        {
            {0, 1, 1, 3, 3}, // cable: the first end's socket is mirrored on a KxE547
            {3, 2, 1, 4, 5}, // belt: on a KxE529 it runs on terminal 8
            {3, 1, 2, 6, 4}, // kind 4: another belt, with the terminals as given
            {2, 1, 0, 2, 3}, // cable: the second end's socket is mirrored
        });
    ASSERT_TRUE(Open(bytes));
    EXPECT_THAT(m_messages, ElementsAre());
    EXPECT_EQ(m_doc->GetVersion(), 1.5f);
    EXPECT_THAT(m_events, ElementsAre("components 0", "pause", "resume", "components 1"));

    ASSERT_EQ(m_doc->GetComponents().size(), 1u);
    KxCOMObject& base = m_doc->GetComponents().front();
    EXPECT_THAT(Describe(base), StartsWith("KxE517 label=1 at=(0.00,4200.00,0.00) ends= "));

    const std::string results = " results=" + Results();
    KxCOMObject modules[] = {Child(base, 0), Child(base, 1), Child(base, 2), Child(base, 3)};
    const std::string labels[] = {Label(modules[0]), Label(modules[1]), Label(modules[2]), Label(modules[3])};
    EXPECT_THAT(Describe(modules[0]), StartsWith("KxE547 label=" + labels[0] +
                                                 " at=(0.32,-244.55,1103.44) ends=2:-1@1;" + results));
    EXPECT_THAT(Describe(modules[1]), StartsWith("KxE545 label=" + labels[1] +
                                                 " at=(-285.68,-244.55,1289.44) ends=2:-1@1;" + results));
    EXPECT_THAT(Describe(modules[2]), StartsWith("KxE545 label=" + labels[2] +
                                                 " at=(286.32,-244.55,913.44) ends=2:-1@1;" + results));
    EXPECT_THAT(Describe(modules[3]), StartsWith("KxE529 label=" + labels[3] +
                                                 " at=(-285.68,-244.55,1436.44) ends=2:-1@1;" + results));
    EXPECT_FALSE(Child(base, 4).GetUnknown());
    // Every module took its own label.
    EXPECT_NE(labels[1], labels[2]);

    // Each wire hangs on its first module.
    auto wire = [&](int module, int index) {
        KxCOMObject child = Child(modules[module], index);
        return Describe(child);
    };
    auto ends = [&](int first, int firstTerminal, int second, int secondTerminal) {
        return "ends=2:" + std::to_string(firstTerminal) + "@" + labels[first] +
               ";3:" + std::to_string(secondTerminal) + "@" + labels[second] + "; ";
    };
    EXPECT_THAT(wire(0, 0), AllOf(StartsWith("KxCable24V "), HasSubstr(ends(0, 8, 1, 3))));
    EXPECT_THAT(wire(3, 0), AllOf(StartsWith("KxTimingBelt "), HasSubstr(ends(3, 8, 1, 4))));
    EXPECT_THAT(wire(3, 1), AllOf(StartsWith("KxTimingBelt "), HasSubstr(ends(3, 1, 2, 6))));
    EXPECT_THAT(wire(2, 0), AllOf(StartsWith("KxCable24V "), HasSubstr(ends(2, 1, 0, 7))));
}

TEST_F(KxOldEMSFileTest, ANegativeWireCountReadsNoWires) {
    Bytes bytes = Header();
    Add(bytes, int16_t{1});
    AddComponent(bytes, {2001, 165.0f, 1275.0f});
    Add(bytes, int16_t{-3});
    AddWire(bytes, {0, 1, 0, 2, 1});
    ASSERT_TRUE(Open(bytes));
    KxCOMObject module = Child(m_doc->GetComponents().front(), 0);
    EXPECT_THAT(Describe(module), HasSubstr(" at=(-285.68,-244.55,1289.44) "));
    EXPECT_FALSE(Child(module, 0).GetUnknown());
}

// Grid values that no whole number holds match no place: the module takes the first row and column.
TEST_F(KxOldEMSFileTest, GridValuesBeyondAnyPlaceKeepTheFirstPlace) {
    ASSERT_TRUE(Open(EmsFile({{2008, std::nanf(""), 1e30f}, {2008, -1e30f, 1275.9f}}, {})));
    KxCOMObject& base = m_doc->GetComponents().front();
    KxCOMObject first = Child(base, 0);
    KxCOMObject second = Child(base, 1);
    EXPECT_THAT(Describe(first), HasSubstr(" at=(-285.68,-244.55,1436.44) "));
    EXPECT_THAT(Describe(second), HasSubstr(" at=(-285.68,-244.55,1289.44) "));
}

TEST_F(KxOldEMSFileTest, DamagedFilesAreRefusedWithTheirMessage) {
    const Bytes good = EmsFile({{2001, 165.0f, 165.0f}, {2003, 165.0f, 1275.0f}}, {{0, 1, 1, 2, 1}});
    const size_t wires = kHeaderLength + 2 + 2 * kComponentLength;

    auto cut = [&](size_t length) {
        return Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
    };
    auto withComponentCount = [&](int16_t count) {
        Bytes bytes = good;
        std::memcpy(bytes.data() + kHeaderLength, &count, sizeof count);
        return bytes;
    };
    auto withWire = [&](const Wire& wire) {
        Bytes bytes = cut(wires);
        Add(bytes, int16_t{1});
        AddWire(bytes, wire);
        return bytes;
    };
    Bytes unknownFirst = EmsFile({{7, 165.0f, 165.0f}}, {});
    Bytes notInstalled = EmsFile({{1001, 165.0f, 165.0f}}, {});
    // More modules than any station holds, every record there: refused before one is made.
    Bytes crowded = EmsFile(std::vector<Component>(4097, {2001, 165.0f, 165.0f}), {});

    const struct {
        const char* what;
        Bytes bytes;
        std::string message;
    } cases[] = {
        {"ends inside a component record", cut(kHeaderLength + 2 + kComponentLength + 100),
         "Invalid File Format"},
        {"ends inside a wire record", cut(good.size() - 5), "Invalid File Format"},
        // Without a wire count the component count stands in for it.
        {"ends at the wire count", cut(wires), "Invalid File Format"},
        {"counts more components than it holds", withComponentCount(INT16_MAX), "Invalid File Format"},
        {"wire to a module past the list", withWire({0, 1, 2, 2, 1}), "Invalid File Format"},
        {"wire from a negative module", withWire({-1, 1, 1, 2, 1}), "Invalid File Format"},
        {"first code unknown", unknownFirst, "Invalid component \"\""},
        {"module not installed", notInstalled, "Invalid component \"KxD723\""},
        {"more modules than a station holds", crowded, "Invalid File Format"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        m_messages.clear();
        EXPECT_FALSE(Open(test.bytes));
        EXPECT_THAT(m_messages, ElementsAre(DocPath("old.dat") + ": " + test.message));
        EXPECT_TRUE(m_doc->GetComponents().empty());
    }
}

// Every cut of a good file is refused with the loader's or the importer's message; flipped bytes either
// open or are refused, and a refused file leaves an empty document.
TEST_F(KxOldEMSFileTest, HostileFilesAreRefusedCleanly) {
    const Bytes good = EmsFile({{2003, 2160.0f, 2580.0f}, {2007, 165.0f, 165.0f}},
                               {{0, 1, 1, 3, 3}, {1, 2, 0, 4, 5}, {1, 1, 0, 8, 4}});
    for (size_t length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        ExpectRefused(OpenCut(good, length));
    }
    FlipEveryByte(good, kHeaderLength);
}

} // namespace
