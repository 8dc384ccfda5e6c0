/*
 * Acts as one instrument or catalogue entry towards its COM callers and shows in a small Qt window
 * what they sent. The KxSimInstrument record given at construction decides which interfaces,
 * texts, menu and colour the object answers with. The setters only store a value and call
 * ShowValues, which does nothing until Show has made the window. Show also registers the object as
 * active with a strong reference, so an open window keeps the object alive; closing the window
 * leads to OnWindowDestroyed, which gives that reference back.
 */
#include "KxSimInstrumentObject.h"

#include "outside/server/KxLocalServer.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/resources.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <string>

namespace {

constexpr int kPictureWidth = 16;
constexpr int kPictureHeight = 15;
constexpr uint32_t kMagenta = 0xFFFF00FF;
// Goes up when Show creates a window and down when that window is destroyed, so a hidden or
// minimized one still counts.
int g_openWindows = 0;

HRESULT NewText(const std::string& text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = SysAllocString(text.c_str());
    // An empty text is a success even if the allocation gave null; only a text with characters in
    // it can report a lack of memory.
    return *out || text.empty() ? S_OK : E_OUTOFMEMORY;
}

} // namespace

// The record is kept by reference and must outlive the object.
KxSimInstrumentObject::KxSimInstrumentObject(const KxSimInstrument& instrument) : m_instrument(instrument) {
    KxObjectCreated();
}

KxSimInstrumentObject::~KxSimInstrumentObject() {
    // Does nothing when the window has already gone. Otherwise the deletion runs
    // OnWindowDestroyed, which needs the members, so it must happen here and not after them.
    delete m_window.data();
    KxObjectDestroyed();
}

int KxSimInstrumentObject::OpenWindows() {
    return g_openWindows;
}

// IUnknown is answered through IComponent each time, and the data table forwards its own queries
// here, so all the interfaces share one identity. A catalogue entry is refused the instrument and
// state interfaces.
HRESULT KxSimInstrumentObject::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    const bool instrument = !m_instrument.catalogueEntry;
    if (iid == IID_IUnknown || iid == IID_IComponent)
        *object = static_cast<IComponent*>(this);
    else if (iid == IID_IMenu)
        *object = static_cast<IMenu*>(this);
    else if (instrument && (iid == IID_IInstrument || iid == IID_IInstrument2))
        *object = static_cast<IInstrument2*>(this);
    else if (instrument && iid == IID_ISerialize2)
        *object = static_cast<ISerialize2*>(this);
    else if (m_instrument.dataTable && iid == IID_IKxDataTable)
        *object = static_cast<IKxDataTable*>(&m_table);
    else
        return E_NOINTERFACE;
    // The data table passes its counting on to this object, so this one reference is right for
    // m_table as well.
    AddRef();
    return S_OK;
}

HRESULT KxSimInstrumentObject::Activate() {
    if (!m_window) return S_OK;
    if (m_window->isMinimized()) m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
    return S_OK;
}

HRESULT KxSimInstrumentObject::GetStatus(LONG* status) {
    if (!status) return E_POINTER;
    *status = 0;
    return S_OK;
}

// Posted, so that the caller has its answer before the window and perhaps the program go.
HRESULT KxSimInstrumentObject::Close() {
    // The window deletes itself on close, which then runs OnWindowDestroyed. Qt drops the queued
    // call if the window goes first.
    if (m_window) QMetaObject::invokeMethod(m_window.data(), &QWidget::close, Qt::QueuedConnection);
    return S_OK;
}

HRESULT KxSimInstrumentObject::Show(uint64_t) {
    return pf::Guarded([&] {
        // A window that was closed is made anew here, and one that is still open is used again.
        if (!m_window) {
            m_window = new QWidget;
            m_window->setAttribute(Qt::WA_DeleteOnClose);
            m_window->setObjectName(m_instrument.progId);
            auto* layout = new QVBoxLayout(m_window);
            m_values = new QLabel(m_window);
            layout->addWidget(m_values);
            QObject::connect(m_window, &QObject::destroyed, [this] { OnWindowDestroyed(); });
            ++g_openWindows;
        }
        // Fills the window before it appears, with settings that may have arrived while there was
        // none.
        ShowValues();
        m_window->show();
        // Registered once: a second Show must leave no registration that nothing revokes.
        if (!m_cookie)
            RegisterActiveObject(static_cast<IComponent*>(this), m_instrument.clsid, ACTIVEOBJECT_STRONG,
                                 &m_cookie);
        return S_OK;
    });
}

HRESULT KxSimInstrumentObject::SetSource(BSTR source) {
    m_source = source ? std::string(source) : std::string();
    m_modified = true;
    ShowValues();
    return S_OK;
}

HRESULT KxSimInstrumentObject::SetMode(LONG mode) {
    m_mode = mode;
    m_modified = true;
    ShowValues();
    return S_OK;
}

HRESULT KxSimInstrumentObject::SetLanguage(LONG language) {
    // Only the low byte counts: 70 is 'F', which selects the French name. Unlike the source and
    // the mode, the language is not saved and does not mark the state as modified.
    m_language = static_cast<char>(language & 0xFF);
    ShowValues();
    return S_OK;
}

HRESULT KxSimInstrumentObject::GetToolTipText(LONGARRAY*, BSTR* text) {
    return NewText(ShownName(), text);
}

// A square of the instrument's colour on the magenta that shows the button face.
HRESULT KxSimInstrumentObject::GetBitmap(KxComBitmap** bitmap) {
    if (!bitmap) return E_POINTER;
    return pf::Guarded([&] {
        auto* picture = new KxComBitmap{kPictureWidth, kPictureHeight, {}};
        picture->pixels.assign(kPictureWidth * kPictureHeight, kMagenta);
        // Leaves a border of two pixels: x runs from 2 to 13 and y from 2 to 12, so 12 by 11
        // pixels get the colour.
        for (int y = 2; y < kPictureHeight - 2; ++y)
            for (int x = 2; x < kPictureWidth - 2; ++x)
                picture->pixels[static_cast<size_t>(y * kPictureWidth + x)] = m_instrument.colour;
        *bitmap = picture;
        return S_OK;
    });
}

HRESULT KxSimInstrumentObject::GetComponentName(BSTR* name) {
    return NewText(m_instrument.progId, name);
}

HRESULT KxSimInstrumentObject::GetMenu(LONG kind, pf::Menu** menu) {
    if (!menu) return E_POINTER;
    *menu = nullptr;
    // Kind 0 gets no menu even if the record's own menuKind is 0, which the comparison alone would
    // let through.
    if (kind == 0 || kind != m_instrument.menuKind) return S_OK;
    return pf::Guarded([&] {
        pf::MenuItem item{m_instrument.itemText, m_instrument.itemId, MF_STRING, {}};
        // The pop-up holds its own copy of the item, and the new menu passes to the caller.
        pf::MenuItem popup{m_instrument.menuTitle, 0, MF_POPUP, {item}};
        *menu = new pf::Menu{{popup}};
        return S_OK;
    });
}

HRESULT KxSimInstrumentObject::GetCommandBase(LONG* base) {
    if (!base) return E_POINTER;
    *base = m_instrument.commandBase;
    return S_OK;
}

// Only a regular file is written, and it is opened without waiting: a named pipe or a device where
// the state goes would otherwise hold the program until its caller gave up on it.
HRESULT KxSimInstrumentObject::SaveState(BSTR path, LONG) {
    if (!path || !*path) return E_INVALIDARG;
    return pf::Guarded([&] {
        // Four lines: progId, source, mode and rows. With nothing sent yet, the source line is
        // empty, the mode is -1 and the rows are 0.
        const std::string state = std::string(m_instrument.progId) + '\n' + m_source + '\n' +
                                  std::to_string(m_mode) + '\n' + std::to_string(m_rows) + '\n';
        try {
            pf::File file(path, pf::File::modeWriteCreate);
            file.Write(state.data(), state.size());
            file.Close();
        } catch (const pf::FileException&) {
            // Returns before the flag is cleared, so after a failed save IsModified still reports
            // the changes.
            return E_FAIL;
        }
        m_modified = false;
        return S_OK;
    });
}

HRESULT KxSimInstrumentObject::LoadState(BSTR path) {
    if (!path || !*path) return E_INVALIDARG;
    return pf::Guarded([&] {
        const std::string file(path);
        // Keeps what follows the last slash: "/a/b.txt" gives "b.txt". Without a slash, npos + 1
        // wraps to 0 and the whole text is kept.
        m_loaded = file.substr(file.find_last_of('/') + 1);
        ShowValues();
        return S_OK;
    });
}

HRESULT KxSimInstrumentObject::IsModified(LONG* modified) {
    if (!modified) return E_POINTER;
    *modified = m_modified ? 1 : 0;
    return S_OK;
}

// Counts a row even while no window is open; the next Show displays the total.
HRESULT KxSimInstrumentObject::DataTable::Activate() {
    ++m_owner.m_rows;
    m_owner.ShowValues();
    return S_OK;
}

std::string KxSimInstrumentObject::ShownName() const {
    return m_language == 'F' ? m_instrument.frenchName : m_instrument.name;
}

// The title tells the instrument, its source and the rows it recorded; the window all it was sent.
void KxSimInstrumentObject::ShowValues() {
    if (!m_window) return;
    // Each part appears only if it has a value, for example "Name - Source (2 rows) [b.txt]".
    QString title = QString::fromStdString(ShownName());
    if (!m_source.empty()) title += QStringLiteral(" - ") + QString::fromStdString(m_source);
    if (m_rows > 0) title += QStringLiteral(" (%1 rows)").arg(m_rows);
    if (!m_loaded.empty()) title += QStringLiteral(" [%1]").arg(QString::fromStdString(m_loaded));
    m_window->setWindowTitle(title);
    // All four values go into a single arg call, which replaces the markers in one pass. In
    // chained calls, a source containing "%3" would be taken for a marker.
    QString values = QStringLiteral("%1\nSource: %2\nMode: %3\nLanguage: %4")
                         .arg(QString::fromUtf8(m_instrument.progId), QString::fromStdString(m_source),
                              QString::number(m_mode), QString(QChar::fromLatin1(m_language)));
    if (m_instrument.dataTable) values += QStringLiteral("\nRows: %1").arg(m_rows);
    m_values->setText(values);
}

// The registration's reference may be the object's last: it is revoked last of all. The window,
// still being destroyed, is let go of first.
void KxSimInstrumentObject::OnWindowDestroyed() {
    --g_openWindows;
    m_window = nullptr;
    m_values = nullptr;
    // The cookie is cleared before the revoke, because that call may delete this object and no
    // member may be touched after it. A cookie of 0 also lets a later Show register again.
    const DWORD cookie = std::exchange(m_cookie, 0);
    if (cookie) RevokeActiveObject(cookie, nullptr);
}
