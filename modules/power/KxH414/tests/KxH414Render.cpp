// Renders a power unit in a headless OpenGL context into a PNG file, to look at the assembly:
//     KxH414_render <file.png> [front|top|angled|panel] [on]
#include "KxH414.h"
#include "KxSwitch0.h"
#include "PowerUnitScene.h"

#include "framework/graphics/tests/RenderTool.h"

#include <string>

int main(int argc, char** argv) {
    const std::map<std::string, OrthoView> views = {
        {"front", powertest::kFrontView},
        {"top", powertest::kTopView},
        {"angled", powertest::kAngledView},
        {"panel", powertest::kPanelView},
    };
    return rendertool::Run(argc, argv, "kxh414-render", "[on]", 800, views,
                           [](int count, char** arguments, const rendertool::Renderer& render) {
                               KxH414 unit(nullptr, 1);
                               if (count > 0 && std::string(arguments[0]) == "on") {
                                   unit.GetPowerSwitch().SetState(1);
                                   unit.GetPowerSwitch().UpdateAppearance();
                               }
                               render([&] { unit.Draw(0); });
                               return true;
                           });
}
