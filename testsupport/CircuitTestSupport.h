// What the whole-circuit tests share: the build's programs and modules, the real quor-regsvr, and
// building, wiring, storing and deleting components as the document and the 3-D view do. Their
// environment is the test environment's (testsupport/TestEnvironment.h).
#pragma once

#include "framework/com/KxCOMObject.h"
#include "framework/core/KxUIntArray.h"
#include "platform/archive.h"
#include "testsupport/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <deque>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace circuittest {

namespace fs = std::filesystem;

using quortest::MakeTempFolder;

// The build's file of that name (programs, modules).
std::string BinFile(const std::string& name);
// The cells of the row of a table of a shipped help page (as the build copies them beside its bin
// folder) whose first cell is first, their markup left out; empty when the page has no such row.
std::vector<std::string> HelpTableRow(const std::string& page, const std::string& first);
// The number a help page's cell begins with ("1.6 cm" gives 1.6); NaN for none.
double CellNumber(const std::string& cell);
// The exit code of the real quor-regsvr registering the build's module silently.
int Register(const std::string& module);
KxUIntArray Path(std::initializer_list<UINT> items);
// A component created by ProgID at the end of the list; the deque keeps the others where they are.
KxCOMObject& AddComponent(std::deque<KxCOMObject>& components, const char* progId);
// Prepares the deletion of a top-level component as the document does: deselected first, so that the
// whole of it goes, whichever child was last active, and its hoses, wires and mounted components and
// their links end with it.
void DeleteComponent(KxCOMObject& component);
// Deletes the components as the document does, releases them and unloads the modules no longer used.
void DeleteComponents(std::deque<KxCOMObject>& components);
// The child of a component at index; empty past the last.
KxCOMObject Child(KxCOMObject& parent, int index);
// The last child of a component: the hose a press on one of its ports made.
KxCOMObject LastChild(KxCOMObject& component);
// The component's own answer to storing or loading it through its stream, which the proxy's call
// does not pass on.
HRESULT SerializeOn(KxCOMObject& component, pf::Archive& archive);
// Stores a component through its stream into a file of a temporary folder and loads another
// component (made afresh) from that file; the folder goes afterwards.
void StoreAndLoad(KxCOMObject& stored, KxCOMObject& loaded);
// As the 3-D view does: a press on a free port makes a hose, whose free end is dropped on the other
// port.
void Hose(KxCOMObject& from, int fromPort, KxCOMObject& to, int toPort);
// As the 3-D view does: a press on a free jack makes a banana-plug wire, whose free end is led away
// and dropped on the other jack. The wire made (a child of the first component).
KxCOMObject Wire(KxCOMObject& from, int fromJack, KxCOMObject& to, int toJack);
// The int32 at index after the version in a component's state record, as an undo snapshot takes it:
// a device's flags, 1 or -1 each; 0 when the record cannot be had.
int32_t RecordValue(KxCOMObject& component, int index);

} // namespace circuittest
