// Renders the load device with a 3.81-cm cylinder on it into a PNG file, to look at:
//     KxH486_render <file.png> [front|top|angled] [rod position in mm, or - for no cylinder] [units]
#include "LoadDeviceTestSupport.h"

#include "framework/graphics/tests/RenderTool.h"
#include "modules/power/cylinder/KxShaft.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool Show(int count, char** arguments, const rendertool::Renderer& render) {
    auto device = loadtest::MakeDevice();
    auto cylinder = loadtest::MakeCylinder();
    const bool withCylinder = count < 1 || std::string(arguments[0]) != "-";
    if (withCylinder && !loadtest::Drop(cylinder, device)) {
        std::fprintf(stderr, "the device did not take the cylinder\n");
        return false;
    }
    if (withCylinder && count > 0)
        cylinder.model->GetRod().SetValue(kxRodPositionValue, std::atof(arguments[0]));
    if (count > 1) device.component.SetUnits(std::atoi(arguments[1]));
    render([&] { device.component.Draw(0); });
    device.model->DetachChildren();
    cylinder.component.DisconnectAll();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const std::map<std::string, OrthoView> views = {
        {"front", loadtest::kFrontView},
        {"top", loadtest::kTopView},
        {"angled", loadtest::kAngledView},
    };
    return rendertool::Run(argc, argv, "kxh486-render", "[rod mm|-] [units]", 800, views, Show);
}
