/*
 * Converts hotkeys between text such as "Ctrl+Shift+F8" and a modifier mask with a virtual-key
 * code. ParseHotkey splits the text at each plus sign, trims the parts and tries each as a
 * modifier first, then as a key through KeyOfPart. FormatHotkey goes the other way through
 * KeyName. Both directions share kNamedKeys, so a name added there is read and written alike.
 */
#include "settings/hotkey_rules.h"

#include <cstdio>
#include <cstring>

namespace {

struct NamedKey {
  const char* name;
  uint32_t key;
};

// The named keys, with Windows' virtual-key codes.
constexpr NamedKey kNamedKeys[] = {
    {"Space", 0x20}, {"PageUp", 0x21}, {"PageDown", 0x22}, {"End", 0x23},    {"Home", 0x24},
    {"Left", 0x25},  {"Up", 0x26},     {"Right", 0x27},    {"Down", 0x28},   {"Insert", 0x2D},
    {"Delete", 0x2E}, {"Pause", 0x13},
};

struct NamedModifier {
  const char* name;
  uint32_t bit;
};

// Two names may share a bit, so "Ctrl+Control+L" counts as a modifier given twice.
constexpr NamedModifier kModifiers[] = {
    {"ctrl", kHotkeyCtrl}, {"control", kHotkeyCtrl}, {"alt", kHotkeyAlt},
    {"shift", kHotkeyShift}, {"win", kHotkeyWin},    {"windows", kHotkeyWin},
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The part [begin, end) equals `name`, without regard to case.
bool PartIs(const char* begin, const char* end, const char* name) {
  size_t length = strlen(name);
  if (size_t(end - begin) != length) return false;
  for (size_t n = 0; n < length; ++n)
    if (Lower(begin[n]) != Lower(name[n])) return false;
  return true;
}

// A decimal number of one or two digits from `first`, or -1.
int Number(const char* first, const char* end) {
  size_t length = size_t(end - first);
  if (length == 0 || length > 2) return -1;
  int value = 0;
  for (const char* p = first; p < end; ++p) {
    if (*p < '0' || *p > '9') return -1;
    value = value * 10 + (*p - '0');
  }
  // A lone "0" passes, which NumPad0 needs; F0 is turned away by KeyOfPart's range.
  return length == 2 && first[0] == '0' ? -1 : value;  // "F08" is no way to write F8
}

// The virtual key a part names, or 0.
uint32_t KeyOfPart(const char* begin, const char* end) {
  // The part must not be empty, since its first character is read below; ParseHotkey rejects empty
  // parts beforehand.
  size_t length = size_t(end - begin);
  // Single characters are settled here, so "f" is the letter F and never reaches the function-key
  // test. Letters and digits have their upper-case ASCII codes as virtual keys.
  if (length == 1) {
    char c = Lower(*begin);
    if (c >= 'a' && c <= 'z') return uint32_t('A' + (c - 'a'));
    if (c >= '0' && c <= '9') return uint32_t(c);
    return 0;
  }
  // "F12" gives 12 and so 0x7B. A part that only starts with an f falls through to the names
  // below.
  if (Lower(*begin) == 'f') {
    int n = Number(begin + 1, end);
    if (n >= 1 && n <= 24) return uint32_t(0x70 + n - 1);  // VK_F1 ...
  }
  if (length == 7 && PartIs(begin, begin + 6, "numpad")) {
    int n = Number(begin + 6, end);
    if (n >= 0 && n <= 9) return uint32_t(0x60 + n);  // VK_NUMPAD0 ...
  }
  for (const NamedKey& named : kNamedKeys)
    if (PartIs(begin, end, named.name)) return named.key;
  return 0;
}

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// The key's name ("L", "F8", "PageUp"); false for a key outside the list.
bool KeyName(uint32_t key, char (&name)[16]) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
    snprintf(name, sizeof name, "%c", char(key));
  } else if (key >= 0x70 && key <= 0x87) {
    snprintf(name, sizeof name, "F%u", unsigned(key - 0x70 + 1));
  } else if (key >= 0x60 && key <= 0x69) {
    snprintf(name, sizeof name, "NumPad%u", unsigned(key - 0x60));
  } else {
    for (const NamedKey& named : kNamedKeys)
      if (named.key == key) {
        snprintf(name, sizeof name, "%s", named.name);
        return true;
      }
    return false;
  }
  return true;
}

}  // namespace

// Writes *hotkey only when it returns kHotkeyParsed. An empty part or an unknown key ends the
// parse at once, while a repetition is reported after the whole text is read: "A+B+Foo" is an
// unknown key, not two keys.
HotkeyParse ParseHotkey(const char* text, Hotkey* hotkey) {
  const char* p = text;
  while (IsSpace(*p)) ++p;
  if (!*p) return kHotkeyEmpty;
  uint32_t modifiers = 0;
  uint32_t key = 0;
  bool twice = false;
  for (;;) {
    const char* plus = strchr(p, '+');
    const char* end = plus ? plus : p + strlen(p);
    const char* begin = p;
    while (begin < end && IsSpace(*begin)) ++begin;
    const char* last = end;
    while (last > begin && IsSpace(last[-1])) --last;
    // Catches "Ctrl+", "+L" and "Ctrl++L" alike, so the plus sign cannot itself be named as a key.
    if (begin == last) return kHotkeyNoKey;
    uint32_t bit = 0;
    for (const NamedModifier& modifier : kModifiers)
      if (PartIs(begin, last, modifier.name)) bit = modifier.bit;
    if (bit) {
      twice = twice || (modifiers & bit) != 0;
      modifiers |= bit;
    } else {
      uint32_t named = KeyOfPart(begin, last);
      if (!named) return kHotkeyUnknownKey;
      twice = twice || key != 0;
      key = named;
    }
    if (!plus) break;
    p = plus + 1;
  }
  if (twice) return kHotkeyTwoKeys;
  if (!key) return kHotkeyNoKey;
  // Shift is left out of the mask: "Shift+L" is refused, "Ctrl+Shift+L" passes.
  if (!(modifiers & (kHotkeyCtrl | kHotkeyAlt | kHotkeyWin))) return kHotkeyNoModifier;
  *hotkey = Hotkey{modifiers, key};
  return kHotkeyParsed;
}

const char* HotkeyParseReason(HotkeyParse result) {
  switch (result) {
    case kHotkeyEmpty:
      return "is empty";
    case kHotkeyParsed:
      return "is a key combination";
    case kHotkeyUnknownKey:
      return "names a key Lyrafen does not know";
    case kHotkeyNoKey:
      return "has no key after its modifiers";
    case kHotkeyTwoKeys:
      return "names a key or a modifier twice";
    case kHotkeyNoModifier:
      return "needs Ctrl, Alt or Win";
  }
  return "";
}

// The modifiers come out in a fixed order, so "win+ctrl+l" once parsed is written "Ctrl+Win+L". On
// failure the text is left empty, unless its size is 0 and nothing can be written.
bool FormatHotkey(const Hotkey& hotkey, char* text, size_t size) {
  if (size == 0) return false;
  text[0] = '\0';
  char name[16];
  if (!KeyName(hotkey.key, name)) return false;
  int length = snprintf(text, size, "%s%s%s%s%s", hotkey.modifiers & kHotkeyCtrl ? "Ctrl+" : "",
                        hotkey.modifiers & kHotkeyAlt ? "Alt+" : "",
                        hotkey.modifiers & kHotkeyShift ? "Shift+" : "",
                        hotkey.modifiers & kHotkeyWin ? "Win+" : "", name);
  // snprintf returns the length it needed without the zero, so a result equal to the size was
  // already cut: "Ctrl+L" is 6 characters and needs a buffer of 7.
  if (length < 0 || size_t(length) >= size) {
    text[0] = '\0';
    return false;
  }
  return true;
}
