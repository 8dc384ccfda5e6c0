// The cut-away view a model owns: made on the first "Cutaway View" command, or when a state record
// says it was open, and kept until the model goes (closing the window keeps the view, and showing it
// again opens a new window). The model pushes its values only into a shown window.
//
// Threads: Show, SetInstanceName and the state record run on the user interface thread; Shown is
// asked by the calculator's workers from the model's Integrate.
#pragma once

#include "framework/cutview/KxCutView.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class KxMemoryArchive;

class KxCutAway {
public:
    // The context command that opens the view.
    static constexpr int command = 42101;

    using Factory = std::function<std::unique_ptr<KxCutView>()>;
    explicit KxCutAway(Factory make) : m_make(std::move(make)) {}
    ~KxCutAway();
    KxCutAway(const KxCutAway&) = delete;
    KxCutAway& operator=(const KxCutAway&) = delete;

    // Shows the view under the component's name when the command is "Cutaway View"; false for any
    // other command.
    bool OnCommand(int command, const std::string& instanceName);
    void SetInstanceName(const std::string& name);

    // The view while its window is shown, else null.
    template <class View> View* Shown() const {
        KxCutView* view = m_view.load();
        return view && view->IsWindowVisible() ? static_cast<View*>(view) : nullptr;
    }
    // The view once made, else null. User interface thread.
    template <class View> View* Get() const { return static_cast<View*>(m_owned.get()); }

    // The window flag (1 once the view exists) and then the view's window state.
    void Store(KxMemoryArchive& archive) const;
    // The same, read: a flag of 1 makes the view and restores its window; a flag other than 0 and 1
    // throws the text "Unknown file format!".
    void Load(KxMemoryArchive& archive);

private:
    KxCutView& Make();

    Factory m_make;
    std::unique_ptr<KxCutView> m_owned;
    std::atomic<KxCutView*> m_view{nullptr};
};
