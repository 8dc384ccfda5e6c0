// A real window with the user-action template on the workbench document, for scripted mouse and key
// events: the test modules KxPickBlock and KxPickLink and the program's undo manager registered in a
// private registry, the main frame's mode and cursors kept by the test as the site of the document and
// the window, and helpers that send the window the events the user would.
#pragma once

#include "workbench/document/QuorDoc.h"
#include "workbench/views/QuorUserWndAction.h"
#include "workbench/views/QuorViewSite.h"

#include <QPoint>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A workbench view stand-in: the document's components drawn flat (no lighting) as the main view
// draws them, and the context menu's commands recorded.
class PickView : public QuorUserWndAction<KxOpenGLView> {
public:
    QuorDoc* document = nullptr;
    std::vector<UINT> commands;

    explicit PickView(QuorViewSite& site) : QuorUserWndAction(site) {
        SetRoutes(kRouteRightButton | kRouteWheel);
    }
    QuorDoc* GetWorkbenchDoc() override { return document; }
    void OnContextCommand(UINT id) override { commands.push_back(id); }
    void DrawContent(int) override;

    int PickOffsetX() const { return m_pickOffsetX; }
    int PickOffsetY() const { return m_pickOffsetY; }
    KxPoint3D GrabPoint() const { return m_grabPoint; }
    void SetKind(int kind) { m_kind = kind; }
    int GetWindowKind() const { return m_kind; }
    float GetAspect() const { return m_aspect; }
    void SetAspect(float aspect) { m_aspect = aspect; }
    const KxCOMObject& ContextComponent() const { return m_contextComponent; }
    const KxUIntArray& ToolTipPath() const { return m_toolTipPath; }
};

// A front-panel window on the same document.
class PickDialog : public QuorUserWndAction<KxOpenGLDlg> {
public:
    QuorDoc* document = nullptr;

    explicit PickDialog(QuorViewSite& site) : QuorUserWndAction(site) { m_kind = quorui::kKindFrontPanel; }
    QuorDoc* GetWorkbenchDoc() override { return document; }
    void DrawContent(int) override;
};

class PickingTest : public ::testing::Test, public QuorDocSite, public QuorViewSite {
protected:
    void SetUp() override;
    void TearDown() override;

    // The document's site: every registered class may be created; the view shows every change.
    bool IsCatalogued(const std::string&) override { return true; }
    void UpdateAllViews(QuorDoc&) override {
        if (m_view) m_view->update();
    }
    // The window's site: the frame's mode and cursors as the test keeps them.
    int GetMode() override { return m_mode; }
    void SetMode(int mode) override { m_mode = mode; }
    void SetChosenMode(int mode) override { m_chosenMode = mode; }
    void SwitchMode(int mode) override { m_mode = mode; }
    void RestoreMode() override {
        ++m_restores;
        m_mode = m_chosenMode;
    }
    void SetCursor(QWidget*, int id) override { m_cursors.push_back(id); }

    // A block standing at (x, y) on the floor, inserted into the document.
    KxCOMObject AddBlock(double x, double y);
    // Window point of a world point.
    QPoint At(const KxPoint3D& world);
    // Window points of a block's parts: the top pad, the lever, the button, the port, the body's front.
    QPoint Pad(const KxCOMObject& block);
    QPoint Lever(const KxCOMObject& block);
    QPoint Button(const KxCOMObject& block);
    QPoint Port(const KxCOMObject& block);
    QPoint Body(const KxCOMObject& block);
    static KxPoint3D Position(const KxCOMObject& component);

    void Press(QPoint at, Qt::KeyboardModifiers modifiers = {});
    void Release(QPoint at, Qt::KeyboardModifiers modifiers = {});
    // A move with the left button held or not.
    void Move(QPoint at, bool buttonHeld);
    void Click(QPoint at);
    void Key(int key, Qt::KeyboardModifiers modifiers = {});

    int Flags() const { return m_doc->GetOperationFlags(); }
    // The class of the newest undo task ("KxTaskMove", ...), taken off the list; "" when none.
    std::string TakeUndoTask();
    static std::string Describe(const KxCOMObject& component);

    std::unique_ptr<QuorDoc> m_doc;
    std::unique_ptr<PickView> m_view;
    int m_mode = 0;
    int m_chosenMode = 0;
    std::vector<int> m_cursors;
    int m_restores = 0;

private:
    std::filesystem::path m_registry;
};
