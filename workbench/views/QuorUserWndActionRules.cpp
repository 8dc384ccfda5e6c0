/*
 * Decides what the mouse protocol does next from plain values: operation flags, the words a
 * pressed or dropped-on component answers with, client points and a selection hit buffer. Nothing
 * here holds state; results go back as enum values, strings or hit records. Several operation
 * flags can be set at once, so the order of tests in the step functions settles which one wins. A
 * landing feeds the flags of a led piece, and hit records are first parsed, then ranked by depth
 * and by the caller's predicates.
 */
#include "workbench/views/QuorUserWndActionRules.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace quorui {
namespace {

// Indexed by the mode number, so an entry's position matters: a new mode needs its cursor at
// exactly its own index.
constexpr std::array<int, 9> kModeCursors = {kCursorArrow, kCursorCamera, kCursorPan,     162, 161, 184,
                                             197,          253,           kCursorSetColor};

constexpr std::pair<const char*, PressReaction> kPressWords[] = {
    {kxLinkCreated, PressReaction::linkCreated},
    {kxLinkCreatedFromDialog, PressReaction::linkCreatedFromDialog},
    {kxDragHose, PressReaction::dragHose},
    {kxCreateOrMoveWire, PressReaction::createOrMoveWire},
    {kxSelectOrMoveWire, PressReaction::selectOrMoveWire},
    {kxSelectComponent, PressReaction::selectComponent},
    {kxMoveablePart, PressReaction::moveablePart},
    {kxCautionPart, PressReaction::cautionPart},
    {kxPushingPart, PressReaction::pushingPart},
    {kxOpenedWindow, PressReaction::openedWindow},
};

// Searched from the top, and the first entry with a set bit wins. With kOpDragging and
// kOpWirePress both set, the release is dropDragged, not wirePress, so reordering entries changes
// what a release does.
constexpr std::pair<int, ReleaseStep> kReleaseSteps[] = {
    {kOpPlacing, ReleaseStep::dropPlaced},      {kOpDragging, ReleaseStep::dropDragged},
    {kOpLinkCreated, ReleaseStep::linkCreated}, {kOpMoveablePart, ReleaseStep::moveablePart},
    {kOpPushedPart, ReleaseStep::pushedPart},   {kOpWirePress, ReleaseStep::wirePress},
    {kOpWireSelect, ReleaseStep::wireSelect},   {kOpLinkEndFollowing, ReleaseStep::dropLinkEnd},
};

// The word, its separator, then the path.
constexpr size_t kSelectedObjectPrefix = sizeof(kxSetSelectedObject);
constexpr double kMaxDepth = 4294967295.0;
// Name count, minimum and maximum depth.
constexpr size_t kRecordHeader = 3;

} // namespace

int ModeCursor(int mode) {
    if (mode < 0 || mode >= static_cast<int>(kModeCursors.size())) return kCursorArrow;
    return kModeCursors[static_cast<size_t>(mode)];
}

int PartCursor(int cursorKind) {
    if (cursorKind == 1) return kCursorPartKind1;
    if (cursorKind == 2) return kCursorPartKind2;
    return kCursorArrow;
}

// Adds the horizontal and vertical distances instead of measuring the diagonal. An offset of (3,
// 1) gives 4 and is still a click; (3, 2) gives 5 and is a drag.
bool IsDragDistance(const POINT& press, const POINT& point) {
    const long distance =
        std::labs(static_cast<long>(point.x) - press.x) + std::labs(static_cast<long>(point.y) - press.y);
    return distance > 4;
}

// With the rest at (10, 10), a press at (12, 11) is 3 away and picks at the rest point; a press at
// (13, 12) is 5 away and picks where it went down. Without a rest point the press itself is used.
POINT PressPickPoint(const POINT& press, const std::optional<POINT>& rest) {
    return rest && !IsDragDistance(*rest, press) ? *rest : press;
}

int PickDrawMode(int operationFlags) {
    return (operationFlags & kOpFollowing) ? 1 : 2;
}

PressReaction ReactionToPress(const std::string& word) {
    for (const auto& [text, reaction] : kPressWords)
        if (word == text) return reaction;
    return PressReaction::other;
}

bool IsDropAccepted(const std::string& word) {
    return word == kxAttached || word == kxAttachedWire;
}

bool IsWireDrop(const std::string& word) {
    return word == kxAttachedWire;
}

bool IsConnectionRefused(const std::string& word) {
    return word == kxLinkAlreadyConnected || word == kxConnectionNotValid;
}

// On a match the path is always replaced, with an empty one when nothing follows the separator. On
// false it keeps its old value.
bool ParseSelectedObject(const std::string& word, KxUIntArray& path) {
    if (word.rfind(kxSetSelectedObject, 0) != 0) return false;
    path =
        KxUIntArray(word.size() > kSelectedObjectPrefix ? std::string_view(word).substr(kSelectedObjectPrefix)
                                                        : std::string_view());
    return true;
}

// A wire being dragged carries kOpDragging together with kOpWirePress, so the dragging bit alone
// does not prove that a piece is led; the link and wire bits must be clear as well.
bool IsPieceDrop(int operationFlags) {
    return (operationFlags & (kOpPlacing | kOpDragging)) &&
           !(operationFlags & (kOpLinkCreated | kOpLinkEndFollowing | kOpWirePress | kOpWireSelect));
}

// A hit that does not snap is refused even if the component could stand on the floor: the floor
// counts only when nothing was hit. Of the snap results only 1 means accepted.
Landing LandingOf(bool hit, int snapped, bool standsOnFloor) {
    if (hit) return snapped == 1 ? Landing::onTarget : Landing::refused;
    return standsOnFloor ? Landing::onFloor : Landing::refused;
}

// Only a refused piece gets the extra flag; a refused line end or wire leaves the mouse flags as
// they came.
int LeadFlags(UINT mouseFlags, int operationFlags, Landing landing) {
    const int flags = static_cast<int>(mouseFlags);
    return landing == Landing::refused && IsPieceDrop(operationFlags) ? flags | kxPlaceTakenFlag : flags;
}

// Placing and a following link end come before dragging, so the wire bit matters only for a plain
// drag. A pushed part is tested last and only keeps a new drag from starting.
MoveStep StepOfMove(int operationFlags) {
    if (operationFlags & (kOpPlacing | kOpLinkEndFollowing)) return MoveStep::placeOnBench;
    if (operationFlags & kOpDragging)
        return (operationFlags & kOpWirePress) ? MoveStep::wireDrag : MoveStep::placeOnBench;
    if (operationFlags & kOpMoveablePart) return MoveStep::dragPart;
    if (!(operationFlags & kOpPushedPart)) return MoveStep::checkDragStart;
    return MoveStep::none;
}

ReleaseStep StepOfRelease(int operationFlags) {
    for (const auto& [bits, step] : kReleaseSteps)
        if (operationFlags & bits) return step;
    return ReleaseStep::none;
}

// A placement or link in progress is ended before the mode is looked at, so in another mode Esc
// deletes it first and leaves the mode only when pressed again without those flags. In Select mode
// a running drag makes Esc do nothing.
EscapeStep StepOfEscape(int operationFlags, int mode) {
    if (operationFlags & kOpPlacing) return EscapeStep::deletePlaced;
    if (operationFlags & (kOpLinkCreated | kOpLinkEndFollowing)) return EscapeStep::deleteLink;
    if (mode != kModeSelect) return EscapeStep::leaveMode;
    if (!(operationFlags & kOpDragging)) return EscapeStep::clearSelection;
    return EscapeStep::none;
}

bool DeleteAllowed(int operationFlags) {
    return !(operationFlags & kOpNodeHighlight);
}

// "Pump\nOff" becomes "Pump: Off", while "Pump\n" and "Pump" both give "Pump". When the answer
// asks for no tip, text is left untouched.
bool ToolTipText(const std::string& answer, std::string& text) {
    if (answer == kxNoToolTip) return false;
    const size_t split = answer.find('\n');
    text = answer.substr(0, split);
    if (split == std::string::npos) return true;
    const std::string second = answer.substr(split + 1);
    if (!second.empty()) text += ": " + second;
    return true;
}

// Fills the first two "%s" with the two parts of the answer, split at its first line break. An
// answer without a second part gives an empty string, which means there is nothing to show.
std::string PendingLineText(const std::string& format, const std::string& answer) {
    const size_t lineEnd = answer.find('\n');
    if (lineEnd == std::string::npos || lineEnd + 1 >= answer.size()) return {};
    std::string text = format;
    size_t from = 0;
    for (const std::string& value : {answer.substr(0, lineEnd), answer.substr(lineEnd + 1)}) {
        const size_t at = text.find("%s", from);
        if (at == std::string::npos) break;
        text.replace(at, 2, value);
        // Searching on behind the inserted value keeps a "%s" inside it from being filled: "%s to
        // %s" with "a%s\nb" gives "a%s to b".
        from = at + value.size();
    }
    return text;
}

// The first "%s" takes the place and only the text after it goes to PendingLineText, so a "%s"
// within the place is never filled. "%s: %s, %s" with "floor" and "A\nB" gives "floor: A, B".
std::string MissedLineText(const std::string& format, const std::string& place, const std::string& answer) {
    const size_t at = format.find("%s");
    if (at == std::string::npos) return PendingLineText(format, answer);
    const std::string rest = PendingLineText(format.substr(at + 2), answer);
    return rest.empty() ? std::string() : format.substr(0, at) + place + rest;
}

// Cuts the text to leave room for the terminator: "Valve" in a buffer of 4 becomes "Val". A size
// of 0 writes nothing, since size - 1 would wrap round.
void CopyToolTipText(const std::string& text, char* buffer, size_t size) {
    if (size == 0) return;
    const size_t length = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

bool YieldsPress(PartUse front) {
    return front == PartUse::line || front == PartUse::plug || front == PartUse::takenTerminal;
}

// A line gives way to a plug, a free terminal or a control behind it; a taken terminal to a free
// terminal or a control; a plug only to a free terminal.
bool PressTakenFrom(PartUse front, PartUse behind) {
    if (!YieldsPress(front)) return false;
    if (behind == PartUse::plug) return front == PartUse::line;
    return behind == PartUse::freeTerminal || (behind == PartUse::control && front != PartUse::plug);
}

bool StacksBehind(PartUse front, PartUse behind) {
    return front == PartUse::line && behind == PartUse::plug;
}

bool NearestHit(const GLuint* buffer, size_t words, GLint hits, GLuint componentCount, HitRecord& nearest) {
    return PreferredHit(buffer, words, hits, componentCount, {}, nearest);
}

// The records keep pointers to their names inside buffer, so they must not be used after it is
// refilled or freed. A negative hit count, OpenGL's sign of an overflowed selection buffer, gives
// an empty list.
std::vector<HitRecord> HitRecords(const GLuint* buffer, size_t words, GLint hits, GLuint componentCount) {
    std::vector<HitRecord> records;
    size_t at = 0;
    for (GLint record = 0; record < hits; ++record) {
        if (words - at < kRecordHeader) break;
        const GLuint count = buffer[at];
        // The header check before this keeps the unsigned subtraction from wrapping. A record
        // whose names would run past the buffer ends the parsing, and those read before it are
        // kept.
        if (count > words - at - kRecordHeader) break;
        const double depth = buffer[at + 1] / kMaxDepth;
        const bool named = count > 0 && buffer[at + kRecordHeader] < componentCount;
        // Moves on before the filter, so a skipped record still leads to the next one. A record
        // with 2 names at 0 moves this to 5, and its names start at 5 - 2 = 3.
        at += kRecordHeader + count;
        if (named && depth < 1.0) records.push_back(HitRecord{buffer + at - count, count, depth});
    }
    return records;
}

// With depths 0.2, 0.6, 0.4 and 0.1, of which takes accepts 0.6 and 0.4, the choice goes 0.2, 0.6,
// 0.4 and stays there. An empty takes leaves plain nearest-first, and chosen is unchanged when
// false is returned.
bool PreferredHit(const GLuint* buffer, size_t words, GLint hits, GLuint componentCount,
                  const std::function<bool(const HitRecord&)>& takes, HitRecord& chosen) {
    bool found = false;
    bool taken = false;
    for (const HitRecord& candidate : HitRecords(buffer, words, hits, componentCount)) {
        const double depth = candidate.depth;
        // A taking record beats every other; among records of one kind the nearer, the earlier at
        // equal depths.
        if (taken && depth >= chosen.depth) continue;
        const bool takesThis = takes && takes(candidate);
        if (found && !takesThis && (taken || depth >= chosen.depth)) continue;
        chosen = candidate;
        found = true;
        taken = takesThis;
    }
    return found;
}

// The nearest record keeps the hit unless yields lets it go; only then does takes get a say. If
// takes accepts nothing, the second pass ends at the same nearest record.
bool PreferredHit(const GLuint* buffer, size_t words, GLint hits, GLuint componentCount,
                  const std::function<bool(const HitRecord&)>& takes,
                  const std::function<bool(const HitRecord&)>& yields, HitRecord& chosen) {
    if (!yields) return PreferredHit(buffer, words, hits, componentCount, takes, chosen);
    if (!PreferredHit(buffer, words, hits, componentCount, {}, chosen)) return false;
    if (!yields(chosen)) return true;
    return PreferredHit(buffer, words, hits, componentCount, takes, chosen);
}

} // namespace quorui
