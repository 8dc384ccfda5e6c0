// What a setting box makes of the text typed into it: a number and the unit written after it. Every
// setting box reads its text here, so that each takes a unit the same way.
#pragma once

#include <optional>
#include <string_view>

enum class KxTypedUnit { none, percent, psi, kPa, bar };

struct KxTypedSetting {
    double number = 0.0;
    KxTypedUnit unit = KxTypedUnit::none;
};

// A number (an optional sign, digits with at most one decimal point among or before them) and after
// it nothing or one unit, "%", "psi", "kPa" or "bar" in any case, with spaces around either allowed.
// Anything else (an empty text, a unit alone, an unknown unit, a second number) is nullopt.
std::optional<KxTypedSetting> KxParseTypedSetting(std::string_view text);
