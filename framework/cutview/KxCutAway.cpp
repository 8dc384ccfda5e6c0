/*
 * Makes a view on demand and holds it through two pointers: m_owned keeps it alive, and the atomic
 * m_view lets Shown find it from other threads. m_view is set only once the view is fully built.
 */
#include "framework/cutview/KxCutAway.h"

#include "framework/core/KxMemoryArchive.h"

// The body runs before m_owned deletes the view, so m_view no longer points at it by then.
KxCutAway::~KxCutAway() {
    m_view = nullptr;
}

KxCutView& KxCutAway::Make() {
    if (!m_owned) {
        m_owned = m_make();
        m_view = m_owned.get();
    }
    return *m_owned;
}

// The name is set first because a new window takes its title while it is created; UpdateTitle
// afterwards serves a window that was already open.
bool KxCutAway::OnCommand(int chosen, const std::string& instanceName) {
    if (chosen != command) return false;
    KxCutView& view = Make();
    view.SetInstanceName(instanceName);
    view.Show();
    view.UpdateTitle();
    return true;
}

void KxCutAway::SetInstanceName(const std::string& name) {
    if (!m_owned) return;
    m_owned->SetInstanceName(name);
    m_owned->UpdateTitle();
}

void KxCutAway::Store(KxMemoryArchive& archive) const {
    archive.WriteInt(m_owned ? 1 : 0);
    if (m_owned) m_owned->SerializeState(archive, true);
}

void KxCutAway::Load(KxMemoryArchive& archive) {
    int32_t shown = 0;
    archive.ReadInt(shown);
    if (shown != 0 && shown != 1) throw "Unknown file format!";
    if (shown != 1) return;
    // A record that fails part way leaves a view made but no window opened from it.
    if (m_owned) {
        m_owned->SerializeState(archive, false);
        return;
    }
    // Held locally until the record is read: if SerializeState throws, this view is destroyed and
    // both members stay null.
    std::unique_ptr<KxCutView> view = m_make();
    view->SerializeState(archive, false);
    m_owned = std::move(view);
    m_view = m_owned.get();
}
