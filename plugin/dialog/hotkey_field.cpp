// The field is a subclassed edit. It asks the dialog manager for every key (so Tab, Enter and
// Esc without a modifier keep their dialog meaning, but Ctrl+Tab or Alt+K reach it), and a
// key the combinations allow, pressed with Ctrl, Alt or Win, becomes its text. Nothing is
// typed into it: characters, the clipboard and the edit's menu are left out.
#include "dialog/hotkey_field.h"

#include <commctrl.h>

#include "player/host_call_guard.h"
#include "settings/hotkey_rules.h"

namespace {

constexpr UINT_PTR kSubclassId = 1;

HWND hotkeyField;
bool changed;
char shown[64];  // the combination as written, or the file's value until one is pressed

void Show() {
  wchar_t wide[64];
  if (!MultiByteToWideChar(CP_ACP, 0, shown, -1, wide, 64)) wide[0] = L'\0';
  SetWindowTextW(hotkeyField, wide);
  SendMessageW(hotkeyField, EM_SETSEL, WPARAM(-1), 0);
}

bool Down(int key) { return (GetKeyState(key) & 0x8000) != 0; }

uint32_t ModifiersDown() {
  return (Down(VK_CONTROL) ? kHotkeyCtrl : 0) | (Down(VK_MENU) ? kHotkeyAlt : 0) |
         (Down(VK_SHIFT) ? kHotkeyShift : 0) |
         (Down(VK_LWIN) || Down(VK_RWIN) ? kHotkeyWin : 0);
}

// A press with Ctrl, Alt or Win of a key the combinations allow becomes the field's text.
void TakePress(WPARAM key) {
  char text[64];
  Hotkey hotkey = {ModifiersDown(), uint32_t(key)};
  Hotkey check;
  if (!FormatHotkey(hotkey, text, sizeof text) || ParseHotkey(text, &check) != kHotkeyParsed)
    return;
  lstrcpynA(shown, text, sizeof shown);
  changed = true;
  Show();
}

// Tab, Enter and Esc alone are the dialog's; everything else is the field's.
bool DialogKey(const MSG* message) {
  if (!message || (message->message != WM_KEYDOWN && message->message != WM_CHAR)) return false;
  WPARAM key = message->wParam;
  bool dialogKey = key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE ||
                   (message->message == WM_CHAR && (key == L'\t' || key == L'\r' || key == 27));
  return dialogKey && !(ModifiersDown() & (kHotkeyCtrl | kHotkeyAlt | kHotkeyWin));
}

LRESULT CALLBACK HotkeyFieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam,
                                 UINT_PTR, DWORD_PTR) {
  HostEntry entry;
  switch (message) {
    case WM_GETDLGCODE:
      if (DialogKey(reinterpret_cast<const MSG*>(lParam)))
        return DefSubclassProc(field, message, wParam, lParam);
      return DLGC_WANTALLKEYS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      TakePress(wParam);
      return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_CONTEXTMENU:
      return 0;
    case WM_NCDESTROY:
      RemoveWindowSubclass(field, HotkeyFieldProc, kSubclassId);
      hotkeyField = nullptr;
      return DefSubclassProc(field, message, wParam, lParam);
  }
  return DefSubclassProc(field, message, wParam, lParam);
}

}  // namespace

void StartHotkeyField(HWND field, const char* written) {
  if (hotkeyField != field) SetWindowSubclass(field, HotkeyFieldProc, kSubclassId, 0);
  hotkeyField = field;
  changed = false;
  Hotkey hotkey;
  if (ParseHotkey(written, &hotkey) != kHotkeyParsed ||
      !FormatHotkey(hotkey, shown, sizeof shown))
    lstrcpynA(shown, written, sizeof shown);
  Show();
}

void ClearHotkeyField() {
  if (!hotkeyField) return;
  shown[0] = '\0';
  changed = true;
  Show();
}

bool HotkeyFieldChanged() { return changed; }

void HotkeyFieldText(char (&text)[64]) { lstrcpynA(text, shown, sizeof text); }
