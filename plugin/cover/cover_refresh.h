// The cover of the track that plays, converted off the host's thread. One worker thread lives
// from the start-up to the tear-down: a thread made during a play held the host's thread, on
// a busy machine, for up to two seconds in its next window call. Each play hands the worker
// its job in a thread message; the worker hands the job back in kCoverReadyMessage to the
// popup, which then takes the bitmap. Conversions share the two cover files, so one runs at a
// time: a play during one queues one more after it, and only the latest play's cover is
// shown. The host thread's side is owned here and touched only on the host's thread.
#pragma once
#include <windows.h>

#include <cstdint>

#include "bridge_exports.h"

constexpr UINT kCoverReadyMessage = WM_APP + 1;   // lParam: the finished job
constexpr UINT kCoverWorkerReady = WM_APP + 3;     // the worker takes jobs from now on

// At the start-up, once the popup stands: the worker, which tells `popup` when it is ready.
void StartCoverWorker(HWND popup);
void TakeCoverWorkerReady();

// A play: converts its cover for `popup`, now or after the conversion that runs.
void RefreshCover(HWND popup, GetArtworkFn getArtwork, int32_t coverWidth);

// The worker's message: the latest play's cover, which the caller then owns, or null (an
// earlier play's, no artwork, or a message of a job already let go).
HBITMAP TakeConvertedCover(LPARAM job);

// At the tear-down: the worker ends, after the conversion it is running, since that calls
// into the bridge; none is started after. The wait lets COM calls in (the caller runs it
// inside the guard).
void FinishCoverWork();
