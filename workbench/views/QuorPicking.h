// What a press or a tip names in a 3-D window: the selection pass over the document's components
// and the rules that choose among its records. The tooltip, the press, the drop and the camera's
// aim all pick here, so that a tip names what a press at that point acts on.
#pragma once

#include "framework/com/KxCOMObject.h"
#include "framework/core/KxPoint3D.h"
#include "framework/core/KxUIntArray.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/views/KxSelection.h"
#include "workbench/views/QuorUserWndActionRules.h"

#include <GL/gl.h>

#include <vector>

class KxCamera;

namespace quorui {

// Viewport, accumulation buffer, depth buffer, fog, lighting, pixel mode, polygon stipple: what a
// selection or feedback pass changes and gives back.
constexpr GLbitfield kPickAttributes = 0x0BF0;

// The matrices of one window as they stand on the current context.
struct ViewMatrices {
    GLint viewport[4] = {0, 0, 0, 0};
    GLdouble modelView[16] = {};
    GLdouble projection[16] = {};

    void Read();
    bool Unproject(double x, double y, double depth, KxPoint3D& out) const;
};

// The component that drew the part a pick path names (the top-level one or a child down the path)
// and the part's number in it, 0 for the component's body.
struct PickedPart {
    KxCOMObject owner;
    int part = 0;
};
PickedPart PartOfPath(const KxCOMObject& top, const KxUIntArray& path);

// The terminal type of a component's part (kxNoTerminalType for a part that is none); the active
// part is left as it was.
int TerminalTypeOf(const KxCOMObject& owner, int part);

// What the part a record names is to a press.
PartUse UseOfPart(const KxCOMObject& top, const HitRecord& record);

// A jack with a wire's plug in it stands for that plug: the nearest record of a plug (or its
// socket) whose stack sits in the terminal the chosen record names; else the chosen record.
HitRecord PlugInTerminal(const QuorDoc::ComponentList& components, const std::vector<HitRecord>& records,
                         const HitRecord& chosen);

// While a line's end is led, a jack that holds another wire's plug stands for that plug wherever
// the jack shows: a jack takes one plug, and wires share it by stacking on the plug in it. The
// selection then names the plug as its own pick would.
void PlugInTakenJack(const QuorDoc::ComponentList& components, const KxCOMObject& led,
                     KxSelection& selection);
// The selection that names a jack holding a wire's plug (not one of except's) comes to name that
// plug as the plug's own pick would; true then, else false with the selection untouched.
bool NamePlugInJack(const QuorDoc::ComponentList& components, KxSelection& selection,
                    const KxCOMObject& except);

// The selection comes to name the wire's plug (terminal 1 or 2) as the plug's own pick would; false
// for another terminal or a plug that hangs on no component of the list.
bool NamePlug(const QuorDoc::ComponentList& components, const KxCOMObject& plug, int plugTerminal,
              KxSelection& selection);
// While a wire's end is led, another wire's tube where it rises out of one of its plugs (the hit
// point above the plug, within a cone as wide as it is high) stands for that plug: the tip names it
// and a click stacks the led end on it, as on the plug. True when the selection came to name it.
bool NamePlugUnderTube(const QuorDoc::ComponentList& components, const KxCOMObject& led, const KxPoint3D& hit,
                       KxSelection& selection);

// The line whose end follows the mouse (a new one led, or an end dragged); empty when none.
KxCOMObject LedLineEnd(QuorDoc& document);

// The record a pick names among the hits records of a selection buffer (words long) of the
// components' pass: with led, the line whose end the mouse leads (empty when none); selecting, a
// press in the select mode with nothing going on. A jack that holds a plug gives the plug's record.
// False when no record names a component.
bool ChooseHit(const QuorDoc::ComponentList& components, const GLuint* buffer, size_t words, GLint hits,
               const KxCOMObject& led, bool selecting, HitRecord& chosen);

// One pick of a window whose projection and model-view are current: the point in client pixels
// (y downwards), the window's pixel ratio, its camera, the main frame's mode and the offset the
// press was taken with (the hit point is unprojected there).
struct PickRequest {
    POINT point{0, 0};
    double pixelRatio = 1.0;
    const KxCamera* camera = nullptr;
    int frameMode = kModeSelect;
    POINT offset{0, 0};
};
// 1 and a filled selection when a component lies under the point; else 0, selection untouched.
int PickAt(QuorDoc& document, const PickRequest& request, KxSelection& selection);

} // namespace quorui
