// The bridge keeps no state between calls: loading, unloading and the two housekeeping
// exports do nothing. Every player-facing export opens its own connection.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

extern "C" void Initialize() {}
extern "C" void Release() {}
