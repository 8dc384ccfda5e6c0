// One object of the stand-in program: an instrument (IInstrument2, IComponent, IMenu, and
// ISerialize2, and IKxDataTable for the data table) with a small window that shows which instrument it is and
// what the main program sent it; or a catalogue entry, which answers only IComponent and IMenu. Everything
// runs on the program's user-interface thread.
#pragma once

#include "KxSimInstruments.h"
#include "contracts/KxInstrumentInterfaces.h"
#include "contracts/KxInterfaces.h"
#include "platform/refcounted.h"

#include <QPointer>

#include <string>

class QLabel;
class QWidget;

class KxSimInstrumentObject final
    : public pf::RefCounted<KxSimInstrumentObject, IInstrument2, IComponent, IMenu, ISerialize2> {
public:
    explicit KxSimInstrumentObject(const KxSimInstrument& instrument);

    // The number of instrument windows shown by the program.
    static int OpenWindows();

    HRESULT QueryInterface(REFIID iid, void** object) override;

    // IInstrument2
    HRESULT Activate() override;
    HRESULT GetStatus(LONG* status) override;
    HRESULT Close() override;
    HRESULT Show(uint64_t owner) override;
    HRESULT SetSource(BSTR source) override;
    HRESULT SetMode(LONG mode) override;

    // IComponent
    HRESULT SetActivePart(LONG) override { return E_NOTIMPL; }
    HRESULT SetLanguage(LONG language) override;
    HRESULT SetUnits(LONG) override { return E_NOTIMPL; }
    HRESULT ShowHelp() override { return E_NOTIMPL; }
    HRESULT GetToolTipText(LONGARRAY* path, BSTR* text) override;
    HRESULT GetBitmap(KxComBitmap** bitmap) override;
    HRESULT GetComponentName(BSTR* name) override;
    HRESULT GetCloseUpView(POINT3D*, POINT3D*, LONG*, LONG*) override { return E_NOTIMPL; }
    HRESULT SetProperty(LONG, LONG) override { return E_NOTIMPL; }

    // IMenu
    HRESULT OnCommand(LONG, BSTR*) override { return S_OK; }
    HRESULT GetMenu(LONG kind, pf::Menu** menu) override;
    HRESULT GetCommandBase(LONG* base) override;

    // ISerialize2: the settings sent since the state was last written are its changes.
    HRESULT SaveState(BSTR path, LONG flags) override;
    HRESULT IsModified(LONG* modified) override;
    // The state is not read back: the file's name shows in the title, so that it can be seen taken.
    HRESULT LoadState(BSTR path) override;

private:
    // IKxDataTable, which only the data table answers. Its Activate records a row, so it is an
    // object of its own beside IInstrument::Activate; it lives and counts as part of this one.
    class DataTable final : public IKxDataTable {
    public:
        explicit DataTable(KxSimInstrumentObject& owner) : m_owner(owner) {}
        HRESULT QueryInterface(REFIID iid, void** object) override {
            return m_owner.QueryInterface(iid, object);
        }
        ULONG AddRef() override { return m_owner.AddRef(); }
        ULONG Release() override { return m_owner.Release(); }
        HRESULT Activate() override;
        HRESULT QueryClose() override { return S_OK; }

    private:
        KxSimInstrumentObject& m_owner;
    };

    friend pf::RefCounted<KxSimInstrumentObject, IInstrument2, IComponent, IMenu, ISerialize2>;
    ~KxSimInstrumentObject();
    std::string ShownName() const;
    void ShowValues();
    void OnWindowDestroyed();

    const KxSimInstrument& m_instrument;
    QPointer<QWidget> m_window;
    QLabel* m_values = nullptr;
    DWORD m_cookie = 0;
    std::string m_source;
    LONG m_mode = -1;
    char m_language = '0';
    int m_rows = 0;
    std::string m_loaded;
    bool m_modified = false;
    DataTable m_table{*this};
};
