// The knob sub-part of an equipment with an adjustable setting: a click opens its setting dialog,
// and the equipment reads the setting as a fraction while it calculates, from any thread. The
// module's subclass draws it. The dialog's state (placement, values, check box) is stored with the
// equipment.
#pragma once

#include "framework/equipment/KxSubPart.h"
#include "framework/knob/KxGenericAdjustKnobDlg.h"

#include <memory>
#include <string>

class KxGenericAdjustKnob : public KxSubPart {
public:
    // Without a dialog; subclasses make theirs.
    explicit KxGenericAdjustKnob(KxGraphicObject* owner);
    ~KxGenericAdjustKnob() override;

    // The dialog's instance name (the component's label).
    virtual void SetTitle(const std::string& text);
    virtual void SetValue(double percent, int row);
    // Row 0's knob Invert property, given to the knob when the dialog's window is built.
    virtual void SetInvert(int* invert);
    // Only dialogs that have captions to set take it.
    virtual void SetCaption(int which, const std::string& text) {}

    // Opens the dialog; the action word is left as it is.
    void OnButtonDown(int flags, const POINT& screen, const KxPoint3D& hit, const KxUIntArray& pickPath,
                      std::string& action, int windowKind) override;
    // Translates the dialog when its window exists.
    void SetLanguage(int language) override;
    // int 1, then the dialog's placement record. Another version throws the text
    // "Unknown file format!".
    void SerializeState(KxMemoryArchive& archive, bool storing) override;
    // int32 1, then the dialog's record. Another version throws the text "Unknown file format!".
    void Serialize(pf::Archive& archive) override;

    // The setting of a row as a fraction within 0..1; 0 without a dialog. Any thread.
    double GetValue(int row) const;
    // The setting of a row in percent, as its dialog shows it; 0 without a dialog. Any thread.
    double GetPercent(int row) const;
    // The setting of a row in turns of its knob; 0 without a dialog. Any thread.
    double GetScaledValue(int row) const;
    void SetDialogTitleId(UINT id);
    void SetCaptionId(int id, int row);
    // How a row shows its setting (KxKnobRowKind), and the values it shows at 0 % and 100 %.
    void SetRowKind(int kind, int row);
    void SetRowRange(double minimum, double maximum, int row);
    // Null for a knob made without one.
    KxGenericAdjustKnobDlg* GetDialog() const { return m_dialog.get(); }

protected:
    std::unique_ptr<KxGenericAdjustKnobDlg> m_dialog;
};
