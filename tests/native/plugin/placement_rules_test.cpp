/*
 * Checks where the popup is placed and how large it may be, from the settings and a description of
 * the monitors. PopupPlace first settles the area, a monitor or its work area, then bounds the
 * size by it, then counts the position from its edges. With neither Monitor nor PlaceWithin set
 * the 1.0 rule holds, which uses the primary screen and lets the popup stand partly or wholly
 * outside it. The desktops are made up as constants, so the results do not depend on the machine
 * the tests run on.
 */
#include "popup/placement_rules.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kAbsent = kMonitorAbsent;
constexpr PlaceWithin kNoArea = kPlaceWithinAbsent;
constexpr PlaceWithin kScreen = kPlaceWithinScreen;
constexpr PlaceWithin kWork = kPlaceWithinWorkArea;

// One 1920 x 1080 monitor with the taskbar at the bottom.
const Desktop kOne = {{0, 0, 1920, 1080}, {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}}, 1, -1};
// The same monitor with the taskbar on the left, and on top.
const Desktop kBarLeft = {
    {0, 0, 1920, 1080}, {{{0, 0, 1920, 1080}, {60, 0, 1920, 1080}, true}}, 1, -1};
const Desktop kBarTop = {
    {0, 0, 1920, 1080}, {{{0, 0, 1920, 1080}, {0, 40, 1920, 1080}, true}}, 1, -1};
// A 1280 x 1024 monitor left of the primary one, listed first: its coordinates are negative.
const MonitorArea kLeftMonitor = {{-1280, 0, 0, 1024}, {-1280, 0, 0, 994}, false};
const MonitorArea kPrimary = {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true};
// The primary monitor is second in the list on purpose: code that took the first one for the
// primary would fail here.
const Desktop kTwo = {{0, 0, 1920, 1080}, {kLeftMonitor, kPrimary}, 2, -1};
// Takes the desktop by value, so the shared constants stay as they are. The index counts from 0,
// unlike the Monitor setting: 0 here is the left monitor, which the setting calls 1.
Desktop WithHostOn(Desktop desktop, int32_t monitor) {
  desktop.hostMonitor = monitor;
  return desktop;
}
// Windows listed no monitor at all.
const Desktop kNone = {{0, 0, 1920, 1080}, {}, 0, -1};

struct Case {
  const char* name;
  // The vertical offset comes first, then the horizontal one. From 0 up they count from the top or
  // left edge; below 0 from the far edge, less the popup's size: -25 across gives 1920 - 225 - 25
  // = 1670.
  PlacementSettings settings;
  Desktop desktop;
  int32_t x, y;
  int32_t width = 0, height = 0;  // the size placed, when it is not the size asked for
};

// The count is passed along because an array handed over as a pointer no longer knows its length.
void Check(const Case* cases, size_t count, int32_t width = 225, int32_t height = 85) {
  for (size_t n = 0; n < count; ++n) {
    const Case& c = cases[n];
    SCOPED_TRACE(c.name);
    WindowPlace place = PopupPlace(c.settings, width, height, c.desktop);
    EXPECT_EQ(place.x, c.x);
    EXPECT_EQ(place.y, c.y);
    // A row that leaves the size at 0 expects the popup to keep the size asked for.
    EXPECT_EQ(place.width, c.width ? c.width : width);
    EXPECT_EQ(place.height, c.height ? c.height : height);
  }
}

TEST(PopupPlace, WithoutTheNewKeysItIsThe1Point0PlaceOnThePrimaryScreen) {
  // Nothing is pulled back onto the screen here: -3000 across gives 1920 - 225 - 3000 = -1305, and
  // INT32_MAX comes back unchanged.
  const Case cases[] = {
      {"defaults", {-50, -25, kAbsent, kNoArea}, kOne, 1920 - 225 - 25, 1080 - 85 - 50},
      {"over the taskbar", {-1, -1, kAbsent, kNoArea}, kOne, 1920 - 226, 1080 - 86},
      {"top-left corner", {0, 0, kAbsent, kNoArea}, kOne, 0, 0},
      {"off the right edge", {7, 5000, kAbsent, kNoArea}, kOne, 5000, 7},
      {"partly off the top left",
       {-2000, -3000, kAbsent, kNoArea},
       kOne,
       1920 - 225 - 3000,
       1080 - 85 - 2000},
      {"at the far end of the range",
       {INT32_MAX, INT32_MAX, kAbsent, kNoArea},
       kOne,
       INT32_MAX,
       INT32_MAX},
      {"the other monitor is not looked at", {-50, -25, kAbsent, kNoArea}, kTwo, 1670, 945},
      {"nor the host's", {-50, -25, kAbsent, kNoArea}, WithHostOn(kTwo, 0), 1670, 945},
  };
  Check(cases, sizeof cases / sizeof *cases);
}

TEST(PopupPlace, TheWorkAreaLeavesTheTaskbarFree) {
  // Either setting alone is enough to leave the 1.0 rule: a missing Monitor means the primary one,
  // and a missing PlaceWithin means the whole screen. A bar moves only positions counted from its
  // own side: with the left bar, 10 becomes 60 + 10 = 70, while -25 still gives 1670.
  const Case cases[] = {
      {"bottom bar", {-50, -25, kMonitorPrimary, kWork}, kOne, 1670, 1040 - 85 - 50},
      {"bottom bar, Monitor absent", {-50, -25, kAbsent, kWork}, kOne, 1670, 905},
      {"bottom bar, the whole screen", {-50, -25, kMonitorPrimary, kScreen}, kOne, 1670, 945},
      {"bottom bar, PlaceWithin absent", {-50, -25, kMonitorPrimary, kNoArea}, kOne, 1670, 945},
      {"bottom bar, right against it", {-1, -1, kMonitorPrimary, kWork}, kOne, 1694, 1040 - 86},
      {"left bar, counted from its edge", {10, 10, kMonitorPrimary, kWork}, kBarLeft, 70, 10},
      {"left bar, from the right", {-50, -25, kMonitorPrimary, kWork}, kBarLeft, 1670, 945},
      {"top bar, counted from its edge", {0, 0, kMonitorPrimary, kWork}, kBarTop, 0, 40},
      {"top bar, from the bottom", {-50, -25, kMonitorPrimary, kWork}, kBarTop, 1670, 945},
  };
  Check(cases, sizeof cases / sizeof *cases);
}

TEST(PopupPlace, TheChosenMonitorInTheOrderWindowsListsThem) {
  // A number that fits no monitor falls back to the primary but keeps the chosen area, so 3 with
  // the work area gives 1040 - 85 - 50 = 905. With no monitor listed there is no work area to use,
  // and the primary screen gives 945.
  const Case cases[] = {
      {"0 is the primary, listed second", {-50, -25, 0, kScreen}, kTwo, 1670, 945},
      {"1 is the first listed, left of it", {-50, -25, 1, kScreen}, kTwo, -250, 1024 - 135},
      {"1 counted from its own origin", {10, 10, 1, kScreen}, kTwo, -1270, 10},
      {"1 in its work area", {-50, -25, 1, kWork}, kTwo, -250, 994 - 135},
      {"2 is the primary", {-50, -25, 2, kScreen}, kTwo, 1670, 945},
      {"3 is not there: the primary", {-50, -25, 3, kWork}, kTwo, 1670, 905},
      {"5 on one monitor: the primary", {-50, -25, 5, kWork}, kOne, 1670, 905},
      {"-2 is no monitor: the primary", {-50, -25, -2, kScreen}, kTwo, 1670, 945},
      {"the largest number: the primary", {-50, -25, INT32_MAX, kScreen}, kTwo, 1670, 945},
      {"-1 follows the host's window",
       {-50, -25, kMonitorOfHost, kScreen},
       WithHostOn(kTwo, 0),
       -250,
       889},
      {"-1 on the primary with it",
       {-50, -25, kMonitorOfHost, kScreen},
       WithHostOn(kTwo, 1),
       1670,
       945},
      {"-1 without a host window: the primary",
       {-50, -25, kMonitorOfHost, kScreen},
       kTwo,
       1670,
       945},
      {"-1 with a stale monitor index: the primary",
       {-50, -25, kMonitorOfHost, kScreen},
       WithHostOn(kTwo, 7),
       1670,
       945},
      {"no monitor listed: the primary screen", {-50, -25, 1, kWork}, kNone, 1670, 945},
  };
  Check(cases, sizeof cases / sizeof *cases);
}

TEST(PopupPlace, WithTheNewKeysThePopupIsKeptWhollyOnItsMonitor) {
  // The position is worked out first and then moved inside the area. On the left monitor 5000
  // across gives -1280 + 5000 = 3720, which is brought back to 0 - 225 = -225, the last place
  // where the whole popup fits.
  const Case cases[] = {
      {"off the right edge", {7, 5000, 0, kScreen}, kOne, 1920 - 225, 7},
      {"off the bottom of the work area", {2000, 0, 0, kWork}, kOne, 0, 1040 - 85},
      {"far off the top left", {-2000, -3000, 0, kWork}, kOne, 0, 0},
      {"off the left monitor's left edge", {-2000, -3000, 1, kScreen}, kTwo, -1280, 0},
      {"the left monitor's far edge", {0, 5000, 1, kScreen}, kTwo, -225, 0},
      {"beside the left taskbar", {0, 0, 0, kWork}, kBarLeft, 60, 0},
      {"at the far end of the range", {INT32_MAX, INT32_MAX, 0, kWork}, kOne, 1695, 955},
      {"at the near end of the range", {INT32_MIN, INT32_MIN, 0, kWork}, kOne, 0, 0},
      {"no monitor listed: on the primary screen", {7, 5000, 1, kWork}, kNone, 1695, 7},
  };
  Check(cases, sizeof cases / sizeof *cases);
}

// A popup larger than its area is made as large as the area, at each placement: the screen
// may have become smaller since the settings were read.
TEST(PopupPlace, APopupLargerThanItsAreaIsBoundedByItAndStandsAtItsTopLeftCorner) {
  // The size must be bounded before the position is counted. In the 1.0 row the width becomes 1920
  // and x is 1920 - 1920 - 25 = -25; with the 2000 asked for it would be -105. The 1.0 rows keep
  // that -25, while the others are moved to the area's corner.
  const Case cases[] = {
      {"work area", {-50, -25, 0, kWork}, kOne, 0, 0, 1920, 1040},
      {"work area beside a left taskbar", {-50, -25, 0, kWork}, kBarLeft, 60, 0, 1860, 1080},
      {"the left monitor", {100, 100, 1, kScreen}, kTwo, -1280, 0, 1280, 1024},
      {"1.0 place: the primary screen", {-50, -25, kAbsent, kNoArea}, kOne, -25, -50, 1920, 1080},
      {"1.0 place, a smaller screen now",
       {-50, -25, kAbsent, kNoArea},
       {{0, 0, 800, 600}, {{{0, 0, 800, 600}, {0, 0, 800, 560}, true}}, 1, -1},
       -25,
       -50,
       800,
       600},
  };
  Check(cases, sizeof cases / sizeof *cases, 2000, 1100);
}

TEST(PlacementArea, BoundsThePopupBySizeOfTheAreaItIsPlacedIn) {
  struct {
    const char* name;
    PlacementSettings settings;
    Desktop desktop;
    PaintRect area;
  } cases[] = {
      {"1.0: the primary screen", {0, 0, kAbsent, kNoArea}, kTwo, {0, 0, 1920, 1080}},
      {"the left monitor", {0, 0, 1, kScreen}, kTwo, {-1280, 0, 0, 1024}},
      {"its work area", {0, 0, 1, kWork}, kTwo, {-1280, 0, 0, 994}},
      {"the primary's work area", {0, 0, kAbsent, kWork}, kTwo, {0, 0, 1920, 1040}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PaintRect area = PlacementArea(c.settings, c.desktop);
    // Edge by edge, so a failure names the edge that is wrong.
    EXPECT_EQ(area.left, c.area.left);
    EXPECT_EQ(area.top, c.area.top);
    EXPECT_EQ(area.right, c.area.right);
    EXPECT_EQ(area.bottom, c.area.bottom);
  }
}

// An empty value is kept apart from screen, because only an absent setting can leave the 1.0 rule
// in force. A misspelt value such as work area counts as screen, and so as a setting that was
// made.
TEST(PlaceWithinSetting, ScreenOrWorkAreaInAnyCase) {
  struct {
    const char* value;
    PlaceWithin expected;
  } cases[] = {
      {"workarea", kWork},    {"WorkArea", kWork},    {"WORKAREA", kWork},
      {"screen", kScreen},    {"Screen", kScreen},    {"", kNoArea},
      {"work area", kScreen}, {"workareas", kScreen}, {"work", kScreen},
  };
  for (const auto& c : cases) EXPECT_EQ(PlaceWithinSetting(c.value), c.expected) << c.value;
}

}  // namespace
