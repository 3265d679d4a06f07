// The visual handler the entry registers with the host: the host sends it every message after
// the registration, one at a time, on its user-interface thread, in either of its protocols.
// "init" builds the plug-in (settings, popup class, bridge, popup) and "clr " takes it down
// again; play and track change fill the three lines and bring up the popup; the visualizer
// messages go to the visualizer view. Each protocol's records are read in a file of its own.
#include "host/visual_handler.h"

#include <windows.h>

#include <cstring>

#include "cover/cover_refresh.h"
#include "player/bridge_binding.h"
#include "host/classic_records.h"
#include "host/current_records.h"
#include "host/handler_core.h"
#include "host/start_account.h"
#include "player/host_call_guard.h"
#include "base/host_window.h"
#include "base/project_info.h"
#include "base/start_log.h"
#include "base/visual_instance.h"
#include "host_interface.h"
#include "popup/popup_window.h"
#include "popup/show_hotkey.h"
#include "settings/settings.h"
#include "dialog/settings_dialog.h"
#include "view/visualizer.h"

namespace {

HostProtocol hostProtocol;

// Instances whose "clr " came inside a call of ours: freed once the tear-down has run.
VisualInstance* retiredInstances;

void FreeRetiredInstances() {
  while (VisualInstance* instance = retiredInstances) {
    retiredInstances = instance->nextRetired;
    HeapFree(GetProcessHeap(), 0, instance);
  }
}

// A right-click on the popup away from its buttons: the settings, as Options... opens them.
void OpenSettingsFromPopup() { OpenSettingsDialog(HostWindow()); }

// Everything a start-up made, taken down in this order: the dialog first (a window of ours,
// with its keyboard hook on the host's thread); the show hotkey, while its window stands; the
// popup's timers, so that no fade or hide runs while the cover worker is waited for; the
// worker, which calls into the bridge and posts to the popup, and whose wait lets host
// messages in (so it runs inside the guard); the popup; and last the bridge, which nothing
// calls any more.
void TearDown() {
  CloseSettingsDialog();
  UnregisterShowHotkey();
  StopPopupTimers();
  CallIntoPlayer(kCleanupWait, [] { FinishCoverWork(); });
  RetirePopup();
  UnbindBridge();
}

// The start-up's work, once the instance is handed out. Whatever an earlier "init" without
// "clr " left goes first.
void BuildPlugin() {
  TearDown();
  FreeRetiredInstances();
  DisplayLines lines;
  SetLine(lines[kTitleLine], u" Lyrafen plug-in");
  SetLine(lines[kArtistLine], u" " LYRAFEN_WEB_ADDRESS);
  SetLine(lines[kAlbumLine], u" " LYRAFEN_AUTHOR_CREDIT);
  SetPopupLines(lines);
  LoadSettings();
  LogStartAccount(hostProtocol == kClassicProtocol);
  RegisterPopupClass();
  BindBridge(BridgePath());
  CreatePopup(&OpenSettingsFromPopup);
  StartCoverWorker(PopupWindowHandle());
  RegisterShowHotkey(PopupWindowHandle());
  WriteLog();  // the account, at once: a log that cannot be written holds nothing up
}

void CarryOutCleanUp() {
  TearDown();
  FreeRetiredInstances();
}

int32_t StartUp(host::VisualInitRecord* record, Disposition disposition) {
  VisualInstance* instance = static_cast<VisualInstance*>(
      HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(VisualInstance)));
  if (!instance) return host::kStatusOutOfMemory;
  instance->hostCookie = record->hostCookie;
  instance->hostCallback = record->hostCallback;
  instance->hostMajorVersion = record->majorVersion;
  instance->hostMinorVersion = record->minorVersion;
  record->reference = instance;
  if (disposition == kCarryOutOnReturn)
    DeferStep(kStartupPending);
  else
    BuildPlugin();
  return host::kStatusOk;
}

int32_t CleanUp(VisualInstance* instance, Disposition disposition) {
  if (instance && !instance->retired) {
    instance->retired = 1;
    instance->nextRetired = retiredInstances;
    retiredInstances = instance;
  }
  if (disposition == kCarryOutOnReturn)
    DeferStep(kCleanupPending);
  else
    CarryOutCleanUp();
  return host::kStatusOk;
}

// With ShowOnPause, a pause brings the popup up with the play look; the current protocol's
// pause arrives as a stop.
void Stop(VisualInstance* instance) {
  instance->isPlaying = 0;
  SetPopupPlaying(false);
  if (Settings().showOnPause && hostProtocol == kCurrentProtocol)
    ShowPopupForTrack();
  else
    RepaintPlayPauseButton();
  ClearRenderData(instance);
  DrawView(instance, true);
}

void Pause(VisualInstance* instance) {
  instance->isPlaying = 0;
  SetPopupPlaying(false);
  if (Settings().showOnPause) ShowPopupForTrack();
  ClearRenderData(instance);
  DrawView(instance, true);
}

void Resume(VisualInstance* instance) {
  instance->isPlaying = 1;
  SetPopupPlaying(true);
  if (Settings().showOnPause) ShowPopupForTrack();
}

// The status each code answers; a message that comes without an instance (after a failed
// "init") answers this and does nothing else. Every code the guard's rule knows answers 0,
// as do the few others the host sends; "vevt", the configure command (which has no dialog to
// open without an instance) and the rest are not implemented.
int32_t StatusOf(uint32_t code) {
  switch (code) {
    case host::kConfigure:
    case host::kEvent:
      return host::kStatusUnimplemented;
    case host::kSetPosition:
    case host::kDisable:
    case host::kEnable:
    case host::kCoverArt:
    case host::kDisplayChanged:
      return host::kStatusOk;
    default:
      return ClassOfMessage(code) == kMessageOther ? host::kStatusUnimplemented
                                                   : host::kStatusOk;
  }
}

}  // namespace

void SetHostProtocol(HostProtocol protocol) { hostProtocol = protocol; }

void CarryOutDeferredStep(PendingStep step) {
  if (step == kCleanupPending) CarryOutCleanUp();
  if (step == kStartupPending) BuildPlugin();
}

void StartTrack(VisualInstance* instance, const TrackTexts* track, const StreamTexts* stream) {
  DisplayLines lines;
  FillLines(track, stream, true, lines);
  SetPopupLines(lines);
  instance->isPlaying = 1;
  SetPopupPlaying(true);
  DropPopupCover();
  RefreshCover(PopupWindowHandle(), BridgeGetArtwork(),
               Skin().Artwork.right - Skin().Artwork.left);
  ShowPopupForTrack();
}

void ChangeTrack(VisualInstance* instance, const TrackTexts* track, const StreamTexts* stream) {
  DisplayLines lines;
  FillLines(track, stream, false, lines);
  SetPopupLines(lines);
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
  HostEntry entry;
  Disposition disposition =
      DispositionOf(ClassOfMessage(code), CurrentHostCall(), CurrentPendingStep());
  if (disposition == kDrop) return StatusOf(code);
  if (code == host::kInit)
    return StartUp(static_cast<host::VisualInitRecord*>(record), disposition);
  VisualInstance* instance = static_cast<VisualInstance*>(reference);
  if (code == host::kCleanup) return CleanUp(instance, disposition);
  if (!instance || instance->retired) return StatusOf(code);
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
      Resume(instance);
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
    // Both: the user chose "Options..." for the plug-in. The dialog is modeless: this
    // returns at once.
    case host::kConfigure:
      return OpenSettingsDialog(HostWindow());
    default:
      // "voff", "von ", "setp", "Vart", "dchn": nothing; the rest: not implemented.
      return StatusOf(code);
  }
}
