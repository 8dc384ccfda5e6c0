// The About box of the stopwatch: its picture and version.
#pragma once

#include "framework/app/KxDlg.h"

class KxStopWatchAboutDlg : public KxDlg {
public:
    explicit KxStopWatchAboutDlg(QWidget* parent);
    BOOL OnInitDialog() override;
};
