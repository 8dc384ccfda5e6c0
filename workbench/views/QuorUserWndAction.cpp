#include "workbench/views/QuorUserWndAction.h"

#include "contracts/KxInstrumentInterfaces.h"
#include "framework/app/KxMenu.h"
#include "framework/app/KxMessageBox.h"
#include "framework/app/KxWindow.h"
#include "framework/com/KxInterface.h"
#include "framework/core/KxException.h"
#include "framework/core/KxMemoryArchive.h"
#include "framework/core/KxProtocol.h"
#include "framework/equipment/KxEquipment.h"
#include "platform/exceptions.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "workbench/document/KxTask.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/views/KxLocal.h"
#include "workbench/views/KxOpenGLRC.h"

#include <GL/glu.h>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointF>
#include <QRectF>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <new>
#include <set>
#include <type_traits>
#include <vector>

using namespace quorui;

namespace {

// The pick region and the selection buffer; a buffer that overflows is tried again four times as
// large, up to the last size.
constexpr double kPickRegion = 2.0;
// How long the mouse rests before the cursor and tooltip follow the part under it.
constexpr int kCursorRestMs = 30;
constexpr size_t kSelectBufferWords = 256;
constexpr size_t kMaxSelectBufferWords = 65536;
// Viewport, accumulation buffer, depth buffer, fog, lighting, pixel mode, polygon stipple.
constexpr GLbitfield kPickAttributes = 0x0BF0;
constexpr double kPi = 3.14159265358979323846;
// Highlight Nodes and Set Color act on the part under the cursor's hot spot: their cursors point
// with it, so the pick needs no offset from the mouse point.
constexpr int kHighlightOffset = 0;
constexpr int kColorOffsetX = 0;
constexpr int kColorOffsetY = 0;

// The feedback buffer of the pieces' pass, grown four times over when it overflows, up to the last
// size (floats).
constexpr size_t kFeedbackFloats = 1 << 16;
constexpr size_t kMaxFeedbackFloats = 1 << 24;

// The smallest box around the points it was given (window pixels); empty before the first.
struct FeedbackBox {
    bool empty = true;
    float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;

    void Add(float x, float y) {
        left = empty ? x : std::min(left, x);
        right = empty ? x : std::max(right, x);
        bottom = empty ? y : std::min(bottom, y);
        top = empty ? y : std::max(top, y);
        empty = false;
    }
};

// Where one top-level component's vertices fell in a feedback pass (window pixels, y upwards): its
// own, and each mounted piece's apart (a line's are left out, hoses and wires run everywhere).
struct FeedbackBoxes {
    FeedbackBox own;
    std::vector<FeedbackBox> pieces;
};

FeedbackBoxes ReadFeedback(const GLfloat* buffer, int size) {
    FeedbackBoxes boxes;
    std::vector<float> open; // the marks entered, outermost first
    const auto vertices = [&](int index, int count) {
        const bool inLine = std::find(open.begin(), open.end(), kFeedbackLineStart) != open.end();
        for (int i = 0; i < count && index + 2 * i + 1 < size; ++i) {
            if (inLine) continue;
            FeedbackBox& box = open.empty() ? boxes.own : boxes.pieces.back();
            box.Add(buffer[index + 2 * i], buffer[index + 2 * i + 1]);
        }
        return index + 2 * count;
    };
    int i = 0;
    while (i < size) {
        const auto token = static_cast<GLenum>(buffer[i++]);
        switch (token) {
        case GL_PASS_THROUGH_TOKEN: {
            const float mark = i < size ? buffer[i] : 0.0f;
            ++i;
            if (mark == kFeedbackChildEnd) {
                if (!open.empty()) open.pop_back();
            } else {
                if (open.empty() && mark == kFeedbackChildStart) boxes.pieces.emplace_back();
                open.push_back(mark);
            }
            break;
        }
        case GL_POINT_TOKEN:
        case GL_BITMAP_TOKEN:
        case GL_DRAW_PIXEL_TOKEN:
        case GL_COPY_PIXEL_TOKEN:
            i = vertices(i, 1);
            break;
        case GL_LINE_TOKEN:
        case GL_LINE_RESET_TOKEN:
            i = vertices(i, 2);
            break;
        case GL_POLYGON_TOKEN: {
            const int count = i < size ? static_cast<int>(buffer[i]) : 0;
            i = vertices(i + 1, count);
            break;
        }
        default:
            return boxes;
        }
    }
    return boxes;
}

// The matrices of one window as they stand.
struct Matrices {
    GLint viewport[4] = {0, 0, 0, 0};
    GLdouble modelView[16] = {};
    GLdouble projection[16] = {};

    void Read() {
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
    }
    bool Unproject(double x, double y, double depth, KxPoint3D& out) const {
        GLdouble wx = 0, wy = 0, wz = 0;
        if (gluUnProject(x, y, depth, modelView, projection, viewport, &wx, &wy, &wz) != GL_TRUE)
            return false;
        out = KxPoint3D(wx, wy, wz, 1.0);
        return true;
    }
};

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

// A task not yet handed over goes back to task memory.
struct TaskDestroyer {
    void operator()(ITask* task) const { task->Destroy(1); }
};
using TaskHolder = std::unique_ptr<ITask, TaskDestroyer>;

template <class T, class... Args> TaskHolder NewTask(Args&&... args) {
    try {
        return TaskHolder(KxTask::New<T>(std::forward<Args>(args)...));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

UINT KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    UINT flags = 0;
    if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

UINT VirtualKey(int key) {
    switch (key) {
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_S:
        return VK_S;
    default:
        return 0;
    }
}

const KxPoint3D kOrigin(0.0, 0.0, 0.0, 0.0);

// Tells the program's user why the piece was not taken: the floor and a bench's top take different
// equipment, and some mounts only on its carrier. Without the program's window no one is told; a
// line's plug is never told, as it is refused wherever it does not fit.
void TellWrongPlace(KxCOMObject& piece) {
    QWidget* main = KxGetMainWnd();
    if (!main) return;
    const auto accepts = [&piece](int type) {
        int accepted = 0;
        piece.AcceptsTerminalType(type, accepted);
        return accepted != 0;
    };
    UINT id = IDS_PUT_ON_CARRIER;
    if (accepts(kxFloorType))
        id = IDS_PUT_ON_FLOOR;
    else if (accepts(kxNoTerminalType))
        id = IDS_PUT_ON_BENCH;
    else if (accepts(kxHydraulicPortType) || accepts(kxBananaType))
        return;
    const std::string text = pf::LoadText(id);
    if (text.empty()) return;
    KxMessageBox(main, QApplication::applicationName(), QString::fromStdString(text),
                 QMessageBox::Information);
}

} // namespace

template <class TBase> QuorUserWndAction<TBase>::QuorUserWndAction(QuorViewSite& site) : m_site(site) {
    m_toolTipsEnabled = m_site.GetToolTips() ? TRUE : FALSE;
    m_toolTip.SetNeedTextHandler(
        [this](KxToolTipText& notification) { return OnToolTipNeedText(notification); });
    QWidget* window = GetWindow();
    // Mouse messages arrive without a button held, and a click gives the window the focus.
    window->setMouseTracking(true);
    window->setFocusPolicy(Qt::StrongFocus);
    window->installEventFilter(this);
    // The cursor request picks, and Mesa's selection mode keeps some memory for every vertex it is
    // given: the request waits until the mouse rests instead of coming with every move.
    m_cursorRequest.setSingleShot(true);
    m_cursorRequest.setInterval(kCursorRestMs);
    QObject::connect(&m_cursorRequest, &QTimer::timeout, window, [this] {
        if (!m_capture) OnSetCursor(HTCLIENT);
    });
}

template <class TBase> QuorUserWndAction<TBase>::~QuorUserWndAction() {
    GetWindow()->removeEventFilter(this);
    delete m_shownPartPath;
}

template <class TBase> KxGLWidget* QuorUserWndAction<TBase>::GetWindow() const {
    if constexpr (std::is_base_of_v<KxGLWidget, TBase>) {
        return const_cast<QuorUserWndAction*>(this);
    } else {
        return this->GetSurface();
    }
}

template <class TBase> KxOpenGLRC* QuorUserWndAction<TBase>::GetContext() const {
    return this->GetRenderingContext();
}

template <class TBase> BOOL QuorUserWndAction<TBase>::EnableToolTips(BOOL enable) {
    const BOOL previous = m_toolTipsEnabled;
    m_toolTipsEnabled = enable ? TRUE : FALSE;
    if (!m_toolTipsEnabled) m_toolTip.Activate(FALSE);
    return previous;
}

template <class TBase> int QuorUserWndAction<TBase>::OperationFlags() {
    QuorDoc* document = GetWorkbenchDoc();
    return document ? document->GetOperationFlags() : 0;
}

template <class TBase> void QuorUserWndAction<TBase>::SetOperationFlags(int flags) {
    if (QuorDoc* document = GetWorkbenchDoc()) document->SetOperationFlags(flags);
}

template <class TBase> void QuorUserWndAction<TBase>::SetCursorId(int id) {
    m_cursorId = id;
    m_site.SetCursor(GetWindow(), id);
}

template <class TBase> void QuorUserWndAction<TBase>::Invalidate() {
    GetWindow()->update();
}

template <class TBase> void QuorUserWndAction<TBase>::UpdateNow() {
    GetWindow()->repaint();
}

template <class TBase> bool QuorUserWndAction<TBase>::HasFocus() const {
    return GetWindow()->hasFocus();
}

template <class TBase> void QuorUserWndAction<TBase>::TakeFocus() {
    QWidget* window = GetWindow();
    if (!window->isVisible() || !window->isEnabled()) return;
    QWidget* top = window->window();
    // The window system activates a clicked window only later; the program does not wait for it.
    if (QApplication::activeWindow() != top) {
        top->activateWindow();
        QApplication::setActiveWindow(top);
    }
    window->setFocus(Qt::MouseFocusReason);
}

// Picking and the pick ray

template <class TBase> bool QuorUserWndAction<TBase>::PrepareMatrices() {
    KxOpenGLRC* context = GetContext();
    if (!context || !context->GetContext() || !context->SetCurrentRC()) return false;
    context->ApplyProjection();
    context->ApplyModelView();
    return true;
}

// Each top-level component drawn alone in a feedback pass: a base (a component with pieces mounted
// on it, a bench) gives its pieces' boxes, any other its own; lines count for neither.
template <class TBase> std::vector<QRect> QuorUserWndAction<TBase>::PieceRects() {
    QuorDoc* document = GetWorkbenchDoc();
    if (!document || !PrepareMatrices()) return {};
    const int mode = PickDrawMode(document->GetOperationFlags());
    const double ratio = GetWindow()->devicePixelRatioF();
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const auto client = [&](const FeedbackBox& box) {
        return QRectF(QPointF(box.left / ratio, (viewport[3] - box.top) / ratio),
                      QPointF(box.right / ratio, (viewport[3] - box.bottom) / ratio))
            .toAlignedRect();
    };
    std::vector<QRect> rects;
    std::vector<GLfloat> buffer(kFeedbackFloats);
    for (KxCOMObject component : document->GetComponents()) {
        if (component.IsWire()) continue;
        GLint size = -1;
        while (size < 0) {
            glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_2D, buffer.data());
            glRenderMode(GL_FEEDBACK);
            glPushAttrib(kPickAttributes);
            glDisable(GL_LIGHTING);
            glMatrixMode(GL_MODELVIEW);
            component.Draw(mode);
            glPopAttrib();
            size = glRenderMode(GL_RENDER);
            if (size >= 0 || buffer.size() >= kMaxFeedbackFloats) break;
            buffer.resize(buffer.size() * 4);
        }
        if (size < 0) continue;
        const FeedbackBoxes boxes = ReadFeedback(buffer.data(), size);
        bool base = false;
        for (const FeedbackBox& piece : boxes.pieces)
            if (!piece.empty) {
                rects.push_back(client(piece));
                base = true;
            }
        if (!base && !boxes.own.empty) rects.push_back(client(boxes.own));
    }
    return rects;
}

template <class TBase> int QuorUserWndAction<TBase>::Pick(const POINT& point, KxSelection& selection) {
    QuorDoc* document = GetWorkbenchDoc();
    if (!document || !PrepareMatrices()) return 0;
    const KxCamera& camera = GetContext()->GetCamera();
    const QuorDoc::ComponentList& components = document->GetComponents();
    const int mode = PickDrawMode(document->GetOperationFlags());
    const double ratio = GetWindow()->devicePixelRatioF();
    double nearPlane = 0.0, farPlane = 0.0;
    camera.GetNearFar(&nearPlane, &farPlane);
    const double fieldOfView =
        2.0 * std::atan(std::tan(camera.GetFieldOfView() / 2.0 * kPi / 180.0) / camera.GetZoom()) * 180.0 /
        kPi;

    Matrices matrices;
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

    // A line's end led or dragged by the mouse: a free terminal it fits is preferred to whatever
    // lies in front of it. The tooltip, the press and the drop all come here, so the tip names
    // what a press at that point acts on.
    const KxCOMObject led = LedLineEnd(*document);
    std::function<bool(const HitRecord&)> takes;
    if (led.GetUnknown()) {
        takes = [&](const HitRecord& record) {
            KxUIntArray path;
            path.assign(record.names, record.names + record.nameCount);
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
    if (!led.GetUnknown() && document->GetOperationFlags() == 0 && GetMode() == kModeSelect) {
        // The nearest record is asked whether it yields before any other is asked to take.
        yields = [&](const HitRecord& record) {
            front = UseOfPart(components[record.names[0]], record);
            return YieldsPress(front);
        };
        takes = [&](const HitRecord& record) {
            return PressTakenFrom(front, UseOfPart(components[record.names[0]], record));
        };
    }
    HitRecord nearest;
    if (!PreferredHit(buffer.data(), buffer.size(), hits, static_cast<GLuint>(components.size()), takes,
                      yields, nearest))
        return 0;
    nearest = PlugInTerminal(
        HitRecords(buffer.data(), buffer.size(), hits, static_cast<GLuint>(components.size())), nearest);
    selection.depth = nearest.depth;
    selection.component.Attach(components[nearest.names[0]].GetUnknown(), 1);
    selection.path.insert(selection.path.end(), nearest.names, nearest.names + nearest.nameCount);
    if (led.GetUnknown()) PlugInTakenJack(led, selection);
    matrices.Unproject((point.x - m_pickOffsetX) * ratio,
                       matrices.viewport[3] - (point.y - m_pickOffsetY) * ratio, nearest.depth,
                       selection.hitPoint);
    return 1;
}

template <class TBase>
typename QuorUserWndAction<TBase>::PickedPart QuorUserWndAction<TBase>::PartOfPath(const KxCOMObject& top,
                                                                                   const KxUIntArray& path) {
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

template <class TBase>
PartUse QuorUserWndAction<TBase>::UseOfPart(const KxCOMObject& top, const HitRecord& record) {
    KxUIntArray path;
    path.assign(record.names, record.names + record.nameCount);
    PickedPart picked = PartOfPath(top, path);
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

template <class TBase>
HitRecord QuorUserWndAction<TBase>::PlugInTerminal(const std::vector<HitRecord>& records,
                                                   const HitRecord& chosen) {
    const QuorDoc::ComponentList& components = GetWorkbenchDoc()->GetComponents();
    auto pathOf = [](const HitRecord& record) {
        KxUIntArray path;
        path.assign(record.names, record.names + record.nameCount);
        return path;
    };
    const KxUIntArray path = pathOf(chosen);
    if (path.size() < 2) return chosen;
    const PickedPart jack = PartOfPath(components[path.front()], path);
    if (jack.owner.IsWire() || jack.part == 0) return chosen;
    // A jack and the plug in it show at the same depth; the plug, in front, is what the press
    // means and what the tip names.
    const HitRecord* plug = nullptr;
    for (const HitRecord& record : records) {
        const KxUIntArray names = pathOf(record);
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

template <class TBase>
void QuorUserWndAction<TBase>::PlugInTakenJack(const KxCOMObject& led, KxSelection& selection) {
    const KxUIntArray& path = selection.path;
    const PickedPart picked = PartOfPath(selection.component, path);
    if (picked.part == 0 || !picked.owner.GetUnknown() || picked.owner.IsWire()) return;
    const PartTerminal jack = TerminalOfPart(picked.owner, picked.part);
    if (jack.type != kxBananaType) return;
    const KxCOMObject& plug = jack.partner;
    const int plugTerminal = jack.partnerTerminal;
    // The led line's own plug in the jack is left to the equipment, which takes it back.
    if (!plug.IsWire() || plug == led || (plugTerminal != 1 && plugTerminal != 2)) return;
    int accepted = 0;
    KxCOMObject(led).AcceptsTerminalType(kxBananaType, accepted);
    if (!accepted) return;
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
        if (index < 0 || !visited.insert(parent.GetUnknown()).second) return;
        names.insert(names.begin(), static_cast<UINT>(parent.GetPartCount() + index + 1));
        current = parent;
    }
    const QuorDoc::ComponentList& components = GetWorkbenchDoc()->GetComponents();
    const auto top = std::find(components.begin(), components.end(), current);
    if (top == components.end()) return;
    names.insert(names.begin(), static_cast<UINT>(top - components.begin()));
    selection.component = current;
    selection.path = names;
}

template <class TBase> KxCOMObject QuorUserWndAction<TBase>::LedLineEnd(QuorDoc& document) {
    if (!(document.GetOperationFlags() & (quorui::kOpLinkEndFollowing | quorui::kOpDragging))) return {};
    KxCOMObject selected = document.GetSelection();
    if (!selected.GetUnknown()) return {};
    KxCOMObject active;
    selected.GetActiveComponent(active);
    // A component dragged by its body carries no end.
    int part = 0;
    if (active.GetUnknown()) active.GetActivePart(part);
    return part != 0 ? active : KxCOMObject();
}

template <class TBase>
void QuorUserWndAction<TBase>::PickComponent(KxCOMObject& out, const POINT& point, KxUIntArray& path) {
    KxSelection hit;
    Pick(point, hit);
    out = hit.component;
    path = hit.path;
}

template <class TBase> void QuorUserWndAction<TBase>::ProjectToWindow(POINT& out, const KxPoint3D& world) {
    out = POINT{0, 0};
    if (!PrepareMatrices()) return;
    Matrices matrices;
    matrices.Read();
    GLdouble x = 0, y = 0, z = 0;
    if (gluProject(world.x, world.y, world.z, matrices.modelView, matrices.projection, matrices.viewport, &x,
                   &y, &z) != GL_TRUE)
        return;
    const double ratio = GetWindow()->devicePixelRatioF();
    out.x = static_cast<LONG>(static_cast<LONG>(x) / ratio);
    out.y = static_cast<LONG>((matrices.viewport[3] - static_cast<LONG>(y)) / ratio);
}

template <class TBase>
void QuorUserWndAction<TBase>::UnprojectRay(const POINT& point, KxPoint3D& nearPoint, KxPoint3D& farPoint) {
    if (!PrepareMatrices()) return;
    Matrices matrices;
    matrices.Read();
    const double ratio = GetWindow()->devicePixelRatioF();
    const double x = (point.x - m_pickOffsetX) * ratio;
    const double y = matrices.viewport[3] - (point.y - m_pickOffsetY) * ratio;
    matrices.Unproject(x, y, 1.0, farPoint);
    matrices.Unproject(x, y, 0.0, nearPoint);
}

template <class TBase>
void QuorUserWndAction<TBase>::UnprojectToHeight(const POINT& point, KxPoint3D& out, double height) {
    KxPoint3D nearPoint, farPoint;
    UnprojectRay(point, nearPoint, farPoint);
    const double rise = farPoint.z - nearPoint.z;
    out = KxPoint3D(farPoint.x, farPoint.y, height, 1.0);
    if (rise >= 0.0) return;
    const double t = (height - nearPoint.z) / rise;
    out.x = nearPoint.x + t * (farPoint.x - nearPoint.x);
    out.y = nearPoint.y + t * (farPoint.y - nearPoint.y);
}

template <class TBase>
void QuorUserWndAction<TBase>::UnprojectToPlane(const POINT& point, const KxPoint3D& origin,
                                                const KxPoint3D& towards, KxPoint3D& out) {
    KxPoint3D nearPoint, farPoint;
    UnprojectRay(point, nearPoint, farPoint);
    const KxPoint3D direction = farPoint.Minus(nearPoint).Normalized();
    KxPoint3D normal = towards.Minus(origin);
    normal = normal.Length() > 0.0 ? normal.Normalized() : KxPoint3D(0.0, 0.0, 1.0, 0.0);
    auto dot = [](const KxPoint3D& a, const KxPoint3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    const double along = dot(normal, direction);
    const double t = (dot(normal, origin) - dot(normal, nearPoint)) / along;
    // A ray parallel to the plane never meets it: the near point stands for it.
    out = std::isfinite(t) ? nearPoint.Plus(direction.Scaled(t)) : nearPoint;
}

template <class TBase>
void QuorUserWndAction<TBase>::GetDragPoint(KxPoint3D& out, const POINT& point, double height) {
    if (height != 0.0) return UnprojectToHeight(point, out, height);
    KxSelection hit;
    if (Pick(point, hit)) {
        out = hit.hitPoint;
        return;
    }
    UnprojectToHeight(point, out, 0.0);
}

template <class TBase>
Landing QuorUserWndAction<TBase>::LandingAt(const POINT& point, KxCOMObject selected, KxSelection& hit,
                                            KxPoint3D& out) {
    if (!Pick(point, hit)) {
        UnprojectToHeight(point, out, 0.0);
        KxCOMObject active;
        selected.GetActiveComponent(active);
        int accepted = 0;
        active.AcceptsTerminalType(kxFloorType, accepted);
        return LandingOf(false, 0, accepted != 0);
    }
    out = hit.hitPoint;
    return LandingOf(true, hit.component.SnapToTerminal(selected, hit.path, hit.hitPoint), false);
}

// The protocol

template <class TBase> void QuorUserWndAction<TBase>::ClearSelection() {
    if (QuorDoc* document = GetWorkbenchDoc()) document->SetSelectedComponent(KxCOMObject());
}

template <class TBase> void QuorUserWndAction<TBase>::RefreshAll() {
    Invalidate();
    if (QuorDoc* document = GetWorkbenchDoc()) document->UpdateAllViews();
    m_site.RedrawCloseUpWindows();
}

template <class TBase> void QuorUserWndAction<TBase>::BeginPlacing(const KxCOMObject& component) {
    if (QuorDoc* document = GetWorkbenchDoc()) document->BeginPlacing(component);
}

template <class TBase> void QuorUserWndAction<TBase>::PlaceOnBench(UINT flags, const POINT& point) {
    QuorDoc* document = GetWorkbenchDoc();
    if (!document) return;
    KxCOMObject selected = document->GetSelection();
    KxSelection hit;
    KxPoint3D floor;
    // A target that takes the component leads it there itself.
    const Landing landing =
        selected.GetUnknown() ? LandingAt(point, selected, hit, floor) : Landing::onTarget;
    if (landing != Landing::onTarget) {
        KxCOMObject active;
        selected.GetActiveComponent(active);
        active.SetDirection(KxPoint3D(0.0, 0.0, 1.0, 0.0));
        active.SetRotationOffset(0.0);
        RECT4 footprint{0, 0, 0, 0};
        active.GetFootprint(footprint);
        const float angle = active.GetAngle();
        if (m_room)
            m_room->ConfineToRoom(RECT{footprint.left, footprint.top, footprint.right, footprint.bottom},
                                  angle, floor);
        active.OnMouseMove(LeadFlags(flags, document->GetOperationFlags(), landing), point, floor);
    }
    Invalidate();
    UpdateNow();
}

template <class TBase> void QuorUserWndAction<TBase>::HandleConnectResult(KxCOMObject component, UINT flags) {
    std::string word;
    component.OnButtonUp(static_cast<int>(flags), kOrigin, word);
    if (OperationFlags() != quorui::kOpPlacing && IsConnectionRefused(word)) {
        ClearSelection();
        SetOperationFlags(OperationFlags() ^ quorui::kOpDragging);
    }
    RefreshAll();
}

template <class TBase> bool QuorUserWndAction<TBase>::FinishDrop(UINT flags, const POINT& point) {
    QuorDoc* document = GetWorkbenchDoc();
    if (!document) return false;
    const KxCOMObject selected = document->GetSelection();
    if (selected.GetUnknown()) {
        KxSelection hit;
        KxPoint3D floor;
        const Landing landing = LandingAt(point, selected, hit, floor);
        if (landing == Landing::refused) return RefuseDrop(flags, selected);
        const bool finished =
            landing == Landing::onTarget ? DropOnTarget(flags, hit, selected) : DropOnFloor(selected);
        if (!finished) return false;
    }
    Invalidate();
    document->SetModifiedFlag(TRUE);
    RefreshAll();
    return true;
}

// A drop where the component does not land: it hears of it as a release, and the user of a piece is
// told where it goes.
template <class TBase> bool QuorUserWndAction<TBase>::RefuseDrop(UINT flags, KxCOMObject selected) {
    const int operation = OperationFlags();
    KxCOMObject active;
    selected.GetActiveComponent(active);
    HandleConnectResult(selected, flags);
    if (IsPieceDrop(operation)) TellWrongPlace(active);
    return false;
}

// The target took the component (it stands where it was led): the target adopts it.
template <class TBase>
bool QuorUserWndAction<TBase>::DropOnTarget(UINT flags, const KxSelection& hit, KxCOMObject selected) {
    QuorDoc& document = *GetWorkbenchDoc();
    KxCOMObject active;
    selected.GetActiveComponent(active);
    KxCOMObject target = hit.component;
    const int operation = document.GetOperationFlags();
    const bool newLink = operation & (quorui::kOpPlacing | kOpLinkCreated | quorui::kOpLinkEndFollowing);
    TaskHolder move = newLink ? nullptr : NewTask<KxTaskMove>(active, 0);
    std::string word;
    target.AttachTo(active, hit.hitPoint, hit.path, word);
    if (!IsDropAccepted(word)) {
        move.reset();
        HandleConnectResult(selected, flags);
        if (word == kxConnectionCancelledFromDialog && (operation & quorui::kOpLinkEndFollowing))
            return false;
        // A component just taken from the catalogue that the target refuses keeps following the
        // mouse to a place that takes it, instead of being left where it was refused.
        if (operation == quorui::kOpPlacing) return false;
        ClearSelection();
        return true;
    }
    if (auto* task = static_cast<KxTaskMove*>(move.get())) {
        task->RecordFirstEndLink(active);
        if (IsWireDrop(word)) task->SetWireFlag(1);
        task->TakeMoveSnapshot(active);
    }
    active.OnMoveEnd();
    document.PollLinkState(active);
    if ((operation & quorui::kOpPlacing) || active == selected)
        document.RemoveTopLevelEntry(selected);
    else
        document.UpdateCalculator();
    TaskHolder task = newLink ? NewTask<KxTaskPut>(active) : std::move(move);
    document.PushTask(task.release(), 1);
    ClearSelection();
    return true;
}

template <class TBase> bool QuorUserWndAction<TBase>::DropOnFloor(KxCOMObject selected) {
    QuorDoc& document = *GetWorkbenchDoc();
    KxCOMObject active;
    selected.GetActiveComponent(active);
    const bool placed =
        document.GetOperationFlags() & (quorui::kOpPlacing | kOpLinkCreated | quorui::kOpLinkEndFollowing);
    TaskHolder task = placed ? NewTask<KxTaskGUIPut>(active) : NewTask<KxTaskGUIMove>(active, 0);
    document.PushTask(task.release(), 1);
    ClearSelection();
    return true;
}

template <class TBase> void QuorUserWndAction<TBase>::RotateSelected(const POINT& point) {
    m_currentX = point.x;
    m_currentY = point.y;
    QuorDoc* document = GetWorkbenchDoc();
    KxCOMObject selected = document ? document->GetSelection() : KxCOMObject();
    bool can = false;
    if (selected.GetUnknown()) selected.CanRotate(can);
    if (can) {
        KxCOMObject active;
        selected.GetActiveComponent(active);
        KxPoint3D position;
        active.GetWorldPosition(position);
        POINT centre{0, 0};
        ProjectToWindow(centre, position);
        // ProjectToWindow counts rows from the top edge; the turn centre sits one row higher.
        const double cx = centre.x, cy = centre.y - 1.0;
        const double ux = m_pressX - cx, uy = m_pressY - cy;
        const double vx = m_currentX - cx, vy = m_currentY - cy;
        const double sign = (ux * vy - uy * vx) > 0.0 ? -1.0 : 1.0;
        const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
        const float d = static_cast<float>(std::hypot(m_currentX - m_pressX, m_currentY - m_pressY));
        // A point on the centre has no direction: no turn.
        if (lu > 0.0 && lv > 0.0) {
            const double cosine =
                std::clamp((lu * lu + lv * lv - double(d) * d) / (2.0 * lu * lv), -1.0, 1.0);
            selected.Rotate(static_cast<float>(std::acos(cosine) * 180.0 / kPi * sign));
        }
    }
    m_pressX = m_currentX;
    m_pressY = m_currentY;
    SetOperationFlags(OperationFlags() | kOpRotating);
    Invalidate();
    UpdateNow();
}

template <class TBase> void QuorUserWndAction<TBase>::AimAtComponent() {
    if (!m_windowComponent.GetUnknown()) return;
    int part = 0;
    m_windowComponent.GetActivePart(part);
    m_windowComponent.SetActivePart(0);
    KxPoint3D eye, target;
    double zoom = 1.0;
    int width = 0, height = 0;
    m_windowComponent.GetCloseUpViewByKind(m_kind, eye, target, zoom, width, height);
    m_windowComponent.SetActivePart(part);
    KxCamera& camera = GetContext()->GetCamera();
    camera.SetEyeAndTarget(eye, target);
    camera.SetZoom(zoom);
}

template <class TBase> void QuorUserWndAction<TBase>::RestoreWindowComponent() {
    std::unique_ptr<KxUIntArray> path(m_shownPartPath);
    m_shownPartPath = nullptr;
    QuorDoc* document = GetWorkbenchDoc();
    if (!path || path->empty() || !document) return;
    const QuorDoc::ComponentList& components = document->GetComponents();
    if (path->front() >= components.size()) throw pf::InvalidArgException();
    KxCOMObject component = components[path->front()];
    for (size_t i = 1; i < path->size() && component.GetUnknown(); ++i) {
        KxCOMObject child;
        component.GetChild(static_cast<int>((*path)[i]), child);
        component = child;
    }
    m_windowComponent = component;
    AimAtComponent();
}

template <class TBase> void QuorUserWndAction<TBase>::SerializeState(KxMemoryArchive& archive, bool storing) {
    if (storing) {
        archive.WriteInt(2).WriteFloat(m_aspect).WriteInt(m_kind);
        return;
    }
    int32_t version = 0;
    archive.ReadInt(version);
    if constexpr (std::is_base_of_v<QuorDlg, TBase>) {
        if (version == 1) this->SerializePlacement(archive, false);
    }
    if (version != 1 && version != 2) return;
    float aspect = 0.0f;
    int32_t kind = 0;
    archive.ReadFloat(aspect).ReadInt(kind);
    // A stored aspect that is not a positive number would divide the window's sizes by zero.
    if (std::isfinite(aspect) && aspect > 0.0f) m_aspect = aspect;
    m_kind = kind;
}

// Left button

template <class TBase> void QuorUserWndAction<TBase>::OnLButtonDown(UINT flags, const POINT& point) {
    if (m_kind == kKindMeter || m_kind == kKindDynamicCloseUp) return;
    m_capture = true;
    if (KxOpenGLRC* context = GetContext(); context && context->GetContext()) context->SetCurrentRC();
    if (flags & MK_CONTROL) BeginTemporaryMode(kModeCamera, kCursorCamera);
    // A press on a window that does not hold the keyboard chooses it: it takes the keyboard at once
    // and the press acts, rather than serving only to activate the window.
    if (!HasFocus()) TakeFocus();
    if (!HasFocus()) return;
    const int mode = GetMode();
    switch (mode) {
    case kModeSelect:
        return PressInSelectMode(flags, point);
    case kModeHighlightNodes:
    case kModeSetColor:
        return PressWithOffset(mode, point);
    case kModeRotate:
        return PressInRotateMode(point);
    default:
        m_pressX = point.x;
        m_pressY = point.y;
        return OnModeButtonDown(mode, flags, point);
    }
}

template <class TBase> void QuorUserWndAction<TBase>::PressInSelectMode(UINT flags, const POINT& point) {
    if (OperationFlags() & kOpFollowing) {
        if (LedLineEnd(*GetWorkbenchDoc()).GetUnknown()) m_ledPress = point;
        return;
    }
    m_pickOffsetX = m_pickOffsetY = 0;
    m_pressX = point.x;
    m_pressY = point.y;
    ClearSelection();
    // The hand shakes as the button goes down: within that, the press takes the part the tip and
    // the cursor named where the mouse rested, not what lies a pixel beside it.
    KxSelection hit;
    if (!Pick(PressPickPoint(point, m_restPoint), hit)) return;
    std::string word;
    hit.component.OnButtonDown2(static_cast<int>(flags), point, hit.hitPoint, hit.path, word, m_kind);
    ReactToPress(word, hit);
}

template <class TBase>
void QuorUserWndAction<TBase>::ReactToPress(const std::string& word, const KxSelection& hit) {
    QuorDoc& document = *GetWorkbenchDoc();
    const int flags = document.GetOperationFlags();
    const PressReaction reaction = ReactionToPress(word);
    switch (reaction) {
    case PressReaction::linkCreated:
    case PressReaction::linkCreatedFromDialog: {
        const bool fromDialog = reaction == PressReaction::linkCreatedFromDialog;
        document.SetOperationFlags(flags | (fromDialog ? quorui::kOpLinkEndFollowing : kOpLinkCreated));
        document.SetSelectedComponent(hit.component);
        document.UpdateCalculator();
        RefreshAll();
        m_site.RefreshToolsToolBars();
        if (fromDialog) m_pickOffsetX = m_pickOffsetY = 0;
        return;
    }
    case PressReaction::dragHose:
        document.SetGroupSelected(0);
        document.SetSelectedComponent(hit.component);
        return;
    case PressReaction::createOrMoveWire:
        document.SetOperationFlags(flags | kOpWirePress);
        document.SetCurrentComponent(hit.component);
        return RefreshAll();
    case PressReaction::selectOrMoveWire:
        document.SetCurrentComponent(hit.component);
        document.SetOperationFlags(flags | kOpWireSelect);
        return RefreshAll();
    case PressReaction::selectComponent: {
        document.SetGroupSelected(0);
        document.SetSelectedComponent(hit.component);
        KxCOMObject component = hit.component;
        KxCOMObject active;
        component.GetActiveComponent(active);
        KxPoint3D position;
        active.GetWorldPosition(position);
        POINT origin{0, 0};
        ProjectToWindow(origin, position);
        m_pickOffsetX = m_pressX - origin.x;
        m_pickOffsetY = m_pressY - origin.y;
        return RefreshAll();
    }
    case PressReaction::moveablePart:
    case PressReaction::cautionPart:
        document.SetOperationFlags(flags | kOpMoveablePart);
        m_grabPoint = hit.hitPoint;
        document.SetCurrentComponent(hit.component);
        SetCursorId(reaction == PressReaction::moveablePart ? kCursorMoveablePart : kCursorCautionPart);
        return RefreshAll();
    case PressReaction::pushingPart:
        document.SetOperationFlags(flags | kOpPushedPart);
        document.SetCurrentComponent(hit.component);
        return RefreshAll();
    case PressReaction::other: {
        // A part of a piece took the press (a switch or a selector turned): the bench changed. The
        // piece itself answers a press with its selection.
        KxCOMObject pressed = hit.component;
        int part = 0;
        pressed.GetActivePart(part);
        if (part != 0) document.SetModifiedFlag(TRUE);
        document.SetCurrentComponent(hit.component);
        return ClearSelection();
    }
    }
}

template <class TBase> void QuorUserWndAction<TBase>::PressWithOffset(int mode, const POINT& point) {
    const bool highlight = mode == kModeHighlightNodes;
    m_pickOffsetX = highlight ? kHighlightOffset : kColorOffsetX;
    m_pickOffsetY = highlight ? kHighlightOffset : kColorOffsetY;
    m_pressX = point.x;
    m_pressY = point.y;
    ClearSelection();
    KxSelection hit;
    if (!Pick(POINT{point.x - m_pickOffsetX, point.y - m_pickOffsetY}, hit)) return;
    QuorDoc& document = *GetWorkbenchDoc();
    if (highlight) {
        document.BeginNodeHighlight();
        document.SetCurrentComponent(hit.component);
        hit.component.HighlightNodeAt(hit.path, kxHighlightPickedNode, 0);
        return RefreshAll();
    }
    document.SetCurrentComponent(hit.component);
    hit.component.ApplyDefaultProperties(hit.path, kxHighlightPickedNode);
    // The new colour is shown at once and kept with the bench.
    document.SetModifiedFlag(TRUE);
    RefreshAll();
}

template <class TBase> void QuorUserWndAction<TBase>::PressInRotateMode(const POINT& point) {
    m_pressX = point.x;
    m_pressY = point.y;
    QuorDoc* document = GetWorkbenchDoc();
    KxCOMObject selected = document ? document->GetSelection() : KxCOMObject();
    // Turning nothing records nothing to undo.
    if (!selected.GetUnknown()) return;
    KxCOMObject active;
    selected.GetActiveComponent(active);
    document->PushTask(NewTask<KxTaskRotate>(active).release(), 1);
}

// Mouse moves

template <class TBase> void QuorUserWndAction<TBase>::OnMouseMove(UINT flags, const POINT& point) {
    if (!HasFocus()) return;
    const int mode = GetMode();
    if (mode == kModeSelect) {
        MoveInSelectMode(flags, point);
        if (m_capture && m_toolTipsEnabled) TrackToolTip(point);
        return;
    }
    if (m_kind != kKindWorkbench && m_kind != kKindCloseUp) return;
    if (mode == kModeSetColor) return ShowColorCursor(point);
    if (!m_capture) return;
    if (mode == kModeRotate) return RotateSelected(point);
    OnModeMouseMove(mode, flags, point);
}

template <class TBase> void QuorUserWndAction<TBase>::MoveInSelectMode(UINT flags, const POINT& point) {
    QuorDoc* document = GetWorkbenchDoc();
    if (!document) return;
    if (m_site.GetDynamicCloseUpView()) AimDynamicCloseUp(point);
    KxCOMObject selected = document->GetSelection();
    KxPoint3D drag;
    switch (StepOfMove(document->GetOperationFlags())) {
    case MoveStep::placeOnBench:
        // The led end stays where the press put it while the click's shake is within the drag
        // distance.
        if (m_ledPress && !IsDragDistance(*m_ledPress, point)) return;
        m_ledPress.reset();
        PlaceOnBench(flags, point);
        m_fastDrawingActive = 1;
        return AutoScroll(flags, point);
    case MoveStep::wireDrag:
        document->SetOperationFlags(document->GetOperationFlags() & ~kOpWirePress);
        GetDragPoint(drag, point, m_grabPoint.z);
        selected.OnMouseMove(static_cast<int>(flags), point, drag);
        Invalidate();
        UpdateNow();
        m_fastDrawingActive = 1;
        return;
    case MoveStep::dragPart:
        if (!selected.GetUnknown()) return;
        GetDragPoint(drag, point, m_grabPoint.z);
        selected.OnMouseMove(static_cast<int>(flags), point, drag);
        Invalidate();
        return document->UpdateAllViews();
    case MoveStep::checkDragStart:
        if (m_capture && selected.GetUnknown() && IsDragDistance(POINT{m_pressX, m_pressY}, point))
            document->SetOperationFlags(document->GetOperationFlags() | quorui::kOpDragging);
        return;
    case MoveStep::none:
        return;
    }
}

template <class TBase> void QuorUserWndAction<TBase>::TrackToolTip(const POINT& point) {
    KxCOMObject hit;
    KxUIntArray path;
    PickComponent(hit, point, path);
    if (!hit.GetUnknown() || path.Differs(m_toolTipPath)) m_toolTip.Activate(FALSE);
    if (hit.GetUnknown()) m_toolTip.Activate(TRUE);
    m_toolTipPath = path;
}

template <class TBase> void QuorUserWndAction<TBase>::ShowColorCursor(const POINT& point) {
    KxSelection hit;
    if (!Pick(POINT{point.x - kColorOffsetX, point.y - kColorOffsetY}, hit)) return;
    bool has = false;
    hit.component.HasDefaultPropertiesAt(hit.path, has);
    SetCursorId(has ? kCursorColorDefault : kCursorSetColor);
}

// Left release

template <class TBase> void QuorUserWndAction<TBase>::OnLButtonUp(UINT flags, const POINT& point) {
    m_capture = false;
    if (KxOpenGLRC* context = GetContext(); context && context->GetContext()) context->SetCurrentRC();
    if (m_temporaryMode) {
        m_site.RestoreMode();
        m_temporaryMode = 0;
    }
    if (HasFocus()) {
        const int mode = GetMode();
        if (mode == kModeSelect) {
            ReleaseInSelectMode(flags, point);
            m_pickOffsetX = m_pickOffsetY = 0;
            // A refused drop's message took the keyboard, and without a window manager nothing gives
            // it back when the message closes: the piece still following the mouse would stop
            // answering its moves and the next click would drop it where it did not show.
            if (!HasFocus() && (OperationFlags() & kOpFollowing)) TakeFocus();
        } else if (mode == kModeRotate) {
            if (OperationFlags() & kOpRotating) ReleaseInRotateMode();
        } else if (m_kind == kKindWorkbench || m_kind == kKindCloseUp) {
            OnModeButtonUp(mode, flags, point);
        }
    }
    m_ledPress.reset();
    EndFastDrawing();
}

template <class TBase> void QuorUserWndAction<TBase>::BeginTemporaryMode(int mode, int cursor) {
    // The release gives back the mode in force at the press, however it came (a mode command, Esc,
    // the end of a placing or of a turn): the mode last chosen by a command may no longer be the one
    // the toolbar shows. A second Ctrl press while one runs keeps the mode of the first.
    if (!m_temporaryMode) m_site.SetChosenMode(GetMode());
    m_site.SwitchMode(mode);
    SetCursorId(cursor);
    m_temporaryMode = 1;
}

template <class TBase> void QuorUserWndAction<TBase>::EndFastDrawing() {
    if (!m_fastDrawingActive || (OperationFlags() & quorui::kOpLinkEndFollowing)) return;
    m_fastDrawingActive = 0;
    m_site.SetMouseOperationActive(FALSE);
    RefreshAll();
}

template <class TBase> void QuorUserWndAction<TBase>::ReleaseInSelectMode(UINT flags, const POINT& point) {
    QuorDoc* document = GetWorkbenchDoc();
    if (!document) return;
    const int operation = document->GetOperationFlags();
    KxCOMObject selected = document->GetSelection();
    std::string word;
    switch (StepOfRelease(operation)) {
    case ReleaseStep::dropPlaced:
        if (FinishDrop(flags, point))
            document->SetOperationFlags(document->GetOperationFlags() & ~quorui::kOpPlacing);
        return;
    case ReleaseStep::dropDragged:
        if (!FinishDrop(flags, point)) return;
        document->SetGroupSelected(0);
        return document->SetOperationFlags(0);
    case ReleaseStep::linkCreated:
        return document->SetOperationFlags((operation & ~kOpLinkCreated) | quorui::kOpLinkEndFollowing);
    case ReleaseStep::moveablePart:
    case ReleaseStep::pushedPart: {
        // A moved part ends on its active component, a pushed one on the component itself.
        const bool moveable = StepOfRelease(operation) == ReleaseStep::moveablePart;
        document->SetOperationFlags(operation & ~(moveable ? kOpMoveablePart : kOpPushedPart));
        // A moved part stays where it was led; a pushed one springs back.
        if (moveable) document->SetModifiedFlag(TRUE);
        if (selected.GetUnknown()) {
            KxCOMObject receiver = selected;
            if (moveable) selected.GetActiveComponent(receiver);
            receiver.OnButtonUp(static_cast<int>(flags), kOrigin, word);
            selected.Select(2);
        }
        document->SetCurrentComponent(KxCOMObject());
        return RefreshAll();
    }
    case ReleaseStep::wirePress: {
        document->SetOperationFlags((operation & ~kOpWirePress) | quorui::kOpLinkEndFollowing);
        selected.OnButtonUp(static_cast<int>(flags), kOrigin, word);
        KxUIntArray path;
        if (ParseSelectedObject(word, path)) {
            ClearSelection();
            // A path that names no top-level component selects nothing.
            try {
                document->SelectByPath(path);
            } catch (const pf::InvalidArgException&) {
            }
        }
        return RefreshAll();
    }
    case ReleaseStep::wireSelect:
        document->SetOperationFlags(operation & ~kOpWireSelect);
        selected.OnButtonUp(static_cast<int>(flags), kOrigin, word);
        return RefreshAll();
    case ReleaseStep::dropLinkEnd:
        if (FinishDrop(flags, m_ledPress.value_or(point))) document->SetOperationFlags(0);
        return;
    case ReleaseStep::none:
        return;
    }
}

template <class TBase> void QuorUserWndAction<TBase>::ReleaseInRotateMode() {
    QuorDoc& document = *GetWorkbenchDoc();
    document.SetOperationFlags(0);
    m_site.SetMode(kModeSelect);
    m_site.ResetToolBarState();
    m_site.SetChosenMode(kModeSelect);
    KxCOMObject selected = document.GetSelection();
    // Asked through the top-level component, so that a carrier that refused the turn says why.
    selected.UpdatePlacement();
    ClearSelection();
    m_fastDrawingActive = 0;
    document.SetModifiedFlag(TRUE);
    RefreshAll();
}

// Right button

template <class TBase> void QuorUserWndAction<TBase>::OnRButtonDown(UINT flags, const POINT& point) {
    if (flags & MK_CONTROL) {
        if (m_kind == kKindMeter || m_kind == kKindDynamicCloseUp) return;
        m_capture = true;
        if (KxOpenGLRC* context = GetContext(); context && context->GetContext()) context->SetCurrentRC();
        m_pressX = point.x;
        m_pressY = point.y;
        BeginTemporaryMode(kModePan, kCursorPan);
        return OnModeButtonDown(kModePan, flags, point);
    }
    if (OperationFlags() != 0) return;
    ShowContextMenu(flags, point);
}

template <class TBase> void QuorUserWndAction<TBase>::ShowContextMenu(UINT flags, const POINT& point) {
    KxMenu resource;
    if (!resource.LoadMenu(IDR_CONTEXT_MENU)) return;
    QMenu* menu = nullptr;
    for (QAction* action : resource.GetMenu()->actions()) {
        if ((menu = action->menu())) break;
    }
    if (!menu) return;
    ClearSelection();
    KxSelection hit;
    if (Pick(point, hit)) {
        std::string word;
        hit.component.OnRightButtonDown(static_cast<int>(flags), kOrigin, hit.path, word);
        if (word == kxLoadContextMenu) MergeComponentMenu(menu, hit.component);
    }
    QuorDoc* document = GetWorkbenchDoc();
    const bool idle = OperationFlags() == 0;
    const bool undo = m_site.IsUndoEnabled();
    const int mode = GetMode();
    for (QAction* action : menu->actions()) {
        const UINT id = KxMenu::GetCommandId(action);
        if (id == ID_EDIT_UNDO) action->setEnabled(undo && idle && document && !document->IsUndoEmpty());
        if (id == ID_EDIT_REDO) action->setEnabled(undo && idle && document && !document->IsRedoEmpty());
        const bool current =
            mode >= 0 && mode < static_cast<int>(std::size(kModeCommands)) && id == kModeCommands[mode];
        if (current) {
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
    QAction* chosen = menu->exec(GetWindow()->mapToGlobal(QPoint(point.x, point.y)));
    if (const UINT id = chosen ? KxMenu::GetCommandId(chosen) : 0) OnContextCommand(id);
}

template <class TBase>
void QuorUserWndAction<TBase>::MergeComponentMenu(QMenu* menu, const KxCOMObject& component) {
    try {
        std::unique_ptr<pf::Menu> items;
        KxCOMObject(component).GetMenu(kxContextMenu, items);
        if (!items || items->items.empty() || !(items->items.front().flags & MF_POPUP)) return;
        std::unique_ptr<QMenu> popup(KxMenu::BuildMenu(pf::Menu{items->items.front().items}));
        for (QAction* action : popup->actions()) {
            action->setParent(menu);
            menu->addAction(action);
        }
        m_contextComponent = component;
    } catch (KxException* exception) {
        exception->Delete();
        m_contextComponent = KxCOMObject();
    } catch (...) {
        m_contextComponent = KxCOMObject();
    }
}

template <class TBase> void QuorUserWndAction<TBase>::OnRButtonUp(UINT, const POINT&) {
    if (!m_temporaryMode) return;
    m_site.RestoreMode();
    m_pickOffsetX = m_pickOffsetY = 0;
    m_capture = false;
    if (KxOpenGLRC* context = GetContext(); context && context->GetContext()) context->SetCurrentRC();
    m_temporaryMode = 0;
    EndFastDrawing();
}

// Keys

template <class TBase> void QuorUserWndAction<TBase>::OnKeyDown(UINT key, UINT repeatCount) {
    const bool shift = m_shiftHeld;
    for (UINT i = 0; i < repeatCount; ++i) {
        QuorDoc* document = GetWorkbenchDoc();
        if (key == VK_ESCAPE && document) OnEscape(*document);
        if (key == VK_DELETE && document) OnDelete(*document);
        if (key == VK_S && shift) ToggleStopWatch();
    }
}

template <class TBase> void QuorUserWndAction<TBase>::OnEscape(QuorDoc& document) {
    const int flags = document.GetOperationFlags();
    switch (StepOfEscape(flags, GetMode())) {
    case EscapeStep::deletePlaced:
        document.DeleteSelection();
        break;
    case EscapeStep::deleteLink:
        document.DeleteSelection();
        SetCursorId(kCursorArrow);
        break;
    case EscapeStep::leaveMode:
        if (flags == quorui::kOpNodeHighlight) {
            document.EndNodeHighlight();
            document.UpdateAllViews();
        }
        document.SetOperationFlags(0);
        m_site.SetMode(kModeSelect);
        SetCursorId(kCursorArrow);
        ClearSelection();
        break;
    case EscapeStep::clearSelection:
        ClearSelection();
        break;
    case EscapeStep::none:
        break;
    }
    m_fastDrawingActive = 0;
}

template <class TBase> void QuorUserWndAction<TBase>::OnDelete(QuorDoc& document) {
    const int deleted = DeleteAllowed(document.GetOperationFlags()) ? document.DeleteSelection() : 0;
    m_fastDrawingActive = 0;
    if (!deleted) HandleConnectResult(document.GetSelection(), 0);
}

template <class TBase> void QuorUserWndAction<TBase>::ToggleStopWatch() {
    if (!IsObjectActive(kStopWatchProgId)) return;
    KxCoObject running(kStopWatchProgId, 1);
    // A registered stopwatch that does not answer its interface is left alone.
    try {
        KxInterface<IStopWatch, IID_IStopWatch> stopWatch(running);
        stopWatch->Toggle();
    } catch (KxException* exception) {
        exception->Delete();
    }
}

// Cursor and tooltip

template <class TBase> BOOL QuorUserWndAction<TBase>::OnSetCursor(UINT hitTest) {
    if (hitTest != HTCLIENT) return FALSE;
    m_restPoint.reset();
    const int mode = GetMode();
    const bool view = m_kind == kKindWorkbench || m_kind == kKindCloseUp;
    if (view && mode != kModeSelect) {
        if (m_toolTipsEnabled) {
            m_toolTip.Activate(FALSE);
            m_toolTipPath.clear();
        }
        SetCursorId(ModeCursor(mode));
        return TRUE;
    }
    const bool idle = OperationFlags() == 0;
    if (m_toolTipsEnabled || idle || m_kind == kKindCloseUp) {
        KxCOMObject hit;
        KxUIntArray path;
        PickComponent(hit, m_messagePos, path);
        m_restPoint = m_messagePos;
        if (m_toolTipsEnabled) {
            if (!hit.GetUnknown() || path.Differs(m_toolTipPath)) m_toolTip.Activate(FALSE);
            if (hit.GetUnknown()) m_toolTip.Activate(TRUE);
            m_toolTipPath = path;
        }
        if ((idle || m_kind == kKindCloseUp) && hit.GetUnknown()) {
            if (const int cursor = PartCursor(hit.GetCursorKind(path))) {
                SetCursorId(cursor);
                return TRUE;
            }
        }
    }
    SetCursorId(mode != kModeSelect && m_kind != kKindWorkbench ? kCursorViewMode : kCursorArrow);
    return TRUE;
}

template <class TBase> BOOL QuorUserWndAction<TBase>::OnToolTipNeedText(KxToolTipText& notification) {
    if (QApplication::widgetAt(QCursor::pos()) != GetWindow()) return FALSE;
    QuorDoc* document = GetWorkbenchDoc();
    const size_t count = document ? document->GetComponents().size() : 0;
    if (m_toolTipPath.empty() || m_toolTipPath.front() >= count) {
        notification.text[0] = '\0';
        return TRUE;
    }
    KxCOMObject component = document->GetComponents()[m_toolTipPath.front()];
    std::string answer, text;
    component.GetToolTipText(m_toolTipPath, answer);
    if (ToolTipText(answer, text)) CopyToolTipText(text, notification.text, sizeof(notification.text));
    return TRUE;
}

// Routing

template <class TBase> bool QuorUserWndAction<TBase>::eventFilter(QObject* watched, QEvent* event) {
    if (watched == GetWindow()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            if (RouteMouse(event)) return true;
            break;
        case QEvent::KeyPress:
            if (RouteKey(event)) return true;
            break;
        default:
            break;
        }
    }
    return TBase::eventFilter(watched, event);
}

template <class TBase> bool QuorUserWndAction<TBase>::RouteMouse(QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        if (!(m_routes & kRouteWheel)) return false;
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint at = wheel->position().toPoint();
        return OnMouseWheel(KeyFlags(wheel->buttons(), wheel->modifiers()),
                            static_cast<short>(wheel->angleDelta().y()), POINT{at.x(), at.y()});
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    const POINT point{at.x(), at.y()};
    const UINT flags = KeyFlags(mouse->buttons(), mouse->modifiers());
    m_messagePos = point;
    const bool right = mouse->button() == Qt::RightButton;
    switch (event->type()) {
    case QEvent::MouseMove:
        // A window that holds the mouse gets no cursor request.
        if (!m_capture) m_cursorRequest.start();
        OnMouseMove(flags, point);
        return true;
    case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::LeftButton) OnLButtonUp(flags, point);
        if (!right) return mouse->button() == Qt::LeftButton;
        if (!(m_routes & kRouteRightButton)) return false;
        OnRButtonUp(flags, point);
        return true;
    default:
        // The window has no double-click style: a double click is a second press.
        if (mouse->button() == Qt::LeftButton) OnLButtonDown(flags, point);
        if (!right) return mouse->button() == Qt::LeftButton;
        if (!(m_routes & kRouteRightButton)) return false;
        OnRButtonDown(flags, point);
        return true;
    }
}

template <class TBase> bool QuorUserWndAction<TBase>::RouteKey(QEvent* event) {
    auto* key = static_cast<QKeyEvent*>(event);
    const UINT code = VirtualKey(key->key());
    if (!code) return false;
    m_shiftHeld = key->modifiers() & Qt::ShiftModifier;
    OnKeyDown(code, static_cast<UINT>(std::max(1, key->count())));
    return true;
}

template class QuorUserWndAction<KxOpenGLView>;
template class QuorUserWndAction<KxOpenGLDlg>;
