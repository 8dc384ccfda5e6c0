// A test's model inside a real module COM object, so that every call between test components goes
// through the interfaces and proxies as it does between modules.
#pragma once

#include "framework/module/KxComBase.h"

#include <utility>

namespace comtest {

// The model the next module COM object takes as its equipment: the object's factory hands it over.
inline KxEquipment* g_pendingModel = nullptr;

inline KxEquipment* TakePendingModel() {
    return std::exchange(g_pendingModel, nullptr);
}

// Puts model inside a new module COM object; the proxy holds the only reference.
inline KxCOMObject MakeComponent(KxEquipment* model) {
    g_pendingModel = model;
    auto* object = new KxComBase(&TakePendingModel);
    KxCOMObject component(static_cast<IComponent*>(object));
    object->Release();
    return component;
}

// A model and its component, owned by the component's proxy.
template <class Model> struct InProcess {
    Model* model = nullptr;
    KxCOMObject component;
};

template <class Model, class... Args> InProcess<Model> Make(Args&&... args) {
    auto* model = new Model(std::forward<Args>(args)...);
    return {model, MakeComponent(model)};
}

} // namespace comtest
