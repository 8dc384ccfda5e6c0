// The spool position a solenoid valve's state record holds, after the version, the window flag (with
// the window's state once the valve has its view) and the four kept pressures, read from the valve's
// own snapshot as the undo manager takes it; -1 when there is none.
#pragma once

#include "framework/com/KxCOMObject.h"
#include "framework/core/KxMemoryArchive.h"
#include "framework/cutview/KxCutView.h"
#include "platform/taskmem.h"

namespace valvetest {

inline int SpoolPosition(const KxCOMObject& valve) {
    KxCOMObject asked = valve;
    BYTE* block = nullptr;
    if (FAILED(asked.SaveState(kxSnapshotStateAndPlacement, &block)) || !block) return -1;
    int32_t version = 0, position = -1;
    {
        // The archive writes its header back into the block when it goes.
        KxMemoryArchive archive(block, 0);
        archive.ReadInt(version);
        KxCutView::SkipShownState(archive);
        double pressure = 0.0;
        for (int k = 0; k < 4; ++k)
            archive.ReadDouble(pressure);
        archive.ReadInt(position);
    }
    CoTaskMemFree(block);
    return position;
}

} // namespace valvetest
