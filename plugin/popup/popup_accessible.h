// The popup for screen readers, with Announce=1: its accessible name is its three lines, and
// each show raises a live-region change, which Narrator and NVDA read without the popup
// taking the focus. Every object a reader is handed is the system's: the popup answers
// WM_GETOBJECT as any window does, so the reader's oleacc makes the standard client object,
// and oleacc's annotation service gives that object its name and its live setting. Nothing
// of ours is left for a reader to call once the DLL is unloaded.
#pragma once
#include <windows.h>

#include "popup/text_rules.h"  // DisplayLines

// Announcing on or off for the popup, as the settings say; idempotent. On marks the popup
// a polite live region; off takes its name and the mark away. The tear-down turns it off
// before the window goes.
void AnnouncePopup(HWND popup, bool on);
// While announcing: the lines become the popup's accessible name.
void NamePopupForReaders(HWND popup, const DisplayLines& lines);
// While announcing: readers are told that the popup's content changed.
void RaisePopupLiveRegionChange(HWND popup);
