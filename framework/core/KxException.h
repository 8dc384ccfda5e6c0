// The framework's error, thrown by pointer and caught as a pointer:
//     throw new KxException(2);
//     catch (KxException* e) { int32_t code = e->GetCode(); e->Delete(); ... }
// It carries only its code; each catcher chooses its reaction by the code.
#pragma once

#include <cstdint>

class KxException {
public:
    enum Code : int32_t {
        noMainWindow = 0,
        notImplemented = 1,
        outOfMemory = 2,
        badCameraDistance = 3,
        serverMissing = 8,
        alreadyRunning = 17,
        interfaceMissing = 18,
    };

    explicit KxException(int32_t code) : m_code(code) {}
    int32_t GetCode() const { return m_code; }
    // The catcher ends the exception's life.
    void Delete() { delete this; }

private:
    ~KxException() = default;

    int32_t m_code;
};
