/*
 * Finds the running module's resources and folder through the platform layer.
 */
#include "framework/graphics/KxModuleResources.h"

#include "platform/modulestate.h"
#include "platform/resources.h"

bool KxLoadModuleResource(const char* type, int id, std::vector<BYTE>& bytes) {
    // Cast to unsigned, a negative id would become a large number.
    if (id < 0) return false;
    return pf::LoadResourceData(type, static_cast<UINT>(id), bytes);
}

std::string KxModuleDirectory() {
    const std::string& path = pf::CurrentModule().Path();
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
