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
void RetirePopup();  // at "clr ": the window, its timer, fonts, bitmaps and class go
LRESULT CALLBACK PopupWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
