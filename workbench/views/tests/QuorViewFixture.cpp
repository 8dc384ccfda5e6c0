/*
 * Puts a real view window on a small document and drives it with Qt events, so that tests can
 * compare camera, mode and pixels with expected values. The fixture passes itself to both document
 * and view as their site, so their calls out end in its fields, where a test sets answers or reads
 * what was recorded. Events go straight to the window's handlers and have been handled when the
 * helper returns. The waiting helpers assert with a time limit.
 */
#include "workbench/views/tests/QuorViewFixture.h"
#include "testsupport/Waits.h"
#include "workbench/views/tests/GLWindowEnvironment.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Initialising this constant makes the call at program start, ahead of the tests.
const testing::Environment* const environment = AddGLWindowEnvironment("quorview_gl_test");

// The window shows its framebuffer opaque: the alpha the scene leaves plays no part.
QImage Opaque(QImage image) {
    // Reinterpreting only relabels the 32-bit pixels, so the colour bytes stay as rendered; a
    // conversion from a premultiplied format would rescale them by alpha. The new format must
    // therefore keep the byte order of the old one.
    const QImage::Format format =
        image.format() == QImage::Format_RGBA8888 || image.format() == QImage::Format_RGBA8888_Premultiplied
            ? QImage::Format_RGBX8888
            : QImage::Format_RGB32;
    image.reinterpretAsFormat(format);
    return image;
}

void Send(QWidget& window, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
          Qt::KeyboardModifiers modifiers) {
    QMouseEvent event(type, QPointF(at), QPointF(window.mapToGlobal(at)), button, held, modifiers);
    QApplication::sendEvent(&window, &event);
}

} // namespace

void Press(QWidget& window, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    Send(window, QEvent::MouseButtonPress, at, button, button, modifiers);
}

void Move(QWidget& window, QPoint at, Qt::MouseButtons held, Qt::KeyboardModifiers modifiers) {
    Send(window, QEvent::MouseMove, at, Qt::NoButton, held, modifiers);
}

void Release(QWidget& window, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    // The held buttons are given as none, even when a test still has another button down.
    Send(window, QEvent::MouseButtonRelease, at, button, Qt::NoButton, modifiers);
}

void Wheel(QWidget& window, QPoint at, int delta, Qt::KeyboardModifiers modifiers) {
    // The delta goes in as the vertical angle, 120 for one notch of a common wheel; the pixel
    // delta stays null.
    QWheelEvent event(QPointF(at), QPointF(window.mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&window, &event);
}

void ShowAndWait(QWidget& window, int width, int height) {
    window.resize(width, height);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, quortest::kWaitMs));
}

QImage Grab(KxOpenGLView& view) {
    return Opaque(view.grabFramebuffer());
}

QImage Grab(KxOpenGLDlg& dialog) {
    return Opaque(dialog.GetSurface()->grabFramebuffer());
}

// Compares channel by channel, limit included, and ignores alpha: with tolerance 3, 128 matches
// 131 but not 132.
bool Near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

std::string Describe(const QColor& colour) {
    return "(" + std::to_string(colour.red()) + ", " + std::to_string(colour.green()) + ", " +
           std::to_string(colour.blue()) + ")";
}

void ShowFocused(QWidget& window, int width, int height) {
    ShowAndWait(window, width, height);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, quortest::kWaitMs));
    // A widget reports focus only while its window is active, hence the wait for activation first.
    window.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window.hasFocus(); }, quortest::kWaitMs));
}

BoxConfig QuorViewFixture::RedBox() {
    BoxConfig config;
    config.views[1] = CloseUp(KxPoint3D(0.0, -0.6, 0.8, 0.0), 250.0, 1500, 1.0, 320, 200);
    return config;
}

// The document comes first because the view is built on its raw pointer.
void QuorViewFixture::SetUp() {
    m_document = std::make_unique<QuorDoc>(*this);
    m_box = MakeBox(RedBox());
    m_box->SetPosition(KxPoint3D(0.0, 5000.0, 0.0, 1.0));
    m_document->AddComponent(m_box.proxy);
    m_view = std::make_unique<QuorView>(m_document.get(), *this);
    ShowFocused(*m_view, kViewWidth, kViewHeight);
}

void QuorViewFixture::TearDown() {
    // The view goes before the document it points to.
    m_view.reset();
    m_document.reset();
}

void QuorViewFixture::UpdateAllViews(QuorDoc&) {
    // Null before SetUp has built the view and once TearDown resets it; updates arriving then are
    // dropped.
    if (m_view) m_view->OnUpdate();
}

void QuorViewFixture::ShowCloseUpWindow(const KxCloseUpRequest& request) {
    // Recorded first, so the test's callback already finds the request in the list.
    m_windowRequests.push_back(request);
    if (m_showCloseUpWindow) m_showCloseUpWindow(request);
}

int QuorViewFixture::GetGraphicSetting(const char* name, int programDefault) {
    // Looked up by presence, so a setting stored as 0 still overrides the default.
    const auto found = m_graphicSettings.find(name);
    return found == m_graphicSettings.end() ? programDefault : found->second;
}

KxGuiComponent* QuorViewFixture::GetCatalogueEntry(UINT commandId) {
    const auto found = m_catalogueEntries.find(commandId);
    return found == m_catalogueEntries.end() ? nullptr : found->second;
}

QPoint QuorViewFixture::At(const KxPoint3D& world) {
    POINT point{0, 0};
    m_view->ProjectToWindow(point, world);
    return QPoint(point.x, point.y);
}

QPoint QuorViewFixture::BoxCentre() {
    // A fixed point 250 above where SetUp stands the box; it does not follow a box moved later.
    return At(KxPoint3D(0.0, 5000.0, 250.0, 1.0));
}
