// The on/off sub-part. The calculator's workers read the state while the user clicks, so the state
// lives in its own critical variable.
#pragma once

#include "framework/core/KxCriticalVariable.h"
#include "framework/equipment/KxSubPart.h"

class KxSwitch : public KxSubPart {
public:
    explicit KxSwitch(KxGraphicObject* owner) : KxSubPart(owner) {}

    // Shows the current state.
    virtual void UpdateAppearance() = 0;

    int GetState() const { return m_state.GetValue(); }
    void SetState(int state) { m_state.SetValue(state); }

    // Both toggle: a plain switch toggles once per click (the equipment consumes its word), a
    // pushbutton that keeps the part in hand on the press is toggled back on the release.
    void OnButtonDown(int flags, const POINT& screen, const KxPoint3D& hit, const KxUIntArray& pickPath,
                      std::string& action, int windowKind) override;
    void OnButtonUp(int flags, const KxPoint3D& hit, std::string& action) override;
    // int32 version 1, then the state. Another version throws the text "Unknown file format!" and
    // leaves the state as it was.
    void SerializeState(KxMemoryArchive& archive, bool storing) override;

protected:
    // State 1 when it was 0, else 0, in one hold of the lock; then the appearance follows.
    void Toggle(std::string& action);

    KxCriticalVariable<int> m_state;
};
