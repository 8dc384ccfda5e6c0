// Renders a power unit in a headless OpenGL context into a PNG file, to look at the assembly:
//     KxH414_render <file.png> [front|top|angled|panel] [on]
#include "KxH414.h"
#include "KxSwitch0.h"
#include "PowerUnitScene.h"

#include "platform/glheadless.h"

#include <QApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 800;

const std::map<std::string, OrthoView> kViews = {
    {"front", powertest::kFrontView},
    {"top", powertest::kTopView},
    {"angled", powertest::kAngledView},
    {"panel", powertest::kPanelView},
};

QImage Render(KxH414& unit, const OrthoView& view) {
    glClearColor(0.75f, 0.8f, 0.85f, 1.0f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    SetOrthoCamera(view, kSize, kSize);
    powertest::SetLight(view);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    unit.Draw(0);
    glFinish();
    std::vector<GLubyte> pixels(static_cast<size_t>(kSize) * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return QImage(pixels.data(), kSize, kSize, QImage::Format_RGBA8888).mirrored().copy();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <file.png> [front|top|angled|panel] [on]\n", argv[0]);
        return 2;
    }
    const std::string viewName = argc > 2 ? argv[2] : "angled";
    const auto view = kViews.find(viewName);
    if (view == kViews.end()) {
        std::fprintf(stderr, "unknown view %s\n", viewName.c_str());
        return 2;
    }
    // Mesa's cache and Qt's runtime files stay out of the home folder.
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "quor-kxh414-render";
    std::filesystem::create_directories(scratch / "run");
    std::filesystem::permissions(scratch / "run", std::filesystem::perms::owner_all);
    setenv("XDG_CACHE_HOME", scratch.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (scratch / "run").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    pf::HeadlessGL gl(kSize, kSize);
    KxH414 unit(nullptr, 1);
    if (argc > 3 && std::string(argv[3]) == "on") {
        unit.GetPowerSwitch().SetState(1);
        unit.GetPowerSwitch().UpdateAppearance();
    }
    if (!Render(unit, view->second).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
