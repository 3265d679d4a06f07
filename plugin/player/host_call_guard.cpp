#include "player/host_call_guard.h"

namespace {

// Touched only on the host's thread: the cover worker never enters the guard.
int entryDepth;
HostCallKind currentCall = kNoCall;
PendingStep pending = kNothingPending;

}  // namespace

HostEntry::HostEntry() { ++entryDepth; }

HostEntry::~HostEntry() {
  if (entryDepth == 1) {
    // Still counted as inside while the steps run: a message they let in is deferred again,
    // and carried out by this loop.
    while (pending != kNothingPending) {
      PendingStep step = pending;
      pending = kNothingPending;
      CarryOutDeferredStep(step);
    }
  }
  --entryDepth;
}

HostCallKind CurrentHostCall() { return currentCall; }
PendingStep CurrentPendingStep() { return pending; }

void DeferStep(PendingStep step) { pending = step; }

HostCallScope::HostCallScope(HostCallKind kind) : outer_(currentCall) { currentCall = kind; }
HostCallScope::~HostCallScope() { currentCall = outer_; }
