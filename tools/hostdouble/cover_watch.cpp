/*
 * Counts cover messages through a hook on the current thread's message queue, while WaitFor pumps
 * that queue until enough have arrived. The count and the hook are shared by the process, and each
 * new watch starts again from 0.
 */
#include "cover_watch.h"

#include "cover/cover_refresh.h"
#include "host_double.h"

namespace hostdouble {
namespace {

HHOOK hook;
int seen;

LRESULT CALLBACK CountCoverMessages(int code, WPARAM removal, LPARAM message) {
  const MSG* m = reinterpret_cast<const MSG*>(message);
  // A message that is only peeked at stays queued and is hooked again later; counting removals
  // alone counts it once.
  if (code == HC_ACTION && removal == PM_REMOVE && m->message == kCoverReadyMessage) ++seen;
  return CallNextHookEx(hook, code, removal, message);
}

}  // namespace

CoverWatch::CoverWatch() {
  seen = 0;
  hook = SetWindowsHookExA(WH_GETMESSAGE, &CountCoverMessages, nullptr, GetCurrentThreadId());
}

CoverWatch::~CoverWatch() {
  if (hook) UnhookWindowsHookEx(hook);
  hook = nullptr;
}

int CoverWatch::Seen() const { return seen; }

bool CoverWatch::WaitFor(int count, DWORD capMs) {
  DWORD start = GetTickCount();
  // Unsigned subtraction keeps the elapsed time right when the tick count wraps.
  while (seen < count && GetTickCount() - start < capMs) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    // Sleeps until a message arrives, but at most 5 ms, so the cap is checked even on an empty
    // queue.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  Flush();
  return seen >= count;
}

}  // namespace hostdouble
