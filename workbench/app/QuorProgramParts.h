// The parts of the running program: the workbench main frame, the workbench documents with their
// views, and the defaults of QuorAppParts for the parts that are not wired yet.
#pragma once

#include "workbench/app/QuorAppParts.h"

QuorAppParts QuorProgramParts();
