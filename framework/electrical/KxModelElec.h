// The model layer of every electrical control device: the supply, the pushbutton and pilot-lamp
// stations, the relay, and the switches, counter and probe built on it.
//
// The electrical network is not solved. Each terminal has a state code (kxNoSupply to kxSupplyPlus,
// framework/core/KxProtocol.h), and a device answers for one of its terminals what reaches it through
// its contacts: it asks the jack at the other side of a closed contact, which asks the wire plugged
// into it, which asks its other ends, and so on to a supply or an open end. Nothing is cached: every
// answer is worked out from the present states. At the end of every calculation cycle the
// calculator runs at most 11 settling passes of UpdateStates, in which coils, lamps and sensors read
// their inputs and switch; a device that changed something another device can see asks for one
// more pass.
//
// Threads: GetTerminalState and UpdateStates run on the calculator's fluid worker. Switches change on
// the user-interface thread, each under its own lock. A state that the drawing shows is an atomic.
#pragma once

#include "framework/electrical/KxContacts.h"
#include "framework/equipment/KxModel.h"

#include <memory>
#include <span>

class KxFrontPanel;
class KxJackMiniF;

class KxModelElec : public KxModel {
public:
    // The catalogue picture of every electrical device, and its menus: the Equipment menu's entry and
    // the context menu.
    static constexpr int kElecCatalogueBitmap = 132;
    static constexpr int kElecEquipmentMenu = 1003;
    static constexpr int kElecContextMenu = 101;

    // Whether a module's ids of its panel picture, catalogue picture, jack face, Equipment menu and
    // context menu are those the framework loads them by.
    static constexpr bool UsesDeviceIds(int panel, int catalogue, int jackFace, int equipmentMenu,
                                        int contextMenu) {
        return panel == kPanelBitmap && catalogue == kElecCatalogueBitmap && jackFace == kJackFaceBitmap &&
               equipmentMenu == kElecEquipmentMenu && contextMenu == kElecContextMenu;
    }

    using Contact = kxelec::Contact;

    explicit KxModelElec(KxGraphicObject* owner);

    void GetBitmap(KxBitmap& bitmap) override;
    // The front panel's picture is uploaded at the first draw and again in the texture pass
    // (mode 3): both run with the view's context current and outside a display list.
    void Draw(int mode) override;
    // Quantity 1 (a switching point): kxNoSwitchingPoint whatever the preset; 16 (turns counted):
    // 0; any other: the terminal's own value.
    void GetTerminalValue(int quantity, int terminal, double& value) override;
    // In the electrical domain the device's answer for the terminal; any other domain leaves the
    // state as it was.
    void GetTerminalState(int domain, int& state, int terminal) override;
    // The children first; then, in a settling pass, the device's own switching.
    void UpdateStates(int code, int& flags, bool& changed) override;
    // A jack whose name other jacks of the device share ends its name, and so its tip and the tip of
    // a plug in it, with the number that tells it from them (JackNumber).
    void GetTerminalName(int terminal, std::string& name) override;
    void GetToolTipText(KxUIntArray path, std::string& text) override;

protected:
    // What the device answers for a terminal (numbered from 1; one it does not know answers
    // kxNoSupply).
    virtual int TerminalState(int terminal) = 0;
    // The device reads its inputs and switches; nothing for a device without a coil, lamp or sensor.
    // A change another device can see sets kxStatePass in flags (ChangedForOthers); a change that is
    // drawn rebuilds the display lists and, where the device says so, sets changed (ChangedOnScreen).
    virtual void UpdateDevice(int& flags, bool& changed) {}
    // The number that tells the jack of a terminal from the others of its name on the device (its
    // contact set, its switch, its end of a contact); 0 where its name is its own.
    virtual int JackNumber(int terminal) const { return 0; }

    // What the jack of the terminal sees through its link: kxNoSupply when nothing is plugged in, or
    // when the question came round to a wire that is already answering it.
    int LinkState(int terminal) const;
    bool IsLinked(int terminal) const;
    // The contact rule: what the other terminal's jack sees when a closed contact joins the terminal
    // to it, else kxNoSupply.
    int ContactState(std::span<const Contact> contacts, int terminal) const;
    // The rule of a coil or a sensor's supply: both jacks linked, "+" on a supply's "+" and "-" on its
    // "-". A jack that is not linked is not asked.
    bool IsPowered(int plus, int minus) const;
    // The rule of a lamp: both jacks linked, one on a supply's "+" and the other on its "-", either way
    // round.
    bool IsLit(int first, int second) const;

    static void ChangedForOthers(int& flags) { flags |= kxStatePass; }
    void ChangedOnScreen(bool& changed, bool refresh);

    // A new jack, made the device's terminal (numbered from 1) and named by the string id; the device
    // keeps it.
    std::unique_ptr<KxJackMiniF> AddJack(int terminal, int nameId, int drawFlags);
    // Named once by a device that has a front panel; the panel belongs to the device.
    void SetFrontPanel(KxFrontPanel* panel) { m_frontPanel = panel; }

private:
    // KxFrontPanel::kPictureBitmap and KxJackMiniF::kFaceBitmap.
    static constexpr int kPanelBitmap = 129;
    static constexpr int kJackFaceBitmap = 7000;

    void AppendJackNumber(int terminal, std::string& text) const;

    KxFrontPanel* m_frontPanel = nullptr;
};
