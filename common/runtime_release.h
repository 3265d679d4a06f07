// What the C++ runtime linked into each DLL keeps for the life of the process, and how the
// DLL gives it back as it unloads, so that a host that loads and unloads it loses nothing.
// Each DLL includes this from one file of its own, which holds its one RuntimeRelease.
//
// The reserve for exceptions thrown when memory runs out (libstdc++'s emergency pool:
// 18.5 KB in the 32-bit build, 73 KB in the 64-bit one), set aside as the DLL loads and
// never freed: RuntimeRelease frees it; no exception can need it after that.
//
// In the 32-bit build, the lock of the unwinder's list of exception tables: a semaphore the
// unwinder creates as the DLL's tables are registered and never closes. The build links an
// unwinder that creates it through CreateUnwinderLock (cmake/unwinder_lock.cmake).
#pragma once
#include <windows.h>

#include <cstdlib>

namespace __gnu_cxx {
void __freeres();  // libstdc++'s own release of the reserve, declared in none of its headers
}

struct RuntimeRelease {
  ~RuntimeRelease() { __gnu_cxx::__freeres(); }
};

#if defined(__i386__)
static HANDLE unwinderLock;

static void CloseUnwinderLock() { CloseHandle(unwinderLock); }

// The lock is made while the DLL's tables are registered, the first thing the DLL does as it
// loads, just before the registration arranges for their deregistration at unload. Functions
// queued with atexit run last-queued first, so the lock is closed after the deregistration,
// the unwinder's last use of it.
static HANDLE WINAPI CreateUnwinderLock(SECURITY_ATTRIBUTES* attributes, LONG initialCount,
                                        LONG maximumCount, const wchar_t* name) {
  unwinderLock = CreateSemaphoreW(attributes, initialCount, maximumCount, name);
  if (unwinderLock) atexit(CloseUnwinderLock);
  return unwinderLock;
}

// The unwinder calls CreateSemaphoreW through this pointer, in place of the import's.
extern "C" HANDLE(WINAPI* const unwinderCreateSemaphore)(SECURITY_ATTRIBUTES*, LONG, LONG,
                                                         const wchar_t*) = CreateUnwinderLock;
#endif
