// Renders the work bench into a PNG file, to look at: KxH411_render <file.png> [closeup|top]
// "closeup" looks through the table's close-up record, "top" straight down on it.
#include "BenchScene.h"
#include "KxH411.h"

#include "platform/glheadless.h"

#include <QImage>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    constexpr int kWidth = 700;
    constexpr int kHeight = 500;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <file.png> [closeup|top]\n", argv[0]);
        return 2;
    }
    const std::string view = argc > 2 ? argv[2] : "closeup";
    pf::HeadlessGL gl(kWidth, kHeight);
    KxH411 table(nullptr, 1);
    glClearColor(0.25f, 0.3f, 0.35f, 1.0f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    if (view == "top")
        SetOrthoCamera(benchtest::kTopView, kWidth, kHeight);
    else
        SetCloseUpCamera(table, kxCloseUpViewKind, benchtest::kCloseUpLens, kWidth, kHeight);
    SetRoomLight(benchtest::kLight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    table.Draw(0);
    glFinish();
    std::vector<unsigned char> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const QImage image(pixels.data(), kWidth, kHeight, QImage::Format_RGBA8888);
    return image.mirrored().save(QString::fromStdString(argv[1])) ? 0 : 1;
}
