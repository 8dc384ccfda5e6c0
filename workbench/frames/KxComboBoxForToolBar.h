// The drop-down list of a toolbar (the Default Colors list): a list in the toolbar's small font,
// "MS Sans Serif" 10 pixels high of normal weight, or the nearest sans-serif face.
#pragma once

#include <QComboBox>

class KxComboBoxForToolBar : public QComboBox {
public:
    explicit KxComboBoxForToolBar(QWidget* parent = nullptr);
};
