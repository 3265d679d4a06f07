// The settings dialog that iTunes' "Options..." opens (the host's configure command).
#pragma once
#include <windows.h>

#include <cstdint>

// Opens the modeless dialog, owned by `owner` (the host's window, or none), and returns at
// once. OK writes what changed to the per-user settings file and applies the settings at
// once; Cancel leaves everything as it was. Returns the status the configure command
// answers: 0 when the dialog is open, -108 when it could not be made. A dialog already open
// is brought to the front instead.
int32_t OpenSettingsDialog(HWND owner);

// At the tear-down: a dialog still open is destroyed at once, as if cancelled.
void CloseSettingsDialog();
