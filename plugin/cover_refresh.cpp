#include "cover_refresh.h"

#include <objbase.h>

#include "bridge_binding.h"
#include "cover_paths.h"
#include "display_texts.h"
#include "popup_window.h"
#include "settings.h"

namespace {

// What the worker is given and what it reports; read by the host's thread only after the
// worker's message has come (or the thread has ended).
struct CoverJob {
  GetArtworkFn getArtwork;
  int32_t coverWidth;
  HWND popup;
  WPARAM play;
  bool fresh;  // no cover file was left from before: a file there now is this conversion's
};

CoverJob job;
HANDLE worker;        // the running conversion's thread, null when none runs
WPARAM latestPlay;    // counts plays; the one whose cover is wanted
bool anotherQueued;   // a play came during the conversion

DWORD WINAPI ConvertCover(LPVOID) {
  wchar_t path[kCoverPathSize];
  job.fresh = false;
  if (CoverBitmapPath(path)) {
    // A file the bridge cannot delete (a temporary folder that cannot be written) would be
    // an earlier play's cover: only a file that was gone before the conversion counts.
    DeleteFileW(path);
    job.fresh = GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES;
  }
  job.getArtwork(job.coverWidth);
  PostMessageW(job.popup, kCoverReadyMessage, job.play, 0);
  return 0;
}

void StartConversion() {
  anotherQueued = false;
  if (!bridgeEntryPoints.GetArtwork || !PopupWindow) return;
  job.getArtwork = bridgeEntryPoints.GetArtwork;
  job.coverWidth = skinLayout.Artwork.right - skinLayout.Artwork.left;
  job.popup = PopupWindow;
  job.play = latestPlay;
  worker = CreateThread(nullptr, 0, &ConvertCover, nullptr, 0, nullptr);
}

void ForgetWorker() {
  if (!worker) return;
  CloseHandle(worker);
  worker = nullptr;
}

void LoadCover() {
  wchar_t path[kCoverPathSize];
  if (!job.fresh || !CoverBitmapPath(path)) return;
  coverBitmap = static_cast<HBITMAP>(LoadImageW(
      nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION | LR_DEFAULTSIZE));
}

}  // namespace

void RefreshCover() {
  if (coverBitmap) DeleteObject(coverBitmap);
  coverBitmap = nullptr;
  ++latestPlay;
  if (worker)
    anotherQueued = true;
  else
    StartConversion();
}

void TakeConvertedCover(WPARAM play) {
  if (!worker || play != job.play) return;  // not the running conversion's message
  WaitForSingleObject(worker, INFINITE);  // it has posted: its last step
  ForgetWorker();
  if (play == latestPlay && !coverBitmap) {
    LoadCover();
    if (coverBitmap && PopupWindow) InvalidateRect(PopupWindow, nullptr, TRUE);
  }
  if (anotherQueued) StartConversion();
}

void FinishCoverWork() {
  if (!worker) return;
  // The player's COM calls from the worker may need this thread to answer them: a COM wait
  // lets them in, where a plain wait would hold both threads for ever.
  DWORD index;
  HRESULT waited = CoWaitForMultipleHandles(0, INFINITE, 1, &worker, &index);
  if (FAILED(waited)) WaitForSingleObject(worker, INFINITE);
  ForgetWorker();
  anotherQueued = false;
}
