// The visual handler: the host sends it every message after the registration, one at a
// time, on its user-interface thread. "init" builds the plug-in (settings, popup class,
// bridge, popup) and "clr " takes it down again; play and track change fill the three lines
// and bring up the popup; the visualizer messages go to the visualizer view.
#include "visual_handler.h"

#include <cstring>

#include "bridge_binding.h"
#include "cover_paths.h"
#include "display_texts.h"
#include "host_interface.h"
#include "popup_window.h"
#include "project_info.h"
#include "settings.h"
#include "visual_instance.h"
#include "visualizer.h"

char DisplayTexts[3][kLineSize];
int32_t popupPlaying;
HBITMAP coverBitmap;

namespace {

int32_t StartUp(host::VisualInitRecord* record) {
  VisualInstance* instance = static_cast<VisualInstance*>(
      HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(VisualInstance)));
  if (!instance) return host::kStatusOutOfMemory;
  instance->hostCookie = record->hostCookie;
  instance->hostCallback = record->hostCallback;
  SetLine(DisplayTexts[kTitleLine], " Lyrafen plug-in");
  SetLine(DisplayTexts[kArtistLine], " " LYRAFEN_WEB_ADDRESS);
  SetLine(DisplayTexts[kAlbumLine], " " LYRAFEN_AUTHOR_CREDIT);
  LoadSettings();
  RegisterPopupClass();
  BindBridge();
  CreatePopup();
  record->reference = instance;
  return host::kStatusOk;
}

// The popup is retired too: its window procedure lives in this DLL, which the host may
// unload next, and a timer or paint reaching it then would crash the host.
int32_t CleanUp(VisualInstance* instance) {
  if (instance) HeapFree(GetProcessHeap(), 0, instance);
  UnbindBridge();
  RetirePopup();
  return host::kStatusOk;
}

void FillLinesFrom(VisualInstance* instance, const host::PlayRecord* record, bool play) {
  if (record->stream)
    instance->streamCopy = *record->stream;
  else
    memset(&instance->streamCopy, 0, sizeof instance->streamCopy);
  if (record->track)
    instance->trackCopy = *record->track;
  else
    memset(&instance->trackCopy, 0, sizeof instance->trackCopy);
  FillLines(record->track, record->stream, play, DisplayTexts);
}

void Play(VisualInstance* instance, const host::PlayRecord* record) {
  FillLinesFrom(instance, record, true);
  instance->isPlaying = 1;
  popupPlaying = 1;
  RefreshCover();
  ShowPopupForTrack();
}

void Stop(VisualInstance* instance) {
  instance->isPlaying = 0;
  popupPlaying = 0;
  if (PopupWindow) {
    InvalidateRect(PopupWindow, &skinLayout.PlayPauseBtn, TRUE);
    UpdateWindow(PopupWindow);
  }
  ClearRenderData(instance);
  FillView(instance, instance->viewTarget, instance->viewRect, true);
}

void Pause(VisualInstance* instance) {
  instance->isPlaying = 0;
  popupPlaying = 0;
  ClearRenderData(instance);
  FillView(instance, instance->viewTarget, instance->viewRect, true);
}

int32_t ShowView(VisualInstance* instance, const host::ShowRecord* record) {
  instance->viewOptions = record->options;
  int32_t status = SetDrawingTarget(instance, record->target, &record->rect);
  if (status == host::kStatusOk) FillView(instance, instance->viewTarget, instance->viewRect, true);
  return status;
}

void HideView(VisualInstance* instance) {
  SetDrawingTarget(instance, nullptr, nullptr);
  memset(&instance->trackCopy, 0, sizeof instance->trackCopy);
  memset(&instance->streamCopy, 0, sizeof instance->streamCopy);
}

void Render(VisualInstance* instance, const host::RenderRecord* record) {
  instance->renderStamp = record->timeStamp;
  TakeRenderData(instance, record->renderData);
  FillView(instance, instance->viewTarget, instance->viewRect, false);
}

// The status each code answers; a message that comes without an instance (after a failed
// "init") answers this and does nothing else.
int32_t StatusOf(uint32_t code) {
  switch (code) {
    case host::kDisable:
    case host::kEnable:
    case host::kIdle:
    case host::kShow:
    case host::kHide:
    case host::kSetWindow:
    case host::kRender:
    case host::kUpdate:
    case host::kPlay:
    case host::kTrackChange:
    case host::kStop:
    case host::kSetPosition:
    case host::kPause:
    case host::kUnpause:
      return host::kStatusOk;
    default:
      return host::kStatusUnimplemented;  // "vevt", the configure command and the rest
  }
}

}  // namespace

void RefreshCover() {
  if (bridgeEntryPoints.GetArtwork)
    bridgeEntryPoints.GetArtwork(skinLayout.Artwork.right - skinLayout.Artwork.left);
  if (coverBitmap) DeleteObject(coverBitmap);
  coverBitmap = nullptr;
  wchar_t path[kCoverPathSize];
  if (CoverBitmapPath(path))
    coverBitmap = static_cast<HBITMAP>(LoadImageW(
        nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION | LR_DEFAULTSIZE));
}

extern "C" int32_t HandleVisualMessage(uint32_t code, void* record, void* reference) {
  if (code == host::kInit) return StartUp(static_cast<host::VisualInitRecord*>(record));
  VisualInstance* instance = static_cast<VisualInstance*>(reference);
  if (code == host::kCleanup) return CleanUp(instance);
  if (!instance) return StatusOf(code);
  switch (code) {
    case host::kIdle:
      if (!instance->isPlaying) FillView(instance, instance->viewTarget, instance->viewRect, false);
      return host::kStatusOk;
    case host::kShow:
    case host::kSetWindow:
      return ShowView(instance, static_cast<const host::ShowRecord*>(record));
    case host::kHide:
      HideView(instance);
      return host::kStatusOk;
    case host::kRender:
      Render(instance, static_cast<const host::RenderRecord*>(record));
      return host::kStatusOk;
    case host::kUpdate:
      FillView(instance, instance->viewTarget, instance->viewRect, true);
      return host::kStatusOk;
    case host::kPlay:
      Play(instance, static_cast<const host::PlayRecord*>(record));
      return host::kStatusOk;
    case host::kTrackChange:
      FillLinesFrom(instance, static_cast<const host::PlayRecord*>(record), false);
      ShowPopupForTrack();
      return host::kStatusOk;
    case host::kStop:
      Stop(instance);
      return host::kStatusOk;
    case host::kPause:
      Pause(instance);
      return host::kStatusOk;
    case host::kUnpause:
      instance->isPlaying = 1;
      popupPlaying = 1;
      return host::kStatusOk;
    default:
      return StatusOf(code);  // "voff", "von ", "setp": nothing; the rest: not implemented
  }
}
