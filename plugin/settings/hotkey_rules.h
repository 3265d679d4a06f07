// ShowHotkey: a key combination as people write it ("Ctrl+Alt+L", "Win+Shift+F8") and the
// modifiers and virtual key RegisterHotKey takes. Modifiers are Ctrl (or Control), Alt, Shift
// and Win (or Windows), in any order and any case, each at most once; the key is one of A-Z,
// 0-9, F1-F24 or a named key (Space, Home, End, Insert, Delete, PageUp, PageDown, Left, Up,
// Right, Down, Pause, NumPad0-NumPad9). A combination needs Ctrl, Alt or Win: with Shift
// alone or no modifier it would take a key from every program's typing.
#pragma once
#include <cstddef>
#include <cstdint>

// Windows' MOD_ALT, MOD_CONTROL, MOD_SHIFT and MOD_WIN bits.
constexpr uint32_t kHotkeyAlt = 0x1;
constexpr uint32_t kHotkeyCtrl = 0x2;
constexpr uint32_t kHotkeyShift = 0x4;
constexpr uint32_t kHotkeyWin = 0x8;

struct Hotkey {
  uint32_t modifiers;  // the bits above
  uint32_t key;        // a virtual-key code
};

enum HotkeyParse {
  kHotkeyEmpty,        // no value (or only spaces): no hotkey
  kHotkeyParsed,
  kHotkeyUnknownKey,   // a part that is neither a modifier nor a key we know
  kHotkeyNoKey,        // modifiers only, or an empty part ("Ctrl++L", "Ctrl+")
  kHotkeyTwoKeys,      // more than one key, or a modifier twice
  kHotkeyNoModifier,   // no Ctrl, Alt or Win
};

// Parses `text`; `hotkey` is set only when the result is kHotkeyParsed.
HotkeyParse ParseHotkey(const char* text, Hotkey* hotkey);

// Why a value was refused, in a few words ("names a key Lyrafen does not know").
const char* HotkeyParseReason(HotkeyParse result);

// The written form, modifiers in the order Ctrl, Alt, Shift, Win, then the key:
// "Ctrl+Alt+L". False, with `text` empty, for a key outside the list or a buffer too small.
bool FormatHotkey(const Hotkey& hotkey, char* text, size_t size);
