// Other programs' windows on the X server, as the program-level tests find and drive them (with
// xdotool), and the processes a test started, directly or through a client.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace apptest {

// A command's standard output; empty when it failed.
std::string Output(const std::string& command);

// The visible windows of the process whose title matches the pattern (a regular expression).
std::vector<std::string> VisibleWindows(pid_t process, const std::string& title);
// Every window of the process on the server, shown or not.
std::vector<std::string> Windows(pid_t process);
// Waits at most 60 s until the process shows exactly count windows of that title.
std::vector<std::string> WaitForWindows(pid_t process, const std::string& title, size_t count);
std::string WindowName(const std::string& window);
// The window's place and size on the screen, as the X server has them: x, y, width, height; a width of 0
// when they cannot be read.
std::array<int, 4> WindowGeometry(const std::string& window);

// The program's main window: its visible top-level window of the program's name wider than 640 pixels
// (the splash is smaller), waiting at most 60 s; empty when none showed.
std::string WaitForMainWindow(pid_t process, const std::string& programName);

// Whether the window holds the keyboard, as the X server says.
bool HoldsKeyboard(const std::string& window);
// Waits at most the tests' bound until the window holds the keyboard; false when it never did.
bool WaitForKeyboard(const std::string& window);
// Waits until the window holds the keyboard, then types each key, one after the other, letting the
// program answer each; false when the window never held the keyboard or a key could not be typed.
bool Type(const std::string& window, const std::vector<std::string>& keys);
// Types the keys that end the program (File Exit, say) into its window once it holds the keyboard:
// the program's exit code, -1 when it did not end within the tests' bound.
int TypeUntilItEnds(pid_t process, const std::string& window, const std::vector<std::string>& keys);

// The frame the window manager puts round the window (_NET_FRAME_EXTENTS): left, right, top and bottom;
// empty when it reports none.
std::vector<int> FrameExtents(const std::string& window);
// How wide openbox's title bar draws a caption (DejaVu Sans Bold, 8 points); 0 when it cannot be
// measured.
int TitleTextWidth(const std::string& caption);

// Clicks the left button at a point of the window (in its own coordinates), as the pointer does.
bool Click(const std::string& window, int x, int y);
// The window brought to the front, as its taskbar button does, and clicked in its bottom left corner,
// as the user takes back a window before typing into it: for windows whose corner answers no click.
bool TakeBack(const std::string& window);

// The running processes of this user whose program file is programName and that run with this
// process's registry (QUOR_REGISTRY_DIR): those this test started, directly or through a client.
std::vector<pid_t> ProcessesOf(const std::string& programName);
// The running processes of this user, but this one, whose registry (QUOR_REGISTRY_DIR) is the folder or
// lies in it: those a test that keeps its registry there started, directly or through a client.
std::vector<pid_t> ProcessesRunningIn(const std::filesystem::path& folder);
// True when the process ended within timeoutMs (it need not be this process's child).
bool WaitForProcessEnd(pid_t process, int timeoutMs);

} // namespace apptest
