// Text forms of the proxy's values, so that tables of calls can state inputs and results briefly.
#pragma once

#include "framework/com/KxCOMObject.h"
#include "testsupport/FakeComponent.h"

#include <sstream>
#include <string>

namespace proxytest {

inline KxUIntArray Path(std::initializer_list<UINT> values) {
    KxUIntArray path;
    path.assign(values);
    return path;
}

inline KxVector Vector(std::initializer_list<double> values) {
    KxVector vector;
    vector.assign(values);
    return vector;
}

inline void Put(std::ostream& out, int value) {
    out << value;
}
inline void Put(std::ostream& out, double value) {
    out << value;
}
// Without this overload a bool would be promoted to int and print as 0 or 1.
inline void Put(std::ostream& out, bool value) {
    out << (value ? "true" : "false");
}
inline void Put(std::ostream& out, const std::string& text) {
    out << text;
}
// Needed for literals: a char pointer converts to bool more readily than to std::string, so a text
// would come out as true.
inline void Put(std::ostream& out, const char* text) {
    out << text;
}
inline void Put(std::ostream& out, const KxPoint3D& point) {
    out << '(' << point.x << ',' << point.y << ',' << point.z << ',' << point.w << ')';
}
inline void Put(std::ostream& out, const RECT4& rect) {
    out << '(' << rect.left << ',' << rect.top << ',' << rect.right << ',' << rect.bottom << ')';
}
inline void Put(std::ostream& out, const KxCOMObject& proxy) {
    out << (proxy.GetUnknown() ? FakeComponent::NameOf(proxy.GetUnknown()) : "empty");
}
// Takes types with begin() and size(), so a vector of 1, 2 and 3 prints as [1,2,3] and an empty
// one as []. std::string and the proxy lists fit too, but their plain overloads win over a
// template.
template <class Values> void Put(std::ostream& out, const Values& values) requires requires {
    values.begin();
    values.size();
}
{
    out << '[';
    for (size_t i = 0; i < values.size(); ++i)
        out << (i ? "," : "") << values[i];
    out << ']';
}
inline void Put(std::ostream& out, const std::vector<KxCOMObject>& proxies) {
    for (size_t i = 0; i < proxies.size(); ++i) {
        out << (i ? "," : "");
        Put(out, proxies[i]);
    }
}

// The values as text, separated by blanks.
template <class... Values> std::string Out(const Values&... values) {
    std::ostringstream out;
    // The fold below runs left to right, so first is true only for the first value: Out(1, true)
    // gives "1 true".
    bool first = true;
    ((out << (first ? "" : " "), Put(out, values), first = false), ...);
    return out.str();
}

} // namespace proxytest
