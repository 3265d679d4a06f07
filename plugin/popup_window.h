// The popup window: class, creation, shows and hides with their fades, retirement.
// Module-level state owned by popup_window.cpp.
#pragma once
#include <windows.h>

#include <cstdint>

typedef BOOL(WINAPI* LayeringFn)(HWND, COLORREF, BYTE, DWORD);

extern HWND PopupWindow;
extern HBITMAP skinBitmap;
extern HFONT titleFont;
extern HFONT textFont;
extern LayeringFn layeringFn;
extern HMODULE user32Module;
extern int32_t popupReady;
extern int32_t clickSkipCount;

void RegisterPopupClass();
void CreatePopup();
void ShowPopupForTrack();
void HidePopup();
void SetPopupAlpha(int32_t alpha);
// Settings read again while the popup stands (the settings dialog's OK): its skin, fonts,
// place, size and opacity are made anew from them. The window itself stays, so a cover
// conversion still running posts its result to it; a fade stops at the new opacity, and a
// show under way starts its new display time.
void ApplyPopupSettings();
// While the settings dialog is open (`listener` not null) the popup is dragged by any point
// of it, and each drag's end posts kPopupDraggedMessage to `listener`.
constexpr UINT kPopupDraggedMessage = WM_APP + 2;
void ListenToPopupDrags(HWND listener);
void RetirePopup();  // at "clr ": the window, its timer, fonts, bitmaps and class go
LRESULT CALLBACK PopupWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
