// ShowHotkey: the key combination that shows the popup again, registered with the system on
// the popup's window, so its WM_HOTKEY comes on the host's thread. Owned by show_hotkey.cpp.
#pragma once
#include <windows.h>

#include <cstdint>

// The identifier WM_HOTKEY carries for it.
constexpr int kShowHotkeyId = 1;

// What became of the setting at its last registration.
enum ShowHotkeyFate {
  kShowHotkeyNone,        // no ShowHotkey, or an empty one
  kShowHotkeyRegistered,
  kShowHotkeyUnparsable,  // the value is no combination we know: ignored
  kShowHotkeyTaken,       // another program holds it (RegisterHotKey failed): gone on without
};

// Registers Settings().showHotkey on `window`, replacing the one registered before, and logs
// its fate (the caller writes the log). Without MOD_NOREPEAT (before Windows 7) a held key
// repeats; the combination is still registered.
ShowHotkeyFate RegisterShowHotkey(HWND window);
// At the tear-down, before the window goes.
void UnregisterShowHotkey();
ShowHotkeyFate ShowHotkeyFateNow();
// The fate in a sentence for the dialog's problem line and the log; empty when there is
// nothing to say (none, or registered).
void DescribeShowHotkeyProblem(wchar_t* text, int size);
