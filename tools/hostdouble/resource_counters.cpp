#include "resource_counters.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace hostdouble {
namespace {

// The server gives out the lowest free handle value, so a process's handles lie packed
// from 4 upwards: the probe stops after this many free values in a row past the last used.
constexpr int kFreeHandlesAtTheEnd = 1024;
constexpr uintptr_t kHighestHandleProbed = 0x1000000;

// One entry of the GDI handle table that the PEB points to: 24 bytes, the object's type in
// byte 14, zero while the entry is free.
constexpr size_t kGdiEntrySize = 24;
constexpr size_t kGdiEntryTypeOffset = 14;
constexpr size_t kGdiEntries = 0x10000;
#ifdef _WIN64
constexpr size_t kPebGdiTableOffset = 0xF8;
#else
constexpr size_t kPebGdiTableOffset = 0x94;
#endif

// What NtQueryInformationProcess writes for ProcessBasicInformation (class 0); only the
// PEB's address is read.
struct ProcessBasics {
  LONG exitStatus;
  void* peb;
  ULONG_PTR affinityMask;
  LONG basePriority;
  ULONG_PTR processId;
  ULONG_PTR parentProcessId;
};
typedef LONG(WINAPI* QueryProcessFn)(HANDLE process, int what, void* out, ULONG size,
                                     ULONG* written);

const uint8_t* GdiHandleTable() {
  auto query = reinterpret_cast<QueryProcessFn>(
      GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess"));
  ProcessBasics basics = {};
  if (!query || query(GetCurrentProcess(), 0, &basics, sizeof basics, nullptr) != 0 ||
      !basics.peb)
    return nullptr;
  const uint8_t* peb = static_cast<const uint8_t*>(basics.peb);
  return *reinterpret_cast<const uint8_t* const*>(peb + kPebGdiTableOffset);
}

struct WindowTally {
  DWORD process;
  int count;
};

BOOL CALLBACK CountChild(HWND window, LPARAM parameter) {
  ++reinterpret_cast<WindowTally*>(parameter)->count;  // children are enumerated deep
  return TRUE;
}

void CountWithChildren(HWND window, WindowTally* tally) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != tally->process) return;
  ++tally->count;
  EnumChildWindows(window, CountChild, reinterpret_cast<LPARAM>(tally));
}

BOOL CALLBACK CountTopLevel(HWND window, LPARAM parameter) {
  CountWithChildren(window, reinterpret_cast<WindowTally*>(parameter));
  return TRUE;
}

}  // namespace

int CountHandles() {
  int count = 0;
  int freeInARow = 0;
  for (uintptr_t value = 4; value <= kHighestHandleProbed && freeInARow < kFreeHandlesAtTheEnd;
       value += 4) {
    DWORD flags;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) {
      ++count;
      freeInARow = 0;
    } else {
      ++freeInARow;
    }
  }
  return count;
}

int CountGdiObjects() {
  const uint8_t* table = GdiHandleTable();
  if (!table) return -1;
  // Only committed memory is read: the table may be reserved whole and used in part. An
  // entry counts where its type byte lies.
  int count = 0;
  size_t index = 0;
  while (index < kGdiEntries) {
    const uint8_t* type = table + index * kGdiEntrySize + kGdiEntryTypeOffset;
    MEMORY_BASIC_INFORMATION region;
    if (!VirtualQuery(type, &region, sizeof region)) break;
    const uint8_t* regionEnd =
        static_cast<const uint8_t*>(region.BaseAddress) + region.RegionSize;
    bool readable =
        region.State == MEM_COMMIT && !(region.Protect & (PAGE_NOACCESS | PAGE_GUARD));
    for (; index < kGdiEntries && type < regionEnd; ++index, type += kGdiEntrySize)
      if (readable) count += *type != 0;
  }
  return count;
}

int CountWindows() {
  WindowTally tally = {GetCurrentProcessId(), 0};
  EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&tally));
  // Message-only windows are not top-level: EnumWindows leaves them out.
  for (HWND window = FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr); window;
       window = FindWindowExA(HWND_MESSAGE, window, nullptr, nullptr))
    CountWithChildren(window, &tally);
  return tally.count;
}

size_t CountHeapBusyBytes() {
  std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 16);
  DWORD n = GetProcessHeaps(DWORD(heaps.size()), heaps.data());
  if (n > heaps.size()) n = DWORD(heaps.size());
  size_t busy = 0;
  for (DWORD i = 0; i < n; ++i) {
    if (!HeapLock(heaps[i])) continue;
    PROCESS_HEAP_ENTRY entry = {};
    while (HeapWalk(heaps[i], &entry))
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) busy += entry.cbData;
    HeapUnlock(heaps[i]);
  }
  return busy;
}

ResourceCounts CountResources() {
  ResourceCounts counts;
  counts.heapBytes = CountHeapBusyBytes();  // first, before anything here allocates
  counts.handles = CountHandles();
  counts.gdiObjects = CountGdiObjects();
  counts.windows = CountWindows();
  return counts;
}

std::string Describe(const ResourceCounts& counts) {
  char text[128];
  snprintf(text, sizeof text, "handles %d, GDI objects %d, windows %d, heap %lu bytes",
           counts.handles, counts.gdiObjects, counts.windows,
           static_cast<unsigned long>(counts.heapBytes));
  return text;
}

}  // namespace hostdouble
