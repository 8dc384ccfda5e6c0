/*
 * Flips a two-valued state on mouse events and saves or restores it, refreshing the appearance
 * after each change.
 */
#include "framework/parts/KxSwitch.h"

#include "framework/core/KxMemoryArchive.h"

namespace {

constexpr int32_t kStateVersion = 1;

} // namespace

void KxSwitch::OnButtonDown(int, const POINT&, const KxPoint3D&, const KxUIntArray&, std::string& action,
                            int) {
    Toggle(action);
}

void KxSwitch::OnButtonUp(int, const KxPoint3D&, std::string& action) {
    Toggle(action);
}

void KxSwitch::Toggle(std::string& action) {
    // One hold covers both the read and the write, so two toggles cannot start from the same
    // value. The appearance is updated after the unlock.
    m_state.Lock();
    m_state.SetValue(m_state.GetValue() == 0 ? 1 : 0);
    m_state.Unlock();
    UpdateAppearance();
    action = kxGraphicAndValuesModified;
}

void KxSwitch::SerializeState(KxMemoryArchive& archive, bool storing) {
    if (storing) {
        archive.WriteInt(kStateVersion).WriteInt(GetState());
        return;
    }
    int32_t version = 0;
    archive.ReadInt(version);
    if (version != kStateVersion) throw "Unknown file format!";
    int32_t state = 0;
    archive.ReadInt(state);
    SetState(state);
    // SetState only stores the value, so the restored state must be shown explicitly.
    UpdateAppearance();
}
