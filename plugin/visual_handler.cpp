// The visual handler the entry registers with the host: the host sends it every message after
// the registration, one at a time, on its user-interface thread, in either of its protocols.
// "init" builds the plug-in (settings, popup class, bridge, popup) and "clr " takes it down
// again; play and track change fill the three lines and bring up the popup; the visualizer
// messages go to the visualizer view. Each protocol's records are read in a file of its own.
#include "visual_handler.h"

#include <cstring>

#include "bridge_binding.h"
#include "classic_records.h"
#include "cover_refresh.h"
#include "current_records.h"
#include "display_texts.h"
#include "handler_core.h"
#include "host_interface.h"
#include "host_window.h"
#include "popup_window.h"
#include "project_info.h"
#include "settings.h"
#include "settings_dialog.h"
#include "visual_instance.h"
#include "visualizer.h"

char16_t DisplayTexts[3][kLineSize];
int32_t popupPlaying;
HBITMAP coverBitmap;

namespace {

int32_t StartUp(host::VisualInitRecord* record) {
  VisualInstance* instance = static_cast<VisualInstance*>(
      HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(VisualInstance)));
  if (!instance) return host::kStatusOutOfMemory;
  instance->hostCookie = record->hostCookie;
  instance->hostCallback = record->hostCallback;
  instance->hostMajorVersion = record->majorVersion;
  instance->hostMinorVersion = record->minorVersion;
  SetLine(DisplayTexts[kTitleLine], u" Lyrafen plug-in");
  SetLine(DisplayTexts[kArtistLine], u" " LYRAFEN_WEB_ADDRESS);
  SetLine(DisplayTexts[kAlbumLine], u" " LYRAFEN_AUTHOR_CREDIT);
  FinishCoverWork();  // a conversion left by an earlier "init" without "clr "
  LoadSettings();
  RegisterPopupClass();
  BindBridge();
  CreatePopup();
  record->reference = instance;
  return host::kStatusOk;
}

// A "clr " that comes while the popup is inside a bridge call (whose COM wait let the host's
// message in) is carried out when that call returns: the bridge is still running and the
// paint may hold the skin bitmap.
int32_t CleanUp(VisualInstance* instance) {
  if (instance) HeapFree(GetProcessHeap(), 0, instance);
  if (bridgeCallDepth > 0) {
    cleanupDeferred = 1;
    return host::kStatusOk;
  }
  CarryOutCleanUp();
  return host::kStatusOk;
}

void Stop(VisualInstance* instance) {
  instance->isPlaying = 0;
  popupPlaying = 0;
  if (PopupWindow) {
    InvalidateRect(PopupWindow, &skinLayout.PlayPauseBtn, TRUE);
    UpdateWindow(PopupWindow);
  }
  ClearRenderData(instance);
  DrawView(instance, true);
}

void Pause(VisualInstance* instance) {
  instance->isPlaying = 0;
  popupPlaying = 0;
  ClearRenderData(instance);
  DrawView(instance, true);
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
    case host::kActivate:
    case host::kMove:
    case host::kResize:
    case host::kDeactivate:
    case host::kPulse:
    case host::kDraw:
    case host::kPlayCurrent:
    case host::kTrackChangeCurrent:
    case host::kCoverArt:
    case host::kDisplayChanged:
      return host::kStatusOk;
    default:
      return host::kStatusUnimplemented;  // "vevt", the configure command and the rest
  }
}

}  // namespace

// The popup is retired too: its window procedure lives in this DLL, which the host may
// unload next, and a timer or paint reaching it then would crash the host. A conversion
// still running is waited for first: it calls into the bridge.
void CarryOutCleanUp() {
  cleanupDeferred = 0;
  CloseSettingsDialog();
  FinishCoverWork();
  UnbindBridge();
  RetirePopup();
}

void StartTrack(VisualInstance* instance, const TrackTexts* track, const StreamTexts* stream) {
  FillLines(track, stream, true, DisplayTexts);
  instance->isPlaying = 1;
  popupPlaying = 1;
  RefreshCover();
  ShowPopupForTrack();
}

void ChangeTrack(VisualInstance* instance, const TrackTexts* track, const StreamTexts* stream) {
  FillLines(track, stream, false, DisplayTexts);
  ShowPopupForTrack();
}

int32_t ShowView(VisualInstance* instance, void* window, const host::Rect* rect,
                 uint32_t options) {
  instance->viewOptions = options;
  instance->viewWholeClient = rect == nullptr;
  host::Rect area = rect ? *rect : ClientAreaOf(window);
  int32_t status = SetDrawingTarget(instance, window, &area);
  if (status == host::kStatusOk) DrawView(instance, true);
  return status;
}

void HideView(VisualInstance* instance) {
  SetDrawingTarget(instance, nullptr, nullptr);
  instance->viewWholeClient = 0;
  memset(&instance->trackCopy, 0, sizeof instance->trackCopy);
  memset(&instance->streamCopy, 0, sizeof instance->streamCopy);
}

void RenderView(VisualInstance* instance, const host::RenderData* renderData,
                uint32_t timeStamp) {
  instance->renderStamp = timeStamp;
  TakeRenderData(instance, renderData);
  DrawView(instance, false);
}

void DrawView(VisualInstance* instance, bool updateOnly) {
  if (instance->viewWholeClient && instance->viewTarget)
    instance->viewRect = ClientAreaOf(instance->viewTarget);
  FillView(instance, instance->viewTarget, instance->viewRect, updateOnly);
}

extern "C" int32_t HandleVisualMessage(uint32_t code, void* record, void* reference) {
  if (code == host::kInit) return StartUp(static_cast<host::VisualInitRecord*>(record));
  VisualInstance* instance = static_cast<VisualInstance*>(reference);
  if (code == host::kCleanup) return CleanUp(instance);
  if (!instance) return StatusOf(code);
  switch (code) {
    case host::kIdle:
      if (!instance->isPlaying) DrawView(instance, false);
      return host::kStatusOk;
    // The classic protocol.
    case host::kShow:
    case host::kSetWindow:
      return ClassicShow(instance, record);
    case host::kHide:
      HideView(instance);
      return host::kStatusOk;
    case host::kRender:
      ClassicRender(instance, record);
      return host::kStatusOk;
    case host::kUpdate:
      DrawView(instance, true);
      return host::kStatusOk;
    case host::kPlay:
      ClassicPlay(instance, record);
      return host::kStatusOk;
    case host::kTrackChange:
      ClassicTrackChange(instance, record);
      return host::kStatusOk;
    case host::kPause:
      Pause(instance);
      return host::kStatusOk;
    case host::kUnpause:
      instance->isPlaying = 1;
      popupPlaying = 1;
      return host::kStatusOk;
    // Both: the current protocol has no pause; a pause arrives as a stop.
    case host::kStop:
      Stop(instance);
      return host::kStatusOk;
    // The current protocol.
    case host::kActivate:
      return CurrentActivate(instance, record);
    case host::kMove:
    case host::kResize:
    case host::kDraw:
      DrawView(instance, true);
      return host::kStatusOk;
    case host::kDeactivate:
      HideView(instance);
      return host::kStatusOk;
    case host::kPulse:
      CurrentPulse(instance, record);
      return host::kStatusOk;
    case host::kPlayCurrent:
      CurrentPlay(instance, record);
      return host::kStatusOk;
    case host::kTrackChangeCurrent:
      CurrentTrackChange(instance, record);
      return host::kStatusOk;
    // Both: the user chose "Options..." for the plug-in. Without SettingsDialog it stays
    // unimplemented, as in 1.0.
    case host::kConfigure:
      if (!popupSettings.settingsDialog) return StatusOf(code);
      return RunSettingsDialog(HostWindow());
    default:
      // "voff", "von ", "setp", "Vart", "dchn": nothing; the rest: not implemented.
      return StatusOf(code);
  }
}
