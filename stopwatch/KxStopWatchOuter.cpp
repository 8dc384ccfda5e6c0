#include "KxStopWatchOuter.h"

#include "KxFactory.h"
#include "KxStopWatchDlg.h"
#include "KxStopWatchIds.h"
#include "contracts/KxInstrumentInterfaces.h"
#include "contracts/KxInterfaces.h"
#include "framework/app/KxApp.h"
#include "platform/desktop.h"
#include "platform/resources.h"

#include <QImage>
#include <QPointer>

#include <cstring>

namespace {

constexpr char kComponentName[] = "KxStopWatch";
// IComponent::SetLanguage's answer when the language cannot be switched.
constexpr HRESULT kLanguageNotSwitched = 9;
// The kind of menu the main program merges into its menu bar beside its tools.
constexpr LONG kInstrumentMenuKind = 3;

HRESULT NewText(const std::string& text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = SysAllocString(text.c_str());
    return *out || text.empty() ? S_OK : E_OUTOFMEMORY;
}

// The bitmap resource as 0xAARRGGBB pixels, rows from the top; null when it cannot be read.
KxComBitmap* LoadComBitmap(UINT id) {
    std::vector<BYTE> bytes;
    QImage image;
    if (!pf::LoadResourceData("BITMAP", id, bytes) ||
        !image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "BMP"))
        return nullptr;
    image = image.convertToFormat(QImage::Format_ARGB32);
    auto* bitmap = new KxComBitmap{image.width(), image.height(), {}};
    bitmap->pixels.resize(static_cast<size_t>(image.width()) * static_cast<size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(&bitmap->pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width())],
                    image.constScanLine(y), static_cast<size_t>(image.width()) * sizeof(uint32_t));
    return bitmap;
}

} // namespace

// IInstrument: the window as an instrument window. The running-object registration lasts while the
// window exists.
class KxStopWatchInstrumentInner final : public KxUnknownInner<IInstrument> {
public:
    explicit KxStopWatchInstrumentInner(KxStopWatchOuter& owner) : KxUnknownInner(&owner), m_owner(owner) {}

    HRESULT Activate() override {
        if (!m_window) return S_OK;
        if (m_window->isMinimized()) m_window->showNormal();
        m_window->raise();
        m_window->activateWindow();
        // Without a window manager the request above, made at the time of the program's last event,
        // loses to any newer change of the keyboard.
        pf::GiveKeyboard(*m_window);
        return S_OK;
    }
    // No caller reads the status; it is 0.
    HRESULT GetStatus(LONG* status) override {
        if (!status) return E_POINTER;
        *status = 0;
        return S_OK;
    }
    // Posted, so that the caller has its answer before the program ends.
    HRESULT Close() override {
        if (m_window) QMetaObject::invokeMethod(m_window.data(), &QWidget::close, Qt::QueuedConnection);
        return S_OK;
    }
    HRESULT Show(uint64_t owner) override {
        return pf::Guarded([&] {
            KxStopWatchDlg* window = m_window;
            if (!window) {
                window = new KxStopWatchDlg;
                window->SetDestroyedHandler([this] { OnWindowDestroyed(); });
                m_owner.SetWindow(window);
            }
            window->ShowWindow(owner);
            // Registered once: a second Show must not leave a registration that nothing revokes.
            if (!m_cookie) RegisterActiveObject(m_outer, CLSID_KxStopWatch, ACTIVEOBJECT_STRONG, &m_cookie);
            return S_OK;
        });
    }

    void SetWindow(KxStopWatchDlg* window) { m_window = window; }
    KxStopWatchDlg* GetWindow() const { return m_window; }

private:
    // The program has no other window: it ends with this one, whoever still holds the object.
    void OnWindowDestroyed() {
        const DWORD cookie = std::exchange(m_cookie, 0);
        m_owner.SetWindow(nullptr);
        // Last: the registration's reference may be the object's last, and this object goes with it.
        if (cookie) RevokeActiveObject(cookie, nullptr);
        KxQuit();
    }

    KxStopWatchOuter& m_owner;
    QPointer<KxStopWatchDlg> m_window;
    DWORD m_cookie = 0;
};

// IComponent: the stopwatch's name, tool tip, picture and language, as the main program's catalogue
// asks them.
class KxStopWatchComponentInner final : public KxUnknownInner<IComponent> {
public:
    explicit KxStopWatchComponentInner(KxStopWatchOuter& owner) : KxUnknownInner(&owner), m_owner(owner) {}

    HRESULT SetActivePart(LONG) override { return E_NOTIMPL; }
    HRESULT SetLanguage(LONG language) override {
        KxApp* app = AfxGetApp();
        KxLanguage* languages = app ? app->GetLanguage() : nullptr;
        if (!languages) return kLanguageNotSwitched;
        try {
            const char letter = static_cast<char>(language & 0xFF);
            // The window is told as every window of the program is.
            if (languages->SetLanguage(letter) && m_owner.GetWindow())
                pf::PostMessage(KxGetReceiver(m_owner.GetWindow()), RegisterWindowMessageA("KX_TRANSLATE"),
                                static_cast<unsigned char>(letter), 0);
        } catch (...) {
            return kLanguageNotSwitched;
        }
        return S_OK;
    }
    HRESULT SetUnits(LONG) override { return E_NOTIMPL; }
    HRESULT ShowHelp() override { return E_NOTIMPL; }
    HRESULT GetToolTipText(LONGARRAY*, BSTR* text) override {
        return pf::Guarded([&] {
            std::string tip;
            pf::LoadString(IDS_TOOLTIP, tip);
            return NewText(tip, text);
        });
    }
    HRESULT GetBitmap(KxComBitmap** bitmap) override {
        if (!bitmap) return E_POINTER;
        return pf::Guarded([&] {
            *bitmap = LoadComBitmap(IDB_STOPWATCH);
            return S_OK;
        });
    }
    HRESULT GetComponentName(BSTR* name) override { return NewText(kComponentName, name); }
    HRESULT GetCloseUpView(POINT3D*, POINT3D*, LONG*, LONG*) override { return E_NOTIMPL; }
    HRESULT SetProperty(LONG, LONG) override { return E_NOTIMPL; }

private:
    KxStopWatchOuter& m_owner;
};

// IMenu: the Instruments menu the main program merges, and the command it belongs to.
class KxStopWatchMenuInner final : public KxUnknownInner<IMenu> {
public:
    explicit KxStopWatchMenuInner(KxStopWatchOuter& owner) : KxUnknownInner(&owner) {}

    HRESULT OnCommand(LONG, BSTR*) override { return S_OK; }
    HRESULT GetMenu(LONG kind, pf::Menu** menu) override {
        if (!menu) return E_POINTER;
        *menu = nullptr;
        if (kind != kInstrumentMenuKind) return S_OK;
        return pf::Guarded([&] {
            auto loaded = std::make_unique<pf::Menu>();
            if (pf::LoadMenu(IDR_INSTRUMENTS_MENU, *loaded)) *menu = loaded.release();
            return S_OK;
        });
    }
    HRESULT GetCommandBase(LONG* base) override {
        if (!base) return E_POINTER;
        *base = ID_INSTRUMENT_STOPWATCH;
        return S_OK;
    }
};

// IStopWatch: the window's buttons for a client. Without a window nothing happens, and the watch
// counts as running.
class KxStopWatchFunctionInner final : public KxUnknownInner<IStopWatch> {
public:
    explicit KxStopWatchFunctionInner(KxStopWatchOuter& owner) : KxUnknownInner(&owner) {}

    HRESULT ReservedA(LONG) override { return S_OK; }
    HRESULT StartStop() override {
        if (m_window) m_window->OnStartStop();
        return S_OK;
    }
    HRESULT StartStopEx(LONG) override { return StartStop(); }
    HRESULT Reset() override {
        if (m_window) m_window->OnReset();
        return S_OK;
    }
    HRESULT ReservedB(LONG) override { return S_OK; }
    HRESULT GetStopped(LONG* stopped) override {
        if (!stopped) return E_POINTER;
        *stopped = m_window && !m_window->IsRunning() ? 1 : 0;
        return S_OK;
    }
    HRESULT GetRunning(LONG* running) override {
        if (!running) return E_POINTER;
        *running = !m_window || m_window->IsRunning() ? 1 : 0;
        return S_OK;
    }
    HRESULT Toggle() override { return StartStop(); }

    void SetWindow(KxStopWatchDlg* window) { m_window = window; }

private:
    QPointer<KxStopWatchDlg> m_window;
};

KxStopWatchOuter::KxStopWatchOuter()
    : m_instrument(std::make_unique<KxStopWatchInstrumentInner>(*this)),
      m_component(std::make_unique<KxStopWatchComponentInner>(*this)),
      m_menu(std::make_unique<KxStopWatchMenuInner>(*this)),
      m_function(std::make_unique<KxStopWatchFunctionInner>(*this)) {
    // Each inner object took a reference; the object keeps only its creator's.
    for (int i = 0; i < 4; ++i)
        KxUnknown::Release();
}

KxStopWatchOuter::~KxStopWatchOuter() = default;

HRESULT KxStopWatchOuter::Create(IUnknown* outer, IUnknown** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    *object = new KxStopWatchOuter;
    return S_OK;
}

HRESULT KxStopWatchOuter::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IStopWatch)
        *object = static_cast<IStopWatch*>(m_function.get());
    else if (iid == IID_IComponent)
        *object = static_cast<IComponent*>(m_component.get());
    else if (iid == IID_IMenu)
        *object = static_cast<IMenu*>(m_menu.get());
    else if (iid == IID_IInstrument)
        *object = static_cast<IInstrument*>(m_instrument.get());
    else if (iid == IID_IUnknown)
        *object = static_cast<INondelegatingUnknown*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

void KxStopWatchOuter::SetWindow(KxStopWatchDlg* window) {
    m_instrument->SetWindow(window);
    m_function->SetWindow(window);
}

KxStopWatchDlg* KxStopWatchOuter::GetWindow() const {
    return m_instrument->GetWindow();
}
