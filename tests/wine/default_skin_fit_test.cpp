// The shipped skin's title box against real text: the title measured as the popup draws it,
// in the skin's FontName, bold, at its FontSize (0: the system's default height), through
// GetTextExtentPoint32W, which DrawTextW's "..." follows. The titles are the demo's own,
// from the sample set.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "default_skin.h"
#include "host_double.h"
#include "sample_set.h"
#include "scenario_rules.h"
#include "window_probe.h"

namespace {

constexpr size_t kTypicalLength = 28;  // characters of a title the box is made for

int CALLBACK CountFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return 0;
}

bool HasFace(HDC dc, const std::wstring& face) {
  LOGFONTW wanted = {};
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(wanted.lfFaceName, face.c_str(), LF_FACESIZE);
  int families = 0;
  EnumFontFamiliesExW(dc, &wanted, CountFamily, reinterpret_cast<LPARAM>(&families), 0);
  return families > 0;
}

std::wstring Wide(const std::string& utf8) {
  std::wstring wide(utf8.size(), L'\0');
  wide.resize(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), &wide[0],
                                  int(wide.size())));
  return wide;
}

class TitleBox : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string folder = hostdouble::StageFolder() + "fit\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    // The font as the plug-in reads it from the shipped file.
    const std::string ini = folder + "Lyrafen.ini";
    const std::string text = defaultskin::SettingsText(defaultskin::Layout());
    FILE* f = fopen(ini.c_str(), "wb");
    ASSERT_TRUE(f && fwrite(text.data(), 1, text.size(), f) == text.size() && fclose(f) == 0);
    char section[64] = {}, face[LF_FACESIZE] = {};
    GetPrivateProfileStringA("General", "skin", "skin", section, sizeof section, ini.c_str());
    GetPrivateProfileStringA(section, "FontName", "Tahoma", face, sizeof face, ini.c_str());
    face_ = Wide(face);
    const int size = int(GetPrivateProfileIntA(section, "FontSize", 0, ini.c_str()));

    dc_ = CreateCompatibleDC(nullptr);
    // A prefix may lack Tahoma: Wine's own (Debian's fonts-wine) then serves this process.
    if (!HasFace(dc_, face_) && face_ == L"Tahoma")
      for (const wchar_t* file : {L"Z:\\usr\\share\\wine\\fonts\\tahoma.ttf",
                                  L"Z:\\usr\\share\\wine\\fonts\\tahomabd.ttf"})
        AddFontResourceExW(file, FR_PRIVATE, nullptr);
    // The plug-in's CreatePopupFont for the title.
    font_ = CreateFontW(size, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0,
                        face_.c_str());
    SelectObject(dc_, font_);

    ASSERT_TRUE(samples::WriteSampleSet(folder));
    scenario::Scenario demo;
    std::vector<std::string> errors;
    ASSERT_TRUE(scenario::ParseScenario(
        hostdouble::ReadWholeFile(folder + samples::kScenarioName), demo, errors));
    for (const scenario::Track& track : demo.tracks) titles_.push_back(Wide(track.name));
  }
  static void TearDownTestSuite() {
    DeleteDC(dc_);
    DeleteObject(font_);
  }

  static int Width(const std::wstring& text) {
    SIZE size = {};
    GetTextExtentPoint32W(dc_, text.c_str(), int(text.size()), &size);
    return int(size.cx);
  }
  static std::string Narrow(const std::wstring& text) {
    std::string utf8(text.size() * 3, '\0');
    utf8.resize(WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &utf8[0],
                                    int(utf8.size()), nullptr, nullptr));
    return utf8;
  }

  const skin::Box title_ = defaultskin::Layout().boxes[skin::kTitle];
  static std::wstring face_;
  static HDC dc_;
  static HFONT font_;
  static std::vector<std::wstring> titles_;
};
std::wstring TitleBox::face_;
HDC TitleBox::dc_ = nullptr;
HFONT TitleBox::font_ = nullptr;
std::vector<std::wstring> TitleBox::titles_;

TEST_F(TitleBox, IsMeasuredInTheSkinsOwnFace) {
  wchar_t used[LF_FACESIZE] = {};
  GetTextFaceW(dc_, LF_FACESIZE, used);
  EXPECT_EQ(std::wstring(used), face_) << "install fonts-wine for Wine's own Tahoma";
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc_, &metrics);
  EXPECT_GE(metrics.tmWeight, FW_BOLD);
}

// The first 28 characters of every sample title fit; one title at least is that long, so
// 28 of its characters are what is measured.
TEST_F(TitleBox, HoldsTwentyEightCharactersOfEachSampleTitle) {
  int asLong = 0;
  for (const std::wstring& title : titles_) {
    const std::wstring start = title.substr(0, kTypicalLength);
    asLong += start.size() == kTypicalLength;
    EXPECT_LE(Width(start), title_.Width()) << Narrow(start);
  }
  EXPECT_GE(asLong, 1) << "no sample title is 28 characters long";
}

TEST_F(TitleBox, FitsMostSampleTitlesWhole) {
  ASSERT_GE(titles_.size(), 5u);
  size_t whole = 0;
  std::string cut;
  for (const std::wstring& title : titles_) {
    const bool fits = Width(title) <= title_.Width();
    whole += fits;
    if (!fits) cut += " \"" + Narrow(title) + "\"";
  }
  EXPECT_GT(2 * whole, titles_.size()) << "ending in \"...\":" << cut;
}

}  // namespace
