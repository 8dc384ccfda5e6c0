// A line: the equipment that joins a terminal of one component to a terminal of another (the hose,
// the banana-plug wire). It has exactly two end terminals, 0 and 1, which the concrete line creates
// and registers as terminals 0 and 1. Its own place is the world's origin, unturned, so the positions
// and directions of its ends are world values.
//
// The line hangs on the component of its anchor end (its parent) as a child, and on the component of
// the other end as a weak link. An end attaches by Notify, is dragged by the mouse, follows its
// partner when that moves, and is stored as a position in the document's list of objects.
#pragma once

#include "framework/equipment/KxEquipment.h"

class KxLink : public KxEquipment {
public:
    // Link flags: an end is being dragged or attached; end 0 is the current end; end 1 is.
    enum LinkFlags { dragging = 1, currentEnd0 = 2, currentEnd1 = 4 };

    explicit KxLink(KxGraphicObject* owner);

    // The line stays at the origin, unturned.
    void SetPosition(const KxPoint3D& point) override;
    // Active part 1 or 2 turns that end; 3 nothing; otherwise the line's own axis stays (0, 0, 1).
    void SetDirection(const KxPoint3D& point) override;
    // Follows the partners unless an end is being dragged, then draws in the world's frame: the frame
    // of the parent's top-level component, or the identity when the line hangs on nothing.
    void Draw(int mode) override;
    // Property 1 is the colour; nothing is passed on.
    void SetProperty(int id, int value) override;
    // With an empty child, the path of the component at the non-anchor end.
    void GetChildPath(KxCOMObject& child, KxUIntArray& path) override;
    // Without an archive the line and its children. With one, the link of the non-anchor end as
    // positions in list: the number of (index, terminal) pairs, then the pairs.
    void CollectObjects(pf::Archive* archive, std::vector<KxCOMObject>& list) override;
    // Code 2 links end 0 to terminal of other and makes the line its child; any other code links end
    // 1 and makes it a weak link. Terminal -1 does nothing.
    void AttachToParent(int code, int terminal, KxCOMObject& other) override;
    // The partner terminal of the non-anchor end for code 3, else of the anchor end; -1 when unlinked.
    int SelectMountingTerminal(int code, KxCOMObject& other) override;
    // Attaches the current end to the active terminal of other.
    void Notify(int code, KxCOMObject& other) override;
    // Unlinks the line from every partner; answers "DELETE_ME".
    void PrepareDelete(std::string& result) override;
    // kxChildLink when the current end is the anchor end, else kxWeakLink: what the line becomes to
    // the component its current end meets.
    int GetActiveTerminalType() override;
    void GetTerminalWorldPosition(int terminal, KxPoint3D& position) override;
    void GetTerminalWorldDirection(int terminal, KxPoint3D& direction) override;
    void GetTerminalPosition(int terminal, KxPoint3D& position) override;
    void GetTerminalDirection(int terminal, KxPoint3D& direction) override;
    // Tells the parent, removes no link; answers "DELETE_ME".
    void PrepareDeleteEx(int& kind, KxListDelete& list, std::string& result) override;
    void SetRotationOffset(double degrees) override;
    int CanRotate() override;
    // Part number 1 or 2 picks an end, 0 the body, which takes the nearer end unless the middle is
    // nearest; answers "DRAG_HOSE".
    void OnButtonDown(int flags, const POINT& screen, const KxPoint3D& hit, KxUIntArray& path,
                      std::string& action, int extra) override;
    // Ends the drag; a dragged end that is linked answers "LINK_ALREADY_CONNECTED".
    void OnButtonUp(int flags, const KxPoint3D& hit, std::string& action) override;
    // A picked end follows the hit point.
    void OnMouseMove(int flags, const POINT& screen, const KxPoint3D& hit) override;
    void OnMoveEnd() override;
    void SerializeState(KxMemoryArchive& archive, bool storing) override = 0;
    // Highlight Nodes: a press on the line (its body or an end) lights the line, every line joined
    // to it end to end (wires stacked on its plugs) and every terminal these join; a new highlight
    // or a cleared one dims it again.
    void HighlightNode(int node) override;
    void ClearHighlight() override;
    void HighlightNodeAt(KxUIntArray& path, int mode, int reserved) override;
    bool IsLit() const { return m_lit; }
    // The body names what the line is and the terminals its ends are in; an end, the terminal it
    // is in.
    void GetToolTipText(KxUIntArray path, std::string& text) override;
    // What the tip calls one line: its description unless the line names itself apart.
    virtual void GetLineName(std::string& text) { GetDescription(text); }
    // While an end is dragged, a black line from end to end in place of the body.
    void DrawStaticParts(int mode) override;

    virtual void AdjustEndPoint(KxPoint3D& out, const KxPoint3D& point);
    // Places end (0 or 1) at point facing direction, and the other end where it was placed last.
    virtual void UpdateGeometry(int end, const KxPoint3D& point, const KxPoint3D& direction);
    virtual void SetStartDirection(const KxPoint3D& direction) = 0;
    virtual void SetEndDirection(const KxPoint3D& direction) = 0;
    virtual void UpdateStart() = 0;
    virtual void UpdateEnd() = 0;
    virtual void ResetShape() = 0;
    virtual void GetMiddlePoint(KxPoint3D& out) = 0;
    // Every linked end whose partner terminal moved or turned is placed there again.
    virtual void FollowEnds();

    bool HasEndChanged(int end, const KxPoint3D& point, const KxPoint3D& direction) const;

    int GetLinkFlags() const { return m_linkFlags; }
    int GetAnchorEnd() const { return m_anchorEnd; }
    // Outside 0 and 1, or never stored: pf::InvalidArgException.
    KxTerminal* End(int end) const;

protected:
    KxPoint3D m_endPoints[2];
    KxPoint3D m_endDirections[2]{{0.0, 0.0, 1.0, 0.0}, {0.0, 0.0, 1.0, 0.0}};
    KxPoint3D m_placedPoints[2];
    KxPoint3D m_meanDirection;
    double m_bendAngles[2] = {0.0, 0.0};
    POINT m_pressed{0, 0};
    int m_linkFlags = 0;
    int m_anchorEnd = 0;
    bool m_lit = false;

private:
    // The end that moves: 0 while flag 2 is set, else 1.
    int CurrentEnd() const { return (m_linkFlags & currentEnd0) ? 0 : 1; }
    // End e placed with its link point at point, turned about axis by its angle.
    void PlaceEnd(int end, const KxPoint3D& point, const KxPoint3D& axis);
    // Unlinks end from its partner on both sides and frees the partner's terminal.
    void Unlink(int end);
    void StoreLinks(pf::Archive& archive, const std::vector<KxCOMObject>& list);
    void LoadLinks(pf::Archive& archive, std::vector<KxCOMObject>& list);
    // A press on the body: the nearer end, or the body itself when the middle is nearest.
    void PickOnBody(const POINT& screen, const KxPoint3D& hit);
};
