// Stand-in for the outside analog-output dialog library: its seven entry points show nothing. Each
// call is remembered, and KxD723DlgServerSimLastCall tells which entry point ran last and with what.
#include <cstring>
#include <mutex>
#include <string>

namespace {
std::mutex g_mutex;
std::string g_lastEntryPoint;
int g_lastValue = 0;

void Remember(const char* entryPoint, int value) {
    std::lock_guard lock(g_mutex);
    g_lastEntryPoint = entryPoint;
    g_lastValue = value;
}
} // namespace

#define KX_EXPORT extern "C" __attribute__((visibility("default")))

KX_EXPORT void StartAnalogOutputDlg(int value) {
    Remember("StartAnalogOutputDlg", value);
}
KX_EXPORT void StartOffsetsDlg(int value) {
    Remember("StartOffsetsDlg", value);
}
KX_EXPORT void StartAnalogOutputSettings(int value) {
    Remember("StartAnalogOutputSettings", value);
}
KX_EXPORT void StartAnalogInputSettings(int value) {
    Remember("StartAnalogInputSettings", value);
}
KX_EXPORT void StartInterfaceDlg(int value) {
    Remember("StartInterfaceDlg", value);
}
KX_EXPORT void UpdateLanguage(int value) {
    Remember("UpdateLanguage", value);
}
KX_EXPORT void DestroyDialogDLL() {
    Remember("DestroyDialogDLL", 0);
}

// The entry point called last (empty before any) into name, truncated to size, and its argument.
KX_EXPORT void KxD723DlgServerSimLastCall(char* name, int size, int* value) {
    std::lock_guard lock(g_mutex);
    if (name && size > 0) {
        std::strncpy(name, g_lastEntryPoint.c_str(), static_cast<size_t>(size) - 1);
        name[size - 1] = '\0';
    }
    if (value) *value = g_lastValue;
}
