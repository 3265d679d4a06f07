// The popup at the display's scale, measured on real pixels through the real DLLs. Each case
// runs a host double of its own (wine_scale_host) in a new process, since Wine reads the
// prefix's LogPixels when a process starts: the test sets LogPixels for the case, starts the
// host, and puts the prefix back as soon as the host has read it, so no later program on this
// desktop sees the case's DPI. The skin gives every part its own colour, its 2x picture
// another background, and a corner of colour key, so a capture shows the size, the boxes'
// places, the text's height, the cover filling its box, which picture was drawn and whether
// the key's edge stayed clean.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "dpi_awareness.h"
#include "host_double.h"
#include "pixel_probe.h"
#include "window_probe.h"

using hostdouble::PixelImage;

namespace {

constexpr int kWidth = 200, kHeight = 80, kPictureHeight = 110;  // sprites below the background
constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr COLORREF kBackground1x = RGB(0, 80, 0);
constexpr COLORREF kBackground2x = RGB(0, 0, 120);
constexpr COLORREF kTitleBox = RGB(40, 40, 40);
constexpr COLORREF kArtworkSkin = RGB(60, 60, 0);
constexpr COLORREF kPlayLook = RGB(30, 180, 30);
constexpr COLORREF kPauseSprite = RGB(240, 100, 0);
constexpr COLORREF kStrip = RGB(90, 90, 90);
constexpr COLORREF kCover = RGB(200, 120, 40);
constexpr COLORREF kFont = RGB(250, 240, 10);

constexpr RECT kTitle = {70, 4, 186, 34};
constexpr RECT kArtwork = {4, 4, 64, 64};  // smaller than the 75 x 75 cover: it is cut
constexpr RECT kPlayPause = {100, 66, 124, 78};
constexpr POINT kPauseOrigin = {4, 84};
constexpr RECT kKeyCorner = {192, 0, 200, 8};
constexpr POINT kBackgroundPoint = {80, 72};

RECT Scaled(const RECT& r, int scale) {
  return {r.left * scale, r.top * scale, r.right * scale, r.bottom * scale};
}

// The skin picture at 1x or 2x: the same layout, the 2x one with its own background.
PixelImage SkinPicture(int scale) {
  PixelImage p(kWidth * scale, kPictureHeight * scale,
               scale == 1 ? kBackground1x : kBackground2x);
  p.Fill(Scaled({0, kHeight, kWidth, kPictureHeight}, scale), kStrip);
  p.Fill(Scaled(kTitle, scale), kTitleBox);
  p.Fill(Scaled(kArtwork, scale), kArtworkSkin);
  p.Fill(Scaled(kPlayPause, scale), kPlayLook);
  const int w = kPlayPause.right - kPlayPause.left, h = kPlayPause.bottom - kPlayPause.top;
  p.Fill(Scaled({kPauseOrigin.x, kPauseOrigin.y, kPauseOrigin.x + w, kPauseOrigin.y + h}, scale),
         kPauseSprite);
  p.Fill(Scaled(kKeyCorner, scale), kKey);
  return p;
}

std::string Hex(COLORREF c) {
  char text[16];
  snprintf(text, sizeof text, "%06lX", static_cast<unsigned long>(c));
  return text;
}

// A case's scale as a ratio, and a 100 % length at it, rounded as a person would.
struct Ratio {
  int numerator, denominator;
  int Of(int value) const { return int(std::floor(double(value) * numerator / denominator + 0.5)); }
  RECT Of(const RECT& r) const { return {Of(r.left), Of(r.top), Of(r.right), Of(r.bottom)}; }
};

struct Case {
  const char* name;
  DWORD logPixels;
  bool aware;
  const char* scale;  // Scale= in [General], or none
  bool with2x;        // the skin names a 2x picture
  Ratio expected;
  bool drawsFrom2x;
};

// One registry value of the user's, set for a while and put back as it was: absent, or the
// value it had.
class UserValue {
 public:
  UserValue(const char* keyName, const char* name) : name_(name) {
    if (RegCreateKeyExA(HKEY_CURRENT_USER, keyName, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                        nullptr, &key_, nullptr) != ERROR_SUCCESS) {
      key_ = nullptr;
      return;
    }
    DWORD size = sizeof old_, type = 0;
    had_ = RegQueryValueExA(key_, name_, nullptr, &type, reinterpret_cast<BYTE*>(&old_), &size) ==
               ERROR_SUCCESS &&
           type == REG_DWORD;
  }
  ~UserValue() { Restore(); }
  UserValue(const UserValue&) = delete;
  UserValue& operator=(const UserValue&) = delete;
  bool Set(DWORD value) {
    return key_ && RegSetValueExA(key_, name_, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                  sizeof value) == ERROR_SUCCESS;
  }
  void Restore() {
    if (!key_) return;
    if (had_)
      RegSetValueExA(key_, name_, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&old_), sizeof old_);
    else
      RegDeleteValueA(key_, name_);
    RegCloseKey(key_);
    key_ = nullptr;
  }

 private:
  HKEY key_ = nullptr;
  const char* name_;
  DWORD old_ = 0;
  bool had_ = false;
};

// The host runs from a thread of the test's, which meanwhile waits for it to start.
struct HostJob {
  std::string line;
  int code;
};

DWORD WINAPI RunHostJob(void* parameter) {
  HostJob& job = *static_cast<HostJob*>(parameter);
  job.code = hostdouble::RunProcess(job.line, 60000);
  return 0;
}

struct Seen {
  std::map<std::string, long> report;
  PixelImage popup;
};

class ScaledPopup : public testing::Test {
 protected:
  void SetUp() override {
    folder = hostdouble::StageFolder() + "scale-case\\";
    CreateDirectoryA(folder.c_str(), nullptr);
  }

  void WriteCase(const Case& c) { WriteCaseTo(c, folder); }

  void WriteCaseTo(const Case& c, const std::string& folder) {
    std::string ini =
        "[General]\r\nStayVisible=1\r\nPopupDuration=600000\r\nPopupWindow.top=-20\r\n"
        "PopupWindow.left=-30\r\nOnOffAnimationSteps=0\r\nAlphaBlendValue=255\r\nskin=scaled\r\n";
    if (c.scale) ini += std::string("Scale=") + c.scale + "\r\n";
    char box[512];
    snprintf(box, sizeof box,
             "[scaled]\r\nPopupWindow.width=%d\r\nPopupWindow.height=%d\r\nBgImage=bg.bmp\r\n"
             "%sFontSize=0\r\nFontName=Tahoma\r\nFontColor.R=%d\r\nFontColor.G=%d\r\n"
             "FontColor.B=%d\r\n",
             kWidth, kHeight, c.with2x ? "BgImage.2x=bg-2x.bmp\r\n" : "", GetRValue(kFont),
             GetGValue(kFont), GetBValue(kFont));
    ini += box;
    struct {
      const char* name;
      RECT r;
    } boxes[] = {{"Title", kTitle},
                 {"Artwork", kArtwork},
                 {"PlayPauseBtn", kPlayPause},
                 {"PlayPausePause", {kPauseOrigin.x, kPauseOrigin.y, 0, 0}}};
    for (const auto& b : boxes) {
      snprintf(box, sizeof box, "%s.top=%ld\r\n%s.left=%ld\r\n%s.bottom=%ld\r\n%s.right=%ld\r\n",
               b.name, b.r.top, b.name, b.r.left, b.name, b.r.bottom, b.name, b.r.right);
      ini += box;
    }
    ASSERT_TRUE(hostdouble::WriteTextFile(folder + "Lyrafen.ini", ini));
    ASSERT_TRUE(hostdouble::WriteBmp(SkinPicture(1), folder + "bg.bmp"));
    ASSERT_TRUE(hostdouble::WriteBmp(SkinPicture(2), folder + "bg-2x.bmp"));
    ASSERT_TRUE(hostdouble::WriteBmp(PixelImage(75, 75, kCover), folder + "cover.bmp"));
    DeleteFileA((folder + "report.txt").c_str());
    DeleteFileA((folder + "popup.pixels").c_str());
  }

  // Runs the case's host with LogPixels set only until it has read it.
  void RunHost(const Case& c, Seen* seen) {
    const char* eventName = "LyrafenScaleHostStarted";
    HANDLE started = CreateEventA(nullptr, TRUE, FALSE, eventName);
    ASSERT_NE(started, nullptr);
    SetEnvironmentVariableA("LYRAFEN_SCALE_STARTED", eventName);
    // The DPI Windows reports, and Wine's note of the DPI its font cache was made at, which
    // a process at another DPI rewrites when it starts.
    UserValue logPixels("Control Panel\\Desktop", "LogPixels");
    UserValue fontCacheDpi("Software\\Wine\\Fonts", "LogPixels");
    ASSERT_TRUE(logPixels.Set(c.logPixels));
    HostJob job = {"\"" + hostdouble::BinFolder() + "wine_scale_host.exe\" " +
                       (c.aware ? "aware" : "unaware") + " \"" +
                       folder.substr(0, folder.size() - 1) + "\"",
                   -1};
    HANDLE thread = CreateThread(nullptr, 0, RunHostJob, &job, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    HANDLE both[] = {started, thread};
    WaitForMultipleObjects(2, both, FALSE, 60000);
    logPixels.Restore();
    WaitForSingleObject(thread, 90000);
    fontCacheDpi.Restore();
    CloseHandle(thread);
    CloseHandle(started);
    SetEnvironmentVariableA("LYRAFEN_SCALE_STARTED", nullptr);
    ASSERT_EQ(job.code, 0) << "the scale host failed";

    FILE* report = fopen((folder + "report.txt").c_str(), "r");
    ASSERT_NE(report, nullptr);
    char line[128];
    while (fgets(line, sizeof line, report)) {
      char* equals = strchr(line, '=');
      if (equals) seen->report[std::string(line, equals)] = strtol(equals + 1, nullptr, 10);
    }
    fclose(report);
    std::string bytes = hostdouble::ReadWholeFile(folder + "popup.pixels");
    ASSERT_GE(bytes.size(), 8u);
    int32_t size[2];
    memcpy(size, bytes.data(), sizeof size);
    ASSERT_EQ(bytes.size(), 8 + size_t(size[0]) * size[1] * 4);
    seen->popup = PixelImage(size[0], size[1], 0);
    memcpy(seen->popup.pixels.data(), bytes.data() + 8, bytes.size() - 8);
  }

  std::string folder;
};

// Every pixel of `area` that is not `color`: how many, and the first.
void ExpectArea(const PixelImage& image, const RECT& area, COLORREF color, const char* what) {
  int wrong = 0;
  std::string first;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
        ++wrong;
        continue;
      }
      if (image.At(x, y) == color) continue;
      if (wrong++ == 0)
        first = "(" + std::to_string(x) + "," + std::to_string(y) + ") " + Hex(image.At(x, y));
    }
  EXPECT_EQ(wrong, 0) << what << ": pixels not " << Hex(color) << ", first " << first;
}

RECT Inset(const RECT& r, int by) { return {r.left + by, r.top + by, r.right - by, r.bottom - by}; }

// Rows of the title box that hold ink (anything but the box's colour), away from its edges,
// where the box's colour is resampled with its neighbours.
int InkHeight(const PixelImage& image, const RECT& box) {
  int top = -1, bottom = -1;
  for (int y = box.top + 2; y < box.bottom - 2; ++y)
    for (int x = box.left + 2; x < box.right - 2; ++x)
      if (image.At(x, y) != kTitleBox) {
        if (top < 0) top = y;
        bottom = y + 1;
        break;
      }
  return top < 0 ? 0 : bottom - top;
}

TEST_F(ScaledPopup, EverythingScalesTogetherAtEachDpiAndScale) {
  const Case cases[] = {
      {"96 DPI", 96, true, nullptr, true, {1, 1}, false},
      {"120 DPI", 120, true, nullptr, true, {5, 4}, false},
      {"144 DPI", 144, true, nullptr, true, {3, 2}, false},
      {"192 DPI", 192, true, nullptr, true, {2, 1}, true},
      {"192 DPI, no 2x picture", 192, true, nullptr, false, {2, 1}, false},
      {"Scale=150 at 96 DPI", 96, true, "150", true, {3, 2}, false},
      {"Scale=200 at 96 DPI", 96, true, "200", true, {2, 1}, true},
      {"an unaware host at 192 DPI", 192, false, nullptr, true, {1, 1}, false},
  };
  int inkAt100 = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteCase(c);
    Seen seen;
    RunHost(c, &seen);
    if (HasFatalFailure()) return;
    const Ratio& s = c.expected;
    const PixelImage& shown = seen.popup;
    hostdouble::WriteBmp(shown, hostdouble::StageFolder() + "scaled " + c.name + ".bmp");
    EXPECT_EQ(seen.report["startDpi"], long(c.logPixels)) << "the host started at another DPI";
    EXPECT_EQ(seen.report["declared"], 1);

    // The size and the distances from the screen's corner.
    ASSERT_EQ(shown.width, s.Of(kWidth));
    ASSERT_EQ(shown.height, s.Of(kHeight));
    EXPECT_EQ(seen.report["right"] - seen.report["left"], s.Of(kWidth));
    EXPECT_EQ(seen.report["left"], seen.report["screenWidth"] - s.Of(kWidth) - s.Of(30));
    EXPECT_EQ(seen.report["top"], seen.report["screenHeight"] - s.Of(kHeight) - s.Of(20));

    // The picture drawn from, the cover filling its box, the pause look in its button.
    const COLORREF background = c.drawsFrom2x ? kBackground2x : kBackground1x;
    const int bx = s.Of(kBackgroundPoint.x), by = s.Of(kBackgroundPoint.y);
    EXPECT_EQ(Hex(shown.At(bx, by)), Hex(background)) << "the background";
    const RECT artwork = s.Of(kArtwork);
    ExpectArea(shown, artwork, kCover, "the artwork box");
    EXPECT_EQ(Hex(shown.At(artwork.right + 1, s.Of(40))), Hex(background)) << "beside the cover";
    const RECT button = s.Of(kPlayPause);
    ExpectArea(shown, Inset(button, 2), kPauseSprite, "the pause look");
    EXPECT_EQ(Hex(shown.At(button.left - 2, (button.top + button.bottom) / 2)), Hex(background))
        << "left of the button";

    // The colour key's corner stays key, and no pink is blended into its neighbours.
    const RECT corner = s.Of(kKeyCorner);
    ExpectArea(shown, {corner.left + 1, 0, shown.width, corner.bottom - 1}, kKey, "the key corner");
    int fringe = 0;
    for (int y = 0; y < s.Of(16); ++y)
      for (int x = s.Of(180); x < shown.width; ++x) {
        COLORREF p = shown.At(x, y);
        fringe += p != kKey && GetRValue(p) > 40;  // the neighbours have at most 40 red
      }
    EXPECT_EQ(fringe, 0) << "pixels with the key blended in";

    // The title drawn with a font made at the scaled height.
    int ink = InkHeight(shown, s.Of(kTitle));
    if (s.numerator == s.denominator) {
      if (inkAt100 == 0) inkAt100 = ink;
      EXPECT_EQ(ink, inkAt100);
      // At 100 % the popup is the skin's pixels exactly, outside the title box.
      PixelImage expected = SkinPicture(1);
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          bool title = x >= kTitle.left && x < kTitle.right && y >= kTitle.top && y < kTitle.bottom;
          bool art = x >= kArtwork.left && x < kArtwork.right && y >= kArtwork.top &&
                     y < kArtwork.bottom;
          bool look = x >= kPlayPause.left && x < kPlayPause.right && y >= kPlayPause.top &&
                      y < kPlayPause.bottom;
          if (!title && !art && !look && shown.At(x, y) != expected.At(x, y)) {
            ADD_FAILURE() << "(" << x << "," << y << ") got " << Hex(shown.At(x, y))
                          << ", expected " << Hex(expected.At(x, y));
            x = kWidth;
            y = kHeight;
          }
        }
    } else {
      ASSERT_GT(inkAt100, 0) << "the 100 % case runs first";
      double want = double(inkAt100) * s.numerator / s.denominator;
      EXPECT_NEAR(ink, want, std::max(2.0, want * 0.15)) << "text height at 100 %: " << inkAt100;
    }
  }
}

// Windows tells a per-monitor aware window of a new DPI in WM_DPICHANGED, with the DPI in the
// message and a rectangle it suggests; the popup takes the DPI, keeps its own place rule, and
// keeps its scale through the desktop's changes after.
TEST_F(ScaledPopup, FollowsTheDpiOfWmDpiChangedAndKeepsItThroughDesktopChanges) {
  ASSERT_TRUE(hostdouble::DeclareDpiAwareness(hostdouble::DpiAwareness::kPerMonitorAware));
  const std::string plugins = hostdouble::PluginsFolder();
  const Case c = {"live", 96, true, nullptr, true, {1, 1}, false};
  WriteCaseTo(c, plugins);
  hostdouble::Host host;
  ASSERT_TRUE(host.Start());
  HWND popup = hostdouble::FindPopup();
  ASSERT_NE(popup, nullptr);
  hostdouble::Flush();
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  int inkAt100 = 0;

  struct Step {
    const char* name;
    UINT message;
    WPARAM wParam;
    Ratio scale;
    COLORREF background;
  } steps[] = {
      {"started at 96 DPI", WM_NULL, 0, {1, 1}, kBackground1x},
      {"WM_DPICHANGED to 144", WM_DPICHANGED, MAKEWPARAM(144, 144), {3, 2}, kBackground1x},
      {"WM_DISPLAYCHANGE", WM_DISPLAYCHANGE, 32, {3, 2}, kBackground1x},
      {"WM_SETTINGCHANGE of the work area", WM_SETTINGCHANGE, SPI_SETWORKAREA, {3, 2},
       kBackground1x},
      {"WM_DPICHANGED to 192", WM_DPICHANGED, MAKEWPARAM(192, 192), {2, 1}, kBackground2x},
      {"WM_DPICHANGED back to 96", WM_DPICHANGED, MAKEWPARAM(96, 96), {1, 1}, kBackground1x},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    RECT suggested = {1, 2, 31, 22};  // Windows' suggestion; the popup places itself
    LPARAM lParam = step.message == WM_DPICHANGED ? reinterpret_cast<LPARAM>(&suggested)
                    : step.message == WM_DISPLAYCHANGE ? MAKELPARAM(screenWidth, screenHeight)
                                                       : 0;
    if (step.message != WM_NULL) SendMessageA(popup, step.message, step.wParam, lParam);
    hostdouble::Flush();
    const Ratio& s = step.scale;
    RECT window = {};
    ASSERT_TRUE(GetWindowRect(popup, &window));
    EXPECT_EQ(window.right - window.left, s.Of(kWidth));
    EXPECT_EQ(window.bottom - window.top, s.Of(kHeight));
    EXPECT_EQ(window.right, screenWidth - s.Of(30));
    EXPECT_EQ(window.bottom, screenHeight - s.Of(20));
    PixelImage shown = hostdouble::CaptureWindow(popup);
    ASSERT_EQ(shown.width, s.Of(kWidth));
    EXPECT_EQ(Hex(shown.At(s.Of(kBackgroundPoint.x), s.Of(kBackgroundPoint.y))),
              Hex(step.background));
    // The start-up line in the title, in a font made anew at the scale.
    int ink = InkHeight(shown, s.Of(kTitle));
    if (inkAt100 == 0) inkAt100 = ink;
    double want = double(inkAt100) * s.numerator / s.denominator;
    EXPECT_NEAR(ink, want, std::max(2.0, want * 0.15)) << "text height at 100 %: " << inkAt100;
  }
  host.HandlerCleanup();
  host.EntryCleanup();
  host.Unload();
  for (const char* name : {"Lyrafen.ini", "bg.bmp", "bg-2x.bmp"}) DeleteFileA((plugins + name).c_str());
}

}  // namespace
