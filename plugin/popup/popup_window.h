// The popup window. It owns everything the popup is: the window and its class, its two
// timers and fade, its opacity, the skin bitmap, fonts and cover bitmap, the three lines and
// the playing look; the long lines' scroll, on a third timer of the window, is
// line_scroll's, told by the window when the pointer comes and goes. The handler, the cover worker's message and the settings dialog change it
// only through these functions.
#pragma once
#include <windows.h>

#include <cstdint>

#include "popup/text_rules.h"  // DisplayLines

// Start-up, after the settings are read: the skin bitmap and the class, then the window.
// `openSettings` is what a right-click on the popup away from its buttons does.
void RegisterPopupClass();
void CreatePopup(void (*openSettings)());

// What the handler tells the popup.
void SetPopupLines(const DisplayLines& lines);
void SetPopupPlaying(bool playing);  // the pause look, drawn at the next paint
void RepaintPlayPauseButton();       // a stop shows its look at once
void DropPopupCover();               // a play: the last track's cover goes at once
void ShowPopupForTrack();
// Where the cover worker posts its result; null without a popup.
HWND PopupWindowHandle();

// What the settings dialog does to it. The preview's opacity holds, fades included, until
// the preview ends or new settings are applied.
void PreviewPopupOpacity(int32_t alpha);
void EndOpacityPreview();
// Settings read again while the popup stands (the dialog's OK): its skin, fonts, place, size
// and opacity are made anew from them. The window itself stays, so a cover conversion still
// running posts its result to it.
void ApplyPopupSettings();
void PlacePopup();  // back to the place its settings give, in its size
bool PopupScreenRect(RECT* rect);
// While `listener` (the open dialog) is set, a left drag anywhere on the popup moves it, and
// each drag's end posts kPopupDraggedMessage to the listener.
constexpr UINT kPopupDraggedMessage = WM_APP + 2;
void ListenToPopupDrags(HWND listener);

// The tear-down's two steps: the timers stop first, so no fade or hide runs while the worker
// is waited for; the rest goes after it.
void StopPopupTimers();
void RetirePopup();  // the window, fonts, bitmaps, class and the extra user32 reference
