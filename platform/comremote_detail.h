// Internals of the calls between processes, shared by the object-layer sources of the platform
// library; not for use outside it.
#pragma once

#include "platform/comremote.h"

#include <string>
#include <sys/types.h>

namespace pf::detail {
// The marshaler of iid: the platform's own (IClassFactory) or an interface-proxy library's; null
// when the interface has none.
const rpc::Marshaler* FindMarshaler(REFIID iid);
const rpc::Marshaler& ClassFactoryMarshaler();
int CallTimeoutMs();

// The class object of a local server: its registration in this process, the running server's, or
// the one of the program "CLSID\{clsid}\LocalServer32" names, started for it.
HRESULT GetLocalServerClassObject(REFCLSID clsid, REFIID iid, void** object);
// A running object of clsid registered by another process of the user, as a proxy.
HRESULT GetRemoteActiveObject(REFCLSID clsid, IUnknown** object);

// Makes a running object of this process reachable from the others, until withdrawn.
void ExportRunningObject(IUnknown* object, REFCLSID clsid, DWORD cookie);
void WithdrawRunningObject(DWORD cookie);
// A class object this process registered and serves, with a reference; null when none.
IUnknown* FindRegisteredClassObject(REFCLSID clsid);

// Creates the message hub now, so that it outlives what is created after it and posts tasks to it.
void EnsureMessageHub();

// Starts a local server program detached from the caller, with the embedding switch; its process
// id, or 0 when it could not be started.
pid_t StartServerProgram(const std::string& path);
// True while that process exists.
bool ProcessExists(pid_t pid);
} // namespace pf::detail
