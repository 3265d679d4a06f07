// The settings dialog's hotkey field: an edit that takes the key combination pressed in it
// (Win included, which the system's hotkey control cannot show) and shows it written out.
// Owned by hotkey_field.cpp; one field, in the one dialog.
#pragma once
#include <windows.h>

// Posted to the dialog when a combination was pressed in the field or the field was cleared.
constexpr UINT kHotkeyPressedMessage = WM_APP + 3;

// Takes over `field` (an edit of the dialog) showing `written`, the setting as the file has
// it (as a combination's written form when it is one); the field goes back to the edit's own
// procedure when it is destroyed.
void StartHotkeyField(HWND field, const char* written);
void ClearHotkeyField();
// Whether a combination was pressed, or the field cleared, since it started.
bool HotkeyFieldChanged();
// The field's combination as written, empty when cleared.
void HotkeyFieldText(char (&text)[64]);
