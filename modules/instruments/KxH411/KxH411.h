// The work bench: a table on which other equipment stands. It takes no part in the simulation.
// A component dragged over the top is turned to a quarter turn and set on the top's grid of 50 mm
// cells; dropped there, it becomes the table's child, expressed in the table's frame, so that it
// moves and turns with the table. The table has no terminals and no sub-parts: its part numbers
// from 1 on are its children.
#pragma once

#include "KxH411Grid.h"
#include "KxWorkspace.h"

#include <memory>

class KxP8143;
class KxP8150;

class KxH411 : public KxWorkspace {
public:
    // owner is null for a top-level component; drawFlags go to every 3-D part.
    KxH411(KxEquipment* owner, int drawFlags);
    ~KxH411() override;

    // Only the floor's terminal type: the table stands on the floor and on nothing else.
    int AcceptsTerminalType(int type) override;
    // Writes int 1; reading reads one int, whatever it holds.
    void SerializeState(KxMemoryArchive& archive, bool storing) override;

    // Placement of the components on the top. A drop where the component's footprint would overlap
    // another's is refused: the user is told why, and the answer is "CONNECTION_NOT_VALID".
    int SnapToTerminal(KxCOMObject& other, KxUIntArray& path, const KxPoint3D& hit) override;
    void AttachTo(KxCOMObject& other, const KxPoint3D& hit, KxUIntArray& path, std::string& result) override;
    // A quarter turn of a component on the top onto another's footprint is refused: while the turn
    // goes on it shows there in the colour of a taken place, and if it ends there (UpdatePlacement)
    // the component goes back to the last place it could keep and the user is told why. While the
    // turn goes on, the component keeps the angle it was turned to and shows its quarter turn; at
    // the end it keeps the quarter turn it shows.
    void Rotate(float degrees) override;
    void UpdatePlacement() override;
    // Reading, a component on the top keeps the quarter turn it showed when it was saved.
    void Serialize(pf::Archive& archive) override;
    // Code 16 only: the children other than list's first element whose rectangles overlap rect.
    void FindChildrenInRect(int code, RECT rect, std::vector<KxCOMObject>& list) override;
    // What stands on the top: a component that accepts the type of one without an active terminal.
    // The table itself stands only on the floor, so no table is ever a child.
    bool CanCarry(KxCOMObject& child) override;
    // The first other component on the top, or piece mounted on one, whose room the component's would
    // meet, standing at position (table frame) turned by the quarter turn; empty when the place is
    // free. A component's room is its footprint and what its body takes beyond it (a cylinder's body
    // out to its cap-end block), and no body may stand where another's moving part sweeps (a
    // cylinder's rod out to its full stroke, kxbench::RoomsMeet); one without a footprint takes none.
    // The carrier the component is to be mounted on, with what it carries, is passed over.
    // how, when given, tells how the rooms meet.
    KxCOMObject FindOverlap(KxCOMObject& component, const KxPoint3D& position, float quarterTurn,
                            const KxCOMObject& carrier = KxCOMObject(), kxbench::Meeting* how = nullptr);
    // A piece led onto a mount of the carrier on the top, standing where the mount puts it: the first
    // other component whose room it would meet; empty when there is room, or the piece is none that
    // stands on a top (a line's end).
    KxCOMObject FindMountOverlap(const KxCOMObject& carrier, KxCOMObject& piece, kxbench::Meeting* how = nullptr);

    void Draw(int mode) override;
    // The frame and the top, without names: a pick anywhere on the table picks the table.
    void DrawStaticParts(int mode) override;

    KxP8143& GetFrame() const { return *m_frame; }
    KxP8150& GetTop() const { return *m_top; }

private:
    // The child that is the active part and turns on the top itself; empty when the table itself,
    // or a component mounted deeper, is the one turned.
    KxCOMObject TurnedChild();
    void LayOut();
    void PrepareTopTexture();

    std::unique_ptr<KxP8143> m_frame;
    std::unique_ptr<KxP8150> m_top;
    // The top's picture is uploaded at the first draw, where a GL context is current.
    bool m_texturePrepared = false;
    // The turn shows the component on a taken place, and how the rooms meet there; the angle and
    // place it goes back to if the turn ends so.
    bool m_turnRefused = false;
    kxbench::Meeting m_turnMeeting = kxbench::Meeting::none;
    float m_keptAngle = 0.0f;
    KxPoint3D m_keptPosition;
};
