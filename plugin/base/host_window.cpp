/*
 * Enumerates the calling thread's windows through a callback that stores the first acceptable one
 * via its parameter.
 */
#include "base/host_window.h"

#include "base/plugin_module.h"

namespace {

BOOL CALLBACK TakeHostWindow(HWND window, LPARAM parameter) {
  if (!IsWindowVisible(window) || GetWindow(window, GW_OWNER)) return TRUE;
  if (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) return TRUE;
  // The popup's class belongs to this DLL.
  if (reinterpret_cast<HINSTANCE>(GetClassLongPtrA(window, GCLP_HMODULE)) == PluginModule())
    return TRUE;
  *reinterpret_cast<HWND*>(parameter) = window;
  // Ends the enumeration, so no later window overwrites this one.
  return FALSE;
}

}  // namespace

// `found` stays null unless the callback accepts a window.
HWND HostWindow() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), TakeHostWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}
