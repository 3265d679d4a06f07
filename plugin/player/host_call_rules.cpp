/*
 * Sorts a host message code into a class, then answers what becomes of it from that class, the
 * call the host's thread is inside and the step already pending. DispositionOf and ReasonOf both
 * go through RuleOf, so an answer and its reason come from the same entry. The table covers the
 * case with nothing pending, and four separate rules stand in for its entries when a pending step
 * matters. No state is kept here: the caller passes in the call and the step.
 */
#include "player/host_call_rules.h"

#include "host_interface.h"

namespace {

struct Rule {
  Disposition disposition;
  const char* why;
};

// Inside a call, whatever is pending. A pending step changes only the rows it names below.
constexpr Rule kInsideCall[kMessageClassCount][kCallKindCount] = {
    // kMessageInit
    {{kCarryOutNow, "at the host's loop"},
     {kCarryOutOnReturn, "the instance is handed out at once; the start-up retires the popup "
                         "and the bridge that the paint is using, so it waits for the paint"},
     {kCarryOutOnReturn, "the instance is handed out at once; the start-up retires the bridge "
                         "whose control is running, so it waits for the control"},
     {kCarryOutOnReturn, "the instance is handed out at once; the start-up follows the "
                         "clean-up under way"}},
    // kMessageCleanup
    {{kCarryOutNow, "at the host's loop"},
     {kCarryOutOnReturn, "the paint's window and the bridge below it go only when it returns; "
                         "the instance is retired at once and freed then"},
     {kCarryOutOnReturn, "the popup and the bridge whose control is running go only when it "
                         "returns; the instance is retired at once and freed then"},
     {kCarryOutOnReturn, "a clean-up is under way; its instance is freed when it ends, and a "
                         "second tear-down finds nothing left"}},
    // kMessageTrack
    {{kCarryOutNow, "at the host's loop"},
     {kCarryOutNow, "frees nothing the paint uses: it takes its frame after the player's answer"},
     {kCarryOutNow, "the player's answer to a press; its show skips the fade"},
     {kDrop, "the popup is being retired"}},
    // kMessagePlayState
    {{kCarryOutNow, "at the host's loop"},
     {kCarryOutNow, "changes a flag and repaints; a repaint inside a paint nests safely"},
     {kCarryOutNow, "the player's answer to a press"},
     {kDrop, "the popup is being retired"}},
    // kMessageConfigure
    {{kCarryOutNow, "at the host's loop"},
     {kCarryOutNow, "opens the modeless dialog, or brings it forward, and returns"},
     {kCarryOutNow, "opens the modeless dialog, or brings it forward, and returns"},
     {kDrop, "the dialog is being closed"}},
    // kMessageView
    {{kCarryOutNow, "at the host's loop"},
     {kCarryOutNow, "draws into the host's window only"},
     {kCarryOutNow, "draws into the host's window only"},
     {kDrop, "its instance is being retired"}},
    // kMessageOther
    {{kCarryOutNow, "at the host's loop"},
     {kCarryOutNow, "does nothing but answer"},
     {kCarryOutNow, "does nothing but answer"},
     {kCarryOutNow, "does nothing but answer"}},
};

// The disposition equals the table's for an init inside a call; only the reason differs. The
// discarding itself happens in DeferStep, which overwrites the one pending step.
constexpr Rule kInitDiscardsCleanup = {
    kCarryOutOnReturn, "the start-up discards the pending clean-up: it retires what is left "
                       "itself, and a stale clean-up would tear the new instance down"};
constexpr Rule kCleanupDiscardsStartup = {
    kCarryOutOnReturn, "the clean-up discards the pending start-up: the host ended the "
                       "instance before its popup was made"};
// Overrides even entries that say kCarryOutNow: a track change inside a paint is normally carried
// out, but is dropped once a clean-up is pending.
constexpr Rule kInstanceRetired = {
    kDrop, "a clean-up is pending: the instance is retired and its popup goes when the call "
           "returns"};
constexpr Rule kNotStartedYet = {
    kDrop, "a start-up is pending: the popup this message would use is made when the call "
           "returns"};

Rule RuleOf(MessageClass message, HostCallKind call, PendingStep pending) {
  // Both values index the table, and the two counts lie one past its last row and column. The
  // pending step is only compared, so it needs no such check.
  if (message >= kMessageClassCount || call >= kCallKindCount) return {kDrop, "unknown"};
  // Rows follow the order of MessageClass and columns that of HostCallKind. An entry left out at
  // the end of a row would be zero-filled, which reads as kCarryOutNow with a null reason.
  const Rule& plain = kInsideCall[message][call];
  // At the host's loop the table's answer stands even with a step pending.
  if (call == kNoCall || message == kMessageOther || pending == kNothingPending) return plain;
  // A second init while a start-up is pending keeps the table's answer.
  if (message == kMessageInit) return pending == kCleanupPending ? kInitDiscardsCleanup : plain;
  if (message == kMessageCleanup)
    return pending == kStartupPending ? kCleanupDiscardsStartup : plain;
  // Only track, play state, configure and view messages get here, with a clean-up or a start-up
  // pending; both rules drop them.
  return pending == kCleanupPending ? kInstanceRetired : kNotStartedYet;
}

}  // namespace

MessageClass ClassOfMessage(uint32_t code) {
  switch (code) {
    case host::kInit:
      return kMessageInit;
    case host::kCleanup:
      return kMessageCleanup;
    case host::kPlay:
    case host::kTrackChange:
    case host::kPlayCurrent:
    case host::kTrackChangeCurrent:
      return kMessageTrack;
    case host::kPause:
    case host::kUnpause:
    case host::kStop:
      return kMessagePlayState;
    case host::kConfigure:
      return kMessageConfigure;
    case host::kIdle:
    case host::kShow:
    case host::kSetWindow:
    case host::kHide:
    case host::kRender:
    case host::kUpdate:
    case host::kActivate:
    case host::kMove:
    case host::kResize:
    case host::kDeactivate:
    case host::kPulse:
    case host::kDraw:
      return kMessageView;
    // An unknown code is not refused here: its class is carried out in every kind of call.
    default:
      return kMessageOther;
  }
}

Disposition DispositionOf(MessageClass message, HostCallKind call, PendingStep pending) {
  return RuleOf(message, call, pending).disposition;
}

const char* ReasonOf(MessageClass message, HostCallKind call, PendingStep pending) {
  return RuleOf(message, call, pending).why;
}
