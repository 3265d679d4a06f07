#include "cover/cover_refresh.h"

#include <objbase.h>

#include "cover_paths.h"

namespace {

constexpr UINT kConvertMessage = WM_APP + 1;  // to the worker; lParam: the job

// A conversion: what the worker is given, and what it reports in its message.
struct CoverJob {
  GetArtworkFn getArtwork;
  int32_t coverWidth;
  HWND popup;
  uint32_t play;
  bool fresh;  // no cover file was left from before: a file there now is this conversion's
};

// What the worker is started with; it frees it.
struct WorkerStart {
  HWND popup;
  HANDLE stop;
};

// The host thread's side: the worker, the job it was handed (and has not handed back yet),
// and the play that came during it.
HANDLE worker;
DWORD workerId;
HANDLE stopWorker;
bool workerReady;
CoverJob* runningJob;
uint32_t latestPlay;  // counts plays; the one whose cover is wanted
bool anotherQueued;
CoverJob queued;
bool finishing;  // inside FinishCoverWork's wait: a message then is left to it

void Convert(CoverJob* job) {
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
}

DWORD WINAPI CoverWorker(LPVOID parameter) {
  WorkerStart start = *static_cast<WorkerStart*>(parameter);
  HeapFree(GetProcessHeap(), 0, parameter);
  MSG message;
  PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);  // its queue, then ready
  PostMessageW(start.popup, kCoverWorkerReady, 0, 0);
  while (MsgWaitForMultipleObjects(1, &start.stop, FALSE, INFINITE, QS_POSTMESSAGE) ==
         WAIT_OBJECT_0 + 1)
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
      if (message.message == kConvertMessage) Convert(reinterpret_cast<CoverJob*>(message.lParam));
  return 0;
}

void HandOver(const CoverJob& next) {
  anotherQueued = false;
  if (!next.getArtwork || !next.popup) return;
  CoverJob* job = static_cast<CoverJob*>(HeapAlloc(GetProcessHeap(), 0, sizeof(CoverJob)));
  if (!job) return;
  *job = next;
  if (PostThreadMessageW(workerId, kConvertMessage, 0, reinterpret_cast<LPARAM>(job)))
    runningJob = job;
  else
    HeapFree(GetProcessHeap(), 0, job);
}

HBITMAP LoadCover(const CoverJob& job) {
  wchar_t path[kCoverPathSize];
  if (!job.fresh || !CoverBitmapPath(path)) return nullptr;
  return static_cast<HBITMAP>(LoadImageW(
      nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION | LR_DEFAULTSIZE));
}

}  // namespace

void StartCoverWorker(HWND popup) {
  if (worker || !popup) return;
  WorkerStart* start = static_cast<WorkerStart*>(HeapAlloc(GetProcessHeap(), 0, sizeof(WorkerStart)));
  stopWorker = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!start || !stopWorker) {
    if (start) HeapFree(GetProcessHeap(), 0, start);
    if (stopWorker) CloseHandle(stopWorker);
    stopWorker = nullptr;
    return;
  }
  *start = {popup, stopWorker};
  worker = CreateThread(nullptr, 0, &CoverWorker, start, 0, &workerId);
  if (worker) return;
  HeapFree(GetProcessHeap(), 0, start);
  CloseHandle(stopWorker);
  stopWorker = nullptr;
}

void TakeCoverWorkerReady() {
  if (!worker || workerReady) return;
  workerReady = true;
  if (anotherQueued) HandOver(queued);
}

void RefreshCover(HWND popup, GetArtworkFn getArtwork, int32_t coverWidth) {
  CoverJob next = {getArtwork, coverWidth, popup, ++latestPlay, false};
  if (!workerReady || runningJob) {
    queued = next;
    anotherQueued = worker != nullptr;
  } else {
    HandOver(next);
  }
}

HBITMAP TakeConvertedCover(LPARAM message) {
  CoverJob* job = reinterpret_cast<CoverJob*>(message);
  if (finishing || !job || job != runningJob) return nullptr;
  // The worker posted it as its last touch of the job.
  HBITMAP cover = job->play == latestPlay ? LoadCover(*job) : nullptr;
  HeapFree(GetProcessHeap(), 0, job);
  runningJob = nullptr;
  if (anotherQueued) HandOver(queued);
  return cover;
}

void FinishCoverWork() {
  anotherQueued = false;
  if (!worker) return;
  SetEvent(stopWorker);
  // The player's COM calls from the worker may need this thread to answer them: a COM wait
  // lets them in, where a plain wait would hold both threads for ever. Only the tear-down
  // waits here, inside the guard as the clean-up's wait, and it ends before "clr " returns.
  finishing = true;
  DWORD index;
  HRESULT waited = CoWaitForMultipleHandles(0, INFINITE, 1, &worker, &index);
  if (FAILED(waited)) WaitForSingleObject(worker, INFINITE);
  finishing = false;
  CloseHandle(worker);
  CloseHandle(stopWorker);
  worker = nullptr;
  stopWorker = nullptr;
  workerReady = false;
  // A job it was handed and never returned, or whose message the popup never saw.
  if (runningJob) HeapFree(GetProcessHeap(), 0, runningJob);
  runningJob = nullptr;
}
