// A model's cut-away view, created on first demand: by its "Cutaway View" command, or by a state
// record that says the view was shown. The model owns it; the calculator's workers ask for it only
// to push values, which they do only while its window exists and is shown.
#pragma once

#include "framework/core/KxMemoryArchive.h"

#include <atomic>
#include <memory>
#include <string>

template <class View> class KxCutViewHolder {
public:
    // Creates the view, titled with the instance name, when there is none, and shows it. User
    // interface thread.
    void Show(const std::string& name) { Ensure(name).Show(); }
    // The view, if any, takes the new instance name into its title.
    void Rename(const std::string& name) {
        if (!m_view) return;
        m_view->SetInstanceName(name);
        m_view->UpdateTitle();
    }
    // The view while its window exists and is shown; null otherwise. Any thread.
    View* Shown() const {
        View* view = m_published.load();
        return view && view->HasWindow() && view->IsWindowVisible() ? view : nullptr;
    }
    View* Get() const { return m_view.get(); }

    // The window flag (1 while the view is shown) and, when it is set, the view's own record.
    void Store(KxMemoryArchive& archive) const {
        View* shown = Shown();
        archive.WriteInt(shown ? 1 : 0);
        if (shown) shown->SerializeState(archive, true);
    }
    // Reads what Store wrote; a set flag has the view, created first when there is none, read its
    // record. A flag other than 0 and 1 throws the text "Unknown file format!".
    void Load(KxMemoryArchive& archive, const std::string& name) {
        int32_t shown = 0;
        archive.ReadInt(shown);
        if (shown != 0 && shown != 1) throw "Unknown file format!";
        if (shown == 1) Ensure(name).SerializeState(archive, false);
    }

private:
    View& Ensure(const std::string& name) {
        if (!m_view) {
            m_view = std::make_unique<View>();
            m_view->SetInstanceName(name);
            m_published.store(m_view.get());
        }
        return *m_view;
    }

    std::unique_ptr<View> m_view;
    // What the workers read: the view once it exists.
    std::atomic<View*> m_published{nullptr};
};

// The command of the context menus that shows a cut-away view.
inline constexpr int kxCutawayViewCommand = 42101;

// A junction's state record (the manifolds'): version 2, the window flag with the view's record, and
// the last pressure. Another version, or a window flag other than 0 and 1, throws the text "Unknown
// file format!"; the pressure is taken only once the whole record has been read.
template <class View>
void KxSerializeJunctionState(KxMemoryArchive& archive, bool storing, KxCutViewHolder<View>& view,
                              std::atomic<double>& lastPressure, const std::string& name) {
    constexpr int32_t kVersion = 2;
    if (storing) {
        archive.WriteInt(kVersion);
        view.Store(archive);
        archive.WriteDouble(lastPressure.load());
        return;
    }
    KxReadVersion(archive, kVersion);
    view.Load(archive, name);
    double pressure = 0.0;
    archive.ReadDouble(pressure);
    lastPressure.store(pressure);
}

// The junction pressure as the cut-away views show it, in whole psi truncated toward zero; a value
// beyond the int range or not a number shows as the nearest end, or 0.
inline int KxWholePsi(double pressure) {
    if (!(pressure == pressure)) return 0;
    if (pressure >= 2147483647.0) return 2147483647;
    if (pressure <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(pressure);
}
