// A workbench view in a real window under an X server, on a document holding one red test box: the
// main frame's mode, the calculator binding and the frame's windows stood in for by the fixture as
// the site of the document and the view, and the input a user gives sent to the window as Qt events.
#pragma once

#include "workbench/document/QuorDoc.h"
#include "workbench/views/KxCloseUpRequest.h"
#include "workbench/views/QuorView.h"
#include "workbench/views/QuorViewSite.h"
#include "workbench/views/tests/QuorViewTestSupport.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The program runs on an X server of its own: the tests give windows the focus and move the pointer,
// which windows of other tests on a shared server would take away.

// Shows the window and waits until Qt has made its context and painted it once.
void ShowAndWait(QWidget& window, int width, int height);
// What a view or a dialog view shows: its framebuffer rendered afresh, opaque.
QImage Grab(KxOpenGLView& view);
QImage Grab(KxOpenGLDlg& dialog);
bool Near(const QColor& a, const QColor& b, int tolerance = 3);
std::string Describe(const QColor& colour);

// Window size of the fixture's view.
constexpr int kViewWidth = 400;
constexpr int kViewHeight = 300;

// The user's input, as Qt delivers it to a window.
void Press(QWidget& window, QPoint at, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = {});
void Move(QWidget& window, QPoint at, Qt::MouseButtons held = Qt::LeftButton,
          Qt::KeyboardModifiers modifiers = {});
void Release(QWidget& window, QPoint at, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = {});
void Wheel(QWidget& window, QPoint at, int delta, Qt::KeyboardModifiers modifiers = {});
// Shows the window and gives it the keyboard focus.
void ShowFocused(QWidget& window, int width, int height);

class QuorViewFixture : public testing::Test, public QuorDocSite, public QuorViewSite {
protected:
    void SetUp() override;
    void TearDown() override;

    // The document's site.
    bool IsCatalogued(const std::string&) override { return true; }
    void UpdateAllViews(QuorDoc&) override;
    void PauseCalculator() override { ++m_pauses; }
    void ResumeCalculator() override { ++m_resumes; }
    // The view's site: the frame's mode, windows and settings as the test keeps them.
    int GetMode() override { return m_mode; }
    void SetMode(int mode) override { m_mode = mode; }
    void SetChosenMode(int mode) override { m_chosenMode = mode; }
    void SwitchMode(int mode) override { m_mode = mode; }
    void RestoreMode() override { m_mode = m_chosenMode >= 1 && m_chosenMode <= 8 ? m_chosenMode : 0; }
    void OpenViewWindow(const KxCloseUpRequest& request) override { m_viewRequests.push_back(request); }
    void ShowCloseUpWindow(const KxCloseUpRequest& request) override;
    KxFrameView* GetDynamicCloseUpView() override { return m_dynamicCloseUp; }
    void SetDynamicCloseUpView(KxFrameView* view) override { m_dynamicCloseUp = view; }
    QuorDoc* GetActiveWorkbenchDoc() override { return m_hasActiveDocument ? m_document.get() : nullptr; }
    int GetActiveViewKind() override { return m_activeViewKind; }
    int GetGraphicSetting(const char* name, int programDefault) override;
    KxGuiComponent* GetCatalogueEntry(UINT commandId) override;
    void RepaintEquipmentTree() override { ++m_treeRepaints; }

    // The red box standing at (0, 5000) with a close-up view of kind 1 (and 2 and 3 when asked).
    static BoxConfig RedBox();
    // Window point of a world point in the view.
    QPoint At(const KxPoint3D& world);
    QPoint BoxCentre();
    KxCamera& Camera() { return m_view->GetCamera(); }

    std::unique_ptr<QuorDoc> m_document;
    TestBox m_box;
    std::unique_ptr<QuorView> m_view;
    // The main frame's mode and the mode a temporary mode returns to.
    int m_mode = 0;
    int m_chosenMode = 0;
    int m_pauses = 0;
    int m_resumes = 0;
    std::vector<KxCloseUpRequest> m_viewRequests;
    std::vector<KxCloseUpRequest> m_windowRequests;
    // What a test makes of a request for a meter or front-panel window, besides recording it.
    std::function<void(const KxCloseUpRequest&)> m_showCloseUpWindow;
    KxFrameView* m_dynamicCloseUp = nullptr;
    bool m_hasActiveDocument = true;
    int m_activeViewKind = -1;
    // The graphic settings the test sets; the others keep the program's defaults.
    std::map<std::string, int> m_graphicSettings;
    std::map<UINT, KxGuiComponent*> m_catalogueEntries;
    int m_treeRepaints = 0;
};
