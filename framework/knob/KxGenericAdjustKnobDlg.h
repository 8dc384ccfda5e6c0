// The setting dialog of an adjust knob: rows of a knob and an edit box, each showing its setting as
// a percentage of a range or as a pressure in psi or kPa. A modeless tool window on the
// user-interface thread; the equipment reads the settings from any thread through GetValue.
#pragma once

#include "framework/app/QuorDlg.h"
#include "framework/knob/KxKnobRow.h"

#include <memory>
#include <optional>
#include <string>

class QKeyEvent;
struct KxTypedSetting;

class KxGenericAdjustKnobDlg : public QuorDlg {
public:
    // Pressures per psi in kPa.
    static constexpr double kKpaPerPsi = 6.89;
    static constexpr double kKpaPerBar = 100.0;

    // Units 0 (kPa) and one default row, as many rows as the template binds.
    KxGenericAdjustKnobDlg(UINT templateId, QWidget* parent = nullptr, int rowCount = 1);
    ~KxGenericAdjustKnobDlg() override;

    // state: the row index on entry, whether the row's edit box follows its knob (1) on return. The
    // base leaves it as it is.
    virtual void GetKnobState(int& state) {}

    // int32 3 and the KxDlg record. Loading also takes version 2 (the record, then a visible flag,
    // a placement when visible, the name) and version 1 (a placement, shown); a stored placement off
    // the desktop comes back at (200, 200); another version throws pf::ArchiveException(badSchema).
    void Serialize(pf::Archive& archive) override;
    BOOL OnInitDialog() override;
    // Then each knob takes the focus in turn, without the edit box handling it.
    BOOL ShowDialog() override;
    // int 1, the QuorDlg placement record, the row count and each row's percent. Reading another
    // version throws the text "Unknown file format!"; values beyond the dialog's rows are skipped.
    void SerializePlacement(KxMemoryArchive& archive, bool storing) override;

    int GetRowCount() const { return m_rowCount; }
    // Null for an index outside the rows.
    KxKnobRow* GetRow(int row) const;
    int GetUnits() const { return m_units; }
    // 0 shows pressures in kPa, any other value in psi; the edit boxes follow.
    void SetUnits(int units);

    // The setting in percent (100 − the knob's position for an inverted row); 0 for no such row. Any
    // thread.
    double GetPercent(int row) const;
    // The setting as a fraction within 0..1. Any thread.
    double GetValue(int row) const;
    // The setting in turns of the row's knob: the fraction times the knob's travel (MaxAngle −
    // MinAngle) over a full turn; 0 for no such row. Any thread.
    double GetScaledValue(int row) const;
    // Moves the knob, or keeps the percent while the knob does not exist.
    void SetValue(double percent, int row);
    void SetRowTitleId(int row, int id);
    // The values the row shows at 0 % and 100 %.
    void SetRowRange(double minimum, double maximum, int row);
    // Given to the knob when the window is built.
    void SetRowInvert(int row, int invert);

    void UpdateEditText(int row);
    void UpdateAllEditTexts();
    // The row's knob turned (the setting has followed it): the edit box follows when the dialog's
    // knob state says so.
    void OnKnobChanged(int row);
    // The row's edit box lost the focus, or took Return: the typed value becomes the setting, and the
    // box shows the setting it became. A percentage row takes a number or a percentage ("45", "45 %"),
    // a pressure row a number in the units it shows or a pressure in psi, kPa or bar ("400 psi",
    // "27.5 bar"); anything else leaves the setting as it was, and a message says what the box takes.
    void OnEditChanged(int row);

protected:
    // Binds the template's controls to the rows; the base binds none.
    virtual void DoDataExchange() {}
    // The row's edit box and the knob control made in place of the template's knob.
    void BindRow(int row, int editId, int knobId);
    // A stored placement whose normal rectangle leaves the desktop goes back to (200, 200).
    void SetPlacement(Placement placement);
    // Under a window manager, as wide as its caption needs beside the title bar's buttons, the
    // contents centred as laid out; after the texts are set.
    void WidenForCaption();
    // "KX_WNDSHOW" shows or hides the window with its first parameter as the show command.
    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    std::unique_ptr<KxKnobRow[]> m_rows;
    int m_rowCount;
    int m_units = 0;

private:
    static Placement ReadPlacement(pf::Archive& archive);
    void LoadVersion2(pf::Archive& archive);
    void InitRow(int row);
    // Copies the knob's position into the row's setting: after each value set here and each turn
    // of the user's, never while the window is being built and the knob is not yet set.
    void RefreshValue(KxKnobRow& row);
    // The percent the typed text set the row to; nullopt, the row untouched, for a text it does not
    // take.
    std::optional<double> TypedSetting(int row, const std::string& text);
    double PressureInPsi(const KxTypedSetting& typed) const;
    void RefuseTyped(int row, const std::string& typed);
    // Each sets the row from the number typed (in the row's display range, or a pressure in psi) and
    // answers the percent the setting took.
    double TypedPercent(int row, double typed);
    double TypedPressure(int row, double psi);
    // What the row's edit box shows for a setting (a fraction 0..1): a percentage of the row's range,
    // rounded, or a pressure in the dialog's units, cut to a whole unit.
    std::string ShownText(const KxKnobRow& row, double fraction) const;
    bool RefusesKey(const KxKnobRow& row, const QKeyEvent& key) const;
    int RowOfEdit(const QObject* edit) const;
};
