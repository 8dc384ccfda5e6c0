// What changed in an equipment since each of the calculator's workers last asked: the modification
// bits (1 fluid structure, 2 values, 8 discrete-control network) and the state-changed mark.
//
// The fluid, discrete-control and electromechanical workers collect at their own pace. Each keeps its
// own pending copy here, so one worker's collection never clears a change another worker has not yet
// seen: a writer's bits reach every worker, and every worker takes what it was given exactly once.
#pragma once

#include <array>
#include <mutex>

class KxModificationFlags {
public:
    enum Reader { fluid, discrete, electromechanical, readerCount };

    KxModificationFlags() = default;
    KxModificationFlags(const KxModificationFlags&) = delete;
    KxModificationFlags& operator=(const KxModificationFlags&) = delete;

    // What some worker has not collected yet.
    unsigned GetValue() const;
    // Every worker's pending bits become bits (the notification words replace, they do not add).
    unsigned SetValue(unsigned bits);
    // Adds bits for every worker in one hold of the lock.
    unsigned OrValue(unsigned bits);
    void SetStateChanged();
    bool IsStateChanged() const;

    // ORs the reader's pending bits into flags, sets changed when its state-changed mark is set, and
    // clears both, all in one hold of the lock.
    void Collect(Reader reader, int& flags, bool& changed);
    // The same without clearing anything: for callers that are none of the workers.
    void Peek(int& flags, bool& changed) const;

private:
    unsigned Union() const;

    mutable std::mutex m_lock;
    std::array<unsigned, readerCount> m_pending{};
    std::array<bool, readerCount> m_stateChanged{};
};
