/*
 * Runs one calculator as a child process and finds its window over X. Launch reuses the child
 * while IsRunning confirms it, otherwise lets Start spawn the first candidate that works, then
 * polls the top-level windows until one carries the child's process id and raises it. The process
 * id in m_process is the only state kept between calls, and IsRunning both checks it and clears it
 * once the child has ended.
 */
#include "workbench/app/KxCalculatorLauncher.h"

#include "platform/environment.h"
#include "platform/registry.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <QThread>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <csignal>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

const char KxCalculatorLauncher::kStandInKey[] = "Software\\Quandrel\\Calculator";

const char* const KxCalculatorLauncher::kPrograms[] = {"gnome-calculator", "kcalc",     "galculator",
                                                       "qalculate-gtk",    "mate-calc", "xcalc"};

namespace {
// How long a started calculator may take to show its window.
constexpr int kWindowWaitMs = 5000;
constexpr int kPollMs = 100;

using DisplayPtr = std::unique_ptr<Display, int (*)(Display*)>;

// Answers 0 when the window names no process, which cannot match a started child, whose id is
// positive.
unsigned long WindowProcess(Display* display, Window window) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) return 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    unsigned long process = 0;
    // Xlib hands over 32-bit items as unsigned long, 8 bytes each on 64-bit Linux, hence the cast
    // below. A missing property or one of another type gives a count of 0.
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && count == 1 && format == 32)
        process = *reinterpret_cast<unsigned long*>(data);
    if (data) XFree(data);
    return process;
}

// The windows a window manager lists as its clients; empty without one.
std::vector<Window> ManagedWindows(Display* display) {
    const Atom listAtom = XInternAtom(display, "_NET_CLIENT_LIST", True);
    std::vector<Window> windows;
    if (listAtom == None) return windows;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so at most 4096 windows are read.
    if (XGetWindowProperty(display, DefaultRootWindow(display), listAtom, 0, 4096, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) == Success &&
        data && format == 32) {
        const auto* list = reinterpret_cast<const Window*>(data);
        windows.assign(list, list + count);
    }
    if (data) XFree(data);
    return windows;
}

// Without a window manager the top-level windows are the root's children.
std::vector<Window> TopLevelWindows(Display* display) {
    std::vector<Window> windows = ManagedWindows(display);
    if (!windows.empty()) return windows;
    Window root = DefaultRootWindow(display), parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    // Only direct children are listed. Under a reparenting window manager these are mostly its
    // frames, which is why its own client list is asked first.
    if (XQueryTree(display, root, &root, &parent, &children, &count) && children)
        windows.assign(children, children + count);
    if (children) XFree(children);
    return windows;
}

// A visible top-level window of the process, or None.
Window FindWindowOf(Display* display, pid_t process) {
    for (Window window : TopLevelWindows(display)) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
            continue;
        // The window must name the spawned process itself; one opened by a child of that process
        // does not match.
        if (WindowProcess(display, window) == static_cast<unsigned long>(process)) return window;
    }
    return None;
}

// Requests to a window manager go to the root window with the substructure masks, and the event
// names the window meant. Data items not set here stay 0.
void SendState(Display* display, Window window, const char* message, long first, long second) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, message, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = first;
    event.xclient.data.l[1] = second;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
}

// Shows the window in front of the others and keeps it above them.
void BringToFront(Display* display, Window window) {
    constexpr long kAddState = 1;
    constexpr long kFromApplication = 1;
    // Mapping and raising work without a window manager; the two messages after it need one that
    // honours them.
    XMapRaised(display, window);
    SendState(display, window, "_NET_WM_STATE", kAddState,
              static_cast<long>(XInternAtom(display, "_NET_WM_STATE_ABOVE", False)));
    SendState(display, window, "_NET_ACTIVE_WINDOW", kFromApplication, CurrentTime);
    XFlush(display);
}
} // namespace

// The check comes first because kill with process 0 would signal this program's own process group.
// The blocking wait then collects the killed child, so no zombie stays behind.
KxCalculatorLauncher::~KxCalculatorLauncher() {
    if (!IsRunning()) return;
    kill(m_process, SIGKILL);
    waitpid(m_process, nullptr, 0);
}

bool KxCalculatorLauncher::IsRunning() {
    if (m_process <= 0) return false;
    // With WNOHANG, 0 means the child still runs. Its own id means it has ended and is now
    // collected, and -1 that there is no such child; both clear the id, so a number the system
    // reuses is never signalled.
    if (waitpid(m_process, nullptr, WNOHANG) == 0) return true;
    m_process = 0;
    return false;
}

bool KxCalculatorLauncher::Start() {
    std::vector<std::string> candidates;
    for (const char* name : kPrograms)
        candidates.push_back(QStandardPaths::findExecutable(name).toStdString());
    std::string standIn;
    if (pf::RegReadString(HKEY_LOCAL_MACHINE, kStandInKey, "Path", standIn)) candidates.push_back(standIn);
    const pf::ChildEnvironmentBlock environment;
    for (const std::string& path : candidates) {
        // A program not on the PATH left an empty string in the list.
        if (path.empty() || access(path.c_str(), X_OK) != 0) continue;
        // The program alone, no shell: nothing of the path is read as a command.
        char* arguments[] = {const_cast<char*>(path.c_str()), nullptr};
        pid_t process = 0;
        if (posix_spawn(&process, path.c_str(), nullptr, nullptr, arguments, environment.Get()) != 0)
            continue;
        m_process = process;
        return true;
    }
    return false;
}

BOOL KxCalculatorLauncher::Launch() {
    if (!IsRunning() && !Start()) return FALSE;
    // On other platforms there is no X window to look for, so a running process is enough.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return TRUE;
    DisplayPtr display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display) return FALSE;
    // Looks at 0, 100, ... 5000 ms, 51 times at most; a child that ends meanwhile stops the wait
    // early.
    for (int waited = 0; waited <= kWindowWaitMs; waited += kPollMs) {
        if (!IsRunning()) return FALSE;
        if (const Window window = FindWindowOf(display.get(), m_process)) {
            BringToFront(display.get(), window);
            return TRUE;
        }
        QThread::msleep(kPollMs);
    }
    return FALSE;
}
