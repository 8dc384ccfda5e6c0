// What the electrical devices' tests share: a plug that plays the wire in a device's jack, the
// identity every device declares, and a headless scene that looks straight down on a device to pick
// its parts and read its colours.
#pragma once

#include "framework/equipment/KxEquipment.h"
#include "framework/equipment/KxTerminal.h"
#include "framework/graphics/tests/GLScene.h"
#include "framework/module/tests/InProcess.h"
#include "platform/glheadless.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace electest {

using comtest::InProcess;

// The wire plugged into a jack, seen from the jack: it answers the electrical question with its
// state; while busy (a wire already answering higher up in the same question) it returns without
// writing. It counts the questions.
class TestPlug : public KxEquipment {
public:
    TestPlug() : KxEquipment(nullptr) { m_typeName = "TestPlug"; }

    void GetTerminalState(int domain, int& answer, int) override {
        ++questions;
        if (domain != kxElectricalDomain || busy) return;
        answer = state;
    }

    int state = kxNoSupply;
    bool busy = false;
    int questions = 0;
};

// A plug answering state, put into a device's jack (from 1). The jack holds the plug's component.
inline InProcess<TestPlug> Plug(const KxEquipment& device, int jack, int state) {
    InProcess<TestPlug> plug = comtest::Make<TestPlug>();
    plug.model->state = state;
    device.GetTerminal(jack - 1)->SetLink(plug.component, 1);
    return plug;
}

// What a device module declares of itself, as the catalogue and the views ask it.
struct Identity {
    const char* typeName;
    int command;
    const char* title;
    RECT footprint;
    // The tool tip of each part by its number: the terminals from 1, then the sub-parts.
    std::vector<std::string> partNames;
    // The items of the Equipment menu's pop-ups, and of the context menu, by command.
    std::vector<std::pair<UINT, std::string>> equipmentItems;
    std::vector<std::pair<UINT, std::string>> contextItems = {
        {42001, "Delete"}, {42002, "Rotate"}, {42003, "Close-up View"}};
};

// The texts look up the module's resources, which the test program carries.
void ExpectIdentity(KxEquipment& device, const Identity& identity);

// Reading the record refuses it with "Unknown file format!".
template <class Read> void ExpectRefused(Read read) {
    try {
        read();
        ADD_FAILURE() << "the record was read";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Unknown file format!");
    }
}

// A device drawn in a headless context from straight above, its frame's x to the right and y up the
// window, halfSize units from the middle to the top edge.
class TopView {
public:
    static constexpr int kSize = 400;
    // The document index the view pushes before it draws a top-level component.
    static constexpr GLuint kDocumentIndex = 4;

    explicit TopView(double halfSize);

    // The names of the nearest hit at a point of the device's frame, below the document index.
    std::vector<GLuint> Pick(KxEquipment& device, double x, double y);
    // The device drawn lit (mode 0, from its display lists).
    void Render(KxEquipment& device);
    // The colour at a point of the device's frame, at the height of its top.
    static std::array<int, 3> ColorAt(double x, double y, double z) {
        return PixelAtPoint(KxPoint3D(x, y, z, 1.0));
    }

private:
    void Camera(const double* pick) const;

    pf::HeadlessGL m_gl;
    OrthoView m_view;
};

// The drawing tests of a device: the device, top level with draw flags 1, under a view from above
// that shows halfSize units each side of its middle.
template <class Device, int halfSize> class DeviceDrawing : public testing::Test {
protected:
    using Names = std::vector<GLuint>;

    TopView m_view{static_cast<double>(halfSize)};
    Device m_device{nullptr, 1};
};

} // namespace electest
