// The modeless tool windows of the workbench (meter views, setting dialogs, dialog views): a caption
// made of a title string and an instance name, a fixed first position, and a placement record kept
// in a memory archive.
#pragma once

#include "framework/app/KxDlg.h"

#include <string>

class KxMemoryArchive;

class QuorDlg : public KxDlg {
public:
    explicit QuorDlg(UINT templateId, QWidget* parent = nullptr);

    // The placement record, written when storing, else read: int 1, double 1.0 when the window
    // exists (else 0.0), the placement when it exists, then the name. Reading another version
    // throws the text "Unknown file format!"; a record read whole is applied: the window is created
    // when it exists in the record, placed, shown or left hidden, and its caption shows the name.
    virtual void SerializePlacement(KxMemoryArchive& archive, bool storing);
    // int32 version 2, the KxDlg record, then a memory archive with the placement record. Loading
    // also takes version 1 (no KxDlg record); another version throws pf::ArchiveException(badSchema).
    void Serialize(pf::Archive& archive) override;
    // The caption: the first line of the title string, ':' and the name.
    void TranslateDialog() override;
    // Creates the window when it does not exist; a window no placement record placed yet goes beside
    // the work (KxSmallWindowPlace), its frame whole in the work area. Then shows it with the keyboard
    // focus. TRUE when the window exists.
    BOOL ShowDialog() override;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetTitle() const { return m_title; }
    UINT GetTitleId() const { return m_titleId; }
    void SetTitleId(UINT id) { m_titleId = id; }

protected:
    bool IsSmallWindow() const override { return true; }

    std::string m_name;
    std::string m_title;
    UINT m_titleId = 0;

private:
    // The window was given its first position or a stored placement.
    bool m_placed = false;
};
