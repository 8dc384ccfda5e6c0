// Where a drop may land and what it leaves behind: the template's drops (QuorPlacing.cpp) and the
// undo tasks they and the turns push.
#pragma once

#include "workbench/document/KxTask.h"

#include <memory>
#include <new>
#include <utility>

namespace quorui {

// A task not yet handed over goes back to task memory.
struct TaskDestroyer {
    void operator()(ITask* task) const { task->Destroy(1); }
};
using TaskHolder = std::unique_ptr<ITask, TaskDestroyer>;

// Null when task memory is out.
template <class T, class... Args> TaskHolder NewTask(Args&&... args) {
    try {
        return TaskHolder(KxTask::New<T>(std::forward<Args>(args)...));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace quorui
