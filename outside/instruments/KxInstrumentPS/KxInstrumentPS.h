// The interface-proxy library of the interfaces that cross between Quor and the instrument
// programs: IInstrument, IInstrument2, IStopWatch, IKxDataTable and ISerialize2, and IComponent and
// IMenu as an instrument program's object answers them. Each marshaler packs a call's arguments on the
// client's side and unpacks them on the server's (platform/comremote.h); menus and pictures cross as
// data.
#pragma once

#include "platform/comremote.h"

inline constexpr CLSID CLSID_KxInstrumentPS = pf::MakeGuid("{9D4B6E10-2C3A-4F58-8B71-6E0D2F4A3C91}");

namespace kxps {
const pf::rpc::Marshaler& InstrumentMarshaler();
const pf::rpc::Marshaler& Instrument2Marshaler();
const pf::rpc::Marshaler& StopWatchMarshaler();
const pf::rpc::Marshaler& DataTableMarshaler();
const pf::rpc::Marshaler& SerializeMarshaler();
const pf::rpc::Marshaler& ComponentMarshaler();
const pf::rpc::Marshaler& MenuMarshaler();
} // namespace kxps
