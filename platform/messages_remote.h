// The link of this process's receivers to the other processes of the same user: a listener thread on
// the process's own datagram socket, and non-blocking sends to the sockets of the others.
#pragma once

#include "platform/types.h"

#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace pf::msgremote {

// What arrives from other processes; called on the listener thread.
class Sink {
public:
    virtual void OnBroadcast(const std::string& message, WPARAM wParam, LPARAM lParam) = 0;
    virtual void OnPostNamed(const std::string& receiver, const std::string& message, WPARAM wParam,
                             LPARAM lParam) = 0;
    virtual bool HasReceiverNamed(const std::string& receiver) = 0;

protected:
    ~Sink() = default;
};

class Endpoint {
public:
    explicit Endpoint(Sink& sink) : m_sink(sink) {}
    ~Endpoint();
    Endpoint(const Endpoint&) = delete;
    Endpoint& operator=(const Endpoint&) = delete;

    // Listens on this process's socket unless it already does; false when it cannot.
    bool Listen();

    // Sends a message by name to every other listening process; never waits.
    void Broadcast(const std::string& message, WPARAM wParam, LPARAM lParam);

    // The first other process that answers that it has a receiver of that name; 0 for none.
    pid_t Find(const std::string& receiver, int timeoutMs);

    // Sends a message by name to the receivers of that name in process `pid`.
    bool PostNamed(pid_t pid, const std::string& receiver, const std::string& message, WPARAM wParam,
                   LPARAM lParam);

private:
    void Run();
    bool ReceiveOne();
    int SenderSocket();
    void Stop();

    Sink& m_sink;
    std::mutex m_mutex;
    // The process that started listening: a child forked from it inherits the state but not the thread.
    pid_t m_pid = 0;
    int m_socket = -1;
    int m_wake = -1;
    int m_sender = -1;
    std::string m_path;
    std::unique_ptr<std::thread> m_thread;
};

} // namespace pf::msgremote
