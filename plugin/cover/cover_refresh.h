// The cover of the track that plays, converted off the host's thread. A play starts the
// bridge's GetArtwork on a worker thread, which gets its job as its parameter and hands it
// back in kCoverReadyMessage to the popup; the popup then takes the bitmap. Conversions share
// the two cover files, so one runs at a time: a play during one queues one more after it, and
// only the latest play's cover is shown. Its state is owned here and touched only on the
// host's thread.
#pragma once
#include <windows.h>

#include <cstdint>

#include "bridge_exports.h"

constexpr UINT kCoverReadyMessage = WM_APP + 1;  // lParam: the finished job

// A play: converts its cover for `popup`, now or after the conversion that runs.
void RefreshCover(HWND popup, GetArtworkFn getArtwork, int32_t coverWidth);

// The worker's message: the latest play's cover, which the caller then owns, or null (an
// earlier play's, no artwork, or a message of a job already let go).
HBITMAP TakeConvertedCover(LPARAM job);

// At the tear-down: a running conversion is waited for, since it calls into the bridge; none
// is started after. The wait lets COM calls in (the caller runs it inside the guard).
void FinishCoverWork();
