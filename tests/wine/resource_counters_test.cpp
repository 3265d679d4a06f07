// The host double's resource counters against objects made here: each kind that the leak
// and soak tests watch is seen to come and go, so a flat count there means something.
#include <windows.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "resource_counters.h"

namespace {

TEST(ResourceCounters, CountWhatIsMadeHereAndGivenBack) {
  using hostdouble::CountResources;
  using hostdouble::ResourceCounts;
  // The first count connects this thread to the window station and loads what windows
  // need: that stays, and is not counted as made here.
  CountResources();
  ResourceCounts before = CountResources();
  ASSERT_GE(before.gdiObjects, 0) << "no GDI handle table";
  ASSERT_GT(before.handles, 0);

  HBRUSH brushes[10];
  for (HBRUSH& brush : brushes) brush = CreateSolidBrush(RGB(1, 2, 3));
  EXPECT_EQ(CountResources().gdiObjects, before.gdiObjects + 10);
  for (HBRUSH brush : brushes) DeleteObject(brush);
  EXPECT_EQ(CountResources().gdiObjects, before.gdiObjects);

  HANDLE events[10];
  for (HANDLE& event : events) event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(CountResources().handles, before.handles + 10);
  for (HANDLE event : events) CloseHandle(event);
  EXPECT_EQ(CountResources().handles, before.handles);

  void* block = HeapAlloc(GetProcessHeap(), 0, 100000);
  EXPECT_EQ(CountResources().heapBytes, before.heapBytes + 100000);
  HeapFree(GetProcessHeap(), 0, block);
  char* volatile buffer = static_cast<char*>(malloc(100000));  // the C runtime's heap
  buffer[0] = 1;
  EXPECT_EQ(CountResources().heapBytes, before.heapBytes + 100000);
  free(buffer);
  EXPECT_EQ(CountResources().heapBytes, before.heapBytes);

  // The thread's first window brings its input method window along: make that one first.
  HWND first = CreateWindowExA(0, "STATIC", "first", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
  int windows = CountResources().windows;
  HWND top = CreateWindowExA(0, "STATIC", "top", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr);
  CreateWindowExA(0, "STATIC", "child", WS_CHILD, 0, 0, 5, 5, top, nullptr, nullptr, nullptr);
  HWND message = CreateWindowExA(0, "STATIC", "message-only", 0, 0, 0, 5, 5, HWND_MESSAGE,
                                 nullptr, nullptr, nullptr);
  EXPECT_EQ(CountResources().windows, windows + 3);
  DestroyWindow(message);
  DestroyWindow(top);
  EXPECT_EQ(CountResources().windows, windows);
  DestroyWindow(first);
}

}  // namespace
