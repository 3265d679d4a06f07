// The one guard over every call the plug-in makes into the player and every wait: it knows
// whether the host's thread is inside one, and keeps what a message arriving there deferred
// (host_call_rules.h says which). Every entry into the DLL on the host's thread (the handler,
// the popup's and the dialog's procedures, the dialog's keyboard hook) holds a HostEntry; when
// the outermost one ends, nothing of ours is left on the stack above the host's loop, and
// only then is a deferred step carried out, so no frame of ours runs on what it freed.
#pragma once
#include "player/host_call_rules.h"

class HostEntry {
 public:
  HostEntry();
  ~HostEntry();
  HostEntry(const HostEntry&) = delete;
  HostEntry& operator=(const HostEntry&) = delete;
};

// The call the host's thread is inside now (the innermost), and what is pending.
HostCallKind CurrentHostCall();
PendingStep CurrentPendingStep();

// Notes a step to be carried out when the outermost entry ends; it replaces what was pending
// (an "init" discards a pending clean-up, a "clr " a pending start-up).
void DeferStep(PendingStep step);

// Carries out a deferred step. The handler defines it: the guard knows when, not how.
void CarryOutDeferredStep(PendingStep step);

// Runs `call`, a call into the player or a wait, as a call of `kind`.
class HostCallScope {
 public:
  explicit HostCallScope(HostCallKind kind);
  ~HostCallScope();
  HostCallScope(const HostCallScope&) = delete;
  HostCallScope& operator=(const HostCallScope&) = delete;

 private:
  HostCallKind outer_;
};

template <class Call>
void CallIntoPlayer(HostCallKind kind, Call call) {
  HostCallScope scope(kind);
  call();
}
