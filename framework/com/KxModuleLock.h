// What keeps a module loaded: each live COM object of the module, each LockServer(TRUE) of a client
// and each reference a client holds on the module's class factory. Every module has its own count.
#pragma once

class KxModuleLock {
public:
    KxModuleLock() { Lock(); }
    ~KxModuleLock() { Unlock(); }
    KxModuleLock(const KxModuleLock&) = delete;
    KxModuleLock& operator=(const KxModuleLock&) = delete;

    static void Lock();
    static void Unlock();
    // 0 when the module may be unloaded.
    static long GetCount();
};
