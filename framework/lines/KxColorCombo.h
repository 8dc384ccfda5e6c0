// The colour list of the line properties dialogs: a drop-down list of 14 entries, each drawn as a
// filled swatch, that the dialogs translate to and from the palette index of the line (entries 0 to
// 13 are palette colours 30 to 43). It takes over a drop-down list the dialog built from its
// template, and draws the list's entries and its selection field itself.
#pragma once

#include <QObject>
#include <QPointer>

#include <array>
#include <cstdint>
#include <string>

class QComboBox;
class QPainter;
class QRect;

class KxColorCombo : public QObject {
public:
    static constexpr int kEntryCount = 14;
    // The palette index of entry 0.
    static constexpr int kFirstPaletteIndex = 30;

    KxColorCombo();
    ~KxColorCombo() override;
    KxColorCombo(const KxColorCombo&) = delete;
    KxColorCombo& operator=(const KxColorCombo&) = delete;

    // Stored for the dialog; the list does not read them.
    void SetKeyName(const std::string& text) { m_keyName = text; }
    void SetMode(int value) { m_mode = value; }
    const std::string& GetKeyName() const { return m_keyName; }
    int GetMode() const { return m_mode; }
    // The line's palette index as decimal text: the entry selected when the list is taken over.
    void SetColorText(const std::string& text) { m_colorText = text; }

    // Takes over the dialog's list: one empty entry per colour, the entry of the colour text selected
    // (none when it names no entry), mode 1.
    void SubclassControl(QComboBox* combo);
    // The entry in rect: its swatch inside a 2-pixel margin, with a focus rectangle when selected, in a
    // black frame. An item outside the entries is the frame alone.
    void DrawItem(QPainter& painter, const QRect& rect, int item, bool selected) const;
    // The entry shown in the selection field; -1 when none is.
    int GetSelectedIndex() const;
    // The entry's colour as 0x00BBGGRR.
    uint32_t GetEntryColor(int entry) const { return m_colors[static_cast<size_t>(entry)]; }
    // The entry that a palette index given as text selects.
    static int EntryOfColorText(const std::string& text);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Draws the closed list: the frame and arrow of the style, the selected entry's swatch inside.
    void PaintSelectionField();

    std::string m_keyName;
    std::string m_colorText;
    int m_mode = 0;
    std::array<uint32_t, kEntryCount> m_colors;
    QPointer<QComboBox> m_combo;
};
