// Titles in every script, through the real plug-in: the text that reaches DrawTextW for a
// Japanese, a Cyrillic, a Greek title and one with an emoji, in each protocol this build can
// be spoken to (x86: the classic protocol with its UTF-16 records, and the current protocol
// when the host refuses the classic registration; x64: the current protocol), the pixels
// drawn for them not being the boxes of missing glyphs, and the classic protocol's fallback
// to its 8-bit records.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api_patch.h"
#include "host_double.h"
#include "window_probe.h"

namespace {

constexpr char kPopupClass[] = "LyrafenClass";
constexpr char kSettings[] =
    "[General]\r\nOnOffAnimationSteps=0\r\n"
    "[skin]\r\nPopupWindow.width=400\r\nPopupWindow.height=100\r\n"
    "Title.left=5\r\nTitle.top=4\r\nTitle.right=395\r\nTitle.bottom=30\r\n"
    "Artist.left=5\r\nArtist.top=32\r\nArtist.right=395\r\nArtist.bottom=48\r\n"
    "Album.left=5\r\nAlbum.top=50\r\nAlbum.right=395\r\nAlbum.bottom=66\r\n"
    "FontSize=18\r\n";

struct Title {
  const char* name;
  const char* utf8;
};

const Title kTitles[] = {
    {"Japanese", "\xE6\x98\x9F\xE7\xA9\xBA\xE3\x81\xAE\xE3\x83\x87\xE3\x82\xA3\xE3\x82\xB9\xE3"
                 "\x82\xBF\xE3\x83\xB3\xE3\x82\xB9"},  // 星空のディスタンス
    {"Cyrillic", "\xD0\x97\xD0\xB2\xD0\xB5\xD0\xB7\xD0\xB4\xD0\xB0 \xD0\xBF\xD0\xBE \xD0\xB8\xD0"
                 "\xBC\xD0\xB5\xD0\xBD\xD0\xB8 \xD0\xA1\xD0\xBE\xD0\xBB\xD0\xBD\xD1\x86\xD0\xB5"},
    {"Greek", "\xCE\xA4\xCE\xB1 \xCF\x80\xCE\xB1\xCE\xB9\xCE\xB4\xCE\xB9\xCE\xAC \xCF\x84\xCE\xBF"
              "\xCF\x85 \xCE\xA0\xCE\xB5\xCE\xB9\xCF\x81\xCE\xB1\xCE\xB9\xCE\xAC"},
    {"emoji", "Party \xF0\x9F\x8E\x89 Time"},  // U+1F389, a surrogate pair
};

// How the test's host speaks to the plug-in.
enum class Speech { kClassicUtf16, kCurrent };

// Draws `text` with `font` as the popup draws a line, black on white, and returns the pixels.
std::vector<uint32_t> Render(HFONT font, const std::wstring& text, UINT format) {
  const int width = 400, height = 30;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  HGDIOBJ oldFont = SelectObject(dc, font);
  RECT area = {0, 0, width, height};
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  DrawTextW(dc, text.c_str(), int(text.size()), &area, format);
  GdiFlush();
  const uint32_t* pixels = static_cast<const uint32_t*>(bits);
  std::vector<uint32_t> copy(pixels, pixels + width * height);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return copy;
}

// The same number of characters as `text`, each one that no font has (private use).
std::wstring MissingGlyphs(const std::wstring& text, wchar_t missing) {
  std::wstring boxes;
  for (size_t n = 0; n < text.size(); ++n) {
    if (text[n] >= 0xDC00 && text[n] <= 0xDFFF) continue;  // the second half of a pair
    boxes += text[n] == L' ' ? L' ' : missing;
  }
  return boxes;
}

class Titles : public testing::TestWithParam<Speech> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(hostdouble::PlaceBridge("test_bridge_full.dll"));
    ASSERT_TRUE(hostdouble::WriteSettings(kSettings));
  }
  void TearDown() override {
    if (host.handler && host.reference) host.HandlerCleanup();
    host.Unload();
    hostdouble::RemoveSettings();
  }

  void Start() {
    if (GetParam() == Speech::kClassicUtf16) {
      host.messageMajorVersion = 10;
      host.messageMinorVersion = 5;
    } else if (sizeof(void*) == 4) {
      host.classicAnswer = -4;  // a 32-bit host that has dropped the classic protocol
    }
    ASSERT_TRUE(host.Start());
    ASSERT_EQ(host.protocol, GetParam() == Speech::kCurrent ? hostdouble::Protocol::kCurrent
                                                            : hostdouble::Protocol::kClassic);
    popup = hostdouble::FindWindowOfClass(kPopupClass);
    ASSERT_NE(popup, nullptr);
  }

  void Play(const std::string& title) {
    host::Utf16TrackRecord track = hostdouble::MakeUtf16Track(title, "Artist", "Album");
    if (GetParam() == Speech::kCurrent) {
      ASSERT_EQ(host.CurrentPlay(&track), 0);
    } else {
      // The 8-bit record holds what a Western code page makes of it: question marks.
      host::TrackRecord narrow = hostdouble::MakeTrack("????", "Artist", "Album");
      ASSERT_EQ(host.ClassicPlay(&narrow, nullptr, &track, nullptr), 0);
    }
    UpdateWindow(popup);
  }

  // The last title line the popup drew, with its font and flags.
  const hostdouble::DrawnText* DrawnTitle() const {
    std::vector<const hostdouble::DrawnText*> seen;
    for (const hostdouble::DrawnText& call : texts.calls)
      if (call.window == popup) seen.push_back(&call);
    return seen.size() < 3 ? nullptr : seen[seen.size() - 3];
  }

  hostdouble::Host host;
  hostdouble::DrawTextRecorder texts;
  HWND popup = nullptr;
};

TEST_P(Titles, EachScriptReachesDrawTextAsWritten) {
  Start();
  for (const Title& t : kTitles) {
    SCOPED_TRACE(t.name);
    texts.calls.clear();
    Play(t.utf8);
    const hostdouble::DrawnText* title = DrawnTitle();
    ASSERT_NE(title, nullptr) << "no paint";
    EXPECT_EQ(title->wide, L" " + hostdouble::Wide(t.utf8));
  }
}

TEST_P(Titles, EachScriptIsDrawnWithGlyphsNotBoxes) {
  Start();
  for (const Title& t : kTitles) {
    SCOPED_TRACE(t.name);
    texts.calls.clear();
    Play(t.utf8);
    const hostdouble::DrawnText* title = DrawnTitle();
    ASSERT_NE(title, nullptr) << "no paint";
    // Two different characters that no font has draw alike: that is what boxes look like.
    std::vector<uint32_t> boxes = Render(title->font, MissingGlyphs(title->wide, 0xE000),
                                         title->format);
    ASSERT_EQ(boxes, Render(title->font, MissingGlyphs(title->wide, 0xE001), title->format));
    EXPECT_NE(Render(title->font, title->wide, title->format), boxes)
        << "drawn as the boxes of missing glyphs";
  }
}

#if defined(_WIN64)
INSTANTIATE_TEST_SUITE_P(Protocols, Titles, testing::Values(Speech::kCurrent));
#else
INSTANTIATE_TEST_SUITE_P(Protocols, Titles,
                         testing::Values(Speech::kClassicUtf16, Speech::kCurrent));
#endif

// The classic protocol's records: the UTF-16 ones are read only from a host of message
// version 10.5 on and only when whole; otherwise the 8-bit ones stand, in the ANSI code page.
class ClassicTexts : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(hostdouble::PlaceBridge("test_bridge_full.dll"));
    ASSERT_TRUE(hostdouble::WriteSettings(kSettings));
  }
  void TearDown() override {
    if (host.handler && host.reference) host.HandlerCleanup();
    host.Unload();
    hostdouble::RemoveSettings();
  }
  hostdouble::Host host;
  hostdouble::DrawTextRecorder texts;
};

TEST_F(ClassicTexts, TheUtf16RecordsOnlyWhenTheHostHasThemAndTheyAreWhole) {
  const std::wstring narrowTitle = L" Caf\u00E9 (8-bit)";
  const std::wstring wideTitle = L" \u0417\u0432\u0435\u0437\u0434\u0430 (UTF-16)";
  struct {
    uint32_t major, minor;
    bool withTrack;
    uint32_t recordLength;
    bool change;
    std::wstring expected;
    const char* name;
  } cases[] = {
      {10, 5, true, 2056, false, wideTitle, "10.5, whole record"},
      {10, 5, true, 2056, true, wideTitle, "10.5, track change"},
      {11, 0, true, 2116, false, wideTitle, "a later host, a longer record"},
      {10, 4, true, 2056, false, narrowTitle, "a host before 10.5"},
      {9, 9, true, 2056, true, narrowTitle, "a host before 10.5, track change"},
      {10, 5, false, 0, false, narrowTitle, "no UTF-16 record"},
      {10, 5, false, 0, true, narrowTitle, "no UTF-16 record, track change"},
      {10, 5, true, 2055, false, narrowTitle, "a record too short for the album"},
      {10, 5, true, 0, false, narrowTitle, "a record of no length"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.messageMajorVersion = c.major;
    host.messageMinorVersion = c.minor;
    ASSERT_TRUE(host.Start());
    HWND popup = hostdouble::FindWindowOfClass(kPopupClass);
    ASSERT_NE(popup, nullptr);
    host::TrackRecord narrow = hostdouble::MakeTrack("Caf\xE9 (8-bit)", "Singer", "Album");
    host::Utf16TrackRecord wide = hostdouble::MakeUtf16Track(
        "\xD0\x97\xD0\xB2\xD0\xB5\xD0\xB7\xD0\xB4\xD0\xB0 (UTF-16)", "Singer", "Album");
    wide.recordLength = c.recordLength;
    const host::Utf16TrackRecord* utf16 = c.withTrack ? &wide : nullptr;
    texts.calls.clear();
    if (c.change)
      ASSERT_EQ(host.ClassicTrackChange(&narrow, nullptr, utf16, nullptr), 0);
    else
      ASSERT_EQ(host.ClassicPlay(&narrow, nullptr, utf16, nullptr), 0);
    UpdateWindow(popup);
    ASSERT_GE(texts.calls.size(), 3u);
    EXPECT_EQ(texts.calls[texts.calls.size() - 3].wide, c.expected);
    host.HandlerCleanup();
    host.Unload();
  }
}

TEST_F(ClassicTexts, AStreamAloneComesFromItsUtf16RecordToo) {
  host.messageMajorVersion = 10;
  host.messageMinorVersion = 5;
  ASSERT_TRUE(host.Start());
  HWND popup = hostdouble::FindWindowOfClass(kPopupClass);
  host::StreamRecord narrow = {};
  hostdouble::SetTextField(narrow.streamTitle, "Radio ?");
  hostdouble::SetTextField(narrow.streamUrl, "http://radio.example/");
  host::Utf16StreamRecord wide = {};
  hostdouble::SetUtf16Field(wide.streamTitle, "Radio \xCE\xA9");  // Ω
  hostdouble::SetUtf16Field(wide.streamUrl, "http://radio.example/\xCE\xA9");
  ASSERT_EQ(host.ClassicPlay(nullptr, &narrow, nullptr, &wide), 0);
  UpdateWindow(popup);
  ASSERT_GE(texts.calls.size(), 3u);
  size_t last = texts.calls.size();
  EXPECT_EQ(texts.calls[last - 3].wide, L" Radio \u03A9");
  EXPECT_EQ(texts.calls[last - 2].wide, L" ");
  EXPECT_EQ(texts.calls[last - 1].wide, L" http://radio.example/\u03A9");
}

// The current protocol's track record is read no further than its length: a host may hand a
// record that ends right there, against memory that cannot be read.
class CurrentTexts : public ClassicTexts {};

TEST_F(CurrentTexts, AShortTrackRecordIsReadNoFurtherThanItsLength) {
  if (sizeof(void*) == 4) host.classicAnswer = -4;  // the current protocol on a 32-bit host
  ASSERT_TRUE(host.Start());
  ASSERT_EQ(host.protocol, hostdouble::Protocol::kCurrent);
  HWND popup = hostdouble::FindWindowOfClass(kPopupClass);
  ASSERT_NE(popup, nullptr);
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  const size_t page = system.dwPageSize;
  uint8_t* pages = static_cast<uint8_t*>(
      VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(pages, nullptr);
  DWORD old;
  ASSERT_TRUE(VirtualProtect(pages + page, page, PAGE_NOACCESS, &old));
  const host::Utf16TrackRecord whole = hostdouble::MakeUtf16Track("Only the name", "Artist", "Album");
  struct {
    uint32_t length;
    const wchar_t* title;
    const wchar_t* artist;
  } cases[] = {
      {8 + 512, L" Only the name", L" "},       // the name, and the end of the record
      {1032 + 512, L" Only the name", L" Artist"},  // up to the end of the artist
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    uint8_t* record = pages + page - c.length;  // its last byte against the unreadable page
    memcpy(record, &whole, c.length);
    reinterpret_cast<host::Utf16TrackRecord*>(record)->recordLength = c.length;
    texts.calls.clear();
    ASSERT_EQ(host.CurrentPlay(reinterpret_cast<const host::Utf16TrackRecord*>(record)), 0);
    UpdateWindow(popup);
    ASSERT_GE(texts.calls.size(), 3u);
    EXPECT_EQ(texts.calls[texts.calls.size() - 3].wide, c.title);
    EXPECT_EQ(texts.calls[texts.calls.size() - 2].wide, c.artist);
    EXPECT_EQ(texts.calls[texts.calls.size() - 1].wide, L" ") << "no album within the length";
  }
  VirtualFree(pages, 0, MEM_RELEASE);
}

}  // namespace
