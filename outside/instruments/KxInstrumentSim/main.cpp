// The stand-in for the outside instrument programs: one program serving every instrument ProgID of
// KxSimInstruments, in its simulated and its acquisition variant, and the catalogue entries of the
// acquisition units. -RegServer and -UnregServer register and unregister the classes, their
// categories and the catalogue entries; a serving run ends a while after its last window has closed
// and no client holds an object.
#include "KxSimInstrumentObject.h"
#include "framework/app/KxEndingSignals.h"
#include "outside/server/KxLocalServer.h"
#include "platform/messages.h"
#include "platform/registry.h"

#include <QApplication>
#include <QTimer>

#include <cstring>

namespace {

const std::vector<KxServedClass>& Classes() {
    static const std::vector<KxServedClass> classes = [] {
        std::vector<KxServedClass> served;
        for (const KxSimInstrument& instrument : KxSimInstruments())
            served.push_back(
                {instrument.progId, instrument.clsid, KxSimCategories(instrument), [&instrument] {
                     return static_cast<IUnknown*>(
                         static_cast<IComponent*>(new KxSimInstrumentObject(instrument)));
                 }});
        return served;
    }();
    return classes;
}

int Register() {
    bool written = KxRegisterServedClasses(Classes(), KxProgramPath());
    for (const KxSimInstrument& instrument : KxSimInstruments())
        if (instrument.catalogueEntry)
            written = pf::RegWriteString(HKEY_LOCAL_MACHINE, std::string(kCatalogueKey) + instrument.progId,
                                         "", instrument.name) &&
                      written;
    return written ? 0 : 1;
}

int Unregister() {
    bool removed = KxUnregisterServedClasses(Classes());
    for (const KxSimInstrument& instrument : KxSimInstruments())
        if (instrument.catalogueEntry)
            removed = pf::RegDeleteTree(HKEY_LOCAL_MACHINE, std::string(kCatalogueKey) + instrument.progId) &&
                      removed;
    return removed ? 0 : 1;
}

// The main program creates an instrument, asks it and releases it, one instrument after the other:
// the program stays a while when it becomes idle, so that it is not leaving while the next client
// connects. Then no new client reaches it, and the calls already on their way are let in before it
// ends; an object made by one of them keeps it until that object goes.
constexpr int kLingerMs = 5000;
constexpr int kDrainMs = 1000;

bool Idle() {
    return KxSimInstrumentObject::OpenWindows() == 0 && KxLiveObjects() == 0;
}

void EndWhenIdle() {
    if (!Idle()) return;
    KxStopServing();
    QTimer::singleShot(kDrainMs, QCoreApplication::instance(), [] {
        if (Idle()) QCoreApplication::quit();
    });
}

int Serve(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // Asked to end by a signal, it ends as when idle: its classes' sockets go.
    KxEndOnSignals();
    pf::SetDispatcher([](std::function<void()> task) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
    });
    CoInitialize(nullptr);
    QTimer linger;
    linger.setSingleShot(true);
    QObject::connect(&linger, &QTimer::timeout, &EndWhenIdle);
    KxSetIdleHandler(
        [&linger] { QMetaObject::invokeMethod(&linger, qOverload<>(&QTimer::start), Qt::QueuedConnection); });
    KxServeClasses(Classes());
    linger.setInterval(kLingerMs);
    const int result = QApplication::exec();
    KxSetIdleHandler({});
    KxStopServing();
    pf::SetDispatcher({});
    CoUninitialize();
    return result;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc > 1 && std::strcmp(argv[1], "-RegServer") == 0) return Register();
    if (argc > 1 && std::strcmp(argv[1], "-UnregServer") == 0) return Unregister();
    return Serve(argc, argv);
}
