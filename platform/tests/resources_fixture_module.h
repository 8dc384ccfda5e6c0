// Loads a resource fixture module (platform/tests/fixtures/resources) and finds its entry points.
#pragma once

#include "platform/modulestate.h"
#include "platform/resources.h"

#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>

struct FixtureModule {
    void* library = nullptr;
    pf::ModuleHandle* (*module)() = nullptr;
    bool (*loadString)(UINT, std::string*) = nullptr;
    void (*call)(void (*)(void*), void*) = nullptr;

    explicit FixtureModule(const std::string& path) {
        library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            ADD_FAILURE() << dlerror();
            return;
        }
        module = reinterpret_cast<decltype(module)>(dlsym(library, "FixtureModule"));
        loadString = reinterpret_cast<decltype(loadString)>(dlsym(library, "FixtureLoadString"));
        call = reinterpret_cast<decltype(call)>(dlsym(library, "FixtureCall"));
        EXPECT_TRUE(module && loadString && call);
    }
    ~FixtureModule() {
        if (library) dlclose(library);
    }
    FixtureModule(const FixtureModule&) = delete;
    FixtureModule& operator=(const FixtureModule&) = delete;

    std::string String(UINT id) const {
        std::string text;
        return loadString(id, &text) ? text : "<missing>";
    }
};

// A string of the test program's own resources; "<missing>" when it has none of that id.
inline std::string MainString(UINT id) {
    std::string text;
    return pf::LoadString(id, text) ? text : "<missing>";
}

inline std::string FixturePath(const std::string& name) {
    const char* bin = std::getenv("QUOR_BIN_DIR");
    return std::string(bin ? bin : ".") + "/" + name + ".so";
}

// A file of fixtures/resources, as the build copies it beside the test programs.
inline std::string FixtureFile(const std::string& name) {
    const char* bin = std::getenv("QUOR_BIN_DIR");
    return std::string(bin ? bin : ".") + "/../tests/resources-fixtures/" + name;
}
