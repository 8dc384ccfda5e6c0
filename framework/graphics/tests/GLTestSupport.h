// A headless OpenGL context looking straight down the z axis at a 200 x 200 pixel window, lit by
// one white light from the viewer's side, so that a face turned to the viewer shows its material's
// emission plus diffuse colour.
#pragma once

#include "framework/graphics/KxColor.h"
#include "platform/glheadless.h"
#include "testsupport/TestEnvironment.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

using Rgb = std::array<int, 3>;

class GLTest : public testing::Test {
protected:
    static constexpr int kSize = 200;

    void SetUp() override {
        m_gl = std::make_unique<pf::HeadlessGL>(kSize, kSize);
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        Projection();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glEnable(GL_LIGHTING);
        const GLfloat none[4] = {0, 0, 0, 1};
        const GLfloat white[4] = {1, 1, 1, 1};
        const GLfloat towardsViewer[4] = {0, 0, 1, 0};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
        glLightfv(GL_LIGHT0, GL_AMBIENT, none);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        glLightfv(GL_LIGHT0, GL_SPECULAR, none);
        glLightfv(GL_LIGHT0, GL_POSITION, towardsViewer);
        glEnable(GL_LIGHT0);
        glClearColor(0, 0, 0, 0);
        Clear();
    }

    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

    static void Projection() { glOrtho(0, kSize, 0, kSize, -1000, 1000); }
    static void Clear() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

    static Rgb Pixel(int x, int y) {
        std::array<GLubyte, 4> p{};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return {p[0], p[1], p[2]};
    }

    static bool IsBlack(const Rgb& c) { return c == Rgb{0, 0, 0}; }

    // What a face turned to the light shows of a palette entry.
    static Rgb Lit(int colorIndex) {
        KxColor color;
        color.SetIndex(colorIndex);
        Rgb rgb{};
        for (size_t i = 0; i < 3; ++i) {
            const float c = std::clamp(color.GetEmission()[i] + color.GetDiffuse()[i], 0.0f, 1.0f);
            rgb[i] = static_cast<int>(c * 255.0f + 0.5f);
        }
        return rgb;
    }

    // The name of the first hit of a selection pass around window point (x, y), if any.
    static std::optional<GLuint> Pick(int x, int y, const std::function<void()>& draw) {
        std::array<GLuint, 64> buffer{};
        glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
        glRenderMode(GL_SELECT);
        glInitNames();
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        gluPickMatrix(x, y, 4, 4, viewport);
        Projection();
        glMatrixMode(GL_MODELVIEW);
        draw();
        const GLint hits = glRenderMode(GL_RENDER);
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        if (hits <= 0 || buffer[0] == 0) return std::nullopt;
        return buffer[3];
    }

    std::unique_ptr<pf::HeadlessGL> m_gl;
};

inline void ExpectColor(const Rgb& actual, const Rgb& expected, int tolerance = 2) {
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "channel " << i;
}
