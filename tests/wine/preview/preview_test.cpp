// The preview host under Wine: the sample scenario played with the default skin, and what
// its pictures show, read back from the PNG files; then the failures a skin author meets.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bmp_builder.h"
#include "composite_rules.h"
#include "app_mode_value.h"
#include "default_skin.h"
#include "font_lookup.h"
#include "host_double.h"
#include "ini_rules.h"
#include "pixel_probe.h"
#include "png_file.h"
#include "sample_set.h"
#include "track_records.h"
#include "utf8_rules.h"
#include "window_probe.h"

namespace {

constexpr int kMargin = 36;  // the preview host's desktop margin
constexpr int kAlpha = 196;  // the default skin's opacity

// The pictures and findings here are of the dark default skin, [skin] with bg.bmp: the one
// the shipped file's skin=auto shows in dark mode, which the whole program runs in.
class DarkAppMode : public testing::Environment {
 public:
  void SetUp() override {
    saved_ = new hostdouble::SavedAppMode;
    ASSERT_TRUE(hostdouble::SetAppModeValue(hostdouble::AppModeValue::kDark));
  }
  void TearDown() override { delete saved_; }

 private:
  hostdouble::SavedAppMode* saved_ = nullptr;
};
testing::Environment* const darkAppMode = testing::AddGlobalTestEnvironment(new DarkAppMode);

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  canvas::Rgba At(int x, int y) const {  // outside the picture (or none): transparent black
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

std::string Show(const canvas::Rgba& c) {
  char text[32];
  snprintf(text, sizeof text, "(%d, %d, %d)", c.r, c.g, c.b);
  return text;
}

// Runs a command line with its output going to a file; returns the exit code.
int RunCaptured(const std::string& commandLine, const std::string& outputPath) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE out = CreateFileA(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                           CREATE_ALWAYS, 0, nullptr);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = out;
  PROCESS_INFORMATION process = {};
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  DWORD code = DWORD(-1);
  if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                     &process)) {
    if (WaitForSingleObject(process.hProcess, 300000) == WAIT_OBJECT_0)
      GetExitCodeProcess(process.hProcess, &code);
    else
      TerminateProcess(process.hProcess, code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(out);
  return int(code);
}

bool WriteText(const std::string& path, const std::string& text) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool written = fwrite(text.data(), 1, text.size(), f) == text.size();
  return fclose(f) == 0 && written;
}

// A path as one argument; a trailing backslash would escape the closing quote, so it goes.
std::string Quote(std::string s) {
  if (!s.empty() && s.back() == '\\') s.pop_back();
  return "\"" + s + "\"";
}

// A plug-ins folder with the built DLLs and the default skins, each at 1x and 2x.
std::string MakePlugins(const std::string& folder) {
  CreateDirectoryA(folder.c_str(), nullptr);
  for (const char* dll : {"Lyrafen.dll", "Pictavo.dll"})
    EXPECT_TRUE(hostdouble::CopyFromBin(dll, folder + dll)) << dll;
  skin::Description layout = defaultskin::Layout();
  EXPECT_TRUE(WriteText(folder + "Lyrafen.ini", defaultskin::SettingsText(layout)));
  for (defaultskin::Look look : defaultskin::kLooks)
    for (int scale : defaultskin::kScales)
      EXPECT_TRUE(canvas::WriteBmp(defaultskin::DrawBitmap(layout, look, scale),
                                   folder + defaultskin::PictureOf(look, scale)));
  return folder;
}

std::string Preview(const std::string& arguments) {
  return Quote(hostdouble::BinFolder() + "lyrafen_preview.exe") + " " + arguments;
}

Image LoadPicture(const std::string& folder, const std::string& name) {
  Image image;
  EXPECT_TRUE(pngfile::ReadPng(folder + name + ".png", image.width, image.height, image.rgba))
      << name << ".png";
  return image;
}

bool IsWhite(const canvas::Rgba& c) { return c.r > 200 && c.g > 200 && c.b > 200; }

// The popup's place in a screenshot of the default skin, and the desktop the preview host
// draws under it.
class PopupPictures : public testing::Test {
 protected:
  void SetUp() override {
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    skin::Description layout = defaultskin::Layout();
    desktop_ = composite::DrawDesktop(w, h);
    blank_ = canvas::Canvas(layout.popupWidth, layout.popupHeight, canvas::Opaque(0));
    view_.pixels = &blank_;
    view_.x = w - layout.popupWidth - 25;  // the default position rule
    view_.y = h - layout.popupHeight - 50;
    int left, top;
    composite::CropOrigin(desktop_, view_, kMargin, left, top);
    popupX_ = view_.x - left;
    popupY_ = view_.y - top;
    composite::PopupView hidden = view_;
    hidden.visible = false;
    empty_ = composite::ComposeScreenshot(desktop_, hidden, kMargin);
  }

  // The popup's own pixel at (x, y), recovered from a screenshot at the default opacity.
  canvas::Rgba Unblend(const Image& shot, int x, int y) const {
    canvas::Rgba s = shot.At(popupX_ + x, popupY_ + y), d = empty_.At(popupX_ + x, popupY_ + y);
    auto one = [](int shown, int under) {
      int v = int(std::lround((shown * 255.0 - under * (255 - kAlpha)) / kAlpha));
      return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
    };
    return {one(s.r, d.r), one(s.g, d.g), one(s.b, d.b), 255};
  }
  bool ShowsDesktop(const Image& shot, int x, int y) const {
    return Show(shot.At(popupX_ + x, popupY_ + y)) == Show(empty_.At(popupX_ + x, popupY_ + y));
  }
  int CountInBox(const Image& shot, const skin::Box& b,
                 bool (*test)(const canvas::Rgba&)) const {
    int n = 0;
    for (int y = b.top; y < b.bottom; ++y)
      for (int x = b.left; x < b.right; ++x) n += test(Unblend(shot, x, y));
    return n;
  }
  // The runs of columns with white ink in a text box, left to right, with the rows their ink
  // covers; a few columns past the box's right edge, where the last dot of "..." may reach.
  struct InkRun {
    int left, right, top, bottom;  // in popup pixels; right and bottom outside
  };
  std::vector<InkRun> InkRuns(const Image& shot, const skin::Box& box) const {
    std::vector<InkRun> runs;
    bool inRun = false;
    for (int x = box.left; x < box.right + 3; ++x) {
      int top = box.bottom, bottom = box.top;
      for (int y = box.top; y < box.bottom; ++y)
        if (IsWhite(Unblend(shot, x, y))) {
          top = std::min(top, y);
          bottom = std::max(bottom, y + 1);
        }
      if (top >= bottom) {
        inRun = false;
        continue;
      }
      if (!inRun) runs.push_back({x, x + 1, top, bottom});
      InkRun& run = runs.back();
      run.right = x + 1;
      run.top = std::min(run.top, top);
      run.bottom = std::max(run.bottom, bottom);
      inRun = true;
    }
    return runs;
  }
  // Letters, then three dots: small, alike, side by side low in the box. A hyphen or a comma
  // the line was cut after may stand between.
  bool EndsInDots(const Image& shot, const skin::Box& box) const {
    const std::vector<InkRun> runs = InkRuns(shot, box);
    if (runs.size() < 4) return false;
    const InkRun* dots = &runs[runs.size() - 3];
    for (int i = 0; i < 3; ++i)
      if (dots[i].right - dots[i].left > 3 || dots[i].bottom - dots[i].top > 3 ||
          dots[i].top != dots[0].top || dots[i].top < (box.top + box.bottom) / 2)
        return false;
    for (size_t i = 0; i + 3 < runs.size(); ++i)
      if (runs[i].bottom - runs[i].top > 5) return true;  // a letter
    return false;
  }
  int DifferenceInBox(const Image& a, const Image& b, const skin::Box& box) const {
    int n = 0;
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x)
        n += Show(a.At(popupX_ + x, popupY_ + y)) != Show(b.At(popupX_ + x, popupY_ + y));
    return n;
  }

  canvas::Canvas desktop_, blank_, empty_;
  composite::PopupView view_;
  int popupX_ = 0, popupY_ = 0;
  const skin::Description layout_ = defaultskin::Layout();
};

// The sample scenario, played once for all the picture tests.
class SampleScenario : public PopupPictures {
 protected:
  static void SetUpTestSuite() {
    root_ = hostdouble::StageFolder() + "preview\\";
    CreateDirectoryA(root_.c_str(), nullptr);
    std::string plugins = MakePlugins(root_ + "Plug-ins\\");
    std::string samples = root_ + "samples\\";
    CreateDirectoryA(samples.c_str(), nullptr);
    ASSERT_TRUE(samples::WriteSampleSet(samples));
    out_ = root_ + "out\\";
    exitCode_ = RunCaptured(Preview("--plugins " + Quote(plugins) + " --out " + Quote(out_) +
                                    " --sheet " + Quote(out_ + "sheet.png") + " " +
                                    Quote(samples + samples::kScenarioName)),
                            root_ + "output.txt");
    output_ = hostdouble::ReadWholeFile(root_ + "output.txt");
  }

  static Image Load(const std::string& name) { return LoadPicture(out_, name); }

  static std::string root_, out_, output_;
  static int exitCode_;
};
std::string SampleScenario::root_, SampleScenario::out_, SampleScenario::output_;
int SampleScenario::exitCode_ = -1;

const char* const kPictures[] = {
    "01-start", "02-large-jpeg", "03-fading-out", "04-sunk", "05-png-alpha", "06-shuffle-on",
    "07-repeat-all", "08-repeat-one", "09-stopped", "10-grey", "11-fading-in", "12-no-artwork",
    "13-long-title", "14-other-scripts", "15-held-under-pointer", "16-pointer-gone",
    "17-visualizer-quiet", "18-visualizer-loud", "19-settings-dialog", "20-scale-150",
    "21-scale-200", "22-light", "23-scrolled", "24-hotkey", "sheet"};

TEST_F(SampleScenario, WritesEveryPictureAndNamesIt) {
  EXPECT_EQ(exitCode_, 0) << output_;
  for (const char* name : kPictures) {
    SCOPED_TRACE(name);
    Image image = Load(name);
    EXPECT_GT(image.width, 0);
    EXPECT_NE(output_.find(std::string(name) + ".png"), std::string::npos) << output_;
  }
  EXPECT_EQ(output_.find("skin: problem"), std::string::npos) << output_;
}

bool IsWarm(const canvas::Rgba& c) { return c.r > 200 && c.b < 140; }
bool IsRed(const canvas::Rgba& c) { return c.r > 180 && c.g < 110 && c.b < 120; }
bool IsColoured(const canvas::Rgba& c) {
  return std::abs(c.r - c.g) > 8 || std::abs(c.g - c.b) > 8;
}

TEST_F(SampleScenario, CornersAreTransparentAndThePanelIsNot) {
  for (const char* name : {"02-large-jpeg", "05-png-alpha", "12-no-artwork"}) {
    SCOPED_TRACE(name);
    Image shot = Load(name);
    const int w = layout_.popupWidth, h = layout_.popupHeight;
    for (auto corner : {std::make_pair(0, 0), std::make_pair(w - 1, 0), std::make_pair(0, h - 1),
                        std::make_pair(w - 1, h - 1)})
      EXPECT_TRUE(ShowsDesktop(shot, corner.first, corner.second))
          << "corner " << corner.first << ", " << corner.second << ": got "
          << Show(shot.At(popupX_ + corner.first, popupY_ + corner.second)) << ", expected "
          << Show(empty_.At(popupX_ + corner.first, popupY_ + corner.second));
    EXPECT_FALSE(ShowsDesktop(shot, w / 2, 2)) << "the panel's top edge";
    EXPECT_FALSE(ShowsDesktop(shot, 40, h / 2)) << "the cover box";
  }
}

TEST_F(SampleScenario, TextBoxesHoldTheirLines) {
  for (const char* name :
       {"02-large-jpeg", "10-grey", "12-no-artwork", "13-long-title", "14-other-scripts"}) {
    SCOPED_TRACE(name);
    Image shot = Load(name);
    for (skin::Member box : {skin::kTitle, skin::kArtist, skin::kAlbum})
      EXPECT_GT(CountInBox(shot, layout_.boxes[box], IsWhite), 25)
          << skin::MemberName(box) << " shows no white text";
  }
}

TEST_F(SampleScenario, CoverBoxHoldsTheCover) {
  const skin::Box& art = layout_.boxes[skin::kArtwork];
  Image jpeg = Load("02-large-jpeg"), png = Load("05-png-alpha"), grey = Load("10-grey"),
        none = Load("12-no-artwork");
  EXPECT_GT(CountInBox(jpeg, art, IsWarm), 100) << "the harbour's sunset";
  EXPECT_GT(CountInBox(png, art, IsRed), 100) << "the record's red label";
  EXPECT_EQ(CountInBox(grey, art, IsColoured), 0) << "a grey cover stays grey";
  int lightest = 0, darkest = 255;
  for (int y = art.top; y < art.bottom; ++y)
    for (int x = art.left; x < art.right; ++x) {
      int g = Unblend(grey, x, y).g;
      lightest = std::max(lightest, g);
      darkest = std::min(darkest, g);
    }
  EXPECT_GT(lightest - darkest, 100) << "the grey cover's rings";
  EXPECT_EQ(CountInBox(none, art, IsWarm) + CountInBox(none, art, IsRed), 0)
      << "no artwork: the skin's own box, not the last cover";
  EXPECT_GT(DifferenceInBox(none, grey, art), 3000);
}

TEST_F(SampleScenario, ButtonLooksFollowThePresses) {
  Image before = Load("05-png-alpha"), shuffle = Load("06-shuffle-on"),
        all = Load("07-repeat-all"), one = Load("08-repeat-one"), stopped = Load("09-stopped");
  const skin::Box& random = layout_.boxes[skin::kRandomBtn];
  const skin::Box& repeat = layout_.boxes[skin::kRepeatBtn];
  const skin::Box& play = layout_.boxes[skin::kPlayPauseBtn];
  EXPECT_GT(DifferenceInBox(before, shuffle, random), 20) << "shuffle on";
  EXPECT_EQ(DifferenceInBox(before, shuffle, repeat), 0) << "repeat untouched by shuffle";
  EXPECT_GT(DifferenceInBox(shuffle, all, repeat), 20) << "repeat all";
  EXPECT_GT(DifferenceInBox(all, one, repeat), 5) << "repeat one";
  EXPECT_GT(DifferenceInBox(one, stopped, play), 20) << "stop shows the play look again";
}

TEST_F(SampleScenario, FadesSinkingAndTheVisualizer) {
  Image up = Load("02-large-jpeg"), fading = Load("03-fading-out"), sunk = Load("04-sunk");
  // Half way through the fade the popup is fainter: closer to the desktop than when up.
  const int x = 150, y = 70;
  auto distance = [&](const Image& shot) {
    canvas::Rgba s = shot.At(popupX_ + x, popupY_ + y), d = empty_.At(popupX_ + x, popupY_ + y);
    return std::abs(s.r - d.r) + std::abs(s.g - d.g) + std::abs(s.b - d.b);
  };
  EXPECT_GT(distance(fading), 0);
  EXPECT_LT(distance(fading), distance(up) * 3 / 4);
  Image fadingIn = Load("11-fading-in"), shown = Load("12-no-artwork");
  EXPECT_GT(distance(fadingIn), 0);
  EXPECT_LT(distance(fadingIn), distance(shown) * 3 / 4) << "half way through a fade-in";
  // Sunk: the desktop's window lies over the popup's top-left part (screen x below 1130).
  int coveredX = 1100 - view_.x, coveredY = 10;
  ASSERT_GT(coveredX, 0);
  EXPECT_FALSE(ShowsDesktop(up, coveredX, coveredY)) << "up: above the window";
  EXPECT_TRUE(ShowsDesktop(sunk, coveredX, coveredY)) << "sunk: below it";
  EXPECT_FALSE(ShowsDesktop(sunk, layout_.popupWidth - 20, 40)) << "the rest still shows";

  Image quiet = Load("17-visualizer-quiet"), loud = Load("18-visualizer-loud");
  EXPECT_EQ(Show(quiet.At(quiet.width / 2, quiet.height / 2)), "(16, 16, 24)");
  EXPECT_EQ(Show(loud.At(5, 5)), "(220, 220, 254)");
  EXPECT_EQ(Show(loud.At(loud.width - 1, loud.height - 1)), "(220, 220, 254)");
}

// With the shipped TextEllipsis a line too long for its box ends in "...", and one that fits
// does not.
TEST_F(SampleScenario, ALineTooLongForItsBoxEndsInThreeDots) {
  Image cut = Load("13-long-title"), fits = Load("02-large-jpeg");
  for (skin::Member box : {skin::kTitle, skin::kArtist, skin::kAlbum}) {
    SCOPED_TRACE(skin::MemberName(box));
    EXPECT_TRUE(EndsInDots(cut, layout_.boxes[box])) << "the long track's line";
    EXPECT_FALSE(EndsInDots(fits, layout_.boxes[box])) << "Harbour Lights' line";
  }
}

// "hover" puts the pointer on the popup's middle: 4 s later, past its 3 s, the popup is just
// as it came up, with the arrow drawn where the pointer is. After "leave" the picture half way
// through the fade-out shows the arrow beside the popup, on the left.
TEST_F(SampleScenario, ThePointerHoldsThePopupAndItsLeavingLetsItFade) {
  Image up = Load("14-other-scripts"), held = Load("15-held-under-pointer"),
        gone = Load("16-pointer-gone");
  ASSERT_EQ(held.width, up.width);
  ASSERT_EQ(held.height, up.height);
  const int hoverX = popupX_ + layout_.popupWidth / 2, hoverY = popupY_ + layout_.popupHeight / 2;
  auto nearHover = [&](int x, int y) {
    return x >= hoverX - 2 && x < hoverX + 32 && y >= hoverY - 2 && y < hoverY + 32;
  };
  int arrow = 0, elsewhere = 0;
  for (int y = 0; y < up.height; ++y)
    for (int x = 0; x < up.width; ++x)
      if (Show(up.At(x, y)) != Show(held.At(x, y))) ++(nearHover(x, y) ? arrow : elsewhere);
  EXPECT_GT(arrow, 30) << "the arrow at the popup's middle";
  EXPECT_EQ(elsewhere, 0) << "held: as fully shown as it came up";

  const int x = 150, y = 70;  // a pixel of the panel, away from the arrow
  auto distance = [&](const Image& shot) {
    canvas::Rgba s = shot.At(popupX_ + x, popupY_ + y), d = empty_.At(popupX_ + x, popupY_ + y);
    return std::abs(s.r - d.r) + std::abs(s.g - d.g) + std::abs(s.b - d.b);
  };
  EXPECT_GT(distance(gone), 0);
  EXPECT_LT(distance(gone), distance(held) * 3 / 4) << "fading out once the pointer has gone";
  // The arrow's tip 24 pixels left of the popup, at its middle height.
  auto arrowBeside = [&](const Image& shot) {
    int n = 0;
    for (int ay = hoverY - 2; ay < hoverY + 24; ++ay)
      for (int ax = popupX_ - 26; ax < popupX_ - 2; ++ax)
        n += Show(shot.At(ax, ay)) != Show(empty_.At(ax, ay));
    return n;
  };
  EXPECT_GT(arrowBeside(gone), 30);
  EXPECT_EQ(arrowBeside(held), 0);
}

// "options": iTunes' Options... command; the picture shows the settings dialog with its frame
// over the desktop, and the popup at its place; Cancel writes no settings file.
TEST_F(SampleScenario, TheSettingsDialogWithItsFrameAndThePopup) {
  Image dialog = Load("19-settings-dialog"), harbour = Load("02-large-jpeg");
  ASSERT_GT(dialog.width, 2 * harbour.width);
  ASSERT_GT(dialog.height, 2 * harbour.height);
  // Its caption bar: a row of the active caption's gradient across more than 400 pixels.
  const COLORREF from = GetSysColor(COLOR_ACTIVECAPTION);
  const COLORREF to = GetSysColor(COLOR_GRADIENTACTIVECAPTION);
  auto between = [](int v, int a, int b) {
    return v >= std::min(a, b) - 2 && v <= std::max(a, b) + 2;
  };
  auto isCaption = [&](const canvas::Rgba& c) {
    return between(c.r, GetRValue(from), GetRValue(to)) &&
           between(c.g, GetGValue(from), GetGValue(to)) &&
           between(c.b, GetBValue(from), GetBValue(to));
  };
  int longest = 0;
  for (int y = 0; y < dialog.height; ++y)
    for (int x = 0, run = 0; x < dialog.width; ++x) {
      run = isCaption(dialog.At(x, y)) ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  EXPECT_GT(longest, 400) << "no caption bar";
  // Its controls: mostly the face colour of dialogs, with dark text on it.
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  int faces = 0, dark = 0;
  for (int y = 0; y < dialog.height; ++y)
    for (int x = 0; x < dialog.width; ++x) {
      canvas::Rgba c = dialog.At(x, y);
      faces += RGB(c.r, c.g, c.b) == face;
      dark += c.r + c.g + c.b < 150;
    }
  EXPECT_GT(faces, 120000);
  EXPECT_GT(dark, 500);
  // The popup in the bottom-right corner, the desktop margin around it where the screen has
  // room: the harbour's cover as in its own picture.
  const int right =
      std::min(kMargin, GetSystemMetrics(SM_CXSCREEN) - view_.x - layout_.popupWidth);
  const int below =
      std::min(kMargin, GetSystemMetrics(SM_CYSCREEN) - view_.y - layout_.popupHeight);
  const int atX = dialog.width - right - layout_.popupWidth;
  const int atY = dialog.height - below - layout_.popupHeight;
  const skin::Box& art = layout_.boxes[skin::kArtwork];
  int same = 0;
  for (int y = art.top; y < art.bottom; ++y)
    for (int x = art.left; x < art.right; ++x)
      same += Show(dialog.At(atX + x, atY + y)) == Show(harbour.At(popupX_ + x, popupY_ + y));
  EXPECT_EQ(same, (art.right - art.left) * (art.bottom - art.top));
  char appData[MAX_PATH] = {};
  GetEnvironmentVariableA("APPDATA", appData, MAX_PATH);
  EXPECT_EQ(GetFileAttributesA((std::string(appData) + "\\Lyrafen\\Lyrafen.ini").c_str()),
            INVALID_FILE_ATTRIBUTES)
      << "Cancel: no per-user settings file";
}

// The sheet: the popup pictures three a row, in cells of their size; the larger dialog
// picture on a row of its own, at its own size.
TEST_F(SampleScenario, TheSheetGivesTheDialogARowOfItsOwn) {
  constexpr int kGap = 20, kCaption = 38, kHeading = 56;
  Image sheet = Load("sheet"), first = Load("01-start"), loud = Load("18-visualizer-loud"),
        dialog = Load("19-settings-dialog");
  const int rowHeight = first.height + kCaption + kGap;
  EXPECT_EQ(sheet.width, kGap + 3 * (first.width + kGap));
  const int dialogTop = kHeading + 6 * rowHeight;  // after 18 pictures
  auto sameAt = [&](const Image& picture, int left, int top) {
    int differ = 0;
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x)
        differ += Show(sheet.At(left + x, top + y)) != Show(picture.At(x, y));
    return differ;
  };
  EXPECT_EQ(sameAt(first, kGap, kHeading), 0);
  EXPECT_EQ(sameAt(loud, kGap + 2 * (first.width + kGap), kHeading + 5 * rowHeight), 0);
  EXPECT_EQ(sameAt(dialog, kGap, dialogTop), 0);
  // The larger pictures after it start the row below it.
  EXPECT_EQ(sameAt(Load("20-scale-150"), kGap, dialogTop + dialog.height + kCaption + kGap), 0);
}

// The demo's last pictures show what their captions say: the popup at 150 and 200 %, the light
// skin, a long title moved under the pointer, and the hotkey bringing the sunk popup over the
// desktop's windows again.
TEST_F(SampleScenario, TheLaterPicturesShowScaleLightScrollAndHotkey) {
  for (const auto& c : {std::make_pair("20-scale-150", 150), std::make_pair("21-scale-200", 200)}) {
    SCOPED_TRACE(c.first);
    const Image shot = Load(c.first);
    EXPECT_EQ(shot.width, (layout_.popupWidth * c.second + 50) / 100 + 2 * kMargin);
    EXPECT_EQ(shot.height, (layout_.popupHeight * c.second + 50) / 100 + 2 * kMargin);
  }
  const canvas::Rgba dark = Unblend(Load("05-png-alpha"), 220, 70),
                     light = Unblend(Load("22-light"), 220, 70);
  EXPECT_GT(light.r + light.g + light.b, dark.r + dark.g + dark.b + 240)
      << "dark " << Show(dark) << ", light " << Show(light);
  const Image cut = Load("13-long-title"), scrolled = Load("23-scrolled");
  const skin::Box& title = layout_.boxes[skin::kTitle];
  int moved = 0;
  for (int y = title.top; y < title.bottom; ++y)
    for (int x = title.left; x < title.right; ++x)
      moved += Show(Unblend(cut, x, y)) != Show(Unblend(scrolled, x, y));
  EXPECT_GT(moved, 50) << "the title moved";
  // Where the desktop's window lies over the popup's top-left part.
  EXPECT_TRUE(ShowsDesktop(Load("04-sunk"), 100, 10));
  EXPECT_FALSE(ShowsDesktop(Load("24-hotkey"), 100, 10));
}

// Titles in other scripts, from a scenario file saved as Notepad saves UTF-8 (a byte-order
// mark, CR LF): each of the popup's lines drawn with the glyphs of its script, not with the
// boxes of missing glyphs, nor with the question marks the ANSI code page makes of them.
const char kJapanese[] = "\xE7\x81\xAF\xE5\x8F\xB0\xE3\x81\xAE\xE5\xA4\x9C\xE6\x98\x8E\xE3\x81"
                         "\x91";  // 灯台の夜明け
const char kCyrillic[] = "\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0 \xD0\xA1\xD0\xB5\xD0\xB2\xD0\xB5\xD1"
                         "\x80\xD0\xB8\xD0\xBD\xD0\xB0";  // Анна Северина
const char kGreek[] = "\xCE\xA6\xCE\xAC\xCF\x81\xCE\xBF\xCE\xB9 \xCF\x84\xCE\xBF\xCF\x85 \xCE\x92"
                      "\xCE\xBF\xCF\x81\xCF\x81\xCE\xAC";  // Φάροι του Βορρά

// The text with each character but the spaces replaced by `standIn` (UTF-8).
std::string EachCharacterAs(const std::string& text, const std::string& standIn) {
  std::string out;
  for (char16_t unit : utf8::ToUtf16(text)) {
    if (unit >= 0xDC00 && unit <= 0xDFFF) continue;  // the second half of a pair
    out += unit == u' ' ? std::string(" ") : standIn;
  }
  return out;
}

class OtherScripts : public PopupPictures {
 protected:
  static void SetUpTestSuite() {
    root_ = hostdouble::StageFolder() + "scripts\\";
    CreateDirectoryA(root_.c_str(), nullptr);
    std::string plugins = MakePlugins(root_ + "Plug-ins\\");
    // Two characters that no font has (private use), and what code page 1252 makes of any.
    const struct {
      const char* id;
      std::string standIn;
    } tracks[] = {{"scripts", ""}, {"boxes", "\xEE\x80\x80"}, {"other-boxes", "\xEE\x80\x81"},
                  {"marks", "?"}};
    std::string file = "\xEF\xBB\xBF# UTF-8 with a byte-order mark\r\n";
    for (const auto& t : tracks) {
      auto text = [&t](const char* words) {
        return t.standIn.empty() ? std::string(words) : EachCharacterAs(words, t.standIn);
      };
      file += std::string("track ") + t.id + " name=\"" + text(kJapanese) + "\" artist=\"" +
              text(kCyrillic) + "\" album=\"" + text(kGreek) + "\"\r\n";
    }
    for (const auto& t : tracks)
      file += std::string("play ") + t.id + "\r\nwait 400\r\nscreenshot " + t.id + "\r\n";
    ASSERT_TRUE(WriteText(root_ + "scripts.scenario", file));
    out_ = root_ + "out\\";
    exitCode_ = RunCaptured(Preview("--plugins " + Quote(plugins) + " --out " + Quote(out_) +
                                    " " + Quote(root_ + "scripts.scenario")),
                            root_ + "output.txt");
    output_ = hostdouble::ReadWholeFile(root_ + "output.txt");
  }

  static Image Load(const std::string& name) { return LoadPicture(out_, name); }

  static std::string root_, out_, output_;
  static int exitCode_;
};
std::string OtherScripts::root_, OtherScripts::out_, OtherScripts::output_;
int OtherScripts::exitCode_ = -1;

TEST_F(OtherScripts, EachLineIsDrawnWithTheGlyphsOfItsScript) {
  ASSERT_EQ(exitCode_, 0) << output_;
  Image scripts = Load("scripts"), boxes = Load("boxes"), otherBoxes = Load("other-boxes"),
        marks = Load("marks");
  for (skin::Member member : {skin::kTitle, skin::kArtist, skin::kAlbum}) {
    SCOPED_TRACE(skin::MemberName(member));
    const skin::Box& box = layout_.boxes[member];
    // Two different characters that no font has draw alike: that is what boxes look like.
    ASSERT_EQ(DifferenceInBox(boxes, otherBoxes, box), 0);
    EXPECT_GT(CountInBox(scripts, box, IsWhite), 25) << "no text";
    EXPECT_GT(DifferenceInBox(scripts, boxes, box), 60) << "drawn as the boxes of missing glyphs";
    EXPECT_GT(DifferenceInBox(scripts, marks, box), 60)
        << "drawn from the 8-bit record, not the UTF-16 one";
  }
}

// The records the preview host sends, from UTF-8 texts: the UTF-16 one whole, the 8-bit one
// as an older host makes it in the ANSI code page (the Wine prefix's is Western, 1252), each
// field cut at 255 without halving a character.
struct Record {
  const char* name;
  std::string utf8;
  std::u16string wide;
  const char* narrow;  // null: not checked
};

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int n = 0; n < times; ++n) out += text;
  return out;
}

TEST(TrackRecords, Utf16WholeAnd8BitInTheAnsiCodePage) {
  ASSERT_EQ(GetACP(), 1252u) << "the 8-bit expectations are those of code page 1252";
  const std::string latin = Repeat("\xC3\xA9", 300), han = Repeat("\xE7\x81\xAF", 300);
  const Record cases[] = {
      {"ASCII", "Blue Hour", u"Blue Hour", "Blue Hour"},
      {"Latin", "Caf\xC3\xA9", u"Caf\u00E9", "Caf\xE9"},
      {"Japanese", kJapanese, u"灯台の夜明け", "??????"},
      {"Cyrillic", kCyrillic, u"Анна Северина", "???? ????????"},
      {"empty", "", u"", ""},
      {"long Latin", latin, std::u16string(255, u'\u00E9'), nullptr},
      {"long Japanese", han, std::u16string(255, u'灯'), nullptr},
      {"a pair at the cut", Repeat("a", 254) + "\xF0\x9F\x8E\x89", std::u16string(254, u'a'),
       nullptr},
  };
  for (const Record& c : cases) {
    SCOPED_TRACE(c.name);
    const preview::TrackRecords r = preview::MakeTrackRecords(c.utf8, "Artist", c.utf8);
    EXPECT_EQ(r.wide.recordLength, host::kUtf16TrackRecordMinimum);
    for (const host::Utf16Field* field : {&r.wide.name, &r.wide.album})
      EXPECT_EQ(std::u16string(field->chars, field->length), c.wide);
    EXPECT_EQ(std::u16string(r.wide.artist.chars, r.wide.artist.length), u"Artist");
    for (const uint8_t* field : {r.narrow.name, r.narrow.album}) {
      const std::string narrow(reinterpret_cast<const char*>(field + 1), field[0]);
      if (c.narrow) {
        EXPECT_EQ(narrow, c.narrow);
      }
      EXPECT_LE(narrow.size(), 255u);
      EXPECT_EQ(narrow.find("\xC3"), std::string::npos) << "UTF-8 bytes in the 8-bit record";
    }
  }
  const preview::TrackRecords cut = preview::MakeTrackRecords(latin, "", han);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cut.narrow.name + 1), cut.narrow.name[0]),
            std::string(255, '\xE9'));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cut.narrow.album + 1), cut.narrow.album[0]),
            std::string(255, '?'));
  EXPECT_EQ(cut.narrow.artist[0], 0);
}

// What a skin author gets wrong, told in plain words with a non-zero exit.
enum class Plugin { kBuilt, kNone, kOtherBuild, kNotADll };

struct Failure {
  const char* name;
  const char* scenario;  // null: no scenario file at all
  Plugin plugin;         // the Lyrafen.dll in the plug-ins folder
  const char* settings;  // replaces Lyrafen.ini when not null
  int exitCode;
  const char* says;
};

// The headers of a DLL of the other build: all the preview host reads before it loads one.
std::string OtherBuildHeaders() {
  std::string file(0x200, '\0');
  file[0] = 'M';
  file[1] = 'Z';
  file[0x3C] = char(0x80);
  file.replace(0x80, 4, std::string("PE\0\0", 4));
  const uint16_t machine = sizeof(void*) == 8 ? 0x014C : 0x8664;
  file[0x84] = char(machine & 0xFF);
  file[0x85] = char(machine >> 8);
  return file;
}

const char* const kOtherBuildSays =
    sizeof(void*) == 8
        ? "is the 32-bit plug-in, and this lyrafen_preview is the 64-bit one: run the 32-bit "
          "lyrafen_preview.exe of the skin-preview package, or "
          "build/win32/bin/lyrafen_preview.exe, with the same --plugins"
        : "is the 64-bit plug-in, and this lyrafen_preview is the 32-bit one: run the preview "
          "host of its build, build/win64/bin/lyrafen_preview.exe (with dist/win64/Plug-ins)";
const char* const kNotADllSays =
    sizeof(void*) == 8 ? "is not a 64-bit Windows DLL" : "is not a 32-bit Windows DLL";

TEST(PreviewFailures, ArePlainAndStopTheRun) {
  const std::string root = hostdouble::StageFolder() + "failures\\";
  CreateDirectoryA(root.c_str(), nullptr);
  const char kOneShot[] = "screenshot only\n";
  const Failure cases[] = {
      {"bad scenario line", "track t1 name=x\nplay t2\n", Plugin::kBuilt, nullptr, 2,
       "line 2: expected a track defined on an earlier track line"},
      {"scenario not UTF-8", "screenshot a\ntrack t1 name=\"Caf\xE9\"\n", Plugin::kBuilt,
       nullptr, 2,
       "line 2: expected UTF-8 text, not the byte 0xE9 at column 19"},
      {"missing cover", "track t1 name=x cover=nowhere.jpg\nplay t1\nscreenshot a\n",
       Plugin::kBuilt, nullptr, 2,
       "line 1: the cover file \"nowhere.jpg\" of track t1 was not found"},
      {"no scenario file", nullptr, Plugin::kBuilt, nullptr, 2, "could not be read"},
      {"no plug-in", kOneShot, Plugin::kNone, nullptr, 3, "there is no Lyrafen.dll in"},
      {"the other build's plug-in", kOneShot, Plugin::kOtherBuild, nullptr, 3, kOtherBuildSays},
      {"a plug-in that is no DLL", kOneShot, Plugin::kNotADll, nullptr, 3, kNotADllSays},
      {"missing bitmap", kOneShot, Plugin::kBuilt, "[General]\r\n[skin]\r\nBgImage=gone.bmp\r\n", 1,
       "skin: problem: Lyrafen.ini line 3: The skin bitmap \"gone.bmp\" (BgImage) was not "
       "found"},
      {"nowhere to leave to", "track t1 name=x\nplay t1\nhover\nleave\nscreenshot a\n",
       Plugin::kBuilt,
       // as large as the screen (a larger size is cut to it), at no distance from the corner
       "[General]\r\nPopupWindow.left=0\r\nPopupWindow.top=0\r\n"
       "[skin]\r\nPopupWindow.width=4000\r\nPopupWindow.height=4000\r\n", 4,
       "line 4: \"leave\": the popup covers the whole screen, so the pointer has nowhere else "
       "to go"},
      {"title outside the popup", kOneShot, Plugin::kBuilt,
       "[skin]\r\nTitle.left=100\r\nTitle.right=300\r\nTitle.top=5\r\nTitle.bottom=20\r\n", 1,
       "Title (left 100, top 5, right 300, bottom 20) lies partly outside the 225 x 85 popup"},
  };
  int index = 0;
  for (const Failure& c : cases) {
    SCOPED_TRACE(c.name);
    std::string folder = root + std::to_string(++index) + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string plugins = MakePlugins(folder + "Plug-ins\\");
    if (c.plugin == Plugin::kNone) DeleteFileA((plugins + "Lyrafen.dll").c_str());
    if (c.plugin == Plugin::kOtherBuild) {
      ASSERT_TRUE(WriteText(plugins + "Lyrafen.dll", OtherBuildHeaders()));
    }
    if (c.plugin == Plugin::kNotADll) {
      ASSERT_TRUE(WriteText(plugins + "Lyrafen.dll", "not a library\r\n"));
    }
    if (c.settings) {
      ASSERT_TRUE(WriteText(plugins + "Lyrafen.ini", c.settings));
    }
    std::string scenario = folder + "test.scenario";
    DeleteFileA(scenario.c_str());  // an earlier run's case of this number may have left one
    if (c.scenario) {
      ASSERT_TRUE(WriteText(scenario, c.scenario));
    }
    int code = RunCaptured(Preview("--plugins " + Quote(plugins) + " --out " +
                                   Quote(folder + "out") + " " + Quote(scenario)),
                           folder + "output.txt");
    std::string output = hostdouble::ReadWholeFile(folder + "output.txt");
    EXPECT_EQ(code, c.exitCode) << output;
    EXPECT_NE(output.find(c.says), std::string::npos) << output;
  }
}

// Laid out as the skin-preview package lays it out, lyrafen_preview.exe with the Plug-ins
// folder of its own build beside it, the preview host names that folder for a plug-ins folder
// of the other build, and what it names is there.
TEST(PreviewFailures, TheOtherBuildsPluginNamesWhatThePackageHolds) {
  const std::string package = hostdouble::StageFolder() + "package\\";
  CreateDirectoryA(package.c_str(), nullptr);
  ASSERT_TRUE(hostdouble::CopyFromBin("lyrafen_preview.exe", package + "lyrafen_preview.exe"));
  MakePlugins(package + "Plug-ins\\");
  const std::string other = MakePlugins(package + "other\\");
  ASSERT_TRUE(WriteText(other + "Lyrafen.dll", OtherBuildHeaders()));
  ASSERT_TRUE(WriteText(package + "test.scenario", "screenshot only\n"));
  const int code = RunCaptured(Quote(package + "lyrafen_preview.exe") + " --plugins " +
                                   Quote(other) + " --out " + Quote(package + "out") + " " +
                                   Quote(package + "test.scenario"),
                               package + "output.txt");
  const std::string output = hostdouble::ReadWholeFile(package + "output.txt");
  EXPECT_EQ(code, 3) << output;
  const char* own = sizeof(void*) == 8 ? "64-bit" : "32-bit";
  const std::string says = std::string("this lyrafen_preview is the ") + own +
                           " one: copy Lyrafen.ini and the skin's pictures from there into \"" +
                           package + "Plug-ins\\\" beside this lyrafen_preview.exe, which holds "
                           "the " + own + " Lyrafen.dll and Pictavo.dll (a skin looks the same "
                           "to both builds), and run lyrafen_preview without --plugins";
  EXPECT_NE(output.find(says), std::string::npos) << output;
  for (const char* dll : {"Lyrafen.dll", "Pictavo.dll"})
    EXPECT_NE(GetFileAttributesA((package + "Plug-ins\\" + dll).c_str()), INVALID_FILE_ATTRIBUTES)
        << dll;
}

// The skin checks that need this system: a font it has and one it lacks, the face Windows
// draws in for the one it lacks.
int CALLBACK TakeFirstFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM face) {
  *reinterpret_cast<std::wstring*>(face) = font->lfFaceName;
  return 0;
}

std::string Narrow(const std::wstring& text) {
  char narrow[128] = {};
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, narrow, sizeof narrow - 1, nullptr, nullptr);
  return narrow;
}

TEST(FontLookup, AFaceThereAndOneThatIsNot) {
  HDC dc = GetDC(nullptr);
  LOGFONTW any = {};
  any.lfCharSet = DEFAULT_CHARSET;
  std::wstring installed;
  EnumFontFamiliesExW(dc, &any, TakeFirstFamily, reinterpret_cast<LPARAM>(&installed), 0);
  ReleaseDC(nullptr, dc);
  ASSERT_FALSE(installed.empty()) << "the system lists no font family";
  const std::string face = Narrow(installed);
  preview::FontLookup there = preview::LookUpFont(face);
  EXPECT_TRUE(there.exists) << face;
  EXPECT_EQ(there.used, face);

  preview::FontLookup missing = preview::LookUpFont("Lyrafen Nowhere Sans");
  EXPECT_FALSE(missing.exists);
  ASSERT_FALSE(missing.used.empty());
  EXPECT_NE(missing.used, "Lyrafen Nowhere Sans");
  EXPECT_TRUE(preview::LookUpFont(missing.used).exists)
      << "the stand-in " << missing.used << " is a font the system has";
}

// The checker's reading of a settings file is the system's: for every line, the number it
// says Lyrafen reads is what GetPrivateProfileInt returns (the default, 77, for no value),
// and the first of two lines of a key is the one read.
TEST(SettingsReading, TheCheckerReadsNumbersAsTheProfileFunctions) {
  const std::string path = hostdouble::StageFolder() + "numbers.ini";
  const std::string file =
      "[skin]\r\n"
      "a=90\r\nb=-50\r\nc=+7\r\nd=0x1F\r\ne=0b101\r\nf=0o17\r\ng=ninety\r\nh=90px\r\n"
      "i=12.5\r\nj=4294967297\r\nk=-4294967297\r\nl=0X10\r\nm=\r\nn = \"12\" \r\n"
      "o=2147483648\r\np=-\r\nq=0x\r\nr='33'\r\n  s  =  8 px\r\nt=1\r\nt=2\r\n"
      "[SKIN]\r\nu=5\r\n";
  ASSERT_TRUE(WriteText(path, file));
  const std::vector<ini::Section> sections = ini::ReadSections(file);
  const ini::Section* skin = ini::FindSection(sections, "skin");
  ASSERT_NE(skin, nullptr);
  ASSERT_EQ(skin->entries.size(), 21u);
  for (const ini::Entry& line : skin->entries) {
    SCOPED_TRACE(line.key + "=" + line.value);
    const ini::Entry* read = ini::FindEntry(*skin, line.key);
    ASSERT_NE(read, nullptr);
    const ini::ProfileNumber n = ini::ReadProfileNumber(read->value);
    const int expected = n.form == ini::kEmptyValue ? 77 : n.value;
    EXPECT_EQ(int(GetPrivateProfileIntA("skin", line.key.c_str(), 77, path.c_str())), expected);
  }
  EXPECT_EQ(int(GetPrivateProfileIntA("skin", "u", 77, path.c_str())), 77)
      << "a second section of the name is not read";
}

// A skin author's mistakes, each in the preview host's own words and exit code.
std::string ReplaceLine(std::string text, const std::string& line, const std::string& by) {
  size_t at = text.find(line + "\r\n");
  EXPECT_NE(at, std::string::npos) << line;
  if (at != std::string::npos) text.replace(at, line.size(), by);
  return text;
}

// Plays folder\test.scenario with the plug-ins in `plugins`, its pictures into folder\out;
// the exit code, and what the preview said in `output`.
int RunScenarioIn(const std::string& folder, const std::string& plugins, std::string& output) {
  const int code =
      RunCaptured(Preview("--plugins " + Quote(plugins) + " --out " + Quote(folder + "out") +
                          " " + Quote(folder + "test.scenario")),
                  folder + "output.txt");
  output = hostdouble::ReadWholeFile(folder + "output.txt");
  return code;
}

// The shipped plug-ins with a display time long enough that the popup stays up from one
// picture to the next.
std::string HeldPlugins(const std::string& folder) {
  const std::string plugins = MakePlugins(folder + "Plug-ins\\");
  EXPECT_TRUE(WriteText(plugins + "Lyrafen.ini",
                        ReplaceLine(defaultskin::SettingsText(defaultskin::Layout()),
                                    "PopupDuration=3000", "PopupDuration=60000")));
  return plugins;
}

int LineOf(const std::string& text, const std::string& line) {
  size_t at = text.find(line + "\r\n");
  int number = 1;
  for (size_t i = 0; i < at && i < text.size(); ++i) number += text[i] == '\n';
  return number;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  return WriteText(path, std::string(bytes.begin(), bytes.end()));
}

// A skin bitmap of the default skin's size in one colour, 32 bits a pixel, with the alpha
// byte 0 in its bottom row and 255 elsewhere (the bottom row comes first in the file).
std::vector<uint8_t> AlphaSkinBitmap(int width, int height) {
  imaging_test::BmpLayout s;
  s.width = width;
  s.height = height;
  s.bitsPerPixel = 32;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      s.pixels.insert(s.pixels.end(), {90, 60, 40, uint8_t(y ? 255 : 0)});
  return imaging_test::BuildBmp(s);
}

// An RLE8 skin bitmap in one colour (index 1: red 40, green 90, blue 120), as Paint Shop
// and the like write one.
std::vector<uint8_t> RunLengthSkinBitmap(int width, int height) {
  imaging_test::BmpLayout s;
  s.width = width;
  s.height = height;
  s.bitsPerPixel = 8;
  s.compression = 1;
  s.table = {0, 0, 0, 0, 120, 90, 40, 0};
  s.colorsUsed = 2;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; x += 255)
      s.pixels.insert(s.pixels.end(), {uint8_t(std::min(255, width - x)), 1});
    s.pixels.insert(s.pixels.end(), {0, 0});
  }
  s.pixels.insert(s.pixels.end(), {0, 1});
  return imaging_test::BuildBmp(s);
}

const char kPlayOne[] = "track a name=\"Blue Hour\" artist=\"Mira Vale\"\nplay a\nwait 400\n"
                        "screenshot up\n";

struct SkinCase {
  const char* name;
  std::function<void(const std::string& plugins)> make;  // changes the default skin
  const char* scenario;
  int exitCode;
  std::vector<std::string> says;
  std::vector<std::string> never = {};  // what the output must not say
};

class SkinChecks : public PopupPictures {
 protected:
  struct Result {
    int code = -1;
    std::string output, out;
  };
  static Result Run(const std::string& name, const SkinCase& c) {
    const std::string folder = hostdouble::StageFolder() + "checks-" + name + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    DeleteFileA((folder + "Plug-ins\\Lyrafen.ini.txt").c_str());  // an earlier run's
    const std::string plugins = MakePlugins(folder + "Plug-ins\\");
    if (c.make) c.make(plugins);
    Result r;
    r.out = folder + "out\\";
    EXPECT_TRUE(WriteText(folder + "test.scenario", c.scenario));
    r.code = RunCaptured(Preview("--plugins " + Quote(plugins) + " --out " + Quote(r.out) + " " +
                                 Quote(folder + "test.scenario")),
                         folder + "output.txt");
    r.output = hostdouble::ReadWholeFile(folder + "output.txt");
    return r;
  }
};

const std::string kShipped = defaultskin::SettingsText(defaultskin::Layout());

// The lines of a box's four keys in the dark skin's section of the shipped file, "20-23".
std::string BoxLines(const std::string& text, const std::string& box) {
  const std::string top = box + ".top=";
  size_t at = text.find(top);
  int first = 1;
  for (size_t i = 0; i < at && i < text.size(); ++i) first += text[i] == '\n';
  return std::to_string(first) + "-" + std::to_string(first + 3);
}

void WriteSettings(const std::string& plugins, const std::string& text) {
  EXPECT_TRUE(WriteText(plugins + "Lyrafen.ini", text));
}

TEST_F(SkinChecks, EachMistakeIsToldWithItsLine) {
  const std::string stand = preview::LookUpFont("Lyrafen Nowhere Sans").used;
  const SkinCase cases[] = {
      {"word",
       [](const std::string& p) {
         WriteSettings(p, ReplaceLine(kShipped, "Title.left=88", "Title.left=ninety"));
       },
       kPlayOne, 1,
       {"skin: problem: Lyrafen.ini line " + std::to_string(LineOf(kShipped, "Title.left=88")) +
        ": Title.left=ninety is not a number, so Lyrafen reads it as 0."}},
      {"typo",
       [](const std::string& p) {
         WriteSettings(p, ReplaceLine(kShipped, "NextBtn.right=156", "NextBtn.rigth=156"));
       },
       kPlayOne, 1,
       {"skin: problem: Lyrafen.ini line " +
            std::to_string(LineOf(kShipped, "NextBtn.right=156")) +
            ": NextBtn.rigth is not a setting Lyrafen knows, so it is ignored. Did you mean "
            "NextBtn.right?",
       },
       // one mistake, one finding: not again for the button it leaves without a right edge
       {"NextBtn (left 134, top 61, right 0, bottom 81) is empty"}},
      {"over-cover",
       [](const std::string& p) {
         WriteSettings(p, ReplaceLine(kShipped, "Artist.left=88", "Artist.left=60"));
       },
       kPlayOne, 1,
       {"skin: problem: Lyrafen.ini lines " + BoxLines(kShipped, "Artist") + " and " +
        BoxLines(kShipped, "Artwork") + ": Artist (left 60, top 26, right 328, bottom 42) "
        "overlaps Artwork (left 5, top 5, right 80, bottom 80): the artist line is drawn over "
        "the cover there."}},
      {"font",
       [](const std::string& p) {
         WriteSettings(p,
                       ReplaceLine(kShipped, "FontName=Tahoma", "FontName=Lyrafen Nowhere Sans"));
       },
       kPlayOne, 0,
       {"skin: note: Lyrafen.ini line " + std::to_string(LineOf(kShipped, "FontName=Tahoma")) +
        ": FontName=Lyrafen Nowhere Sans names a font this system does not have: the text is "
        "drawn in " + stand + " instead."}},
      {"notepad",
       [](const std::string& p) {
         EXPECT_TRUE(MoveFileA((p + "Lyrafen.ini").c_str(), (p + "Lyrafen.ini.txt").c_str()));
       },
       kPlayOne, 1,
       {"skin: problem: There is no Lyrafen.ini in ", ", but there is a Lyrafen.ini.txt: Notepad "
        "added .txt to the name when it saved the file, and Windows hides that ending"}},
      {"alpha",
       [](const std::string& p) {
         const skin::Description d = defaultskin::Layout();
         EXPECT_TRUE(WriteBytes(p + "bg.bmp", AlphaSkinBitmap(d.bitmapWidth, d.bitmapHeight)));
       },
       kPlayOne, 1,
       {"skin: problem: Lyrafen.ini line " + std::to_string(LineOf(kShipped, "BgImage=bg.bmp")) +
        ": The skin bitmap \"bg.bmp\" has an alpha channel that makes " +
        std::to_string(defaultskin::Layout().bitmapWidth) +
        " of its pixels partly or wholly see-through, but the popup ignores alpha"}},
      {"scenario",
       nullptr,
       "track a name=x cover=gone1.jpg\ntrack b name=y cover=gone2.jpg\npaly a\nwait soon\n"
       "screenshot up\n",
       2,
       {": line 3: expected a command", ": line 4: expected a time in milliseconds"}},
      {"covers",
       nullptr,
       "track a name=x cover=gone1.jpg\ntrack b name=y cover=gone2.jpg\nplay a\nscreenshot up\n",
       2,
       {"line 1: the cover file \"gone1.jpg\" of track a was not found",
        "line 2: the cover file \"gone2.jpg\" of track b was not found"}},
  };
  for (const SkinCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = Run(c.name, c);
    EXPECT_EQ(r.code, c.exitCode) << r.output;
    for (const std::string& says : c.says)
      EXPECT_NE(r.output.find(says), std::string::npos) << "expected: " << says << "\n" << r.output;
    for (const std::string& never : c.never)
      EXPECT_EQ(r.output.find(never), std::string::npos) << "not expected: " << never << "\n"
                                                         << r.output;
  }
}

// Where a skin bitmap smaller than the popup does not reach, the screenshot shows Windows'
// window colour (the popup class's background), and the finding says so.
TEST_F(SkinChecks, APictureSmallerThanThePopupShowsTheWindowColour) {
  SkinCase c = {"small",
                [](const std::string& p) {
                  hostdouble::PixelImage small(100, 40, RGB(40, 30, 20));
                  EXPECT_TRUE(hostdouble::WriteBmp(small, p + "bg.bmp"));
                },
                kPlayOne, 1, {}};
  const Result r = Run(c.name, c);
  ASSERT_EQ(r.code, 1) << r.output;
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  char words[64];
  snprintf(words, sizeof words, "red %d, green %d, blue %d", GetRValue(window), GetGValue(window),
           GetBValue(window));
  EXPECT_NE(r.output.find("skin: problem: Lyrafen.ini line " +
                          std::to_string(LineOf(kShipped, "BgImage=bg.bmp")) +
                          ": The skin bitmap \"bg.bmp\" is 100 x 40 pixels, smaller "
                          "than the 335 x 85 popup, whose background is copied from its top-left "
                          "corner: the rest of the popup shows Windows' window colour instead"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find(words), std::string::npos) << r.output;
  const Image shot = LoadPicture(r.out, "up");
  // Outside the picture and every box; and inside the picture, its own colour.
  for (auto at : {std::make_pair(150, 3), std::make_pair(221, 50), std::make_pair(84, 70)}) {
    canvas::Rgba p = Unblend(shot, at.first, at.second);
    SCOPED_TRACE(testing::Message() << at.first << ", " << at.second << ": " << Show(p));
    EXPECT_LE(std::abs(p.r - GetRValue(window)) + std::abs(p.g - GetGValue(window)) +
                  std::abs(p.b - GetBValue(window)),
              6);
  }
  canvas::Rgba inside = Unblend(shot, 90, 2);
  EXPECT_LE(std::abs(inside.r - 40) + std::abs(inside.g - 30) + std::abs(inside.b - 20), 6)
      << Show(inside);
}

// A run-length skin bitmap, which 1.0 showed, is shown again: the plug-in loads it.
TEST_F(SkinChecks, ARunLengthSkinBitmapIsShown) {
  SkinCase c = {"rle",
                [](const std::string& p) {
                  const skin::Description d = defaultskin::Layout();
                  EXPECT_TRUE(WriteBytes(p + "bg.bmp",
                                         RunLengthSkinBitmap(d.bitmapWidth, d.bitmapHeight)));
                },
                kPlayOne, 0, {}};
  const Result r = Run(c.name, c);
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(r.output.find("skin: problem"), std::string::npos) << r.output;
  const Image shot = LoadPicture(r.out, "up");
  for (auto at : {std::make_pair(150, 3), std::make_pair(221, 50), std::make_pair(2, 2)}) {
    canvas::Rgba p = Unblend(shot, at.first, at.second);
    EXPECT_LE(std::abs(p.r - 40) + std::abs(p.g - 90) + std::abs(p.b - 120), 6)
        << at.first << ", " << at.second << ": got " << Show(p) << ", expected (40, 90, 120)";
  }
}

// A settings line restarts the plug-in on the staged file with its keys: the popup after it
// wears the light skin, and the folder the user named keeps its file as it was.
TEST_F(PopupPictures, ASettingsLineStartsThePluginAgainWithItsKeys) {
  const std::string folder = hostdouble::StageFolder() + "restart\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string plugins = MakePlugins(folder + "Plug-ins\\");
  const std::string shipped = hostdouble::ReadWholeFile(plugins + "Lyrafen.ini");
  ASSERT_TRUE(WriteText(folder + "test.scenario",
                        "track a name=\"Blue Hour\" artist=\"Mira Vale\"\nplay a\nwait 400\n"
                        "screenshot dark\nsettings skin=light\nplay a\nwait 400\n"
                        "screenshot light\n"));
  std::string output;
  const int code = RunScenarioIn(folder, plugins, output);
  ASSERT_EQ(code, 0) << output;
  // The panel between the next and the shuffle buttons, below the lines.
  const canvas::Rgba dark = Unblend(LoadPicture(folder + "out\\", "dark"), 220, 70),
                     light = Unblend(LoadPicture(folder + "out\\", "light"), 220, 70);
  EXPECT_GT(light.r + light.g + light.b, dark.r + dark.g + dark.b + 240)
      << "dark " << Show(dark) << ", light " << Show(light);
  EXPECT_EQ(hostdouble::ReadWholeFile(plugins + "Lyrafen.ini"), shipped);
}

// A hotkey line presses the shipped combination: the popup, hidden after its time, is up
// again for the track. A file without ShowHotkey stops the run at that line.
TEST_F(PopupPictures, AHotkeyLineBringsThePopupBack) {
  const std::string folder = hostdouble::StageFolder() + "hotkey\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string plugins = MakePlugins(folder + "Plug-ins\\");
  const char scenario[] =
      "track a name=\"Blue Hour\" artist=\"Mira Vale\"\n"
      "settings skin=skin StayVisible=0 PopupDuration=300 OnOffAnimationSteps=1\nplay a\n"
      "wait 1500\nscreenshot gone\nhotkey\nscreenshot back\n";
  ASSERT_TRUE(WriteText(folder + "test.scenario", scenario));
  const auto run = [&](const std::string& out) {
    return RunCaptured(Preview("--plugins " + Quote(plugins) + " --out " + Quote(folder + out) +
                               " " + Quote(folder + "test.scenario")),
                       folder + "output.txt");
  };
  int code = run("out");
  std::string output = hostdouble::ReadWholeFile(folder + "output.txt");
  ASSERT_EQ(code, 0) << output;
  const Image gone = LoadPicture(folder + "out\\", "gone"),
              back = LoadPicture(folder + "out\\", "back");
  // The panel between the next and the shuffle buttons: the desktop, then the popup's own.
  EXPECT_TRUE(ShowsDesktop(gone, 220, 70));
  EXPECT_FALSE(ShowsDesktop(back, 220, 70));
  EXPECT_GT(CountInBox(back, layout_.boxes[skin::kTitle], IsWhite), 25) << "no title drawn";

  ASSERT_TRUE(WriteText(plugins + "Lyrafen.ini",
                        ReplaceLine(defaultskin::SettingsText(layout_),
                                    "ShowHotkey=Ctrl+Alt+Shift+F8", "ShowHotkey=")));
  code = run("none");
  output = hostdouble::ReadWholeFile(folder + "output.txt");
  EXPECT_EQ(code, 4) << output;
  EXPECT_NE(output.find("line 6: \"hotkey\": ShowHotkey in [General] of Lyrafen.ini names no "
                        "combination"),
            std::string::npos)
      << output;
}

// The whole of two pictures alike, pixel for pixel.
int PixelsThatDiffer(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int differ = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) differ += Show(a.At(x, y)) != Show(b.At(x, y));
  return differ;
}

// The checker's findings in a run's output.
std::string SkinLines(const std::string& output) {
  std::string lines;
  for (size_t at = output.find("skin: "); at != std::string::npos;
       at = output.find("skin: ", at + 1))
    if (at == 0 || output[at - 1] == '\n') lines += output.substr(at, output.find('\n', at) - at);
  return lines;
}

std::string Utf16Bytes(const std::string& text, bool mark) {
  std::string bytes = mark ? "\xFF\xFE" : "";
  for (char c : text) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

// A Lyrafen.ini saved as UTF-16 (Notepad's "Unicode") is read by the plug-in when it starts
// with its byte-order mark, and the checker reads it the same: the same findings on the same
// lines, the same picture as the 8-bit file. Without the mark the plug-in reads none of it,
// and the checker says so once.
TEST_F(SkinChecks, AUtf16SettingsFileIsReadAsThePluginReadsIt) {
  const std::string mistaken = ReplaceLine(kShipped, "AlphaBlendValue=196", "AlphaBlendValue=452");
  const std::string finding =
      "skin: problem: Lyrafen.ini line " + std::to_string(LineOf(kShipped, "AlphaBlendValue=196")) +
      ": AlphaBlendValue=452 is outside 0 to 255: Lyrafen keeps only its low byte and reads it "
      "as 196, an opacity of 196 out of 255.";
  auto settings = [](const std::string& bytes) {
    return [bytes](const std::string& p) { WriteSettings(p, bytes); };
  };
  const Result eightBit = Run("utf8", {"8-bit", settings(mistaken), kPlayOne, 1, {}});
  const Result marked =
      Run("utf16", {"UTF-16", settings(Utf16Bytes(mistaken, true)), kPlayOne, 1, {}});
  const Result unmarked =
      Run("utf16-nomark", {"UTF-16 without its mark", settings(Utf16Bytes(mistaken, false)),
                           kPlayOne, 1, {}});
  for (const Result* r : {&eightBit, &marked}) {
    EXPECT_EQ(r->code, 1) << r->output;
    EXPECT_NE(r->output.find(finding), std::string::npos) << r->output;
    EXPECT_EQ(r->output.find("is not a setting Lyrafen knows"), std::string::npos) << r->output;
  }
  EXPECT_EQ(SkinLines(marked.output), SkinLines(eightBit.output));
  EXPECT_EQ(PixelsThatDiffer(LoadPicture(marked.out, "up"), LoadPicture(eightBit.out, "up")), 0)
      << "the plug-in reads both files alike";
  EXPECT_EQ(unmarked.code, 1) << unmarked.output;
  EXPECT_NE(unmarked.output.find("skin: problem: Lyrafen.ini is UTF-16 text without the "
                                 "byte-order mark that tells Windows so, and Windows does not "
                                 "read such a file as settings"),
            std::string::npos)
      << unmarked.output;
  EXPECT_EQ(unmarked.output.find("skin: problem: Lyrafen.ini line"), std::string::npos)
      << unmarked.output;
}

// The per-user settings file (%APPDATA%\Lyrafen\Lyrafen.ini), which the plug-in reads after the
// plug-ins folder's: left out of the pictures unless --user-settings asks for it, and the
// preview host says which it did. Here it makes the popup opaque.
TEST_F(SkinChecks, TheUsersOwnSettingsOnlyWhenAskedFor) {
  const std::string appData = hostdouble::StageFolder() + "user-appdata\\";
  CreateDirectoryA(appData.c_str(), nullptr);
  CreateDirectoryA((appData + "Lyrafen").c_str(), nullptr);
  const std::string userFile = appData + "Lyrafen\\Lyrafen.ini";
  char saved[MAX_PATH] = {};
  const DWORD hadAppData = GetEnvironmentVariableA("APPDATA", saved, MAX_PATH);
  auto runWith = [&](const std::string& name, const char* user, bool asked) {
    if (user) {
      EXPECT_TRUE(WriteText(userFile, user));
    } else {
      DeleteFileA(userFile.c_str());
    }
    SetEnvironmentVariableA("APPDATA", appData.c_str());
    const std::string folder = hostdouble::StageFolder() + "checks-" + name + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string plugins = MakePlugins(folder + "Plug-ins\\");
    Result r;
    r.out = folder + "out\\";
    EXPECT_TRUE(WriteText(folder + "test.scenario", kPlayOne));
    r.code = RunCaptured(Preview(std::string(asked ? "--user-settings " : "") + "--plugins " +
                                 Quote(plugins) + " --out " + Quote(r.out) + " " +
                                 Quote(folder + "test.scenario")),
                         folder + "output.txt");
    r.output = hostdouble::ReadWholeFile(folder + "output.txt");
    SetEnvironmentVariableA("APPDATA", hadAppData ? saved : nullptr);
    return r;
  };
  const char kOpaque[] = "[General]\r\nAlphaBlendValue=255\r\n";
  const Result none = runWith("user-none", nullptr, false);
  const Result left = runWith("user-left", kOpaque, false);
  const Result read = runWith("user-read", kOpaque, true);
  EXPECT_EQ(hostdouble::ReadWholeFile(userFile), kOpaque)
      << "the preview leaves the user's file as it was";
  const Result absent = runWith("user-absent", nullptr, true);
  for (const Result* r : {&none, &left, &read, &absent}) ASSERT_EQ(r->code, 0) << r->output;
  EXPECT_EQ(none.output.find("your own settings"), std::string::npos) << none.output;
  EXPECT_NE(left.output.find("note: leaves out your own settings, " + userFile +
                             ", which Lyrafen reads after the plug-ins folder's"),
            std::string::npos)
      << left.output;
  EXPECT_NE(read.output.find("note: reads your own settings too, " + userFile +
                             " (--user-settings)"),
            std::string::npos)
      << read.output;
  EXPECT_NE(absent.output.find("note: --user-settings, but there is no " + userFile),
            std::string::npos)
      << absent.output;

  const Image shipped = LoadPicture(none.out, "up");
  EXPECT_EQ(PixelsThatDiffer(LoadPicture(left.out, "up"), shipped), 0)
      << "the file left out changes nothing";
  EXPECT_EQ(PixelsThatDiffer(LoadPicture(absent.out, "up"), shipped), 0);
  // Opaque, the popup's panel shows the skin bitmap's own pixel, not blended with the desktop.
  const Image opaque = LoadPicture(read.out, "up");
  const canvas::Canvas bitmap = defaultskin::DrawBitmap(layout_);
  const canvas::Rgba skinPixel = bitmap.At(150, 3);
  EXPECT_EQ(Show(opaque.At(popupX_ + 150, popupY_ + 3)), Show(skinPixel));
  EXPECT_NE(Show(shipped.At(popupX_ + 150, popupY_ + 3)), Show(skinPixel));
}

// In light mode the shipped file's skin=auto shows [light], as the plug-in does: the preview
// checks and draws light.bmp, and says so when it is missing.
TEST_F(SkinChecks, InLightModeTheShippedFileShowsTheLightSkin) {
  hostdouble::SavedAppMode dark;  // the rest of the program runs in dark mode
  ASSERT_TRUE(hostdouble::SetAppModeValue(hostdouble::AppModeValue::kLight));
  const SkinCase missing = {
      "light-missing",
      [](const std::string& p) { EXPECT_TRUE(DeleteFileA((p + "light.bmp").c_str())); },
      kPlayOne, 1,
      {"skin: problem: Lyrafen.ini line " + std::to_string(LineOf(kShipped, "BgImage=light.bmp")) +
       ": The skin bitmap \"light.bmp\" (BgImage) was not found"}};
  Result r = Run(missing.name, missing);
  EXPECT_EQ(r.code, missing.exitCode) << r.output;
  EXPECT_NE(r.output.find(missing.says[0]), std::string::npos) << r.output;

  const SkinCase drawn = {"light", nullptr, kPlayOne, 0, {}};  // the pictures as shipped
  r = Run(drawn.name, drawn);
  EXPECT_EQ(r.code, 0) << r.output;
  const Image shot = LoadPicture(r.out, "up");
  const canvas::Canvas light = defaultskin::DrawBitmap(layout_, defaultskin::kLight);
  for (auto at : {std::make_pair(150, 3), std::make_pair(221, 50), std::make_pair(84, 70)}) {
    canvas::Rgba p = Unblend(shot, at.first, at.second), e = light.At(at.first, at.second);
    EXPECT_LE(std::abs(p.r - e.r) + std::abs(p.g - e.g) + std::abs(p.b - e.b), 6)
        << at.first << ", " << at.second << ": got " << Show(p) << ", expected " << Show(e);
  }
}

// Options... and its Cancel leave the popup as it was; the scenario goes on after it.
TEST_F(PopupPictures, OptionsLeavesThePopupAsItWas) {
  const std::string folder = hostdouble::StageFolder() + "options\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string plugins = HeldPlugins(folder);
  ASSERT_TRUE(WriteText(folder + "test.scenario",
                        "track a name=\"Blue Hour\" artist=\"Mira Vale\"\nplay a\n"
                        "screenshot before\noptions dialog\nscreenshot after\n"));
  std::string output;
  const int code = RunScenarioIn(folder, plugins, output);
  ASSERT_EQ(code, 0) << output;
  const Image before = LoadPicture(folder + "out\\", "before"),
              after = LoadPicture(folder + "out\\", "after");
  ASSERT_GT(before.width, 0);
  ASSERT_EQ(after.width, before.width);
  ASSERT_EQ(after.height, before.height);
  int differ = 0;
  for (int y = 0; y < before.height; ++y)
    for (int x = 0; x < before.width; ++x) differ += Show(before.At(x, y)) != Show(after.At(x, y));
  EXPECT_EQ(differ, 0);
  EXPECT_GT(LoadPicture(folder + "out\\", "dialog").width, before.width);
}

// "options" has its picture of the dialog whatever the file says of SettingsDialog, which the
// first dialog needed; where the file has it, the skin check notes that it is no longer read.
TEST_F(PopupPictures, OptionsOpensTheDialogWhateverSettingsDialogSays) {
  const struct {
    const char* name;
    const char* line;  // after StayVisible=1; null: none
  } cases[] = {{"absent", nullptr}, {"0", "SettingsDialog=0"}, {"1", "SettingsDialog=1"}};
  const std::string shipped = defaultskin::SettingsText(layout_);
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("SettingsDialog ") + c.name);
    const std::string folder =
        hostdouble::StageFolder() + "options-key-" + std::to_string(++index) + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string plugins = MakePlugins(folder + "Plug-ins\\");
    const std::string settings =
        c.line ? ReplaceLine(shipped, "StayVisible=1", "StayVisible=1\r\n" + std::string(c.line))
               : shipped;
    ASSERT_TRUE(WriteText(plugins + "Lyrafen.ini", settings));
    ASSERT_TRUE(WriteText(folder + "test.scenario", "options dialog\n"));
    std::string output;
    const int code = RunScenarioIn(folder, plugins, output);
    EXPECT_EQ(code, 0) << output;
    EXPECT_GT(LoadPicture(folder + "out\\", "dialog").width, layout_.popupWidth) << output;
    if (c.line) {
      EXPECT_NE(output.find("skin: note: Lyrafen.ini line " +
                            std::to_string(LineOf(settings, c.line)) +
                            ": SettingsDialog is no longer read"),
                std::string::npos)
          << output;
    } else {
      EXPECT_EQ(output.find("SettingsDialog"), std::string::npos) << output;
    }
  }
}

// Scale= in the plug-ins folder's Lyrafen.ini is how the preview shows the popup at another
// size: the picture holds the popup that much larger, with the desktop's margin around it.
TEST_F(PopupPictures, AScaleSettingShowsThePopupAtThatSize) {
  const struct {
    const char* scale;
    int percent;
  } cases[] = {{"auto", 100}, {"150", 150}, {"200", 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("Scale=") + c.scale);
    const std::string folder = hostdouble::StageFolder() + "scale-" + c.scale + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string plugins = MakePlugins(folder + "Plug-ins\\");
    ASSERT_TRUE(WriteText(plugins + "Lyrafen.ini",
                          ReplaceLine(defaultskin::SettingsText(layout_), "Scale=auto",
                                      std::string("Scale=") + c.scale)));
    ASSERT_TRUE(WriteText(folder + "test.scenario",
                          "track a name=\"Blue Hour\" artist=\"Mira Vale\"\nplay a\nscreenshot up\n"));
    std::string output;
    const int code = RunScenarioIn(folder, plugins, output);
    ASSERT_EQ(code, 0) << output;
    auto scaled = [&](int v) { return (v * c.percent + 50) / 100; };
    const Image shot = LoadPicture(folder + "out\\", "up");
    EXPECT_EQ(shot.width, scaled(layout_.popupWidth) + 2 * kMargin);
    EXPECT_EQ(shot.height, scaled(layout_.popupHeight) + 2 * kMargin);
  }
}

// With the shipped ScrollLongLines a "wait" after a "hover" is time for a long title to
// scroll: its picture then shows the title moved, no longer ending in "...", and after the
// "leave" it ends in "..." again, as before the hover.
TEST_F(PopupPictures, AHoverScrollsALongTitleAndALeaveEndsItInDotsAgain) {
  const std::string folder = hostdouble::StageFolder() + "scroll\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string plugins = HeldPlugins(folder);
  ASSERT_TRUE(WriteText(folder + "test.scenario",
                        "track long name=\"A Very Long Title That Keeps Going Well Past The "
                        "Edge\" artist=\"Mira Vale\" album=\"Night Lines\"\nplay long\n"
                        "screenshot cut\nhover\nwait 3000\nscreenshot scrolled\nleave\n"
                        "screenshot after\n"));
  std::string output;
  const DWORD start = GetTickCount();
  const int code = RunScenarioIn(folder, plugins, output);
  const DWORD took = GetTickCount() - start;
  ASSERT_EQ(code, 0) << output;
  const std::string out = folder + "out\\";
  const Image cut = LoadPicture(out, "cut"), scrolled = LoadPicture(out, "scrolled"),
              after = LoadPicture(out, "after");
  ASSERT_EQ(scrolled.width, cut.width);
  ASSERT_EQ(after.width, cut.width);
  const skin::Box& title = layout_.boxes[skin::kTitle];
  EXPECT_TRUE(EndsInDots(cut, title));
  EXPECT_FALSE(EndsInDots(scrolled, title)) << "scrolled, without \"...\"";
  EXPECT_GT(DifferenceInBox(cut, scrolled, title), 50) << "the title moved";
  EXPECT_TRUE(EndsInDots(after, title)) << "the pointer gone: \"...\" again";
  EXPECT_EQ(DifferenceInBox(cut, after, title), 0);
  // The scroll's ticks are not waited out between the steps (each such wait lasts 10 s).
  EXPECT_LT(took, 15000u);
}

TEST(PreviewHelp, PrintsTheUsageAndStops) {
  const std::string output = hostdouble::StageFolder() + "help.txt";
  EXPECT_EQ(RunCaptured(Preview("--help"), output), 0);
  const std::string text = hostdouble::ReadWholeFile(output);
  EXPECT_EQ(text.rfind("usage: lyrafen_preview [--plugins <folder>]", 0), 0u) << text;
  EXPECT_NE(text.find("exit codes: 0 all pictures written; 1 written, but the skin has problems"),
            std::string::npos)
      << text;
}

}  // namespace
