// What a reader throws for a file or record that ends early or holds what cannot be.
#pragma once

#include "platform/exceptions.h"

[[noreturn]] inline void KxArchiveDamaged() {
    throw pf::ArchiveException(pf::ArchiveException::generic);
}
