// Close-up windows: one per component and kind, reused, closed with their component and stored
// with the document; the close-up views and the dynamic close-up.
#include "workbench/frames/tests/FramesTestSupport.h"

#include "platform/file.h"

#include <QMdiArea>
#include <QTemporaryDir>

namespace {

KxCloseUpRequest Request(const KxCOMObject& component, int kind) {
    KxCloseUpRequest request;
    request.eye = KxPoint3D(1, 2, 3, 0);
    request.target = KxPoint3D(4, 5, 6, 0);
    request.zoom = 2;
    request.width = 300;
    request.height = 150;
    request.kind = kind;
    request.component = component;
    request.framed = 1;
    return request;
}

} // namespace

// A window is looked up by component and kind together. Asking twice with the same pair must lead
// to the same window, shown again with the request's size, camera and aspect.
TEST_F(FrameTest, OneCloseUpWindowPerComponentAndKindIsReused) {
    FakeComponent& pump = NewComponent();
    FakeComponent& valve = NewComponent();
    frame->ShowCloseUpWindow(Request(pump.Proxy(), KX_KIND_METER));
    frame->ShowCloseUpWindow(Request(pump.Proxy(), KX_KIND_METER));
    ASSERT_EQ(frame->GetCloseUpWindows().size(), 1u);
    TestCloseUp* meter = madeCloseUps.at(0);
    // Both requests count as a show, while titles and translations stay at 1 further down: the
    // second request shows the existing window and does not set it up again.
    EXPECT_EQ(meter->shows, 2);
    EXPECT_EQ(meter->framed, 1);
    EXPECT_FLOAT_EQ(meter->aspect, 2.0f);
    EXPECT_EQ(meter->width, 300);
    EXPECT_EQ(meter->height, 150);
    EXPECT_EQ(meter->titles, 1);
    EXPECT_EQ(meter->translations, 1);
    EXPECT_EQ(meter->camera.GetEye().y, 2);
    EXPECT_EQ(meter->camera.GetTarget().z, 6);
    EXPECT_EQ(meter->camera.GetZoom(), 2);
    EXPECT_TRUE(meter->GetComponent() == pump.Proxy());
    EXPECT_TRUE(meter->GetWindow()->isVisible());

    // Changing either half of the pair makes a new window. The same pump with another kind and
    // another component with the same kind add one each, so 1 + 2 = 3.
    frame->ShowCloseUpWindow(Request(pump.Proxy(), KX_KIND_FRONT_PANEL));
    frame->ShowCloseUpWindow(Request(valve.Proxy(), KX_KIND_METER));
    EXPECT_EQ(frame->GetCloseUpWindows().size(), 3u);
}

// Covers two missing inputs at once. Without a component no title is set, and with height 0 the
// quotient 300 / 0 has no use, so the aspect falls back to 1.
TEST_F(FrameTest, AWindowWithoutComponentOrHeightIsStillSafe) {
    KxCloseUpRequest request = Request(KxCOMObject(), KX_KIND_METER);
    request.height = 0;
    frame->ShowCloseUpWindow(request);
    TestCloseUp* window = madeCloseUps.at(0);
    EXPECT_EQ(window->titles, 0);
    EXPECT_FLOAT_EQ(window->aspect, 1.0f);
}

// The pump owns the first and third window and the valve the one between, so closing by component
// has to go past a window that stays, whatever the kinds are.
TEST_F(FrameTest, RemovingAComponentClosesOnlyItsWindowsAndAnEmptyProxyClosesAll) {
    FakeComponent& pump = NewComponent();
    FakeComponent& valve = NewComponent();
    frame->ShowCloseUpWindow(Request(pump.Proxy(), KX_KIND_METER));
    frame->ShowCloseUpWindow(Request(valve.Proxy(), KX_KIND_METER));
    frame->ShowCloseUpWindow(Request(pump.Proxy(), KX_KIND_FRONT_PANEL));
    frame->CloseComponentWindows(pump.Proxy());
    ASSERT_EQ(frame->GetCloseUpWindows().size(), 1u);
    EXPECT_TRUE(frame->GetCloseUpWindows()[0]->GetComponent() == valve.Proxy());
    // Two entries for the pump's two windows, in the order they were opened. The valve's window
    // must leave no entry here.
    EXPECT_EQ(closeUpLog, (std::vector<std::string>{"destroy 2", "destroy 3"}));
    // The closed window is made anew when asked for again.
    frame->ShowCloseUpWindow(Request(pump.Proxy(), KX_KIND_METER));
    // madeCloseUps keeps counting windows that have since been closed: three from the start plus
    // the new one give 4, although only two are open at this point.
    EXPECT_EQ(madeCloseUps.size(), 4u);
    // A default-constructed proxy stands for no component in particular, and here it matches every
    // window. The other tests use the same call to empty the frame.
    frame->CloseComponentWindows(KxCOMObject());
    EXPECT_TRUE(frame->GetCloseUpWindows().empty());
}

// The same call is made twice, first without and then with an open document. Without one it stops
// before the close-ups as well, so the close-up's flag changes only in the second round.
TEST_F(FrameTest, MouseOperationsReachTheDocumentsViewsAndTheCloseUps) {
    FakeComponent& pump = NewComponent();
    frame->ShowCloseUpWindow(Request(pump.Proxy(), KX_KIND_METER));
    frame->SetMouseOperationActive(TRUE);
    EXPECT_FALSE(madeCloseUps[0]->mouseOperation);
    TestDocument document;
    TestView* first = OpenView(document);
    TestView* second = OpenView(document);
    frame->SetMouseOperationActive(TRUE);
    EXPECT_TRUE(first->mouseOperation);
    EXPECT_TRUE(second->mouseOperation);
    EXPECT_TRUE(madeCloseUps[0]->mouseOperation);
}

// Adds a folder and a pair of helpers to the frame fixture, so that records pass through a real
// file. Write and Read share a default file name and therefore belong together unless a test names
// another.
class CloseUpStoreTest : public FrameTest {
protected:
    // The archive is declared after the file and so is destroyed before it. Close ends the store
    // while the file is still open; a body that throws skips it.
    void Write(const std::function<void(pf::Archive&)>& body, const char* name = "closeups.bin") {
        pf::File file(Path(name), pf::File::modeWriteCreate);
        pf::Archive archive(file, pf::Archive::store);
        body(archive);
        archive.Close();
    }
    // The body runs while the file is open, so whatever it wants to keep must be copied out to the
    // caller's variables before Read returns.
    void Read(const std::function<void(pf::Archive&)>& body, const char* name = "closeups.bin") {
        pf::File file(Path(name), pf::File::modeRead);
        pf::Archive archive(file, pf::Archive::load);
        body(archive);
    }
    std::string Path(const char* name) const { return m_folder.filePath(name).toStdString(); }

    // Each test gets its own fixture object and so its own folder, which Qt deletes with its
    // contents when the object goes. No record carries over from one test to the next.
    QTemporaryDir m_folder;
};

TEST_F(CloseUpStoreTest, CloseUpWindowsAreStoredWithTheDocumentAndReadBack) {
    FakeComponent& pump = NewComponent();
    frame->ShowCloseUpWindow(Request(pump.Proxy(), KX_KIND_METER));
    frame->ShowCloseUpWindow(Request(pump.Proxy(), KX_KIND_FRONT_PANEL));
    Write([&](pf::Archive& archive) {
        frame->SerializeCloseUpWindows(archive);
        // A marker behind the record. If loading took one word too many or too few, the number
        // read back after it would not be 77.
        archive << int32_t(77);
    });
    // Empties the frame and then the list of made windows, so that everything checked below can
    // only come from the file and index 0 means the first window read.
    frame->CloseComponentWindows(KxCOMObject());
    madeCloseUps.clear();
    Read([&](pf::Archive& archive) {
        frame->SerializeCloseUpWindows(archive);
        int32_t after = 0;
        archive >> after;
        EXPECT_EQ(after, 77);
    });
    ASSERT_EQ(frame->GetCloseUpWindows().size(), 2u);
    // The windows come back in the order in which they were stored, which was the order of
    // opening: meter first, then front panel.
    EXPECT_EQ(frame->GetCloseUpWindows()[0]->GetKind(), KX_KIND_METER);
    EXPECT_EQ(frame->GetCloseUpWindows()[1]->GetKind(), KX_KIND_FRONT_PANEL);
    EXPECT_EQ(madeCloseUps.at(0)->framed, 1);
    EXPECT_EQ(madeCloseUps.at(0)->width, 300);
    // Windows read without a component are not translated yet.
    EXPECT_EQ(madeCloseUps.at(0)->translations, 0);
}

// The windows a file opens read apart stay apart: a document stored meanwhile writes only the frame's
// own. They join the frame's windows when added, and close otherwise.
TEST_F(CloseUpStoreTest, WindowsReadApartJoinOnlyWhenAdded) {
    FakeComponent& pump = NewComponent();
    FakeComponent& valve = NewComponent();
    frame->ShowCloseUpWindow(Request(pump.Proxy(), KX_KIND_METER));
    frame->ShowCloseUpWindow(Request(valve.Proxy(), KX_KIND_FRONT_PANEL));
    Write([&](pf::Archive& archive) { frame->SerializeCloseUpWindows(archive); });
    // Both passes read the same two-window file. The first closes the windows it read, the second
    // hands them to the frame.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "dropped");
        // The frame's own window.
        frame->CloseComponentWindows(KxCOMObject());
        frame->ShowCloseUpWindow(Request(pump.Proxy(), KX_KIND_METER));
        // Cleared after the frame's own window has been set up again, so that the log holds only
        // what happens to the windows read apart.
        closeUpLog.clear();
        KxMainFrame::CloseUpWindows held;
        // Loading returns the windows to the caller and leaves the frame's list alone, which is
        // why the frame still counts one window on the next lines.
        Read([&](pf::Archive& archive) { held = frame->LoadCloseUpWindows(archive); });
        EXPECT_EQ(held.size(), 2u);
        EXPECT_EQ(frame->GetCloseUpWindows().size(), 1u);
        // Goes to a second file, because the next pass needs the first one unchanged.
        Write([&](pf::Archive& archive) { frame->SerializeCloseUpWindows(archive); }, "meanwhile.bin");
        // A record starts with its version and then the number of windows, so two words are enough
        // to see how many were written.
        int32_t version = 0;
        int32_t count = 0;
        Read([&](pf::Archive& archive) { archive >> version >> count; }, "meanwhile.bin");
        EXPECT_EQ(count, 1) << "a store while held wrote the held windows";
        if (keep)
            frame->AddCloseUpWindows(std::move(held));
        else
            KxMainFrame::CloseCloseUpWindows(held);
        // The frame's own window plus the two held ones make 3 when kept. When dropped, only the
        // own one is left, and the log shows two windows destroyed.
        EXPECT_EQ(frame->GetCloseUpWindows().size(), keep ? 3u : 1u);
        EXPECT_EQ(closeUpLog.size(), keep ? 0u : 2u) << "windows dropped";
    }
}

TEST_F(CloseUpStoreTest, AnotherVersionIsNotReadBeyondItsVersionWord) {
    // Version 2 is not the one the frame reads. Loading takes that single word and returns without
    // an exception, so the next word the caller gets is the 5.
    Write([](pf::Archive& archive) { archive << int32_t(2) << int32_t(5) << int32_t(KX_KIND_METER); });
    Read([&](pf::Archive& archive) {
        frame->SerializeCloseUpWindows(archive);
        int32_t next = 0;
        archive >> next;
        EXPECT_EQ(next, 5);
    });
    EXPECT_TRUE(frame->GetCloseUpWindows().empty());
}

TEST_F(CloseUpStoreTest, ARecordThatEndsEarlyLeavesTheWindowsAsTheyWere) {
    FakeComponent& pump = NewComponent();
    frame->ShowCloseUpWindow(Request(pump.Proxy(), KX_KIND_METER));
    Write([](pf::Archive& archive) {
        // The header promises three windows, but the data stops inside the first one, after its
        // kind and one more number.
        archive << int32_t(1) << int32_t(3) << int32_t(KX_KIND_METER) << int32_t(10);
    });
    // The exception is caught inside the body, so it never leaves Read. Afterwards the frame must
    // still hold just the pump's window, with nothing from the broken record.
    Read([&](pf::Archive& archive) { EXPECT_ANY_THROW(frame->SerializeCloseUpWindows(archive)); });
    ASSERT_EQ(frame->GetCloseUpWindows().size(), 1u);
    EXPECT_TRUE(frame->GetCloseUpWindows()[0]->GetComponent() == pump.Proxy());
}

TEST_F(FrameTest, OpenViewWindowMakesASizedViewOfTheActiveDocument) {
    TestDocument document;
    OpenView(document);
    FakeComponent& pump = NewComponent();
    KxCloseUpRequest request = Request(pump.Proxy(), KX_KIND_METER);
    // The cast is unchecked. It relies on the fixture making its own TestView for every view the
    // frame opens.
    auto* view = static_cast<TestView*>(frame->OpenViewWindow(request));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetFrameDocument(), &document);
    EXPECT_EQ(view->kind, KX_KIND_METER);
    EXPECT_TRUE(view->component == pump.Proxy());
    EXPECT_EQ(view->camera.GetEye().x, 1);
    EXPECT_EQ(view->camera.GetZoom(), 2);
    KxChildFrame* child = frame->GetActiveChild();
    // The request's width and height become the size of the child window itself. It also has no
    // maximize button, and once the call is over the frame no longer reports a sized child.
    EXPECT_EQ(child->size(), QSize(300, 150));
    EXPECT_FALSE(child->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(frame->IsSizedChild());
}

TEST_F(FrameTest, DynamicCloseUpCommandToggles) {
    // The command needs a document: its item is disabled before one is opened, then enabled but
    // unchecked until the close-up exists.
    EXPECT_FALSE(StateOf(32900).m_enabled);
    TestDocument document;
    OpenView(document);
    EXPECT_EQ(StateOf(32900).m_checked, 0);
    ASSERT_TRUE(frame->OnCommand(32900));
    auto* view = static_cast<TestView*>(frame->GetDynamicCloseUpView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->kind, KX_KIND_DYNAMIC_CLOSE_UP);
    EXPECT_EQ(view->camera.GetEye().y, 2000);
    EXPECT_EQ(view->camera.GetTarget().y, 5000);
    // The expected place is worked out from the viewport, so it holds for any main window size.
    // With a viewport 1000 wide the left edge is 1000 - 300 - 20 = 680, which leaves 20 free on
    // the right.
    const int width = frame->GetMdiArea()->viewport()->width();
    EXPECT_EQ(frame->GetActiveChild()->geometry(), QRect(width - 300 - 20, 20, 300, 200));
    EXPECT_EQ(StateOf(32900).m_checked, 1);
    // The dynamic close-up counts as one more view of the same document, so there are 2 views
    // while it is open and 1 after the second command.
    EXPECT_EQ(frame->GetDocumentViews(&document).size(), 2u);

    ASSERT_TRUE(frame->OnCommand(32900));
    EXPECT_EQ(frame->GetDynamicCloseUpView(), nullptr);
    EXPECT_EQ(frame->GetDocumentViews(&document).size(), 1u);
}

// Here the window is closed directly and not through the command. The frame has to drop its
// pointer in this case too, or the getter would hand out a view that is gone. The close-up was
// opened last and is therefore the active child.
TEST_F(FrameTest, ClosingTheDynamicCloseUpWindowForgetsIt) {
    TestDocument document;
    OpenView(document);
    ASSERT_TRUE(frame->OnCommand(32900));
    ASSERT_NE(frame->GetDynamicCloseUpView(), nullptr);
    frame->GetActiveChild()->close();
    EXPECT_EQ(frame->GetDynamicCloseUpView(), nullptr);
}
