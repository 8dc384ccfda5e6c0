// A virtual X server of one program's own (Xvfb), for tests that move the pointer, press keys and need
// their windows active: on a server shared with other tests, those tests' windows would take the focus.
#pragma once

#include <string>
#include <sys/types.h>

namespace quortest {

class VirtualDisplay {
public:
    // Starts the server; Name() stays empty when Xvfb cannot be started.
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // The display's name as DISPLAY takes it (":12"); empty when no server runs.
    const std::string& Name() const { return m_name; }

private:
    void Stop();

    pid_t m_server = -1;
    std::string m_name;
};

} // namespace quortest
