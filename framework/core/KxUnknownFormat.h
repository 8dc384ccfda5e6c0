// What every state record throws when it cannot read what it finds.
#pragma once

inline constexpr char kUnknownFormat[] = "Unknown file format!";
