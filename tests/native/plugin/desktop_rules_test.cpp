/*
 * Checks two rules about whether something else occupies the screen: one reads a notification
 * state number, the other compares a window's rectangle with its monitor's.
 */
#include "popup/desktop_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(NotificationStateIsBusy, BusyD3DFullScreenAndPresentationOnly) {
  struct {
    int32_t state;
    bool busy;
  } cases[] = {{0, false}, {1, false}, {2, true},  {3, true},
               {4, true},  {5, false}, {6, false}, {7, false}};
  for (const auto& c : cases) EXPECT_EQ(NotificationStateIsBusy(c.state), c.busy) << c.state;
}

TEST(WindowCoversMonitor, OnlyAWindowOverTheWholeMonitor) {
  const PaintRect monitor = {1920, 0, 3840, 1080};  // a second monitor to the right
  struct {
    PaintRect window;
    bool covers;
    const char* name;
  } cases[] = {
      {{1920, 0, 3840, 1080}, true, "exactly the monitor"},
      {{1910, -10, 3850, 1090}, true, "a borderless window a little larger"},
      {{1920, 0, 3840, 1040}, false, "maximized above a taskbar"},
      {{0, 0, 1920, 1080}, false, "the other monitor"},
      {{1921, 0, 3840, 1080}, false, "one column short"},
      {{1920, 0, 3839, 1080}, false, "one column short on the right"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WindowCoversMonitor(c.window, monitor), c.covers);
  }
  // Going by the edges alone, this window would cover the monitor, as 0 <= 0 and 10 >= 0 hold on
  // both axes. An empty monitor therefore needs a rule of its own.
  EXPECT_FALSE(WindowCoversMonitor({0, 0, 10, 10}, {0, 0, 0, 0})) << "an empty monitor";
}

}  // namespace
