// Entry routine of the module support library: hands the module to the host on attach and calls the
// module's exit function ("ExitModule", else "opcDLLExit") on detach.
#include "host/module_support.h"

typedef void (*ExitFunction)(HINSTANCE);

#if defined(_WIN32)

namespace {
ExitFunction exit_function = nullptr;
}

// The C runtime's start-up code links its thread-local support (a TLS directory whose callback runs at
// every thread attach and detach in the host's process) only for this pointer, and calls it only when
// it is set. The module has no thread-local data: it goes without.
extern "C" const PIMAGE_TLS_CALLBACK __dyn_tls_init_callback = nullptr;

extern "C" BOOL WINAPI DllMain(HINSTANCE hModule, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH: {
      InitLib(hModule);
      FARPROC found = GetProcAddress(hModule, "ExitModule");
      if (!found) found = GetProcAddress(hModule, "opcDLLExit");
      exit_function = reinterpret_cast<ExitFunction>(reinterpret_cast<void*>(found));
      break;
    }
    case DLL_PROCESS_DETACH:
      if (exit_function) exit_function(hModule);
      break;
    default: break;
  }
  return TRUE;
}

#else

#include <dlfcn.h>

namespace {
ExitFunction exit_function = nullptr;
HINSTANCE own_handle = nullptr;

// The handle of this very module. RTLD_DEFAULT would find another module's exports.
void* OwnHandle() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&OwnHandle), &info) || !info.dli_fname) return nullptr;
  void* handle = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  // The module is loaded already; drop the extra reference so unloading it still works.
  if (handle) dlclose(handle);
  return handle;
}

__attribute__((constructor)) void ProcessAttach() {
  void* handle = OwnHandle();
  own_handle = static_cast<HINSTANCE>(handle);
  InitLib(own_handle);
  if (!handle) return;
  void* found = dlsym(handle, "ExitModule");
  if (!found) found = dlsym(handle, "opcDLLExit");
  exit_function = reinterpret_cast<ExitFunction>(found);
}

__attribute__((destructor)) void ProcessDetach() {
  if (exit_function) exit_function(own_handle);
}
}  // namespace

#endif
