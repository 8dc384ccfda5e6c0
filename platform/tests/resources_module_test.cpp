// Module handles, the per-thread module state and look-ups through each module's resource chain.
#include "fixtures/resources/fixture_ids.h"
#include "resources_fixture_module.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// The two fixture modules are loaded once for the suite and shared by its tests, so a test that
// changed a module's state would have to put it back.
class ModuleResources : public testing::Test {
protected:
    static void SetUpTestSuite() {
        alpha = new FixtureModule(FixturePath("resources_fixture_alpha"));
        beta = new FixtureModule(FixturePath("resources_fixture_beta"));
    }
    static void TearDownTestSuite() {
        delete alpha;
        delete beta;
    }
    // The function pointers stay null when a module fails to load. Stopping here keeps the test
    // bodies from calling through them.
    void SetUp() override { ASSERT_TRUE(alpha->module && beta->module); }

    static FixtureModule* alpha;
    static FixtureModule* beta;
};

FixtureModule* ModuleResources::alpha = nullptr;
FixtureModule* ModuleResources::beta = nullptr;

TEST_F(ModuleResources, EachModuleKnowsItselfAndTheMainProgram) {
    // Outside any call into a module, the current state is that of the main program. Identity is
    // checked by address, not by name.
    EXPECT_EQ(AfxGetStaticModuleState(), &pf::MainModule());
    EXPECT_EQ(&pf::CurrentModule(), &pf::MainModule());
    EXPECT_EQ(pf::MainModule().Name(), "platform_resources_test");

    pf::ModuleHandle* module = alpha->module();
    EXPECT_NE(module, &pf::MainModule());
    EXPECT_NE(module, beta->module());
    EXPECT_EQ(module->Name(), "resources_fixture_alpha");
    // Takes what follows the last slash. Without a slash, npos + 1 wraps to 0 and the whole path
    // is compared.
    EXPECT_EQ(module->Path().substr(module->Path().rfind('/') + 1), "resources_fixture_alpha.so");
    // The address of a function inside alpha's library is enough to find alpha's handle.
    EXPECT_EQ(&pf::ModuleForAddress(dlsym(alpha->library, "FixtureCall")), module);
}

TEST_F(ModuleResources, SameIdGivesEachModuleItsOwnText) {
    EXPECT_EQ(MainString(IDS_GREETING), "Main greeting");
    EXPECT_EQ(alpha->String(IDS_GREETING), "Alpha greeting");
    EXPECT_EQ(beta->String(IDS_GREETING), "Beta greeting");

    std::string text;
    // This overload names the module outright, so the current module plays no part and must be the
    // same afterwards.
    ASSERT_TRUE(pf::LoadString(*beta->module(), IDS_GREETING, text));
    EXPECT_EQ(text, "Beta greeting");
    EXPECT_EQ(MainString(IDS_GREETING), "Main greeting") << "an explicit look-up changes no state";

    pf::Menu alphaMenu, betaMenu;
    ASSERT_TRUE(pf::LoadMenu(*alpha->module(), IDM_CONTEXT, alphaMenu));
    ASSERT_TRUE(pf::LoadMenu(*beta->module(), IDM_CONTEXT, betaMenu));
    EXPECT_EQ(alphaMenu.items.at(0).text, "&Alpha");
    EXPECT_EQ(betaMenu.items.at(0).text, "&Beta");
}

TEST_F(ModuleResources, LookUpsFallBackToTheMainProgramOnly) {
    EXPECT_EQ(alpha->String(IDS_MAIN_ONLY), "From the main program");
    // Fall-through goes from a module to the main program and never sideways: beta doesn't find
    // the text that alpha holds.
    EXPECT_EQ(beta->String(IDS_ONLY_ALPHA), "<missing>") << "one module never sees another's resources";
    EXPECT_EQ(MainString(IDS_ONLY_ALPHA), "<missing>");

    pf::Toolbar toolbar;
    ASSERT_TRUE(pf::LoadToolbar(*alpha->module(), 128, toolbar));
    // The 0 between the two command ids is a separator.
    EXPECT_EQ(toolbar.buttons, (std::vector<UINT>{57600, 0, 57643}));

    std::string untouched = "kept";
    // A failed look-up returns false and leaves the caller's string as it was.
    EXPECT_FALSE(pf::LoadString(*alpha->module(), 999, untouched));
    EXPECT_EQ(untouched, "kept");
}

TEST_F(ModuleResources, DialogsAndBinaryResourcesComeFromTheModule) {
    pf::DialogTemplate dialog;
    ASSERT_TRUE(pf::LoadDialogTemplate(*alpha->module(), IDD_SETTINGS, dialog));
    EXPECT_EQ(dialog.caption, "Title");
    EXPECT_EQ(dialog.fontFace, "MS Sans Serif");
    ASSERT_EQ(dialog.controls.size(), 4u);
    EXPECT_EQ(dialog.controls[0].id, IDC_STATIC);
    EXPECT_EQ(dialog.controls[1].className, "{CBFD53AF-2D0C-11D2-9E2F-000021B84552}");
    // Control data is kept as one run of bytes, with numbers low byte first and the text without a
    // terminator.
    EXPECT_EQ(dialog.controls[1].data, (std::vector<BYTE>{0x03, 0x00, 0x0E, 0x01, 0x00, 0x00, 'o', 'n'}));
    EXPECT_EQ(dialog.controls[2].style, "ES_CENTER | ES_NUMBER | WS_BORDER | ES_AUTOHSCROLL");
    EXPECT_FALSE(pf::LoadDialogTemplate(*beta->module(), IDD_SETTINGS, dialog));

    std::ifstream file(FixtureFile("panel.fpl"), std::ios::binary);
    // The extra parentheses stop this from being parsed as a function declaration. A file that
    // could not be opened gives an empty vector, which the size check then catches.
    std::vector<BYTE> expected((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_EQ(expected.size(), 22u);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(pf::LoadResourceData(*alpha->module(), "FrontPanel", IDB_PANEL, bytes));
    EXPECT_EQ(bytes, expected);
    // The type name is part of the key, so the same id under another type is not found.
    EXPECT_FALSE(pf::LoadResourceData(*alpha->module(), "BITMAP", IDB_PANEL, bytes));
}

// What a nested call saw: the module current in each frame and the text it loaded.
struct Trace {
    // The test sets this before the outer call, since OuterFrame calls through it; the frames fill
    // in the other fields.
    FixtureModule* inner = nullptr;
    pf::ModuleHandle* outerBefore = nullptr;
    pf::ModuleHandle* innerSeen = nullptr;
    pf::ModuleHandle* outerAfter = nullptr;
    std::string outerText, innerText;
};

// The function itself belongs to the test program. The current module is therefore decided by the
// module that called it, not by where its code lies.
void InnerFrame(void* context) {
    auto* trace = static_cast<Trace*>(context);
    trace->innerSeen = &pf::CurrentModule();
    pf::LoadString(IDS_GREETING, trace->innerText);
}

void OuterFrame(void* context) {
    auto* trace = static_cast<Trace*>(context);
    trace->outerBefore = &pf::CurrentModule();
    pf::LoadString(IDS_GREETING, trace->outerText);
    trace->inner->call(InnerFrame, trace);
    // Read again after the nested call has returned, to show that the inner module's state was
    // taken off and the outer one's put back.
    trace->outerAfter = &pf::CurrentModule();
}

TEST_F(ModuleResources, NestedCallsBetweenModulesRestoreStateOnEveryThread) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    std::atomic<int> wrong{0};
    // Worker threads count mistakes in an atomic and leave the single expectation to the main
    // thread after the joins.
    auto run = [&](FixtureModule* outer, FixtureModule* inner, const char* outerText, const char* innerText) {
        for (int i = 0; i < kRounds; ++i) {
            Trace trace;
            trace.inner = inner;
            outer->call(OuterFrame, &trace);
            // The last condition covers the way out: once the outer call is over, the thread must
            // be back in the main program's state.
            bool right = trace.outerBefore == outer->module() && trace.innerSeen == inner->module() &&
                         trace.outerAfter == outer->module() && trace.outerText == outerText &&
                         trace.innerText == innerText && &pf::CurrentModule() == &pf::MainModule();
            if (!right) ++wrong;
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Threads 0 and 2 go from beta into alpha while 1 and 3 go from alpha into beta, so state
        // shared between threads would soon give a wrong answer.
        if (t % 2)
            threads.emplace_back(run, alpha, beta, "Alpha greeting", "Beta greeting");
        else
            threads.emplace_back(run, beta, alpha, "Beta greeting", "Alpha greeting");
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

// A two-way handshake: the worker raises inside once it is in the module, and the main thread
// raises release to let it out.
struct Gate {
    std::atomic<bool> inside{false}, release{false};
};

void WaitInside(void* context) {
    auto* gate = static_cast<Gate*>(context);
    gate->inside = true;
    while (!gate->release)
        std::this_thread::yield();
}

TEST_F(ModuleResources, AThreadInsideAModuleLeavesOtherThreadsInTheirOwnState) {
    Gate gate;
    std::thread worker([&gate] { alpha->call(WaitInside, &gate); });
    // Without this wait the checks could run before the worker has entered alpha, and would then
    // prove nothing.
    while (!gate.inside)
        std::this_thread::yield();
    EXPECT_EQ(&pf::CurrentModule(), &pf::MainModule());
    EXPECT_EQ(MainString(IDS_GREETING), "Main greeting");
    // Must come before the join, because the worker spins until it sees this flag.
    gate.release = true;
    worker.join();
}

TEST_F(ModuleResources, GuardRestoresTheCallerOnAnException) {
    try {
        AFX_MANAGE_STATE(alpha->module());
        EXPECT_EQ(MainString(IDS_GREETING), "Alpha greeting");
        {
            // The throw unwinds both guards, beta's first and then alpha's, so the handler runs
            // outside either state.
            AFX_MANAGE_STATE(beta->module());
            throw std::runtime_error("leaves two frames");
        }
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(&pf::CurrentModule(), &pf::MainModule());
    EXPECT_EQ(MainString(IDS_GREETING), "Main greeting");
}

} // namespace
