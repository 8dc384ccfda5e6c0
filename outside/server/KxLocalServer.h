// What the stand-ins for the outside server programs share: their classes' registration as local
// servers with the component categories each implements, the class objects they serve, and the count
// of live objects that decides when a program may end.
#pragma once

#include "platform/categories.h"

#include <functional>
#include <string>
#include <vector>

struct KxServedClass {
    const char* progId;
    CLSID clsid;
    // The component categories the class implements, with their descriptions.
    std::vector<CATEGORYINFO> categories;
    // A new object with one reference; null when it cannot be made.
    std::function<IUnknown*()> create;
};

// Writes "CLSID\{clsid}" (with LocalServer32 = programPath and ProgID) and "<progId>\CLSID" under
// HKEY_CLASSES_ROOT for each class and registers its categories; false when a write failed.
bool KxRegisterServedClasses(const std::vector<KxServedClass>& classes, const std::string& programPath);
// Removes what KxRegisterServedClasses wrote; the categories themselves stay for other classes.
bool KxUnregisterServedClasses(const std::vector<KxServedClass>& classes);

// Serves the classes to clients until KxStopServing; the table must outlive the serving.
void KxServeClasses(const std::vector<KxServedClass>& classes);
void KxStopServing();

// Live objects of the program: each object counts itself while it exists. When the count falls to
// 0, the idle handler runs (on the thread of the last release).
void KxObjectCreated();
void KxObjectDestroyed();
int KxLiveObjects();
void KxSetIdleHandler(std::function<void()> handler);

// The absolute path of the running program.
std::string KxProgramPath();
