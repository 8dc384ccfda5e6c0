// The stopwatch's COM object in this process: its interfaces and their answers with and without a
// window, the class factory and the counts that end the program, and the running-object
// registration that lasts as long as the window.
#include "KxFactory.h"
#include "KxStopWatchDlg.h"
#include "KxStopWatchOuter.h"
#include "KxUnknown.h"
#include "StopWatchWindowFixture.h"
#include "contracts/KxInstrumentInterfaces.h"
#include "contracts/KxInterfaces.h"
#include "platform/resources.h"

#include <QMenuBar>
#include <QTest>

#include "platform/tests/com_testenv.h"
#include "testsupport/Waits.h"

#include <gtest/gtest.h>

namespace {

// Takes over the string: it is copied by its stored length and then freed, so the caller must not
// use the BSTR again. Null gives an empty string.
std::string Take(BSTR text) {
    std::string value = text ? std::string(text, SysStringLen(text)) : std::string();
    SysFreeString(text);
    return value;
}

// Holds one stopwatch object by its identity and by each of its four interfaces. All five pointers
// keep the same object alive, so a test that wants it gone has to reset every one of them.
class KxStopWatchComTest : public StopWatchWindowTest {
protected:
    void SetUp() override {
        StopWatchWindowTest::SetUp();
        // Read before the object is made, so that the tests compare differences and do not depend
        // on what else is alive.
        m_objectsBefore = KxObjectCount();
        ASSERT_EQ(KxStopWatchOuter::Create(nullptr, m_object.put()), S_OK);
        for (const auto& [iid, out] :
             {std::pair{&IID_IInstrument, m_instrument.out()}, std::pair{&IID_IStopWatch, m_watch.out()},
              std::pair{&IID_IComponent, m_component.out()}, std::pair{&IID_IMenu, m_menu.out()}})
            ASSERT_EQ(m_object->QueryInterface(*iid, out), S_OK);
    }
    void TearDown() override {
        // The window goes first, while the object that holds it still lives.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* watch = dynamic_cast<KxStopWatchDlg*>(window)) watch->close();
        // A deferred delete waits for an event loop, and none runs here, so it is delivered by
        // hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_instrument.Reset();
        m_watch.Reset();
        m_component.Reset();
        m_menu.Reset();
        m_object.Reset();
        StopWatchWindowTest::TearDown();
    }

    // Only a visible window counts: one that is closed but still waits for its deletion is not
    // found.
    KxStopWatchDlg* Window() const {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* watch = dynamic_cast<KxStopWatchDlg*>(window); watch && watch->isVisible())
                return watch;
        return nullptr;
    }

    LONG Running() {
        // Neither answer is -1, so a call that returned S_OK without writing its result would
        // show.
        LONG running = -1;
        EXPECT_EQ(m_watch->GetRunning(&running), S_OK);
        return running;
    }
    LONG Stopped() {
        LONG stopped = -1;
        EXPECT_EQ(m_watch->GetStopped(&stopped), S_OK);
        return stopped;
    }

    LONG m_objectsBefore = 0;
    comtest::Ptr<IUnknown> m_object;
    comtest::Ptr<IInstrument> m_instrument;
    comtest::Ptr<IStopWatch> m_watch;
    comtest::Ptr<IComponent> m_component;
    comtest::Ptr<IMenu> m_menu;
};

TEST_F(KxStopWatchComTest, EachInterfaceIsAnInnerObjectOfOneIdentity) {
    EXPECT_EQ(KxObjectCount(), m_objectsBefore + 1) << "one live object, whatever it answers";
    for (IUnknown* inner :
         {static_cast<IUnknown*>(m_instrument.get()), static_cast<IUnknown*>(m_watch.get()),
          static_cast<IUnknown*>(m_component.get()), static_cast<IUnknown*>(m_menu.get())}) {
        // COM's identity rule: whichever interface is asked for IUnknown, the same pointer comes
        // back, and clients compare objects by it.
        comtest::Ptr<IUnknown> identity;
        ASSERT_EQ(inner->QueryInterface(IID_IUnknown, identity.out()), S_OK);
        EXPECT_EQ(identity.get(), m_object.get());
    }
    comtest::Ptr<IUnknown> none;
    EXPECT_EQ(m_object->QueryInterface(IID_IInstrument2, none.out()), E_NOINTERFACE);
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_EQ(m_object->QueryInterface(IID_IComponent2, none.out()), E_NOINTERFACE);
    // The smallest class that can be made from the template. With a null outer its constructor
    // throws before it would call AddRef on it.
    struct Inner final : KxUnknownInner<IUnknown> {
        using KxUnknownInner::KxUnknownInner;
    };
    EXPECT_THROW(Inner(nullptr), std::invalid_argument) << "an inner object needs its outer object";
}

TEST_F(KxStopWatchComTest, WithoutAWindowNothingHappensAndTheWatchCountsAsRunning) {
    EXPECT_EQ(Running(), 1);
    EXPECT_EQ(Stopped(), 0);
    // Commands that find no window still succeed, so a client need not show the window before it
    // sends them.
    for (HRESULT hr :
         {m_watch->StartStop(), m_watch->StartStopEx(3), m_watch->Toggle(), m_watch->Reset(),
          m_watch->ReservedA(1), m_watch->ReservedB(2), m_instrument->Activate(), m_instrument->Close()})
        EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(Window(), nullptr);
    // Starts at 5, so that the 0 below must have been written by the call.
    LONG status = 5;
    EXPECT_EQ(m_instrument->GetStatus(&status), S_OK);
    EXPECT_EQ(status, 0);
}

TEST_F(KxStopWatchComTest, TheCatalogueLearnsItsMenuNameTipAndPicture) {
    for (LONG kind : {1, 2, 7}) {
        // A pointer that is not null but points to no menu: GetMenu has to clear it itself for a
        // kind it has no menu for. It is only compared, never followed.
        pf::Menu* menu = reinterpret_cast<pf::Menu*>(&kind);
        EXPECT_EQ(m_menu->GetMenu(kind, &menu), S_OK);
        EXPECT_EQ(menu, nullptr) << kind;
    }
    pf::Menu* menu = nullptr;
    ASSERT_EQ(m_menu->GetMenu(3, &menu), S_OK);
    ASSERT_TRUE(menu);
    // The caller owns the menu it is given; the bitmap below is handed over in the same way.
    const std::unique_ptr<pf::Menu> owned(menu);
    ASSERT_EQ(menu->items.size(), 1u);
    EXPECT_EQ(menu->items[0].text, "&Instruments");
    ASSERT_EQ(menu->items[0].items.size(), 1u);
    EXPECT_EQ(menu->items[0].items[0].text, "&Stopwatch");
    EXPECT_EQ(menu->items[0].items[0].id, 42500u);
    LONG base = 0;
    EXPECT_EQ(m_menu->GetCommandBase(&base), S_OK);
    // The base equals the id of the menu's single command, 42500, so that command has offset 0.
    EXPECT_EQ(base, 42500);
    BSTR result = nullptr;
    EXPECT_EQ(m_menu->OnCommand(42500, &result), S_OK);

    BSTR text = nullptr;
    ASSERT_EQ(m_component->GetComponentName(&text), S_OK);
    EXPECT_EQ(Take(text), "KxStopWatch");
    ASSERT_EQ(m_component->GetToolTipText(nullptr, &text), S_OK);
    EXPECT_EQ(Take(text), "Stopwatch");
    KxComBitmap* bitmap = nullptr;
    ASSERT_EQ(m_component->GetBitmap(&bitmap), S_OK);
    ASSERT_TRUE(bitmap);
    const std::unique_ptr<KxComBitmap> picture(bitmap);
    EXPECT_EQ(picture->width, 16);
    EXPECT_EQ(picture->height, 15);
    // One element for each pixel, 240 in all.
    EXPECT_EQ(picture->pixels.size(), 16u * 15u);
    EXPECT_EQ(picture->pixels.front(), 0xFFC0C0C0u) << "the toolbar's grey in the corner";

    POINT3D point{};
    LONG param = 0;
    // Unlike the window commands, which succeed without doing anything, these tell the client that
    // they are not supported.
    for (HRESULT hr :
         {m_component->SetActivePart(0), m_component->SetUnits(1), m_component->ShowHelp(),
          m_component->GetCloseUpView(&point, &point, &param, &param), m_component->SetProperty(1, 2)})
        EXPECT_EQ(hr, E_NOTIMPL);
    EXPECT_EQ(m_component->SetLanguage('F'), 9) << "no application, no language to switch";
}

TEST_F(KxStopWatchComTest, TheFactoryMakesObjectsAndLocksKeepTheProgram) {
    KxClassEntry& entry = KxClassTable().front();
    // The factory is not counted as a live object: with it in existence, the counts below are
    // still the test's own object plus those it creates.
    IClassFactory* factory = new KxFactory(entry);
    comtest::Ptr<IUnknown> created;
    // Aggregation is refused for IUnknown too, the one interface COM lets an aggregating caller
    // ask for.
    EXPECT_EQ(factory->CreateInstance(m_object.get(), IID_IUnknown, created.out()), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(factory->CreateInstance(m_object.get(), IID_IStopWatch, created.out()), CLASS_E_NOAGGREGATION);
    // The interface is unknown to the object, so creation fails and the pointer stays empty for
    // the next call.
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IInstrument2, created.out()), E_NOINTERFACE);
    EXPECT_EQ(KxObjectCount(), m_objectsBefore + 1) << "a refused object is gone again";
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IStopWatch, created.out()), S_OK);
    EXPECT_EQ(KxObjectCount(), m_objectsBefore + 2);

    // The test's own object still lives: releasing the new one ends nothing.
    created.Reset();
    EXPECT_EQ(m_quits, 0);
    // Locked while the object still lives, so that the count of locks is above zero when the last
    // reference goes. The quit check run by that release then does nothing; unlocking runs it
    // again, and this time both counts allow the end.
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    m_instrument.Reset();
    m_watch.Reset();
    m_component.Reset();
    m_menu.Reset();
    m_object.Reset();
    EXPECT_EQ(KxObjectCount(), m_objectsBefore);
    EXPECT_EQ(m_quits, 0) << "the lock keeps the program";
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    EXPECT_EQ(m_quits, 1);
    factory->Release();
}

TEST_F(KxStopWatchComTest, ShowMakesTheRunningObjectWhileTheWindowLasts) {
    ASSERT_EQ(m_instrument->Show(0), S_OK);
    KxStopWatchDlg* window = Window();
    ASSERT_TRUE(window);
    // A second Show must find the first window and neither open another nor register the object
    // again; the lookup after Close tests the latter.
    ASSERT_EQ(m_instrument->Show(0), S_OK);
    EXPECT_EQ(Window(), window) << "one window";
    comtest::Ptr<IUnknown> running;
    ASSERT_EQ(GetActiveObject(CLSID_KxStopWatch, nullptr, running.put()), S_OK);
    EXPECT_EQ(running.get(), m_object.get());

    // With a window the answers are those of the watch, which starts out stopped; without one it
    // was reported as running.
    EXPECT_EQ(Running(), 0);
    EXPECT_EQ(Stopped(), 1);
    EXPECT_EQ(m_watch->Toggle(), S_OK);
    EXPECT_EQ(Running(), 1);
    EXPECT_EQ(Stopped(), 0);
    EXPECT_EQ(m_watch->StartStopEx(0), S_OK);
    EXPECT_EQ(Running(), 0);
    EXPECT_EQ(m_watch->Reset(), S_OK);
    EXPECT_EQ(window->GetDisplayText(), "00 : 00 . 0");

    // Close is posted: the window goes, and with it the registration and the program.
    EXPECT_EQ(m_instrument->Close(), S_OK);
    // Waiting runs the event loop, which the posted close needs to arrive. The window is then
    // hidden, and the next line completes its deletion.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Window(); }, quortest::kWaitMs));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Gives back the reference from the first lookup before the pointer is filled again.
    running.Reset();
    EXPECT_EQ(GetActiveObject(CLSID_KxStopWatch, nullptr, running.put()), MK_E_UNAVAILABLE)
        << "a second Show left no registration behind";
    EXPECT_GE(m_quits, 1);
    EXPECT_EQ(Running(), 1) << "the object outlives its window and answers as without one";
    EXPECT_EQ(m_instrument->Activate(), S_OK);
}

} // namespace
