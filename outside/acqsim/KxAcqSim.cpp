// Stand-in for an outside data-acquisition server program ("KxD723AcqSim", "KxD723AcqDam",
// "KxD733AcqSim", "KxD733AcqDam"). It registers its ProgID as a local server (-RegServer,
// -UnregServer); otherwise it serves its class, whose object takes the settings it is sent and keeps
// nothing, and ends when the last object a client held goes, or when it is told to end (a signal
// ending it as quitting does).
#include "contracts/KxInstrumentInterfaces.h"
#include "framework/app/KxEndingSignals.h"
#include "outside/server/KxLocalServer.h"
#include "platform/messages.h"
#include "platform/refcounted.h"

#include <QCoreApplication>

#include <cstring>

namespace {

class AcquisitionServer final : public pf::RefCounted<AcquisitionServer, IKxServerAcq, IKxD723Acq> {
public:
    AcquisitionServer() { KxObjectCreated(); }

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid == IID_IUnknown || iid == IID_IKxServerAcq)
            *object = static_cast<IKxServerAcq*>(this);
        else if (iid == IID_IKxD723Acq)
            *object = static_cast<IKxD723Acq*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    HRESULT SetProperty(LONG, BSTR) override { return S_OK; }
    HRESULT SetLanguage(LONG) override { return S_OK; }
    HRESULT ImportFile(BSTR, LONG) override { return S_OK; }

private:
    friend pf::RefCounted<AcquisitionServer, IKxServerAcq, IKxD723Acq>;
    ~AcquisitionServer() { KxObjectDestroyed(); }
};

const std::vector<KxServedClass>& Classes() {
    static const std::vector<KxServedClass> classes = {
        {KX_ACQSIM_PROGID, pf::MakeGuid(KX_ACQSIM_CLSID), {}, [] {
             return static_cast<IUnknown*>(static_cast<IKxServerAcq*>(new AcquisitionServer));
         }}};
    return classes;
}

int Serve(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    // Asked to end (by the session's end, say), it ends as when idle: its class's socket goes.
    KxEndOnSignals();
    pf::SetDispatcher([](std::function<void()> task) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
    });
    CoInitialize(nullptr);
    KxSetIdleHandler([] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
    });
    KxServeClasses(Classes());
    const int result = QCoreApplication::exec();
    KxStopServing();
    pf::SetDispatcher({});
    CoUninitialize();
    return result;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc > 1 && std::strcmp(argv[1], "-RegServer") == 0)
        return KxRegisterServedClasses(Classes(), KxProgramPath()) ? 0 : 1;
    if (argc > 1 && std::strcmp(argv[1], "-UnregServer") == 0)
        return KxUnregisterServedClasses(Classes()) ? 0 : 1;
    return Serve(argc, argv);
}
