// The host's functions. They are looked up in the running process, and do nothing where there is no host.
#pragma once

namespace Trivolex::host {

void hmrxRegisterService(const wchar_t* name);
/// Declares that the module can serve several open documents.
void hmrxRegisterAppMDIAware(void* applicationId);

}  // namespace Trivolex::host
