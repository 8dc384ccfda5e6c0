// The tree of mounted components: the child list, the parent, weak links, index paths, searches over
// the tree, link events and deletion.
#include "framework/equipment/KxComponentList.h"
#include "framework/equipment/KxEquipment.h"
#include "platform/exceptions.h"

#include <algorithm>
#include <array>
#include <set>

namespace {

// Link event codes by what they make of the other component: besides the link codes themselves, the
// types of the terminals that mount a component.
constexpr std::array kChildCodes{kxChildLink, 13, 14, 19};
// The plain link code stands first in both arrays, because AttachToParent sends front() of each.
constexpr std::array kParentCodes{kxParentLink, 4, 5, 20};

template <size_t N> bool IsOneOf(int code, const std::array<int, N>& codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Asks component to prepare its deletion through the newer protocol, or through the older one when it
// does not answer the newer; usedOlder tells which one answered.
void PrepareDeleteOf(KxCOMObject& component, int& kind, KxListDelete& list, std::string& answer,
                     bool& usedOlder) {
    int count = 0;
    // A return of -1 means that the component does not answer the newer protocol. The older one
    // has no list, so the caller must disconnect such a component itself or leave it off the list.
    usedOlder = component.PrepareDeleteEx(kind, count, list, answer) == -1;
    if (usedOlder) component.PrepareDelete(answer);
}

} // namespace

void KxEquipment::AddChild(KxCOMObject& other) {
    size_t count = 0;
    {
        KxListLock lock(m_children);
        m_children.push_back(other);
        count = m_children.size();
    }
    // Parts above GetPartCount() stand for children, counted from 1. With a part count of 4 and
    // two children already listed, the new one has index 2 and becomes part 4 + 3 = 7.
    SetActivePart(GetPartCount() + static_cast<int>(count));
}

void KxEquipment::AddWeakLink(KxCOMObject& other) {
    KxListLock lock(m_weakLinks);
    m_weakLinks.push_back(other);
}

void KxEquipment::GetChild(int index, KxCOMObject& child) {
    // A negative index leaves child as it was; the cast below would turn it into a huge position.
    if (index < 0) return;
    CopyAt(m_children, static_cast<size_t>(index), child);
}

// Gives the zero-based index of the first entry equal to child, or -1 when there is none. The
// callback returns false to end the walk.
int KxEquipment::GetChildIndex(KxCOMObject& child) {
    int found = -1;
    ForEachComponent(m_children, [&](const KxCOMObject& component, size_t index) {
        if (component != child) return true;
        found = static_cast<int>(index);
        return false;
    });
    return found;
}

// Inserts a copy of the last child at index, then drops the original from the end. With A, B, C
// and index 1 the list becomes A, C, B, C and then A, C, B. An index equal to the size is accepted
// and leaves the order unchanged.
void KxEquipment::MoveLastChildTo(KxCOMObject&, int index) {
    KxCOMObject last;
    {
        KxListLock lock(m_children);
        if (m_children.empty()) return;
        last = m_children.back();
    }
    {
        KxListLock lock(m_children);
        if (index < 0 || static_cast<size_t>(index) > m_children.size()) throw pf::InvalidArgException();
        m_children.insert(m_children.begin() + index, last);
    }
    KxCOMObject removed;
    KxListLock lock(m_children);
    if (m_children.empty()) return;
    removed = m_children.back();
    m_children.pop_back();
}

KxCOMObject KxEquipment::GetParent() {
    return CopyParent();
}

// Only the parent's child list is edited here; the component's own parent link is not cleared.
void KxEquipment::DetachFromParent() {
    KxCOMObject parent = CopyParent();
    if (parent.GetUnknown()) parent.RemoveLink(kxChildLink, Self());
}

// Each child is told to drop its parent link, while the child list itself stays filled.
void KxEquipment::DetachChildren() {
    const KxCOMObject self = Self();
    ForEachComponent(m_children, [&](KxCOMObject& child, size_t) {
        child.RemoveLink(kxParentLink, self);
        return true;
    });
}

void KxEquipment::DetachWeakLinks() {
    const KxCOMObject self = Self();
    ForEachComponent(m_weakLinks, [&](KxCOMObject& linked, size_t) {
        linked.RemoveLink(kxWeakLink, self);
        return true;
    });
}

void KxEquipment::RemoveLink(int kind, KxCOMObject& other) {
    switch (kind) {
    case kxChildLink:
        RemoveFirst(m_children, other);
        break;
    // The parent link is cleared whatever other is, since there is only one to drop.
    case kxParentLink:
        SetParent(KxCOMObject());
        break;
    case kxWeakLink:
        RemoveFirst(m_weakLinks, other);
        break;
    default:
        break;
    }
}

// While a child's part is active, the event belongs to that child and goes down the tree; it is
// handled here only when the active part is not a child's.
void KxEquipment::Notify(int code, KxCOMObject& other) {
    if (IsChildPart(GetActivePart())) {
        ChildOfPart(GetActivePart()).Notify(code, other);
        return;
    }
    if (IsOneOf(code, kChildCodes)) AddChild(other);
    if (IsOneOf(code, kParentCodes)) {
        KxCOMObject parent = CopyParent();
        // A first parent or a different one changes the circuit; being linked again to the same
        // parent does not.
        if (!parent.GetUnknown() || parent != other) KxEquipment::SetModified(0, kxCircuitChanged);
        // The old entry goes before the new parent is set. With the same parent this also keeps
        // the child event that follows from listing the component twice.
        if (parent.GetUnknown()) parent.RemoveLink(kxChildLink, Self());
        SetParent(other);
    }
    if (code == kxWeakLink) AddWeakLink(other);
    LinkMountingTerminal(code);
}

void KxEquipment::AttachToParent(int, int, KxCOMObject& parent) {
    Notify(kParentCodes.front(), parent);
    parent.Notify(kChildCodes.front(), Self());
    // AddChild has left the parent's active part on the new child. Without the return to 0, the
    // parent's next Notify would be passed down to that child.
    SetActivePart(0);
    parent.SetActivePart(0);
}

void KxEquipment::MountOnParentTerminal(KxCOMObject& parent, int parentTerminal, int code, int parentCode,
                                        int ownPart) {
    if (ownPart != 0) SetActivePart(ownPart);
    // The terminal must be active before the parent is notified, and the parent goes back to 0
    // afterwards because AddChild moves its active part to the new child.
    parent.SetActivePart(parentTerminal);
    Notify(code, parent);
    parent.Notify(parentCode, Self());
    parent.SetActivePart(0);
}

int KxEquipment::SelectMountingTerminal(int code, KxCOMObject&) {
    if (code != 16) return -1;
    SetActivePart(m_mountingTerminal);
    return m_mountingTerminal;
}

// A component without a parent is anchored, and the others take their parent's answer. In a loop
// of parents the question comes back to a component whose guard is set, which answers false, so
// the whole loop counts as not anchored.
bool KxEquipment::IsAnchored(int, int) {
    KxCOMObject parent = CopyParent();
    if (!parent.GetUnknown()) return true;
    if (m_anchoredGuard) {
        m_anchoredGuard = false;
        return false;
    }
    m_anchoredGuard = true;
    const bool anchored = parent.IsAnchored(1, 0) != 0;
    m_anchoredGuard = false;
    return anchored;
}

// Builds the path from the root down: the root's document index first, then one child index per
// level. For child 3 of child 0 in document entry 2 the path is 2, 0, 3. A null child adds
// nothing.
void KxEquipment::GetChildPath(KxCOMObject& child, KxUIntArray& path) {
    if (!child.GetUnknown()) return;
    KxCOMObject parent = CopyParent();
    if (parent.GetUnknown())
        parent.GetChildPath(Self(), path);
    else
        path.push_back(static_cast<UINT>(m_documentIndex));
    const int index = GetChildIndex(child);
    if (index != -1) path.push_back(static_cast<UINT>(index));
}

// Takes child indexes only, starting below this component, and uses them up from the front. With a
// part count of 4, the path 1, 0 activates part 4 + 1 + 1 = 6 here and hands 0 to that child. An
// empty path throws, so the recursion stops before the path runs out.
void KxEquipment::SelectPath(KxUIntArray& path) {
    if (path.empty() || path.front() >= CountOf(m_children)) throw pf::InvalidArgException();
    SetActivePart(GetPartCount() + static_cast<int>(path.front()) + 1);
    path.erase(path.begin());
    if (!path.empty()) ChildOfPart(GetActivePart()).SelectPath(path);
}

// Up from component: every ancestor's active part comes to lead to it. A loop of parents ends the
// walk when it comes round.
void KxEquipment::SelectComponent(KxCOMObject& component) {
    std::set<IUnknown*> visited{component.GetUnknown()};
    KxCOMObject current = component;
    for (;;) {
        KxCOMObject parent;
        current.GetParent(parent);
        if (!parent.GetUnknown() || !visited.insert(parent.GetUnknown()).second) return;
        const int index = parent.GetChildIndex(current);
        // A parent that does not list the component ends the climb; the ancestors below it keep
        // the parts already set.
        if (index == -1) return;
        parent.SetActivePart(parent.GetPartCount() + index + 1);
        current = parent;
    }
}

// Appends to list without clearing it. A child that matches is not searched further, so namesakes
// mounted inside it are not reported.
void KxEquipment::FindComponents(const std::string& name, std::vector<KxCOMObject>& list) {
    ForEachComponent(m_children, [&](KxCOMObject& child, size_t) {
        std::string childName;
        child.GetComponentName(childName);
        if (childName == name)
            list.push_back(child);
        else
            child.FindComponents(name, list);
        return true;
    });
}

// Searches depth first and stops at the first match; the component's own name is not compared.
void KxEquipment::ContainsComponent(std::string name, int& found) {
    found = 0;
    ForEachComponent(m_children, [&](KxCOMObject& child, size_t) {
        std::string childName;
        child.GetComponentName(childName);
        if (childName == name) {
            found = 1;
            return false;
        }
        child.ContainsComponent(name, found);
        return found == 0;
    });
}

void KxEquipment::PrepareDelete(std::string& result) {
    if (IsChildPart(GetActivePart())) {
        ChildOfPart(GetActivePart()).PrepareDelete(result);
        if (result != kxDeleteMe) return;
        KxEquipment::SetModified(0, kxCircuitChanged);
        SetActivePart(0);
        // The answer concerned the child. Left in place, it would tell the caller to delete this
        // component as well.
        result.clear();
        return;
    }
    // A child or linked component may ask back while it prepares; the flag answers at once instead
    // of starting the walks again.
    if (m_preparingDelete) {
        result = kxDeleteMe;
        return;
    }
    m_preparingDelete = true;
    // The destructor clears the flag on every way out, exceptions included.
    const struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_preparingDelete};
    std::vector<KxCOMObject> goingWith;
    const auto prepare = [&](KxCOMObject& component, size_t) {
        std::string answer;
        component.PrepareDelete(answer);
        if (answer == kxDeleteMe) goingWith.push_back(component);
        return true;
    };
    // The walks run backwards because a component that prepares its deletion takes itself out of
    // these lists through RemoveLink. Going forwards over A, B, C, the removal of A would move B
    // to index 0 and the walk would skip it.
    ForEachComponentBackwards(m_children, prepare);
    ForEachComponentBackwards(m_weakLinks, prepare);
    DetachFromParent();
    DetachWeakLinks();
    // The disconnects wait until both walks are over, working from the copies in goingWith.
    for (KxCOMObject& component : goingWith)
        component.DisconnectAll();
    DisconnectAll();
    SetActivePart(0);
    result = kxDeleteMe;
    ComponentReserved();
}

void KxEquipment::PrepareDeleteEx(int& kind, KxListDelete& list, std::string& result) {
    if (IsChildPart(GetActivePart())) {
        KxCOMObject child = ChildOfPart(GetActivePart());
        bool usedOlder = false;
        PrepareDeleteOf(child, kind, list, result, usedOlder);
        if (result != kxDeleteMe) return;
        if (!usedOlder) list.AddUnique(child.GetUnknown());
        // A child deleted through either protocol changes the circuit.
        KxEquipment::SetModified(0, kxCircuitChanged);
        SetActivePart(0);
        result.clear();
        return;
    }
    // A repeated call leaves result untouched, so the asker does not see kxDeleteMe and does not
    // handle the component a second time.
    if (m_deleting) return;
    m_deleting = true;
    const auto collect = [&](const KxComponentList& components, int componentKind) {
        std::vector<KxCOMObject> noted;
        ForEachComponent(components, [&](KxCOMObject& component, size_t) {
            // Set again before each component, since kind is passed by reference and a component's
            // own collecting overwrites it.
            kind = componentKind;
            bool usedOlder = false;
            std::string answer;
            PrepareDeleteOf(component, kind, list, answer, usedOlder);
            if (answer != kxDeleteMe) return true;
            // Components that used the older protocol stay off the list and are disconnected after
            // the walk; the others are handed to the caller through list.
            if (usedOlder)
                noted.push_back(component);
            else
                list.AddUnique(component.GetUnknown());
            return true;
        });
        for (KxCOMObject& component : noted)
            component.DisconnectAll();
    };
    // Each is told, as a link code, what the deleted component is to it.
    collect(m_children, kxParentLink);
    collect(m_weakLinks, kxWeakLink);
    SetActivePart(0);
    result = kxDeleteMe;
    ComponentReserved();
}
