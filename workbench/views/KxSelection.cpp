#include "workbench/views/KxSelection.h"

// Run-time class information only: a selection is never stored or created by name.
const pf::RuntimeClass KxSelection::classKxSelection{"KxSelection", 0xFFFF, nullptr};
