/*
 * Shows a workbench document in an OpenGL window and turns commands, settings and stored records
 * into work on the document, the site and the window. Component commands act on
 * m_contextComponent. The context menu's commands pass through OnContextCommand, while the
 * equipment-view commands first put the selection's active component there and then take the same
 * route through OnComponentCommand. Close-up windows are not made here: a request is filled from
 * the component and handed to the site. Serialize writes and reads one record of version, camera
 * base, placement and window kind, and CheckRecord reads the same record without changing the
 * view, so the two must stay in step.
 */
#include "workbench/views/QuorView.h"
#include "workbench/views/KxViewToolTips.h"

#include "framework/app/KxApp.h"
#include "framework/app/KxSmallWindowPlace.h"
#include "framework/graphics/KxBitmap.h"
#include "platform/exceptions.h"
#include "platform/messages.h"
#include "workbench/app/KxGuiComponent.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/views/KxCascade.h"
#include "workbench/views/KxCloseUpRequest.h"
#include "workbench/views/KxCmdUI.h"
#include "workbench/views/KxLocal.h"

#include <QAction>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include <X11/Xlib.h>

#include <bit>
#include <cstring>

using namespace quorui;

namespace {

// Version 2 records carry the window kind, and for some kinds a component path, after the
// placement. Version 1 records end with the placement.
constexpr int32_t kStoredVersion = 2;
constexpr int32_t kVersionPlacementOnly = 1;

// The first two values are sent with the KX_WNDSHOW broadcast around a print preview. The other
// three are the show states written to the stream, so their numbers must not change.
constexpr WPARAM kShowHide = 0;
constexpr WPARAM kShowNoActivate = 8;
constexpr int32_t kShowNormal = 1;
constexpr int32_t kShowMinimized = 2;
constexpr int32_t kShowMaximized = 3;

// The green of a pure green pixel in the 5-5-5 layout.
constexpr uint16_t kGreen555 = 0x03E0;
// Green bits of a 5-6-5 display, also assumed when the display cannot be asked.
constexpr int kGreenBits565 = 6;

// The graphic settings and the program's defaults.
struct GraphicSetting {
    const char* name;
    // Handed to the site along with the name, as the value to fall back on.
    int defaultValue;
};
constexpr GraphicSetting kLightSource{"LightSource", 1};
constexpr GraphicSetting kSmoothness{"Smoothness", 1};
constexpr GraphicSetting kFloor{"Floor", 0};
constexpr GraphicSetting kWalls{"Walls", 1};
constexpr GraphicSetting kFastMove{"FastMove4MouseOp", 0};

int Setting(QuorViewSite& site, const GraphicSetting& setting) {
    return site.GetGraphicSetting(setting.name, setting.defaultValue);
}

// The component commands that the view's equipment-view commands stand for.
struct EquipmentView {
    UINT command;
    UINT componentCommand;
};
// Menu state and command handling both go through this table, so a new equipment view needs a row
// here and a case for its component command in OnComponentCommand, or it falls to the default case
// there.
constexpr EquipmentView kEquipmentViews[] = {
    {ID_CLOSE_UP_VIEW, ID_COMPONENT_CLOSE_UP},
    {ID_CUTAWAY_VIEW, ID_COMPONENT_CUTAWAY},
    {ID_METER_VIEW, ID_VIEW_METER},
    {ID_FRONT_PANEL_VIEW, ID_COMPONENT_FRONT_PANEL},
};

bool InRange(UINT id, UINT first, UINT last) {
    return id >= first && id <= last;
}

// Returns 0 for a command that is no equipment view. OnCommand and OnUpdateCommand use that 0 as
// their test, so no row may map to a component command of 0.
UINT ComponentCommandOf(UINT command) {
    for (const EquipmentView& view : kEquipmentViews)
        if (view.command == command) return view.componentCommand;
    return 0;
}

// The flags of the item with that command in the menu or its pop-ups; false when none has it.
bool FindMenuState(const std::vector<pf::MenuItem>& items, UINT id, UINT& state) {
    // Searches depth first and stops at the first match. A pop-up's own id is not compared, only
    // the items inside it, and state is left untouched when nothing matches.
    for (const pf::MenuItem& item : items) {
        if (item.id == id && !(item.flags & MF_POPUP)) {
            state = item.flags;
            return true;
        }
        if ((item.flags & MF_POPUP) && FindMenuState(item.items, id, state)) return true;
    }
    return false;
}

// Goes down into submenus as well, and does not stop at the first match, so a command that appears
// in several places is disabled in each of them.
void GrayMenuCommand(QMenu* menu, UINT id) {
    if (!menu) return;
    for (QAction* action : menu->actions()) {
        if (action->menu()) GrayMenuCommand(action->menu(), id);
        if (KxMenu::GetCommandId(action) == id) action->setEnabled(false);
    }
}

// How many bits the display gives green in a 16-bit pixel.
int DisplayGreenBits() {
    // The native interface is null when Qt does not run on X11, and the 5-6-5 assumption then
    // stands.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return kGreenBits565;
    // The bits set in the visual's green mask are the green depth: a mask of 0x07E0 gives 6, a
    // mask of 0x03E0 gives 5.
    return std::popcount(
        static_cast<unsigned long>(DefaultVisual(display, DefaultScreen(display))->green_mask));
}

// Packs a pixel stored blue, green, red. Pure green (0, 255, 0) becomes 63 << 5 = 0x07E0 with six
// green bits, and 31 << 5 = 0x03E0 otherwise. Any green depth other than 6 is packed as 5-5-5.
uint16_t Pixel16(const BYTE* bgr, int greenBits) {
    const unsigned blue = bgr[0] >> 3, red = bgr[2] >> 3;
    if (greenBits == kGreenBits565) return static_cast<uint16_t>(red << 11 | (bgr[1] >> 2) << 5 | blue);
    return static_cast<uint16_t>(red << 10 | (bgr[1] >> 3) << 5 | blue);
}

// Climbs the parent chain because the view sits inside a subwindow, not directly in the area. Null
// when the view is in no MDI area.
QMdiArea* MdiAreaOf(QWidget* widget) {
    for (QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget())
        if (auto* area = qobject_cast<QMdiArea*>(parent)) return area;
    return nullptr;
}

// Minimised windows in a row along the bottom of the area.
void ArrangeIcons(QMdiArea& area) {
    int x = 0;
    const int bottom = area.viewport()->height();
    for (QMdiSubWindow* window : area.subWindowList()) {
        if (!window->isMinimized()) continue;
        // Each window is aligned by its own height, and the next one starts where it ends: widths
        // of 160 put the windows at x = 0, 160 and 320.
        window->move(x, bottom - window->height());
        x += window->width();
    }
}

int32_t ReadInt(pf::Archive& archive) {
    int32_t value = 0;
    archive >> value;
    return value;
}

} // namespace

QuorView::QuorView(QuorDoc* document, QuorViewSite& site, KxFrameDocument* frameDocument)
    : QuorViewBase(site), m_document(document), m_frameDocument(frameDocument) {
    SetDocument(document);
    SetRoutes(kRouteRightButton | kRouteWheel);
    // Only this setting is read here. The others are applied in ApplyGraphicSettings, which makes
    // OpenGL calls and so needs a current context.
    m_fastDrawingAllowed = Setting(m_site, kFastMove) != 0 ? 1 : 0;
    OnInitialUpdate();
}

QuorView::~QuorView() {
    // Withdraws the view only while it is still the registered one. Another view may have
    // registered since, and its entry must stay.
    if (m_site.GetDynamicCloseUpView() == this) m_site.SetDynamicCloseUpView(nullptr);
}

// Without a tooltip control the view works on without tooltips.
void QuorView::OnInitialUpdate() {
    // The tool is added only if the control was created, and the delays are set only if both steps
    // succeeded.
    if (!m_toolTip.Create(this, TTS_ALWAYSTIP) || !m_toolTip.AddWindowTool(this, LPSTR_TEXTCALLBACK, TRUE))
        return;
    KxSetViewToolTipDelays(m_toolTip);
}

QuorDoc* QuorView::GetWorkbenchDoc() {
    return m_document;
}

void QuorView::SetMouseOperationActive(BOOL active) {
    // The qualified name calls the base class's version directly. Without it the function would
    // call itself without end.
    QuorUserWndAction<KxOpenGLView>::SetMouseOperationActive(active);
}

BOOL QuorView::EnableToolTips(BOOL enable) {
    return QuorUserWndAction<KxOpenGLView>::EnableToolTips(enable);
}

// The starting camera, also restored by the Default View command. It looks along +y from y = 2000
// to y = 5000 while z falls from 1300 to 600. The target is about 3080 units from the eye, well
// between the near plane at 100 and the far plane at 10000.
void QuorView::InitCamera() {
    KxCamera& camera = Camera();
    camera.SetFieldOfView(45.0);
    camera.SetEyeAndTarget(0.0, 2000.0, 1300.0, 0.0, 5000.0, 600.0);
    const double nearPlane = 100.0, farPlane = 1e4;
    camera.SetNearFar(&nearPlane, &farPlane);
    camera.SetZoom(1.0);
}

void QuorView::ForgetComponent(const KxCOMObject& component) {
    // Drops the view's handle if it refers to this component, so that a later command does not act
    // on a component that is gone.
    if (m_contextComponent == component) m_contextComponent = KxCOMObject();
}

// The view shows the change itself also where no program updates the document's views.
void QuorView::UpdateAllViews() {
    update();
    m_document->UpdateAllViews();
}

// Graphic settings

void QuorView::ApplyGraphicSettings() {
    glLightModelf(GL_LIGHT_MODEL_LOCAL_VIEWER, Setting(m_site, kLightSource) == 1 ? 1.0f : 0.0f);
    glShadeModel(Setting(m_site, kSmoothness) == 1 ? GL_SMOOTH : GL_FLAT);
    // A floor value outside the three known styles leaves the room's floor as it was. The walls
    // and fast-move settings below ignore unknown values in the same way.
    const int floor = Setting(m_site, kFloor);
    switch (floor) {
    case KxLocal::gridFloor:
    case KxLocal::plainFloor:
        m_room->SetFloorStyle(floor);
        break;
    case KxLocal::texturedFloor: {
        KxBitmap green;
        green.LoadBitmap(IDB_GREEN_PIXEL);
        // The display's pixel format is determined from the green bitmap and given to the room
        // before the style and the texture, so that it is already set when the texture arrives. If
        // the bitmap did not load, the earlier format flag is kept.
        CheckColorFormat(green);
        m_room->SetFloorBitmapFormat(m_colorFormat);
        m_room->SetFloorStyle(KxLocal::texturedFloor);
        KxBitmap texture;
        if (texture.LoadBitmap(IDB_FLOOR)) m_room->SetFloorTexture(texture);
        break;
    }
    default:
        break;
    }
    const int walls = Setting(m_site, kWalls);
    // One setting governs both walls and ceiling, so they appear and disappear together.
    if (walls == 0 || walls == 1) {
        m_room->SetWalls(walls);
        m_room->SetCeiling(walls);
    }
    const int fastMove = Setting(m_site, kFastMove);
    if (fastMove == 0 || fastMove == 1) m_fastDrawingAllowed = static_cast<BYTE>(fastMove);
}

void QuorView::CheckColorFormat(const KxBitmap& bitmap) {
    m_colorFormat =
        ColorFormatFlag(bitmap, GetContext()->GetBitsPerPixel(), DisplayGreenBits(), m_colorFormat);
}

// Tells the two 16-bit layouts apart by packing the bitmap's green as the display would. With six
// green bits pure green gives 0x07E0, which differs from kGreen555, so the flag is 1; with five it
// gives 0x03E0 and the flag is 0. At other display depths, or with an empty bitmap, the flag
// passed in comes back unchanged.
int QuorView::ColorFormatFlag(const KxBitmap& bitmap, int displayBits, int greenBits, int flag) {
    if (displayBits != 16 || bitmap.IsEmpty()) return flag;
    const int bytesPerPixel = bitmap.GetBitsPixel() / 8;
    for (int y = bitmap.GetHeight() - 1; y >= 0; --y) {
        const BYTE* row = bitmap.GetBits().data() + static_cast<size_t>(y) * bitmap.GetWidthBytes();
        for (int x = 0; x < bitmap.GetWidth(); ++x)
            flag = Pixel16(row + x * bytesPerPixel, greenBits) != kGreen555 ? 1 : 0;
    }
    return flag;
}

// Drawing

void QuorView::OnDraw() {
    // The aim is renewed before each drawing, because the base class draws with the camera as it
    // stands at that moment.
    if (m_kind == kKindMeter || m_kind == kKindFrontPanel) AimAtComponent();
    KxOpenGLView::OnDraw();
}

void QuorView::DrawContent(int printing) {
    DrawBench(m_document, printing);
}

void QuorView::DrawOverlay() {
    // The band exists only between press and release of a zoom-region drag, which is when the
    // mouse is captured.
    if (GetMode() != kModeZoomRegion || !HasCapture()) return;
    // The user may drag in any direction, so the press point and the current point are first put
    // in order as a rectangle.
    DrawRubberBand(
        KxViewNavigation::NormalizedRect(POINT{m_pressX, m_pressY}, POINT{m_currentX, m_currentY}));
}

void QuorView::DrawRubberBand(const RECT& rect) {
    constexpr GLfloat kWidth = 1.5f;
    constexpr GLushort kPattern = 0x10FF;
    // The current line width, stipple pattern and repeat factor are read first, so that they can
    // be put back after the band is drawn.
    GLfloat width = 1.0f;
    GLint pattern = 0xFFFF, factor = 1;
    glGetFloatv(GL_LINE_WIDTH, &width);
    glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &pattern);
    glGetIntegerv(GL_LINE_STIPPLE_REPEAT, &factor);
    glLineWidth(kWidth);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, kPattern);
    glColor3d(0.5, 0.5, 0.5);
    // Mouse positions are in logical pixels and the drawing is in device pixels: at a ratio of 2
    // an edge at 100 is drawn at 200.
    const double ratio = devicePixelRatioF();
    glBegin(GL_LINE_LOOP);
    glVertex2d(rect.left * ratio, rect.top * ratio);
    glVertex2d(rect.right * ratio, rect.top * ratio);
    glVertex2d(rect.right * ratio, rect.bottom * ratio);
    glVertex2d(rect.left * ratio, rect.bottom * ratio);
    glEnd();
    glLineStipple(factor, static_cast<GLushort>(pattern));
    glLineWidth(width);
}

// Commands

BOOL QuorView::OnCommand(UINT id) {
    // TRUE ends the routing here. FALSE for an unknown command matters just as much, since
    // OnContextCommand then offers it to the document and after that to the frame.
    if (InRange(id, ID_COMPONENT_FIRST, ID_COMPONENT_LAST)) {
        OnComponentCommand(id);
        return TRUE;
    }
    if (ComponentCommandOf(id)) {
        OnEquipmentView(id);
        return TRUE;
    }
    switch (id) {
    case ID_DEFAULT_VIEW:
        InitCamera();
        update();
        return TRUE;
    case ID_GRAPHIC_DETAILS:
        m_site.ShowGraphicDetails();
        return TRUE;
    case ID_DELETE:
        m_document->DeleteSelection();
        return TRUE;
    case ID_DELETE_ALL_WIRES:
        m_document->OnDeleteAllWires();
        return TRUE;
    case ID_FILE_PRINT_PREVIEW:
        OnPrintPreview();
        return TRUE;
    case ID_CASCADE:
    case ID_TILE:
    case ID_ARRANGE_ICONS:
        ArrangeWindows(id);
        return TRUE;
    default:
        return FALSE;
    }
}

// The context menu's commands take the way of the menu's: the view, its document, then the frame
// (the modes).
void QuorView::OnContextCommand(UINT id) {
    if (OnCommand(id) || m_document->OnCmdMsg(id)) return;
    m_site.FrameCommand(id);
}

BOOL QuorView::OnUpdateCommand(KxCmdUI& ui) {
    if (ComponentCommandOf(ui.m_nID)) {
        OnUpdateEquipmentView(ui);
        return TRUE;
    }
    // The placing commands are only enabled or disabled here. OnCommand does not handle them and
    // returns FALSE for them.
    if (InRange(ui.m_nID, ID_PLACE_FIRST, ID_PLACE_LAST) || ui.m_nID == ID_EQUIPMENT_TREE) {
        OnUpdatePlaceComponent(ui);
        return TRUE;
    }
    return OnUpdateViewCommand(ui) ? TRUE : FALSE;
}

bool QuorView::OnUpdateViewCommand(KxCmdUI& ui) {
    const int flags = m_document->GetOperationFlags();
    switch (ui.m_nID) {
    case ID_DELETE:
        // Needs a selection, and is refused while node highlighting is the operation in progress.
        ui.Enable(m_document->GetSelection().GetUnknown() && flags != quorui::kOpNodeHighlight);
        return true;
    case ID_DELETE_ALL_WIRES:
        ui.Enable(flags != quorui::kOpNodeHighlight);
        return true;
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO: {
        const BOOL empty = ui.m_nID == ID_EDIT_UNDO ? m_document->IsUndoEmpty() : m_document->IsRedoEmpty();
        // Undo and redo are offered only when no operation is in progress (flags 0), so a
        // half-finished drag or placing cannot have the document changed beneath it.
        ui.Enable(m_site.IsUndoEnabled() && !empty && flags == 0);
        return true;
    }
    default:
        return false;
    }
}

// Carries out a command on m_contextComponent, which the caller must have set. Apart from Rotate,
// which returns early, each case goes on to reset the component's active part and refresh the
// views.
void QuorView::OnComponentCommand(UINT id) {
    switch (id) {
    case ID_COMPONENT_DELETE:
        m_document->DeleteTopLevelComponent(m_contextComponent, 0);
        // Releases the view's handle to the deleted component. The reset of the active part after
        // the switch then meets an empty object.
        m_contextComponent = KxCOMObject();
        break;
    case ID_COMPONENT_ROTATE:
        // The turn goes to the component clicked by way of the top-level one, whose active part
        // leads to it: a carrier (the work bench) turns what stands on it by its own rule, on its
        // grid in quarter turns, as a turn of a component selected with a click does.
        m_document->SetSelectedComponent(m_contextComponent);
        m_site.SetMode(kModeRotate);
        UpdateAllViews();
        // Leaves before the active part is reset, because the turn that follows still needs it to
        // find the component clicked.
        return;
    case ID_COMPONENT_CLOSE_UP:
        OpenCloseUpView();
        break;
    case ID_COMPONENT_METER:
        // This differs from the next case only in the last argument: 0 asks for an unframed meter
        // window, 1 for a framed one.
        ShowCloseUpWindow(kKindMeter, 0);
        break;
    case ID_VIEW_METER:
        ShowCloseUpWindow(kKindMeter, 1);
        break;
    case ID_COMPONENT_FRONT_PANEL:
        ShowCloseUpWindow(kKindFrontPanel, 1);
        break;
    default: {
        std::string result;
        // Component commands without a case of their own go to the component itself. The word it
        // answers is not used.
        m_contextComponent.OnCommand(static_cast<int>(id), result);
        ClearSelection();
        break;
    }
    }
    m_contextComponent.SetActivePart(0);
    UpdateAllViews();
}

void QuorView::OpenCloseUpView() {
    KxCloseUpRequest request;
    KxViewNavigation::GetCloseUpView(m_contextComponent, kxCloseUpViewKind, request.eye, request.target,
                                     request.zoom, request.width, request.height);
    request.kind = kKindCloseUp;
    m_site.OpenViewWindow(request);
}

// A component without a close-up view of the kind gets no window.
void QuorView::ShowCloseUpWindow(int kind, int framed) {
    KxCloseUpRequest request;
    if (m_contextComponent.GetCloseUpViewByKind(kind, request.eye, request.target, request.zoom,
                                                request.width, request.height) == -1)
        return;
    request.kind = kind;
    // The window is to show the component that the active part leads to, which may lie deeper than
    // the top-level one.
    m_contextComponent.GetActiveComponent(request.component);
    request.framed = framed;
    m_site.ShowCloseUpWindow(request);
}

// Borrows m_contextComponent for the length of one command. The active component is fetched before
// the selection is cleared, since the selection is the way to it, and the handle is emptied
// afterwards so that it does not outlast the command.
void QuorView::OnEquipmentView(UINT id) {
    KxCOMObject selected = m_document->GetSelection();
    selected.GetActiveComponent(m_contextComponent);
    ClearSelection();
    OnComponentCommand(ComponentCommandOf(id));
    m_contextComponent = KxCOMObject();
}

// The component's own context menu decides. The Cutaway View command, for example, is looked up
// there as ID_COMPONENT_CUTAWAY and stays disabled if the menu has no such item. Without a
// selection, or during an operation, no menu is fetched.
void QuorView::OnUpdateEquipmentView(KxCmdUI& ui) {
    KxCOMObject selected = m_document->GetSelection();
    if (!selected.GetUnknown() || m_document->GetOperationFlags() != 0) return ui.Enable(FALSE);
    KxCOMObject active;
    selected.GetActiveComponent(active);
    std::unique_ptr<pf::Menu> menu;
    active.GetMenu(kxContextMenu, menu);
    UINT state = 0;
    const bool found = menu && FindMenuState(menu->items, ComponentCommandOf(ui.m_nID), state);
    ui.Enable(found && state != MF_GRAYED && state != MF_DISABLED);
}

void QuorView::OnUpdatePlaceComponent(KxCmdUI& ui) {
    const int activeKind = m_site.GetActiveViewKind();
    // Nothing new can be placed while another action is in progress, or while a meter or front
    // panel window is the active one.
    if (m_document->GetOperationFlags() != 0 || activeKind == kKindMeter || activeKind == kKindFrontPanel)
        return ui.Enable(FALSE);
    if (ui.m_nID == ID_EQUIPMENT_TREE) return ui.Enable(TRUE);
    // The program handles every placing command: one not refused here is enabled, also after
    // placing disabled it for a while.
    KxGuiComponent* entry = m_site.GetCatalogueEntry(ui.m_nID);
    // From here on the entry is one that may stand on the bench only once, so its program
    // identifier is looked for in the document.
    if (!entry || entry->allowsMultiple) return ui.Enable(TRUE);
    int found = 0;
    m_document->ContainsComponentNamed(entry->progId, found);
    if (!found) return ui.Enable(TRUE);
    if (KxApp* app = AfxGetApp()) GrayMenuCommand(app->GetAppMenu().GetMenu(), ui.m_nID);
    // Updates are asked for again and again. The flag makes the tree repaint only once, when the
    // entry changes from available to not available.
    if (entry->available) {
        entry->available = FALSE;
        m_site.RepaintEquipmentTree();
    }
    ui.Enable(FALSE);
}

void QuorView::ArrangeWindows(UINT id) {
    QMdiArea* area = MdiAreaOf(this);
    if (!area) return;
    if (id == ID_CASCADE)
        KxCascadeWindows(*area);
    else if (id == ID_TILE)
        area->tileSubWindows();
    else
        ArrangeIcons(*area);
    // The windows laid out anew may have come under the cut-aways and meter views beside the work.
    KxMoveSmallWindowsOffTitleBars();
}

// Print preview

void QuorView::OnPrintPreview() {
    // The listening windows are hidden and the calculator is paused before the preview starts.
    // OnEndPrintPreview undoes both, so a change to one needs the matching change in the other.
    pf::BroadcastMessage(RegisterWindowMessageA("KX_WNDSHOW"), kShowHide, 0);
    m_document->GetSite().PauseCalculator();
    OnFilePrintPreview();
}

void QuorView::OnEndPrintPreview() {
    pf::BroadcastMessage(RegisterWindowMessageA("KX_WNDSHOW"), kShowNoActivate, 0);
    KxOpenGLView::OnEndPrintPreview();
    m_document->GetSite().ResumeCalculator();
}

// Help

void QuorView::OnHelp(DWORD_PTR contextId) {
    KxCOMObject selected = m_document->GetSelection();
    // A selected component's own help comes before the context id. The help finder is the last
    // resort, when there is neither a selection nor an id.
    if (selected.GetUnknown()) return selected.ShowHelp();
    KxApp* app = AfxGetApp();
    if (!app) return;
    if (contextId)
        app->WinHelp(contextId, HELP_CONTEXT);
    else
        app->WinHelp(0, HELP_FINDER);
}

std::vector<QRect> QuorView::GetPieceRects() {
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    std::vector<QRect> rects;
    for (const QRect& piece : PieceRects()) {
        // Pieces are clipped to the view, and those wholly outside are left out. With the view's
        // corner at (300, 200) on screen, a 50 by 30 piece at (-10, 20) is cut to 40 by 30 at (0,
        // 20) and reported at (300, 220).
        const QRect shown = piece.intersected(rect());
        if (!shown.isEmpty()) rects.push_back(shown.translated(origin));
    }
    return rects;
}

LRESULT QuorView::OnCommandHelp(WPARAM, LPARAM lParam) {
    OnHelp(static_cast<DWORD_PTR>(lParam));
    return 1;
}

// The stream

void QuorView::Serialize(pf::Archive& archive) {
    if (archive.IsStoring()) {
        archive << kStoredVersion;
        KxOpenGLView::Serialize(archive);
        StorePlacement(archive);
        archive << static_cast<int32_t>(m_kind);
        // Only meter and front panel windows show a single component, so the record of another
        // kind ends here. ReadKind makes the same distinction, and the two must agree or the
        // following data would be read out of place.
        if (m_kind != kKindMeter && m_kind != kKindFrontPanel) return;
        KxUIntArray path;
        // Without a component the path stays empty and a count of 0 is stored.
        if (m_windowComponent.GetUnknown()) m_windowComponent.GetChildPath(m_windowComponent, path);
        archive << static_cast<int32_t>(path.size());
        for (UINT index : path)
            archive << static_cast<int32_t>(index);
        return;
    }
    const int32_t version = ReadInt(archive);
    KxOpenGLView::Serialize(archive);
    // For an unknown version only the version and the base part are read, since the layout of the
    // rest is not known.
    if (version != kVersionPlacementOnly && version != kStoredVersion) return;
    const Placement placement = ReadPlacement(archive);
    // The kind is loaded before the placement is applied. A corrupt kind therefore throws before
    // the window has been moved or its state changed.
    if (version == kStoredVersion) LoadKind(archive);
    ApplyPlacement(placement);
}

// Reads a record in the order Serialize does, with a local camera in place of the view's, and
// returns the path of the component shown. The path is empty for the other kinds and for version
// 1. A field added to Serialize must be read here too, or the archive is left at the wrong
// position.
KxUIntArray QuorView::CheckRecord(pf::Archive& archive) {
    const int32_t version = ReadInt(archive);
    KxCamera camera;
    KxOpenGLView::ReadRecord(archive, camera);
    KxUIntArray path;
    if (version != kVersionPlacementOnly && version != kStoredVersion) return path;
    ReadPlacement(archive);
    if (version == kStoredVersion) ReadKind(archive, path);
    return path;
}

void QuorView::StorePlacement(pf::Archive& archive) {
    const QWidget* frame = parentWidget() ? parentWidget() : this;
    const int32_t show = frame->isMinimized()   ? kShowMinimized
                         : frame->isMaximized() ? kShowMaximized
                                                : kShowNormal;
    const QRect normal = frame->geometry();
    // Ten integers in the order of the Windows placement structure: flags, show state, minimised
    // and maximised positions (-1 for unset), then the normal rectangle. Right and bottom are
    // computed because QRect::right() is one less: left 100 and width 400 must store 500, not 499.
    archive << int32_t{0} << show << int32_t{-1} << int32_t{-1} << int32_t{-1} << int32_t{-1}
            << static_cast<int32_t>(normal.left()) << static_cast<int32_t>(normal.top())
            << static_cast<int32_t>(normal.left() + normal.width())
            << static_cast<int32_t>(normal.top() + normal.height());
}

QuorView::Placement QuorView::ReadPlacement(pf::Archive& archive) {
    Placement placement;
    archive >> placement.flags >> placement.showCmd >> placement.minPosition.x >> placement.minPosition.y >>
        placement.maxPosition.x >> placement.maxPosition.y >> placement.normal.left >> placement.normal.top >>
        placement.normal.right >> placement.normal.bottom;
    return placement;
}

// The kind and the shown component's path are read whole before the view takes them; a kind that no
// window has, or a negative count or index, is a corrupt record.
int32_t QuorView::ReadKind(pf::Archive& archive, KxUIntArray& path) {
    const int32_t kind = ReadInt(archive);
    // The range check relies on the workbench kind being the lowest number and the dynamic
    // close-up the highest. A new kind outside these bounds would be refused as corrupt.
    if (kind < kKindWorkbench || kind > kKindDynamicCloseUp)
        throw pf::ArchiveException(pf::ArchiveException::badSchema);
    const bool showsPart = kind == kKindMeter || kind == kKindFrontPanel;
    // For kinds that show no single component no count is stored, so none may be read.
    const int32_t count = showsPart ? ReadInt(archive) : 0;
    if (count < 0) throw pf::ArchiveException(pf::ArchiveException::badSchema);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t index = ReadInt(archive);
        if (index < 0) throw pf::ArchiveException(pf::ArchiveException::badSchema);
        path.push_back(static_cast<UINT>(index));
    }
    return kind;
}

void QuorView::LoadKind(pf::Archive& archive) {
    KxUIntArray path;
    // ReadKind throws on a corrupt record, so it runs before the members below are touched.
    const int32_t kind = ReadKind(archive, path);
    const bool showsPart = kind == kKindMeter || kind == kKindFrontPanel;
    m_kind = kind;
    if (showsPart) {
        // The view owns this path, so the previous one is freed before it is replaced.
        delete m_shownPartPath;
        m_shownPartPath = new KxUIntArray(path);
    }
    // The destructor takes this registration back.
    if (kind == kKindDynamicCloseUp) m_site.SetDynamicCloseUpView(this);
}

void QuorView::ApplyPlacement(const Placement& placement) {
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!frame) return;
    // A rectangle no screen holds (a damaged record) leaves the window where it opened.
    constexpr int64_t kMaxCoordinate = 32767;
    const RECT& normal = placement.normal;
    // The differences are taken in 64 bits because a damaged record can hold extreme values:
    // 2147483647 - (-1) does not fit in 32 bits.
    const int64_t width = int64_t{normal.right} - normal.left;
    const int64_t height = int64_t{normal.bottom} - normal.top;
    const bool onScreen = std::abs(int64_t{normal.left}) <= kMaxCoordinate &&
                          std::abs(int64_t{normal.top}) <= kMaxCoordinate && width <= kMaxCoordinate &&
                          height <= kMaxCoordinate;
    // An empty or inverted rectangle is passed over as well, but the show state below still
    // applies.
    if (onScreen && width > 0 && height > 0)
        frame->setGeometry(normal.left, normal.top, static_cast<int>(width), static_cast<int>(height));
    // A stored state other than minimised or maximised counts as normal.
    const KxShowState state = placement.showCmd == kShowMinimized   ? KxShowState::minimized
                              : placement.showCmd == kShowMaximized ? KxShowState::maximized
                                                                    : KxShowState::normal;
    // A window read from a file stays out of sight until its bench is adopted, and takes the state
    // when it shows: setting a hidden subwindow's state shows it.
    if (frame->isHidden()) {
        m_heldShowState = state;
        return;
    }
    // For the normal state nothing is called, and a visible window keeps the state it has.
    if (state == KxShowState::minimized)
        frame->showMinimized();
    else if (state == KxShowState::maximized)
        frame->showMaximized();
}
