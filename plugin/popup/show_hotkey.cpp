// The show hotkey's registration. RegisterHotKey ties the combination to a window of ours on
// the host's thread (the popup's), so nothing runs on any other thread; the popup's window
// procedure answers its WM_HOTKEY.
#include "popup/show_hotkey.h"

#include "base/start_log.h"
#include "settings/hotkey_rules.h"
#include "settings/settings.h"

namespace {

constexpr UINT kNoRepeat = 0x4000;  // MOD_NOREPEAT, Windows 7 and later

HWND hotkeyWindow;  // the window it is registered on, null when none is
ShowHotkeyFate fate;
HotkeyParse parse;  // why an unparsable value was refused
char written[kSkinNameSize];  // the value as the settings have it

void Widen(const char* text, wchar_t* wide, int size) {
  if (!MultiByteToWideChar(CP_ACP, 0, text, -1, wide, size)) wide[0] = L'\0';
}

// RegisterHotKey with MOD_NOREPEAT, or without it where Windows does not know the flag
// (before Windows 7), which it refuses as a bad parameter.
bool RegisterOn(HWND window, const Hotkey& hotkey) {
  return RegisterHotKey(window, kShowHotkeyId, hotkey.modifiers | kNoRepeat, hotkey.key) ||
         (GetLastError() == ERROR_INVALID_PARAMETER &&
          RegisterHotKey(window, kShowHotkeyId, hotkey.modifiers, hotkey.key));
}

}  // namespace

ShowHotkeyFate RegisterShowHotkey(HWND window) {
  UnregisterShowHotkey();
  lstrcpynA(written, Settings().showHotkey, int(kSkinNameSize));
  Hotkey hotkey = {};
  parse = ParseHotkey(written, &hotkey);
  wchar_t line[200];
  if (parse == kHotkeyEmpty) {
    fate = kShowHotkeyNone;
    LogLine(L"Show hotkey: none (ShowHotkey is not set)");
    return fate;
  }
  if (parse == kHotkeyParsed && !window) {  // no popup, so nothing to show
    fate = kShowHotkeyNone;
    return fate;
  }
  if (parse == kHotkeyParsed && RegisterOn(window, hotkey)) {
    hotkeyWindow = window;
    fate = kShowHotkeyRegistered;
    wchar_t wide[kSkinNameSize];
    Widen(written, wide, kSkinNameSize);
    wsprintfW(line, L"Show hotkey: %s registered", wide);
  } else {
    fate = parse == kHotkeyParsed ? kShowHotkeyTaken : kShowHotkeyUnparsable;
    DescribeShowHotkeyProblem(line, int(sizeof line / sizeof line[0]));
  }
  LogLine(line);
  return fate;
}

void UnregisterShowHotkey() {
  if (hotkeyWindow) UnregisterHotKey(hotkeyWindow, kShowHotkeyId);
  hotkeyWindow = nullptr;
}

ShowHotkeyFate ShowHotkeyFateNow() { return fate; }

void DescribeShowHotkeyProblem(wchar_t* text, int size) {
  wchar_t wide[kSkinNameSize], reason[64];
  Widen(written, wide, kSkinNameSize);
  text[0] = L'\0';
  if (fate == kShowHotkeyUnparsable) {
    Widen(HotkeyParseReason(parse), reason, 64);
    wchar_t sentence[200];
    wsprintfW(sentence, L"Show hotkey \"%s\" ignored: it %s.", wide, reason);
    lstrcpynW(text, sentence, size);
  } else if (fate == kShowHotkeyTaken) {
    wchar_t sentence[200];
    wsprintfW(sentence, L"Show hotkey %s refused: another program holds it. Lyrafen goes on "
                        L"without it.", wide);
    lstrcpynW(text, sentence, size);
  }
}
