// Proxies and stubs of IInstrument, IInstrument2, IStopWatch, IKxDataTable and ISerialize2. Method numbers
// are the interfaces' table slots (3 is the first after IUnknown's). A number a caller passes to be written
// (an out-value) crosses both ways, so that a method that leaves it alone leaves it as the caller had it.
#include "KxInstrumentPS.h"
#include "KxMarshalData.h"

#include "contracts/KxInstrumentInterfaces.h"

namespace {

using kxps::NoArguments;
using kxps::OneLong;
using kxps::OutLong;
using pf::rpc::Reader;
using pf::rpc::Writer;

// Holds the four methods that IInstrument and IInstrument2 share in slots 3 to 6, so both proxies
// send the same numbers for them. The base class depends on the template parameter, so its members
// are found only through this->.
template <class Interface> class InstrumentProxy : public kxps::Proxy<Interface> {
public:
    InstrumentProxy(pf::rpc::ProxyHost& host, REFIID iid) : kxps::Proxy<Interface>(host, iid) {}

    HRESULT Activate() override { return this->Call(3, Writer()); }
    HRESULT GetStatus(LONG* status) override { return this->CallFor(4, status); }
    HRESULT Close() override { return this->Call(5, Writer()); }
    HRESULT Show(uint64_t owner) override {
        Writer arguments;
        arguments.U64(owner);
        return this->Call(6, arguments);
    }
};

// Adds nothing but the interface id; the shared methods are all that IInstrument has.
class Instrument1Proxy final : public InstrumentProxy<IInstrument> {
public:
    explicit Instrument1Proxy(pf::rpc::ProxyHost& host) : InstrumentProxy(host, IID_IInstrument) {}
};

// Continues the numbering after the shared slots, with 7 and 8. InvokeInstrument2 handles these
// two itself and passes the rest on. The base is a concrete class here, so Call needs no this->.
class Instrument2Proxy final : public InstrumentProxy<IInstrument2> {
public:
    explicit Instrument2Proxy(pf::rpc::ProxyHost& host) : InstrumentProxy(host, IID_IInstrument2) {}

    HRESULT SetSource(BSTR source) override {
        Writer arguments;
        arguments.Bstr(source);
        return Call(7, arguments);
    }
    HRESULT SetMode(LONG mode) override { return CallWith(8, mode); }
};

// Slots 3 to 10 run without a gap. The two Reserved methods are forwarded like the others, and
// they hold slots 3 and 7, so removing one would shift the numbers after it.
class StopWatchProxy final : public kxps::Proxy<IStopWatch> {
public:
    explicit StopWatchProxy(pf::rpc::ProxyHost& host) : Proxy(host, IID_IStopWatch) {}

    HRESULT ReservedA(LONG value) override { return CallWith(3, value); }
    HRESULT StartStop() override { return Call(4, Writer()); }
    HRESULT StartStopEx(LONG value) override { return CallWith(5, value); }
    HRESULT Reset() override { return Call(6, Writer()); }
    HRESULT ReservedB(LONG value) override { return CallWith(7, value); }
    HRESULT GetStopped(LONG* stopped) override { return CallFor(8, stopped); }
    HRESULT GetRunning(LONG* running) override { return CallFor(9, running); }
    HRESULT Toggle() override { return Call(10, Writer()); }
};

// Neither method has arguments or out-values, so the HRESULT is the whole answer.
class DataTableProxy final : public kxps::Proxy<IKxDataTable> {
public:
    explicit DataTableProxy(pf::rpc::ProxyHost& host) : Proxy(host, IID_IKxDataTable) {}

    HRESULT Activate() override { return Call(3, Writer()); }
    HRESULT QueryClose() override { return Call(4, Writer()); }
};

// SaveState and LoadState both send a path, but only SaveState adds flags after it.
// InvokeSerialize relies on that difference when it reads the two with one piece of code.
class SerializeProxy final : public kxps::Proxy<ISerialize2> {
public:
    explicit SerializeProxy(pf::rpc::ProxyHost& host) : Proxy(host, IID_ISerialize2) {}

    HRESULT SaveState(BSTR path, LONG flags) override {
        Writer arguments;
        arguments.Bstr(path);
        arguments.Long(flags);
        return Call(3, arguments);
    }
    HRESULT IsModified(LONG* modified) override { return CallFor(4, modified); }
    HRESULT LoadState(BSTR path) override {
        Writer arguments;
        arguments.Bstr(path);
        return Call(5, arguments);
    }
};

// Takes a typed pointer, not void*, so that each caller first casts to the interface its object
// was passed as. Both instrument stubs end up here for slots 3 to 6.
HRESULT InvokeInstrument(IInstrument* instrument, UINT method, Reader& in, Writer& out) {
    switch (method) {
    case 3:
        return NoArguments(in, [&] { return instrument->Activate(); });
    case 4:
        return OutLong(in, out, [&](LONG* status) { return instrument->GetStatus(status); });
    case 5:
        return NoArguments(in, [&] { return instrument->Close(); });
    case 6: {
        uint64_t owner = 0;
        // The End() check refuses a message that carries more than the owner, before the
        // instrument is called.
        if (!in.U64(owner) || !in.End()) return RPC_E_INVALID_DATA;
        return instrument->Show(owner);
    }
    default:
        return RPC_E_INVALIDMETHOD;
    }
}

HRESULT InvokeInstrument1(void* object, UINT method, Reader& in, Writer& out) {
    return InvokeInstrument(static_cast<IInstrument*>(object), method, in, out);
}

// The cast goes to IInstrument2 first, and the compiler then converts that pointer to IInstrument
// for the shared methods. Casting the void* straight to IInstrument would skip that conversion.
HRESULT InvokeInstrument2(void* object, UINT method, Reader& in, Writer& out) {
    auto* instrument = static_cast<IInstrument2*>(object);
    switch (method) {
    case 7: {
        // Null until the string is read, so it can be freed on the refused route whether or not
        // reading got that far; SysFreeString accepts null.
        BSTR source = nullptr;
        if (!in.Bstr(&source) || !in.End()) {
            SysFreeString(source);
            return RPC_E_INVALID_DATA;
        }
        const HRESULT hr = instrument->SetSource(source);
        // The string belongs to the stub and is valid for the instrument only during SetSource.
        SysFreeString(source);
        return hr;
    }
    case 8:
        return OneLong(in, [&](LONG mode) { return instrument->SetMode(mode); });
    default:
        // Slots 3 to 6 are answered by the shared stub. An unknown number such as 9 also goes
        // there and comes back as RPC_E_INVALIDMETHOD.
        return InvokeInstrument(instrument, method, in, out);
    }
}

// The cases follow the proxy's numbers one for one. The helper chosen must fit the proxy's call:
// NoArguments for Call with an empty Writer, OneLong for CallWith and OutLong for CallFor.
HRESULT InvokeStopWatch(void* object, UINT method, Reader& in, Writer& out) {
    auto* watch = static_cast<IStopWatch*>(object);
    switch (method) {
    case 3:
        return OneLong(in, [&](LONG value) { return watch->ReservedA(value); });
    case 4:
        return NoArguments(in, [&] { return watch->StartStop(); });
    case 5:
        return OneLong(in, [&](LONG value) { return watch->StartStopEx(value); });
    case 6:
        return NoArguments(in, [&] { return watch->Reset(); });
    case 7:
        return OneLong(in, [&](LONG value) { return watch->ReservedB(value); });
    case 8:
        return OutLong(in, out, [&](LONG* stopped) { return watch->GetStopped(stopped); });
    case 9:
        return OutLong(in, out, [&](LONG* running) { return watch->GetRunning(running); });
    case 10:
        return NoArguments(in, [&] { return watch->Toggle(); });
    default:
        return RPC_E_INVALIDMETHOD;
    }
}

// The Writer has no name because nothing is written to the reply, but the signature must stay that
// of the other stubs for the marshaler to take it.
HRESULT InvokeDataTable(void* object, UINT method, Reader& in, Writer&) {
    auto* table = static_cast<IKxDataTable*>(object);
    switch (method) {
    case 3:
        return NoArguments(in, [&] { return table->Activate(); });
    case 4:
        return NoArguments(in, [&] { return table->QueryClose(); });
    default:
        return RPC_E_INVALIDMETHOD;
    }
}

HRESULT InvokeSerialize(void* object, UINT method, Reader& in, Writer& out) {
    auto* state = static_cast<ISerialize2*>(object);
    if (method == 4) return OutLong(in, out, [&](LONG* modified) { return state->IsModified(modified); });
    // Unknown numbers are refused before any argument is read, so from here on the method is
    // either 3 (SaveState) or 5 (LoadState).
    if (method != 3 && method != 5) return RPC_E_INVALIDMETHOD;
    BSTR path = nullptr;
    LONG flags = 0;
    // For method 5 the middle test is true at once, so no flags are read and End() must follow the
    // path directly. For method 3 the flags are read first. Reading them for method 5 would fail,
    // as LoadState does not send any.
    const bool read = in.Bstr(&path) && (method == 5 || in.Long(flags)) && in.End();
    HRESULT hr = RPC_E_INVALID_DATA;
    if (read) hr = method == 3 ? state->SaveState(path, flags) : state->LoadState(path);
    // Reached on success and failure alike, so the path is freed once on every route, even when it
    // was never read and is still null.
    SysFreeString(path);
    return hr;
}

} // namespace

// Built on first use and then shared. The proxy and the stub named here must be a pair, because
// the method numbers and the argument order are agreed only between those two.
const pf::rpc::Marshaler& kxps::InstrumentMarshaler() {
    static const pf::rpc::Marshaler marshaler{IID_IInstrument, &CreateProxy<Instrument1Proxy>,
                                              &InvokeInstrument1};
    return marshaler;
}

// Needs InvokeInstrument2, not the shared stub, or slots 7 and 8 would be refused.
const pf::rpc::Marshaler& kxps::Instrument2Marshaler() {
    static const pf::rpc::Marshaler marshaler{IID_IInstrument2, &CreateProxy<Instrument2Proxy>,
                                              &InvokeInstrument2};
    return marshaler;
}

// Pairs StopWatchProxy with InvokeStopWatch under one interface id, in one object that every call
// returns.
const pf::rpc::Marshaler& kxps::StopWatchMarshaler() {
    static const pf::rpc::Marshaler marshaler{IID_IStopWatch, &CreateProxy<StopWatchProxy>, &InvokeStopWatch};
    return marshaler;
}

// The stub ignores its Writer, yet it is registered through the same function type as the rest.
const pf::rpc::Marshaler& kxps::DataTableMarshaler() {
    static const pf::rpc::Marshaler marshaler{IID_IKxDataTable, &CreateProxy<DataTableProxy>,
                                              &InvokeDataTable};
    return marshaler;
}

// The pair must agree that flags follow the path for method 3 and are left out for method 5.
const pf::rpc::Marshaler& kxps::SerializeMarshaler() {
    static const pf::rpc::Marshaler marshaler{IID_ISerialize2, &CreateProxy<SerializeProxy>,
                                              &InvokeSerialize};
    return marshaler;
}
