// The stackable banana-plug wire: a tube line (KxLinkCyl) with a male plug at each end and, on the
// back of each plug, a socket into which the plug of another wire can be pushed, so that wires
// stack on one jack.
//
// Terminals, numbered from 1 as the interfaces number them: 1 and 2 the plugs of end 1 and end 2,
// 3 and 4 the sockets on the back of plug 1 and plug 2. The recorded component of an end is the
// equipment at the bottom of the stack that end sits in: the parent with firstEndTerminal for end
// 1, secondEnd with secondEndTerminal for end 2. The direct partner of a plug is what it is plugged
// into: a jack, or the socket of the wire below it.
//
// Everything but the electrical queries runs on the user-interface thread. The calculator's
// workers ask GetTerminalState and GetTerminalValue, which walk the links through the terminals'
// own locks; the guards that stop a walk that comes round a ring of wires are plain fields, since a
// walk re-enters on the thread that started it.
#pragma once

#include "framework/equipment/KxComponentList.h"
#include "framework/lines/KxLinkCyl.h"

#include <string>

class KxWirePropertiesDlg;

// Where the user's default wire colour is kept (the properties dialog writes it, new wires read it).
inline constexpr char kDefaultsKey[] = "Software\\Quandrel\\Pexal\\Components\\KxWireMini";
inline constexpr char kColorValue[] = "Color";

class KxWire : public KxLinkCyl {
public:
    // The name by which a component is recognised as a wire.
    static constexpr char kWireName[] = "KxWireMini";
    // Terminal numbers.
    static constexpr int kPlug1 = 1;
    static constexpr int kPlug2 = 2;
    static constexpr int kSocket1 = 3;
    static constexpr int kSocket2 = 4;

    KxWire(KxGraphicObject* owner, int descriptionId);

    // The link's geometry and drawing.
    int SetColor(int index) override;
    // The wire's parts are placed in world coordinates, whatever it hangs on.
    KxPoint3D GetWorldPosition() const override;
    void GetOrientation(Matrix& matrix) const override;
    void GetTerminalName(int terminal, std::string& name) override;
    void MoveLastChildTo(KxCOMObject& child, int index) override;
    void SelectPath(KxUIntArray& path) override;
    void GetTerminalWorldPosition(int terminal, KxPoint3D& position) override;
    // Terminals 1 and 3 give end 1's stored direction, 2 and 4 end 2's.
    void GetTerminalWorldDirection(int terminal, KxPoint3D& direction) override;
    void OnCommand(int command, std::string& result) override;
    // Looks the default colour up, which writes it when it is missing.
    void EditDefaultProperties() override;
    // Places plug e with its pin on point along direction, its socket behind it, and the other
    // plug where it was placed last.
    void UpdateGeometry(int end, const KxPoint3D& point, const KxPoint3D& direction) override;
    // Each linked plug sits on the terminal it is plugged into, facing the way the jack at the
    // bottom of its stack faces.
    void FollowEnds() override;

    // End queries (IWire, IWire3) and highlighting.
    void GetEndConnection(int end, KxCOMObject& component, int& terminal) override;
    void GetEndComponent(int end, KxCOMObject& component) override;
    void FindEndComponent(int end, KxCOMObject& component) override;
    void IsEndLinkedTo(int end, KxCOMObject& component, int& linked) override;
    void GetEndTarget(int end, KxCOMObject& component, int& terminal) override;
    void BeginEndDrag(int end, std::string& action) override;
    void GetFirstEndComponent(KxCOMObject& component) override;

    // Plugging, stacking, unplugging, deleting and restoring.
    void Notify(int code, KxCOMObject& other) override;
    void AttachToParent(int kind, int terminal, KxCOMObject& other) override;
    // Writes -1, 1, the index of the component at end 2 in list (-1 when none), its terminal.
    // Reads that form, or the older one of a count and (index, terminal) pairs, the last pair
    // counting; a negative count other than -1 is a damaged record.
    void CollectObjects(pf::Archive* archive, std::vector<KxCOMObject>& list) override;
    int SelectMountingTerminal(int code, KxCOMObject& other) override;
    void RemoveLink(int kind, KxCOMObject& other) override;
    void GetChild(int index, KxCOMObject& child) override;
    void GetChildPath(KxCOMObject& child, KxUIntArray& path) override;
    void DisconnectAll() override;
    void PrepareDeleteEx(int& kind, KxListDelete& list, std::string& result) override;
    void RestoreConnections() override;
    void GetTerminalLink(KxCOMObject& partner, int& partnerTerminal, int& kind) override;
    void GetSharedEnd(KxCOMObject& component, int& end) override;
    bool IsAnchored(int kind, int terminal) override;
    void AddDependent(KxCOMObject& component);
    void RemoveDependent(KxCOMObject& component);

    // Mouse and mounting.
    void OnButtonDown(int flags, const POINT& screen, const KxPoint3D& hit, KxUIntArray& path,
                      std::string& action, int extra) override;
    void OnButtonUp(int flags, const KxPoint3D& hit, std::string& action) override;
    void OnMouseMove(int flags, const POINT& screen, const KxPoint3D& hit) override;
    void OnMoveEnd() override;
    void GetActiveComponent(KxCOMObject& component) override;
    int AcceptsTerminalType(int type) override;
    void AttachTo(KxCOMObject& other, const KxPoint3D& hit, KxUIntArray& path, std::string& result) override;
    int SnapToTerminal(KxCOMObject& other, KxUIntArray& path, const KxPoint3D& hit) override;

    // The electrical queries: domain 4 states and quantity 16 values pass through the wire.
    void GetTerminalState(int domain, int& state, int terminal) override;
    void GetTerminalValue(int quantity, int terminal, double& value) override;

    // The model's own parts, built by the concrete wire.
    virtual void BuildEnds() {}

    const KxCOMObject& GetSecondEnd() const { return m_secondEnd; }
    int GetFirstEndTerminal() const { return m_firstEndTerminal; }
    int GetSecondEndTerminal() const { return m_secondEndTerminal; }
    int GetDependentCount() const { return static_cast<int>(CountOf(m_dependants)); }

protected:
    // The per-user default colour of new wires, written as "37" when it is missing.
    static std::string DefaultColorText();
    // The colour tool's colour: "37", written when the key exists without it.
    static std::string ColorToolText();
    // Decimal text as a colour; text that is no number gives 0.
    static int ColorOf(const std::string& text);

    // The record's parts: version 2 carries the children of older documents.
    void ReadWirePart(pf::Archive& archive);
    void WriteWirePart(pf::Archive& archive);

    KxWirePropertiesDlg* m_propertiesDlg = nullptr;
    bool m_stateGuard = false;
    KxCOMObject m_secondEnd;
    bool m_relinking = false;
    bool m_dependantsStored = false;
    int m_valueGuard = -1;
    int m_firstEndTerminal = -1;
    int m_secondEndTerminal = -1;
    KxComponentList m_dependants;

private:
    KxTerminal* Plug(int end) const { return End(end); }
    KxTerminal* Socket(int end) const { return TerminalAt(end + kSocket1); }
    // The direct partner of terminal number (from 1).
    KxCOMObject PartnerOf(int number, int* partnerTerminal = nullptr) const;
    static bool IsWire(const KxCOMObject& component);
    // The end (0 or 1) that a plugging with this code moves; chooses the anchor when no end is
    // chosen yet.
    int ChooseEnd(int code);
    void UnplugEnd(int end);
    void RecordEnd(int code, KxCOMObject& other);
    // The plug stacked on socket end + 3 stays on this plug, or drops into the place the plug left.
    void CarryStacked(int end, int code, KxCOMObject& other, int otherTerminal, const KxCOMObject& oldPartner,
                      int oldTerminal);
    void UnplugSocket(int socket);
    // A new wire stacked on the socket of end (3 or 4); the answer word for the view.
    void CreateStackedWire(int socket, std::string& action);
    // The plug of end (1 or 2) or the socket (3 or 4) as an end index.
    static int EndOf(int number) { return (number - 1) % 2; }
};
