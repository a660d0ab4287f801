// Plays the CAD host: loads the module at run time, sends it messages and unloads it. It does not link the library.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#define HOST_API extern "C" __declspec(dllexport)
#else
#include <dlfcn.h>
#define HOST_API extern "C" __attribute__((visibility("default")))
#endif

namespace {

// One log for both sides: the test writes each message it sends, and the exported functions below
// add the calls the module makes in between.
std::vector<std::wstring> gCalls;
// Its address stands for the application: the entry point gets it, and hmrxRegisterAppMDIAware
// compares what comes back with it.
int gApplication;

#ifdef _WIN32
HMODULE load() { return LoadLibraryA(MODULE_NAME); }
void* exportOf(HMODULE module, const char* name) { return reinterpret_cast<void*>(GetProcAddress(module, name)); }
void unload(HMODULE module) { FreeLibrary(module); }
bool isLoaded() { return GetModuleHandleA(MODULE_NAME); }
#else
void* load() { return dlopen(MODULE_PATH, RTLD_NOW); }
void* exportOf(void* module, const char* name) { return dlsym(module, name); }
void unload(void* module) { dlclose(module); }
// RTLD_NOLOAD loads nothing: dlopen gives null here unless the module is already resident.
bool isLoaded() { return dlopen(MODULE_PATH, RTLD_NOW | RTLD_NOLOAD); }
#endif

TEST(Module, RegistersOnceInitialisedAndUnloads) {
    // Were the module resident already, unload() would merely drop one reference and the last
    // check would fail.
    ASSERT_FALSE(isLoaded());
    const auto module = load();
    ASSERT_NE(module, nullptr);
    auto* entryPoint = reinterpret_cast<int (*)(int, void*)>(exportOf(module, "hmrxEntryPoint"));
    ASSERT_NE(entryPoint, nullptr);

    for (const int message : {0, 1, 2, 3, -1}) {
        // Logged before the call, so whatever the module registers while it handles 1 stands
        // between "1" and "2".
        gCalls.push_back(std::to_wstring(message));
        EXPECT_EQ(entryPoint(message, &gApplication), 0);
    }
    unload(module);
    EXPECT_THAT(gCalls,
                testing::ElementsAre(L"0", L"1", L"service Kavendrell50", L"several documents", L"2", L"3", L"-1"));
    EXPECT_FALSE(isLoaded());
}

#ifdef _WIN32
TEST(Module, CarriesItsRegistrarScript) {
    const HMODULE module = LoadLibraryA("Kavendrell50.kfx");
    const HRSRC resource = FindResourceExA(module, "REGISTRY", MAKEINTRESOURCEA(12000), 1033);
    ASSERT_NE(resource, nullptr);
    // A resource has its own length and no closing zero to rely on. The text is copied because
    // unload() takes the memory away.
    const std::string script(static_cast<const char*>(LockResource(LoadResource(module, resource))),
                             SizeofResource(module, resource));
    unload(module);

    std::ostringstream source;
    // Binary mode leaves line ends alone, so the comparison is byte for byte.
    source << std::ifstream(REGISTRAR_SCRIPT, std::ios::binary).rdbuf();
    EXPECT_EQ(script, source.str());
    EXPECT_THAT(script, testing::HasSubstr("val 'LOADER' = s 'Kavendrell50%DEBUG%.kfx'"));
}
#endif

}  // namespace

// Stands outside the unnamed namespace, where names have internal linkage and could not be
// exported to the module.
HOST_API void* hmrxRegisterService(const wchar_t* name) {
    gCalls.push_back(L"service " + std::wstring(name));
    return nullptr;
}

HOST_API bool hmrxRegisterAppMDIAware(void* applicationId) {
    gCalls.push_back(applicationId == &gApplication ? L"several documents" : L"another application");
    return false;
}
