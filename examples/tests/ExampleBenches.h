// The example benches that ship beside the help pages, each built as a user builds it on the running
// bench: every component made by ProgID as the Equipment menu makes it, dropped on the floor or on
// the work bench's top as the 3-D view drops it, hoses and wires led from port to port and jack to
// jack as the view leads them, knobs set through their own setting dialogs. The generator saves each
// with the document's own saver; the tests open the shipped files with its own loader.
#pragma once

#include "framework/com/KxCOMObject.h"
#include "framework/core/KxPoint3D.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/document/QuorDocSite.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace examples {

// A step of the building that the equipment refused: what was asked and what came back.
class BuildError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The document's site for a bench outside the program: every class the private registry holds may be
// created, the program's default settings, and the errors kept for whoever asks.
class ExampleSite : public QuorDocSite {
public:
    bool IsCatalogued(const std::string&) override { return true; }
    void ShowError(const std::string& text) override { errors.push_back(text); }
    void ShowWarning(const std::string& text) override { errors.push_back(text); }

    std::vector<std::string> errors;
};

class BenchBuilder {
public:
    explicit BenchBuilder(QuorDoc& document) : m_document(document) {}

    // A new component of the ProgID, following the mouse as the Equipment menu hands it over,
    // dropped on the floor at (x, y).
    KxCOMObject OnFloor(const char* progId, double x, double y);
    // The same, dropped on the work bench's top near (x, y) in the world, turned by quarterTurns
    // quarter turns first; the bench sets it on its grid.
    KxCOMObject OnTable(const KxCOMObject& table, const char* progId, double x, double y,
                        int quarterTurns = 0);
    // The same, dropped on a part of another component: a manifold on a port, a tachometer on a motor.
    KxCOMObject OnPart(const KxCOMObject& target, int part, const char* progId);
    // A press on a free port makes a hose, whose free end is led to the other port and dropped there.
    KxCOMObject Hose(const KxCOMObject& from, int fromPort, const KxCOMObject& to, int toPort);
    // A press on a free jack makes a wire, whose plug is led to the other jack and dropped there.
    KxCOMObject Wire(const KxCOMObject& from, int fromJack, const KxCOMObject& to, int toJack);
    // A click on the knob part opens its setting dialog; the percent is typed into its edit box, which
    // takes it when the keyboard moves on, and the dialog is closed.
    static void SetKnob(const KxCOMObject& component, UINT knob, int percent);

private:
    KxCOMObject Take(const char* progId);
    // A press on a free terminal: the line it made, its end following the mouse, and the component
    // the view's pick named selected.
    KxCOMObject StartLine(const KxCOMObject& from, int terminal);
    // The view's drop of what follows the mouse onto a part of a target.
    void Drop(const KxCOMObject& moving, const KxCOMObject& target, const KxUIntArray& path,
              const KxPoint3D& hit);

    QuorDoc& m_document;
};

// One example: its file, the modules it needs and how it is built.
struct Example {
    const char* file;
    std::vector<const char*> modules;
    void (*build)(BenchBuilder& bench);
};
const std::vector<Example>& Examples();
const Example& ExampleNamed(const std::string& file);

// Registers the build's module files into the registry that QUOR_REGISTRY_DIR names, with the real
// quor-regsvr; the first that fails is thrown as a BuildError.
void RegisterModules(const std::vector<const char*>& modules);

// Builds the example in a new document and saves it with the document file's own saver.
void MakeExample(const Example& example, const std::filesystem::path& file);

} // namespace examples
