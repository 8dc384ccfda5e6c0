// The pushbutton station: a normally-open and a normally-closed momentary pushbutton, each between
// two banana jacks. The NO button joins terminals 2 and 4 while it is pressed; the NC button parts
// terminals 1 and 3 while it is pressed. The buttons are read at the moment of each question, so the
// station keeps no state of its own, and their states are not stored: a station read from a document
// starts with both buttons released. A click shorter than a calculation cycle still acts once: the
// button holds its contacts until a settling pass has seen them (KxSwitch3).
//
// The buttons are pressed on the user-interface thread and read under their own locks by the
// calculator's fluid worker.
#pragma once

#include "framework/electrical/KxModelElec.h"

#include <array>
#include <memory>

class KxJackMiniF;
class KxP8339;
class KxP8754;
class KxSwitch3;

class KxH462 : public KxModelElec {
public:
    static constexpr int jackCount = 4;
    // Sub-parts 1 and 2.
    enum Button { noButton, ncButton, buttonCount };

    // owner is null for a top-level component; drawFlags go to every 3-D part.
    KxH462(KxEquipment* owner, int drawFlags);
    ~KxH462() override;

    // Version 1 and nothing more.
    void SerializeState(KxMemoryArchive& archive, bool storing) override;
    void DrawStaticParts(int mode) override;

    KxSwitch3& GetButton(Button button) const { return *m_buttons.at(button); }
    KxJackMiniF& GetJack(int terminal) const { return *m_jacks.at(static_cast<size_t>(terminal - 1)); }

protected:
    // The contact rule over the two contacts as the buttons stand now.
    int TerminalState(int terminal) override;
    // A button let go before a settling pass saw it pressed opens or closes its contact now that
    // one has.
    void UpdateDevice(int& flags, bool& changed) override;
    // Each contact's two jacks: 1 for the one on the left of the face, 2 for the one on the right.
    int JackNumber(int terminal) const override;

private:
    void LayOut();

    std::array<std::unique_ptr<KxJackMiniF>, jackCount> m_jacks;
    std::array<std::unique_ptr<KxSwitch3>, buttonCount> m_buttons;
    std::unique_ptr<KxP8339> m_panel;
    std::unique_ptr<KxP8754> m_plate;
};
