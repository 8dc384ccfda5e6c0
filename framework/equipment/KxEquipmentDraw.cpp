// What the user sees of and does with an equipment: drawing, selection, menus and commands, texts,
// close-up viewpoints and the mouse. Each call is passed to the part it addresses (the equipment
// itself, a terminal, a sub-part or a mounted child), and the word the part answers becomes
// modification flags and a redraw.
#include "framework/equipment/KxEquipment.h"
#include "framework/graphics/KxDrawModes.h"

#include "framework/app/KxApp.h"
#include "framework/cutview/KxCutAway.h"
#include "framework/equipment/KxTerminal.h"
#include "framework/graphics/KxLitDrawing.h"
#include "platform/exceptions.h"

#include <GL/gl.h>

#include <algorithm>
#include <string_view>

namespace {

constexpr int kFilledMode = 5;       // filled even when selected
constexpr int kSkipSelectedMode = 1; // a selected equipment is not drawn at all
constexpr int kNoTerminalWindow = 5; // terminals do not take presses there
// Help context numbers of the equipment follow the module's commands.
constexpr int kHelpContextOffset = 65536;
// The language of a module that has no language object yet.
constexpr char kInstalledLanguage = '0';

// kSkipSelectedMode is 1 and so counts as a picking pass too: in mode 1 a selected equipment
// cannot be hit, while modes 2 and 3 still draw it.
bool IsPickingMode(int mode) {
    return mode >= 1 && mode <= 3;
}

// The words a part answers that concern the equipment: flags the word sets (-1 leaves them), whether
// it makes the next draw rebuild the display lists, whether the equipment consumes it.
struct Notification {
    std::string_view word;
    int flags;
    bool graphic;
    bool consumed;
};

// Looked up by ProcessNotification, where the first equal word counts. The last three are not
// consumed, so the caller still receives them after the flags are set.
constexpr Notification kNotifications[] = {
    {kxGraphicModified, -1, true, true},
    {kxCircuitModified, kxCircuitChanged, false, true},
    {kxValuesModified, kxSolve, false, true},
    {kxGraphicAndCircuitModified, kxCircuitChanged, true, true},
    {kxGraphicAndValuesModified, kxSolve, true, true},
    {kxPushingPart, kxSolve, true, false},
    {kxMoveablePart, kxSolve, false, false},
    {kxCautionPart, kxSolve, false, false},
};

// Record index of a close-up kind; -1 for kinds without a record.
int CloseUpRecord(int kind) {
    switch (kind) {
    case kxCloseUpViewKind:
    case kxDynamicCloseUpViewKind:
        return 0;
    case kxMeterViewKind:
        return 1;
    case kxFrontPanelViewKind:
        return 2;
    default:
        return -1;
    }
}

// Turns a direction or offset with the upper-left 3 x 3 block of a column-order matrix and ignores
// any translation in it: (1, 0, 0) becomes (m[0], m[1], m[2]).
KxPoint3D Rotated(const KxGraphicObject::Matrix& m, const KxPoint3D& v) {
    return KxPoint3D(m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                     m[2] * v.x + m[6] * v.y + m[10] * v.z, 1.0);
}

// A record's target and eye in world coordinates: the record is in the equipment's frame.
void ViewInWorld(const KxCloseParam& view, const KxPoint3D& origin,
                 const KxGraphicObject::Matrix& orientation, KxPoint3D& eye, KxPoint3D& target) {
    // The eye is measured from the target, so the target comes first. With origin (10, 0, 0), no
    // rotation, target (1, 0, 0), direction (0, 0, 1) and eyeDistance 5, the target lands at (11,
    // 0, 0) and the eye at (11, 0, 5).
    target = origin.Plus(Rotated(orientation, view.target));
    eye = target.Plus(Rotated(orientation, view.direction).Scaled(view.eyeDistance));
}

void SetPolygonMode(bool wireFrame) {
    glPolygonMode(GL_FRONT_AND_BACK, wireFrame ? GL_LINE : GL_FILL);
}

} // namespace

// Drawing

void KxEquipment::Draw(int mode) {
    glPushMatrix();
    KxCOMObject parent = CopyParent();
    if (!parent.GetUnknown()) {
        // Without a parent, the matrix in force here is the frame for everything mounted below;
        // GetTransform hands it to a descendant that is being moved.
        glGetDoublev(GL_MODELVIEW_MATRIX, m_savedTransform);
    } else if (m_moving) {
        // While it is moved, a mounted equipment has its position outside its carrier's frame (see
        // PlacingParent). Loading the topmost carrier's matrix drops the transforms the carriers
        // have put on the stack; glPopMatrix brings them back afterwards.
        parent.GetTransform(m_savedTransform);
        glLoadMatrixd(m_savedTransform);
    }
    // Cleared before the rebuild, so that a change made meanwhile is drawn next time.
    m_graphicModified.Lock();
    const bool rebuild = m_graphicModified.GetValue();
    m_graphicModified.SetValue(false);
    m_graphicModified.Unlock();
    // Runs even in a pass that then leaves the equipment out. The flag is already cleared, so
    // skipping the rebuild here would lose the change.
    if (rebuild) GenerateDisplayLists();
    SetPolygonMode(m_selected && mode != kFilledMode);
    if (mode != kSkipSelectedMode || !m_selected) {
        if (m_moving && m_placeTaken && !IsPickingMode(mode))
            kxlit::DrawInColor(kxlit::kTakenPlaceColor, [&] { KxGraphicObject::Draw(mode); });
        else
            KxGraphicObject::Draw(mode);
    }
    glPopMatrix();
}

// The picking passes draw the static parts directly, so that the names the module pushes reach the
// selection buffer; the children's names are their part numbers.
void KxEquipment::DrawGeometry(int mode) {
    if (IsPickingMode(mode)) {
        DrawStaticParts(mode);
    } else {
        // List 1 holds the low-detail form, list 0 serves the remaining modes. Zero is no valid GL
        // list name, and then the static parts are left out.
        const unsigned list = m_displayLists.Get(mode == kLowDetailMode ? 1 : 0);
        if (list) glCallList(list);
    }
    DrawDynamicParts(mode);
    const int parts = GetPartCount();
    const int count = GetChildCount();
    for (int i = 0; i < count; ++i) {
        KxCOMObject child;
        m_children.GetAt(child, i);
        // Children are numbered after the equipment's own parts: with 6 parts and 2 children the
        // names are 7 and 8, the same range that GetToolTipText accepts.
        glPushName(static_cast<GLuint>(parts + i + 1));
        // Marks in a feedback pass where each mounted piece's vertices start and end, so that the
        // view can tell where each one shows; outside feedback mode GL ignores them.
        glPassThrough(kFeedbackChildStart);
        if (m_childOnTakenPlace.GetUnknown() && child == m_childOnTakenPlace && !IsPickingMode(mode))
            kxlit::DrawInColor(kxlit::kTakenPlaceColor, [&] { child.Draw(mode); });
        else
            child.Draw(mode);
        glPassThrough(kFeedbackChildEnd);
        glPopName();
    }
}

void KxEquipment::GenerateDisplayLists() {
    m_displayLists.Renew();
    if (!m_displayLists.Get(0)) return;
    // This has to be finished before glNewList: under GL_COMPILE, commands such as binding a
    // texture are recorded into the list instead of being carried out. Terminals count from 1.
    for (int terminal = 1; terminal <= GetTerminalCount(); ++terminal)
        TerminalAt(terminal)->PrepareTextures();
    glNewList(m_displayLists.Get(0), GL_COMPILE);
    DrawStaticParts(0);
    glEndList();
    glNewList(m_displayLists.Get(1), GL_COMPILE);
    DrawStaticParts(kLowDetailMode);
    glEndList();
}

// What a module draws here is frozen in the display lists until the graphic is marked modified.
// Anything that must move without a rebuild belongs in DrawDynamicParts. Picking passes call this
// directly with their own mode, so it has to cope with those as well.
void KxEquipment::DrawStaticParts(int) {}

// Called on each pass through DrawGeometry, picking included, and never compiled into a list.
void KxEquipment::DrawDynamicParts(int) {}

// Nothing is drawn here by the equipment itself: it enters its own frame and passes the call down,
// so that each child starts from its carrier's frame.
void KxEquipment::DrawChildren(int mode) {
    glPushMatrix();
    ApplyTransform();
    for (int i = 0; i < GetChildCount(); ++i) {
        KxCOMObject child;
        m_children.GetAt(child, i);
        child.DrawChildren(mode);
    }
    glPopMatrix();
    // Polygon mode is not part of the matrix stack, so glPopMatrix does not undo what the children
    // set. This equipment's own mode is put back for whatever is drawn next.
    SetPolygonMode(m_selected && mode != kFilledMode);
}

void KxEquipment::SetDrawFlags(int flags) {
    KxGraphicObject::SetDrawFlags(flags);
    for (int i = GetChildCount() - 1; i >= 0; --i) {
        KxCOMObject child;
        m_children.GetAt(child, i);
        child.SetDrawFlags(flags);
    }
}

// The question climbs to the equipment without a parent, which answers with the matrix saved in
// its last Draw. The answer is therefore as old as that draw.
void KxEquipment::GetTransform(double (&matrix)[16]) {
    KxCOMObject parent = CopyParent();
    if (parent.GetUnknown()) {
        parent.GetTransform(matrix);
        return;
    }
    std::copy(std::begin(m_savedTransform), std::end(m_savedTransform), matrix);
}

void KxEquipment::Rotate(float degrees) {
    if (IsChildPart(GetActivePart())) {
        ChildOfPart(GetActivePart()).Rotate(degrees);
        return;
    }
    // The turn is added to the stored rotation, not to the displayed angle, and the sum replaces
    // both. With 30 stored, 50 displayed and a turn of 15, SetAngle receives 45.
    m_rotation += degrees;
    SetAngle(m_rotation);
}

int KxEquipment::CanRotate() {
    if (!IsChildPart(GetActivePart())) return 1;
    // Starts as false, so a child that leaves the value untouched counts as one that cannot be
    // turned.
    bool can = false;
    ChildOfPart(GetActivePart()).CanRotate(can);
    return can ? 1 : 0;
}

// Selection

void KxEquipment::Select(int mode, int group) {
    // Mode 2 deselects the whole tree. It is tested before the active part is looked at, because
    // otherwise the call would reach just the active child and its siblings would stay selected.
    if (mode == 2) {
        for (int i = 0; i < GetChildCount(); ++i) {
            KxCOMObject child;
            m_children.GetAt(child, i);
            child.SelectEx(2, group);
        }
        m_selected = false;
        if (group) m_groupSelected = false;
        SetActivePart(0);
        return;
    }
    if (IsChildPart(GetActivePart())) {
        ChildOfPart(GetActivePart()).SelectEx(mode, group);
        // Reset after the child has been told, since the active part is what finds the child.
        if (mode == 0) SetActivePart(0);
        return;
    }
    if (mode == 1) {
        m_selected = true;
        if (group) m_groupSelected = true;
    } else if (mode == 0) {
        m_selected = false;
        if (group) m_groupSelected = false;
        SetActivePart(0);
    }
}

void KxEquipment::SetGroupSelected(int group) {
    for (int i = 0; i < GetChildCount(); ++i) {
        KxCOMObject child;
        m_children.GetAt(child, i);
        child.SetGroupSelected(group);
    }
    // Any value other than 1 clears the mark here, while the children receive the value as it
    // came.
    m_groupSelected = group == 1;
}

// Menus and commands

void KxEquipment::SetMenuId(int kind, int id) {
    // Kinds outside the menu range are ignored. The first kind uses slot 0.
    if (kind >= kxEquipmentMenu && kind <= kxInstrumentMenu) m_menuIds[kind - kxEquipmentMenu] = id;
}

void KxEquipment::GetMenu(int kind, std::unique_ptr<pf::Menu>& menu) {
    if (IsChildPart(GetActivePart())) {
        ChildOfPart(GetActivePart()).GetMenu(kind, menu);
        return;
    }
    // Created before the checks, so the caller gets an empty menu and not a null pointer when the
    // kind is out of range or has no id set.
    menu = std::make_unique<pf::Menu>();
    if (kind < kxEquipmentMenu || kind > kxInstrumentMenu || m_menuIds[kind - kxEquipmentMenu] == 0) return;
    pf::LoadMenu(static_cast<UINT>(m_menuIds[kind - kxEquipmentMenu]), *menu);
}

void KxEquipment::OnCommand(int command, std::string& result) {
    // A command for the equipment itself passes through without effect and leaves result as it
    // was.
    if (IsChildPart(GetActivePart())) ChildOfPart(GetActivePart()).OnCommand(command, result);
}

void KxEquipment::OnCommandWithCutAway(KxCutAway& cutAway, int command, std::string& result) {
    // With a child active the cutaway is not asked at all. The qualified call stays in this
    // class's OnCommand even where a derived class has one of its own, so a derived handler that
    // calls this method is not entered again.
    if (IsChildPart(GetActivePart()) || !cutAway.OnCommand(command, m_instanceName))
        KxEquipment::OnCommand(command, result);
}

void KxEquipment::ShowHelp() {
    if (IsChildPart(GetActivePart())) {
        ChildOfPart(GetActivePart()).ShowHelp();
        return;
    }
    if (KxApp* app = AfxGetApp())
        app->WinHelp(static_cast<DWORD_PTR>(m_commandBase + kHelpContextOffset), HELP_CONTEXT);
}

void KxEquipment::ShowProperties(int, int) {
    ThrowNotImplemented();
}

// Texts

void KxEquipment::GetTerminalName(int terminal, std::string& name) {
    // An unknown number, an empty slot or a terminal without a name leaves name untouched.
    // GetToolTipText relies on this: the text it has so far then stands.
    if (terminal < 1 || terminal > GetTerminalCount()) return;
    const KxTerminal* part = m_terminals[static_cast<size_t>(terminal - 1)];
    if (part && part->GetNameId() != 0) pf::LoadString(static_cast<UINT>(part->GetNameId()), name);
}

void KxEquipment::GetToolTipText(KxUIntArray path, std::string& text) {
    // The path is taken by value, so stepping through it does not disturb the caller's copy.
    const int part = static_cast<int>(path.NextPathIndex(TRUE));
    // The text is refined step by step: no tip, then title and instance name, then the sub-part's
    // own name, or for an unnamed terminal the name of the terminal it is linked to.
    text = kxNoToolTip;
    std::string title;
    if (m_toolTipTitle != 0 && pf::LoadString(static_cast<UINT>(m_toolTipTitle), title))
        text = title + "\n" + m_instanceName;
    if (part == 0) return;
    if (IsChildPart(part)) {
        // A number past the last child keeps the equipment's own text instead of asking for a
        // child that is not there.
        if (part <= GetPartCount() + GetChildCount()) ChildOfPart(part).GetToolTipText(path, text);
        return;
    }
    const KxSubPart* subPart = SubPartOfPart(part);
    if (subPart->GetNameId() != 0) {
        pf::LoadString(static_cast<UINT>(subPart->GetNameId()), text);
        return;
    }
    if (!IsTerminalPart(part)) return;
    KxCOMObject partner;
    int partnerTerminal = 0;
    TerminalAt(part)->GetPartner(partner, &partnerTerminal);
    if (partner.GetUnknown()) partner.GetTerminalName(partnerTerminal, text);
}

int KxEquipment::GetCursorKind(KxUIntArray& path) {
    const int part = static_cast<int>(path.NextPathIndex(TRUE));
    if (part == 0) return 0;
    if (IsChildPart(part)) return ChildOfPart(part).GetCursorKind(path);
    // SubPartOfPart throws for a number that belongs to no part, so there is no null to test for.
    return SubPartOfPart(part)->GetCursorKind();
}

void KxEquipment::SetLanguage(int language) {
    const int count = GetChildCount();
    for (int i = 0; i < count; ++i) {
        KxCOMObject child;
        m_children.GetAt(child, i);
        child.SetLanguage(language);
    }
    KxApp* app = AfxGetApp();
    // The module's language changes before its sub-parts are told, so a sub-part that fetches text
    // during its call already meets the new language.
    if (app && app->GetLanguage()) app->GetLanguage()->SetLanguage(static_cast<char>(language));
    for (KxSubPart* subPart : m_subParts)
        if (subPart) subPart->SetLanguage(language);
}

int KxEquipment::CurrentLanguage() const {
    const KxApp* app = AfxGetApp();
    // The language travels as a character code: '0' leaves here as the int 48, and SetLanguage
    // casts it back to char. LoadChildren gives this value to the children it creates.
    return app && app->GetLanguage() ? app->GetLanguage()->GetLanguage() : kInstalledLanguage;
}

void KxEquipment::SetUnits(int units) {
    const int count = GetChildCount();
    for (int i = 0; i < count; ++i) {
        KxCOMObject child;
        m_children.GetAt(child, i);
        child.SetUnits(units);
    }
    // Kept because LoadChildren passes it to children created after this call.
    m_units = units;
}

void KxEquipment::SetProperty(int id, int value) {
    for (int i = 0; i < GetChildCount(); ++i) {
        KxCOMObject child;
        m_children.GetAt(child, i);
        child.SetProperty(id, value);
    }
}

void KxEquipment::HasDefaultPropertiesAt(KxUIntArray& path, bool& has) {
    const int part = static_cast<int>(path.NextPathIndex(TRUE));
    // Even this query changes the active part, and later calls that go by the active part follow
    // it.
    SetActivePart(part);
    if (IsChildPart(part)) {
        ChildOfPart(part).HasDefaultPropertiesAt(path, has);
        return;
    }
    has = false;
}

void KxEquipment::ApplyDefaultProperties(KxUIntArray& path, int reserved) {
    const int part = static_cast<int>(path.NextPathIndex(TRUE));
    SetActivePart(part);
    if (IsChildPart(part)) ChildOfPart(part).ApplyDefaultProperties(path, reserved);
}

// Close-up views

void KxEquipment::SetCloseUpView(int kind, const KxCloseParam& view) {
    const int record = CloseUpRecord(kind);
    // Kinds without a record are dropped silently.
    if (record >= 0) m_closeUpViews[record].CopyValues(view);
}

void KxEquipment::SetCloseUpViews(int count, const int* kinds, const KxCloseParam* views) {
    // The two arrays run in parallel and must both hold count entries.
    if (count <= 0 || !kinds || !views) return;
    for (int i = 0; i < count; ++i)
        SetCloseUpView(kinds[i], views[i]);
}

void KxEquipment::GetCloseUpView(KxPoint3D& eye, KxPoint3D& target, int& param1, int& param2) {
    if (IsChildPart(GetActivePart())) {
        ChildOfPart(GetActivePart()).GetCloseUpView(eye, target, param1, param2);
        return;
    }
    Matrix orientation;
    GetOrientation(orientation);
    // This form knows no kind and uses record 0, which the plain and the dynamic close-up share.
    ViewInWorld(m_closeUpViews[0], GetWorldPosition(), orientation, eye, target);
    param1 = m_closeUpViews[0].param1;
    param2 = m_closeUpViews[0].param2;
}

int KxEquipment::GetCloseUpViewByKind(int kind, KxPoint3D& eye, KxPoint3D& target, double& distance,
                                      int& param1, int& param2) {
    if (IsChildPart(GetActivePart()))
        return ChildOfPart(GetActivePart()).GetCloseUpViewByKind(kind, eye, target, distance, param1, param2);
    // A kind out of range gets the same answer 1, with the output arguments left as they came in.
    if (kind < kxCloseUpViewKind || kind > kxFrontPanelViewKind) return 1;
    const KxCloseParam& view = m_closeUpViews[CloseUpRecord(kind)];
    Matrix orientation;
    GetOrientation(orientation);
    ViewInWorld(view, GetWorldPosition(), orientation, eye, target);
    // The distance reported is the record's scale; eyeDistance is already contained in the eye
    // position.
    distance = view.scale;
    param1 = view.param1;
    param2 = view.param2;
    return 1;
}

// Mouse

KxSubPart* KxEquipment::SubPartOfPart(int part) const {
    // Part numbers run through the terminals first, then the other sub-parts, then the children.
    // With 4 terminals, part 6 is m_subParts[1]. Part 0 and child parts must be sorted out by the
    // caller, and an empty slot throws, so the pointer returned is never null.
    if (IsTerminalPart(part)) return TerminalAt(part);
    const int index = part - GetTerminalCount() - 1;
    KxSubPart* subPart = index >= 0 && static_cast<size_t>(index) < m_subParts.size()
                             ? m_subParts[static_cast<size_t>(index)]
                             : nullptr;
    if (!subPart) throw pf::InvalidArgException();
    return subPart;
}

void KxEquipment::ProcessNotification(std::string& word) {
    const auto* found = std::find_if(std::begin(kNotifications), std::end(kNotifications),
                                     [&](const Notification& entry) { return entry.word == word; });
    // Words not in the table stay as they are for the caller.
    if (found == std::end(kNotifications)) return;
    // The flags replace the previous value, they are not added to it. kxGraphicModified, with -1,
    // leaves them alone and just asks for a rebuild.
    if (found->flags >= 0) m_modified.SetValue(static_cast<unsigned>(found->flags));
    if (found->graphic) SetGraphicModified();
    if (found->consumed) word.clear();
}

void KxEquipment::OnButtonDown(int flags, const POINT& screen, const KxPoint3D& hit, KxUIntArray& path,
                               std::string& action, int windowKind) {
    const int part = static_cast<int>(path.NextPathIndex(TRUE));
    // The press decides who gets the rest of the gesture: OnMouseMove, OnButtonUp and OnMoveEnd
    // receive no path and go by this active part.
    SetActivePart(part);
    if (part == 0) {
        // In a front panel the equipment cannot be picked up: no word is answered and no placement
        // is remembered.
        if (windowKind == kxFrontPanelWindow) return;
        action = kxSelectComponent;
        m_placementRemembered = 1;
        // OnButtonUp returns the equipment to this placement. It is taken before the first move,
        // while the position is still in the carrier's frame.
        RememberPosition();
        return;
    }
    if (IsChildPart(part))
        ChildOfPart(part).OnButtonDown2(flags, screen, hit, path, action, windowKind);
    else if (!IsTerminalPart(part) || windowKind != kNoTerminalWindow)
        SubPartOfPart(part)->OnButtonDown(flags, screen, hit, path, action, windowKind);
    ProcessNotification(action);
}

void KxEquipment::OnButtonUp(int flags, const KxPoint3D& hit, std::string& action) {
    const int part = GetActivePart();
    if (part == 0) {
        if (m_placementRemembered) {
            // A release that arrives here with the equipment itself active takes the drag back.
            // Rotation and angle are restored separately because they can differ.
            SetPosition(m_rememberedPosition);
            SetDirection(m_rememberedDirection);
            m_rotation = m_rememberedRotation;
            SetAngle(m_rememberedAngle);
        }
        // With the move over, PlacingParent names the carrier again and the restored position is
        // read in its frame.
        m_moving = false;
        action = kxConnectionNotValid;
        return;
    }
    if (IsChildPart(part))
        ChildOfPart(part).OnButtonUp(flags, hit, action);
    else
        SubPartOfPart(part)->OnButtonUp(flags, hit, action);
    ProcessNotification(action);
}

void KxEquipment::OnMouseMove(int flags, const POINT& screen, const KxPoint3D& hit) {
    const int part = GetActivePart();
    if (part == 0) {
        // From now on the equipment is placed and drawn as if it had no carrier, so hit is not
        // converted into the carrier's frame.
        m_moving = true;
        // Set afresh on every move: PlaceSnapped passes flags 0, which takes the taken-place
        // colour away once the equipment snaps to a terminal.
        m_placeTaken = (flags & kxPlaceTakenFlag) != 0;
        SetPosition(hit);
    } else if (IsChildPart(part)) {
        ChildOfPart(part).OnMouseMove(flags, screen, hit);
    } else {
        SubPartOfPart(part)->OnMouseMove(flags, screen, hit);
    }
}

void KxEquipment::OnMoveEnd() {
    if (IsChildPart(GetActivePart())) {
        ChildOfPart(GetActivePart()).OnMoveEnd();
        return;
    }
    // Unlike OnButtonUp, this ends the move without putting the remembered placement back.
    m_moving = false;
}

void KxEquipment::OnRightButtonDown(int flags, const KxPoint3D& hit, KxUIntArray& path, std::string& action) {
    const int part = static_cast<int>(path.NextPathIndex(TRUE));
    // GetMenu and OnCommand go by the active part, so the menu and its commands reach the
    // component under the mouse.
    SetActivePart(part);
    if (IsChildPart(part)) {
        ChildOfPart(part).OnRightButtonDown(flags, hit, path, action);
        return;
    }
    // Terminals and other sub-parts are not asked: a right press on them brings up the equipment's
    // own menu, just as one on its body does.
    action = kxLoadContextMenu;
}
