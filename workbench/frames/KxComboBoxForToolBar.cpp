/*
 * Sets the list's font once, at construction; the size is in pixels, so the screen's DPI does not
 * change it.
 */
#include "workbench/frames/KxComboBoxForToolBar.h"

namespace {

constexpr char kFace[] = "MS Sans Serif";
constexpr int kHeight = 10;

} // namespace

KxComboBoxForToolBar::KxComboBoxForToolBar(QWidget* parent) : QComboBox(parent) {
    QFont small(kFace);
    small.setStyleHint(QFont::SansSerif);
    small.setPixelSize(kHeight);
    small.setWeight(QFont::Normal);
    setFont(small);
}
