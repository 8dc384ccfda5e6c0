/*
 * Stores or loads the sensor flags as three ints, with the writing and reading order side by side
 * in one function.
 */
#include "framework/electrical/KxSensorRecord.h"

#include "framework/core/KxMemoryArchive.h"

namespace {

constexpr int32_t kVersion = 1;
constexpr int32_t kTrue = 1;
constexpr int32_t kFalse = -1;

} // namespace

namespace kxelec {

void SerializeSensor(KxMemoryArchive& archive, bool storing, std::atomic<bool>& output,
                     std::atomic<bool>& powered) {
    if (storing) {
        archive.WriteInt(kVersion)
            .WriteInt(output.load() ? kTrue : kFalse)
            .WriteInt(powered.load() ? kTrue : kFalse);
        return;
    }
    int32_t version = 0;
    archive.ReadInt(version);
    if (version != kVersion) throw "Unknown file format!";
    int32_t outputFlag = kFalse;
    int32_t poweredFlag = kFalse;
    archive.ReadInt(outputFlag).ReadInt(poweredFlag);
    // Just 1 loads as true; 0 or another value clears the flag, as -1 does.
    output.store(outputFlag == kTrue);
    powered.store(poweredFlag == kTrue);
}

} // namespace kxelec
