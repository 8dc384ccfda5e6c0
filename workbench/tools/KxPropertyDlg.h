// The "Default Properties" page of the Options sheet: the equipment types whose components have
// properties; choosing one opens that type's own dialog of default properties, which stores them.
#pragma once

#include "workbench/tools/KxPreferencesSheet.h"

#include <string>
#include <vector>

class QListWidget;

class KxPropertyDlg : public KxPropertyPage {
public:
    explicit KxPropertyDlg(KxPreferencesSheet& sheet);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    // One line per catalogue entry with properties, in catalogue order.
    void FillList();
    // A temporary component of the line's type shows its dialog of default properties; nothing when
    // the component cannot be made.
    void OnSelectEquipment(int line);

    QListWidget* GetList() const;
    // The ProgIDs of the lines; the catalogue's entries may be rebuilt while the sheet is open.
    const std::vector<std::string>& GetProgIds() const { return m_progIds; }

private:
    std::vector<std::string> m_progIds;
};
