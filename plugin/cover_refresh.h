// The cover of the track that plays, converted off the host's thread. A play drops the old
// cover at once and starts the bridge's GetArtwork on a worker thread; when the bitmap file is
// written the worker posts kCoverReadyMessage to the popup, which loads it and repaints.
// Conversions share the two cover files, so one runs at a time: a play during one queues one
// more after it, and only the latest play's cover is shown. Module-level state, owned by
// cover_refresh.cpp and touched only on the host's thread.
#pragma once
#include <windows.h>

constexpr UINT kCoverReadyMessage = WM_APP + 1;  // wParam: the play it was converted for

void RefreshCover();
void TakeConvertedCover(WPARAM play);
// At "clr " and before a new "init": a running conversion is waited for, so the bridge can
// be unbound and nothing of ours runs on another thread.
void FinishCoverWork();
