// The catalogue in the program's own parts under the X server: the real main frame, documents and
// workbench view. The power unit is chosen from the Equipment menu, follows the mouse in the view and
// is dropped on the floor, which records its undo task; the equipment bar floats beside the frame.
#include "framework/app/KxMenu.h"
#include "testsupport/AppTestSupport.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/Waits.h"
#include "workbench/app/QuorApp.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/frames/KxMenuMerge.h"
#include "workbench/program/KxCatalogue.h"
#include "workbench/program/KxEquipmentBar.h"
#include "workbench/program/QuorDocumentAdapter.h"
#include "workbench/program/QuorFrameAdapter.h"
#include "workbench/program/QuorProgramParts.h"
#include "workbench/views/KxOpenGLRC.h"

#include <QApplication>
#include <QMenu>
#include <QMetaObject>
#include <QTest>

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

constexpr char kPowerUnit[] = "KxH414";
constexpr UINT kPowerUnitCommand = 40001;

class CatalogueProgramTest : public apptest::PrivateFolders {
protected:
    void SetUp() override {
        PrivateFolders::SetUp();
        QUOR_NEED_X_SERVER();
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("XDG_DATA_HOME", (m_folder / "data").c_str(), 1);
        ASSERT_TRUE(RegisterModules({"KxSCalc.so", "KxCOMUndoMgr.so", "KxH414.so"}));
        KxOpenGLRC::PrepareProgram(FALSE);
        m_application = std::make_unique<QApplication>(m_argc, m_argv.data());
        pf::SetDispatcher([](std::function<void()> task) {
            QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection);
        });
        auto parts = std::make_unique<QuorProgramParts>();
        auto catalogue = CreateCatalogue([this]() -> QuorDoc* {
            auto* document = dynamic_cast<QuorFrameDocument*>(Frame().GetActiveDoc());
            return document ? &document->GetDocument() : nullptr;
        });
        m_catalogue = catalogue.get();
        parts->catalogue = std::move(catalogue);
        m_app = std::make_unique<QuorApp>(std::move(parts));
        ASSERT_TRUE(m_app->InitInstance());
        // The active child frame is the active window's: there is no window manager to give focus.
        m_app->GetMainWnd()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_app->GetMainWnd(), quortest::kWaitMs));
    }

    void TearDown() override {
        if (m_app) {
            m_app->DestroyMainFrame();
            m_app->ExitInstance();
        }
        m_app.reset();
        pf::SetDispatcher({});
        m_application.reset();
        PrivateFolders::TearDown();
    }

    KxMainFrame& Frame() const { return dynamic_cast<QuorFrameAdapter&>(*m_app->GetMainFrame()).GetFrame(); }
    QuorDoc& Document() const {
        return dynamic_cast<QuorFrameDocument&>(*Frame().GetActiveDoc()).GetDocument();
    }

    std::string m_programName = "Quor";
    std::vector<char*> m_argv{m_programName.data()};
    int m_argc = 1;
    std::unique_ptr<QApplication> m_application;
    std::unique_ptr<QuorApp> m_app;
    KxCatalogue* m_catalogue = nullptr;
};

TEST_F(CatalogueProgramTest, ThePowerUnitChosenFromTheMenuFollowsTheMouseAndItsDropIsRecorded) {
    QMenu* found = nullptr;
    ASSERT_TRUE(
        KxMenuMerge::FindCommandMenu(m_catalogue->GetEquipmentMenu(*m_app), kPowerUnitCommand, &found));
    auto* bar = dynamic_cast<KxComponentsListDlg*>(m_catalogue->GetEquipmentBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(bar->isFloating()) << "a first start docks the list beside the bench";

    ASSERT_TRUE(Frame().OnCommand(kPowerUnitCommand));
    QuorDoc& document = Document();
    ASSERT_EQ(document.GetComponents().size(), 1u);
    EXPECT_EQ(document.GetComponents().front().GetName(), kPowerUnit);
    EXPECT_EQ(document.GetOperationFlags(), kOpPlacing);
    EXPECT_TRUE(document.IsUndoEmpty());

    // The view has the keyboard: the unit follows the mouse and a click drops it on the floor.
    QWidget* view = Frame().GetActiveView()->GetViewWidget();
    ASSERT_TRUE(view->hasFocus());
    const QPoint centre = view->rect().center();
    QTest::mouseMove(view, centre);
    QTest::mouseMove(view, centre + QPoint(10, 20));
    QTest::mouseClick(view, Qt::LeftButton, {}, centre + QPoint(10, 20));
    EXPECT_EQ(document.GetOperationFlags(), 0);
    EXPECT_FALSE(document.IsUndoEmpty());
    EXPECT_EQ(document.GetComponents().size(), 1u);
}

} // namespace
