// Internals shared by the object-layer sources of the platform library; not for use outside it.
#pragma once

#include "platform/com.h"

#include <string>
#include <string_view>

namespace pf::detail {
// Letters, digits and periods, starting with a letter, at most 39 characters, and not a key that the
// platform keeps beside the ProgIDs: a name read from a document can then never address another key.
bool IsValidProgId(std::string_view progId);
// "CLSID\{clsid}" under HKEY_CLASSES_ROOT.
std::string ClassKeyPath(REFCLSID clsid);
// The class object of the component categories manager, built into the platform library.
IClassFactory& CategoriesManagerFactory();
// The class object of clsid from the in-process server at the absolute path libraryPath.
HRESULT GetClassObjectFromLibrary(const std::string& libraryPath, REFCLSID clsid, REFIID iid, void** object);
} // namespace pf::detail
