// The settings dialog of the time-delay relay/counter: the function letter, the three preset digits
// and the range, each a read-only box stepped by the arrows beside it. A modeless tool window without
// a parent; every change goes straight into the display, nothing is confirmed or undone. A change of
// a digit or of the range applies the preset and raises the settings-changed flag; a change of the
// function letter alone does not, so a running timing goes on under the new function.
#pragma once

#include "framework/app/QuorDlg.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class KxDisplay1;
class QLineEdit;

// The arrows of a setting: a position within a range, stepped by the two buttons or the arrow keys.
class KxUpDown : public QWidget {
public:
    KxUpDown(QWidget* parent, int minimum, int maximum);

    // Clamped into the range; reports a change of position.
    void SetPosition(int position);
    // Without reporting, as when the controls are filled.
    void SetPositionQuietly(int position);
    void StepUp() { SetPosition(m_position + 1); }
    void StepDown() { SetPosition(m_position - 1); }
    void SetOnMove(std::function<void(int)> onMove) { m_onMove = std::move(onMove); }

    QWidget* GetUpButton() const { return m_up; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_minimum;
    int m_maximum;
    int m_position;
    QWidget* m_up;
    QWidget* m_down;
    std::function<void(int)> m_onMove;
};

class KxDisplayDlg : public QuorDlg {
public:
    explicit KxDisplayDlg(KxDisplay1& display);
    ~KxDisplayDlg() override;

    // Builds the window at the first call, fills the controls from the display while the window is
    // hidden, then shows it in front with the focus.
    void Open();
    BOOL OnInitDialog() override;
    // The framework's translation, then the title string as the caption.
    void TranslateDialog() override;

    // The arrows of a setting by the id of their control; null before the window exists.
    KxUpDown* GetSpin(int id) const;
    QLineEdit* GetEdit(int id) const;
    std::uint32_t GetAppliedPreset() const { return m_preset; }

private:
    void Fill();
    void ReadControls();
    void OnEditChanged(int id);
    void OnSpin(int id, int position);
    void Apply();

    KxDisplay1& m_display;
    std::string m_function;
    int m_hundreds = 0;
    int m_tens = 0;
    int m_units = 0;
    std::string m_range;
    std::uint32_t m_preset = 0;
    // Set while the controls are filled from the display: no handler acts on them.
    bool m_filling = false;
};
