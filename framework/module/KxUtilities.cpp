/*
 * Compares, rounds, and makes the text of a CLSID and the program's title, without shared state;
 * failures come back as FALSE or an empty string.
 */
#include "framework/module/KxUtilities.h"

#include "platform/taskmem.h"

#include <cstring>
#include <filesystem>
#include <system_error>

BOOL IsWithinTolerance(double a, double b, double tolerance) {
    return a - tolerance < b && b < a + tolerance ? TRUE : FALSE;
}

double RoundToNearest(double x) {
    return x >= 0 ? x + 0.5 : x - 0.5;
}

BOOL ClsidToText(REFCLSID clsid, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return FALSE;
    LPOLESTR text = nullptr;
    if (FAILED(StringFromCLSID(clsid, &text)) || text == nullptr) return FALSE;
    const size_t length = std::strlen(text);
    // Strictly less leaves room for the NUL: a 38-character text needs size 39.
    const BOOL fits = length < static_cast<size_t>(size) ? TRUE : FALSE;
    if (fits) std::memcpy(buffer, text, length + 1);
    CoTaskMemFree(text);
    return fits;
}

std::string GetProgramFileTitle() {
    std::error_code error;
    // The link names the process's executable, not the module holding this code.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.stem().string();
}
