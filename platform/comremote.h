// Calls that cross to another process: to a local server (a program registered under
// "CLSID\{clsid}\LocalServer32") or to a running object registered by another process.
//
// Only the interfaces that really cross a process have a marshaler: one proxy (the client's object
// that packs each call) and one stub (the server's code that unpacks it and calls the object). The
// platform marshals IClassFactory itself; the marshalers of every other interface come from an
// interface-proxy library, an in-process server registered under "Interface\{iid}\ProxyStubClsid32"
// whose class object answers IProxyStubFactory. An interface without a marshaler is not answered
// across a process (E_NOINTERFACE), whatever the object answers at home.
//
// Arguments and results cross as data (Writer, Reader): numbers, texts, records and lists, menus and
// pictures; interface pointers only where a marshaler writes them (IClassFactory::CreateInstance).
// Everything read from a socket is bounded and checked before use. A call to a peer that died gives
// RPC_E_DISCONNECTED at once; a peer that does not answer gives RPC_E_TIMEOUT after the call timeout.
#pragma once

#include "platform/bstr.h"
#include "platform/com.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The peer process went away, or the connection broke.
constexpr HRESULT RPC_E_DISCONNECTED = static_cast<HRESULT>(0x80010108u);
// The peer did not answer within the call timeout.
constexpr HRESULT RPC_E_TIMEOUT = static_cast<HRESULT>(0x8001011Fu);
// A call or a reply whose data is malformed, too large or not what the method takes.
constexpr HRESULT RPC_E_INVALID_DATA = static_cast<HRESULT>(0x8001000Fu);
// A method number the interface does not have.
constexpr HRESULT RPC_E_INVALIDMETHOD = static_cast<HRESULT>(0x80010104u);
// The object the call names is no longer exported to the caller.
constexpr HRESULT CO_E_OBJNOTCONNECTED = static_cast<HRESULT>(0x800401FDu);
// The server program could not be started, or ended before it registered its class.
constexpr HRESULT CO_E_SERVER_EXEC_FAILURE = static_cast<HRESULT>(0x80080005u);
// Another process already serves that class.
constexpr HRESULT CO_E_OBJISREG = static_cast<HRESULT>(0x800401FBu);

namespace pf::rpc {

// The largest call or reply, in bytes.
inline constexpr size_t kMaxMessage = 1 << 20;
// The longest text that crosses.
inline constexpr size_t kMaxText = 64 * 1024;

class ObjectExporter;
class ObjectImporter;

// Packs values little-endian. A value that cannot be packed (a text too long, an interface without
// an exporter) marks the writer failed.
class PF_API Writer {
public:
    Writer() = default;
    explicit Writer(ObjectExporter* exporter) : m_exporter(exporter) {}

    void U8(uint8_t value);
    void Long(LONG value);
    void ULong(ULONG value);
    void U64(uint64_t value);
    void Double(double value);
    void Guid(REFGUID value);
    void Text(std::string_view text);
    // A null BSTR and an empty one cross alike, as the empty text.
    void Bstr(BSTR text);
    // An interface pointer of the server's, with one reference for the peer; null crosses as null.
    void Interface(IUnknown* object, REFIID iid);

    bool Failed() const { return m_failed; }
    const std::vector<char>& Bytes() const { return m_bytes; }

private:
    void Put(uint64_t value, int bytes);

    std::vector<char> m_bytes;
    ObjectExporter* m_exporter = nullptr;
    bool m_failed = false;
};

// Unpacks what a Writer packed. Every read checks what remains; once one fails, all that follow fail.
class PF_API Reader {
public:
    Reader(const char* data, size_t size, ObjectImporter* importer = nullptr)
        : m_data(data), m_size(size), m_importer(importer) {}

    bool U8(uint8_t& value);
    bool Long(LONG& value);
    bool ULong(ULONG& value);
    bool U64(uint64_t& value);
    bool Double(double& value);
    bool Guid(GUID& value);
    // At most maxLength bytes (and never more than kMaxText).
    bool Text(std::string& text, size_t maxLength = kMaxText);
    // A new BSTR for the caller; an empty text gives null.
    bool Bstr(BSTR* text, size_t maxLength = kMaxText);
    // A count of items of at least itemBytes bytes each: no more than maxCount, and no more than the
    // bytes left can hold.
    bool Count(ULONG& count, ULONG maxCount, size_t itemBytes);
    // The peer's object as a proxy of iid, with a reference for the caller; null when it sent null.
    bool Interface(REFIID iid, void** object);

    // True when every read succeeded and nothing is left over.
    bool End() const { return !m_failed && m_position == m_size; }
    bool Failed() const { return m_failed; }
    size_t Remaining() const { return m_failed ? 0 : m_size - m_position; }

private:
    bool Take(size_t bytes, const char*& at);
    bool Get(uint64_t& value, int bytes);

    const char* m_data;
    size_t m_size;
    size_t m_position = 0;
    ObjectImporter* m_importer;
    bool m_failed = false;
};

// The server side of a connection: exports an object to the peer.
class ObjectExporter {
public:
    // The id under which the peer reaches the object, with one more reference held for it.
    virtual bool Export(IUnknown* object, uint64_t& id) = 0;

protected:
    ~ObjectExporter() = default;
};

// The client side of a connection: the proxy of an object the peer exported.
class ObjectImporter {
public:
    virtual HRESULT Import(uint64_t id, REFIID iid, void** object) = 0;

protected:
    ~ObjectImporter() = default;
};

// What every proxy of one remote object shares: the object's identity and its connection.
class ProxyHost {
public:
    // The remote object's IUnknown methods, which every proxy of it answers.
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    // Calls method of interface iid with the packed arguments and waits for the reply. When the
    // reply carries results, `results` reads them and must take them exactly. The method's HRESULT,
    // or RPC_E_DISCONNECTED, RPC_E_TIMEOUT or RPC_E_INVALID_DATA when the call did not complete.
    virtual HRESULT Call(REFIID iid, UINT method, const Writer& arguments,
                         const std::function<bool(Reader&)>& results) = 0;

protected:
    ~ProxyHost() = default;
};

// One interface proxy; its host owns it and deletes it with the remote object's last reference.
class Proxy {
public:
    virtual ~Proxy() = default;
    // The pointer handed out for the proxy's interface.
    virtual IUnknown* Interface() = 0;
};

// The base of a proxy of Interface: the IUnknown methods go to the host.
template <class Interface_> class InterfaceProxy : public Proxy, public Interface_ {
public:
    InterfaceProxy(ProxyHost& host, REFIID iid) : m_host(host), m_iid(iid) {}

    IUnknown* Interface() override { return static_cast<Interface_*>(this); }
    HRESULT QueryInterface(REFIID iid, void** object) override { return m_host.QueryInterface(iid, object); }
    ULONG AddRef() override { return m_host.AddRef(); }
    ULONG Release() override { return m_host.Release(); }

protected:
    HRESULT Call(UINT method, const Writer& arguments, const std::function<bool(Reader&)>& results = {}) {
        return m_host.Call(m_iid, method, arguments, results);
    }

private:
    ProxyHost& m_host;
    const IID m_iid;
};

// The proxy and the stub of one interface. invoke unpacks the arguments of method (3 and up: the
// interface's own methods in table order), calls it on object (the pointer QueryInterface gave for
// the interface) and packs its results: RPC_E_INVALID_DATA without calling when the arguments are
// not exactly what the method takes, RPC_E_INVALIDMETHOD for a method the interface lacks.
struct Marshaler {
    IID iid;
    std::unique_ptr<Proxy> (*createProxy)(ProxyHost& host);
    HRESULT (*invoke)(void* object, UINT method, Reader& arguments, Writer& results);
};

// The time a call waits for its reply, and a server for a request begun or for the first request
// of a client that holds none of its objects (10 s unless set); for tests of a peer that does not
// answer.
PF_API void SetCallTimeout(int milliseconds);

} // namespace pf::rpc

// Answered by the class object of an interface-proxy library.
struct PF_API IProxyStubFactory : IUnknown {
    // The marshaler of iid, alive as long as the library; E_NOINTERFACE for an iid it does not marshal.
    virtual HRESULT GetMarshaler(REFIID iid, const pf::rpc::Marshaler** marshaler) = 0;
};
inline constexpr IID IID_IProxyStubFactory = pf::MakeGuid("{6E1C3B52-0F4A-4D6B-9A2E-7C3D5B8F1A60}");
