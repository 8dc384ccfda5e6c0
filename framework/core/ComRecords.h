// Copying and freeing the interface records (contracts/KxRecords.h), whose blocks live in task
// memory: a record with count 0 has no block.
#pragma once

#include "contracts/KxRecords.h"

// Copies with a fresh task-memory block when the count is positive. A source with a positive count
// but no block copies as empty. Allocation failure: KxException 2.
DOUBLEARRAY KxComArrayCopyDoubles(const DOUBLEARRAY& source);
LONGARRAY KxComArrayCopyLongs(const LONGARRAY& source);

// Frees the record's block, if any, and leaves the record empty.
void KxComArrayFree(DOUBLEARRAY& record);
void KxComArrayFree(LONGARRAY& record);
