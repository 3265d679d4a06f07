/*
 * Judges from plain values whether another program holds the screen; a monitor rectangle without
 * area never counts as covered.
 */
#include "popup/desktop_rules.h"

bool NotificationStateIsBusy(int32_t state) { return state == 2 || state == 3 || state == 4; }

bool WindowCoversMonitor(const PaintRect& window, const PaintRect& monitor) {
  return monitor.right > monitor.left && monitor.bottom > monitor.top &&
         window.left <= monitor.left && window.top <= monitor.top &&
         window.right >= monitor.right && window.bottom >= monitor.bottom;
}
