// The visual handler the entry registers with the host.
#pragma once
#include <windows.h>

#include <cstdint>

extern "C" int32_t HandleVisualMessage(uint32_t code, void* record, void* reference);

// This DLL's own module handle, as DllMain received it: the popup's class belongs to it, and
// its folder is the plug-ins folder when the host's command line does not tell.
extern HINSTANCE pluginInstance;

// "clr " as it is carried out: at once, or when the bridge call it came in during returns.
void CarryOutCleanUp();
