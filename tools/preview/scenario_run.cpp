#include "scenario_run.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "composite_rules.h"
#include "api_patch.h"
#include "cover_watch.h"
#include "fake_player.h"
#include "host_double.h"
#include "host_interface.h"
#include "settings/hotkey_rules.h"
#include "pixel_probe.h"
#include "png_file.h"
#include "popup/line_scroll.h"  // kLineScrollTimer
#include "track_records.h"
#include "window_probe.h"

namespace preview {
namespace {

constexpr int kMargin = 36;  // desktop shown around the popup

canvas::Canvas ToCanvas(const hostdouble::PixelImage& image) {
  canvas::Canvas c(image.width, image.height, canvas::Opaque(0));
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    COLORREF p = image.pixels[i];
    c.pixels[i] = {GetRValue(p), GetGValue(p), GetBValue(p), 255};
  }
  return c;
}

// The popup as it stands at one moment: its pixels, place, opacity and z-order, and where
// the pointer is.
struct Moment {
  canvas::Canvas pixels;
  composite::PopupView view;
  POINT pointer = {};
};

Moment TakeMoment(HWND popup, COLORREF key) {
  Moment m;
  m.pixels = ToCanvas(hostdouble::CaptureWindow(popup));
  GetCursorPos(&m.pointer);
  RECT r = {};
  GetWindowRect(popup, &r);
  m.view.x = r.left;
  m.view.y = r.top;
  m.view.colourKey = key;
  COLORREF layeredKey;
  BYTE alpha = 255;
  DWORD flags = 0;
  if (GetLayeredWindowAttributes(popup, &layeredKey, &alpha, &flags)) {
    if (flags & LWA_COLORKEY) m.view.colourKey = layeredKey;
    m.view.alpha = (flags & LWA_ALPHA) ? alpha : 255;
  }
  m.view.visible = IsWindowVisible(popup) != 0;
  m.view.topMost = (GetWindowLongA(popup, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  return m;
}

// Catches the popup half way through a fade: SetLayeredWindowAttributes is patched for the
// length of its life, so each fade step reaches it on the host's own thread, right after the
// plug-in has set that step's opacity. The popup's pixels are those of its last paint.
class FadeCatch {
 public:
  FadeCatch(HWND popup, COLORREF key, int fullAlpha)
      : popup_(popup), key_(key), low_(fullAlpha * 35 / 100), high_(fullAlpha * 65 / 100) {
    active_ = this;
    void* target = reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("user32.dll"), "SetLayeredWindowAttributes"));
    installed_ = target && patch_.Install(target, reinterpret_cast<const void*>(&Layering));
  }
  ~FadeCatch() {
    patch_.Remove();
    active_ = nullptr;
  }
  FadeCatch(const FadeCatch&) = delete;
  FadeCatch& operator=(const FadeCatch&) = delete;
  bool Installed() const { return installed_; }
  bool Caught() const { return caught_; }
  const Moment& Result() const { return moment_; }

 private:
  static BOOL WINAPI Layering(HWND window, COLORREF key, BYTE alpha, DWORD flags) {
    FadeCatch* self = active_;
    self->patch_.Suspend();
    BOOL done = SetLayeredWindowAttributes(window, key, alpha, flags);
    self->patch_.Resume();
    if (!self->caught_ && window == self->popup_ && (flags & LWA_ALPHA) && alpha >= self->low_ &&
        alpha <= self->high_) {
      self->moment_ = TakeMoment(window, self->key_);
      self->caught_ = true;
    }
    return done;
  }
  static FadeCatch* active_;
  hostdouble::CodePatch patch_;
  HWND popup_;
  COLORREF key_;
  int low_, high_;
  bool installed_ = false;
  bool caught_ = false;
  Moment moment_;
};
FadeCatch* FadeCatch::active_ = nullptr;

// A picture lent to GDI for the length of a scope: its pixels in a 32-bit DIB section
// selected into a memory DC, and back in the picture, opaque, at the end.
class GdiPicture {
 public:
  explicit GdiPicture(canvas::Canvas& picture) : picture_(picture) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    section_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_),
                                nullptr, 0);
    dc_ = section_ ? CreateCompatibleDC(nullptr) : nullptr;
    if (!dc_) return;
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
      const canvas::Rgba& c = picture.pixels[i];
      bits_[i] = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    }
    kept_ = SelectObject(dc_, section_);
  }
  ~GdiPicture() {
    if (dc_) {
      GdiFlush();
      for (size_t i = 0; i < picture_.pixels.size(); ++i)
        picture_.pixels[i] = canvas::Opaque(bits_[i] & 0xFFFFFF);
      SelectObject(dc_, kept_);
      DeleteDC(dc_);
    }
    if (section_) DeleteObject(section_);
  }
  GdiPicture(const GdiPicture&) = delete;
  GdiPicture& operator=(const GdiPicture&) = delete;
  HDC Dc() const { return dc_; }  // null when the section could not be made

 private:
  canvas::Canvas& picture_;
  HBITMAP section_ = nullptr;
  uint32_t* bits_ = nullptr;  // 0x00RRGGBB
  HDC dc_ = nullptr;
  HGDIOBJ kept_ = nullptr;
};

// The pictures are made from the windows' own pixels, which never hold the pointer: the
// system's arrow is drawn in at the pointer's place (x, y in the picture).
void DrawPointer(canvas::Canvas& picture, int x, int y) {
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  ICONINFO icon = {};
  if (!arrow || !GetIconInfo(arrow, &icon)) return;
  if (icon.hbmMask) DeleteObject(icon.hbmMask);
  if (icon.hbmColor) DeleteObject(icon.hbmColor);
  GdiPicture gdi(picture);
  if (gdi.Dc())
    DrawIconEx(gdi.Dc(), x - int(icon.xHotspot), y - int(icon.yHotspot), arrow, 0, 0, 0, nullptr,
               DI_NORMAL);
}

// The close button's cross, 8 by 7 pixels, two pixels a stroke, in the middle of `button`.
// The system draws it from the Marlett font, which a Wine prefix may lack.
void DrawCross(HDC dc, const RECT& button) {
  const int left = (button.left + button.right - 8) / 2, top = (button.top + button.bottom - 7) / 2;
  const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
  for (int i = 0; i < 7; ++i)
    for (int x : {left + i, left + i + 1, left + 6 - i, left + 7 - i})
      SetPixel(dc, x, top + i, ink);
}

// A dialog's pixels with its frame and caption. Under Wine the frame on the screen is the
// window manager's, or nobody's on a display without one (Xvfb), unless the prefix's windows
// are unmanaged, so it is drawn here with the system's own frame, caption and button drawing,
// as a dialog frame is laid out: a raised edge, one pixel of face colour, the caption bar
// above a face-coloured line, the client area inside.
canvas::Canvas FramedDialog(HWND dialog) {
  RECT window = {};
  GetWindowRect(dialog, &window);
  POINT client = {0, 0};
  ClientToScreen(dialog, &client);
  const int width = window.right - window.left, height = window.bottom - window.top;
  const int clientX = client.x - window.left, clientY = client.y - window.top;
  canvas::Canvas framed(width, height, canvas::Opaque(0));
  {
    GdiPicture gdi(framed);
    if (HDC dc = gdi.Dc()) {
      RECT all = {0, 0, width, height};
      FillRect(dc, &all, GetSysColorBrush(COLOR_3DFACE));
      DrawEdge(dc, &all, EDGE_RAISED, BF_RECT);
      const int frame = clientX;  // the same on every side
      RECT caption = {frame, frame, width - frame, clientY - 1};
      DrawCaption(dialog, dc, &caption, DC_ACTIVE | DC_TEXT | DC_GRADIENT);
      RECT close = {caption.right - GetSystemMetrics(SM_CXSIZE), caption.top + 2,
                    caption.right - 2, caption.top + GetSystemMetrics(SM_CYSIZE) - 2};
      DrawFrameControl(dc, &close, DFC_BUTTON, DFCS_BUTTONPUSH);
      DrawCross(dc, close);
    }
  }
  const canvas::Canvas inside = ToCanvas(hostdouble::CaptureWindow(dialog));
  canvas::Copy(inside, 0, 0, inside.width, inside.height, framed, clientX, clientY);
  return framed;
}

// The popup laid over what lies below it on the screen, as ComposeScreenshot lays it: the
// colour key see-through, the rest at the popup's opacity.
void LayPopupOver(canvas::Canvas& screen, const composite::PopupView& popup) {
  const canvas::Canvas& p = *popup.pixels;
  const float opacity = std::clamp(popup.alpha, 0, 255) / 255.0f;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const canvas::Rgba& c = p.At(x, y);
      if (RGB(c.r, c.g, c.b) == popup.colourKey) continue;
      canvas::Blend(screen, popup.x + x, popup.y + y, {c.r, c.g, c.b, 255}, opacity);
    }
}

// The settings dialog of this thread, once it is shown.
BOOL CALLBACK TakeDialog(HWND window, LPARAM found) {
  char name[16] = {};
  GetClassNameA(window, name, sizeof name);
  if (strcmp(name, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

HWND ShownDialog() {
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), TakeDialog, reinterpret_cast<LPARAM>(&dialog));
  return dialog;
}

BOOL CALLBACK FindUnpainted(HWND window, LPARAM unpainted) {
  if (!IsWindowVisible(window) || !GetUpdateRect(window, nullptr, FALSE)) return TRUE;
  *reinterpret_cast<bool*>(unpainted) = true;
  return FALSE;
}

// Shown, and nothing of it or its controls waits for a paint.
bool Painted(HWND dialog) {
  bool unpainted = !IsWindowVisible(dialog) || GetUpdateRect(dialog, nullptr, FALSE);
  if (!unpainted) EnumChildWindows(dialog, FindUnpainted, reinterpret_cast<LPARAM>(&unpainted));
  return !unpainted;
}

// The visualizer area the host hands the plug-in: a plain window that paints nothing itself,
// so what stays in it is the plug-in's fill.
LRESULT CALLBACK ViewProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: ValidateRect(window, nullptr); return 0;
    default: return DefWindowProcA(window, message, w, l);
  }
}

HWND CreateViewWindow(int width, int height) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA c = {};
    c.lpfnWndProc = ViewProc;
    c.hInstance = GetModuleHandleA(nullptr);
    c.lpszClassName = "LyrafenPreviewVisualizer";
    RegisterClassA(&c);
    registered = true;
  }
  return CreateWindowExA(WS_EX_NOACTIVATE, "LyrafenPreviewVisualizer", "Visualizer",
                         WS_POPUP | WS_VISIBLE, 40, 40, width, height, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

// Waveforms whose peaks are the given levels: a sine of that amplitude around 128.
void FillWaveforms(host::RenderData& data, int first, int second) {
  data = {};
  data.waveformChannels = 2;
  const int levels[2] = {first, second};
  for (int c = 0; c < 2; ++c)
    for (size_t i = 0; i < host::kWaveformSamples; ++i) {
      // A triangle wave reaches its peak exactly at i % 64 == 16.
      int phase = int(i % 64);
      int shape = phase < 32 ? phase - 16 : 48 - phase;  // -16 .. 16
      data.waveform[c][i] = uint8_t(128 + levels[c] * shape / 16);
    }
}

class Player {
 public:
  Player(const Run& run, std::vector<Picture>& pictures)
      : run_(run), scenario_(*run.scenario), pictures_(pictures), settings_(run.settings) {}

  int Play() {
    player_ = &fakeplayer::Install();
    int result = PlayAll();
    host_.Unload();
    fakeplayer::Uninstall();
    return result;
  }

 private:
  int PlayAll() {
    if (!host_.Load(run_.pluginsFolder + "Lyrafen.dll")) {
      fprintf(stderr, "lyrafen_preview: Lyrafen.dll could not be loaded, or it has no "
                      "iTunesPluginMain: is it a %d-bit Windows build of the plug-in?\n",
              int(8 * sizeof(void*)));
      return 3;
    }
    if (host_.EntryInit() != host::kStatusOk || !host_.handler) {
      fprintf(stderr, "lyrafen_preview: Lyrafen.dll did not register with the host at start-up\n");
      return 3;
    }
    // Played as a classic host of a message version that lends UTF-16 records beside the
    // 8-bit ones, so titles in any script show; a current host always sends UTF-16.
    if (host_.protocol == hostdouble::Protocol::kClassic) {
      host_.messageMajorVersion = host::kUtf16MajorVersion;
      host_.messageMinorVersion = host::kUtf16MinorVersion;
    }
    if (host_.HandlerInit() != host::kStatusOk) {
      fprintf(stderr, "lyrafen_preview: Lyrafen.dll's handler refused to start\n");
      return 3;
    }
    hostdouble::Pump(100);
    bridgeBound_ = GetModuleHandleA("Pictavo.dll") != nullptr;
    // This process's own popup: other programs under the same Wine may show theirs.
    popup_ = hostdouble::FindWindowOfClass("LyrafenClass");
    if (!popup_) {
      fprintf(stderr, "lyrafen_preview: the plug-in started but made no popup window\n");
      return 3;
    }
    desktop_ = composite::DrawDesktop(GetSystemMetrics(SM_CXSCREEN),
                                      GetSystemMetrics(SM_CYSCREEN));
    const scenario::Step* armed = nullptr;
    for (const scenario::Step& step : scenario_.steps) {
      if (step.op == scenario::kScreenshot && step.midFade) {
        if (armed) return NoFade(*armed);
        catch_.reset();
        catch_.reset(new FadeCatch(popup_, settings_.skin.transparentColor,
                                   settings_.alphaBlendValue));
        if (!catch_->Installed()) {
          fprintf(stderr, "lyrafen_preview: line %d: cannot watch the fades on this system\n",
                  step.line);
          return 4;
        }
        armed = &step;
        continue;
      }
      int result = Do(step);
      if (result) return result;
      Settle();
      if (armed && catch_->Caught()) {
        Moment moment = catch_->Result();
        catch_.reset();
        result = Save(*armed, Compose(moment));
        armed = nullptr;
        if (result) return result;
      }
    }
    if (armed) return NoFade(*armed);
    host_.HandlerCleanup();
    host_.EntryCleanup();
    return 0;
  }

  int NoFade(const scenario::Step& step) {
    fprintf(stderr, "lyrafen_preview: line %d: \"screenshot %s mid-fade\" waits for a fade, but "
                    "none came before the next mid-fade screenshot or the end (fades need "
                    "OnOffAnimationSteps above 1)\n",
            step.line, step.name.c_str());
    return 4;
  }

  // What the host's loop does between two steps: the cover conversions that plays started
  // report in (they run on the plug-in's worker; without a bridge none starts), and the
  // fades run to their end on the popup's timer. The long lines' scroll (ScrollLongLines)
  // ticks for as long as the pointer stays on the popup: its ticks run, unwaited for, so a
  // "wait" after a "hover" moves the lines that long and a picture then shows them mid-way.
  // After a "leave" the loop runs until the popup has heard of it: Windows tells a window
  // that tracks the pointer a while after the pointer went (2 s at most here; a popup that
  // tracks nothing hears nothing).
  void Settle() {
    if (bridgeBound_ && covers_.Seen() < plays_) covers_.WaitFor(plays_, 10000);
    HWND popup = popup_;
    bool heard = !awaitingLeave_;
    const DWORD start = GetTickCount();
    do {
      hostdouble::Flush(60, 10000, [popup, &heard](const MSG& m) {
        if (m.hwnd == popup && m.message == WM_MOUSELEAVE) heard = true;
        return m.hwnd == popup && m.message == WM_TIMER && m.wParam == kLineScrollTimer;
      });
    } while (!heard && GetTickCount() - start < 2000);
    awaitingLeave_ = false;
  }

  void SetTrack(int index) {
    current_ = index;
    const std::vector<uint8_t>& cover = run_.covers[size_t(index)];
    player_->pictureBytes = cover;
    player_->artworkCount = cover.empty() ? 0 : 1;
  }

  void SendTrack(bool newPlay) {
    const scenario::Track& t = scenario_.tracks[size_t(current_)];
    const TrackRecords records = MakeTrackRecords(t.name, t.artist, t.album);
    player_->state = 1;
    playing_ = true;
    stopped_ = false;
    if (newPlay) ++plays_;
    if (host_.protocol == hostdouble::Protocol::kCurrent) {
      if (newPlay)
        host_.CurrentPlay(&records.wide);
      else
        host_.CurrentTrackChange(&records.wide);
    } else if (newPlay) {
      host_.ClassicPlay(&records.narrow, nullptr, &records.wide, nullptr);
    } else {
      host_.ClassicTrackChange(&records.narrow, nullptr, &records.wide, nullptr);
    }
  }

  int Do(const scenario::Step& step) {
    switch (step.op) {
      case scenario::kPlay: SetTrack(step.track); SendTrack(true); return 0;
      case scenario::kChange: SetTrack(step.track); SendTrack(false); return 0;
      case scenario::kPause:
        player_->state = 0;
        playing_ = false;
        host_.Send(host::kPause);
        return 0;
      case scenario::kResume:
        player_->state = 1;
        playing_ = true;
        stopped_ = false;
        host_.Send(host::kUnpause);
        return 0;
      case scenario::kStop:
        player_->state = 0;
        playing_ = false;
        stopped_ = true;
        host_.Send(host::kStop);
        return 0;
      case scenario::kPress: Press(step.button); return 0;
      case scenario::kShuffle: player_->shuffle = step.value ? -1 : 0; return 0;
      case scenario::kRepeat:
        // The player counts repeat as 0 off, 1 one song, 2 all songs.
        player_->songRepeat = step.value == scenario::kRepeatOne   ? 1
                              : step.value == scenario::kRepeatAll ? 2
                                                                   : 0;
        return 0;
      case scenario::kWait: hostdouble::Pump(DWORD(step.value)); return 0;
      case scenario::kScreenshot:
        return Save(step, Compose(TakeMoment(popup_, settings_.skin.transparentColor)));
      case scenario::kVisualizer: return Visualize(step);
      case scenario::kHover: return MovePointer(step, true);
      case scenario::kLeave: return MovePointer(step, false);
      case scenario::kOptions: return Options(step);
      case scenario::kSettings: return Restart(step);
      case scenario::kHotkey: return PressHotkey(step);
    }
    return 0;
  }

  // SetCursorPos moves the pointer as a mouse does: in the loop after the step the popup gets
  // its WM_MOUSEMOVE, or its WM_MOUSELEAVE when the pointer has gone.
  int MovePointer(const scenario::Step& step, bool onto) {
    RECT r = {};
    GetWindowRect(popup_, &r);
    const scenario::Rect popup = {r.left, r.top, r.right, r.bottom};
    scenario::Point at = scenario::HoverPoint(popup);
    if (!onto && !scenario::LeavePoint(popup, desktop_.width, desktop_.height, at)) {
      fprintf(stderr, "lyrafen_preview: line %d: \"leave\": the popup covers the whole screen, "
                      "so the pointer has nowhere else to go\n",
              step.line);
      return 4;
    }
    SetCursorPos(at.x, at.y);
    pointerShown_ = true;
    awaitingLeave_ = !onto;
    return 0;
  }

  // The keys go into the staged Lyrafen.ini, which the plug-in reads at each start; then it
  // is started again as iTunes does when the visualizer is chosen anew. Its new popup, and
  // the boxes the presses aim at, come from the file as it now stands.
  int Restart(const scenario::Step& step) {
    const std::string ini = run_.pluginsFolder + "Lyrafen.ini";
    for (const auto& key : step.general)
      if (!WritePrivateProfileStringA("General", key.first.c_str(),
                                      key.second.empty() ? nullptr : key.second.c_str(),
                                      ini.c_str())) {
        fprintf(stderr, "lyrafen_preview: line %d: could not write %s to %s\n", step.line,
                key.first.c_str(), ini.c_str());
        return 4;
      }
    host_.HandlerCleanup();
    hostdouble::Flush();
    if (host_.HandlerInit() != host::kStatusOk) {
      fprintf(stderr, "lyrafen_preview: line %d: Lyrafen.dll's handler refused to start again "
                      "with the new settings\n",
              step.line);
      return 4;
    }
    hostdouble::Pump(100);
    settings_ = ReadSkin(run_.pluginsFolder, run_.userSettings);
    popup_ = hostdouble::FindWindowOfClass("LyrafenClass");
    if (!popup_) {
      fprintf(stderr, "lyrafen_preview: line %d: the plug-in started again but made no popup "
                      "window\n",
              step.line);
      return 4;
    }
    return 0;
  }

  // The keys go down modifiers first and come up key first, as fingers press them; Windows
  // (and Wine) hand a registered combination to its window as WM_HOTKEY.
  int PressHotkey(const scenario::Step& step) {
    char written[64] = {};
    GetPrivateProfileStringA("General", "ShowHotkey", "", written, sizeof written,
                             (run_.pluginsFolder + "Lyrafen.ini").c_str());
    Hotkey hotkey = {};
    const HotkeyParse parsed = ParseHotkey(written, &hotkey);
    if (parsed != kHotkeyParsed) {
      fprintf(stderr, "lyrafen_preview: line %d: \"hotkey\": ShowHotkey in [General] of "
                      "Lyrafen.ini %s\n",
              step.line, parsed == kHotkeyEmpty ? "names no combination" : HotkeyParseReason(parsed));
      return 4;
    }
    const struct {
      uint32_t bit;
      WORD key;
    } modifiers[] = {{kHotkeyCtrl, VK_CONTROL}, {kHotkeyAlt, VK_MENU}, {kHotkeyShift, VK_SHIFT},
                     {kHotkeyWin, VK_LWIN}};
    std::vector<WORD> keys;
    for (const auto& m : modifiers)
      if (hotkey.modifiers & m.bit) keys.push_back(m.key);
    keys.push_back(WORD(hotkey.key));
    std::vector<INPUT> inputs;
    for (size_t n = 0; n < 2 * keys.size(); ++n) {
      INPUT input = {};
      input.type = INPUT_KEYBOARD;
      const bool up = n >= keys.size();
      input.ki.wVk = up ? keys[2 * keys.size() - 1 - n] : keys[n];
      input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
      inputs.push_back(input);
    }
    if (SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size()) {
      fprintf(stderr, "lyrafen_preview: line %d: \"hotkey\": the keys could not be pressed\n",
              step.line);
      return 4;
    }
    // The keyboard's messages come through the loop; the popup is up once it is visible.
    const DWORD start = GetTickCount();
    do {
      hostdouble::Pump(20);
    } while (!IsWindowVisible(popup_) && GetTickCount() - start < 2000);
    return 0;
  }

  // iTunes' Options... command: the plug-in's settings dialog is modeless, so "cnfg" returns
  // with it open and the host's loop runs it. The loop runs here until the dialog is drawn,
  // its picture is taken, and Cancel closes it, so the settings stay as they were.
  int Options(const scenario::Step& step) {
    const int32_t status = host_.Send(host::kConfigure);
    if (status == host::kStatusUnimplemented) {
      fprintf(stderr, "lyrafen_preview: line %d: Lyrafen.dll does not take iTunes' Options... "
                      "command: it is an older Lyrafen, which opens no settings dialog for it "
                      "(or only with SettingsDialog=1 in [General] of Lyrafen.ini); use the "
                      "Lyrafen.dll of this release\n",
              step.line);
      return 4;
    }
    HWND dialog = ShownDialog();
    if (status != host::kStatusOk || !dialog) {
      fprintf(stderr, "lyrafen_preview: line %d: Lyrafen.dll opened no settings dialog for "
                      "iTunes' Options... command (it answered %d)\n",
              step.line, int(status));
      return 4;
    }
    // X11 delivers late: the loop runs until the paints have come, 5 s at most.
    const DWORD start = GetTickCount();
    do {
      hostdouble::Flush();
    } while (!Painted(dialog) && GetTickCount() - start < 5000);
    RedrawWindow(dialog, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const canvas::Canvas picture = DialogPicture(dialog);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 LPARAM(GetDlgItem(dialog, IDCANCEL)));
    const DWORD cancelled = GetTickCount();
    while (IsWindow(dialog) && GetTickCount() - cancelled < 10000) hostdouble::Pump(20);
    if (IsWindow(dialog)) {
      fprintf(stderr, "lyrafen_preview: line %d: the settings dialog did not close on Cancel\n",
              step.line);
      return 4;
    }
    return Save(step, picture);
  }

  // The dialog with its frame over the desktop, the popup at its place and opacity (above the
  // dialog when it is top-most, below the desktop's windows when it has sunk), cut to the
  // dialog and the popup with the desktop margin around them.
  canvas::Canvas DialogPicture(HWND dialog) {
    RECT frame = {};
    GetWindowRect(dialog, &frame);
    const canvas::Canvas framed = FramedDialog(dialog);
    const Moment m = TakeMoment(popup_, settings_.skin.transparentColor);
    composite::PopupView view = m.view;
    view.pixels = &m.pixels;
    composite::PopupView under = view;
    under.visible = view.visible && !view.topMost;
    canvas::Canvas screen = composite::ComposeScreenshot(
        desktop_, under, std::max(desktop_.width, desktop_.height));  // the whole screen
    // A shadow under it, as the desktop's windows have.
    canvas::FillRect(screen, frame.left + 3, frame.top + 4, frame.right + 3, frame.bottom + 5,
                     canvas::WithAlpha(canvas::Opaque(0x000000), 60));
    canvas::Copy(framed, 0, 0, framed.width, framed.height, screen, frame.left, frame.top);
    if (view.visible && view.topMost) LayPopupOver(screen, view);
    if (pointerShown_) DrawPointer(screen, m.pointer.x, m.pointer.y);
    RECT shown = frame;
    if (view.visible) {
      const RECT popup = {view.x, view.y, view.x + m.pixels.width, view.y + m.pixels.height};
      UnionRect(&shown, &frame, &popup);
    }
    InflateRect(&shown, kMargin, kMargin);
    const RECT whole = {0, 0, screen.width, screen.height};
    IntersectRect(&shown, &shown, &whole);
    canvas::Canvas crop(shown.right - shown.left, shown.bottom - shown.top, canvas::Opaque(0));
    canvas::Copy(screen, shown.left, shown.top, crop.width, crop.height, crop, 0, 0);
    return crop;
  }

  // A press in the middle of the button, then what iTunes does when the bridge asks it to
  // change track or pause: it tells the plug-in through its usual messages.
  void Press(scenario::Button button) {
    static const skin::Member members[] = {skin::kPrevBtn, skin::kPlayPauseBtn, skin::kNextBtn,
                                           skin::kRandomBtn, skin::kRepeatBtn};
    const skin::Box& b = settings_.skin.boxes[members[button]];
    LPARAM at = MAKELPARAM((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    int before[3] = {player_->CountCalls("PreviousTrack", fakeplayer::Kind::Method),
                     player_->CountCalls("PlayPause", fakeplayer::Kind::Method),
                     player_->CountCalls("NextTrack", fakeplayer::Kind::Method)};
    SendMessageA(popup_, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(popup_, WM_LBUTTONUP, 0, at);
    hostdouble::Pump(20);
    int count = int(scenario_.tracks.size());
    if (count == 0) return;
    if (player_->CountCalls("PreviousTrack", fakeplayer::Kind::Method) > before[0]) {
      SetTrack(current_ < 0 ? 0 : (current_ + count - 1) % count);
      SendTrack(true);
    } else if (player_->CountCalls("NextTrack", fakeplayer::Kind::Method) > before[2]) {
      SetTrack(current_ < 0 ? 0 : (current_ + 1) % count);
      SendTrack(true);
    } else if (player_->CountCalls("PlayPause", fakeplayer::Kind::Method) > before[1]) {
      if (current_ < 0 || stopped_) {
        SetTrack(current_ < 0 ? 0 : current_);
        SendTrack(true);
      } else if (playing_) {
        player_->state = 0;
        playing_ = false;
        host_.Send(host::kPause);
      } else {
        player_->state = 1;
        playing_ = true;
        host_.Send(host::kUnpause);
      }
    }
  }

  canvas::Canvas Compose(const Moment& m) {
    composite::PopupView view = m.view;
    view.pixels = &m.pixels;
    canvas::Canvas shot = composite::ComposeScreenshot(desktop_, view, kMargin);
    if (pointerShown_) {
      int left, top;
      composite::CropOrigin(desktop_, view, kMargin, left, top);
      DrawPointer(shot, m.pointer.x - left, m.pointer.y - top);
    }
    return shot;
  }

  int Visualize(const scenario::Step& step) {
    const int width = settings_.skin.popupWidth + 2 * kMargin;
    const int height = settings_.skin.popupHeight + 2 * kMargin;
    HWND view = CreateViewWindow(width, height);
    hostdouble::Pump(50);
    host::ShowRecord show = {};
    show.target = view;
    show.rect = {0, 0, int16_t(height), int16_t(width)};
    host_.Send(host::kShow, &show);
    host::RenderData data;
    FillWaveforms(data, step.value, step.value2);
    host::RenderRecord render = {&data, GetTickCount()};
    host_.Send(host::kRender, &render);
    canvas::Canvas frame = ToCanvas(hostdouble::CaptureWindow(view));
    host_.Send(host::kHide);
    DestroyWindow(view);
    return Save(step, frame);
  }

  int Save(const scenario::Step& step, const canvas::Canvas& image) {
    Picture p;
    p.name = step.name;
    p.caption = step.caption;
    p.path = run_.outFolder + step.name + ".png";
    p.image = image;
    if (image.width == 0 ||
        !pngfile::WritePng(p.path, image.width, image.height, &image.pixels[0].r, false)) {
      fprintf(stderr, "lyrafen_preview: line %d: could not write %s\n", step.line, p.path.c_str());
      return 4;
    }
    printf("%s\n", p.path.c_str());
    pictures_.push_back(std::move(p));
    return 0;
  }

  const Run& run_;
  const scenario::Scenario& scenario_;
  std::vector<Picture>& pictures_;
  SkinSettings settings_;  // the settings file as the plug-in last read it
  fakeplayer::Player* player_ = nullptr;
  hostdouble::Host host_;
  HWND popup_ = nullptr;
  canvas::Canvas desktop_;
  std::unique_ptr<FadeCatch> catch_;
  int current_ = -1;
  bool playing_ = false;
  hostdouble::CoverWatch covers_;
  bool bridgeBound_ = false;  // Pictavo.dll loaded: each play starts a conversion
  int plays_ = 0;
  bool stopped_ = false;  // after a stop, play/pause starts the track again
  // From the first hover or leave on, the pictures show where the scenario put the pointer.
  bool pointerShown_ = false;
  bool awaitingLeave_ = false;  // a "leave" the popup may not have heard of yet
};

}  // namespace

int PlayScenario(const Run& run, std::vector<Picture>& pictures) {
  return Player(run, pictures).Play();
}

}  // namespace preview
