#include "host/host.h"

#ifdef _WIN32
#include <windows.h>
// Only after windows.h:
#include <tlhelp32.h>
#else
#include <dlfcn.h>
#endif

namespace Trivolex::host {
namespace {

/// What the program or any library in it exports under this name, or null.
void* findExport(const char* name) {
#ifdef _WIN32
    const HANDLE modules = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
    if (modules == INVALID_HANDLE_VALUE) return nullptr;
    MODULEENTRY32 entry{};
    entry.dwSize = sizeof entry;
    FARPROC found = nullptr;
    for (BOOL more = Module32First(modules, &entry); more && !found; more = Module32Next(modules, &entry))
        found = GetProcAddress(entry.hModule, name);
    CloseHandle(modules);
    return reinterpret_cast<void*>(found);
#else
    return dlsym(RTLD_DEFAULT, name);
#endif
}

template <class Function>
void callIfPresent(const char* name, auto argument) {
    if (void* address = findExport(name)) reinterpret_cast<Function*>(address)(argument);
}

}  // namespace

void hmrxRegisterService(const wchar_t* name) { callIfPresent<void*(const wchar_t*)>("hmrxRegisterService", name); }

void hmrxRegisterAppMDIAware(void* applicationId) {
    callIfPresent<bool(void*)>("hmrxRegisterAppMDIAware", applicationId);
}

}  // namespace Trivolex::host
