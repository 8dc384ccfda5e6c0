// The front display of the time-delay relay/counter: the part the user clicks to open the settings
// dialog, and the holder of the device's settings and visible state (function letter, range, preset
// digits, the displayed value, the output and the powered flag). It composes a 128 x 64 picture of
// them, the texture of its face.
//
// Threads: the dialog writes the settings on the user-interface thread while the calculator's fluid
// worker reads them and renders; the view draws on the user-interface thread. The texts and the
// picture are kept under the display's own short lock, every number is an atomic; the preset is
// written before the settings-changed flag, so the logic sees the old or the new preset whole.
#pragma once

#include "framework/equipment/KxSubPart.h"
#include "framework/graphics/KxBox.h"
#include "framework/graphics/KxTexturedBox.h"
#include "framework/graphics/KxTexturedSubPart.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class KxDisplayDlg;

class KxDisplay1 : public KxSubPart, public KxTexturedSubPart {
public:
    static constexpr int kWidth = 128;
    static constexpr int kHeight = 64;
    // RGB, rows from the bottom of the picture, as the texture upload takes them.
    using Image = std::vector<std::uint8_t>;

    static constexpr int kRangeCount = 9;
    // In the order of the dialog's range control; the first two count, the others time.
    static constexpr std::array<const char*, kRangeCount> kRanges = {"CO", "CR",  "S-1", "S",  "M-1",
                                                                     "M",  "H-1", "H",   "10H"};
    static constexpr char kFirstFunction = 'A';
    static constexpr char kLastFunction = 'J';

    KxDisplay1(KxGraphicObject* owner, int drawFlags);
    ~KxDisplay1() override;

    double GetValue() const { return m_value.load(); }
    // Raises the changed flag only when the value differs from the one held.
    void SetValue(double value);
    // Answers the changed flag and clears it.
    bool TakeChanged() { return m_changed.exchange(false); }

    std::uint32_t GetPreset() const { return m_preset.load(); }
    void SetPreset(std::uint32_t preset) { m_preset.store(preset); }
    int GetOutput() const { return m_output.load(); }
    void SetOutput(int output) { m_output.store(output); }
    bool IsSettingsChanged() const { return m_settingsChanged.load(); }
    void SetSettingsChanged(bool changed) { m_settingsChanged.store(changed); }
    bool IsDecimal() const { return m_decimal.load(); }
    void SetDecimal(bool decimal) { m_decimal.store(decimal); }
    // The texts are stored as given; one outside the tables gives no mode.
    void SetFunction(const std::string& letter);
    void SetRange(const std::string& range);
    std::string GetFunction() const;
    std::string GetRange() const;
    int GetHundreds() const { return m_hundreds.load(); }
    int GetTens() const { return m_tens.load(); }
    int GetUnits() const { return m_units.load(); }
    void SetHundreds(int digit) { m_hundreds.store(digit); }
    void SetTens(int digit) { m_tens.store(digit); }
    void SetUnits(int digit) { m_units.store(digit); }
    void SetSettings(const std::string& letter, int hundreds, int tens, int units, const std::string& range);

    // Sets the divisor (10 in the ranges shown with a decimal, else 1), then answers the mode code of
    // the function and the range: 0, 10, 20 counting up to the preset from off, 1, 11, 21 from on,
    // 10 × function + 2 timing; -1 when either text is outside the tables.
    int GetModeCode();
    int GetDivisor() const { return m_divisor.load(); }

    // 1 renders the picture from the settings held; any other value leaves the blank face.
    void SetPowered(int powered);
    int GetPowered() const { return m_powered.load(); }
    // Composes the picture: the value modulo 1000 right-aligned in three digits (one after the point
    // in the decimal ranges), the output word and the contact symbol. A value the digits cannot show
    // (999.6 rounds to "1000", a negative or not a number) shows the overflow mark in each digit.
    void Render();
    Image GetImage() const;

    // Opens the settings dialog, or brings the open one forward.
    void OnButtonDown(int flags, const POINT& screen, const KxPoint3D& hit, const KxUIntArray& pickPath,
                      std::string& action, int windowKind) override;
    // Uploads the picture into the face's texture, then draws the face and the body.
    void DrawGeometry(int mode) override;

    // Null until the first click.
    KxDisplayDlg* GetDialog() const { return m_dialog.get(); }
    const KxTexturedBox& GetFace() const { return m_face; }

private:
    void Blank();

    KxTexturedBox m_face;
    KxBox m_body;

    mutable std::mutex m_lock;
    std::string m_function = "A";
    std::string m_range = "CO";
    Image m_image;
    bool m_textureLoaded = false;

    std::atomic<int> m_hundreds{0};
    std::atomic<int> m_tens{0};
    std::atomic<int> m_units{0};
    std::atomic<std::uint32_t> m_preset{0};
    std::atomic<bool> m_decimal{false};
    std::atomic<int> m_divisor{1};
    std::atomic<double> m_value{0.0};
    std::atomic<bool> m_changed{false};
    std::atomic<bool> m_settingsChanged{false};
    std::atomic<int> m_output{0};
    std::atomic<int> m_powered{0};
    std::unique_ptr<KxDisplayDlg> m_dialog;
};
