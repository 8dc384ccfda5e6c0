// Renders the pressure gauge into a PNG file, to look at: KxH453_render <file.png> [meter|bench] [psi]
// "meter" looks through the gauge's meter view, "bench" straight down on it.
#include "GaugeScene.h"
#include "KxH453.h"

#include "platform/glheadless.h"

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    constexpr int kSize = 500;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <file.png> [meter|bench] [psi]\n", argv[0]);
        return 2;
    }
    const std::string view = argc > 2 ? argv[2] : "meter";
    const double reading = argc > 3 ? std::atof(argv[3]) : 700.0;
    pf::HeadlessGL gl(kSize, kSize);
    KxH453 gauge(nullptr, 1);
    gauge.GetDial().SetValue(reading);
    glClearColor(0.25f, 0.3f, 0.35f, 1.0f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    if (view == "bench")
        SetOrthoCamera(gaugetest::kBenchView, kSize, kSize);
    else
        SetCloseUpCamera(gauge, kxMeterViewKind, gaugetest::kMeterLens, kSize, kSize);
    SetRoomLight(gaugetest::kLight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gauge.Draw(0);
    glFinish();
    std::vector<unsigned char> pixels(static_cast<size_t>(kSize) * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const QImage image(pixels.data(), kSize, kSize, QImage::Format_RGBA8888);
    return image.mirrored().save(QString::fromStdString(argv[1])) ? 0 : 1;
}
