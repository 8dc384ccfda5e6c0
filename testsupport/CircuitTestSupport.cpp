/*
 * Puts real components together into circuits for tests, by calling the component proxies in the
 * order a user's actions would cause. Components made by AddComponent are joined by Hose or Wire:
 * both press on a terminal, take the link that appeared as the last child and attach its free end
 * to the other component. DeleteComponents takes the circuit down again. A module has to be in the
 * registry before its components can be created, which Register does through a child process. The
 * helpers check their own steps with gtest, and a failed check ends at most the helper, so the
 * calling test goes on.
 */
#include "CircuitTestSupport.h"

#include "contracts/KxInterfaces.h"
#include "framework/core/KxMemoryArchive.h"
#include "framework/equipment/KxEquipment.h"
#include "platform/com.h"
#include "platform/file.h"
#include "platform/taskmem.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

extern char** environ;

namespace circuittest {

// Without QUOR_BIN_DIR the bare name comes back, which is then taken relative to the working
// folder.
std::string BinFile(const std::string& name) {
    const char* folder = std::getenv("QUOR_BIN_DIR");
    return folder ? std::string(folder) + "/" + name : name;
}

std::vector<std::string> HelpTableRow(const std::string& page, const std::string& first) {
    std::ifstream in(BinFile("../share/quor/help/" + page));
    const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string start = "<tr><td>" + first + "</td>";
    const size_t row = html.find(start);
    if (row == std::string::npos) return {};
    // Skips the four characters of "<tr>" and stops before "</tr>", so "<td>Bore</td><td>1.6
    // cm</td>" remains and gives {"Bore", "1.6 cm"}; the first cell is part of the answer.
    const std::string cells = html.substr(row + 4, html.find("</tr>", row) - row - 4);
    std::vector<std::string> found;
    for (size_t at = cells.find("<td>"); at != std::string::npos; at = cells.find("<td>", at + 1))
        found.push_back(cells.substr(at + 4, cells.find("</td>", at) - at - 4));
    return found;
}

double CellNumber(const std::string& cell) {
    char* end = nullptr;
    const double value = std::strtod(cell.c_str(), &end);
    // strtod leaves end at the start when it read no number, which tells a cell without one from a
    // cell holding 0.
    return end == cell.c_str() ? std::nan("") : value;
}

int Register(const std::string& module) {
    const std::string program = BinFile("quor-regsvr");
    std::string silent = "-s";
    std::string path = BinFile(module);
    char* argv[] = {const_cast<char*>(program.c_str()), silent.data(), path.data(), nullptr};
    pid_t pid = 0;
    // posix_spawn takes the path as it is, with no search of PATH, and environ hands on this
    // process's environment. A program that cannot be started and one ended by a signal both give
    // -1.
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

KxUIntArray Path(std::initializer_list<UINT> items) {
    KxUIntArray path;
    path.assign(items.begin(), items.end());
    return path;
}

// A failed creation is reported, but its empty proxy stays in the list; DeleteComponent passes
// over it later.
KxCOMObject& AddComponent(std::deque<KxCOMObject>& components, const char* progId) {
    components.emplace_back();
    EXPECT_TRUE(components.back().Create(progId)) << progId;
    return components.back();
}

void DeleteComponent(KxCOMObject& component) {
    if (!component.GetUnknown()) return;
    // Deselected, the component and every child below it lead to none of their children.
    component.Select(2);
    std::string answer;
    component.PrepareDelete(answer);
    EXPECT_EQ(answer, kxDeleteMe);
}

void DeleteComponents(std::deque<KxCOMObject>& components) {
    for (KxCOMObject& component : components) {
        DeleteComponent(component);
        component.Release();
    }
    // Comes after the loop, since a module can be unloaded only once its last component is
    // released.
    CoFreeUnusedLibraries();
}

KxCOMObject Child(KxCOMObject& parent, int index) {
    KxCOMObject child;
    parent.GetChild(index, child);
    return child;
}

// Counts up until Child gives an empty proxy, so a component without children gives an empty one
// too.
KxCOMObject LastChild(KxCOMObject& component) {
    KxCOMObject last;
    for (int i = 0;; ++i) {
        KxCOMObject child = Child(component, i);
        if (!child.GetUnknown()) return last;
        last = child;
    }
}

HRESULT SerializeOn(KxCOMObject& component, pf::Archive& archive) {
    ISerialize* serialize = nullptr;
    if (component.GetUnknown()->QueryInterface(IID_ISerialize, reinterpret_cast<void**>(&serialize)) != S_OK)
        return E_NOINTERFACE;
    // The component works on the file itself, past the archive's buffer, so the buffer must be
    // written out first to keep the bytes in order.
    archive.Flush();
    const HRESULT result = serialize->Serialize(archive.GetFile(), archive.IsLoading() ? 1 : 0);
    serialize->Release();
    return result;
}

void StoreAndLoad(KxCOMObject& stored, KxCOMObject& loaded) {
    const fs::path folder = MakeTempFolder("quor-stream");
    ASSERT_FALSE(folder.empty());
    const std::string file = (folder / "component.bin").string();
    {
        pf::File out(file, pf::File::modeWriteCreate);
        pf::Archive archive(out, pf::Archive::store);
        ASSERT_EQ(SerializeOn(stored, archive), S_OK);
        archive.Close();
    }
    {
        pf::File in(file, pf::File::modeRead);
        pf::Archive archive(in, pf::Archive::load);
        // EXPECT rather than ASSERT, so that a failed load still reaches the removal of the
        // folder.
        EXPECT_EQ(SerializeOn(loaded, archive), S_OK);
    }
    fs::remove_all(folder);
}

void Hose(KxCOMObject& from, int fromPort, KxCOMObject& to, int toPort) {
    std::string action;
    from.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Path({0, static_cast<UINT>(fromPort)}), action, 0);
    ASSERT_EQ(action, kxLinkCreated);
    // The hose just made is the newest child, hence the last one.
    KxCOMObject hose = LastChild(from);
    ASSERT_TRUE(hose.GetUnknown());
    int accepted = 0;
    to.CanConnect(hose, Path({0, static_cast<UINT>(toPort)}), accepted);
    ASSERT_TRUE(accepted);
    std::string result;
    to.AttachTo(hose, KxPoint3D(), Path({0, static_cast<UINT>(toPort)}), result);
    ASSERT_EQ(result, "\x04");
    std::string released;
    hose.OnButtonUp(0, KxPoint3D(), released);
}

// Returns a value, so it can use only EXPECT: gtest's ASSERT returns from void functions alone.
// When no wire came out, the empty proxy is returned before any step that needs a wire.
KxCOMObject Wire(KxCOMObject& from, int fromJack, KxCOMObject& to, int toJack) {
    std::string action;
    from.OnButtonDown2(0, POINT{0, 0}, KxPoint3D(), Path({0, static_cast<UINT>(fromJack)}), action, 0);
    EXPECT_EQ(action, kxLinkCreated) << "no wire came out of jack " << fromJack;
    KxCOMObject wire = LastChild(from);
    if (!wire.GetUnknown()) return wire;
    KxPoint3D target;
    to.GetTerminalWorldPosition(toJack, target);
    wire.OnMouseMove(0, POINT{0, 0}, target);
    std::string result;
    to.AttachTo(wire, KxPoint3D(), Path({0, static_cast<UINT>(toJack)}), result);
    EXPECT_EQ(result, kxAttached) << "the wire's end was not taken by jack " << toJack;
    wire.OnMoveEnd();
    return wire;
}

int32_t RecordValue(KxCOMObject& component, int index) {
    BYTE* block = nullptr;
    if (FAILED(component.SaveState(kxSnapshotStateAndPlacement, &block)) || !block) return 0;
    int32_t value = 0;
    {
        KxMemoryArchive archive(block, 0);
        // Each read overwrites value and the last one stays: index 0 takes two reads, the version
        // and then the first int32.
        for (int i = 0; i <= index + 1; ++i)
            archive.ReadInt(value);
    }
    CoTaskMemFree(block);
    return value;
}

} // namespace circuittest
