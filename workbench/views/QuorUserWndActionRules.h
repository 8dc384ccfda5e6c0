// The rules of the 3-D windows' mouse protocol that need no window: the operation-flag bits, the
// modes and cursors, the words the components answer and what a window does with them, the
// click-or-drag threshold, the Esc and Delete keys, the tooltip text and the reading of a selection
// buffer. The window template (QuorUserWndAction) follows them.
#pragma once

#include "framework/core/ComRecords.h"
#include "framework/core/KxProtocol.h"
#include "framework/core/KxUIntArray.h"
#include "workbench/QuorIds.h"

#include <GL/gl.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorui {

// Operation flags of the workbench document: the user action in progress.
constexpr int kOpPlacing = 0x1;
constexpr int kOpDragging = 0x2;
constexpr int kOpLinkCreated = 0x8;
constexpr int kOpRotating = 0x10;
constexpr int kOpLinkEndFollowing = 0x20;
constexpr int kOpMoveablePart = 0x40;
constexpr int kOpPushedPart = 0x80;
constexpr int kOpWirePress = 0x100;
constexpr int kOpWireSelect = 0x200;
constexpr int kOpNodeHighlight = 0x400;
// Something follows the mouse: a pick then skips the selected component.
constexpr int kOpFollowing = kOpPlacing | kOpDragging | kOpLinkEndFollowing;

// Window kinds.
constexpr int kKindWorkbench = kxWorkbenchWindow;
constexpr int kKindCloseUp = kxCloseUpWindow;
constexpr int kKindMeter = kxMeterWindow;
constexpr int kKindFrontPanel = kxFrontPanelWindow;
constexpr int kKindDynamicCloseUp = kxDynamicCloseUpWindow;

// The main frame's modes.
constexpr int kModeSelect = 0;
constexpr int kModeCamera = 1;
constexpr int kModePan = 2;
constexpr int kModeZoom = 3;
constexpr int kModeRotate = 4;
constexpr int kModeZoomRegion = 5;
constexpr int kModeMove = 6;
constexpr int kModeHighlightNodes = 7;
constexpr int kModeSetColor = 8;
// The command that chooses each mode, by mode: the items of the menus and the standard toolbar.
inline constexpr UINT kModeCommands[] = {ID_SELECT, ID_CAMERA,          ID_PAN,
                                         ID_ZOOM,   ID_ROTATE,          ID_ZOOM_REGION,
                                         ID_MOVE,   ID_HIGHLIGHT_NODES, ID_SET_COLOR};

// Cursor resources of the main frame; 0 is the standard arrow.
constexpr int kCursorArrow = 0;
constexpr int kCursorCamera = 159;
constexpr int kCursorPan = 149;
constexpr int kCursorMoveablePart = 194;
constexpr int kCursorCautionPart = 200;
constexpr int kCursorPartKind1 = 193;
constexpr int kCursorPartKind2 = 199;
constexpr int kCursorViewMode = 244;
constexpr int kCursorColorDefault = 254;
constexpr int kCursorSetColor = 257;

// Key flags of the mouse messages.
constexpr UINT MK_LBUTTON = 0x1;
constexpr UINT MK_RBUTTON = 0x2;
constexpr UINT MK_SHIFT = 0x4;
constexpr UINT MK_CONTROL = 0x8;
constexpr UINT MK_MBUTTON = 0x10;

// Virtual keys the windows handle.
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_S = 'S';

// The hit test of a cursor request over the client area.
constexpr UINT HTCLIENT = 1;

// The cursor of a mode other than Select; the arrow for Select and unknown modes.
int ModeCursor(int mode);
// The cursor a part asks for (IComponent2::GetCursorKind); 0 when it asks for none.
int PartCursor(int cursorKind);

// |dx| + |dy| beyond 4 pixels from the press starts a drag.
bool IsDragDistance(const POINT& press, const POINT& point);
// Draw mode of a pick: 1 while something follows the mouse (it skips itself), else 2.
int PickDrawMode(int operationFlags);
// Where a press picks: where the mouse last came to rest (rest), whose part the cursor and the tip
// show, when the press lies within a click's shake of it; else where the press is.
POINT PressPickPoint(const POINT& press, const std::optional<POINT>& rest);

// What a window does with the word a component answered to a left press.
enum class PressReaction {
    linkCreated,
    linkCreatedFromDialog,
    dragHose,
    createOrMoveWire,
    selectOrMoveWire,
    selectComponent,
    moveablePart,
    cautionPart,
    pushingPart,
    openedWindow,
    other,
};
PressReaction ReactionToPress(const std::string& word);

// The single-character words of a target that accepted a drop.
bool IsDropAccepted(const std::string& word);
// Code 8: a wire was attached, the move task is marked.
bool IsWireDrop(const std::string& word);
// The words that refuse a connection (the selection is cleared and the drag flag toggled).
bool IsConnectionRefused(const std::string& word);
// kxSetSelectedObject, one separator, then the index path; false for any other word.
bool ParseSelectedObject(const std::string& word, KxUIntArray& path);

// A piece put down (a new one or one dragged, not a line's end).
bool IsPieceDrop(int operationFlags);
// Where a component put down at a point lands: on the target under the point, which took it (its
// SnapToTerminal answered 1); on the floor, nothing being under the point and the component standing
// there; otherwise nowhere, and the drop is refused. The piece led over the point and its drop there
// both follow this answer, so that a click is refused exactly where the piece shows it. A target that
// took it may still refuse the drop; the work bench then shows the place taken itself.
enum class Landing { onTarget, onFloor, refused };
Landing LandingOf(bool hit, int snapped, bool standsOnFloor);
// The flags a piece that no target leads moves with: the mouse's, and kxPlaceTakenFlag where its
// drop would be refused. A line's end shows nothing of it.
int LeadFlags(UINT mouseFlags, int operationFlags, Landing landing);

// The branch of the mouse-move handler in Select mode: the first that applies to the flags.
enum class MoveStep { placeOnBench, wireDrag, dragPart, checkDragStart, none };
MoveStep StepOfMove(int operationFlags);
// The branch of the left-release handler in Select mode: the first that applies to the flags.
enum class ReleaseStep {
    dropPlaced,
    dropDragged,
    linkCreated,
    moveablePart,
    pushedPart,
    wirePress,
    wireSelect,
    dropLinkEnd,
    none
};
ReleaseStep StepOfRelease(int operationFlags);

// What Esc does, given the flags and the main frame's mode.
enum class EscapeStep { deletePlaced, deleteLink, leaveMode, clearSelection, none };
EscapeStep StepOfEscape(int operationFlags, int mode);
// Delete deletes nothing in Highlight Nodes.
bool DeleteAllowed(int operationFlags);

// The text a tooltip shows for a component's answer: the first line, then ": " and the second line
// when there is one. False for "No_ToolTip" (the text is left as it was).
bool ToolTipText(const std::string& answer, std::string& text);
// The status bar's line while a new line's end is led: format's two "%s" become the line's name and
// where it started, from its body's tooltip answer (the name, then the terminal it is in). Empty
// when the answer names no start.
std::string PendingLineText(const std::string& format, const std::string& answer);
// The status bar's line after a click that did not end the led line: format's first "%s" becomes
// what the click fell on (place), the other two as PendingLineText has them. Empty when the answer
// names no start.
std::string MissedLineText(const std::string& format, const std::string& place, const std::string& answer);
// Copies at most size - 1 characters and the terminating zero.
void CopyToolTipText(const std::string& text, char* buffer, size_t size);

// What a part under the pointer is to a press with nothing led: a free port or jack; a port with
// a hose in it; a control (a part that is no terminal: a switch, knob, lever, button or display); the
// body of a line or of what plugs into a port (a wire's tube, a hose, a manifold); a wire's plug or
// a jack that holds one, which stands for it; else none (a body).
enum class PartUse { none, freeTerminal, takenTerminal, control, line, plug };
// Whether the nearest part hit gives the press to a part behind it that takes it.
bool YieldsPress(PartUse front);
// Whether a part behind the nearest one takes the press from it: a free port or jack from any line,
// plug or taken port in front; a control from any of them but a plug, which stands on its device's
// face among the device's controls (the time-delay relay's display lies round its jacks); a plug, or
// a jack that holds one, from a line (a wire lying over it), where a click stacks a wire on the plug.
bool PressTakenFrom(PartUse front, PartUse behind);
// While a line's end is led and no free terminal it fits is within reach, whether a part behind the
// nearest one takes the end: a plug, or a jack that holds one, behind a line, where the end stacks
// on the plug.
bool StacksBehind(PartUse front, PartUse behind);

// The nearest record of a selection buffer.
struct HitRecord {
    const GLuint* names = nullptr;
    GLuint nameCount = 0;
    double depth = 1.0;
};
// The record with the smallest minimum depth below 1.0, the earlier one at equal depths, from the
// hits records of buffer (words long). Only records whose first name is one of the components
// (below componentCount) count. Reads nothing past the buffer: a record that does not fit ends
// the reading. False when no record counts.
bool NearestHit(const GLuint* buffer, size_t words, GLint hits, GLuint componentCount, HitRecord& nearest);
// Every record of the buffer whose first name is one of the components, in buffer order; the
// reading stops as NearestHit's does.
std::vector<HitRecord> HitRecords(const GLuint* buffer, size_t words, GLint hits, GLuint componentCount);
// The same reading, but the nearest record that takes is chosen before any nearer one that does not:
// while a line's end is led, a free terminal it fits takes the press before a plug or line drawn in
// front of it. Without such a record, the nearest one. The selection mode hits what lies behind as
// well, so a terminal hidden behind a neighbour's plug stays within reach wherever it projects.
bool PreferredHit(const GLuint* buffer, size_t words, GLint hits, GLuint componentCount,
                  const std::function<bool(const HitRecord&)>& takes, HitRecord& chosen);
// The same, but a taking record is preferred only when the nearest record yields: with no line led,
// a free port behind a neighbour's plug takes the press where that plug is the nearest thing hit,
// while an equipment's body in front keeps it. An empty yields lets every record yield.
bool PreferredHit(const GLuint* buffer, size_t words, GLint hits, GLuint componentCount,
                  const std::function<bool(const HitRecord&)>& takes,
                  const std::function<bool(const HitRecord&)>& yields, HitRecord& chosen);

} // namespace quorui
