#include "cover/cover_refresh.h"

#include <objbase.h>

#include "cover_paths.h"

namespace {

// A conversion: what the worker is given, and what it reports in its message.
struct CoverJob {
  GetArtworkFn getArtwork;
  int32_t coverWidth;
  HWND popup;
  uint32_t play;
  bool fresh;  // no cover file was left from before: a file there now is this conversion's
};

// The host thread's side: the running worker and its job (read only once it has ended), and
// the play that came during it.
HANDLE worker;
CoverJob* runningJob;
uint32_t latestPlay;  // counts plays; the one whose cover is wanted
bool anotherQueued;
CoverJob queued;
bool finishing;  // inside FinishCoverWork's wait: a message then is left to it

DWORD WINAPI ConvertCover(LPVOID parameter) {
  CoverJob* job = static_cast<CoverJob*>(parameter);
  wchar_t path[kCoverPathSize];
  job->fresh = false;
  if (CoverBitmapPath(path)) {
    // A file the bridge cannot delete (a temporary folder that cannot be written) would be
    // an earlier play's cover: only a file that was gone before the conversion counts.
    DeleteFileW(path);
    job->fresh = GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES;
  }
  job->getArtwork(job->coverWidth);
  PostMessageW(job->popup, kCoverReadyMessage, 0, reinterpret_cast<LPARAM>(job));
  return 0;
}

void StartConversion(const CoverJob& next) {
  anotherQueued = false;
  if (!next.getArtwork || !next.popup) return;
  CoverJob* job = static_cast<CoverJob*>(HeapAlloc(GetProcessHeap(), 0, sizeof(CoverJob)));
  if (!job) return;
  *job = next;
  worker = CreateThread(nullptr, 0, &ConvertCover, job, 0, nullptr);
  if (worker)
    runningJob = job;
  else
    HeapFree(GetProcessHeap(), 0, job);
}

// The worker has ended: its thread and job go.
void ForgetWorker() {
  CloseHandle(worker);
  worker = nullptr;
  HeapFree(GetProcessHeap(), 0, runningJob);
  runningJob = nullptr;
}

HBITMAP LoadCover(const CoverJob& job) {
  wchar_t path[kCoverPathSize];
  if (!job.fresh || !CoverBitmapPath(path)) return nullptr;
  return static_cast<HBITMAP>(LoadImageW(
      nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION | LR_DEFAULTSIZE));
}

}  // namespace

void RefreshCover(HWND popup, GetArtworkFn getArtwork, int32_t coverWidth) {
  CoverJob next = {getArtwork, coverWidth, popup, ++latestPlay, false};
  if (worker) {
    queued = next;
    anotherQueued = true;
  } else {
    StartConversion(next);
  }
}

HBITMAP TakeConvertedCover(LPARAM message) {
  CoverJob* job = reinterpret_cast<CoverJob*>(message);
  if (finishing || !worker || job != runningJob) return nullptr;
  WaitForSingleObject(worker, INFINITE);  // it has posted: its last step
  HBITMAP cover = job->play == latestPlay ? LoadCover(*job) : nullptr;
  ForgetWorker();
  if (anotherQueued) StartConversion(queued);
  return cover;
}

void FinishCoverWork() {
  anotherQueued = false;
  if (!worker) return;
  // The player's COM calls from the worker may need this thread to answer them: a COM wait
  // lets them in, where a plain wait would hold both threads for ever.
  finishing = true;
  DWORD index;
  HRESULT waited = CoWaitForMultipleHandles(0, INFINITE, 1, &worker, &index);
  if (FAILED(waited)) WaitForSingleObject(worker, INFINITE);
  finishing = false;
  ForgetWorker();
}
