// Small helpers shared by the equipment, the 3-D parts, the language manager and module
// registration.
#pragma once

#include "platform/guid.h"

#include <string>

// TRUE when b lies strictly between a - tolerance and a + tolerance.
BOOL IsWithinTolerance(double a, double b, double tolerance);

// x moved half a unit away from zero: truncating the result rounds halves away from zero.
double RoundToNearest(double x);

// The CLSID's registry text in braces, NUL-terminated, into buffer of size bytes. FALSE, with the
// buffer untouched, when the text cannot be made or does not fit.
BOOL ClsidToText(REFCLSID clsid, char* buffer, int size);

// The running program's file name without folder and extension, also when called inside a module.
std::string GetProgramFileTitle();
