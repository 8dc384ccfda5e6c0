// The KxBTN library as hosts use it: registered by quor-regsvr into a private registry, created by
// CLSID and ProgID, embedded into a host window, its events reaching a sink, unloaded after its
// widget is gone, unregistered.
#include "contracts/IKxBtn.h"
#include "controls/knob/tests/KnobTestSupport.h"
#include "platform/taskmem.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QWidget>

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program. RunRegsvr passes it on, so the child sees the
// registry folder that PrivateRegistry puts into the environment.
extern char** environ;

namespace {
std::string BinFile(const std::string& name) {
    const char* folder = std::getenv("QUOR_BIN_DIR");
    return folder ? std::string(folder) + "/" + name : name;
}

// Both registry hives in a fresh folder for the test's process and the programs it runs.
class PrivateRegistry {
public:
    PrivateRegistry() {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
        // final path is read back from the same string.
        std::string pattern = (std::filesystem::temp_directory_path() / "quor-knob-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        m_folder = pattern;
        setenv("QUOR_REGISTRY_DIR", m_folder.c_str(), 1);
    }
    ~PrivateRegistry() {
        // The overload with an error code is used because a destructor must not throw over a
        // leftover folder.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    std::filesystem::path m_folder;
};

// Answers the program's exit code, or -1 when it could not be started or did not exit normally, so
// a crash cannot pass for success. The arguments come by value because argv needs writable
// characters that outlive the spawn call.
int RunRegsvr(std::vector<std::string> arguments) {
    const std::string program = BinFile("quor-regsvr");
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool LibraryLoaded(const std::string& path) {
    // RTLD_NOLOAD gives a handle only when the library is already in the process. That handle
    // counts as a reference, so it is closed again; otherwise the probe itself would keep the
    // library loaded.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

// Lives on the test's stack: it counts references but never deletes itself, and starts at 1 for
// the test's own hold.
class CountingSink final : public IKxBtnEvents {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (iid != IID_IUnknown && iid != IID_IKxBtnEvents) return E_NOINTERFACE;
        *object = static_cast<IKxBtnEvents*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT BtnMove() override {
        ++moves;
        return S_OK;
    }

    std::atomic<ULONG> refs{1};
    int moves = 0;
};

// Builds and delivers the event synchronously. A move has no causing button, so it carries
// NoButton; held is the button state after the event, hence NoButton on a release.
void Press(QWidget& widget, QPoint at, QEvent::Type type, Qt::MouseButtons held) {
    QMouseEvent event(type, at, widget.mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

class KxBtnLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        // An absolute path without links, so registration and the later LibraryLoaded probe name
        // the same file.
        library = std::filesystem::canonical(BinFile("KxBTN.so")).string();
        ASSERT_EQ(RunRegsvr({"-s", library}), 0);
        ASSERT_EQ(CoCreateInstance(CLSID_KxBtnCtrl, nullptr, CLSCTX_INPROC_SERVER, IID_IKxBtn,
                                   reinterpret_cast<void**>(&control)),
                  S_OK);
    }
    void TearDown() override {
        // The order matters. Releasing leaves the widget to a deferred delete, which is flushed by
        // hand because no event loop runs here; only then can the library be unloaded without
        // pulling code from under a living widget.
        if (control) control->Release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CoFreeUnusedLibraries();
    }

    // Built with the fixture, before SetUp, so the registration program already inherits the
    // private folder.
    PrivateRegistry registry;
    std::string library;
    IKxBtn* control = nullptr;
};
} // namespace

TEST_F(KxBtnLibrary, RegisteredByProgIdsAndCreatedByClsid) {
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID("KxBTN.KxBtnCtrl.5", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_KxBtnCtrl);
    ASSERT_EQ(CLSIDFromProgID("KxBTN.KxBtnPropPage.1", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_KxBtnPropPage);

    IKxBtnPropPage* page = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_KxBtnPropPage, nullptr, CLSCTX_INPROC_SERVER, IID_IKxBtnPropPage,
                               reinterpret_cast<void**>(&page)),
              S_OK);
    EXPECT_EQ(page->SetObject(control), S_OK);
    page->Release();

    LONG minAngle = 0;
    EXPECT_EQ(control->GetLong(DISPID_KXBTN_MINANGLE, &minAngle), S_OK);
    EXPECT_EQ(minAngle, 30);
    // MinAngle is 30, so a MaxAngle of 30 would leave a range of zero width, which the angle
    // arithmetic would divide by.
    EXPECT_EQ(control->SetLong(DISPID_KXBTN_MAXANGLE, 30), E_INVALIDARG);
    BSTR dragType = nullptr;
    ASSERT_EQ(control->GetString(DISPID_KXBTN_DRAGTYPE, &dragType), S_OK);
    EXPECT_STREQ(dragType, "Direct");
    SysFreeString(dragType);

    IUnknown* unknown = nullptr;
    EXPECT_EQ(control->QueryInterface(IID_IKxBtnPropPage, reinterpret_cast<void**>(&unknown)), E_NOINTERFACE);
}

TEST_F(KxBtnLibrary, EmbeddedKnobTellsItsSinkWhenTheUserTurnsIt) {
    QWidget host;
    QWidget* knob = nullptr;
    ASSERT_EQ(control->GetWidget(&knob), S_OK);
    knob->setParent(&host);
    knob->setGeometry(0, 0, 60, 60);
    host.resize(60, 60);
    host.show();

    CountingSink sink;
    DWORD cookie = 0;
    ASSERT_EQ(control->Advise(&sink, &cookie), S_OK);
    // One reference is the test's own, the other is taken by the connection; Unadvise must give it
    // back.
    EXPECT_EQ(sink.refs, 2u);

    // Setting the value from code must not reach the sink; only the user's turning does.
    control->SetFloat(DISPID_KXBTN_VALUE, 50);
    EXPECT_EQ(sink.moves, 0);
    Press(*knob, {30, 40}, QEvent::MouseButtonPress, Qt::LeftButton); // inside, straight below: refused jump
    // Seen from the centre (30, 30) this is 5 left and 9 down, about 29° clockwise of straight
    // below, so a knob standing at 50 has to rise.
    Press(*knob, {25, 39}, QEvent::MouseMove, Qt::LeftButton);
    Press(*knob, {25, 39}, QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_EQ(sink.moves, 1);
    float value = 0;
    control->GetFloat(DISPID_KXBTN_VALUE, &value);
    EXPECT_GT(value, 50);

    ASSERT_EQ(control->Unadvise(cookie), S_OK);
    EXPECT_EQ(sink.refs, 1u);
    // A cookie is good for one Unadvise; the second call finds no connection.
    EXPECT_EQ(control->Unadvise(cookie), E_INVALIDARG);
    Press(*knob, {30, 40}, QEvent::MouseButtonPress, Qt::LeftButton);
    Press(*knob, {25, 39}, QEvent::MouseMove, Qt::LeftButton);
    EXPECT_EQ(sink.moves, 1);
}

TEST_F(KxBtnLibrary, PropertyRecordsThroughTheInterface) {
    // S_FALSE is a success code as well, so the answers are compared exactly rather than with
    // SUCCEEDED.
    EXPECT_EQ(control->IsDirty(), S_FALSE);
    ASSERT_EQ(control->SetLong(DISPID_KXBTN_RAYON, 21), S_OK);
    EXPECT_EQ(control->IsDirty(), S_OK);
    BYTE* data = nullptr;
    ULONG size = 0;
    ASSERT_EQ(control->Save(&data, &size), S_OK);
    EXPECT_EQ(control->IsDirty(), S_FALSE);
    // Copied before the block is freed: the caller owns what Save hands out and returns it through
    // CoTaskMemFree.
    const std::vector<BYTE> record(data, data + size);
    CoTaskMemFree(data);

    ASSERT_EQ(control->SetLong(DISPID_KXBTN_RAYON, 9), S_OK);
    // Seven bytes hold the 4-byte version, the 2-byte length of "Direct" and just one of its six
    // letters, so the read breaks off inside the first text. The radius must then still be 9.
    EXPECT_EQ(control->Load(record.data(), 7), E_FAIL);
    LONG rayon = 0;
    control->GetLong(DISPID_KXBTN_RAYON, &rayon);
    EXPECT_EQ(rayon, 9);
    ASSERT_EQ(control->Load(record.data(), static_cast<ULONG>(record.size())), S_OK);
    control->GetLong(DISPID_KXBTN_RAYON, &rayon);
    EXPECT_EQ(rayon, 21);
    // A successful load counts as the stored state, so the control is no longer dirty.
    EXPECT_EQ(control->IsDirty(), S_FALSE);
}

TEST_F(KxBtnLibrary, CallsFromAnotherThreadAreRefused) {
    // Starts as S_OK so that the test fails if the worker never stores an answer. It is read only
    // after join, which keeps the two threads from touching it together.
    HRESULT hr = S_OK;
    std::thread worker([&] {
        LONG value = 0;
        hr = control->GetLong(DISPID_KXBTN_MINANGLE, &value);
    });
    worker.join();
    EXPECT_EQ(hr, RPC_E_WRONG_THREAD);
}

TEST_F(KxBtnLibrary, UnloadsOnceTheWidgetIsGoneAndUnregisters) {
    control->Release();
    // Cleared so that TearDown does not release the control a second time.
    control = nullptr;
    CoFreeUnusedLibraries();
    EXPECT_TRUE(LibraryLoaded(library)); // the widget is deleted from the event loop
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The same call that left the library in place above now unloads it, since the deferred delete
    // has run in between.
    CoFreeUnusedLibraries();
    EXPECT_FALSE(LibraryLoaded(library));

    ASSERT_EQ(RunRegsvr({"-s", "-u", library}), 0);
    CLSID clsid{};
    // With the entries removed, both the name lookup and the creation by CLSID must fail.
    EXPECT_EQ(CLSIDFromProgID("KxBTN.KxBtnCtrl.5", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CoCreateInstance(CLSID_KxBtnCtrl, nullptr, CLSCTX_INPROC_SERVER, IID_IKxBtn,
                               reinterpret_cast<void**>(&control)),
              REGDB_E_CLASSNOTREG);
}
