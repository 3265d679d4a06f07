// iTunes' main window as the plug-in finds it. The host calls the handler on its
// user-interface thread, which owns its main window, so that window is a top-level window of
// the calling thread.
#pragma once
#include <windows.h>

// The topmost visible, unowned top-level window of the calling thread that is neither a tool
// window nor one of this DLL's; null when there is none.
HWND HostWindow();
