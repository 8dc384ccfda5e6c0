/*
 * Gives message names numeric ids and delivers posted messages and tasks to the receivers of this
 * process, with a link to other processes. A post adds entries to the hub's single queue and,
 * unless a delivery is already scheduled, asks the dispatcher to run Drain, which calls the
 * handlers one by one outside the lock. Between processes a message travels by name and is turned
 * back into the local id on arrival. The public functions at the end forward to the table or the
 * hub and turn exceptions into a fallback answer.
 */
#include "platform/messages.h"

#include "platform/comremote_detail.h"
#include "platform/messages_remote.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using pf::ReceiverId;

namespace {

constexpr UINT kFirstRegistered = 0xC000;
constexpr UINT kLastRegistered = 0xFFFF;
// Receiver ids start above HWND_BROADCAST so that no receiver can be mistaken for it.
constexpr ReceiverId kFirstReceiver = 0x10000;

// Folds ASCII letters only, independent of the locale; the bytes of other UTF-8 characters pass
// unchanged.
std::string Folded(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

// Answers the fallback instead of letting an exception (only ever out of memory) leave the library.
template <class Result, class Call> Result GuardedOr(Result fallback, Call&& call) noexcept {
    try {
        return call();
    } catch (...) {
        return fallback;
    }
}

class MessageTable {
public:
    UINT Register(const char* name, bool coalescing) {
        if (!name || !*name) return 0;
        std::lock_guard lock(m_mutex);
        // The folded name is the key, so "Refresh" and "REFRESH" share one id, while m_names keeps
        // the spelling that came first.
        const auto [it, added] = m_ids.try_emplace(Folded(name), 0);
        if (added) {
            // The range holds 0x4000 ids: the first name gets 0xC000, and with 16384 names stored
            // the next would get 0x10000. The entry just added is removed again, or a later call
            // would find the name with id 0.
            if (m_names.size() > kLastRegistered - kFirstRegistered) {
                m_ids.erase(it);
                return 0;
            }
            it->second = kFirstRegistered + static_cast<UINT>(m_names.size());
            m_names.emplace_back(name);
        }
        // One coalescing registration marks the id for good; a later plain registration of the
        // name does not clear it.
        if (coalescing) m_coalescing.insert(it->second);
        return it->second;
    }

    // The id of a name registered in this process, else 0.
    UINT Lookup(const std::string& name) {
        std::lock_guard lock(m_mutex);
        const auto it = m_ids.find(Folded(name));
        return it == m_ids.end() ? 0 : it->second;
    }

    // The first spelling of a registered message; empty for any other id.
    std::string NameOf(UINT id) {
        std::lock_guard lock(m_mutex);
        if (id < kFirstRegistered || id - kFirstRegistered >= m_names.size()) return {};
        return m_names[id - kFirstRegistered];
    }

    bool IsCoalescing(UINT id) {
        std::lock_guard lock(m_mutex);
        return m_coalescing.count(id) != 0;
    }

private:
    std::mutex m_mutex;
    std::unordered_map<std::string, UINT> m_ids;
    std::vector<std::string> m_names;
    std::unordered_set<UINT> m_coalescing;
};

MessageTable& Table() {
    static MessageTable table;
    return table;
}

struct Receiver {
    std::string foldedName;
    ReceiverId owner = 0;
    // Shared, so that a delivery under way keeps the handler alive when the receiver goes meanwhile.
    std::shared_ptr<const pf::MessageHandler> handler;
};

// A message for a receiver, or a task (target 0).
struct Pending {
    ReceiverId target;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::shared_ptr<std::function<void()>> task;
};

class Hub final : public pf::msgremote::Sink {
public:
    // Calling Table() here completes the table before the hub, so at exit it is destroyed after
    // the hub that refers to it.
    Hub() : m_table(Table()) {}

    ReceiverId Register(pf::ReceiverInfo info) {
        if (!info.handler) return 0;
        ReceiverId id = 0;
        {
            std::lock_guard lock(m_mutex);
            if (info.owner != 0 && m_receivers.count(info.owner) == 0) return 0;
            id = m_next++;
            m_receivers[id] = {Folded(std::move(info.name)), info.owner,
                               std::make_shared<const pf::MessageHandler>(std::move(info.handler))};
        }
        // The endpoint's callbacks into this hub take m_mutex, so it is called with the mutex
        // released.
        m_remote.Listen();
        return id;
    }

    // Drops the receiver's undelivered messages too, but does not wait for a handler that Drain is
    // already running. Tasks have target 0 and stay queued.
    void Unregister(ReceiverId id) {
        std::lock_guard lock(m_mutex);
        if (m_receivers.erase(id) == 0) return;
        std::erase_if(m_queue, [id](const Pending& p) { return p.target == id; });
        std::erase_if(m_coalesced, [id](const auto& key) { return key.first == id; });
    }

    bool Post(ReceiverId target, UINT message, WPARAM wParam, LPARAM lParam) {
        return PostWhere([target](ReceiverId id, const Receiver&) { return id == target; }, message, wParam,
                         lParam) > 0;
    }

    int PostToOwned(ReceiverId owner, UINT message, WPARAM wParam, LPARAM lParam) {
        if (owner == 0) return 0;
        // The predicate runs while PostWhere holds m_mutex, which TopLevelOwner needs. Only the
        // top of a chain matches: if A owns B and B owns C, posting to A's owned receivers reaches
        // B and C, but posting to B's reaches none.
        return PostWhere([this, owner](ReceiverId id,
                                       const Receiver&) { return id != owner && TopLevelOwner(id) == owner; },
                         message, wParam, lParam);
    }

    void PostTask(std::function<void()> task) {
        std::function<void()> wake;
        {
            std::lock_guard lock(m_mutex);
            // Held by pointer, so that Drain's copy of the queue entry does not copy the function
            // and what it captured.
            m_queue.push_back({0, 0, 0, 0, std::make_shared<std::function<void()>>(std::move(task))});
            wake = WakeLocked();
        }
        RunWake(wake);
    }

    void Broadcast(UINT message, WPARAM wParam, LPARAM lParam) {
        PostWhere([](ReceiverId, const Receiver&) { return true; }, message, wParam, lParam);
        // Ids follow each process's own order of registration, so the name is sent. An id without
        // a registered name stays within this process.
        const std::string name = m_table.NameOf(message);
        if (!name.empty()) m_remote.Broadcast(name, wParam, lParam);
    }

    void SetDispatcher(pf::Dispatcher dispatcher) {
        std::function<void()> wake;
        {
            std::lock_guard lock(m_mutex);
            m_dispatcher = std::move(dispatcher);
            // A delivery scheduled with the old dispatcher may never run, so the new one is asked
            // again for whatever is queued. Should both run, the later Drain merely finds less or
            // nothing to do.
            m_drainScheduled = false;
            wake = WakeLocked();
        }
        RunWake(wake);
    }

    // Delivers at most what was queued when it began, so that posts arriving meanwhile cannot keep the
    // user interface thread here; they have scheduled their own delivery.
    size_t Drain() {
        size_t budget = 0;
        {
            std::lock_guard lock(m_mutex);
            // Cleared together with the count, so a post during the loop schedules another drain.
            // With three entries queued, a fourth posted by a handler waits for that one; were the
            // flag cleared at the end, it would stay queued with no delivery scheduled.
            m_drainScheduled = false;
            budget = m_queue.size();
        }
        size_t delivered = 0;
        for (; budget > 0; --budget) {
            Pending next{};
            std::shared_ptr<const pf::MessageHandler> handler;
            {
                std::lock_guard lock(m_mutex);
                // The queue can run out before the budget does, as when a handler unregisters a
                // receiver or pumps messages itself.
                if (m_queue.empty()) break;
                next = m_queue.front();
                m_queue.pop_front();
                if (!next.task) {
                    // The key goes before the handler runs, so the same message posted from now on
                    // is queued again instead of being merged into one already taken out.
                    m_coalesced.erase({next.target, next.message});
                    const auto it = m_receivers.find(next.target);
                    if (it == m_receivers.end()) continue;
                    handler = it->second.handler;
                }
            }
            // A handler's or a task's failure must not stop the messages of the other windows.
            try {
                if (next.task)
                    (*next.task)();
                else
                    (*handler)(next.message, next.wParam, next.lParam);
            } catch (...) {
            }
            ++delivered;
        }
        return delivered;
    }

    pid_t FindRemote(const char* receiverName, int timeoutMs) {
        if (!receiverName || !*receiverName) return 0;
        return m_remote.Find(receiverName, timeoutMs > 0 ? timeoutMs : 0);
    }

    bool PostRemote(pid_t pid, const char* receiverName, UINT message, WPARAM wParam, LPARAM lParam) {
        const std::string name = m_table.NameOf(message);
        if (!receiverName || name.empty()) return false;
        return m_remote.PostNamed(pid, receiverName, name, wParam, lParam);
    }

    void OnBroadcast(const std::string& message, WPARAM wParam, LPARAM lParam) override {
        // A name this process never registered means nothing to any of its windows.
        const UINT id = m_table.Lookup(message);
        if (id == 0) return;
        // Delivers locally only; calling Broadcast here would send the message out again.
        PostWhere([](ReceiverId, const Receiver&) { return true; }, id, wParam, lParam);
    }

    void OnPostNamed(const std::string& receiver, const std::string& message, WPARAM wParam,
                     LPARAM lParam) override {
        const UINT id = m_table.Lookup(message);
        if (id == 0) return;
        const std::string folded = Folded(receiver);
        // Names need not be unique: each receiver with this name gets the message.
        PostWhere([&folded](ReceiverId, const Receiver& r) { return r.foldedName == folded; }, id, wParam,
                  lParam);
    }

    bool HasReceiverNamed(const std::string& receiver) override {
        const std::string folded = Folded(receiver);
        std::lock_guard lock(m_mutex);
        for (const auto& [id, r] : m_receivers)
            if (r.foldedName == folded) return true;
        return false;
    }

private:
    template <class Predicate> int PostWhere(Predicate wanted, UINT message, WPARAM wParam, LPARAM lParam) {
        int count = 0;
        std::function<void()> wake;
        {
            std::lock_guard lock(m_mutex);
            // This takes the table's mutex while the hub's is held. The table never calls the hub,
            // so the order cannot be reversed.
            const bool coalescing = m_table.IsCoalescing(message);
            for (const auto& [id, r] : m_receivers) {
                if (!wanted(id, r)) continue;
                // Counted before merging, so a post that is merged still reports its receiver as
                // reached. Of three equal coalescing posts before a drain, each answers 1, and one
                // delivery follows with the parameters of the first.
                ++count;
                if (coalescing && !m_coalesced.insert({id, message}).second) continue;
                m_queue.push_back({id, message, wParam, lParam, nullptr});
            }
            wake = WakeLocked();
        }
        RunWake(wake);
        return count;
    }

    // Owners are registered before what they own, so their ids are smaller and the walk ends.
    ReceiverId TopLevelOwner(ReceiverId id) const {
        for (;;) {
            const auto it = m_receivers.find(id);
            // An owner that has been unregistered still ends the walk with its id, so what it
            // owned directly can still be reached through that id.
            if (it == m_receivers.end() || it->second.owner == 0) return id;
            id = it->second.owner;
        }
    }

    // The hand-over to the dispatcher, when delivery is due and none is scheduled yet; it runs
    // after the lock is released, since the dispatcher may run the task at once.
    std::function<void()> WakeLocked() {
        if (!m_dispatcher || m_drainScheduled || m_queue.empty()) return {};
        m_drainScheduled = true;
        // The dispatcher is copied, since SetDispatcher may replace m_dispatcher once the lock is
        // released.
        return [this, dispatcher = m_dispatcher] { dispatcher([this] { Drain(); }); };
    }

    void RunWake(const std::function<void()>& wake) {
        if (!wake) return;
        try {
            wake();
        } catch (...) {
            // Nothing was scheduled if the dispatcher threw. With the flag left set, no later post
            // would wake it; cleared, the next post tries again.
            std::lock_guard lock(m_mutex);
            m_drainScheduled = false;
        }
    }

    MessageTable& m_table;
    // Guards the members below except m_remote. It is not recursive, so handlers, tasks and the
    // dispatcher are called with it released and may post or register themselves.
    std::mutex m_mutex;
    // Ordered by id, so a message for several receivers is queued in the order they registered.
    std::map<ReceiverId, Receiver> m_receivers;
    ReceiverId m_next = kFirstReceiver;
    std::deque<Pending> m_queue;
    // Receiver and message of every coalescing message still queued.
    std::set<std::pair<ReceiverId, UINT>> m_coalesced;
    pf::Dispatcher m_dispatcher;
    bool m_drainScheduled = false;
    // Last, so that its listener thread stops before anything it calls into goes away.
    pf::msgremote::Endpoint m_remote{*this};
};

Hub& TheHub() {
    static Hub hub;
    return hub;
}

} // namespace

UINT RegisterWindowMessageA(const char* name) {
    return GuardedOr(0u, [&] { return Table().Register(name, false); });
}

namespace pf {

ReceiverId RegisterReceiver(ReceiverInfo info) {
    return GuardedOr(ReceiverId{0}, [&] { return TheHub().Register(std::move(info)); });
}

void UnregisterReceiver(ReceiverId receiver) {
    // GuardedOr has to return something, so calls without a result pass a 0 that is ignored.
    GuardedOr(0, [&] {
        TheHub().Unregister(receiver);
        return 0;
    });
}

UINT RegisterCoalescingMessage(const char* name) {
    return GuardedOr(0u, [&] { return Table().Register(name, true); });
}

BOOL PostMessage(ReceiverId target, UINT message, WPARAM wParam, LPARAM lParam) {
    return GuardedOr(FALSE, [&] {
        // For a single target, TRUE means that it is registered, not that its handler has run; a
        // broadcast answers TRUE even with no receivers.
        if (target != HWND_BROADCAST) return TheHub().Post(target, message, wParam, lParam) ? TRUE : FALSE;
        TheHub().Broadcast(message, wParam, lParam);
        return TRUE;
    });
}

int PostToOwned(ReceiverId owner, UINT message, WPARAM wParam, LPARAM lParam) {
    return GuardedOr(0, [&] { return TheHub().PostToOwned(owner, message, wParam, lParam); });
}

void BroadcastMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    GuardedOr(0, [&] {
        TheHub().Broadcast(message, wParam, lParam);
        return 0;
    });
}

void SetDispatcher(Dispatcher dispatcher) {
    GuardedOr(0, [&] {
        TheHub().SetDispatcher(std::move(dispatcher));
        return 0;
    });
}

void detail::EnsureMessageHub() {
    GuardedOr(0, [] {
        // Statics completed after this call are destroyed before the hub, so their destructors can
        // still use it.
        TheHub();
        return 0;
    });
}

void PostTask(std::function<void()> task) {
    GuardedOr(0, [&] {
        // An empty function would throw when Drain called it, so it is not queued.
        if (task) TheHub().PostTask(std::move(task));
        return 0;
    });
}

size_t PumpMessages() {
    // Runs the handlers on the calling thread. While no dispatcher is set, this is the only way
    // queued messages are delivered.
    return GuardedOr(size_t{0}, [] { return TheHub().Drain(); });
}

pid_t FindRemoteReceiver(const char* receiverName, int timeoutMs) {
    return GuardedOr(pid_t{0}, [&] { return TheHub().FindRemote(receiverName, timeoutMs); });
}

BOOL PostToRemoteReceiver(pid_t pid, const char* receiverName, UINT message, WPARAM wParam, LPARAM lParam) {
    return GuardedOr(FALSE, [&] {
        return TheHub().PostRemote(pid, receiverName, message, wParam, lParam) ? TRUE : FALSE;
    });
}

} // namespace pf
