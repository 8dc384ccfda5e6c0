// One entry of the equipment catalogue: a registered equipment type and what the catalogue learnt
// of it.
#pragma once

#include "framework/com/KxCOMObject.h"

#include <string>

struct KxGuiComponent {
    explicit KxGuiComponent(std::string progId) : progId(std::move(progId)) {}

    const std::string& GetProgID() const { return progId; }

    // The catalogue subkey name.
    std::string progId;
    // Held only while the catalogue reads the component's menus.
    KxCOMObject component;
    BOOL hasProperties = FALSE;
    // The component's command base; 0 until read.
    UINT commandId = 0;
    BOOL allowsMultiple = TRUE;
    // 0 while a single-instance component of this type is in the document.
    BOOL available = TRUE;
    std::string displayName;
};
