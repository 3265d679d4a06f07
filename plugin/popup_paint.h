// What the popup draws and what its five buttons do.
#pragma once
#include <windows.h>

void PaintPopup(HWND window);
void ClickPopup(HWND window, LPARAM lParam);
