// "Meter View": the workbench's close-up of an instrument's readout. It needs no dialog of its own,
// since every reading is drawn on the instrument itself in 3-D; the command only aims a close-up
// camera at it.
//
// An instrument that offers it lists the command right after "Close-up View" in its context menu and
// gives the equipment both records once, from its constructor. The module does not handle the
// command: the workbench asks the component for its record of the meter-view kind and opens, or
// brings forward, a close-up window aimed by it.
#pragma once

#include "framework/core/KxCloseParam.h"
#include "framework/core/KxProtocol.h"

class KxEquipment;

// Context-menu commands served by the workbench.
inline constexpr int kxCloseUpViewCommand = 42003;
inline constexpr int kxMeterViewCommand = 42102;

// A close-up record: the view direction (from the target towards the eye) and the target offset, both
// in the instrument's frame, the eye's distance from the target, the factor handed to the close-up
// window, and the window's size.
KxCloseParam KxMakeCloseParam(const KxPoint3D& direction, const KxPoint3D& target, int distance,
                              double factor, int width, int height);

// Gives an instrument its "Close-up View" and "Meter View" records.
void KxSetMeterViews(KxEquipment& instrument, const KxCloseParam& closeUp, const KxCloseParam& meterView);

class KxMemoryArchive;

// The rest of an instrument's older (version 1) state record: a flag and, when it is set, the window
// placement of a meter window that no longer exists, read and not used (eleven int32: length, flags,
// show command, the minimum and maximum positions and the normal rectangle).
void KxSkipOlderMeterWindow(KxMemoryArchive& archive);
