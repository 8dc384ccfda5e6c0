/*
 * Puts the knob widget behind a reference-counted COM object, with a second object for the
 * property page and a static factory for each. The control's property, event and storage methods
 * share one wrapper that enters the library's module state, checks the thread and the widget, and
 * then runs the method's body on the widget. A turn of the knob travels the other way, from the
 * widget's signal to the connected sinks. Counts of objects, locks and live widgets together
 * decide whether the library may be unloaded.
 */
#include "controls/knob/KxBtnObject.h"

#include "controls/knob/KxBtnCtrl.h"
#include "controls/knob/KxBtnPropPage.h"
#include "platform/classfactory.h"
#include "platform/modulestate.h"
#include "platform/refcounted.h"
#include "platform/taskmem.h"

#include <QApplication>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <cstring>
#include <utility>
#include <vector>

namespace {
// Atomic because the last release of an object may come on a thread other than the widgets' own, a
// case the control's destructor allows for.
std::atomic<LONG> g_objects{0};
// Factory references held by clients plus LockServer locks.
std::atomic<LONG> g_locks{0};

// Widgets exist only beside a QApplication and only on its thread.
bool OnUserInterfaceThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    // The cast gives null both for no application and for one without widgets, so app is not
    // dereferenced when it is null.
    return qobject_cast<const QApplication*>(app) && QThread::currentThread() == app->thread();
}

// The library's objects: each keeps the library loaded, and answers and goes in the library's state.
template <class Derived, class Interface, const IID& kInterfaceId>
class RefCounted : public pf::SingleInterface<Derived, Interface, kInterfaceId> {
public:
    RefCounted() { ++g_objects; }
    // As the base destructor this runs last, so the object still counts while the derived class
    // cleans up.
    virtual ~RefCounted() { --g_objects; }

    HRESULT QueryInterface(REFIID iid, void** object) override {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        return pf::SingleInterface<Derived, Interface, kInterfaceId>::QueryInterface(iid, object);
    }
    static void Destroy(Derived* object) {
        // Entered before the delete, so the module state holds through the whole chain of
        // destructors.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        delete object;
    }
};

class KxBtnObject final : public RefCounted<KxBtnObject, IKxBtn, IID_IKxBtn> {
public:
    KxBtnObject() : m_ctrl(new KxBtnCtrl) {
        m_moved = QObject::connect(m_ctrl, &KxBtnCtrl::BtnMove, m_ctrl, [this] { FireBtnMove(); });
    }

    // The widget may still be in its host's hands: it goes at the next turn of the event loop.
    ~KxBtnObject() override {
        // The widget outlives this object until the event loop deletes it, and the connected
        // lambda holds a bare this. Without the disconnect, a late signal would call into a
        // destroyed object.
        QObject::disconnect(m_moved);
        for (auto& [cookie, sink] : m_sinks)
            sink->Release();
        // Null when a parent widget has already deleted the widget.
        if (!m_ctrl) return;
        // Hiding touches the window and so needs the widgets' thread, while deleteLater may be
        // called from another thread.
        if (OnUserInterfaceThread()) m_ctrl->hide();
        m_ctrl->deleteLater();
    }

    HRESULT GetLong(LONG dispId, LONG* value) override {
        return Call(
            [&](KxBtnCtrl& ctrl) { return value ? ctrl.Model().GetLong(dispId, *value) : E_POINTER; });
    }
    HRESULT SetLong(LONG dispId, LONG value) override {
        return Call([&](KxBtnCtrl& ctrl) { return ctrl.SetLong(dispId, value); });
    }
    HRESULT GetBool(LONG dispId, BOOL* value) override {
        return Call(
            [&](KxBtnCtrl& ctrl) { return value ? ctrl.Model().GetBool(dispId, *value) : E_POINTER; });
    }
    HRESULT SetBool(LONG dispId, BOOL value) override {
        return Call([&](KxBtnCtrl& ctrl) { return ctrl.SetBool(dispId, value); });
    }
    HRESULT GetFloat(LONG dispId, float* value) override {
        return Call(
            [&](KxBtnCtrl& ctrl) { return value ? ctrl.Model().GetFloat(dispId, *value) : E_POINTER; });
    }
    HRESULT SetFloat(LONG dispId, float value) override {
        return Call([&](KxBtnCtrl& ctrl) { return ctrl.SetFloat(dispId, value); });
    }
    HRESULT GetString(LONG dispId, BSTR* value) override {
        return Call([&](KxBtnCtrl& ctrl) -> HRESULT {
            // The result is cleared before the lookup, so a failure leaves the caller a null
            // string. On success the caller owns the string and frees it with SysFreeString.
            if (!value) return E_POINTER;
            *value = nullptr;
            std::string text;
            const HRESULT hr = ctrl.Model().GetString(dispId, text);
            if (FAILED(hr)) return hr;
            *value = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
            return *value ? S_OK : E_OUTOFMEMORY;
        });
    }
    HRESULT SetString(LONG dispId, LPCOLESTR value) override {
        // A null string is stored as an empty text.
        return Call([&](KxBtnCtrl& ctrl) { return ctrl.SetString(dispId, value ? value : ""); });
    }
    HRESULT SetAngleRange(LONG minAngle, LONG maxAngle) override {
        return Call([&](KxBtnCtrl& ctrl) { return ctrl.SetAngleRange(minAngle, maxAngle); });
    }

    HRESULT GetWidget(QWidget** widget) override {
        return Call([&](KxBtnCtrl& ctrl) -> HRESULT {
            // The pointer is lent: this object still deletes the widget in its destructor. If the
            // host destroys it earlier, later calls answer E_UNEXPECTED.
            if (!widget) return E_POINTER;
            *widget = &ctrl;
            return S_OK;
        });
    }

    HRESULT Advise(IKxBtnEvents* sink, DWORD* cookie) override {
        return Call([&](KxBtnCtrl&) -> HRESULT {
            if (!sink || !cookie) return E_POINTER;
            // This reference is held until Unadvise or the destructor gives it back.
            sink->AddRef();
            *cookie = m_nextCookie++;
            m_sinks.emplace_back(*cookie, sink);
            return S_OK;
        });
    }
    HRESULT Unadvise(DWORD cookie) override {
        return Call([&](KxBtnCtrl&) -> HRESULT {
            for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it) {
                if (it->first != cookie) continue;
                IKxBtnEvents* sink = it->second;
                // Erased before the release, because Release can run the sink's own code, which
                // may call back here and change the list.
                m_sinks.erase(it);
                sink->Release();
                return S_OK;
            }
            return E_INVALIDARG;
        });
    }

    HRESULT Load(const BYTE* data, ULONG size) override {
        return Call([&](KxBtnCtrl& ctrl) -> HRESULT {
            // Null data is let through with a size of zero; the record's own loader then decides.
            if (!data && size) return E_POINTER;
            return ctrl.Load(data, size) ? S_OK : E_FAIL;
        });
    }
    HRESULT Save(BYTE** data, ULONG* size) override {
        return Call([&](KxBtnCtrl& ctrl) -> HRESULT {
            if (!data || !size) return E_POINTER;
            *data = nullptr;
            *size = 0;
            const std::vector<BYTE> record = ctrl.Model().Properties().Save();
            auto* block = static_cast<BYTE*>(CoTaskMemAlloc(record.size()));
            if (!block) return E_OUTOFMEMORY;
            // The outputs are set only after the copy is complete. The block comes from the task
            // allocator, so the caller frees it with CoTaskMemFree.
            std::memcpy(block, record.data(), record.size());
            *data = block;
            *size = static_cast<ULONG>(record.size());
            // Cleared last, so a save that fails for want of memory leaves the control marked
            // modified.
            ctrl.SetModified(false);
            return S_OK;
        });
    }
    HRESULT IsDirty() override {
        return Call([&](KxBtnCtrl& ctrl) { return ctrl.Model().IsModified() ? S_OK : S_FALSE; });
    }

    HRESULT ShowPropertyPage(QWidget* parent) override {
        return Call([&](KxBtnCtrl&) -> HRESULT {
            // The page takes its own reference to the control, so a host that lets go while the
            // dialog runs does not destroy the control beneath it. The page's reads and writes
            // come back in through Call.
            KxBtnPropPage page(this, parent);
            return page.exec() == QDialog::Accepted ? S_OK : S_FALSE;
        });
    }

private:
    template <class Body> HRESULT Call(Body&& body) {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        return pf::Guarded([&]() -> HRESULT {
            // Tested before the widget pointer, which belongs to the widgets' thread. A call from
            // another thread therefore gets the thread error even if the widget is gone.
            if (!OnUserInterfaceThread()) return RPC_E_WRONG_THREAD;
            if (!m_ctrl) return E_UNEXPECTED;
            return body(*m_ctrl);
        });
    }

    // A sink may disconnect itself, or another, while it is called.
    void FireBtnMove() {
        // The sinks are called from a copy that holds a reference to each, so the list may change
        // and a sink may drop its last outside reference meanwhile. A sink disconnected by an
        // earlier one still gets this one call. After copying, the loop uses no members.
        std::vector<IKxBtnEvents*> sinks;
        for (auto& [cookie, sink] : m_sinks) {
            sink->AddRef();
            sinks.push_back(sink);
        }
        for (IKxBtnEvents* sink : sinks) {
            sink->BtnMove();
            sink->Release();
        }
    }

    // Becomes null by itself when the widget is destroyed, for example along with a parent window.
    QPointer<KxBtnCtrl> m_ctrl;
    QMetaObject::Connection m_moved;
    std::vector<std::pair<DWORD, IKxBtnEvents*>> m_sinks;
    DWORD m_nextCookie = 1;
};

class KxBtnPageObject final : public RefCounted<KxBtnPageObject, IKxBtnPropPage, IID_IKxBtnPropPage> {
public:
    ~KxBtnPageObject() override {
        if (m_control) m_control->Release();
    }

    HRESULT SetObject(IKxBtn* control) override {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        // The new control is referenced before the old one is released, so setting the same
        // control again cannot drop it to zero. Null detaches the page object, and Show then
        // answers E_UNEXPECTED.
        if (control) control->AddRef();
        if (m_control) m_control->Release();
        m_control = control;
        return S_OK;
    }

    HRESULT Show(QWidget* parent) override {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        return pf::Guarded([&]() -> HRESULT {
            if (!OnUserInterfaceThread()) return RPC_E_WRONG_THREAD;
            if (!m_control) return E_UNEXPECTED;
            KxBtnPropPage page(m_control, parent);
            return page.exec() == QDialog::Accepted ? S_OK : S_FALSE;
        });
    }

private:
    IKxBtn* m_control = nullptr;
};

// Makes objects of one class. The factories are static, so their reference count deletes nothing:
// it goes into the same counter as server locks and merely keeps the library loaded.
template <class Object> class KxBtnFactory final : public pf::ClassFactory<KxBtnFactory<Object>> {
public:
    ULONG AddRef() override { return static_cast<ULONG>(++g_locks); }
    ULONG Release() override { return static_cast<ULONG>(--g_locks); }
    HRESULT LockServer(BOOL lock) override {
        lock ? ++g_locks : --g_locks;
        return S_OK;
    }

    HRESULT Make(IUnknown*, REFIID iid, void** object) {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        return pf::Guarded([&]() -> HRESULT {
            // Tested before the object is built, since constructing the control creates a widget.
            if (!OnUserInterfaceThread()) return RPC_E_WRONG_THREAD;
            return KxBtnFactory::Answer(new Object, iid, object);
        });
    }
};

KxBtnFactory<KxBtnObject> g_controlFactory;
KxBtnFactory<KxBtnPageObject> g_pageFactory;
} // namespace

IClassFactory* KxBtnClassFactory(REFCLSID clsid) {
    // Handed out without adding a reference; a caller that keeps the factory has to take its own.
    if (clsid == CLSID_KxBtnCtrl) return &g_controlFactory;
    if (clsid == CLSID_KxBtnPropPage) return &g_pageFactory;
    return nullptr;
}

bool KxBtnCanUnload() {
    // The widget count is needed besides the object count: a widget waiting for deleteLater still
    // runs library code after its control object has gone.
    return g_objects == 0 && g_locks == 0 && KxBtnCtrl::LiveCount() == 0;
}
