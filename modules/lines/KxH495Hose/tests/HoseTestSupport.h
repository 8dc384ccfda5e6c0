// What the hose tests share: a Qt application on the offscreen platform with private runtime and
// cache folders, a private registry for each test, the hose inside a module COM object of the test
// program, and a board of male ports whose numbers the tests set, to stand on the hose's far side.
#pragma once

#include "../KxH495Hose.h"
#include "framework/module/KxComBase.h"
#include "framework/parts/KxTerminalHydM.h"
#include "platform/registry.h"
#include "testsupport/CircuitTestSupport.h"
#include "testsupport/DialogDriver.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace hosetest {

namespace fs = std::filesystem;

using circuittest::MakeTempFolder;
using circuittest::Path;

// Where the hose keeps its defaults in the registry.
constexpr const char* kKey = KxH495Hose::kDefaultsKey;

inline ::testing::Environment* const g_qtEnvironment =
    quortest::AddEnvironment(quortest::EnvironmentOptions("KxH495Hose_test"));

// Each test reads and writes its own registry.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_registry = MakeTempFolder("quor-hosetest-registry");
        ASSERT_FALSE(m_registry.empty());
        setenv("QUOR_REGISTRY_DIR", m_registry.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("QUOR_REGISTRY_DIR");
        fs::remove_all(m_registry);
    }

    static void WriteDefault(const char* key, const char* name, const char* value) {
        ASSERT_TRUE(pf::RegWriteString(HKEY_CURRENT_USER, key, name, value));
    }
    static std::string ReadValue(const char* key, const char* name) {
        std::string value = "<missing>";
        pf::RegReadString(HKEY_CURRENT_USER, key, name, value);
        return value;
    }

    fs::path m_registry;
};

// Two male ports; the tests give them numbers and choose the state the board answers.
class Board : public KxEquipment {
public:
    Board() : KxEquipment(nullptr) {
        m_typeName = "KxTestBoard";
        for (size_t i = 0; i < ports.size(); ++i) {
            ports[i] = std::make_unique<KxTerminalHydM>(this, 1);
            ports[i]->SetPositionXYZ(300.0 * static_cast<double>(i), 0.0, 0.0);
            SetTerminal(static_cast<int>(i), ports[i].get());
        }
    }

    void GetTerminalState(int, int& answer, int) override { answer = state; }
    void PropagateState(int domain, int& value, int terminal, int first) override {
        if (first & 0xFF) return;
        received = value;
        receivedAt = terminal;
    }

    std::array<std::unique_ptr<KxTerminalHydM>, 2> ports;
    int state = 0;
    int received = -1;
    int receivedAt = -1;
};

template <class Equipment> struct Maker {
    static inline Equipment* last = nullptr;
    static KxEquipment* Create() { return last = new Equipment(nullptr, 1); }
};

template <> struct Maker<Board> {
    static inline Board* last = nullptr;
    static KxEquipment* Create() { return last = new Board; }
};

// The equipment inside a new module COM object, and the proxy that holds the object.
template <class Equipment> KxCOMObject MakeComponent(Equipment*& equipment) {
    auto* object = new KxComBase(&Maker<Equipment>::Create);
    KxCOMObject proxy(static_cast<IComponent*>(object));
    object->Release();
    equipment = Maker<Equipment>::last;
    return proxy;
}

using circuittest::DialogDriver;

} // namespace hosetest
