// The stand-in for the outside instrument programs: one program serving every instrument ProgID of
// KxSimInstruments, in its simulated and its acquisition variant, and the catalogue entries of the
// acquisition units. -RegServer and -UnregServer register and unregister the classes, their
// categories and the catalogue entries; a serving run ends when its last window has closed and no
// client holds an object.
#include "KxSimInstrumentObject.h"
#include "outside/server/KxLocalServer.h"
#include "platform/messages.h"
#include "platform/registry.h"

#include <QApplication>

#include <cstring>

namespace {

const std::vector<KxServedClass>& Classes() {
    static const std::vector<KxServedClass> classes = [] {
        std::vector<KxServedClass> served;
        for (const KxSimInstrument& instrument : KxSimInstruments())
            served.push_back({instrument.progId, instrument.clsid, KxSimCategories(instrument), [&instrument] {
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
            written = pf::RegWriteString(HKEY_LOCAL_MACHINE, std::string(kCatalogueKey) + instrument.progId, "",
                                         instrument.name) &&
                      written;
    return written ? 0 : 1;
}

int Unregister() {
    bool removed = KxUnregisterServedClasses(Classes());
    for (const KxSimInstrument& instrument : KxSimInstruments())
        if (instrument.catalogueEntry)
            removed = pf::RegDeleteTree(HKEY_LOCAL_MACHINE, std::string(kCatalogueKey) + instrument.progId) && removed;
    return removed ? 0 : 1;
}

// No new client reaches a program on its way out.
void EndWhenIdle() {
    if (KxSimInstrumentObject::OpenWindows() > 0 || KxLiveObjects() > 0) return;
    KxStopServing();
    QCoreApplication::quit();
}

int Serve(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    pf::SetDispatcher([](std::function<void()> task) {
        QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection);
    });
    CoInitialize(nullptr);
    KxSetIdleHandler([] { QMetaObject::invokeMethod(qApp, &EndWhenIdle, Qt::QueuedConnection); });
    KxServeClasses(Classes());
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
