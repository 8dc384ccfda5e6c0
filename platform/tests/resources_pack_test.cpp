// Language packs: loading, overriding what they hold, falling through for the rest, and refusing
// hostile or missing files without harm.
#include "fixtures/resources/fixture_ids.h"
#include "platform/rcparse.h"
#include "resources_fixture_module.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder of its own, and makes sure that no pack stays installed in the
// main program afterwards.
class LanguagePacks : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quor-packs-XXXXXX";
        // mkdtemp writes the chosen name over the X characters, so the pattern has to be a
        // writable array and not a literal.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        // The main module outlives the test, so a pack left in place would change the texts that
        // later tests see.
        pf::MainModule().SetResourceHandle(nullptr);
        fs::remove_all(folder_);
    }

    // The temporary stream is closed at the end of its statement, so the file is complete when the
    // path is returned and can be handed straight to the loader.
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = folder_ + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::string folder_;
};

// In a raw string the octal escapes reach the parser undecoded: \303\274 are the two UTF-8 bytes
// of ü, and \303\237 those of ß. The pack includes ids.h, so a test must write that header into
// the same folder before loading.
const char kMainPack[] = R"(// A language pack of the test program.
#include "ids.h"
STRINGTABLE
BEGIN
    IDS_GREETING "Gr\303\274\303\237e"
    IDS_MAIN_ONLY "Aus dem Hauptprogramm"
END
)";

TEST_F(LanguagePacks, PackReplacesWhatItHoldsAndTheRestFallsThrough) {
    Write("ids.h", "#define IDS_GREETING 1\n#define IDS_MAIN_ONLY 3\n");
    std::string error;
    pf::ResourceHandle pack = pf::LoadLanguagePack(Write("pack.rc", kMainPack), &error);
    ASSERT_TRUE(pack) << error;

    pf::ModuleHandle& main = pf::MainModule();
    main.SetResourceHandle(pack);
    EXPECT_EQ(main.GetResourceHandle(), pack);
    EXPECT_EQ(MainString(IDS_GREETING), "Grüße");
    pf::Toolbar toolbar;
    EXPECT_TRUE(pf::LoadToolbar(128, toolbar))
        << "what the pack lacks comes from the program's own resources";

    // Null doesn't leave the module without resources; it returns it to its own.
    main.SetResourceHandle(nullptr);
    EXPECT_EQ(main.GetResourceHandle(), main.OwnResources());
    EXPECT_EQ(MainString(IDS_GREETING), "Main greeting");
    // The local handle keeps the pack alive after the module has let go of it.
    EXPECT_EQ(pack->strings.at(IDS_GREETING), "Grüße") << "a released pack stays valid for whoever holds it";
}

TEST_F(LanguagePacks, ModulePackBesideTheModuleOverridesOnlyThatModule) {
    // A copy at another path loads as a separate library with its own handle, which lets one alpha
    // take a pack while the original goes without.
    fs::copy_file(FixturePath("resources_fixture_alpha"), folder_ + "/resources_fixture_alpha.so");
    Write("resources_fixture_alphaRC1.rc", R"(#include "fixture_ids.h"
STRINGTABLE { IDS_GREETING "Alpha in language 1" }
IDM_CONTEXT MENU { MENUITEM "&Alpha 1", 300 }
)");
    fs::copy_file(FixtureFile("fixture_ids.h"), folder_ + "/fixture_ids.h");
    FixtureModule original(FixturePath("resources_fixture_alpha"));
    pf::ModuleHandle* handle = nullptr;
    {
        FixtureModule copy(folder_ + "/resources_fixture_alpha.so");
        ASSERT_TRUE(copy.module && original.module);
        handle = copy.module();
        ASSERT_NE(handle, original.module());
        // The path is built from the module's folder and name, then RC, the language and .rc, so
        // language 1 gives resources_fixture_alphaRC1.rc.
        std::string path = handle->LanguagePackPath("1");
        EXPECT_EQ(path, folder_ + "/resources_fixture_alphaRC1.rc");
        // A language that would lead out of the folder yields an empty path.
        EXPECT_EQ(handle->LanguagePackPath("../1"), "");

        std::string error;
        pf::ResourceHandle pack = pf::LoadLanguagePack(path, &error);
        ASSERT_TRUE(pack) << error;
        handle->SetResourceHandle(pack);
        // The next three checks walk the whole chain: the greeting comes from the pack, the second
        // text from alpha's own resources, and the third from the main program.
        EXPECT_EQ(copy.String(IDS_GREETING), "Alpha in language 1");
        EXPECT_EQ(copy.String(IDS_ONLY_ALPHA), "Only in alpha");
        EXPECT_EQ(copy.String(IDS_MAIN_ONLY), "From the main program");
        EXPECT_EQ(original.String(IDS_GREETING), "Alpha greeting");
        EXPECT_EQ(MainString(IDS_GREETING), "Main greeting");
        pf::Menu menu;
        ASSERT_TRUE(pf::LoadMenu(*handle, IDM_CONTEXT, menu));
        EXPECT_EQ(menu.items.at(0).text, "&Alpha 1");
        pf::DialogTemplate dialog;
        EXPECT_TRUE(pf::LoadDialogTemplate(*handle, IDD_SETTINGS, dialog));

        handle->SetResourceHandle(nullptr);
        EXPECT_EQ(copy.String(IDS_GREETING), "Alpha greeting");
        // The pack goes back on so that the library is unloaded with a pack installed, which is
        // the case checked after this block.
        handle->SetResourceHandle(pack);
    }
    // The handle object outlives its library, so the pointer can still be used here, but it no
    // longer holds any resources.
    EXPECT_EQ(handle->GetResourceHandle(), nullptr) << "unloading takes the module's resources and pack back";
    FixtureModule again(folder_ + "/resources_fixture_alpha.so");
    ASSERT_TRUE(again.module);
    // Loading the same path again revives the same handle. The earlier pack must not come back
    // with it, as the next check shows.
    EXPECT_EQ(again.module(), handle);
    EXPECT_EQ(again.String(IDS_GREETING), "Alpha greeting");
}

TEST_F(LanguagePacks, MainProgramPackIsSeenThroughModuleFallThrough) {
    FixtureModule beta(FixturePath("resources_fixture_beta"));
    ASSERT_TRUE(beta.module);
    Write("ids.h", "#define IDS_GREETING 1\n#define IDS_MAIN_ONLY 3\n");
    pf::ResourceHandle pack = pf::LoadLanguagePack(Write("pack.rc", kMainPack));
    ASSERT_TRUE(pack);
    pf::MainModule().SetResourceHandle(pack);
    // Beta lacks this text, so the look-up goes on to the main program and meets its pack first.
    // The greeting below is beta's own, and the pack of the main program can't replace it.
    EXPECT_EQ(beta.String(IDS_MAIN_ONLY), "Aus dem Hauptprogramm");
    EXPECT_EQ(beta.String(IDS_GREETING), "Beta greeting");
}

// The expected error is only the part after the folder and its slash, and it may stop short of the
// full message.
struct Hostile {
    const char* name;
    std::string text;
    const char* error;
};

TEST_F(LanguagePacks, HostileOrMissingPacksFailWithAReason) {
    // These files really exist, so the cases that name them must be refused by rule and not
    // because nothing was found.
    fs::create_directory(folder_ + "/sub");
    Write("sub/ids.h", "#define IDS_GREETING 1\n");
    Write("secret.rc", "#define SECRET 1\n");
    // Texts with NUL bytes are given an explicit length, since a plain literal would end at the
    // first NUL. The big file is 5 << 20, or 5242880, spaces.
    const Hostile cases[] = {
        {"junk.rc",
         std::string("\x7f"
                     "ELF\x02\x01\x01\x00",
                     8),
         "junk.rc:1: unexpected byte 127"},
        {"nul.rc", std::string("STRINGTABLE { 1 \"a\" }\n\0", 23), "nul.rc:2: unexpected byte 0"},
        {"big.rc", std::string(5 << 20, ' '), "big.rc: file too large"},
        {"deep.rc",
         "1 MENU {" +
             [] {
                 std::string s;
                 // None of the 200 popups is closed, so the error must come from the depth limit,
                 // before the parser reaches the end and misses an END.
                 for (int i = 0; i < 200; ++i)
                     s += " POPUP \"x\" {";
                 return s;
             }(),
         "deep.rc:1: menus nested too deeply"},
        {"paren.rc", "STRINGTABLE { " + std::string(500, '(') + "1" + std::string(500, ')') + " \"a\" }",
         "paren.rc:1: expression nested too deeply"},
        {"bitmap.rc", "1 BITMAP \"secret.rc\"\n", "bitmap.rc:1: a language pack may hold only"},
        {"up.rc", "#include \"../up.h\"\n",
         "up.rc:1: cannot include \"../up.h\": the name must be a file in the same folder"},
        {"abs.rc", "#include \"/etc/passwd\"\n", "abs.rc:1: cannot include \"/etc/passwd\""},
        {"sub.rc", "#include \"sub/ids.h\"\n", "sub.rc:1: cannot include \"sub/ids.h\""},
        {"self.rc", "#include \"self.rc\"\nSTRINGTABLE { 1 \"a\" }\n",
         "self.rc:1: an included header may not include another"},
        {"open.rc", "STRINGTABLE\n{\n  1 \"never closed\n}\n", "open.rc:3: unterminated string"},
        {"huge.rc", "STRINGTABLE { 99999999999 \"a\" }", "huge.rc:1: bad number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(pf::LoadLanguagePack(Write(c.name, c.text), &error), nullptr);
        EXPECT_NE(error.find(folder_ + "/" + c.error), std::string::npos) << error;
    }
    std::string error;
    EXPECT_EQ(pf::LoadLanguagePack(folder_ + "/missingRC1.rc", &error), nullptr);
    EXPECT_EQ(error, folder_ + "/missingRC1.rc: no such file");
    // A folder in place of a file is reported just like a missing one.
    EXPECT_EQ(pf::LoadLanguagePack(folder_ + "/sub", &error), nullptr);
    EXPECT_EQ(error, folder_ + "/sub: no such file");
    EXPECT_EQ(pf::LoadLanguagePack("", &error), nullptr);
}

TEST_F(LanguagePacks, DamagedPacksNeverCrashTheParser) {
    const std::string good = std::string(kMainPack) + R"(
101 MENU
BEGIN
    POPUP "&Datei" { MENUITEM "&\326ffnen\tStrg+O", 57601, GRAYED }
END
243 DIALOGEX 0, 0, 253, 154
STYLE WS_POPUP | WS_CAPTION
CAPTION "Ansicht"
FONT 8, "MS Sans Serif"
BEGIN
    CONTROL "x", 5, "Button", BS_PUSHBUTTON, 1, 2, 3, 4 BEGIN 1, 2L, "z" END
END
)";
    // A fixed seed gives the same edits on every run, so a failing round can be repeated.
    std::mt19937 random(20240611);
    const std::string alphabet = "\"\\{}(),|#/*\n BEGINEND0123456789xL-~";
    int parsed = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = good;
        // Each round makes one to four edits. Together they remove at most 32 bytes, far fewer
        // than the script holds, so the modulo by its size never divides by zero.
        for (int edits = 1 + static_cast<int>(random() % 4); edits > 0; --edits) {
            size_t at = random() % text.size();
            // Two times in three the character comes from the script's own syntax, which gets
            // deeper into the parser than arbitrary bytes do.
            char c = random() % 3 ? alphabet[random() % alphabet.size()] : static_cast<char>(random());
            switch (random() % 3) {
            case 0:
                text[at] = c;
                break;
            case 1:
                text.insert(at, 1, c);
                break;
            default:
                // erase stops at the end of the string, so a count that runs past it does no harm.
                text.erase(at, 1 + random() % 8);
                break;
            }
        }
        pf::ResourceLibrary library;
        std::string error;
        auto reader = [&](const std::string& name, std::string& bytes, std::string& why) {
            // An edit may alter the name in the #include line; the reader then answers as it would
            // for a missing file.
            if (name != "pack.rc" && name != "ids.h") {
                why = "no such file";
                return false;
            }
            bytes = name == "pack.rc" ? text : "#define IDS_GREETING 1\n#define IDS_MAIN_ONLY 3\n";
            return true;
        };
        if (pf::ParseResourceScript("pack.rc", reader, pf::ScriptKind::LanguagePack, library, error))
            ++parsed;
        else
            ASSERT_EQ(error.rfind("pack.rc:", 0), 0u) << error;
    }
    // Guards against a loop that proves little because every script is turned down.
    EXPECT_GT(parsed, 0) << "some edits leave a valid pack";
}

TEST_F(LanguagePacks, SwitchingPacksWhileOtherThreadsLookUp) {
    Write("ids.h", "#define IDS_GREETING 1\n#define IDS_MAIN_ONLY 3\n");
    pf::ResourceHandle pack = pf::LoadLanguagePack(Write("pack.rc", kMainPack));
    ASSERT_TRUE(pack);
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::thread reader([&] {
        while (!stop) {
            std::string text = MainString(IDS_GREETING);
            // Either text is right, depending on the moment. A missing or mixed one would mean
            // that a look-up saw a switch half done.
            if (text != "Main greeting" && text != "Grüße") ++wrong;
        }
    });
    for (int i = 0; i < 2000; ++i) {
        // Even rounds install a newly loaded pack and odd rounds take it off, so packs are dropped
        // while the other thread may be reading them.
        pf::MainModule().SetResourceHandle(i % 2 ? nullptr : pf::LoadLanguagePack(folder_ + "/pack.rc"));
    }
    // The reader loops until this is set, so it has to come before the join.
    stop = true;
    reader.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
