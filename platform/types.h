// Basic value types and result codes of the COM-style object model.
#pragma once

#include <cstddef>
#include <cstdint>

// Keeps a symbol visible outside its shared library even when the library is built with hidden
// visibility.
#define PF_API __attribute__((visibility("default")))

using HRESULT = int32_t;
using BOOL = int32_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using UINT = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
// A one-byte yes/no answer of an interface method (0 or 1); every other yes/no answer is a full LONG.
using boolean = BYTE;

#ifndef TRUE
// Guarded, as another header may have defined the macro first; that definition then stands.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// The sign carries the outcome: zero and above is success, below zero is failure.
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
// The failure codes do not fit a positive int32_t, so they are written unsigned and cast with
// their bits kept: 0x80004001 becomes -2147467263.
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT REGDB_E_READREGDB = static_cast<HRESULT>(0x80040150u);
constexpr HRESULT REGDB_E_WRITEREGDB = static_cast<HRESULT>(0x80040151u);
constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3u);
constexpr HRESULT CO_E_DLLNOTFOUND = static_cast<HRESULT>(0x800401F8u);
constexpr HRESULT CO_E_ERRORINDLL = static_cast<HRESULT>(0x800401F9u);
constexpr HRESULT MK_E_UNAVAILABLE = static_cast<HRESULT>(0x800401E3u);
constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201u);

// S_FALSE (1) passes too; a caller that must tell it from S_OK has to compare the value itself.
constexpr bool SUCCEEDED(HRESULT hr) {
    return hr >= 0;
}
// The exact opposite of SUCCEEDED, so a code is one or the other; E_FAIL has its top bit set, is
// negative and gives true.
constexpr bool FAILED(HRESULT hr) {
    return hr < 0;
}
