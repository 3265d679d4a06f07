// This DLL's own module handle, as DllMain received it: the popup's class belongs to it, and
// its folder is the plug-ins folder when the host's command line does not tell.
#pragma once
#include <windows.h>

HINSTANCE PluginModule();
