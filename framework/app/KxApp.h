// The application base of every deliverable. A module's application object is constructed when the
// module is loaded; InitInstance runs right after the module's own set-up and ExitInstance just before
// it is unloaded. This is the part of the base that module loading needs; language, options, help and
// the application menu build on it.
#pragma once

#include "platform/types.h"

class KxApp {
public:
    KxApp() = default;
    KxApp(const KxApp&) = delete;
    KxApp& operator=(const KxApp&) = delete;
    virtual ~KxApp() = default;

    // FALSE stops the deliverable from starting.
    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }
};
