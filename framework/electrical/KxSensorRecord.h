// The state record of the powered sensing switches (the photoelectric and the magnetic proximity
// switch): version 1, then the output flag and the powered flag, 1 or -1 each.
#pragma once

#include <atomic>

class KxMemoryArchive;

namespace kxelec {

// Storing writes the record; loading reads it whole and sets both flags, or refuses a record of
// another version with "Unknown file format!" and leaves both as they were.
void SerializeSensor(KxMemoryArchive& archive, bool storing, std::atomic<bool>& output,
                     std::atomic<bool>& powered);

} // namespace kxelec
