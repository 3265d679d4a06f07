// The preview host under Wine: the sample scenario played with the default skin, and what
// its pictures show, read back from the PNG files; then the failures a skin author meets.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "composite_rules.h"
#include "default_skin.h"
#include "host_double.h"
#include "png_file.h"
#include "sample_set.h"

namespace {

constexpr int kMargin = 36;  // the preview host's desktop margin
constexpr int kAlpha = 196;  // the default skin's opacity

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

std::string ReadText(const std::string& path) {
  std::string text;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  fclose(f);
  return text;
}

bool WriteText(const std::string& path, const std::string& text) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  fputs(text.c_str(), f);
  return fclose(f) == 0;
}

// A path as one argument; a trailing backslash would escape the closing quote, so it goes.
std::string Quote(std::string s) {
  if (!s.empty() && s.back() == '\\') s.pop_back();
  return "\"" + s + "\"";
}

// A plug-ins folder with the built DLLs and the default skin.
std::string MakePlugins(const std::string& folder) {
  CreateDirectoryA(folder.c_str(), nullptr);
  for (const char* dll : {"Lyrafen.dll", "Pictavo.dll"})
    EXPECT_TRUE(hostdouble::CopyFromBin(dll, folder + dll)) << dll;
  skin::Description layout = defaultskin::Layout();
  EXPECT_TRUE(WriteText(folder + "Lyrafen.ini", defaultskin::SettingsText(layout)));
  EXPECT_TRUE(canvas::WriteBmp(defaultskin::DrawBitmap(layout), folder + "bg.bmp"));
  return folder;
}

std::string Preview(const std::string& arguments) {
  return Quote(hostdouble::BinFolder() + "lyrafen_preview.exe") + " " + arguments;
}

// The sample scenario, played once for all the picture tests.
class SampleScenario : public testing::Test {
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
    output_ = ReadText(root_ + "output.txt");
  }

  static Image Load(const std::string& name) {
    Image image;
    EXPECT_TRUE(pngfile::ReadPng(out_ + name + ".png", image.width, image.height, image.rgba))
        << name << ".png";
    return image;
  }

  // The popup's place in a screenshot, and the desktop the preview host draws under it.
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
  int DifferenceInBox(const Image& a, const Image& b, const skin::Box& box) const {
    int n = 0;
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x)
        n += Show(a.At(popupX_ + x, popupY_ + y)) != Show(b.At(popupX_ + x, popupY_ + y));
    return n;
  }

  static std::string root_, out_, output_;
  static int exitCode_;
  canvas::Canvas desktop_, blank_, empty_;
  composite::PopupView view_;
  int popupX_ = 0, popupY_ = 0;
  const skin::Description layout_ = defaultskin::Layout();
};
std::string SampleScenario::root_, SampleScenario::out_, SampleScenario::output_;
int SampleScenario::exitCode_ = -1;

const char* const kPictures[] = {
    "01-start", "02-large-jpeg", "03-fading-out", "04-sunk", "05-png-alpha", "06-shuffle-on",
    "07-repeat-all", "08-repeat-one", "09-stopped", "10-grey", "11-fading-in", "12-no-artwork",
    "13-long-title", "14-visualizer-quiet", "15-visualizer-loud", "sheet"};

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

bool IsWhite(const canvas::Rgba& c) { return c.r > 200 && c.g > 200 && c.b > 200; }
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
  for (const char* name : {"02-large-jpeg", "10-grey", "12-no-artwork", "13-long-title"}) {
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

  Image quiet = Load("14-visualizer-quiet"), loud = Load("15-visualizer-loud");
  EXPECT_EQ(Show(quiet.At(quiet.width / 2, quiet.height / 2)), "(16, 16, 24)");
  EXPECT_EQ(Show(loud.At(5, 5)), "(220, 220, 254)");
  EXPECT_EQ(Show(loud.At(loud.width - 1, loud.height - 1)), "(220, 220, 254)");
}

// What a skin author gets wrong, told in plain words with a non-zero exit.
struct Failure {
  const char* name;
  const char* scenario;  // null: no scenario file at all
  bool plugins;          // false: the plug-ins folder has no Lyrafen.dll
  const char* settings;  // replaces Lyrafen.ini when not null
  int exitCode;
  const char* says;
};

TEST(PreviewFailures, ArePlainAndStopTheRun) {
  const std::string root = hostdouble::StageFolder() + "failures\\";
  CreateDirectoryA(root.c_str(), nullptr);
  const char kOneShot[] = "screenshot only\n";
  const Failure cases[] = {
      {"bad scenario line", "track t1 name=x\nplay t2\n", true, nullptr, 2,
       "line 2: expected a track defined on an earlier track line"},
      {"missing cover", "track t1 name=x cover=nowhere.jpg\nplay t1\nscreenshot a\n", true,
       nullptr, 2, "line 1: the cover file \"nowhere.jpg\" of track t1 was not found"},
      {"no scenario file", nullptr, true, nullptr, 2, "could not be read"},
      {"no plug-in", kOneShot, false, nullptr, 3, "there is no Lyrafen.dll in"},
      {"missing bitmap", kOneShot, true, "[General]\r\n[skin]\r\nBgImage=gone.bmp\r\n", 1,
       "skin: problem: The skin bitmap \"gone.bmp\" (BgImage) was not found"},
      {"title outside the popup", kOneShot, true,
       "[skin]\r\nTitle.left=100\r\nTitle.right=300\r\nTitle.top=5\r\nTitle.bottom=20\r\n", 1,
       "Title (left 100, top 5, right 300, bottom 20) lies partly outside the 225 x 85 popup"},
  };
  int index = 0;
  for (const Failure& c : cases) {
    SCOPED_TRACE(c.name);
    std::string folder = root + std::to_string(++index) + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string plugins = MakePlugins(folder + "Plug-ins\\");
    if (!c.plugins) DeleteFileA((plugins + "Lyrafen.dll").c_str());
    if (c.settings) {
      ASSERT_TRUE(WriteText(plugins + "Lyrafen.ini", c.settings));
    }
    std::string scenario = folder + "test.scenario";
    if (c.scenario) {
      ASSERT_TRUE(WriteText(scenario, c.scenario));
    }
    int code = RunCaptured(Preview("--plugins " + Quote(plugins) + " --out " +
                                   Quote(folder + "out") + " " + Quote(scenario)),
                           folder + "output.txt");
    std::string output = ReadText(folder + "output.txt");
    EXPECT_EQ(code, c.exitCode) << output;
    EXPECT_NE(output.find(c.says), std::string::npos) << output;
  }
}

}  // namespace
