/*
 * Puts up a window on a document for a test and turns places on a block into window pixels that
 * mouse events can be aimed at. The registry folder comes first, because the process that
 * registers the modules inherits its path; then come the document and the view that points at it.
 * Tear-down goes the other way. In between, events go straight to the view, and their effect is
 * read back from the document's flags, its undo task or a component's description.
 */
#include "workbench/views/tests/PickTestSupport.h"
#include "workbench/views/tests/GLWindowEnvironment.h"

#include "testsupport/Waits.h"
#include "workbench/document/KxTask.h"

#include <GL/gl.h>
#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const testing::Environment* const environment = AddGLWindowEnvironment("useraction_gl_test");

// The libraries registered by one run of quor-regsvr, which loads the toolkit libraries they share once.
void Register(std::initializer_list<const char*> libraries) {
    const char* bin = std::getenv("QUOR_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    std::string command = std::string("'") + bin + "/quor-regsvr' -s";
    for (const char* library : libraries)
        command += std::string(" '") + bin + "/" + library + "'";
    const int status = std::system(command.c_str());
    // std::system gives a wait status, not the exit code: an exit with 1 arrives as 256, and death
    // by a signal has no exit code at all.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
}

// Offset in y from a block's origin to its front face, towards the eye: a block at y 4000 has its
// front at 3798.
constexpr double kFront = -202.0;

// True for classes derived from T too. The static_cast holds only while the tasks on the undo list
// are KxTask objects.
template <class T> bool Is(ITask* task) {
    return dynamic_cast<T*>(static_cast<KxTask*>(task)) != nullptr;
}

} // namespace

void PickView::DrawContent(int) {
    glDisable(GL_LIGHTING);
    if (!document) return;
    for (KxCOMObject component : document->GetComponents())
        component.Draw(0);
    for (KxCOMObject component : document->GetComponents())
        component.DrawChildren(0);
}

// Unlike the view above, this needs its document set before the first paint.
void PickDialog::DrawContent(int) {
    glDisable(GL_LIGHTING);
    for (KxCOMObject component : document->GetComponents())
        component.Draw(0);
}

void PickingTest::SetUp() {
    char folder[] = "/tmp/quor-picking-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_registry = folder;
    setenv("QUOR_REGISTRY_DIR", folder, 1);
    Register({"KxPickBlock.so", "KxPickLink.so", "KxCOMUndoMgr.so"});

    m_doc = std::make_unique<QuorDoc>(*this);
    m_view = std::make_unique<PickView>(*this);
    m_view->document = m_doc.get();
    m_view->resize(640, 480);
    m_view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get(), quortest::kWaitMs));
    m_view->activateWindow();
    m_view->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_view.get(), quortest::kWaitMs));
    // Looking down on the middle of the room at 45 degrees.
    m_view->GetContext()->GetCamera().SetEyeAndTarget(0.0, 1500.0, 2500.0, 0.0, 4000.0, 0.0);
    m_view->repaint();
}

void PickingTest::TearDown() {
    // The view goes first since it keeps a plain pointer to the document; UpdateAllViews finds
    // m_view null from here on.
    m_view.reset();
    // Mounted and linked components hold each other until the closing document deletes them.
    if (m_doc) m_doc->OnCloseDocument();
    m_doc.reset();
    std::filesystem::remove_all(m_registry);
}

KxCOMObject PickingTest::AddBlock(double x, double y) {
    KxCOMObject block;
    EXPECT_TRUE(block.Create("KxPickBlock"));
    block.SetPosition(KxPoint3D(x, y, 0.0, 1.0));
    m_doc->InsertComponent(block);
    m_view->repaint();
    return block;
}

QPoint PickingTest::At(const KxPoint3D& world) {
    POINT point{0, 0};
    m_view->ProjectToWindow(point, world);
    return QPoint(point.x, point.y);
}

KxPoint3D PickingTest::Position(const KxCOMObject& component) {
    KxPoint3D position;
    KxCOMObject(component).GetWorldPosition(position);
    return position;
}

// The height is counted from the floor, not from the block, so the point fits a block standing at
// z 0: one at (-500, 4000) gives (-500, 4000, 302).
QPoint PickingTest::Pad(const KxCOMObject& block) {
    const KxPoint3D p = Position(block);
    return At(KxPoint3D(p.x, p.y, 302.0, 1.0));
}

QPoint PickingTest::Lever(const KxCOMObject& block) {
    const KxPoint3D p = Position(block);
    return At(KxPoint3D(p.x - 130.0, p.y + kFront, 150.0, 1.0));
}

QPoint PickingTest::Button(const KxCOMObject& block) {
    const KxPoint3D p = Position(block);
    return At(KxPoint3D(p.x, p.y + kFront, 150.0, 1.0));
}

QPoint PickingTest::Port(const KxCOMObject& block) {
    const KxPoint3D p = Position(block);
    return At(KxPoint3D(p.x + 130.0, p.y + kFront, 150.0, 1.0));
}

// Low on the front, under the row of lever, button and port at height 150, so that a press here
// meets no part.
QPoint PickingTest::Body(const KxCOMObject& block) {
    const KxPoint3D p = Position(block);
    return At(KxPoint3D(p.x, p.y - 200.0, 50.0, 1.0));
}

void PickingTest::Press(QPoint at, Qt::KeyboardModifiers modifiers) {
    QTest::mousePress(m_view.get(), Qt::LeftButton, modifiers, at);
}

void PickingTest::Release(QPoint at, Qt::KeyboardModifiers modifiers) {
    QTest::mouseRelease(m_view.get(), Qt::LeftButton, modifiers, at);
}

void PickingTest::Move(QPoint at, bool buttonHeld) {
    // Sent directly, without moving the real pointer; a test that depends on QCursor must place
    // that itself.
    QMouseEvent move(QEvent::MouseMove, at, m_view->mapToGlobal(at), Qt::NoButton,
                     buttonHeld ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_view.get(), &move);
    // Without a button held, the cursor and tooltip follow the part under the mouse once it rests:
    // wait for that request, however busy the machine.
    if (!buttonHeld) QTRY_VERIFY_WITH_TIMEOUT(!m_view->IsCursorRequestPending(), 10000);
}

void PickingTest::Click(QPoint at) {
    Press(at);
    Release(at);
}

void PickingTest::Key(int key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(m_view.get(), static_cast<Qt::Key>(key), modifiers);
}

std::string PickingTest::TakeUndoTask() {
    ITask* task = nullptr;
    m_doc->TakeUndoTask(task);
    if (!task) return "";
    std::string kind = "KxTask";
    // A later match replaces an earlier one, so a derived class must be tested after its base.
    if (Is<KxTaskMove>(task)) kind = "KxTaskMove";
    if (Is<KxTaskPut>(task)) kind = "KxTaskPut";
    if (Is<KxTaskGUIMove>(task)) kind = "KxTaskGUIMove";
    if (Is<KxTaskGUIPut>(task)) kind = "KxTaskGUIPut";
    if (Is<KxTaskGUIDelete>(task)) kind = "KxTaskGUIDelete";
    if (Is<KxTaskRotate>(task)) kind = "KxTaskRotate";
    // The task left the list with TakeUndoTask, so it is destroyed here, after its class has been
    // read.
    task->Destroy(1);
    return kind;
}

std::string PickingTest::Describe(const KxCOMObject& component) {
    std::string text;
    KxCOMObject(component).GetDescription(text);
    return text;
}
