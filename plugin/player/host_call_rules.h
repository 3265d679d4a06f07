// What becomes of a host message that arrives while the plug-in is inside one of its own calls
// into the player. A COM call waits by pumping messages, so the host may send any message from
// inside a paint's GetState, a button's control or the clean-up's wait for a conversion, and a
// message carried out there must not free what the call below it is still using. The whole
// rule is the table in host_call_rules.cpp; host_call_guard.h applies it.
#pragma once
#include <cstdint>

// Where the plug-in stands when a message arrives: in no call of its own (the host's loop),
// or inside one of its calls into the player.
enum HostCallKind { kNoCall, kPaintStateCall, kPressControlCall, kCleanupWait, kCallKindCount };

// What a message deferred earlier inside the same call left to be done when it returns.
enum PendingStep { kNothingPending, kCleanupPending, kStartupPending, kPendingStepCount };

enum MessageClass {
  kMessageInit,       // "init"
  kMessageCleanup,    // "clr "
  kMessageTrack,      // a play or a track change, either protocol
  kMessagePlayState,  // pause, resume, stop
  kMessageConfigure,  // "cnfg", the user's Options...
  kMessageView,       // the visualizer's messages, "null" among them
  kMessageOther,      // "setp", "von ", "voff", "vevt", "Vart", "dchn" and unknown codes
  kMessageClassCount
};

enum Disposition {
  kCarryOutNow,       // as at the host's loop
  kCarryOutOnReturn,  // noted; carried out when the outermost call of ours returns
  kDrop,              // answered with its usual status, nothing done
};

MessageClass ClassOfMessage(uint32_t code);
Disposition DispositionOf(MessageClass message, HostCallKind call, PendingStep pending);
// The reason the table gives, for the tests' failure messages and the reader.
const char* ReasonOf(MessageClass message, HostCallKind call, PendingStep pending);
