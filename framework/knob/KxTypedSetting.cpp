/*
 * Turns typed text into a number and a unit in one pass from left to right. What follows the
 * number must be empty or match one entry of the unit table whole, so a second number or stray
 * letters fail there. No range is checked and no unit is converted here.
 */
#include "framework/knob/KxTypedSetting.h"

#include <cctype>
#include <utility>

namespace {

constexpr std::pair<std::string_view, KxTypedUnit> kUnits[] = {
    {"%", KxTypedUnit::percent},
    {"psi", KxTypedUnit::psi},
    {"kpa", KxTypedUnit::kPa},
    {"bar", KxTypedUnit::bar},
};

bool IsSpace(char c) {
    // The cast keeps bytes above 127 from reaching isspace as negative values, which it does not
    // accept.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool SameLetters(std::string_view a, std::string_view lower) {
    if (a.size() != lower.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != lower[i]) return false;
    return true;
}

} // namespace

std::optional<KxTypedSetting> KxParseTypedSetting(std::string_view text) {
    text = Trimmed(text);
    size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    // Digits are summed as a double, so that no run of them overflows.
    double value = 0.0;
    double scale = 1.0;
    bool point = false;
    bool digits = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '.' && !point) {
            point = true;
        } else if (IsDigit(c)) {
            digits = true;
            // For "21.5" the value goes 2, then 21; the scale drops to 0.1 and the 5 adds 0.5.
            if (point) scale /= 10.0;
            value = point ? value + (c - '0') * scale : value * 10.0 + (c - '0');
        } else {
            break;
        }
    }
    if (!digits) return std::nullopt;
    KxTypedSetting typed{negative ? -value : value, KxTypedUnit::none};
    // "1.2.3" stops at its second point, and the rest, ".3", matches no unit.
    const std::string_view unit = Trimmed(text.substr(at));
    if (unit.empty()) return typed;
    for (const auto& [name, known] : kUnits)
        if (SameLetters(unit, name)) {
            typed.unit = known;
            return typed;
        }
    return std::nullopt;
}
