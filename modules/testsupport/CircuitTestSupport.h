// What the whole-circuit tests share: one Qt application on the offscreen platform with its runtime,
// cache and (optionally) registry folders kept private, the build's programs and modules, and the
// real quor-regsvr.
#pragma once

#include "framework/com/KxCOMObject.h"
#include "framework/core/KxUIntArray.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>
#include <initializer_list>
#include <string>

namespace circuittest {

namespace fs = std::filesystem;

// A new folder under the temporary folder, named prefix-XXXXXX; empty when it cannot be made.
fs::path MakeTempFolder(const char* prefix);

class PrivateEnvironment : public ::testing::Environment {
public:
    // program is the application's name; withRegistry gives the run its own registry folder.
    PrivateEnvironment(const char* prefix, const char* program, bool withRegistry);
    void SetUp() override;
    void TearDown() override;

private:
    std::string m_prefix;
    std::string m_program;
    bool m_withRegistry;
    fs::path m_root;
    QApplication* m_app = nullptr;
};

// The build's file of that name (programs, modules).
std::string BinFile(const std::string& name);
// The exit code of the real quor-regsvr registering the build's module silently.
int Register(const std::string& module);
KxUIntArray Path(std::initializer_list<UINT> items);
// The last child of a component: the hose a press on one of its ports made.
KxCOMObject LastChild(KxCOMObject& component);
// As the 3-D view does: a press on a free port makes a hose, whose free end is dropped on the other
// port.
void Hose(KxCOMObject& from, int fromPort, KxCOMObject& to, int toPort);

} // namespace circuittest
