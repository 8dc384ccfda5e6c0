#include "workbench/views/QuorPicking.h"

#include "framework/core/KxException.h"
#include "framework/core/KxProtocol.h"
#include "platform/exceptions.h"
#include "workbench/views/KxCamera.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <numbers>

namespace quorui {
namespace {

// The pick region and the selection buffer; a buffer that overflows is tried again four times as
// large, up to the last size.
constexpr double kPickRegion = 2.0;
constexpr size_t kSelectBufferWords = 256;
constexpr size_t kMaxSelectBufferWords = 65536;

// A component's part as a terminal: its type and, for a port or jack, what is linked to it.
struct PartTerminal {
    int type = kxNoTerminalType;
    KxCOMObject partner;
    int partnerTerminal = -1;
};

// The part's terminal asked through the component's active part, which is left as it was.
PartTerminal TerminalOfPart(KxCOMObject owner, int part) {
    int previous = 0;
    owner.GetActivePart(previous);
    owner.SetActivePart(part);
    PartTerminal terminal;
    owner.GetActiveTerminalType(terminal.type);
    if (terminal.type == kxHydraulicPortType || terminal.type == kxBananaType) {
        int linkKind = 0;
        owner.GetTerminalLink(terminal.partner, terminal.partnerTerminal, linkKind);
    }
    owner.SetActivePart(previous);
    return terminal;
}

KxUIntArray PathOf(const HitRecord& record) {
    KxUIntArray path;
    path.assign(record.names, record.names + record.nameCount);
    return path;
}

} // namespace

namespace {

// Whether the record names a part of the line (its plug, its tube) or a jack that holds its plug.
bool HoldsLine(const KxCOMObject& top, const HitRecord& record, const KxCOMObject& line) {
    const PickedPart picked = PartOfPath(top, PathOf(record));
    if (picked.owner == line) return true;
    return picked.part != 0 && !picked.owner.IsWire() &&
           TerminalOfPart(picked.owner, picked.part).partner == line;
}

} // namespace

void ViewMatrices::Read() {
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
}

bool ViewMatrices::Unproject(double x, double y, double depth, KxPoint3D& out) const {
    GLdouble wx = 0, wy = 0, wz = 0;
    if (gluUnProject(x, y, depth, modelView, projection, viewport, &wx, &wy, &wz) != GL_TRUE) return false;
    out = KxPoint3D(wx, wy, wz, 1.0);
    return true;
}

int PickAt(QuorDoc& document, const PickRequest& request, KxSelection& selection) {
    const KxCamera& camera = *request.camera;
    const POINT& point = request.point;
    const QuorDoc::ComponentList& components = document.GetComponents();
    const int mode = PickDrawMode(document.GetOperationFlags());
    const double ratio = request.pixelRatio;
    double nearPlane = 0.0, farPlane = 0.0;
    camera.GetNearFar(&nearPlane, &farPlane);
    const double fieldOfView =
        2.0 * std::atan(std::tan(camera.GetFieldOfView() / 2.0 * std::numbers::pi / 180.0) / camera.GetZoom()) * 180.0 /
        std::numbers::pi;

    ViewMatrices matrices;
    std::vector<GLuint> buffer(kSelectBufferWords);
    GLint hits = -1;
    // Each pass draws every component again; the components keep their state across passes.
    while (hits < 0) {
        std::fill(buffer.begin(), buffer.end(), 0u);
        glPushAttrib(kPickAttributes);
        glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
        glRenderMode(GL_SELECT);
        matrices.Read();
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        gluPickMatrix(point.x * ratio, matrices.viewport[3] - point.y * ratio, kPickRegion, kPickRegion,
                      matrices.viewport);
        gluPerspective(fieldOfView, camera.GetAspect(), nearPlane, farPlane);
        glInitNames();
        glDisable(GL_LIGHTING);
        glMatrixMode(GL_MODELVIEW);
        for (size_t i = 0; i < components.size(); ++i) {
            glPushName(static_cast<GLuint>(i));
            KxCOMObject component = components[i];
            component.Draw(mode);
            glInitNames();
        }
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glFlush();
        hits = glRenderMode(GL_RENDER);
        glPopAttrib();
        glMatrixMode(GL_MODELVIEW);
        if (hits >= 0 || buffer.size() >= kMaxSelectBufferWords) break;
        buffer.resize(buffer.size() * 4);
    }

    const KxCOMObject led = LedLineEnd(document);
    const bool selecting =
        !led.GetUnknown() && document.GetOperationFlags() == 0 && request.frameMode == kModeSelect;
    HitRecord nearest;
    if (!ChooseHit(components, buffer.data(), buffer.size(), hits, led, selecting, nearest)) return 0;
    selection.depth = nearest.depth;
    selection.component.Attach(components[nearest.names[0]].GetUnknown(), 1);
    selection.path.insert(selection.path.end(), nearest.names, nearest.names + nearest.nameCount);
    if (led.GetUnknown()) PlugInTakenJack(components, led, selection);
    matrices.Unproject((point.x - request.offset.x) * ratio,
                       matrices.viewport[3] - (point.y - request.offset.y) * ratio, nearest.depth,
                       selection.hitPoint);
    if (led.GetUnknown()) NamePlugUnderTube(components, led, selection.hitPoint, selection);
    return 1;
}

bool ChooseHit(const QuorDoc::ComponentList& components, const GLuint* buffer, size_t words, GLint hits,
               const KxCOMObject& led, bool selecting, HitRecord& nearest) {
    // A line's end led or dragged by the mouse: a free terminal it fits is preferred to whatever
    // lies in front of it. The tooltip, the press and the drop all come here, so the tip names
    // what a press at that point acts on.
    std::function<bool(const HitRecord&)> takes;
    if (led.GetUnknown()) {
        takes = [&](const HitRecord& record) {
            const KxUIntArray path = PathOf(record);
            if (path.size() < 2 || path.back() == 0) return false;
            KxCOMObject target = components[record.names[0]];
            // A plug's socket is no free terminal of an equipment: a wire stacks on a plug only
            // where no free jack is within reach.
            if (PartOfPath(target, path).owner.IsWire()) return false;
            int accepted = 0;
            target.CanConnect(led, path, accepted);
            return accepted != 0;
        };
    }
    // With nothing led, a press on a free port starts a line and one on a control works it. Lines
    // run in front of both: from the starting view the valves' ports stand in pairs, one behind the
    // other, and a wire just drawn arcs over the jacks beside it. Where a line, a plug or a taken
    // port is the nearest thing hit and such a part also lies under the pointer, that part takes
    // the tip and the press (PressTakenFrom). The line stays within reach where nothing of the kind
    // lies behind it (a press on its body drags its nearer end).
    std::function<bool(const HitRecord&)> yields;
    PartUse front = PartUse::none;
    if (selecting) {
        // The nearest record is asked whether it yields before any other is asked to take.
        yields = [&](const HitRecord& record) {
            front = UseOfPart(components[record.names[0]], record);
            return YieldsPress(front);
        };
        // A free jack or a control behind goes before a plug behind: the plug a line rises from
        // stands in front of its neighbours' jacks.
        takes = [&](const HitRecord& record) {
            const PartUse behind = UseOfPart(components[record.names[0]], record);
            return behind != PartUse::plug && PressTakenFrom(front, behind);
        };
    }
    const GLuint count = static_cast<GLuint>(components.size());
    if (!PreferredHit(buffer, words, hits, count, takes, yields, nearest)) return false;
    if (yields && front == PartUse::line && !takes(nearest)) {
        const auto plugTakes = [&](const HitRecord& record) {
            return PressTakenFrom(front, UseOfPart(components[record.names[0]], record));
        };
        PreferredHit(buffer, words, hits, count, plugTakes, nearest);
    }
    // With no free jack behind to take it, the plug, or the jack that holds one, behind a line in
    // front takes the led end, which stacks there: from above, a wire rises out of the back of its
    // plug and covers it, and the press there was lost.
    if (led.GetUnknown() && !takes(nearest)) {
        const PartUse nearestUse = UseOfPart(components[nearest.names[0]], nearest);
        const auto stacks = [&](const HitRecord& record) {
            const KxCOMObject& top = components[record.names[0]];
            return StacksBehind(nearestUse, UseOfPart(top, record)) && !HoldsLine(top, record, led);
        };
        if (nearestUse == PartUse::line) PreferredHit(buffer, words, hits, count, stacks, nearest);
    }
    nearest = PlugInTerminal(components, HitRecords(buffer, words, hits, count), nearest);
    return true;
}

PickedPart PartOfPath(const KxCOMObject& top, const KxUIntArray& path) {
    PickedPart picked{top, 0};
    // Names beyond a component's own parts are its children's; the first name within them is the
    // part, whatever names the part pushed for its own pieces after it.
    for (size_t k = 1; k < path.size(); ++k) {
        const int name = static_cast<int>(path[k]);
        const int index = name - picked.owner.GetPartCount() - 1;
        KxCOMObject child;
        try {
            if (index >= 0) picked.owner.GetChild(index, child);
        } catch (KxException* exception) {
            exception->Delete();
        } catch (const pf::InvalidArgException&) {
        }
        if (!child.GetUnknown()) {
            picked.part = name;
            break;
        }
        picked.owner = child;
    }
    return picked;
}

int TerminalTypeOf(const KxCOMObject& owner, int part) {
    return TerminalOfPart(owner, part).type;
}

PartUse UseOfPart(const KxCOMObject& top, const HitRecord& record) {
    PickedPart picked = PartOfPath(top, PathOf(record));
    KxCOMObject& owner = picked.owner;
    if (!owner.GetUnknown()) return PartUse::none;
    if (owner.IsWire()) return picked.part == 0 ? PartUse::line : PartUse::plug;
    int type = kxNoTerminalType;
    if (picked.part >= 1 && picked.part <= owner.GetPartCount()) {
        const PartTerminal terminal = TerminalOfPart(owner, picked.part);
        const bool port = terminal.type == kxHydraulicPortType;
        if (port || terminal.type == kxBananaType) {
            if (!terminal.partner.GetUnknown()) return PartUse::freeTerminal;
            // A jack stands for the plug in it.
            return port ? PartUse::takenTerminal : PartUse::plug;
        }
        type = terminal.type;
    }
    // What plugs into a port or jack (a hose, a manifold): its plug and its body stand in front of
    // ports as a plugged port does.
    int plugs = 0;
    owner.AcceptsTerminalType(kxHydraulicPortType, plugs);
    if (!plugs) owner.AcceptsTerminalType(kxBananaType, plugs);
    if (plugs) return PartUse::line;
    // A part that is no terminal is one the user works: a switch, a knob, a lever, a button.
    return picked.part >= 1 && type == kxNoTerminalType ? PartUse::control : PartUse::none;
}

HitRecord PlugInTerminal(const QuorDoc::ComponentList& components, const std::vector<HitRecord>& records,
                         const HitRecord& chosen) {
    const KxUIntArray path = PathOf(chosen);
    if (path.size() < 2) return chosen;
    const PickedPart jack = PartOfPath(components[path.front()], path);
    if (jack.owner.IsWire() || jack.part == 0) return chosen;
    // A jack and the plug in it show at the same depth; the plug, in front, is what the press
    // means and what the tip names.
    const HitRecord* plug = nullptr;
    for (const HitRecord& record : records) {
        const KxUIntArray names = PathOf(record);
        PickedPart end = PartOfPath(components[names.front()], names);
        if (!end.owner.IsWire() || end.part < 1 || end.part > 4) continue;
        KxCOMObject bottom;
        int terminal = -1;
        end.owner.GetEndConnection(end.part, bottom, terminal);
        if (bottom == jack.owner && terminal == jack.part && (!plug || record.depth < plug->depth))
            plug = &record;
    }
    return plug ? *plug : chosen;
}

void PlugInTakenJack(const QuorDoc::ComponentList& components, const KxCOMObject& led,
                     KxSelection& selection) {
    int accepted = 0;
    KxCOMObject(led).AcceptsTerminalType(kxBananaType, accepted);
    // The led line's own plug in the jack is left to the equipment, which takes it back.
    if (accepted) NamePlugInJack(components, selection, led);
}

bool NamePlugInJack(const QuorDoc::ComponentList& components, KxSelection& selection,
                    const KxCOMObject& except) {
    const KxUIntArray& path = selection.path;
    const PickedPart picked = PartOfPath(selection.component, path);
    if (picked.part == 0 || !picked.owner.GetUnknown() || picked.owner.IsWire()) return false;
    const PartTerminal jack = TerminalOfPart(picked.owner, picked.part);
    if (jack.type != kxBananaType) return false;
    const KxCOMObject& plug = jack.partner;
    if (!plug.IsWire() || (except.GetUnknown() && plug == except)) return false;
    return NamePlug(components, plug, jack.partnerTerminal, selection);
}

bool NamePlug(const QuorDoc::ComponentList& components, const KxCOMObject& plug, int plugTerminal,
              KxSelection& selection) {
    if (plugTerminal != 1 && plugTerminal != 2) return false;
    // The plug's path is the one its own pick would name: from the document's component that
    // carries it, down its parents' parts.
    KxUIntArray names;
    names.push_back(static_cast<UINT>(plugTerminal));
    std::set<IUnknown*> visited{plug.GetUnknown()};
    KxCOMObject current = plug;
    for (;;) {
        KxCOMObject parent;
        current.GetParent(parent);
        if (!parent.GetUnknown()) break;
        const int index = parent.GetChildIndex(current);
        if (index < 0 || !visited.insert(parent.GetUnknown()).second) return false;
        names.insert(names.begin(), static_cast<UINT>(parent.GetPartCount() + index + 1));
        current = parent;
    }
    const auto top = std::find(components.begin(), components.end(), current);
    if (top == components.end()) return false;
    names.insert(names.begin(), static_cast<UINT>(top - components.begin()));
    selection.component = current;
    selection.path = names;
    return true;
}

bool NamePlugUnderTube(const QuorDoc::ComponentList& components, const KxCOMObject& led, const KxPoint3D& hit,
                       KxSelection& selection) {
    int accepted = 0;
    KxCOMObject(led).AcceptsTerminalType(kxBananaType, accepted);
    if (!accepted) return false;
    const PickedPart picked = PartOfPath(selection.component, selection.path);
    KxCOMObject wire = picked.owner;
    if (picked.part != 0 || !wire.IsWire() || wire == led) return false;
    int risesFrom = 0;
    double nearest = std::numeric_limits<double>::infinity();
    for (const int end : {1, 2}) {
        KxCOMObject jack;
        int terminal = -1;
        wire.GetEndConnection(end, jack, terminal);
        if (!jack.GetUnknown()) continue;
        KxPoint3D plug;
        wire.GetTerminalWorldPosition(end, plug);
        // The tube leaves the back of its plug upwards: where it rises, it lies no farther off the
        // plug's axis than above the plug.
        const double rise = hit.z - plug.z;
        const double off = std::hypot(hit.x - plug.x, hit.y - plug.y);
        const double distance = std::hypot(rise, off);
        if (rise > 0.0 && off <= rise && distance < nearest) {
            nearest = distance;
            risesFrom = end;
        }
    }
    return risesFrom != 0 && NamePlug(components, wire, risesFrom, selection);
}

KxCOMObject LedLineEnd(QuorDoc& document) {
    if (!(document.GetOperationFlags() & (kOpLinkEndFollowing | kOpDragging))) return {};
    KxCOMObject selected = document.GetSelection();
    if (!selected.GetUnknown()) return {};
    KxCOMObject active;
    selected.GetActiveComponent(active);
    // A component dragged by its body carries no end.
    int part = 0;
    if (active.GetUnknown()) active.GetActivePart(part);
    return part != 0 ? active : KxCOMObject();
}

} // namespace quorui
