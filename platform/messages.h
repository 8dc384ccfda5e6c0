// Registered window messages and their delivery to top-level windows.
//
// A process-wide table gives each message name one id, so every module that registers "KX_REFRESH"
// gets the same value. Top-level windows take part as receivers: the window layer registers one
// receiver per top-level window, with the window that owns it. Posting only queues: the sender, often a
// calculator worker, never waits for the user interface. Queued messages are delivered on the user
// interface thread through the dispatcher that the window layer installs; without one, PumpMessages
// delivers them on the thread that calls it.
//
// A broadcast of a registered message also reaches the receivers of every other process of the same
// user that has receivers, over local datagram sockets in the subfolder "msg" of the user's runtime
// folder (pf::UserRuntimeFolder). Messages cross processes by name, so each
// process delivers them under its own id.
//
// No call here throws.
#pragma once

#include "platform/types.h"

#include <functional>
#include <string>
#include <sys/types.h>

// The id of the registered message of that name (names compare case-insensitively), in
// 0xC000..0xFFFF; the same name always gives the same id. 0 for a null or empty name, or when the
// table is full.
PF_API UINT RegisterWindowMessageA(const char* name);

namespace pf {

// Names a receiver; never reused within a process. 0 names no receiver.
using ReceiverId = uint64_t;

// As a target of PostMessage: every receiver of every process of the user.
inline constexpr ReceiverId HWND_BROADCAST = 0xFFFF;

using MessageHandler = std::function<void(UINT message, WPARAM wParam, LPARAM lParam)>;

struct ReceiverInfo {
    // The window's class or title name, by which another process can find it.
    std::string name;
    // The receiver that owns this one, or 0 for none.
    ReceiverId owner = 0;
    // Runs on the user interface thread for each message delivered to this receiver.
    MessageHandler handler;
};

// Registers a top-level window. The first receiver of a process also makes the process listen for
// broadcasts of other processes. 0 when the handler is empty or the owner is not registered.
PF_API ReceiverId RegisterReceiver(ReceiverInfo info);

// Removes a receiver together with the messages still queued for it. Call it on the user interface
// thread, before whatever the handler refers to goes away.
PF_API void UnregisterReceiver(ReceiverId receiver);

// Registers a message whose repeated posts merge: while one is queued for a receiver and not yet
// delivered, further posts of it to that receiver are dropped (a redraw request needs doing once).
PF_API UINT RegisterCoalescingMessage(const char* name);

// Queues a message for one receiver, or for every receiver of every process with HWND_BROADCAST.
// FALSE when the receiver is not registered.
PF_API BOOL PostMessage(ReceiverId target, UINT message, WPARAM wParam, LPARAM lParam);

// Queues a message for every receiver whose top-level owner is `owner`, the owner itself excepted.
// Answers how many receivers it was queued for.
PF_API int PostToOwned(ReceiverId owner, UINT message, WPARAM wParam, LPARAM lParam);

// Queues a message for every receiver of this process and sends it, when it is a registered message,
// to every other listening process of the user. Sending drops the message for a process whose
// queue is full rather than wait.
PF_API void BroadcastMessage(UINT message, WPARAM wParam, LPARAM lParam);

// Runs a task on the user interface thread, later; must be callable from any thread and must not
// wait for the user interface.
using Dispatcher = std::function<void(std::function<void()> task)>;

// Installs the dispatcher of the user interface thread; an empty one removes it (do so before the
// user interface goes away). Messages already queued are handed to the new dispatcher.
PF_API void SetDispatcher(Dispatcher dispatcher);

// Queues a task to run on the user interface thread, in order with the queued messages: through
// the dispatcher, or the next PumpMessages without one. Callable from any thread; never waits.
PF_API void PostTask(std::function<void()> task);

// Delivers the messages and runs the tasks queued so far on the calling thread; answers how many.
PF_API size_t PumpMessages();

// The id of another process of the user that has a receiver of that name (compared
// case-insensitively), or 0 when none answers within the timeout.
PF_API pid_t FindRemoteReceiver(const char* receiverName, int timeoutMs);

// Sends a registered message to the receivers of that name in the process `pid` only. FALSE when
// the message is not registered or the process cannot be reached.
PF_API BOOL PostToRemoteReceiver(pid_t pid, const char* receiverName, UINT message, WPARAM wParam,
                                 LPARAM lParam);

} // namespace pf
