// An equipment whose terminals share a name, two jacks "Terminal (+)" or two ports "Motor Port",
// ends each such terminal's name, and so its tip and the tip of a line on it, with the words that
// tell it from the others (TerminalSuffix): "Terminal (+) SOL 2", "Motor Port A".
#pragma once

#include "framework/core/KxUIntArray.h"

#include <string>

template <class Base> class KxTerminalsNamedApart : public Base {
public:
    using Base::Base;

    void GetTerminalName(int terminal, std::string& name) override {
        Base::GetTerminalName(terminal, name);
        AppendSuffix(terminal, name);
    }
    void GetToolTipText(KxUIntArray path, std::string& text) override {
        // The part is the path's second name, whatever the pick found inside it.
        const int part = path.size() >= 2 ? static_cast<int>(path[1]) : 0;
        Base::GetToolTipText(path, text);
        AppendSuffix(part, text);
    }

protected:
    // The words for a terminal (numbered from 1); empty where its name is its own.
    virtual std::string TerminalSuffix(int terminal) const = 0;

private:
    void AppendSuffix(int terminal, std::string& text) const {
        if (terminal < 1 || terminal > this->GetTerminalCount()) return;
        const std::string suffix = TerminalSuffix(terminal);
        if (!suffix.empty()) text += " " + suffix;
    }
};
