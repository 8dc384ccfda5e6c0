// Real 3-D windows for the tests: a QApplication prepared as the program prepares it, views and
// dialogs whose content a test chooses, and reading pixels back from what they drew.
#pragma once

#include "workbench/document/KxViewDocument.h"
#include "workbench/views/KxOpenGLDlg.h"
#include "workbench/views/KxOpenGLView.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <string>

// A view that draws what the test gives it.
class SceneView : public KxOpenGLView {
public:
    std::function<void(int offscreen)> draw;
    std::function<void()> overlay;
    std::function<void()> graphicSettings;
    int settingsApplied = 0;

    void DrawContent(int offscreen) override {
        if (draw) draw(offscreen);
    }
    void DrawOverlay() override {
        if (overlay) overlay();
    }
    void ApplyGraphicSettings() override {
        ++settingsApplied;
        if (graphicSettings) graphicSettings();
    }
};

// A 3-D tool window that draws what the test gives it and shows a chosen component.
class SceneDialog : public KxOpenGLDlg {
public:
    std::function<void()> draw;
    KxCOMObject component;
    int kind = 0;

    void DrawContent(int) override {
        if (draw) draw();
    }

protected:
    KxCOMObject GetWindowComponent() const override { return component; }
    int GetWindowKind() const override { return kind; }
};

class FixedPathDocument : public KxViewDocument {
public:
    explicit FixedPathDocument(std::string path) : m_path(std::move(path)) {}
    std::string GetPathName() const override { return m_path; }

private:
    std::string m_path;
};

// Shows the window and waits until Qt has made its context and painted it once.
void ShowAndWait(QWidget& window, int width, int height);

// What the view shows: its framebuffer rendered afresh.
QImage Grab(KxOpenGLView& view);
QImage Grab(KxOpenGLDlg& dialog);

// A display list that fills the viewport with one flat colour, whatever the matrices and lighting.
GLuint MakeFillList(const QColor& colour);

bool Near(const QColor& a, const QColor& b, int tolerance = 3);
std::string Describe(const QColor& colour);
