// The resource-script parser: what each statement yields, and where a bad script is reported.
#include "platform/rcparse.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Files = std::map<std::string, std::string>;

// The lambda holds its own copy of the map, so the reader stays valid when it is built from a
// temporary. A name that isn't in the map is reported like a missing file.
pf::ScriptReader MemoryReader(const Files& files) {
    return [files](const std::string& name, std::string& bytes, std::string& error) {
        auto it = files.find(name);
        if (it == files.end()) {
            error = "no such file";
            return false;
        }
        bytes = it->second;
        return true;
    };
}

// The script is added under the name test.rc, beside any files it includes or embeds.
pf::ResourceLibrary Parse(const std::string& script, Files files = {}) {
    files["test.rc"] = script;
    pf::ResourceLibrary library;
    std::string error;
    // A fatal assertion can't be used in a function that returns a value. After a failed parse the
    // caller gets whatever the library holds, and its at() calls throw for entries that aren't
    // there.
    EXPECT_TRUE(
        pf::ParseResourceScript("test.rc", MemoryReader(files), pf::ScriptKind::Module, library, error))
        << error;
    return library;
}

TEST(ResourceScript, StringTablesDecodeEscapesAndNamedIds) {
    // The raw string leaves escapes for the parser to decode. The entries also show that the comma
    // after an id is optional.
    auto library = Parse(R"(
#define IDS_BASE 40
#define IDS_NEXT (IDS_BASE + 2)
#define IDS_EDGES (-0x80000000 + 0xFFFFFFFF - 0x7FFFFFF0)
STRINGTABLE
BEGIN
    1, "Tab\there, line\nbreak"
    2 "Quote \" backslash \\ octal \101 hex \x42"
    IDS_NEXT "Named"
    IDS_EDGES "Both ends of the 32-bit range"
END
STRINGTABLE { 3 "Braces" }
)");
    EXPECT_EQ(library.strings.at(1), "Tab\there, line\nbreak");
    // Octal 101 is 65, the letter A, and hex 42 is 66, the letter B.
    EXPECT_EQ(library.strings.at(2), "Quote \" backslash \\ octal A hex B");
    // IDS_NEXT is worked out from another define: 40 + 2.
    EXPECT_EQ(library.strings.at(42), "Named");
    EXPECT_EQ(library.strings.at(3), "Braces");
    // -0x80000000 + 0xFFFFFFFF is 2147483647, and taking away 0x7FFFFFF0 leaves 15. Both ends of
    // the accepted range appear, and every partial result stays within it.
    EXPECT_EQ(library.strings.at(15), "Both ends of the 32-bit range");
}

TEST(ResourceScript, MenusKeepTextsIdsFlagsAndNesting) {
    auto library = Parse(R"(
138 MENU
BEGIN
    POPUP "&Edit"
    BEGIN
        MENUITEM "Undo\tCtrl+Z", 57643
        MENUITEM SEPARATOR
        MENUITEM "&Select", 32857, CHECKED, GRAYED
        POPUP "&More", INACTIVE
        BEGIN
            MENUITEM "Zoom &Region", 32878 MENUBREAK
        END
    END
    MENUITEM "&Help", 57670, HELP
END
)");
    const auto& top = library.menus.at(138).items;
    // Only the Edit popup and Help stand at the top level; nested entries are found in their
    // parent's items.
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].text, "&Edit");
    // Flags are compared as whole values, so a stray extra bit would fail too.
    EXPECT_EQ(top[0].flags, MF_POPUP);
    const auto& edit = top[0].items;
    ASSERT_EQ(edit.size(), 4u);
    EXPECT_EQ(edit[0].text, "Undo\tCtrl+Z");
    EXPECT_EQ(edit[0].id, 57643u);
    EXPECT_EQ(edit[0].flags, MF_STRING);
    EXPECT_EQ(edit[1].flags, MF_SEPARATOR);
    // Options given one after another are combined into one value.
    EXPECT_EQ(edit[2].flags, MF_CHECKED | MF_GRAYED);
    // INACTIVE becomes MF_DISABLED and is added to the popup flag without replacing it.
    EXPECT_EQ(edit[3].flags, MF_POPUP | MF_DISABLED);
    ASSERT_EQ(edit[3].items.size(), 1u);
    EXPECT_EQ(edit[3].items[0].id, 32878u);
    // The script has no comma between 32878 and MENUBREAK, so this also covers an option that
    // follows the id directly.
    EXPECT_EQ(edit[3].items[0].flags, MF_MENUBREAK);
    EXPECT_EQ(top[1].flags, MF_HELP);
}

TEST(ResourceScript, DialogTemplatesKeepGeometryStylesAndControls) {
    // Has one control of each kind that the table below lists, in the same order, and a second
    // dialog with no controls and the shorter FONT form.
    auto library = Parse(R"(
#define IDC_STATIC -1
243 DIALOGEX 10, 20, 253, 154
STYLE DS_SETFONT | WS_POPUP | NOT WS_VISIBLE
EXSTYLE WS_EX_TOOLWINDOW | WS_EX_CLIENTEDGE
CAPTION "Close-up"
FONT 8, "MS Sans Serif", 700, 1
BEGIN
    LTEXT "Left", IDC_STATIC, 1, 2, 3, 4
    RTEXT "Right", 11, 1, 2, 3, 4, SS_NOPREFIX
    CTEXT "Centre", 12, 1, 2, 3, 4
    PUSHBUTTON "Push", 13, 1, 2, 3, 4
    DEFPUSHBUTTON "OK", 1, 1, 2, 3, 4, WS_GROUP, WS_EX_STATICEDGE
    GROUPBOX "Group", 14, 1, 2, 3, 4
    CHECKBOX "Check", 15, 1, 2, 3, 4
    AUTOCHECKBOX "Auto check", 16, 1, 2, 3, 4
    RADIOBUTTON "Radio", 17, 1, 2, 3, 4
    AUTORADIOBUTTON "Auto radio", 18, 1, 2, 3, 4
    EDITTEXT 19, 1, 2, 3, 4, ES_CENTER | (ES_NUMBER)
    COMBOBOX 20, 1, 2, 3, 4, CBS_DROPDOWNLIST | WS_VSCROLL
    LISTBOX 21, 1, 2, 3, 4
    CONTROL "Knob", 22, "KnobClass", WS_TABSTOP | 0x10, -5, 6, 7, 8, WS_EX_TRANSPARENT
        BEGIN 0x0102, 0x01020304L, "ab" END
    CONTROL "", 23, Button, BS_OWNERDRAW, 1, 2, 3, 4
END
7 DIALOG 0, 0, 30, 40
FONT 9, "Sans"
BEGIN
END
)");
    const auto& dialog = library.dialogs.at(243);
    EXPECT_TRUE(dialog.extended);
    EXPECT_EQ(dialog.x, 10);
    EXPECT_EQ(dialog.y, 20);
    EXPECT_EQ(dialog.cx, 253);
    EXPECT_EQ(dialog.cy, 154);
    // Styles are kept as the text of the script, NOT included, and aren't worked out into a
    // number.
    EXPECT_EQ(dialog.style, "DS_SETFONT | WS_POPUP | NOT WS_VISIBLE");
    EXPECT_EQ(dialog.exStyle, "WS_EX_TOOLWINDOW | WS_EX_CLIENTEDGE");
    EXPECT_EQ(dialog.caption, "Close-up");
    EXPECT_EQ(dialog.fontSize, 8);
    EXPECT_EQ(dialog.fontFace, "MS Sans Serif");
    // The two numbers after the face name are the weight and the italic flag.
    EXPECT_EQ(dialog.fontWeight, 700);
    EXPECT_TRUE(dialog.fontItalic);

    // What the parser should make of one control line: the keyword is kept as its kind, and the
    // window class follows from it, except for CONTROL, which names its own.
    struct Expected {
        const char* kind;
        const char* className;
        const char* text;
        int id;
        const char* style;
    };
    // Rows are matched to controls by position, so a control added to the script needs its row at
    // the same place. EDITTEXT, COMBOBOX and LISTBOX take no text, which is why theirs is empty.
    const Expected expected[] = {
        {"LTEXT", "Static", "Left", -1, ""},
        {"RTEXT", "Static", "Right", 11, "SS_NOPREFIX"},
        {"CTEXT", "Static", "Centre", 12, ""},
        {"PUSHBUTTON", "Button", "Push", 13, ""},
        {"DEFPUSHBUTTON", "Button", "OK", 1, "WS_GROUP"},
        {"GROUPBOX", "Button", "Group", 14, ""},
        {"CHECKBOX", "Button", "Check", 15, ""},
        {"AUTOCHECKBOX", "Button", "Auto check", 16, ""},
        {"RADIOBUTTON", "Button", "Radio", 17, ""},
        {"AUTORADIOBUTTON", "Button", "Auto radio", 18, ""},
        {"EDITTEXT", "Edit", "", 19, "ES_CENTER | (ES_NUMBER)"},
        {"COMBOBOX", "ComboBox", "", 20, "CBS_DROPDOWNLIST | WS_VSCROLL"},
        {"LISTBOX", "ListBox", "", 21, ""},
        {"CONTROL", "KnobClass", "Knob", 22, "WS_TABSTOP | 0x10"},
        {"CONTROL", "Button", "", 23, "BS_OWNERDRAW"},
    };
    // A fatal check, since the loop would otherwise index past the end of a shorter list.
    ASSERT_EQ(dialog.controls.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].kind);
        const auto& control = dialog.controls[i];
        EXPECT_EQ(control.kind, expected[i].kind);
        EXPECT_EQ(control.className, expected[i].className);
        EXPECT_EQ(control.text, expected[i].text);
        // Ids are compared as signed numbers: IDC_STATIC is -1 and must not turn into 65535.
        EXPECT_EQ(control.id, expected[i].id);
        EXPECT_EQ(control.style, expected[i].style);
    }
    EXPECT_EQ(dialog.controls[4].exStyle, "WS_EX_STATICEDGE");
    // Position 13 is the first CONTROL line, which has a negative x, an extended style and a data
    // block.
    const auto& knob = dialog.controls[13];
    EXPECT_EQ(knob.x, -5);
    EXPECT_EQ(knob.cy, 8);
    EXPECT_EQ(knob.exStyle, "WS_EX_TRANSPARENT");
    // A plain number takes two bytes and one with an L suffix four, both low byte first: 0x0102
    // gives 02 01 and 0x01020304L gives 04 03 02 01. The text adds its two letters and no
    // terminator.
    EXPECT_EQ(knob.data, (std::vector<BYTE>{0x02, 0x01, 0x04, 0x03, 0x02, 0x01, 'a', 'b'}));

    const auto& plain = library.dialogs.at(7);
    // Only the DIALOGEX keyword makes a template extended; this one was written with DIALOG.
    EXPECT_FALSE(plain.extended);
    EXPECT_EQ(plain.fontFace, "Sans");
    EXPECT_TRUE(plain.controls.empty());
}

TEST(ResourceScript, BinaryResourcesToolbarsAndIncludedIds) {
    auto library = Parse(
        R"(#include "ids.h"
IDB_PANEL FRONTPANEL "art/panel.fpl"
144 Bitmap "picture.bmp"
128 TOOLBAR 16, 15
BEGIN
    BUTTON ID_FILE_NEW
    SEPARATOR
    BUTTON 57601
END
)",
        {{"ids.h", "#pragma once\n// ids\n#define IDB_PANEL 150 /* panel */\n#define ID_FILE_NEW 0xE100\n"},
         {"art/panel.fpl", std::string("\0\1\2", 3)},
         {"picture.bmp", "BM"}});
    // Binary resources are kept under type name and id together. The type can be a name of the
    // script's own, such as FRONTPANEL.
    EXPECT_EQ(library.data.at({"FRONTPANEL", 150}), (std::vector<BYTE>{0, 1, 2}));
    // The script spells it Bitmap, but the type is stored in capitals.
    EXPECT_EQ(library.data.at({"BITMAP", 144}), (std::vector<BYTE>{'B', 'M'}));
    const auto& toolbar = library.toolbars.at(128);
    EXPECT_EQ(toolbar.buttonWidth, 16);
    EXPECT_EQ(toolbar.buttonHeight, 15);
    // A separator takes a place in the list as 0, so positions match the order in the script.
    EXPECT_EQ(toolbar.buttons, (std::vector<UINT>{0xE100, 0, 57601}));
}

// One faulty script with the position and the part of the message that its error must contain.
struct BadScript {
    const char* script;
    const char* where; // "file:line:"
    const char* message;
};

TEST(ResourceScript, BadScriptsNameFileAndLine) {
    const BadScript cases[] = {
        {"STRINGTABLE\nBEGIN\n  1 \"open\nEND\n", "test.rc:3:", "unterminated string"},
        {"STRINGTABLE\nBEGIN\n  1 \"a\"\n", "test.rc:2:", "BEGIN without END"},
        {"STRINGTABLE\nBEGIN\n  1 \"a\"\n  1 \"b\"\nEND\n", "test.rc:4:", "string 1 is defined twice"},
        {"STRINGTABLE\nBEGIN\n  1 \"bad \\q\"\nEND\n", "test.rc:3:", "unknown escape"},
        {"\n\nSTRINGTABEL BEGIN END\n",
         "test.rc:3:", "unknown keyword or undefined identifier 'STRINGTABEL'"},
        {"1 MENU\nBEGIN\n  MENUITEM \"&Open\", ID_OPEN\nEND\n",
         "test.rc:3:", "undefined identifier 'ID_OPEN'"},
        {"1 MENU\nBEGIN\n  MENUITEM \"&Open\" 5\nEND\n", "test.rc:3:", "expected ','"},
        {"1 MENU\nBEGIN\n  MENUITEM \"&Open\", 5, BOLD\nEND\n", "test.rc:3:", "expected a menu option"},
        {"1 MENU\nBEGIN\n  MENUITEM \"&Open\", 5\n  BOLD\nEND\n",
         "test.rc:4:", "expected MENUITEM, POPUP or END"},
        {"1 MENU\nBEGIN\n  MENUITEM \"x\", 70000\nEND\n",
         "test.rc:3:", "a command id must be between 0 and 65535"},
        {"0 MENU BEGIN END\n", "test.rc:1:", "a resource id must be between 1 and 65535"},
        {"1 MENU BEGIN END\n2 MENU BEGIN END\n1 MENU BEGIN END\n", "test.rc:3:", "MENU 1 is defined twice"},
        {"1 DIALOG 0, 0, 10\nBEGIN\nEND\n", "test.rc:2:", "expected ','"},
        {"1 DIALOG 0, 0, 10, 10\nTITLE \"x\"\nBEGIN\nEND\n",
         "test.rc:2:", "unknown dialog statement 'TITLE'"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  SLIDER 5, 1, 2, 3, 4\nEND\n",
         "test.rc:3:", "unknown control 'SLIDER'"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", 1, 2, 3, 4\nEND\n", "test.rc:4:", "expected ','"},
        {"1 BITMAP \"missing.bmp\"\n", "test.rc:1:", "cannot read \"missing.bmp\""},
        {"1 BITMAP picture\n", "test.rc:1:", "expected a file name"},
        {"#include \"missing.h\"\n", "test.rc:1:", "cannot include \"missing.h\""},
        {"#include \"code.h\"\n", "code.h:2:", "only #define lines are allowed in an included header"},
        {"#ifdef X\n#endif\n", "test.rc:1:", "unsupported directive #ifdef"},
        {"#define A 1\n#define A 2\n", "test.rc:2:", "A is defined again with another value"},
        {"#define A \"text\"\n", "test.rc:1:", "#define A needs an integer value"},
        {"/* never closed\n\n", "test.rc:1:", "unterminated comment"},
        {"1 MENU BEGIN END $\n", "test.rc:1:", "unexpected character '$'"},
        {"1 MENU BEGIN MENUITEM \"a\", 0x1FFFFFFFF END\n", "test.rc:1:", "bad number"},
        // Doubling defines once overflowed 64 bits; each step is now held to 32.
        {"#define A 0xFFFFFFFF\n#define B (A + A)\n#define C (B + B)\n",
         "test.rc:2:", "value 8589934590 is outside the 32-bit range"},
        {"#define A (0 - 0x80000000 - 1)\n", "test.rc:1:", "value -2147483649 is outside the 32-bit range"},
        {"#define A -0xFFFFFFFF\n", "test.rc:1:", "outside the 32-bit range"},
        {"STRINGTABLE { (0x80000000 + 0x80000000) \"a\" }\n", "test.rc:1:", "outside the 32-bit range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        Files files{{"test.rc", c.script}, {"code.h", "#define A 1\nSTRINGTABLE { A \"a\" }\n"}};
        pf::ResourceLibrary library;
        std::string error;
        EXPECT_FALSE(
            pf::ParseResourceScript("test.rc", MemoryReader(files), pf::ScriptKind::Module, library, error));
        // Searching backwards from position 0 can only match at the very start, so this tests the
        // prefix: the error must begin with file and line.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// The same kinds of statement are accepted in a module's script, so it is the script kind that
// makes the difference here.
TEST(ResourceScript, LanguagePacksHoldOnlyTextsMenusAndDialogs) {
    for (const char* script :
         {"1 BITMAP \"a.bmp\"\n", "1 TOOLBAR 16, 15 BEGIN END\n", "1 FRONTPANEL \"a\"\n"}) {
        SCOPED_TRACE(script);
        pf::ResourceLibrary library;
        std::string error;
        // a.bmp is supplied, so the bitmap can't fail for want of its file. The panel's file is
        // not, yet the message must still be the one about language packs.
        EXPECT_FALSE(pf::ParseResourceScript("pack.rc", MemoryReader({{"pack.rc", script}, {"a.bmp", "BM"}}),
                                             pf::ScriptKind::LanguagePack, library, error));
        EXPECT_NE(error.find("pack.rc:1: a language pack may hold only"), std::string::npos) << error;
    }
}

} // namespace
