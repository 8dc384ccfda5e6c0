// Every method of the instrument interfaces, IComponent and IMenu, called through the library's
// proxies on an object of another process: a fake instrument in a server child, which writes down
// each call it gets and hands its notes back as its component name.
#include "KxInstrumentPS.h"

#include "contracts/KxInstrumentInterfaces.h"
#include "contracts/KxInterfaces.h"
#include "platform/messages.h"
#include "platform/resources.h"

#include "platform/tests/com_testenv.h"
#include "testsupport/Waits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Both sides of the fork use this one key: the child registers its fake under it and SetUp looks
// the object up by it.
constexpr CLSID kFakeInstrument = pf::MakeGuid("{9D4B6E11-2C3A-4F58-8B71-6E0D2F4A3C91}");

// Takes over the text it is given, so a caller must not free it again. The copy goes by
// SysStringLen and not to the first zero character, and a null text becomes an empty string.
std::string Take(BSTR text) {
    std::string value = text ? std::string(text, SysStringLen(text)) : std::string();
    SysFreeString(text);
    return value;
}

// Lives in the server child only. The methods that take a command add a line to m_notes, while
// those that hand out a value answer something fixed or worked out from their arguments, so the
// test can tell from its own process what arrived.
class FakeInstrument final : public IInstrument2, public IStopWatch, public IComponent, public IMenu {
public:
    // Each base brings its own IUnknown part, so the cast picks the right one. IUnknown is
    // answered through IComponent each time, which keeps the object's identity a single pointer.
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IComponent)
            *object = static_cast<IComponent*>(this);
        else if (iid == IID_IInstrument || iid == IID_IInstrument2)
            *object = static_cast<IInstrument2*>(this);
        else if (iid == IID_IStopWatch)
            *object = static_cast<IStopWatch*>(this);
        else if (iid == IID_IMenu)
            *object = static_cast<IMenu*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        // The pointer just handed out carries a reference of its own, which the caller releases.
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    // The new count is kept in a local because m_refs is gone once the object has deleted itself.
    ULONG Release() override {
        const ULONG refs = --m_refs;
        if (refs == 0) delete this;
        return refs;
    }

    // IInstrument2: GetStatus writes 7.
    HRESULT Activate() override { return Note("Activate"); }
    HRESULT GetStatus(LONG* status) override {
        *status = 7;
        return Note("GetStatus");
    }
    HRESULT Close() override { return Note("Close"); }
    // The owner is noted in full as a decimal number, so a handle cut to 32 bits on the way would
    // read differently.
    HRESULT Show(uint64_t owner) override { return Note("Show " + std::to_string(owner)); }
    HRESULT SetSource(BSTR source) override { return Note("SetSource " + std::string(source ? source : "")); }
    HRESULT SetMode(LONG mode) override { return Note("SetMode " + std::to_string(mode)); }

    // IStopWatch: GetStopped leaves its value alone, GetRunning writes 1.
    HRESULT ReservedA(LONG value) override { return Note("ReservedA " + std::to_string(value)); }
    HRESULT StartStop() override { return Note("StartStop"); }
    HRESULT StartStopEx(LONG value) override { return Note("StartStopEx " + std::to_string(value)); }
    HRESULT Reset() override { return Note("Reset"); }
    HRESULT ReservedB(LONG value) override { return Note("ReservedB " + std::to_string(value)); }
    HRESULT GetStopped(LONG*) override { return Note("GetStopped"); }
    HRESULT GetRunning(LONG* running) override {
        *running = 1;
        return Note("GetRunning");
    }
    HRESULT Toggle() override { return Note("Toggle"); }

    // IComponent: the name is the notes so far.
    HRESULT SetActivePart(LONG part) override { return Note("SetActivePart " + std::to_string(part)); }
    HRESULT SetLanguage(LONG language) override { return Note("SetLanguage " + std::to_string(language)); }
    HRESULT SetUnits(LONG units) override { return Note("SetUnits " + std::to_string(units)); }
    HRESULT ShowHelp() override { return E_NOTIMPL; }
    // Spells out the path it received, so that count, order and values can all be seen: {0, 4}
    // gives "tip 0 4".
    HRESULT GetToolTipText(LONGARRAY* path, BSTR* text) override {
        std::string tip = "tip";
        for (LONG i = 0; i < path->count; ++i)
            tip += " " + std::to_string(path->data[i]);
        *text = SysAllocString(tip.c_str());
        return S_OK;
    }
    // The picture is new and passes to the caller. Its two pixels differ in colour and in alpha,
    // so swapped pixels or a lost alpha would show.
    HRESULT GetBitmap(KxComBitmap** bitmap) override {
        *bitmap = new KxComBitmap{2, 1, {0xFF00FF00u, 0x80123456u}};
        return S_OK;
    }
    HRESULT GetComponentName(BSTR* name) override {
        *name = SysAllocString(m_notes.c_str());
        return S_OK;
    }
    // The eye is worked out from the target, which proves that the target crossed inwards: a
    // target of 10, 20, 30 gives an eye of 11, 22, 33. The last number is left alone on purpose.
    HRESULT GetCloseUpView(POINT3D* eye, POINT3D* target, LONG* param1, LONG*) override {
        *eye = {target->x + 1, target->y + 2, target->z + 3, 1};
        *param1 = 11;
        return S_OK;
    }
    HRESULT SetProperty(LONG id, LONG value) override {
        return Note("SetProperty " + std::to_string(id) + " " + std::to_string(value));
    }

    // IMenu: an instrument menu of kind 3 only.
    HRESULT OnCommand(LONG command, BSTR* result) override {
        *result = SysAllocString(("ran " + std::to_string(command)).c_str());
        return S_OK;
    }
    // A kind without a menu is a success with a null menu, not an error.
    HRESULT GetMenu(LONG kind, pf::Menu** menu) override {
        *menu = kind == 3
                    ? new pf::Menu{{{"&Instruments", 0, MF_POPUP, {{"&Stopwatch", 42500, MF_STRING, {}}}}}}
                    : nullptr;
        return S_OK;
    }
    HRESULT GetCommandBase(LONG* base) override {
        *base = 42500;
        return S_OK;
    }

private:
    // The semicolon closes each call, so the notes show the order of the calls and where one ends
    // and the next begins.
    HRESULT Note(const std::string& call) {
        m_notes += call + ";";
        return S_OK;
    }

    // The count starts at one for whoever created the object; StartServer gives that reference
    // back after registering it.
    std::atomic<ULONG> m_refs{1};
    std::string m_notes;
};

class KxInstrumentPSTest : public testing::Test {
protected:
    // The proxy library is registered before any interface is asked for, and a failure there stops
    // the test at once. The interface pointers are then all taken from the one object found, so
    // every call of a test reaches the same notes.
    void SetUp() override {
        const std::string command =
            comtest::BinFile("quor-regsvr") + " -s " + comtest::BinFile("KxInstrumentPS.so");
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        StartServer();
        ASSERT_GT(m_server, 0);
        IUnknown* found = nullptr;
        // The child registers its object in its own time, so the lookup is repeated every 20 ms
        // until it succeeds or kWaitMs is used up.
        for (int i = 0;
             i < quortest::kWaitMs / 20 && GetActiveObject(kFakeInstrument, nullptr, &found) != S_OK; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(found) << "the server child registered its object";
        // Keeps the reference that GetActiveObject handed over; TearDown releases it.
        m_object = found;
        for (const auto& [iid, out] :
             {std::pair{&IID_IInstrument2, m_instrument.out()}, std::pair{&IID_IStopWatch, m_watch.out()},
              std::pair{&IID_IComponent, m_component.out()}, std::pair{&IID_IMenu, m_menu.out()}})
            ASSERT_EQ(m_object->QueryInterface(*iid, out), S_OK);
    }

    // The object is released while the server still runs its loop. The pipe must be closed before
    // the wait, because its closing is what ends the child; the other way round, waitpid would not
    // return. The checks let this run after a SetUp that stopped halfway.
    void TearDown() override {
        if (m_object) m_object->Release();
        if (m_stop >= 0) close(m_stop);
        if (m_server > 0) waitpid(m_server, nullptr, 0);
    }

    // The server child runs its calls until the test closes the pipe, or ends.
    void StartServer() {
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        m_server = fork();
        // A failed fork gives -1 and also takes this branch, where SetUp's check on m_server then
        // stops the test. The parent keeps only the writing end and never writes to it: closing it
        // is the signal.
        if (m_server != 0) {
            close(pipe[0]);
            m_stop = pipe[1];
            return;
        }
        // The child must drop its own copy of the writing end. A pipe reports a hang-up only when
        // no writer is left, so with this copy open the loop below would never end.
        close(pipe[1]);
        CoInitialize(nullptr);
        auto* fake = new FakeInstrument;
        DWORD cookie = 0;
        // A strong registration holds a reference of its own, so the object stays alive after the
        // creator's reference is released on the next line.
        RegisterActiveObject(static_cast<IComponent*>(fake), kFakeInstrument, ACTIVEOBJECT_STRONG, &cookie);
        fake->Release();
        for (;;) {
            // Calls from the test arrive as messages, so they are answered only while this loop
            // pumps.
            pf::PumpMessages();
            pollfd stop{pipe[0], POLLIN, 0};
            // Waits up to 2 ms between two rounds of messages, which keeps the loop from spinning.
            // A closed pipe makes poll return 1 although no byte was sent.
            if (poll(&stop, 1, 2) > 0) break;
        }
        // Leaves at once, without the exit handlers and static destructors of the test program
        // that the fork copied.
        _exit(0);
    }

    // Fetches the notes with a call that writes none itself, so reading them does not change them.
    std::string Notes() {
        BSTR name = nullptr;
        EXPECT_EQ(m_component->GetComponentName(&name), S_OK);
        return Take(name);
    }

    comtest::PrivateRegistry m_registry;
    // Above zero only while there is a child to wait for.
    pid_t m_server = 0;
    int m_stop = -1;
    IUnknown* m_object = nullptr;
    comtest::Ptr<IInstrument2> m_instrument;
    comtest::Ptr<IStopWatch> m_watch;
    comtest::Ptr<IComponent> m_component;
    comtest::Ptr<IMenu> m_menu;
};

TEST_F(KxInstrumentPSTest, CallsWithArgumentsReachTheObjectInOrder) {
    BSTR source = SysAllocString("KxD723AcqSim");
    // The arguments are chosen to show damage: 0x100000002 is 4294967298 and would read 2 if cut
    // to 32 bits, -1 and -4 test the sign, and 'F' arrives as the number 70.
    const std::function<HRESULT()> calls[] = {
        [&] { return m_instrument->Activate(); },
        [&] { return m_instrument->Show(0x100000002ull); },
        [&] { return m_instrument->SetSource(source); },
        [&] { return m_instrument->SetMode(0); },
        [&] { return m_instrument->Close(); },
        [&] { return m_watch->ReservedA(-1); },
        [&] { return m_watch->StartStop(); },
        [&] { return m_watch->StartStopEx(9); },
        [&] { return m_watch->Reset(); },
        [&] { return m_watch->ReservedB(2); },
        [&] { return m_watch->Toggle(); },
        [&] { return m_component->SetActivePart(1); },
        [&] { return m_component->SetLanguage('F'); },
        [&] { return m_component->SetUnits(2); },
        [&] { return m_component->SetProperty(3, -4); },
    };
    for (const auto& call : calls)
        EXPECT_EQ(call(), S_OK);
    SysFreeString(source);
    // One comparison covers arguments, order and count: a call that was lost, doubled or sent to
    // the wrong method changes the string.
    EXPECT_EQ(Notes(),
              "Activate;Show 4294967298;SetSource KxD723AcqSim;SetMode 0;Close;ReservedA -1;StartStop;"
              "StartStopEx 9;Reset;ReservedB 2;Toggle;SetActivePart 1;SetLanguage 70;SetUnits 2;"
              "SetProperty 3 -4;");
    EXPECT_EQ(m_component->ShowHelp(), E_NOTIMPL) << "the object's own answer comes back";
}

TEST_F(KxInstrumentPSTest, OutValuesComeBackAndThoseLeftAloneKeepTheCallers) {
    // Each start value differs from what the fake writes, so a value that did not come back is
    // noticed. The 5 in stopped must return unchanged, since GetStopped writes nothing.
    LONG status = -1, stopped = 5, running = 0, base = 0;
    EXPECT_EQ(m_instrument->GetStatus(&status), S_OK);
    EXPECT_EQ(status, 7);
    EXPECT_EQ(m_watch->GetStopped(&stopped), S_OK);
    EXPECT_EQ(stopped, 5);
    EXPECT_EQ(m_watch->GetRunning(&running), S_OK);
    EXPECT_EQ(running, 1);
    EXPECT_EQ(m_menu->GetCommandBase(&base), S_OK);
    EXPECT_EQ(base, 42500);

    // The target goes in and comes back unchanged, the eye and param1 are written by the object,
    // and param2 keeps its 22 because the fake ignores it.
    POINT3D eye{}, target{10, 20, 30, 1};
    LONG param1 = 0, param2 = 22;
    EXPECT_EQ(m_component->GetCloseUpView(&eye, &target, &param1, &param2), S_OK);
    EXPECT_EQ(eye.x, 11);
    EXPECT_EQ(eye.z, 33);
    EXPECT_EQ(target.y, 20);
    EXPECT_EQ(param1, 11);
    EXPECT_EQ(param2, 22);

    LONG pathData[] = {0, 4};
    LONGARRAY path{2, pathData};
    BSTR tip = nullptr, result = nullptr;
    EXPECT_EQ(m_component->GetToolTipText(&path, &tip), S_OK);
    EXPECT_EQ(Take(tip), "tip 0 4");
    EXPECT_EQ(m_menu->OnCommand(42500, &result), S_OK);
    EXPECT_EQ(Take(result), "ran 42500");
    EXPECT_EQ(m_watch->GetRunning(nullptr), E_POINTER) << "refused before it crosses";
}

TEST_F(KxInstrumentPSTest, MenusAndPicturesCrossAsData) {
    pf::Menu* menu = nullptr;
    ASSERT_EQ(m_menu->GetMenu(3, &menu), S_OK);
    ASSERT_TRUE(menu);
    // The menu was rebuilt in this process and belongs to the caller, so it is freed here.
    const std::unique_ptr<pf::Menu> owned(menu);
    ASSERT_EQ(menu->items.size(), 1u);
    EXPECT_EQ(menu->items[0].text, "&Instruments");
    ASSERT_EQ(menu->items[0].items.size(), 1u);
    EXPECT_EQ(menu->items[0].items[0].id, 42500u);
    // Starts as a pointer that is not null, so the check below passes only if GetMenu really
    // writes null. It is never followed.
    pf::Menu* none = reinterpret_cast<pf::Menu*>(&menu);
    EXPECT_EQ(m_menu->GetMenu(1, &none), S_OK);
    EXPECT_EQ(none, nullptr);

    KxComBitmap* bitmap = nullptr;
    ASSERT_EQ(m_component->GetBitmap(&bitmap), S_OK);
    ASSERT_TRUE(bitmap);
    const std::unique_ptr<KxComBitmap> picture(bitmap);
    EXPECT_EQ(picture->width, 2);
    EXPECT_EQ(picture->height, 1);
    EXPECT_EQ(picture->pixels, (std::vector<uint32_t>{0xFF00FF00u, 0x80123456u}));
}

TEST_F(KxInstrumentPSTest, OnlyTheMarshalledInterfacesCross) {
    comtest::Ptr<IUnknown> other;
    EXPECT_EQ(m_object->QueryInterface(IID_IComponent2, other.out()), E_NOINTERFACE);
    // The base interface is asked for by its own id, apart from the IInstrument2 pointer that
    // SetUp took, and must reach the same method.
    comtest::Ptr<IInstrument> first;
    ASSERT_EQ(m_object->QueryInterface(IID_IInstrument, first.out()), S_OK);
    LONG status = 0;
    EXPECT_EQ(first->GetStatus(&status), S_OK);
    EXPECT_EQ(status, 7);

    // SIGKILL leaves the server no chance to revoke or say goodbye. The wait makes sure that it is
    // gone before the next calls are made.
    kill(m_server, SIGKILL);
    waitpid(m_server, nullptr, 0);
    // The child has been reaped, so TearDown must not wait for its number again.
    m_server = 0;
    // A proxy outlives its server: calls on it return an error and neither hang nor crash.
    EXPECT_EQ(m_watch->Toggle(), RPC_E_DISCONNECTED);
    EXPECT_EQ(first->Activate(), RPC_E_DISCONNECTED);
}

} // namespace
