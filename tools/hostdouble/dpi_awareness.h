// How the host double stands to the display's scale, declared as a host declares it. A
// DPI-aware iTunes sees the screen's real pixels and expects its plug-in to draw at the
// screen's scale; an unaware one sees 96 DPI and Windows enlarges its windows for it.
//
// Wine 8 starts every process per-monitor aware already, and then refuses a second process
// declaration; the windows a thread creates take the thread's awareness, so the double sets
// the thread's context as well and reports what the thread then has.
#pragma once

namespace hostdouble {

enum class DpiAwareness { kUnaware, kSystemAware, kPerMonitorAware };

// Call before the plug-in makes any window. True when the thread now has `awareness`.
bool DeclareDpiAwareness(DpiAwareness awareness);

// The DPI Windows reports for a window, GetDpiForWindow where Windows has it; 0 without it.
unsigned DpiOfWindow(void* window);

// The system DPI as the thread sees it (LOGPIXELSX of the screen).
int SystemDpi();

}  // namespace hostdouble
