// What the equipment's render tools share: a run that takes the file and the view from the command
// line, keeps the run's folders private, and draws a scene through an orthographic view into a PNG
// file.
#pragma once

#include "framework/graphics/tests/GLScene.h"
#include "platform/glheadless.h"

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace rendertool {

// Mesa's cache, Qt's runtime files and the registry of the run stay in a scratch folder named after
// the tool, out of the home folder; Qt runs on its offscreen platform.
inline void UseScratchFolders(const std::string& tool) {
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / ("quor-" + tool);
    std::filesystem::create_directories(scratch / "run");
    std::filesystem::create_directories(scratch / "hives");
    std::filesystem::permissions(scratch / "run", std::filesystem::perms::owner_all);
    setenv("XDG_CACHE_HOME", scratch.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (scratch / "run").c_str(), 1);
    setenv("QUOR_REGISTRY_DIR", (scratch / "hives").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// What draw draws, seen through the view with the light over the viewer's shoulder, on a light grey
// ground, in the current headless context of size x size pixels.
inline QImage Render(int size, const OrthoView& view, const std::function<void()>& draw) {
    glClearColor(0.75f, 0.8f, 0.85f, 1.0f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    SetOrthoCamera(view, size, size);
    SetShoulderLight(view);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw();
    glFinish();
    std::vector<GLubyte> pixels(static_cast<size_t>(size) * size * 4);
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return QImage(pixels.data(), size, size, QImage::Format_RGBA8888).mirrored().copy();
}

// A scene sets up what it shows from the arguments after the view (count and values), hands its
// drawing to render while it stands, and takes itself down; false when it cannot be set up.
using Renderer = std::function<void(const std::function<void()>& draw)>;
using Scene = std::function<bool(int argc, char** argv, const Renderer& render)>;

// The run of a tool called as <tool> <file.png> [view] [further arguments]: the view by its name
// ("angled" when none is given), a picture of size x size pixels. The exit code.
inline int Run(int argc, char** argv, const std::string& tool, const std::string& further, int size,
               const std::map<std::string, OrthoView>& views, const Scene& scene) {
    const auto view = argc < 2 ? views.end() : views.find(argc > 2 ? argv[2] : "angled");
    if (view == views.end()) {
        std::string names;
        for (const auto& [name, unused] : views)
            names += (names.empty() ? "" : "|") + name;
        std::fprintf(stderr, "usage: %s <file.png> [%s] %s\n", argv[0], names.c_str(), further.c_str());
        return 2;
    }
    UseScratchFolders(tool);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    pf::HeadlessGL gl(size, size);
    QImage picture;
    const int skipped = std::min(argc, 3);
    if (!scene(argc - skipped, argv + skipped,
               [&](const std::function<void()>& draw) { picture = Render(size, view->second, draw); }))
        return 1;
    if (!picture.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

} // namespace rendertool
