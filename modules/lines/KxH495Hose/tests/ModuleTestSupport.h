// The built modules as the main program meets them: registered by the real registration program into
// the test's private registry and created by ProgID. Also what the main program's views and document
// do with them: pressing, dragging and dropping, driving a modal dialog, storing and loading.
#pragma once

#include "HoseTestSupport.h"

#include "framework/app/KxWindow.h"
#include "framework/core/KxMemoryArchive.h"
#include "platform/taskmem.h"

#include <QComboBox>
#include <QPushButton>

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace hosetest {

inline std::string BinFolder() {
    const char* folder = std::getenv("QUOR_BIN_DIR");
    return folder ? folder : "";
}

// The hose's state block as it stands in an undo snapshot of kind 1.
struct HoseState {
    int32_t version = 0;
    int32_t size = 0;
    int32_t color = 0;
    double pressures[2] = {0.0, 0.0};
    int32_t lineVersion = 0;
    KxPoint3D bend;
    int32_t tubeColor = 0;
};

inline HoseState ReadHoseState(KxCOMObject& hose) {
    HoseState state;
    BYTE* block = nullptr;
    if (FAILED(hose.SaveState(kxSnapshotStateAndPlacement, &block)) || !block) return state;
    {
        KxMemoryArchive archive(block, 0);
        archive.ReadInt(state.version).ReadInt(state.size).ReadInt(state.color);
        archive.ReadDouble(state.pressures[0]).ReadDouble(state.pressures[1]).ReadInt(state.lineVersion);
        ReadPoint3D(archive, state.bend);
        archive.ReadInt(state.tubeColor);
    }
    CoTaskMemFree(block);
    return state;
}

class ModuleTest : public RegistryTest {
protected:
    // Registers bin/<name>.so as the registration program does.
    static void Register(const std::string& name) {
        const std::string program = BinFolder() + "/quor-regsvr";
        std::string silent = "-s";
        std::string module = BinFolder() + "/" + name + ".so";
        char* argv[] = {const_cast<char*>(program.c_str()), silent.data(), module.data(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;
    }
    static KxCOMObject Create(const char* progId) {
        KxCOMObject component;
        EXPECT_TRUE(component.Create(progId)) << progId;
        return component;
    }

    // As the 3-D view does on a press on a port of a top-level component: "LINK_CREATED", and the new
    // hose is the component's last child.
    static KxCOMObject PressPort(KxCOMObject& component, int port, std::string* action = nullptr) {
        std::string answer;
        component.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Path({0, static_cast<UINT>(port)}), answer, 0);
        if (action) *action = answer;
        KxCOMObject hose;
        component.GetChild(0, hose);
        for (int i = 1; hose.GetUnknown(); ++i) {
            KxCOMObject next;
            component.GetChild(i, next);
            if (!next.GetUnknown()) break;
            hose = next;
        }
        return hose;
    }
    // As the view drops a dragged hose end on a port: asks first, then attaches.
    static std::string Drop(KxCOMObject& hose, KxCOMObject& target, int port) {
        int accepted = 0;
        target.CanConnect(hose, Path({0, static_cast<UINT>(port)}), accepted);
        if (!accepted) return "refused";
        std::string result;
        target.AttachTo(hose, KxPoint3D(), Path({0, static_cast<UINT>(port)}), result);
        std::string released;
        hose.OnButtonUp(0, KxPoint3D(), released);
        return result;
    }
    // The partner of a terminal of component, as the component reports it.
    static KxCOMObject LinkAt(KxCOMObject& component, int terminal, int* partnerTerminal = nullptr) {
        component.SetActivePart(terminal);
        KxCOMObject partner;
        int linked = -1;
        int kind = 0;
        component.GetTerminalLink(partner, linked, kind);
        component.SetActivePart(0);
        if (partnerTerminal) *partnerTerminal = linked;
        return partner;
    }
};

template <class Control> Control* ControlOf(QWidget& dialog, int id) {
    for (Control* control : dialog.findChildren<Control*>())
        if (KxGetDlgCtrlID(control) == id) return control;
    return nullptr;
}

} // namespace hosetest
