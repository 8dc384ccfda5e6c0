// The knob control's properties and their property record, the control's own persistence format
// (controls/knob/README.md). Headless: no widget needed to keep, check, store or read them.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Record versions: major in the high word, minor in the low word.
constexpr uint32_t kKxBtnVersion5 = 0x00050000; // written; adds Invert
constexpr uint32_t kKxBtnVersion4 = 0x00040000; // adds MinThick and MaxThick

struct KxBtnProperties {
    std::string m_dragType = "Direct";
    bool m_thickMarkVisible = true;
    int32_t m_minAngle = 30;
    int32_t m_maxAngle = 330;
    int16_t m_thickMarkDegre = 30;
    int16_t m_fineStep = 30;
    bool m_fineVisible = true;
    std::string m_txtFineLeft = "Min";
    std::string m_txtFineRight = "Max";
    int16_t m_precision = 5;
    int16_t m_rayon = 15;
    int16_t m_position = 0;
    bool m_drawBackground = false;
    bool m_showToolTip = true;
    std::string m_toolTipText;
    float m_fineStepFloat = 30.0f;
    bool m_drawAtTop = false;
    int32_t m_maxThick = 7;
    int32_t m_minThick = 0;
    bool m_invert = false;

    // The settings the angle arithmetic divides by: a range of zero width, no tick spacing and a
    // precision of 0 are refused wherever they could enter.
    bool IsUsable() const { return m_maxAngle != m_minAngle && m_thickMarkDegre != 0 && m_precision != 0; }

    // A record of the current version.
    std::vector<BYTE> Save() const;
    // Reads a record of version 5.0 or older into a copy of this object and takes it only when the
    // whole record was read and the result is usable: true then. DrawAtTop, FineStepFloat, MinThick,
    // MaxThick and Invert start again from their load defaults; the properties a record does not
    // carry keep their values.
    bool Load(const BYTE* data, size_t size);
};

// Strings of a record carry a 16-bit length.
constexpr size_t kKxBtnMaxStoredText = 0xFFFF;
