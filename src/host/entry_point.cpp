#include <trivolex/module.h>

#include "host/host.h"

int hmrxEntryPoint(int message, void* applicationId) {
    constexpr int kInitialise = 1;
    if (message == kInitialise) {
        Trivolex::host::hmrxRegisterService(L"Kavendrell50");
        Trivolex::host::hmrxRegisterAppMDIAware(applicationId);
    }
    return 0;
}
