// The settings dialog's hotkey field: an edit that takes the key combination pressed in it
// (Win included, which the system's hotkey control cannot show) and shows it written out.
// Owned by hotkey_field.cpp; one field, in the one dialog. A combination another program
// holds never reaches it: the system hands that press to the program as its hotkey.
#pragma once
#include <windows.h>

// Takes over `field` (an edit of the dialog) showing `written`, the setting as the file has
// it (as a combination's written form when it is one); the field goes back to the edit's own
// procedure when it is destroyed.
void StartHotkeyField(HWND field, const char* written);
void ClearHotkeyField();
// Whether a combination was pressed, or the field cleared, since it started.
bool HotkeyFieldChanged();
// The field's combination as written, empty when cleared.
void HotkeyFieldText(char (&text)[64]);
