/*
 * Checks the reading of a hotkey from a settings text and the writing of it back. ParseHotkey
 * turns the text into modifier bits and a Windows virtual-key code or gives the reason for
 * refusing it; FormatHotkey writes the one standard form, which ParseHotkey must read back to the
 * same hotkey.
 */
#include "settings/hotkey_rules.h"

#include <string>

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kCtrlAlt = kHotkeyCtrl | kHotkeyAlt;

TEST(ParseHotkey, CombinationsAsPeopleWriteThem) {
  struct {
    const char* text;
    uint32_t modifiers;
    uint32_t key;
    // Modifiers come out in the order Ctrl, Alt, Shift, Win, whatever order they were typed in,
    // and Control and Windows become their short names.
    const char* written;  // FormatHotkey's form of it
  } cases[] = {
      {"Ctrl+Alt+L", kCtrlAlt, 'L', "Ctrl+Alt+L"},
      {"Win+Shift+F8", kHotkeyWin | kHotkeyShift, 0x77, "Shift+Win+F8"},
      {"alt+CTRL+l", kCtrlAlt, 'L', "Ctrl+Alt+L"},
      {"  Control + Windows + 7 ", kHotkeyCtrl | kHotkeyWin, '7', "Ctrl+Win+7"},
      {"L+Ctrl", kHotkeyCtrl, 'L', "Ctrl+L"},  // modifiers in any order, the key too
      {"Ctrl+Alt+Shift+F8", kCtrlAlt | kHotkeyShift, 0x77, "Ctrl+Alt+Shift+F8"},
      {"Win+F1", kHotkeyWin, 0x70, "Win+F1"},
      {"Win+f24", kHotkeyWin, 0x87, "Win+F24"},
      {"Ctrl+0", kHotkeyCtrl, '0', "Ctrl+0"},
      {"Alt+Z", kHotkeyAlt, 'Z', "Alt+Z"},
      {"Ctrl+Space", kHotkeyCtrl, 0x20, "Ctrl+Space"},
      {"Ctrl+pageup", kHotkeyCtrl, 0x21, "Ctrl+PageUp"},
      {"Ctrl+PageDown", kHotkeyCtrl, 0x22, "Ctrl+PageDown"},
      {"Ctrl+End", kHotkeyCtrl, 0x23, "Ctrl+End"},
      {"Ctrl+Home", kHotkeyCtrl, 0x24, "Ctrl+Home"},
      {"Ctrl+Left", kHotkeyCtrl, 0x25, "Ctrl+Left"},
      {"Ctrl+Up", kHotkeyCtrl, 0x26, "Ctrl+Up"},
      {"Ctrl+Right", kHotkeyCtrl, 0x27, "Ctrl+Right"},
      {"Ctrl+Down", kHotkeyCtrl, 0x28, "Ctrl+Down"},
      {"Ctrl+Insert", kHotkeyCtrl, 0x2D, "Ctrl+Insert"},
      {"Ctrl+Delete", kHotkeyCtrl, 0x2E, "Ctrl+Delete"},
      {"Ctrl+Pause", kHotkeyCtrl, 0x13, "Ctrl+Pause"},
      {"Ctrl+NumPad0", kHotkeyCtrl, 0x60, "Ctrl+NumPad0"},
      {"Win+numpad9", kHotkeyWin, 0x69, "Win+NumPad9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts with values no row expects, so a field ParseHotkey forgot to set would show.
    Hotkey hotkey = {99, 99};
    ASSERT_EQ(ParseHotkey(c.text, &hotkey), kHotkeyParsed);
    EXPECT_EQ(hotkey.modifiers, c.modifiers);
    EXPECT_EQ(hotkey.key, c.key);
    char text[64];
    ASSERT_TRUE(FormatHotkey(hotkey, text, sizeof text));
    EXPECT_STREQ(text, c.written);
    Hotkey again = {};
    ASSERT_EQ(ParseHotkey(text, &again), kHotkeyParsed) << "the written form reads back";
    EXPECT_EQ(again.modifiers, hotkey.modifiers);
    EXPECT_EQ(again.key, hotkey.key);
  }
}

// An empty piece counts as a missing key even when a key follows, as in Ctrl++L. A modifier given
// twice is reported like a second key, and Control is the same modifier as Ctrl. Shift alone is
// not enough of a modifier, though it may join another one.
TEST(ParseHotkey, RefusedValuesSayWhyAndLeaveTheHotkeyAlone) {
  struct {
    const char* text;
    HotkeyParse result;
  } cases[] = {
      {"", kHotkeyEmpty},
      {"   ", kHotkeyEmpty},
      {"Ctrl+Alt+Foo", kHotkeyUnknownKey},
      {"Ctrl+Alt+F25", kHotkeyUnknownKey},
      {"Ctrl+F0", kHotkeyUnknownKey},
      {"Ctrl+F08", kHotkeyUnknownKey},
      {"Ctrl+NumPad10", kHotkeyUnknownKey},
      {"Ctrl+Alt+-", kHotkeyUnknownKey},
      {"Ctrl+Alt+Ü", kHotkeyUnknownKey},
      {"Hyper+L", kHotkeyUnknownKey},
      {"Ctrl+Alt", kHotkeyNoKey},
      {"Ctrl+", kHotkeyNoKey},
      {"Ctrl++L", kHotkeyNoKey},
      {"+L", kHotkeyNoKey},
      {"Ctrl+L+K", kHotkeyTwoKeys},
      {"Ctrl+Ctrl+L", kHotkeyTwoKeys},
      {"Ctrl+Control+L", kHotkeyTwoKeys},
      {"L", kHotkeyNoModifier},
      {"F8", kHotkeyNoModifier},
      {"Shift+L", kHotkeyNoModifier},  // would take the capital L from all typing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Hotkey hotkey = {99, 99};
    EXPECT_EQ(ParseHotkey(c.text, &hotkey), c.result);
    // The 99s must survive a refusal, so a caller's earlier hotkey is not left half overwritten.
    EXPECT_EQ(hotkey.modifiers, 99u);
    EXPECT_EQ(hotkey.key, 99u);
    EXPECT_STRNE(HotkeyParseReason(c.result), "");
  }
}

TEST(FormatHotkey, KeysOutsideTheListAndSmallBuffersGiveNothing) {
  // The codes lie just outside the accepted ranges: F24 is 0x87 and NumPad9 is 0x69, so 0x88 and
  // 0x6A are the first ones past them.
  struct {
    Hotkey hotkey;
    size_t size;
    const char* name;
  } cases[] = {
      {{kHotkeyCtrl, 0x5B}, 64, "the Win key itself"},
      {{kHotkeyCtrl, 0xBD}, 64, "the minus key"},
      {{kHotkeyCtrl, 0x88}, 64, "past F24"},
      {{kHotkeyCtrl, 0x6A}, 64, "NumPad's multiply"},
      {{kCtrlAlt | kHotkeyShift | kHotkeyWin, 'L'}, 20, "no room for the terminator"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char text[64] = "untouched";
    EXPECT_FALSE(FormatHotkey(c.hotkey, text, c.size));
    // A failure must empty the buffer; neither the old text nor a cut-off hotkey may remain.
    EXPECT_STREQ(text, "");
  }
  // Ctrl+Alt+Shift+Win+L has 20 characters, so 21 bytes are the smallest buffer that holds it with
  // its terminator; the last row above gave 20.
  char text[21];
  EXPECT_TRUE(FormatHotkey({kCtrlAlt | kHotkeyShift | kHotkeyWin, 'L'}, text, sizeof text));
  EXPECT_STREQ(text, "Ctrl+Alt+Shift+Win+L");
}

}  // namespace
