// Both ends of the hand-over between a second start and the running instance of the main program, over
// the single-instance guard's local socket.
//
// A request is one line, the message id, and for a document " " and the length of its path, followed
// by the path's bytes; the answer is the message id's line when the running instance takes it, the id
// and " refused" when it cannot. A second start that got the taken answer sends that line back: only
// then is the request queued. A second start that gave up waiting, and so said that it failed, never
// has its document opened later.
//
// The running instance serves on a thread of its own, so that it answers at once whatever its
// user-interface thread is busy with (a bench that opens, a help page that loads); that thread
// fetches the queued requests when it is free. It serves few connections at once, each for one
// request and a short time, takes only the user's own, reads no more than a request holds, and a
// request carries only an absolute path. Should its socket go (an accept error closes it, someone
// removes its file), it listens again.
#pragma once

#include "platform/types.h"

#include <QThread>
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <semaphore>
#include <string>

class KxHandOverServer {
public:
    enum class Outcome { taken, refused, none };

    // The requests that may wait to be fetched; beyond them a new one is refused.
    static constexpr size_t kMostWaiting = 16;
    // The connections served at once; more are closed as they come.
    static constexpr int kMostConnections = 16;
    // How long a connection may stay open, its request answered or not: longer than a second start
    // waits in all, so that its confirmation is never cut off.
    static constexpr int kConnectionMs = 5000;

    // Listens at socketPath before it returns (IsListening says whether it could). arrived is called
    // on the server's thread each time a request was queued.
    KxHandOverServer(std::string socketPath, UINT message, std::function<void()> arrived);
    // Stops listening; the thread ends before this returns.
    ~KxHandOverServer();
    KxHandOverServer(const KxHandOverServer&) = delete;
    KxHandOverServer& operator=(const KxHandOverServer&) = delete;

    bool IsListening() const { return m_listening; }
    // The time a connection may stay open (kConnectionMs), shorter for a test.
    void SetConnectionTime(int ms) { m_connectionMs = ms; }

    // The oldest queued request's path (empty: only come forward), none when nothing waits.
    std::optional<std::string> Oldest() const;
    // Forgets the oldest queued request, once it was dealt with.
    void RemoveOldest();

    // A second start's side: asks the instance listening at socketPath, with a bounded wait, to take
    // documentPath (absolute; empty to come forward only), and confirms a taken answer.
    static Outcome Ask(const std::string& socketPath, UINT message, const std::string& documentPath);

private:
    class Listener;
    class Thread : public QThread {
    public:
        explicit Thread(KxHandOverServer& owner) : m_owner(owner) {}

    protected:
        void run() override;

    private:
        KxHandOverServer& m_owner;
    };

    // A place in the queue for a request answered as taken, until it is confirmed or dropped; false
    // when the queue is full and the path is not waiting already.
    bool Reserve(const std::string& path);
    // A confirmed request takes its place in the queue; one whose answer was not confirmed gives it
    // back.
    void Queue(const std::string& path);
    void Unreserve();

    const std::string m_socketPath;
    const UINT m_message;
    const std::function<void()> m_arrived;
    std::atomic<bool> m_listening = false;
    std::atomic<int> m_connectionMs = kConnectionMs;

    mutable std::mutex m_lock;
    std::deque<std::string> m_waiting;
    size_t m_reserved = 0;

    // Released once the thread listens, or could not.
    std::binary_semaphore m_started{0};
    Thread m_thread{*this};
};
