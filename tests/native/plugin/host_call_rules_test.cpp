// The host-call guard's rule, for every message in every kind of call we make into the
// player: what the host may do to us from inside a paint's GetState, a press's control or the
// clean-up's wait.
#include "player/host_call_rules.h"

#include <gtest/gtest.h>

#include "host_interface.h"

namespace {

const char* CallName(HostCallKind call) {
  static const char* const names[] = {"the host's loop", "a paint's GetState",
                                      "a press's control", "the clean-up's wait"};
  return names[call];
}

const char* PendingName(PendingStep pending) {
  static const char* const names[] = {"nothing pending", "a clean-up pending",
                                      "a start-up pending"};
  return names[pending];
}

constexpr Disposition N = kCarryOutNow;
constexpr Disposition R = kCarryOutOnReturn;
constexpr Disposition D = kDrop;

TEST(HostCallRule, EachMessageInEachKindOfCall) {
  struct {
    uint32_t code;
    // The host's loop, a paint's GetState, a press's control, the clean-up's wait; each with
    // nothing, a clean-up or a start-up pending.
    Disposition expected[kCallKindCount][kPendingStepCount];
  } cases[] = {
      // A nested "init" hands out its instance at once and builds after the call; it takes
      // the place of a pending clean-up.
      {host::kInit, {{N, N, N}, {R, R, R}, {R, R, R}, {R, R, R}}},
      // A nested "clr " is carried out when the call returns, whatever came before.
      {host::kCleanup, {{N, N, N}, {R, R, R}, {R, R, R}, {R, R, R}}},
      // A play inside a paint or a press is carried out; once its instance is retired or not
      // yet built, and during the clean-up's wait, it is dropped.
      {host::kPlay, {{N, N, N}, {N, D, D}, {N, D, D}, {D, D, D}}},
      {host::kPlayCurrent, {{N, N, N}, {N, D, D}, {N, D, D}, {D, D, D}}},
      {host::kTrackChange, {{N, N, N}, {N, D, D}, {N, D, D}, {D, D, D}}},
      {host::kTrackChangeCurrent, {{N, N, N}, {N, D, D}, {N, D, D}, {D, D, D}}},
      {host::kStop, {{N, N, N}, {N, D, D}, {N, D, D}, {D, D, D}}},
      {host::kPause, {{N, N, N}, {N, D, D}, {N, D, D}, {D, D, D}}},
      {host::kUnpause, {{N, N, N}, {N, D, D}, {N, D, D}, {D, D, D}}},
      {host::kConfigure, {{N, N, N}, {N, D, D}, {N, D, D}, {D, D, D}}},
      {host::kShow, {{N, N, N}, {N, D, D}, {N, D, D}, {D, D, D}}},
      {host::kRender, {{N, N, N}, {N, D, D}, {N, D, D}, {D, D, D}}},
      {host::kIdle, {{N, N, N}, {N, D, D}, {N, D, D}, {D, D, D}}},
      {host::kActivate, {{N, N, N}, {N, D, D}, {N, D, D}, {D, D, D}}},
      {host::kPulse, {{N, N, N}, {N, D, D}, {N, D, D}, {D, D, D}}},
      {host::kDeactivate, {{N, N, N}, {N, D, D}, {N, D, D}, {D, D, D}}},
      // What only answers is answered anywhere.
      {host::kSetPosition, {{N, N, N}, {N, N, N}, {N, N, N}, {N, N, N}}},
      {host::kEvent, {{N, N, N}, {N, N, N}, {N, N, N}, {N, N, N}}},
      {FourCharCode("zzzz"), {{N, N, N}, {N, N, N}, {N, N, N}, {N, N, N}}},
  };
  for (const auto& c : cases) {
    const char text[5] = {char(c.code >> 24), char(c.code >> 16), char(c.code >> 8), char(c.code),
                          0};
    for (int call = 0; call < kCallKindCount; ++call)
      for (int pending = 0; pending < kPendingStepCount; ++pending) {
        MessageClass message = ClassOfMessage(c.code);
        HostCallKind kind = HostCallKind(call);
        PendingStep step = PendingStep(pending);
        EXPECT_EQ(DispositionOf(message, kind, step), c.expected[call][pending])
            << '"' << text << "\" inside " << CallName(kind) << ", " << PendingName(step)
            << ": " << ReasonOf(message, kind, step);
      }
  }
}

TEST(HostCallRule, EveryRuleSaysWhy) {
  for (int message = 0; message < kMessageClassCount; ++message)
    for (int call = 0; call < kCallKindCount; ++call)
      for (int pending = 0; pending < kPendingStepCount; ++pending) {
        const char* why =
            ReasonOf(MessageClass(message), HostCallKind(call), PendingStep(pending));
        ASSERT_NE(why, nullptr);
        EXPECT_GT(strlen(why), 10u) << message << " " << call << " " << pending;
      }
}

}  // namespace
