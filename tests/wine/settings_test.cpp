// Settings read from real INI files, seen through the popup they shape: its place and size
// (GetWindowRect), its opacity and colour key (GetLayeredWindowAttributes), its fonts and text
// colour (a recorder on DrawTextA), its skin (the pixels it paints). Command lines other than
// this process's own run in child processes of this same program.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api_patch.h"
#include "host_double.h"
#include "settings_limits.h"
#include "window_probe.h"

namespace {

constexpr char kPopupClass[] = "LyrafenClass";
// RunChild sets this only while a child process runs, and the child inherits it. The SettingsChild
// tests skip themselves when it is absent, so an ordinary run of the whole program passes over
// them.
constexpr char kChildVariable[] = "LYRAFEN_SETTINGS_CHILD";
// The skin and sprite colours differ from each other and from the plain background RGB(32, 32,
// 36), so a single pixel tells which of them was painted.
constexpr COLORREF kSkinColour = RGB(20, 90, 160);
constexpr COLORREF kSpriteColour = RGB(200, 30, 40);

struct Seen {
  RECT window;
  hostdouble::Layering layering;
  LOGFONTA titleFont;
  LOGFONTA textFont;
  COLORREF textColour;
  RECT titleBox;
};

// The per-user file, "%APPDATA%\Lyrafen\Lyrafen.ini": APPDATA is a folder of this stage.
std::string UserSettingsFolder() {
  char appData[MAX_PATH] = {};
  GetEnvironmentVariableA("APPDATA", appData, MAX_PATH);
  return std::string(appData) + "\\Lyrafen\\";
}
std::string UserSettingsFile() { return UserSettingsFolder() + "Lyrafen.ini"; }
// The file goes first because RemoveDirectoryA takes away an empty folder only. Results are
// ignored, so the call also serves when neither exists.
void RemoveUserSettings() {
  DeleteFileA(UserSettingsFile().c_str());
  RemoveDirectoryA(UserSettingsFolder().c_str());
}

// A test hands its INI text to Start, looks at the popup through Look or Pixel, and ends with
// Stop. Tests with a table of cases call Stop at the end of each pass so that the next Start meets
// a fresh host and no old files; TearDown then calls it once more, so Stop has to bear being
// repeated. After Stop, popup keeps its old value until the next Start.
class Settings : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(hostdouble::PlaceBridge("test_bridge_full.dll"));
    // Both settings files are removed before the test too, so one left by a run that broke off
    // cannot shape this one.
    hostdouble::RemoveSettings();
    RemoveUserSettings();
  }
  void TearDown() override { Stop(); }

  void Start(const std::string& ini) {
    // An empty string means no shipped file at all, which is a different case from an empty file.
    if (!ini.empty()) {
      ASSERT_TRUE(hostdouble::WriteSettings(ini));
    }
    ASSERT_TRUE(host.Start());
    popup = hostdouble::FindWindowOfClass(kPopupClass);
    ASSERT_NE(popup, nullptr);
    hostdouble::Flush();
  }
  void Stop() {
    // The cleanup calls into the plug-in, so it comes before Unload. It is passed over when there
    // is no handler to call. The settings files go last, once nothing is running that might read
    // them.
    if (host.handler) host.HandlerCleanup();
    host.Unload();
    hostdouble::RemoveSettings();
    RemoveUserSettings();
  }

  // Everything the settings shape, from one paint of the popup.
  Seen Look() {
    // The recorder has to exist before the paint. UpdateWindow sends WM_PAINT straight to the
    // window procedure, so the DrawTextA calls are in the recorder when it returns. Call 0 is the
    // title and call 1 the first of the other texts; the third is only counted.
    hostdouble::DrawTextRecorder texts;
    InvalidateRect(popup, nullptr, TRUE);
    UpdateWindow(popup);
    Seen seen = {};
    GetWindowRect(popup, &seen.window);
    seen.layering = hostdouble::LayeringOf(popup);
    EXPECT_EQ(texts.calls.size(), 3u);
    // EXPECT lets the function go on, so this return keeps the indexing below in range. The fonts,
    // text colour and title box then stay zero from the initialiser.
    if (texts.calls.size() < 3) return seen;
    GetObjectA(texts.calls[0].font, sizeof seen.titleFont, &seen.titleFont);
    GetObjectA(texts.calls[1].font, sizeof seen.textFont, &seen.textFont);
    seen.textColour = texts.calls[0].color;
    seen.titleBox = texts.calls[0].rect;
    return seen;
  }

  // Paints afresh before reading. A test that wants more pixels of the same picture calls this for
  // the first and hostdouble::PixelAt for the others.
  COLORREF Pixel(int x, int y) {
    InvalidateRect(popup, nullptr, TRUE);
    UpdateWindow(popup);
    hostdouble::Flush();  // X11 delivers late
    return hostdouble::PixelAt(popup, x, y);
  }

  // Rows 0 to 84 fill the default 225 x 85 popup with the skin colour. Any rows below them get the
  // sprite colour: with a height of 120, rows 85 to 119 form a strip that the background itself
  // does not reach. It returns void because ASSERT_TRUE leaves the function without a value.
  static void WriteSkin(const std::string& path, int height = 85) {
    ASSERT_TRUE(hostdouble::WriteBitmapFile(
        path, 225, height, [](int, int y) { return y < 85 ? kSkinColour : kSpriteColour; }));
  }

  hostdouble::Host host;
  HWND popup = nullptr;
};

int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

TEST_F(Settings, WithoutAFileEverythingIsDefault) {
  WriteSkin(hostdouble::PluginsFolder() + "bg.bmp");
  hostdouble::LayeringRecorder layering;
  Start("");
  Seen seen = Look();
  // 250 is the default width 225 plus the 25 pixel margin at the right; 135 below is the height 85
  // plus 50 at the bottom.
  EXPECT_EQ(seen.window.left, ScreenWidth() - 250);
  EXPECT_EQ(seen.window.top, ScreenHeight() - 135);
  EXPECT_EQ(seen.window.right - seen.window.left, 225);
  EXPECT_EQ(seen.window.bottom - seen.window.top, 85);
  EXPECT_EQ(seen.layering.alpha, 196);
  EXPECT_EQ(seen.layering.colorKey, RGB(255, 0, 255));
  EXPECT_STREQ(seen.titleFont.lfFaceName, "Tahoma");
  EXPECT_EQ(seen.titleFont.lfHeight, 0);
  EXPECT_EQ(seen.titleFont.lfWeight, FW_BOLD);
  EXPECT_STREQ(seen.textFont.lfFaceName, "Tahoma");
  EXPECT_EQ(seen.textFont.lfWeight, FW_DONTCARE);
  // Any script: Windows links in the glyphs the face lacks.
  EXPECT_EQ(seen.titleFont.lfCharSet, DEFAULT_CHARSET);
  EXPECT_EQ(seen.textFont.lfCharSet, DEFAULT_CHARSET);
  EXPECT_EQ(seen.textColour, RGB(255, 255, 255));
  EXPECT_EQ(seen.titleBox.right - seen.titleBox.left, 0) << "the text boxes are empty";
  EXPECT_TRUE(IsWindowVisible(popup)) << "StayVisible is on";
  EXPECT_EQ(Pixel(100, 40), kSkinColour) << "the skin is bg.bmp";
  // Drops the calls recorded during start-up and the paints above, so the count below holds the
  // fade of this play alone.
  layering.calls.clear();
  host::TrackRecord track = hostdouble::MakeTrack("Song", "Singer", "Album");
  host.Play(&track);
  hostdouble::Flush();  // the fade runs on the popup's timer
  EXPECT_EQ(layering.Alphas(popup).size(), 15u) << "15 fade steps";
  DeleteFileA((hostdouble::PluginsFolder() + "bg.bmp").c_str());
}

TEST_F(Settings, AMissingSkinSectionLeavesTheGeneralValues) {
  // General names a section that does not exist. The [skin] section is there with other values,
  // yet it is no fallback: its width 300 and Arial must not show, while the opacity from General
  // does.
  Start(
      "[General]\r\nskin=nosuch\r\nAlphaBlendValue=100\r\n"
      "[skin]\r\nPopupWindow.width=300\r\nFontName=Arial\r\n");
  Seen seen = Look();
  EXPECT_EQ(seen.layering.alpha, 100);
  EXPECT_EQ(seen.window.right - seen.window.left, 225);
  EXPECT_STREQ(seen.titleFont.lfFaceName, "Tahoma");
}

TEST_F(Settings, TheSkinSectionGeneralNames) {
  // The name is written Blue in General and blue in the section header, so this also checks that
  // section names match without regard to case.
  Start(
      "[General]\r\nskin=Blue\r\n"
      "[blue]\r\nPopupWindow.width=300\r\nPopupWindow.height=60\r\nFontName=Arial\r\n"
      "FontSize=-20\r\nTitle.left=5\r\nTitle.top=6\r\nTitle.right=100\r\nTitle.bottom=30\r\n");
  Seen seen = Look();
  EXPECT_EQ(seen.window.right - seen.window.left, 300);
  EXPECT_EQ(seen.window.bottom - seen.window.top, 60);
  EXPECT_EQ(seen.window.left, ScreenWidth() - 300 - 25);
  EXPECT_EQ(seen.window.top, ScreenHeight() - 60 - 50);
  EXPECT_STREQ(seen.titleFont.lfFaceName, "Arial");
  EXPECT_EQ(seen.titleFont.lfHeight, -20);
  EXPECT_EQ(seen.textFont.lfHeight, -20);
  EXPECT_EQ(seen.titleBox.left, 5);
  EXPECT_EQ(seen.titleBox.top, 6);
  EXPECT_EQ(seen.titleBox.right, 100);
  EXPECT_EQ(seen.titleBox.bottom, 30);
}

// Zero or more is the coordinate itself, even beyond the screen, as 5000 shows. A negative value
// counts back from the popup flush with the right or bottom edge: on a 1024 x 768 screen, left -1
// gives 1024 - 225 - 1 = 798 and top -1 gives 768 - 85 - 1 = 682.
TEST_F(Settings, PositionRule) {
  struct {
    const char* keys;
    int left, top;
  } cases[] = {
      {"PopupWindow.top=0\r\nPopupWindow.left=0\r\n", 0, 0},
      {"PopupWindow.top=-1\r\nPopupWindow.left=-1\r\n", ScreenWidth() - 226, ScreenHeight() - 86},
      {"PopupWindow.top=7\r\nPopupWindow.left=5000\r\n", 5000, 7},
      {"PopupWindow.top=-2000\r\nPopupWindow.left=-3000\r\n", ScreenWidth() - 225 - 3000,
       ScreenHeight() - 85 - 2000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Start(std::string("[General]\r\n") + c.keys);
    RECT rect;
    GetWindowRect(popup, &rect);
    EXPECT_EQ(rect.left, c.left);
    EXPECT_EQ(rect.top, c.top);
    Stop();
  }
}

// Out-of-range values wrap instead of being clamped: 300 is 256 + 44 and gives 44, -1 gives 255,
// 256 gives 0 and 261 gives 5. The colour cases name no skin in General, so they also show that
// [skin] is the section used by default.
TEST_F(Settings, OpacityAndColoursTakeTheirLowEightBits) {
  struct {
    const char* keys;
    BYTE alpha;
    COLORREF text, key;
  } cases[] = {
      {"[General]\r\nAlphaBlendValue=300\r\n", 44, RGB(255, 255, 255), RGB(255, 0, 255)},
      {"[General]\r\nAlphaBlendValue=-1\r\n", 255, RGB(255, 255, 255), RGB(255, 0, 255)},
      {"[skin]\r\nFontColor.R=256\r\nFontColor.G=0\r\nFontColor.B=0\r\n", 196, RGB(0, 0, 0),
       RGB(255, 0, 255)},
      {"[skin]\r\nFontColor.R=1\r\nFontColor.G=2\r\nFontColor.B=3\r\n"
       "TransparentColor.R=4\r\nTransparentColor.G=261\r\nTransparentColor.B=6\r\n",
       196, RGB(1, 2, 3), RGB(4, 5, 6)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Start(c.keys);
    Seen seen = Look();
    EXPECT_EQ(seen.layering.alpha, c.alpha);
    EXPECT_EQ(seen.textColour, c.text);
    EXPECT_EQ(seen.layering.colorKey, c.key);
    Stop();
  }
}

TEST_F(Settings, TheSettingsAreReadOnlyAtInit) {
  Start("[General]\r\nAlphaBlendValue=100\r\n");
  // The file changes under the running plug-in. The play that follows gives it a chance to read
  // the new value, and the opacity must still be 100.
  ASSERT_TRUE(hostdouble::WriteSettings("[General]\r\nAlphaBlendValue=50\r\n"));
  host::TrackRecord track = hostdouble::MakeTrack("Song", "Singer", "Album");
  host.Play(&track);
  hostdouble::Flush();  // the fade runs on the popup's timer
  EXPECT_EQ(Look().layering.alpha, 100);
  ASSERT_EQ(host.HandlerInit(), 0);  // the next start-up reads the file again
  // The window is looked up again so that the check is made on the popup the second HandlerInit
  // leaves, not on a handle from the first.
  popup = hostdouble::FindWindowOfClass(kPopupClass);
  EXPECT_EQ(Look().layering.alpha, 50);
}

TEST_F(Settings, BgImageInASubfolder) {
  std::string folder = hostdouble::PluginsFolder() + "skins\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  WriteSkin(folder + "blue.bmp");
  Start("[skin]\r\nBgImage=skins\\blue.bmp\r\n");
  EXPECT_EQ(Pixel(100, 40), kSkinColour);
  // The plug-in is stopped before the picture is deleted, and the picture is deleted before its
  // folder, which must be empty to go.
  Stop();
  DeleteFileA((folder + "blue.bmp").c_str());
  RemoveDirectoryA(folder.c_str());
}

// The sprite's size comes from the button's box, not from its own right and bottom. The box from
// (10, 10) to (40, 30) takes 30 x 20 pixels starting at row 90 of the bitmap, which lie inside the
// strip. The three endings leave those keys out, put them past the bitmap's end, and put them
// before the sprite's start.
TEST_F(Settings, SpriteRightAndBottomChangeNothing) {
  std::string skin = hostdouble::PluginsFolder() + "sprites.bmp";
  WriteSkin(skin, 120);  // the sprite strip lies below the background
  const char* ends[] = {"", "PlayPausePause.right=7\r\nPlayPausePause.bottom=300\r\n",
                        "PlayPausePause.right=-50\r\nPlayPausePause.bottom=1\r\n"};
  for (const char* end : ends) {
    SCOPED_TRACE(end);
    Start(std::string(
              "[General]\r\nOnOffAnimationSteps=0\r\n[skin]\r\nBgImage=sprites.bmp\r\n"
              "PlayPauseBtn.left=10\r\nPlayPauseBtn.top=10\r\nPlayPauseBtn.right=40\r\n"
              "PlayPauseBtn.bottom=30\r\nPlayPausePause.left=0\r\nPlayPausePause.top=90\r\n") +
          end);
    host::TrackRecord track = hostdouble::MakeTrack("Song", "Singer", "Album");
    host.Play(&track);  // playing: the pause sprite covers the button
    EXPECT_EQ(Pixel(10, 10), kSpriteColour);
    // Right and bottom are exclusive: (39, 29) is the last pixel covered, while x = 40 and y = 30
    // already show the skin again.
    EXPECT_EQ(hostdouble::PixelAt(popup, 39, 29), kSpriteColour);
    EXPECT_EQ(hostdouble::PixelAt(popup, 40, 29), kSkinColour);
    EXPECT_EQ(hostdouble::PixelAt(popup, 39, 30), kSkinColour);
    Stop();
  }
  DeleteFileA(skin.c_str());
}

// Values a downloaded skin's settings file may hold, bounded where they could freeze the host
// or cover the screen.

// The alphas of one fade-in, however the fade is driven: until none has come for a while.
std::vector<int> FadeInAlphas(const hostdouble::LayeringRecorder& layering, HWND popup) {
  size_t seen = 0;
  DWORD quietSince = GetTickCount();
  const DWORD start = quietSince;
  while (GetTickCount() - quietSince < 200 && GetTickCount() - start < 8000) {
    hostdouble::Pump(10);
    size_t now = layering.Alphas(popup).size();
    if (now != seen) quietSince = GetTickCount();
    seen = now;
  }
  return layering.Alphas(popup);
}

TEST_F(Settings, FadeStepsAreBoundedTo64) {
  struct {
    const char* value;
    size_t alphas;
  } cases[] = {
      {"15", 15}, {"64", 64}, {"65", 64}, {"100000", 64}, {"2147483647", 64},
      {"0", 0},   {"-1", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // A long display time: no fade-out comes into the count.
    Start(std::string("[General]\r\nPopupDuration=60000\r\nOnOffAnimationSteps=") + c.value +
          "\r\n");
    // Created after Start, so the opacity set at start-up is not counted as a step of the fade.
    hostdouble::LayeringRecorder layering;
    host::TrackRecord track = hostdouble::MakeTrack("Song", "Singer", "Album");
    host.Play(&track);
    std::vector<int> alphas = FadeInAlphas(layering, popup);
    EXPECT_EQ(alphas.size(), c.alphas);
    if (!alphas.empty()) {
      EXPECT_EQ(alphas.back(), 196) << "the fade ends at the popup's opacity";
      // Whole-number division: 15 steps begin at 196 / 15 = 13, and 64 steps at 196 / 64 = 3. A
      // larger requested count must also begin at 3, which shows that the steps are spread over
      // the bounded number and not merely cut off.
      EXPECT_EQ(alphas.front(), 196 / int(c.alphas)) << "the first of that many steps";
    }
    Stop();
  }
}

TEST_F(Settings, ThePopupIsNoLargerThanTheScreen) {
  const int w = ScreenWidth(), h = ScreenHeight();
  struct {
    std::string width, height;
    int expectedWidth, expectedHeight;
  } cases[] = {
      {"300", "60", 300, 60},
      {std::to_string(w), std::to_string(h), w, h},
      {std::to_string(w + 1), std::to_string(h + 1), w, h},
      {"100000", "100000", w, h},
      {"2147483647", "85", w, 85},
  };
  // The limit is the screen itself, without the margins. A popup as wide as the screen thus lands
  // at left = w - w - 25 = -25, and one as high at top = -50.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width + " x " + c.height);
    Start("[skin]\r\nPopupWindow.width=" + c.width + "\r\nPopupWindow.height=" + c.height +
          "\r\n");
    RECT rect;
    GetWindowRect(popup, &rect);
    EXPECT_EQ(rect.right - rect.left, c.expectedWidth);
    EXPECT_EQ(rect.bottom - rect.top, c.expectedHeight);
    // The position rule as ever, on the bounded size: 25 from the right, 50 from the bottom.
    EXPECT_EQ(rect.left, w - c.expectedWidth - 25);
    EXPECT_EQ(rect.top, h - c.expectedHeight - 50);
    Stop();
  }
}

// Values from 0 to 99 are raised to 100, while negative ones give the default of about 3 seconds.
// The lower bounds sit a little under the nominal times because GetTickCount moves in coarse
// steps; the upper ones are wide to allow for a slow machine.
TEST_F(Settings, TheDisplayTimeIsAtLeast100Ms) {
  struct {
    const char* value;
    DWORD atLeast, below;  // milliseconds from the play to the popup hidden
  } cases[] = {
      {"500", 490, 2500},    // a sane value is kept
      {"100", 90, 2000},
      {"50", 90, 2000},
      {"0", 90, 2000},
      {"-1", 2900, 8000},    // the default
      {"-2147483648", 2900, 8000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // StayVisible=0 lets the popup hide when its time is up, and no animation steps means that no
    // fade adds to the measured time.
    Start(std::string("[General]\r\nStayVisible=0\r\nOnOffAnimationSteps=0\r\nPopupDuration=") +
          c.value + "\r\n");
    host::TrackRecord track = hostdouble::MakeTrack("Song", "Singer", "Album");
    const DWORD start = GetTickCount();
    host.Play(&track);
    EXPECT_TRUE(IsWindowVisible(popup));
    while (IsWindowVisible(popup) && GetTickCount() - start < c.below) hostdouble::Pump(2);
    // The loop ends either with the popup hidden or at the cap; the visibility check below tells
    // the two apart.
    const DWORD shown = GetTickCount() - start;
    EXPECT_FALSE(IsWindowVisible(popup)) << "still shown after " << shown << " ms";
    EXPECT_GE(shown, c.atLeast);
    Stop();
  }
}

// `text` made exactly `size` bytes long by comment lines of 1 KiB after it.
std::string PaddedTo(std::string text, size_t size) {
  // One semicolon, 1021 dots and CR LF make 1024 bytes. What is left is filled by a last comment
  // without a line end: 200 bytes of text padded to 1048577 take 1023 full lines, then a semicolon
  // and 824 dots. The text must end with a line break, or the first comment would join its last
  // value. A text already longer than the size comes back unchanged.
  const std::string line = ";" + std::string(1021, '.') + "\r\n";
  while (text.size() + line.size() <= size) text += line;
  if (text.size() < size) text += ";" + std::string(size - text.size() - 1, '.');
  return text;
}

// A settings file larger than the limit, shipped or per-user, is passed over as if it were
// not there while the other file is still read; one of exactly the limit is read. Its keys
// come first, so a reader that stopped part way through would still find them.
TEST_F(Settings, AFileLargerThan1MiBIsNotRead) {
  static_assert(kMaxSettingsFileSize == 1 << 20, "the guide says 1 MiB");
  const std::string keys =
      "[General]\r\nPopupWindow.top=7\r\nPopupWindow.left=9\r\n"
      "[skin]\r\nPopupWindow.width=300\r\nPopupWindow.height=60\r\n"
      "Title.left=5\r\nTitle.top=6\r\nTitle.right=100\r\nTitle.bottom=30\r\n";
  const std::string other = "[General]\r\nAlphaBlendValue=100\r\n";
  // Two distinct outcomes: the popup at (9, 7) with 300 x 60 if the padded file was read, or the
  // default place and size if it was passed over.
  const RECT read = {9, 7, 9 + 300, 7 + 60}, title = {5, 6, 100, 30};
  const RECT unread = {ScreenWidth() - 250, ScreenHeight() - 135, ScreenWidth() - 25,
                       ScreenHeight() - 50};
  struct {
    const char* file;
    bool user;
    size_t size;
    bool read;
  } cases[] = {
      {"shipped", false, kMaxSettingsFileSize + 1, false},
      {"shipped", false, kMaxSettingsFileSize, true},
      {"per-user", true, kMaxSettingsFileSize + 1, false},
      {"per-user", true, kMaxSettingsFileSize, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << ", " << c.size << " bytes");
    const std::string padded = PaddedTo(keys, c.size);
    ASSERT_EQ(padded.size(), c.size);
    CreateDirectoryA(UserSettingsFolder().c_str(), nullptr);
    // Both files exist in each case and swap roles: one holds the padded keys, the other just the
    // opacity of 100. The opacity thus proves that refusing one file does not stop the other from
    // being read.
    ASSERT_TRUE(hostdouble::WriteTextFile(UserSettingsFile(), c.user ? padded : other));
    Start(c.user ? other : padded);
    Seen seen = Look();
    EXPECT_EQ(seen.layering.alpha, 100) << "the other file is read";
    const RECT window = c.read ? read : unread;
    EXPECT_EQ(seen.window.left, window.left);
    EXPECT_EQ(seen.window.top, window.top);
    EXPECT_EQ(seen.window.right, window.right);
    EXPECT_EQ(seen.window.bottom, window.bottom);
    const RECT box = c.read ? title : RECT{};
    EXPECT_EQ(seen.titleBox.left, box.left);
    EXPECT_EQ(seen.titleBox.top, box.top);
    EXPECT_EQ(seen.titleBox.right, box.right);
    EXPECT_EQ(seen.titleBox.bottom, box.bottom);
    Stop();
  }
}

// A skin bitmap that its header does not vouch for is never handed to the system's loader:
// the popup paints the plain background, as without a skin.
void PutField(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = char(uint8_t(value >> (8 * i)));
}

// A complete 1-bit bitmap whose two colours are both `colour`.
std::string OneBitBitmap(int width, int height, COLORREF colour) {
  const size_t rowBytes = (size_t(width) + 31) / 32 * 4;
  std::string bytes(14 + 40 + 8 + rowBytes * size_t(height), '\0');
  bytes[0] = 'B';
  bytes[1] = 'M';
  PutField(bytes, 10, 14 + 40 + 8);
  PutField(bytes, 14, 40);
  PutField(bytes, 18, uint32_t(width));
  PutField(bytes, 22, uint32_t(height));
  // Two 16-bit fields written as one value: the plane count in the low half, the bits a pixel in
  // the high half.
  PutField(bytes, 26, 1 | 1 << 16);  // one plane, one bit a pixel
  // A palette entry is stored blue, green, red, while a COLORREF holds red in its lowest byte, so
  // the two ends are swapped. The pixel bits are all zero and pick entry 0.
  for (int entry = 0; entry < 2; ++entry)
    PutField(bytes, 54 + 4 * entry,
             uint32_t(GetBValue(colour)) | GetGValue(colour) << 8 | GetRValue(colour) << 16);
  return bytes;
}

TEST_F(Settings, ADamagedSkinBitmapShowsThePlainBackground) {
  constexpr COLORREF kPlainBackground = RGB(32, 32, 36);
  const std::string path = hostdouble::PluginsFolder() + "damaged.bmp";
  WriteSkin(path);
  // 225 x 85, 24 bits: 54 + 57460 bytes
  const std::string sound = hostdouble::ReadWholeFile(path);
  // 225 pixels of three bytes are 675, padded to 676 a row. The cuts and header offsets below rely
  // on this layout.
  ASSERT_EQ(sound.size(), 54u + 676 * 85);
  std::string huge = sound;
  // Only the declared width and height change; the file keeps the pixel data of a 225 x 85
  // picture.
  PutField(huge, 18, 100000);
  PutField(huge, 22, 100000);
  struct {
    const char* name;
    std::string bytes;
    COLORREF seen;
  } cases[] = {
      {"sound", sound, kSkinColour},
      {"cut off after 1200 bytes", sound.substr(0, 1200), kPlainBackground},
      {"cut off inside the header", sound.substr(0, 30), kPlainBackground},
      {"a declared size of 100000 x 100000", huge, kPlainBackground},
      {"more pixels than a cover may have", OneBitBitmap(8192, 4097, kSkinColour),
       kPlainBackground},
      {"the pixel limit itself", OneBitBitmap(8192, 4096, kSkinColour), kSkinColour},
  };
  // Each case overwrites the same file, so the plug-in is stopped before the next one is written.
  // The last two cases stand on either side of the limit: 8192 x 4096 = 33554432 pixels are
  // accepted, and one row more is not.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(hostdouble::WriteTextFile(path, c.bytes));
    Start("[General]\r\nOnOffAnimationSteps=0\r\n[skin]\r\nBgImage=damaged.bmp\r\n");
    EXPECT_EQ(Pixel(100, 40), c.seen);
    host::TrackRecord track = hostdouble::MakeTrack("Song", "Singer", "Album");
    EXPECT_EQ(host.Play(&track), 0) << "the plug-in goes on";
    EXPECT_EQ(Pixel(100, 40), c.seen);
    Stop();
  }
  DeleteFileA(path.c_str());
}

// Runs this program again as the staged iTunes.exe with the given command line, running only
// the named child test, which reads what it is to check from kChildVariable.
int RunChild(const std::string& program, const std::string& commandLine, const char* test,
             const char* what) {
  SetEnvironmentVariableA(kChildVariable, what);
  std::string line = commandLine + " --gtest_filter=SettingsChild." + test;
  // CreateProcessA takes a pointer to non-const text, so it gets a copy with its own terminator.
  std::vector<char> writable(line.begin(), line.end());
  writable.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  // Stays -1 if the child cannot be started. A child still running after the 120 seconds yields
  // STILL_ACTIVE, which is not 0 either, so both count as failures for the callers.
  DWORD code = DWORD(-1);
  if (CreateProcessA(program.c_str(), writable.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                     &startup, &process)) {
    WaitForSingleObject(process.hProcess, 120000);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  SetEnvironmentVariableA(kChildVariable, nullptr);
  return int(code);
}

TEST_F(Settings, TheFolderComesFromEveryKindOfCommandLine) {
  ASSERT_EQ(GetCommandLineA()[0], '"') << "this process runs with a quoted program path";
  const std::string program = hostdouble::StageFolder() + "iTunes.exe";
  struct {
    std::string commandLine;
    const char* name;
  } cases[] = {
      {"\"" + program + "\"", "quoted"},
      {program, "unquoted"},
      {"ITUNES.EXE", "no \\iTunes.exe: the DLL's own folder"},
      {"host", "a bare name"},
  };
  ASSERT_EQ(program.find(' '), std::string::npos) << "an unquoted path must hold no space";
  // The parent stages the file and the child reads it. An opacity of 77 is not the default 196, so
  // seeing it proves that the folder was found.
  ASSERT_TRUE(hostdouble::WriteSettings("[General]\r\nAlphaBlendValue=77\r\n"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunChild(program, c.commandLine, "ReadsTheStagedSettings", "1"), 0);
  }
}

// A plain TEST and not one of the Settings fixture, whose SetUp would delete the very file the
// parent has just written.
TEST(SettingsChild, ReadsTheStagedSettings) {
  if (!GetEnvironmentVariableA(kChildVariable, nullptr, 0)) GTEST_SKIP() << "run by its parent";
  hostdouble::Host host;
  ASSERT_TRUE(host.Start());
  HWND popup = hostdouble::FindWindowOfClass(kPopupClass);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(hostdouble::LayeringOf(popup).alpha, 77) << GetCommandLineA();
  EXPECT_NE(GetModuleHandleA((hostdouble::PluginsFolder() + "Pictavo.dll").c_str()), nullptr)
      << "the bridge is bound from the same folder";
  host.HandlerCleanup();
}

// A plug-ins folder of 230 characters: "Lyrafen.ini" fits behind it, a BgImage of 63 does not.
TEST_F(Settings, ATooLongSkinPathIsNotUsedCut) {
  const size_t kFolderLength = 230;
  std::string base = hostdouble::StageFolder();
  std::string name = "deep";
  // Everything in the final path except the folder's name, so the padding below brings the whole
  // Plug-ins path to exactly 230 characters.
  size_t stageLength = base.size() + std::string("\\Plug-ins\\").size();
  ASSERT_LT(stageLength + name.size(), kFolderLength);
  name += std::string(kFolderLength - stageLength - name.size(), 'd');
  std::string stage = base + name + "\\";
  std::string plugins = stage + "Plug-ins\\";
  ASSERT_EQ(plugins.size(), kFolderLength);
  CreateDirectoryA(stage.c_str(), nullptr);
  CreateDirectoryA(plugins.c_str(), nullptr);
  // An existing copy is overwritten, so folders left by an earlier run do no harm.
  ASSERT_TRUE(CopyFileA((base + "iTunes.exe").c_str(), (stage + "iTunes.exe").c_str(), FALSE));
  for (const char* dll : {"Lyrafen.dll", "Pictavo.dll"})
    ASSERT_TRUE(
        CopyFileA((hostdouble::PluginsFolder() + dll).c_str(), (plugins + dll).c_str(), FALSE));
  const std::string image = std::string(59, 's') + ".bmp";
  // What a path cut to its buffer would name: a skin that must not show.
  const std::string cut = (plugins + image).substr(0, 255);
  WriteSkin(cut);
  WriteSkin(plugins + "short.bmp");
  ASSERT_TRUE(hostdouble::WriteTextFile(
      plugins + "Lyrafen.ini", "[General]\r\nAlphaBlendValue=77\r\n[skin]\r\nBgImage=" + image +
                                   "\r\n[short]\r\nBgImage=short.bmp\r\n"));
  std::string program = stage + "iTunes.exe";
  EXPECT_EQ(RunChild(program, "\"" + program + "\"", "ShowsNoCutSkin", "1"), 0);
}

TEST(SettingsChild, ShowsNoCutSkin) {
  if (!GetEnvironmentVariableA(kChildVariable, nullptr, 0)) GTEST_SKIP() << "run by its parent";
  // Rewrites the skin name in General, then starts a host of its own to read it, since the
  // settings are read at init. The pixel is taken before the cleanup, while the popup still
  // exists.
  auto skinPixel = [](const char* section) {
    std::string ini = hostdouble::PluginsFolder() + "Lyrafen.ini";
    WritePrivateProfileStringA("General", "skin", section, ini.c_str());
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, ini.c_str());  // flush
    hostdouble::Host host;
    EXPECT_TRUE(host.Start());
    HWND popup = hostdouble::FindWindowOfClass(kPopupClass);
    EXPECT_NE(popup, nullptr);
    EXPECT_EQ(hostdouble::LayeringOf(popup).alpha, 77) << "the settings file was found";
    InvalidateRect(popup, nullptr, TRUE);
    UpdateWindow(popup);
    hostdouble::Flush();
    COLORREF pixel = hostdouble::PixelAt(popup, 100, 40);
    host.HandlerCleanup();
    return pixel;
  };
  // The short path goes first to prove that skins work at all in this folder; without it, the
  // second check would also pass if no skin were ever painted.
  EXPECT_EQ(skinPixel("short"), kSkinColour) << "a skin path that fits is used";
  EXPECT_NE(skinPixel("skin"), kSkinColour) << "a path that does not fit names no skin";
}

}  // namespace
