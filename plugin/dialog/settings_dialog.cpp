// The settings dialog: a small modeless dialog, owned by the host's window, over the [General]
// settings. It lives on the host's own message loop; its keyboard (Tab, Enter, Esc, the
// mnemonics) comes through a WH_GETMESSAGE hook on the host's thread that hands the dialog's
// messages to IsDialogMessage, and the hook goes with the dialog. No loop of ours runs for it,
// so the tear-down destroys it at once, and nothing of ours is left on the stack. It is built in memory from the layout in settings_dialog_rules.h, in the system's
// dialog font (so its dialog units follow the font and the monitor's DPI), and runs per-monitor
// DPI aware where Windows has that, which rescales its controls when it moves to another
// monitor. Moving the opacity slider shows the opacity on the popup at once, and the popup
// itself can be dragged to its place, which the corner and distances follow; OK writes only
// the values that changed, to the per-user file (never the plug-ins folder), then reads the
// settings again and applies them; Cancel puts the popup's opacity and place back. A problem
// is said in the dialog itself.
#include "dialog/settings_dialog.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cstring>

#include "player/host_call_guard.h"
#include "base/plugin_module.h"
#include "base/start_log.h"
#include "host_interface.h"
#include "popup/popup_placement.h"
#include "popup/popup_window.h"
#include "popup/show_hotkey.h"
#include "settings/hotkey_rules.h"
#include "settings/settings.h"
#include "dialog/hotkey_field.h"
#include "dialog/settings_dialog_rules.h"
#include "settings/settings_rules.h"

namespace {

constexpr int kDropListHeight = 100;  // dialog units of a drop-down list's open part
constexpr int32_t kNumberMaximum[] = {30000, 30000, 999999, kMaxFadeSteps};

HWND settingsDialog;     // the open dialog, null when none is open
HHOOK keyboardHook;      // its keyboard on the host's thread, while it is open
GeneralValues before;    // what the dialog opened with
int32_t monitorCount;    // the monitors Windows listed when the dialog opened
int32_t monitorShown;    // the monitor list's choice then
LRESULT skinShown;       // the skin list's choice then

// The dialog's template: a DLGTEMPLATEEX with its items, laid out word by word in a buffer
// that is large enough for the fixed layout; every item starts on a 4-byte boundary.
class TemplateWriter {
 public:
  bool Word(WORD value) {
    if (used_ >= kWords) return false;
    words_[used_++] = value;
    return true;
  }
  bool Long(DWORD value) { return Word(LOWORD(value)) && Word(HIWORD(value)); }
  bool Text(const wchar_t* text) {
    for (; *text; ++text)
      if (!Word(*text)) return false;
    return Word(0);
  }
  bool Align() { return used_ % 2 == 0 || Word(0); }
  void Reset() { used_ = 0; }
  const DLGTEMPLATE* Template() const { return reinterpret_cast<const DLGTEMPLATE*>(words_); }

 private:
  static constexpr size_t kWords = 8192;
  alignas(4) WORD words_[kWords];
  size_t used_ = 0;
};

// At file scope, made as the DLL loads: a function-local static made at first use would take a
// lock from the C++ runtime that is never closed, one handle lost with each unload.
TemplateWriter templateWriter;

const wchar_t* Wide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

DWORD StyleOf(const DialogControl& c) {
  DWORD style = WS_CHILD | WS_VISIBLE | (c.startsGroup ? WS_GROUP : 0);
  switch (c.kind) {
    case kControlLabel:
      return style | SS_LEFT | (c.id == kIdStatic ? 0 : SS_NOPREFIX);
    case kControlGroup:
      return style | BS_GROUPBOX;
    case kControlNumber:
      return style | WS_TABSTOP | WS_BORDER | ES_NUMBER | ES_AUTOHSCROLL;
    case kControlArrows:
      // Placed by the system at its field's right edge; the field is the control before it.
      return style | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS |
             UDS_NOTHOUSANDS;
    case kControlCheck:
      return style | WS_TABSTOP | BS_AUTOCHECKBOX;
    case kControlDropList:
      return style | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
    case kControlSlider:
      return style | WS_TABSTOP | TBS_HORZ | TBS_BOTH | TBS_NOTICKS;
    case kControlKeyField:
      return style | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
    case kControlButton:
      return style | WS_TABSTOP | BS_PUSHBUTTON;
    case kControlDefaultButton:
      return style | WS_TABSTOP | BS_DEFPUSHBUTTON;
  }
  return style;
}

// A system class by its atom, or a common control's class by name.
bool WriteClass(TemplateWriter& out, DialogControlKind kind) {
  switch (kind) {
    case kControlLabel:
      return out.Word(0xFFFF) && out.Word(0x0082);
    case kControlNumber:
    case kControlKeyField:
      return out.Word(0xFFFF) && out.Word(0x0081);
    case kControlDropList:
      return out.Word(0xFFFF) && out.Word(0x0085);
    case kControlArrows:
      return out.Text(UPDOWN_CLASSW);
    case kControlSlider:
      return out.Text(TRACKBAR_CLASSW);
    default:
      return out.Word(0xFFFF) && out.Word(0x0080);
  }
}

bool WriteTemplate(TemplateWriter& out) {
  const DWORD style = DS_SHELLFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION |
                      WS_SYSMENU;
  bool ok = out.Word(1) && out.Word(0xFFFF) && out.Long(0) && out.Long(0) && out.Long(style) &&
            out.Word(WORD(kSettingsDialogControlCount)) && out.Word(0) && out.Word(0) &&
            out.Word(WORD(kSettingsDialogWidth)) && out.Word(WORD(kSettingsDialogHeight)) &&
            out.Word(0) && out.Word(0) && out.Text(Wide(kSettingsDialogTitle)) &&
            // 8 points, normal weight, not italic, the default character set: the system's
            // dialog font, which "MS Shell Dlg" maps to.
            out.Word(8) && out.Word(FW_NORMAL) && out.Word(MAKEWORD(0, DEFAULT_CHARSET)) &&
            out.Text(L"MS Shell Dlg");
  for (int n = 0; ok && n < kSettingsDialogControlCount; ++n) {
    const DialogControl& c = kSettingsDialogControls[n];
    int16_t height = c.kind == kControlDropList ? int16_t(c.height + kDropListHeight) : c.height;
    ok = out.Align() && out.Long(0) && out.Long(0) && out.Long(StyleOf(c)) &&
         out.Word(WORD(c.x)) && out.Word(WORD(c.y)) && out.Word(WORD(c.width)) &&
         out.Word(WORD(height)) && out.Long(DWORD(c.id)) && WriteClass(out, c.kind) &&
         out.Text(c.text ? Wide(c.text) : L"") && out.Word(0);
  }
  return ok;
}

// The dialog runs per-monitor DPI aware (Windows 10 1703 and later); the settings are read
// and applied in the host's own awareness, in which the popup was placed.
typedef DPI_AWARENESS_CONTEXT(WINAPI* SetThreadDpiContextFn)(DPI_AWARENESS_CONTEXT);

SetThreadDpiContextFn ThreadDpiSetter() {
  HMODULE user32 = GetModuleHandleA("user32");
  return user32 ? reinterpret_cast<SetThreadDpiContextFn>(
                      GetProcAddress(user32, "SetThreadDpiAwarenessContext"))
                : nullptr;
}

DPI_AWARENESS_CONTEXT hostDpiContext;  // the thread's awareness before the dialog

// For its length the thread is back in the host's awareness: the popup's place and the
// desktop are measured in the pixels the popup was placed in.
class HostDpiScope {
 public:
  HostDpiScope()
      : set_(ThreadDpiSetter()), dialog_(set_ && hostDpiContext ? set_(hostDpiContext) : nullptr) {}
  ~HostDpiScope() {
    if (dialog_) set_(dialog_);
  }
  HostDpiScope(const HostDpiScope&) = delete;
  HostDpiScope& operator=(const HostDpiScope&) = delete;

 private:
  SetThreadDpiContextFn set_;
  DPI_AWARENESS_CONTEXT dialog_;
};

bool popupDragged;  // the popup was dragged since the dialog opened

GeneralValues CurrentValues() {
  const PopupSettings& s = Settings();
  GeneralValues v = {};
  v.left = s.popupLeft;
  v.top = s.popupTop;
  v.popupDuration = s.popupDuration;
  v.animationSteps = s.animationSteps;
  v.alphaBlendValue = s.alphaBlendValue;
  v.stayVisible = s.stayVisible;
  v.keepWhileHovered = s.keepWhileHovered;
  v.quietWhenFullScreen = s.quietWhenFullScreen;
  v.textEllipsis = s.textEllipsis;
  lstrcpynA(v.skin, SkinSection(), int(kSkinNameSize));
  v.monitor = s.monitor;
  v.placeWithin = s.placeWithin;
  lstrcpynA(v.showHotkey, s.showHotkey, int(kSkinNameSize));
  return v;
}

void SetCheck(HWND dialog, int id, int32_t on) {
  CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

void SetNumber(HWND dialog, int field, int arrows, int32_t value, int32_t maximum) {
  SendDlgItemMessageW(dialog, field, EM_LIMITTEXT, maximum >= 100000 ? 6 : 5, 0);
  SendDlgItemMessageW(dialog, arrows, UDM_SETRANGE32, field == kIdDuration ? kMinPopupDuration : 0,
                      maximum);
  SetDlgItemInt(dialog, field, UINT(value), FALSE);
}

// The number in a field, or `fallback` when the field holds none.
int32_t Number(HWND dialog, int field, int32_t fallback) {
  BOOL ok = FALSE;
  UINT value = GetDlgItemInt(dialog, field, &ok, FALSE);
  return ok && value <= INT32_MAX ? int32_t(value) : fallback;
}

void ShowOpacity(HWND dialog, int32_t alpha) {
  SetDlgItemInt(dialog, kIdOpacityValue, UINT(alpha), FALSE);
}

// Adds a section name to the skin list once (the profile functions match names without
// regard to case), leaving out General.
void AddSkinName(HWND list, const wchar_t* name) {
  if (!name[0] || lstrcmpiW(name, L"General") == 0) return;
  if (SendMessageW(list, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name)) != CB_ERR) return;
  SendMessageW(list, CB_ADDSTRING, 0, LPARAM(name));
}

// The skins to choose from: every section of the two files but General, "auto" (the skin
// follows Windows' app mode), and the one in use.
void FillSkins(HWND dialog) {
  HWND list = GetDlgItem(dialog, kIdSkin);
  AddSkinName(list, L"auto");
  static wchar_t names[8192];  // static: the lists of names are too large for the host's stack
  if (ShippedSettingsPath()[0]) {
    static char narrow[8192];
    DWORD n = GetPrivateProfileSectionNamesA(narrow, sizeof narrow, ShippedSettingsPath());
    for (const char* name = narrow; n > 0 && *name; name += lstrlenA(name) + 1) {
      wchar_t wide[kSkinNameSize];
      if (MultiByteToWideChar(CP_ACP, 0, name, -1, wide, kSkinNameSize)) AddSkinName(list, wide);
    }
  }
  if (UserSettingsReadable()) {
    DWORD n = GetPrivateProfileSectionNamesW(names, ARRAYSIZE(names), UserSettingsPath());
    for (const wchar_t* name = names; n > 0 && *name; name += lstrlenW(name) + 1)
      AddSkinName(list, name);
  }
  wchar_t current[kSkinNameSize];
  if (!MultiByteToWideChar(CP_ACP, 0, before.skin, -1, current, kSkinNameSize)) current[0] = 0;
  AddSkinName(list, current);
  // The name as a whole, in any case, as the profile functions match it: CB_SELECTSTRING
  // would take the first name that begins with it.
  skinShown = SendMessageW(list, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(current));
  SendMessageW(list, CB_SETCURSEL, WPARAM(skinShown), 0);
}

BOOL CALLBACK CountMonitor(HMONITOR, HDC, LPRECT, LPARAM count) {
  ++*reinterpret_cast<int32_t*>(count);
  return TRUE;
}

void FillMonitors(HWND dialog) {
  monitorCount = 0;
  EnumDisplayMonitors(nullptr, nullptr, CountMonitor, reinterpret_cast<LPARAM>(&monitorCount));
  if (monitorCount > kMaxMonitors) monitorCount = kMaxMonitors;
  HWND list = GetDlgItem(dialog, kIdMonitor);
  SendMessageW(list, CB_ADDSTRING, 0, LPARAM(L"The main monitor"));
  for (int32_t n = 1; n <= monitorCount; ++n) {
    wchar_t name[32];
    wsprintfW(name, L"Monitor %d", n);
    SendMessageW(list, CB_ADDSTRING, 0, LPARAM(name));
  }
  SendMessageW(list, CB_ADDSTRING, 0, LPARAM(L"The one iTunes is on"));
  monitorShown = ChoiceOfMonitor(before.monitor, monitorCount);
  SendMessageW(list, CB_SETCURSEL, WPARAM(monitorShown), 0);
  SetCheck(dialog, kIdWorkArea, before.placeWithin == kPlaceWithinWorkArea);
}

void FillControls(HWND dialog) {
  HWND corner = GetDlgItem(dialog, kIdCorner);
  for (const char16_t* name : kCornerNames)
    SendMessageW(corner, CB_ADDSTRING, 0, LPARAM(Wide(name)));
  CornerPlace place = PlaceFromPosition(before.left, before.top);
  SendMessageW(corner, CB_SETCURSEL, WPARAM(place.corner), 0);
  SetNumber(dialog, kIdAcross, kIdAcrossArrows, place.across, kNumberMaximum[0]);
  SetNumber(dialog, kIdUpDown, kIdUpDownArrows, place.upDown, kNumberMaximum[1]);
  FillMonitors(dialog);
  SetNumber(dialog, kIdDuration, kIdDurationArrows, before.popupDuration, kNumberMaximum[2]);
  SetNumber(dialog, kIdSteps, kIdStepsArrows, before.animationSteps, kNumberMaximum[3]);
  SendDlgItemMessageW(dialog, kIdOpacity, TBM_SETRANGE, FALSE, MAKELPARAM(0, 255));
  SendDlgItemMessageW(dialog, kIdOpacity, TBM_SETPAGESIZE, 0, 16);
  SendDlgItemMessageW(dialog, kIdOpacity, TBM_SETPOS, TRUE, before.alphaBlendValue);
  ShowOpacity(dialog, before.alphaBlendValue);
  SetCheck(dialog, kIdStayVisible, before.stayVisible);
  SetCheck(dialog, kIdKeepWhileHovered, before.keepWhileHovered);
  SetCheck(dialog, kIdQuietWhenFullScreen, before.quietWhenFullScreen);
  SetCheck(dialog, kIdTextEllipsis, before.textEllipsis);
  FillSkins(dialog);
  StartHotkeyField(GetDlgItem(dialog, kIdHotkey), before.showHotkey);
}

GeneralValues TypedValues(HWND dialog) {
  GeneralValues typed = before;
  CornerPlace was = PlaceFromPosition(before.left, before.top);
  CornerPlace place;
  LRESULT corner = SendDlgItemMessageW(dialog, kIdCorner, CB_GETCURSEL, 0, 0);
  place.corner = corner >= 0 && corner < kCornerCount ? Corner(corner) : was.corner;
  place.across = Number(dialog, kIdAcross, was.across);
  place.upDown = Number(dialog, kIdUpDown, was.upDown);
  // An untouched place stays as the file has it, however far off it lies.
  if (place.corner != was.corner || place.across != was.across || place.upDown != was.upDown)
    PositionFromPlace(place, &typed.left, &typed.top);
  // Monitor and PlaceWithin too: a file without them keeps the 1.0 place until they are chosen.
  LRESULT monitor = SendDlgItemMessageW(dialog, kIdMonitor, CB_GETCURSEL, 0, 0);
  if (monitor >= 0 && monitor != monitorShown)
    typed.monitor = MonitorOfChoice(int32_t(monitor), monitorCount);
  bool workArea = IsDlgButtonChecked(dialog, kIdWorkArea) == BST_CHECKED;
  if (workArea != (before.placeWithin == kPlaceWithinWorkArea))
    typed.placeWithin = workArea ? kPlaceWithinWorkArea : kPlaceWithinScreen;
  typed.popupDuration = Number(dialog, kIdDuration, before.popupDuration);
  typed.animationSteps = Number(dialog, kIdSteps, before.animationSteps);
  typed.alphaBlendValue = int32_t(SendDlgItemMessageW(dialog, kIdOpacity, TBM_GETPOS, 0, 0));
  typed.stayVisible = IsDlgButtonChecked(dialog, kIdStayVisible) == BST_CHECKED;
  typed.keepWhileHovered = IsDlgButtonChecked(dialog, kIdKeepWhileHovered) == BST_CHECKED;
  typed.quietWhenFullScreen = IsDlgButtonChecked(dialog, kIdQuietWhenFullScreen) == BST_CHECKED;
  typed.textEllipsis = IsDlgButtonChecked(dialog, kIdTextEllipsis) == BST_CHECKED;
  // An untouched choice keeps the file's name as it is written there.
  wchar_t skin[kSkinNameSize] = {};
  HWND list = GetDlgItem(dialog, kIdSkin);
  LRESULT chosen = SendMessageW(list, CB_GETCURSEL, 0, 0);
  if (chosen >= 0 && chosen != skinShown &&
      SendMessageW(list, CB_GETLBTEXTLEN, WPARAM(chosen), 0) < LRESULT(kSkinNameSize) &&
      SendMessageW(list, CB_GETLBTEXT, WPARAM(chosen), LPARAM(skin)) > 0)
    WideCharToMultiByte(CP_ACP, 0, skin, -1, typed.skin, kSkinNameSize, nullptr, nullptr);
  // An untouched field keeps the value as the file writes it.
  if (HotkeyFieldChanged()) HotkeyFieldText(typed.showHotkey);
  return typed;
}

void TellProblem(HWND dialog, const wchar_t* text) { SetDlgItemTextW(dialog, kIdProblem, text); }

void TellNotSaved(HWND dialog, const wchar_t* what) {
  wchar_t message[kUserPathSize + 200];
  if (UserSettingsFolder()[0])
    wsprintfW(message, L"Lyrafen could not %s in the folder %s. The settings stay as they were.",
              what, UserSettingsFolder());
  else
    wsprintfW(message,
              L"Lyrafen could not %s: Windows names no folder for your own settings "
              L"(APPDATA). The settings stay as they were.",
              what);
  TellProblem(dialog, message);
}

void TellHotkeyProblem(HWND dialog) {
  wchar_t text[200];
  DescribeShowHotkeyProblem(text, 200);
  TellProblem(dialog, text);
}

void Cancel(HWND dialog) {
  EndOpacityPreview();
  if (popupDragged) {
    HostDpiScope host;
    PlacePopup();
  }
  DestroyWindow(dialog);
}

// What changed goes to the per-user file; then everything is read again, both files, so
// what the user edited there meanwhile counts too, and applied to the popup. When the file
// cannot be written the dialog stays open and says so.
void Accept(HWND dialog) {
  TellProblem(dialog, L"");  // a problem said before is said again if it still holds
  SettingEntry entries[kGeneralKeyCount];
  int count = ChangedEntries(before, BoundedValues(TypedValues(dialog)), entries);
  if (!WriteUserGeneral(entries, count)) {
    TellNotSaved(dialog, L"save your settings");
    return;
  }
  {
    HostDpiScope host;
    LoadSettings();
    ApplyPopupSettings();
  }
  bool hotkeyChanged = strncmp(before.showHotkey, Settings().showHotkey, kSkinNameSize) != 0;
  ShowHotkeyFate fate = RegisterShowHotkey(PopupWindowHandle());
  WriteLog();
  // A new combination that could not be registered: saved, but the dialog stays open to say
  // so, over what is now in force.
  if (hotkeyChanged && (fate == kShowHotkeyTaken || fate == kShowHotkeyUnparsable)) {
    before = CurrentValues();
    StartHotkeyField(GetDlgItem(dialog, kIdHotkey), before.showHotkey);
    TellHotkeyProblem(dialog);
    return;
  }
  DestroyWindow(dialog);
}

// The per-user file in the editor Windows opens .ini files with, made (with a line that says
// what it is for) when it is not there yet.
void OpenSettingsFile(HWND dialog) {
  TellProblem(dialog, L"");
  if (!MakeUserSettingsFolder()) {
    TellNotSaved(dialog, L"make your settings file");
    return;
  }
  HANDLE file = CreateFileW(UserSettingsPath(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    static const char kHeader[] =
        "; Your own Lyrafen settings. A setting here wins over the same one in the\r\n"
        "; Lyrafen.ini in iTunes' Plug-ins folder. Lyrafen reads this file when iTunes\r\n"
        "; starts and when you press OK in its settings dialog.\r\n[General]\r\n";
    DWORD written = 0;
    BOOL wrote = WriteFile(file, kHeader, sizeof kHeader - 1, &written, nullptr);
    CloseHandle(file);
    if (!wrote) {
      TellNotSaved(dialog, L"make your settings file");
      return;
    }
  } else if (GetLastError() != ERROR_FILE_EXISTS) {
    TellNotSaved(dialog, L"make your settings file");
    return;
  }
  HINSTANCE opened = ShellExecuteW(dialog, L"open", UserSettingsPath(), nullptr, nullptr,
                                   SW_SHOWNORMAL);
  if (reinterpret_cast<INT_PTR>(opened) <= 32)
    TellProblem(dialog, L"Windows could not open the settings file.");
}

// The popup dragged to a new place: the corner nearest to it and its distances, measured
// against the area the position rule uses.
void TakeDraggedPlace(HWND dialog) {
  CornerPlace place;
  {
    HostDpiScope host;
    RECT window;
    if (!PopupScreenRect(&window)) return;
    place = PlaceOfPopupWindow(window);
  }
  popupDragged = true;
  SendDlgItemMessageW(dialog, kIdCorner, CB_SETCURSEL, WPARAM(place.corner), 0);
  SetDlgItemInt(dialog, kIdAcross, UINT(place.across), FALSE);
  SetDlgItemInt(dialog, kIdUpDown, UINT(place.upDown), FALSE);
}

// The host's loop runs the dialog: its keyboard messages go to IsDialogMessage here, and one
// it took is left as WM_NULL for the host to dispatch harmlessly.
LRESULT CALLBACK KeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
  HostEntry entry;
  MSG* message = reinterpret_cast<MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE && settingsDialog &&
      message->message >= WM_KEYFIRST && message->message <= WM_KEYLAST &&
      (message->hwnd == settingsDialog || IsChild(settingsDialog, message->hwnd)) &&
      IsDialogMessageW(settingsDialog, message)) {
    message->message = WM_NULL;
    message->wParam = 0;
    message->lParam = 0;
    return 0;
  }
  return CallNextHookEx(keyboardHook, code, wParam, lParam);
}

INT_PTR HandleDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM);

INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  HostEntry entry;
  return HandleDialogMessage(dialog, message, wParam, lParam);
}

INT_PTR HandleDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      settingsDialog = dialog;
      popupDragged = false;
      FillControls(dialog);
      ListenToPopupDrags(dialog);
      TellHotkeyProblem(dialog);
      return TRUE;  // the focus to the first control
    case kPopupDraggedMessage:
      TakeDraggedPlace(dialog);
      return TRUE;
    case WM_HSCROLL: {
      // The slider's every move: the popup shows the opacity at once.
      int32_t alpha = int32_t(SendDlgItemMessageW(dialog, kIdOpacity, TBM_GETPOS, 0, 0));
      ShowOpacity(dialog, alpha);
      PreviewPopupOpacity(alpha);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          Accept(dialog);
          return TRUE;
        case IDCANCEL:
          Cancel(dialog);
          return TRUE;
        case kIdOpenFile:
          OpenSettingsFile(dialog);
          return TRUE;
        case kIdHotkeyClear:
          ClearHotkeyField();
          return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      ListenToPopupDrags(nullptr);
      if (keyboardHook) UnhookWindowsHookEx(keyboardHook);
      keyboardHook = nullptr;
      settingsDialog = nullptr;
      hostDpiContext = nullptr;
      return FALSE;
  }
  return FALSE;
}

}  // namespace

int32_t OpenSettingsDialog(HWND owner) {
  if (settingsDialog) {
    SetForegroundWindow(settingsDialog);
    return host::kStatusOk;
  }
  templateWriter.Reset();
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
  InitCommonControlsEx(&controls);
  if (!WriteTemplate(templateWriter)) return host::kStatusOutOfMemory;
  before = CurrentValues();
  // Made per-monitor DPI aware, which the dialog's window keeps; the thread goes back to the
  // host's awareness at once.
  SetThreadDpiContextFn setContext = ThreadDpiSetter();
  hostDpiContext = setContext ? setContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) : nullptr;
  HWND dialog = CreateDialogIndirectParamW(PluginModule(), templateWriter.Template(), owner,
                                           SettingsDialogProc, 0);
  if (hostDpiContext) setContext(hostDpiContext);
  if (!dialog) {
    hostDpiContext = nullptr;
    return host::kStatusOutOfMemory;
  }
  keyboardHook = SetWindowsHookExW(WH_GETMESSAGE, KeyboardHook, nullptr, GetCurrentThreadId());
  ShowWindow(dialog, SW_SHOW);
  return host::kStatusOk;
}

void CloseSettingsDialog() {
  if (settingsDialog) Cancel(settingsDialog);
}
