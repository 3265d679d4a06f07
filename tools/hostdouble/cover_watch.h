// Watches the plug-in's cover conversions from outside: the worker posts one message to the
// popup when a conversion has written (or failed to write) the cover bitmap, and a message
// hook on this thread counts them as the loop takes them. A test waits for the conversions
// it started before it looks at the cover.
#pragma once
#include <windows.h>

namespace hostdouble {

class CoverWatch {
 public:
  CoverWatch();  // one at a time
  ~CoverWatch();
  CoverWatch(const CoverWatch&) = delete;
  CoverWatch& operator=(const CoverWatch&) = delete;

  int Seen() const;
  // Pumps until `count` conversions have reported in all, then until the queue is quiet;
  // false when they did not within `capMs`.
  bool WaitFor(int count, DWORD capMs = 20000);
  // Waits for one more conversion than have reported so far.
  bool WaitForNext(DWORD capMs = 20000) { return WaitFor(Seen() + 1, capMs); }
};

}  // namespace hostdouble
