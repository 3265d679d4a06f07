// What this process holds, counted in ways that work under Wine 8, where GetGuiResources
// and GetProcessHandleCount answer 0: the used entries of the process's GDI handle table,
// the handle values that GetHandleInformation accepts, the windows owned by the process,
// and the busy bytes of every heap. A test takes them before and after a stretch of work to
// see that the work gave back what it took.
#pragma once
#include <windows.h>

#include <cstddef>
#include <string>

namespace hostdouble {

struct ResourceCounts {
  int handles = 0;
  int gdiObjects = 0;  // -1 when the GDI handle table cannot be found
  int windows = 0;     // top-level, child and message-only windows of this process
  size_t heapBytes = 0;
};

int CountHandles();
int CountGdiObjects();
int CountWindows();
size_t CountHeapBusyBytes();
ResourceCounts CountResources();

// "handles 112, GDI objects 41, windows 3, heap 190432 bytes"
std::string Describe(const ResourceCounts& counts);

}  // namespace hostdouble
