// What a user sees wrong in a window's controls: a text that does not fit its control (a label, a
// button, a group's title, an edit box's text, a list's entry), a control reaching beyond the
// window, and two controls that overlap (a group box only around what it frames). Each fault is
// one line naming the controls by class and text.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace apptest {

std::vector<std::string> LayoutFaults(const QWidget& window);

} // namespace apptest
