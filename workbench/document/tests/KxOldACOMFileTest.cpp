// Opening an older communications document: the table, the instruments placed and stacked, tees where
// cables share a terminal and the cables (all stood in by test modules that describe what they were
// told), and files that are refused.
#include "OlderDocumentTestSupport.h"

namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr size_t kHeaderLength = 38;

Bytes Header() {
    return OlderFileHeader("Quandrel Pexal-ACOM File Ver", "1.2", kHeaderLength);
}

struct Instrument {
    int16_t type;
    float x;
    float y;
};
struct Cable {
    int16_t first;
    int16_t firstChannel;
    int16_t second;
    int16_t secondChannel;
};

// Value i of every instrument is i + 0.5.
void AddInstrument(Bytes& bytes, const Instrument& instrument) {
    Add(bytes, instrument.type);
    for (int i = 0; i < 26; ++i)
        Add(bytes, static_cast<float>(i) + 0.5f);
    Add(bytes, instrument.x);
    Add(bytes, instrument.y);
}

void AddCable(Bytes& bytes, const Cable& cable) {
    for (int16_t value : {cable.first, cable.firstChannel, cable.second, cable.secondChannel})
        Add(bytes, value);
    Add(bytes, int32_t{-1});
    Add(bytes, int16_t{3});
    Add(bytes, int64_t{-1});
}

Bytes AcomFile(const std::vector<Instrument>& instruments, const std::vector<Cable>& cables) {
    return OlderFile(Header(), instruments, AddInstrument, cables, AddCable);
}

std::string Values() {
    std::ostringstream out;
    for (int i = 0; i < 26; ++i)
        out << i << ':' << i + 0.5 << ';';
    return out.str();
}

class KxOldACOMFileTest : public OlderDocumentFixture {
protected:
    KxOldACOMFileTest()
        : OlderDocumentFixture({"KxTable", "KxD727", "KxD729", "KxD733", "KxTeeFMF", "KxCableBNC"}) {}
};

TEST_F(KxOldACOMFileTest, InstrumentsAreStackedAndSharedTerminalsGetATee) {
    const Bytes bytes = AcomFile(
        {
            {7727, 0.0f, 0.0f},     // the main unit, at its fixed place
            {7733, 0.0f, 0.0f},     // the side unit, at its fixed place
            {7729, 165.0f, 10.0f},  // first column, below the higher one
            {7729, 165.0f, 20.0f},  // first column, stacked first: it stands higher
            {7729, 1000.0f, 30.0f}, // no column: not placed
            {7729, 3360.0f, 5.0f},  // second column
        },
        {
            {0, 2, 1, 1}, // two cables on channel 2 of the main unit: a tee there
            {0, 2, 2, 3},
        });
    ASSERT_TRUE(Open(bytes));
    EXPECT_THAT(m_messages, ElementsAre());
    EXPECT_EQ(m_doc->GetVersion(), 1.5f);

    ASSERT_EQ(m_doc->GetComponents().size(), 1u);
    KxCOMObject& table = m_doc->GetComponents().front();
    EXPECT_THAT(Describe(table), StartsWith("KxTable label=1 at=(-120.00,4200.00,0.00) ends= "));
    KxCOMObject main = Child(table, 0);
    KxCOMObject side = Child(table, 1);
    EXPECT_FALSE(Child(table, 2).GetUnknown());
    const std::string mainLabel = Label(main);
    EXPECT_EQ(Describe(main),
              "KxD727 label=" + mainLabel + " at=(20.00,-370.00,792.50) ends=2:-1@1; results=" + Values());
    EXPECT_THAT(Describe(side),
                StartsWith("KxD733 label=" + Label(side) + " at=(500.00,-400.00,795.00) ends=2:-1@1; "));

    // The higher instrument of the first column stands on the main unit's terminal 1, the other on its
    // terminal 7; the second column starts on the main unit's terminal 2.
    KxCOMObject higher = Child(main, 0);
    KxCOMObject second = Child(main, 1);
    KxCOMObject tee = Child(main, 2);
    EXPECT_FALSE(Child(main, 3).GetUnknown());
    EXPECT_THAT(Describe(higher),
                AllOf(StartsWith("KxD729 "), HasSubstr(" ends=2:1@" + mainLabel + "; results=" + Values())));
    EXPECT_THAT(Describe(second), AllOf(StartsWith("KxD729 "), HasSubstr(" ends=2:2@" + mainLabel + "; ")));
    KxCOMObject lower = Child(higher, 0);
    EXPECT_THAT(Describe(lower),
                AllOf(StartsWith("KxD729 "), HasSubstr(" ends=2:7@" + Label(higher) + "; ")));

    // The tee hangs on the main unit's terminal for channel 2; each cable goes from a tee terminal to its
    // other instrument's terminal for its channel.
    const std::string teeLabel = Label(tee);
    EXPECT_THAT(Describe(tee), AllOf(StartsWith("KxTeeFMF "), HasSubstr(" ends=2:8@" + mainLabel + "; ")));
    KxCOMObject first = Child(tee, 0);
    KxCOMObject other = Child(tee, 1);
    EXPECT_THAT(Describe(first), AllOf(StartsWith("KxCableBNC "),
                                       HasSubstr(" ends=2:1@" + teeLabel + ";3:1@" + Label(side) + "; ")));
    EXPECT_THAT(Describe(other), AllOf(StartsWith("KxCableBNC "),
                                       HasSubstr(" ends=2:2@" + teeLabel + ";3:5@" + Label(lower) + "; ")));
}

TEST_F(KxOldACOMFileTest, ThreeCablesOnOneTerminalGetTwoTees) {
    ASSERT_TRUE(
        Open(AcomFile({{7727, 0.0f, 0.0f}, {7733, 0.0f, 0.0f}}, {{0, 4, 1, 1}, {0, 4, 1, 2}, {0, 4, 1, 3}})));
    KxCOMObject main = Child(m_doc->GetComponents().front(), 0);
    KxCOMObject firstTee = Child(main, 0);
    EXPECT_THAT(Describe(firstTee),
                AllOf(StartsWith("KxTeeFMF "), HasSubstr(" ends=2:6@" + Label(main) + "; ")));
    // The second tee sits on terminal 1 of the first, where cables 0 and 2 then both ended.
    KxCOMObject secondTee = Child(firstTee, 0);
    EXPECT_THAT(Describe(secondTee),
                AllOf(StartsWith("KxTeeFMF "), HasSubstr(" ends=2:1@" + Label(firstTee) + "; ")));
    KxCOMObject cable1 = Child(firstTee, 1);
    EXPECT_THAT(Describe(cable1), HasSubstr(" ends=2:2@" + Label(firstTee) + ";3:2@"));
    KxCOMObject cable0 = Child(secondTee, 0);
    KxCOMObject cable2 = Child(secondTee, 1);
    EXPECT_THAT(Describe(cable0), HasSubstr(" ends=2:1@" + Label(secondTee) + ";3:1@"));
    EXPECT_THAT(Describe(cable2), HasSubstr(" ends=2:2@" + Label(secondTee) + ";3:3@"));
}

TEST_F(KxOldACOMFileTest, FilesBeyondTheTablesOrNamingNoInstrumentAreRefused) {
    const std::vector<Instrument> two = {{7727, 0.0f, 0.0f}, {7733, 0.0f, 0.0f}};
    std::vector<Instrument> tooMany(31, Instrument{7729, 165.0f, 0.0f});
    tooMany[0] = two[0];
    tooMany[1] = two[1];
    const std::vector<Cable> tooManyCables(101, Cable{0, 1, 1, 1});
    Bytes good = AcomFile(two, {{0, 1, 1, 1}});

    const struct {
        const char* what;
        Bytes bytes;
        std::string message;
    } cases[] = {
        {"more instruments than the table holds", AcomFile(tooMany, {}), "Invalid File Format"},
        {"more cables than the table holds", AcomFile(two, tooManyCables), "Invalid File Format"},
        {"cable to an instrument past the list", AcomFile(two, {{0, 1, 2, 1}}), "Invalid File Format"},
        {"cable to an instrument not placed",
         AcomFile({two[0], two[1], {7729, 1000.0f, 0.0f}}, {{0, 1, 2, 1}}), "Invalid File Format"},
        {"stacked instrument without a main unit", AcomFile({two[1], two[1], {7729, 165.0f, 0.0f}}, {}),
         "Invalid File Format"},
        {"ends inside a cable record", Bytes(good.begin(), good.end() - 3), "Invalid File Format"},
        {"unknown instrument", AcomFile({{7000, 0.0f, 0.0f}}, {}), "Invalid component \"\""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        m_messages.clear();
        EXPECT_FALSE(Open(test.bytes));
        EXPECT_THAT(m_messages, ElementsAre(DocPath("old.dat") + ": " + test.message));
        EXPECT_TRUE(m_doc->GetComponents().empty());
    }
}

TEST_F(KxOldACOMFileTest, HostileFilesAreRefusedCleanly) {
    const Bytes good = AcomFile({{7727, 0.0f, 0.0f}, {7733, 0.0f, 0.0f}, {7729, 165.0f, 1.0f}},
                                {{0, 2, 1, 1}, {0, 2, 2, 3}, {2, 1, 1, 2}});
    // A file that ends before its whole cable count has no cables: those cuts open.
    const size_t cableCount = kHeaderLength + 2 + 3 * 114;
    for (size_t length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        const bool opened = OpenCut(good, length);
        if (length == cableCount || length == cableCount + 1) {
            EXPECT_TRUE(opened);
            KxCOMObject main = Child(m_doc->GetComponents().front(), 0);
            KxCOMObject stacked = Child(main, 0);
            EXPECT_THAT(Describe(stacked), StartsWith("KxD729 "));
            EXPECT_FALSE(Child(main, 1).GetUnknown());
            continue;
        }
        ExpectRefused(opened);
    }
    FlipEveryByte(good, kHeaderLength);
}

} // namespace
