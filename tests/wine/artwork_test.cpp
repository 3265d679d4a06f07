// GetArtwork end to end: the fake player saves a picture made here, the bridge converts
// it, and the test reads the two cover files in the user's temporary folder. This
// program gives itself a temporary folder of its own, named outside the ANSI code page
// as a user's folder may be, so that no other test program shares the two fixed files.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api_patch.h"
#include "bridge_exports.h"
#include "fake_player.h"
#include "fixture_pictures.h"
#include "host_double.h"

namespace {

std::wstring Wide(const std::string& text) {
  std::wstring out(text.size(), L'\0');
  int n = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), &out[0], int(out.size()));
  out.resize(size_t(n > 0 ? n : 0));
  return out;
}

std::wstring TempFolder() {
  wchar_t folder[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, folder);
  return std::wstring(folder, n);
}

std::wstring SourcePath() { return TempFolder() + L"cover.jpg.tmp"; }
std::wstring BitmapPath() { return TempFolder() + L"cover.bmp.tmp"; }

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<uint8_t> ReadAll(const std::wstring& path) {
  std::vector<uint8_t> bytes;
  FILE* file = _wfopen(path.c_str(), L"rb");
  if (!file) return bytes;
  uint8_t chunk[4096];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  fclose(file);
  return bytes;
}

void WriteAll(const std::wstring& path, const std::string& text) {
  FILE* file = _wfopen(path.c_str(), L"wb");
  ASSERT_NE(file, nullptr);
  fwrite(text.data(), 1, text.size(), file);
  fclose(file);
}

std::string Utf8(const std::wstring& text) {
  std::string out(text.size() * 3, '\0');
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &out[0], int(out.size()),
                              nullptr, nullptr);
  out.resize(size_t(n > 0 ? n : 0));
  return out;
}

// The cover bitmap as a reader sees it: header fields and pixels by top-down position.
struct Bitmap {
  std::vector<uint8_t> bytes;

  uint32_t U32(size_t at) const {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
  }
  uint16_t U16(size_t at) const { return uint16_t(bytes[at] | bytes[at + 1] << 8); }
  int32_t Width() const { return int32_t(U32(18)); }
  int32_t Height() const { return int32_t(U32(22)); }
  uint16_t Bits() const { return U16(28); }
  uint32_t Stride() const { return ((uint32_t(Width()) * Bits() + 31) / 32) * 4; }
  // Blue, green, red of a 24-bit pixel; x from the left, y from the top.
  const uint8_t* Pixel(int x, int y) const {
    return bytes.data() + U32(10) + size_t(Height() - 1 - y) * Stride() + size_t(x) * (Bits() / 8);
  }
};

// The file header and information header every cover bitmap has.
void ExpectCoverHeader(const Bitmap& b, uint16_t bits, uint32_t resolution) {
  const uint32_t tableEntries = bits == 8 ? 256 : 0;
  const uint32_t stride = bits == 8 ? 76 : 228;
  ASSERT_GE(b.bytes.size(), 54u);
  EXPECT_EQ(b.bytes[0], 'B');
  EXPECT_EQ(b.bytes[1], 'M');
  EXPECT_EQ(b.bytes.size(), 54 + 4 * tableEntries + stride * 75);
  EXPECT_EQ(b.U32(2), b.bytes.size());
  EXPECT_EQ(b.U32(6), 0u);
  EXPECT_EQ(b.U32(10), 54 + 4 * tableEntries);
  EXPECT_EQ(b.U32(14), 40u);
  EXPECT_EQ(b.Width(), 75);
  EXPECT_EQ(b.Height(), 75);
  EXPECT_EQ(b.U16(26), 1);
  EXPECT_EQ(b.Bits(), bits);
  EXPECT_EQ(b.U32(30), 0u);
  EXPECT_EQ(b.U32(34), stride * 75);
  EXPECT_EQ(b.U32(38), resolution);
  EXPECT_EQ(b.U32(42), resolution);
  EXPECT_EQ(b.U32(46), tableEntries);
  EXPECT_EQ(b.U32(50), 0u);
}

void ExpectColour(const Bitmap& b, int x, int y, int red, int green, int blue, int tolerance) {
  SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
  const uint8_t* p = b.Pixel(x, y);
  EXPECT_NEAR(p[2], red, tolerance);
  EXPECT_NEAR(p[1], green, tolerance);
  EXPECT_NEAR(p[0], blue, tolerance);
}

// Four flat quadrants split at (splitX, splitY): red, green above; blue, yellow below.
const int kQuadrantColours[4][3] = {{220, 30, 30}, {30, 200, 40}, {20, 40, 210}, {230, 220, 20}};

fixture::Picture Quadrants(int width, int height, int splitX, int splitY) {
  return fixture::Make(width, height, 3, [=](int x, int y, uint8_t* p) {
    const int* c = kQuadrantColours[(y >= splitY ? 2 : 0) + (x >= splitX ? 1 : 0)];
    for (int i = 0; i < 3; ++i) p[i] = uint8_t(c[i]);
  });
}

fixture::Picture Quadrants(int width, int height) {
  return Quadrants(width, height, width / 2, height / 2);
}

class Artwork : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::wstring folder = Wide(hostdouble::StageFolder()) + L"Temp \x0416\x0451\x4E50\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    SetEnvironmentVariableW(L"TMP", folder.c_str());
    SetEnvironmentVariableW(L"TEMP", folder.c_str());
  }

  void SetUp() override {
    ASSERT_NE(TempFolder().find(L"\x0416\x0451\x4E50"), std::wstring::npos);
    _wremove(SourcePath().c_str());
    _wremove(BitmapPath().c_str());
    player = &fakeplayer::Install();
    module = LoadLibraryA((hostdouble::PluginsFolder() + "Pictavo.dll").c_str());
    ASSERT_NE(module, nullptr);
    getArtwork = reinterpret_cast<GetArtworkFn>(GetProcAddress(module, "GetArtwork"));
    ASSERT_NE(getArtwork, nullptr);
  }

  void TearDown() override {
    fakeplayer::Uninstall();
    if (module) FreeLibrary(module);
  }

  // The player has one picture to save: these bytes.
  void Offer(const std::vector<uint8_t>& bytes) {
    ASSERT_FALSE(bytes.empty());
    player->artworkCount = 1;
    player->pictureBytes = bytes;
  }

  Bitmap Cover() {
    Bitmap b;
    b.bytes = ReadAll(BitmapPath());
    return b;
  }

  std::string FullTrace() const {
    return "application.CurrentTrack get; track.Artwork get; artworks.Count get; "
           "artworks.Item get(VT_I4 1); picture.SaveArtworkToFile method(VT_BSTR " +
           Utf8(SourcePath()) + ")";
  }

  fakeplayer::Player* player = nullptr;
  HMODULE module = nullptr;
  GetArtworkFn getArtwork = nullptr;
};

TEST_F(Artwork, NoPictureToSaveLeavesNeitherFile) {
  const std::string reads = "application.CurrentTrack get";
  struct Case {
    const char* name;
    std::function<void(fakeplayer::Player&)> arrange;
    std::string trace;
  } cases[] = {
      {"no current track", [](fakeplayer::Player& p) { p.hasTrack = false; }, reads},
      {"current track read fails",
       [](fakeplayer::Player& p) { p.failingReads.insert("CurrentTrack"); }, reads},
      {"no artwork collection", [](fakeplayer::Player& p) { p.hasArtwork = false; },
       reads + "; track.Artwork get"},
      {"zero count", [](fakeplayer::Player& p) { p.artworkCount = 0; },
       reads + "; track.Artwork get; artworks.Count get"},
      {"negative count", [](fakeplayer::Player& p) { p.artworkCount = -1; },
       reads + "; track.Artwork get; artworks.Count get"},
      {"count read fails", [](fakeplayer::Player& p) { p.failingReads.insert("Count"); },
       reads + "; track.Artwork get; artworks.Count get"},
      {"no first picture", [](fakeplayer::Player& p) { p.hasFirstPicture = false; },
       reads + "; track.Artwork get; artworks.Count get; artworks.Item get(VT_I4 1)"},
  };
  const std::vector<uint8_t> jpeg = fixture::EncodeJpeg(Quadrants(80, 80));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player = &fakeplayer::Install();
    Offer(jpeg);  // what a bridge that went on regardless would save
    c.arrange(*player);
    WriteAll(SourcePath(), "stale picture");
    WriteAll(BitmapPath(), "stale bitmap");
    getArtwork(75);
    EXPECT_FALSE(Exists(SourcePath()));
    EXPECT_FALSE(Exists(BitmapPath()));
    EXPECT_EQ(player->Trace(), c.trace);
    EXPECT_EQ(player->LiveReferences(), 0);
  }
}

TEST_F(Artwork, OldFilesGoEvenWhenThePlayerIsUnreachable) {
  fakeplayer::Uninstall();
  WriteAll(SourcePath(), "stale picture");
  WriteAll(BitmapPath(), "stale bitmap");
  getArtwork(75);
  EXPECT_FALSE(Exists(SourcePath()));
  EXPECT_FALSE(Exists(BitmapPath()));
}

// No cover path can be made: nothing is asked of the player, so it saves nowhere else.
TEST_F(Artwork, ATemporaryFolderTooLongForTheCoverPathsAsksNothing) {
  Offer(fixture::EncodeJpeg(Quadrants(80, 80)));
  const std::wstring folder = TempFolder();
  const std::wstring tooLong = L"C:\\" + std::wstring(300, L'x') + L"\\";
  SetEnvironmentVariableW(L"TMP", tooLong.c_str());
  getArtwork(75);
  SetEnvironmentVariableW(L"TMP", folder.c_str());
  EXPECT_EQ(player->creations, 0);
  EXPECT_EQ(player->Trace(), "");
}

TEST_F(Artwork, APlayerThatDoesNotSaveLeavesNeitherFile) {
  Offer(fixture::EncodeJpeg(Quadrants(80, 80)));
  player->savesPicture = false;
  WriteAll(SourcePath(), "stale picture");
  getArtwork(75);
  EXPECT_EQ(player->Trace(), FullTrace());
  EXPECT_FALSE(Exists(SourcePath()));
  EXPECT_FALSE(Exists(BitmapPath()));
  EXPECT_EQ(player->LiveReferences(), 0);
}

TEST_F(Artwork, AFileNoDecoderReadsStaysAndNoBitmapIsWritten) {
  const std::string text = "GIF87 this is no picture at all, only text";
  Offer(std::vector<uint8_t>(text.begin(), text.end()));
  getArtwork(75);
  EXPECT_EQ(ReadAll(SourcePath()), player->pictureBytes);
  EXPECT_FALSE(Exists(BitmapPath()));
  EXPECT_EQ(player->LiveReferences(), 0);
}

// A folder in the bitmap's place can be neither deleted nor opened as a file.
TEST_F(Artwork, ABitmapThatCannotBeWrittenLeavesOnlyTheSource) {
  Offer(fixture::EncodeJpeg(Quadrants(120, 90)));
  ASSERT_TRUE(CreateDirectoryW(BitmapPath().c_str(), nullptr));
  getArtwork(75);
  DWORD attributes = GetFileAttributesW(BitmapPath().c_str());
  RemoveDirectoryW(BitmapPath().c_str());
  EXPECT_EQ(ReadAll(SourcePath()), player->pictureBytes);
  EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(player->LiveReferences(), 0);
}

TEST_F(Artwork, ColourJpegBecomesA24BitCover) {
  // Split on the JPEG's 16-pixel blocks, so that each block is flat and decodes clean.
  Offer(fixture::EncodeJpeg(Quadrants(500, 500, 256, 256)));
  getArtwork(75);
  EXPECT_EQ(player->Trace(), FullTrace());
  EXPECT_EQ(player->creations, 1);
  EXPECT_EQ(player->LiveReferences(), 0);
  for (const fakeplayer::Object* o :
       {&player->application, &player->track, &player->artworks, &player->picture}) {
    SCOPED_TRACE(o->Name());
    EXPECT_GT(o->addRefs, 0);
    EXPECT_EQ(o->References(), 1);
  }
  EXPECT_EQ(ReadAll(SourcePath()), player->pictureBytes);  // left until the next call
  Bitmap b = Cover();
  ASSERT_EQ(b.bytes.size(), 17154u);
  ExpectCoverHeader(b, 24, 3780);
  ExpectColour(b, 10, 10, 220, 30, 30, 10);
  ExpectColour(b, 64, 10, 30, 200, 40, 10);
  ExpectColour(b, 10, 64, 20, 40, 210, 10);
  ExpectColour(b, 64, 64, 230, 220, 20, 10);
  // Area averaging: column 38 covers source columns 253.3 to 260, 40 % red and 60 %
  // green (sampling would give pure red).
  ExpectColour(b, 38, 10, 106, 132, 36, 8);
}

TEST_F(Artwork, GreyJpegStaysEightBitWithTheGreyTable) {
  // Rows above 200 (a block boundary) dark, below light.
  Offer(fixture::EncodeJpeg(fixture::Make(600, 400, 1, [](int, int y, uint8_t* p) {
    *p = y < 200 ? 60 : 200;
  })));
  getArtwork(75);
  Bitmap b = Cover();
  ASSERT_EQ(b.bytes.size(), 6778u);
  ExpectCoverHeader(b, 8, 3780);
  for (uint32_t i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(b.U32(54 + 4 * i), i | i << 8 | i << 16);
  }
  // Bilinear, in stored (bottom-up) rows as the bitmap keeps them: stored row 37 samples
  // source stored rows 197 and 198, both light, where an area average over 197.3 to 202.7
  // would be half dark; stored row 38 samples rows 202 and 203, dark. Stored row r is
  // row 74 - r from the top.
  for (int x : {0, 37, 74}) {
    SCOPED_TRACE(x);
    EXPECT_NEAR(*b.Pixel(x, 0), 60, 3);
    EXPECT_NEAR(*b.Pixel(x, 74 - 38), 60, 3);
    EXPECT_NEAR(*b.Pixel(x, 74 - 37), 200, 3);
    EXPECT_NEAR(*b.Pixel(x, 74), 200, 3);
  }
}

TEST_F(Artwork, SmallPngIsEnlarged) {
  Offer(fixture::EncodePng(fixture::Make(50, 50, 3, [](int, int y, uint8_t* p) {
    bool top = y < 25;
    p[0] = top ? 10 : 250;
    p[1] = top ? 120 : 200;
    p[2] = top ? 240 : 10;
  })));
  getArtwork(75);
  Bitmap b = Cover();
  ASSERT_EQ(b.bytes.size(), 17154u);
  ExpectCoverHeader(b, 24, 3780);
  for (int x : {0, 37, 74}) {
    ExpectColour(b, x, 5, 10, 120, 240, 0);
    ExpectColour(b, x, 70, 250, 200, 10, 0);
  }
}

TEST_F(Artwork, ExactlyCoverSizedPictureIsWrittenAsDecoded) {
  fixture::Picture picture = fixture::Make(75, 75, 3, [](int x, int y, uint8_t* p) {
    p[0] = uint8_t(x * 3);
    p[1] = uint8_t(y * 3);
    p[2] = uint8_t(x * 7 + y * 11);
  });
  Offer(fixture::EncodePng(picture, 2835));
  getArtwork(75);
  Bitmap b = Cover();
  ASSERT_EQ(b.bytes.size(), 17154u);
  ExpectCoverHeader(b, 24, 2835);  // the file's own resolution: nothing was resampled
  for (int y = 0; y < 75; ++y)
    for (int x = 0; x < 75; ++x) {
      const uint8_t* want = picture.At(x, y);
      const uint8_t* got = b.Pixel(x, y);
      ASSERT_TRUE(got[2] == want[0] && got[1] == want[1] && got[0] == want[2])
          << "pixel " << x << "," << y;
    }
}

TEST_F(Artwork, TheArgumentChangesNothing) {
  Offer(fixture::EncodeJpeg(Quadrants(500, 500)));
  std::vector<std::vector<uint8_t>> covers;
  for (int32_t width : {0, 75, -1}) {
    getArtwork(width);
    covers.push_back(ReadAll(BitmapPath()));
  }
  ASSERT_EQ(covers[0].size(), 17154u);
  EXPECT_EQ(covers[1], covers[0]);
  EXPECT_EQ(covers[2], covers[0]);
  EXPECT_EQ(player->creations, 3);
}

// What the bridge's conversion found of the player each time it opened a file: Pictavo.dll's
// imports of _wfopen and CoUninitialize lead through these recorders.
struct Opening {
  std::wstring path;
  std::wstring mode;
  long liveReferences;  // the player's objects the bridge still held
  int uninitialisations;  // the bridge's CoUninitialize calls so far
};

std::vector<Opening> openings;
int uninitialisations;

FILE* __cdecl RecordOpen(const wchar_t* path, const wchar_t* mode) {
  const fakeplayer::Player* player = fakeplayer::Installed();
  openings.push_back({path, mode, player ? player->LiveReferences() : -1, uninitialisations});
  return _wfopen(path, mode);
}

void WINAPI RecordUninitialize() {
  ++uninitialisations;
  CoUninitialize();
}

// The conversion needs only the saved file: every object obtained from the player is
// released, and the bridge's COM initialisation balanced, before the picture is opened to
// be decoded and before the bitmap is written.
TEST_F(Artwork, ThePlayerIsLetGoBeforeTheConversion) {
  Offer(fixture::EncodeJpeg(Quadrants(500, 500, 256, 256)));
  openings.clear();
  uninitialisations = 0;
  {
    hostdouble::ImportPatch open, uninitialize;
    ASSERT_TRUE(open.Install(module, "msvcrt.dll", "_wfopen",
                             reinterpret_cast<const void*>(&RecordOpen)));
    ASSERT_TRUE(uninitialize.Install(module, "ole32.dll", "CoUninitialize",
                                     reinterpret_cast<const void*>(&RecordUninitialize)));
    getArtwork(75);
  }
  EXPECT_EQ(player->CountCalls("SaveArtworkToFile", fakeplayer::Kind::Method), 1);
  ASSERT_EQ(openings.size(), 2u);
  EXPECT_EQ(openings[0].path, SourcePath());
  EXPECT_EQ(openings[0].mode, L"rb");
  EXPECT_EQ(openings[1].path, BitmapPath());
  EXPECT_EQ(openings[1].mode, L"wb");
  for (const Opening& o : openings) {
    SCOPED_TRACE(Utf8(o.path));
    EXPECT_EQ(o.liveReferences, 0);
    EXPECT_EQ(o.uninitialisations, 1);
  }
  EXPECT_EQ(Cover().bytes.size(), 17154u);
}

// As for the controls: the thread's COM initialisation is the same after the call.
TEST_F(Artwork, LeavesTheThreadsComAsItWas) {
  fakeplayer::Uninstall();
  HRESULT withoutCom = E_UNEXPECTED, afterCall = E_UNEXPECTED, afterOwn = E_UNEXPECTED;
  bool written = false;
  const std::vector<uint8_t> jpeg = fixture::EncodeJpeg(Quadrants(120, 90));
  GetArtworkFn call = getArtwork;
  hostdouble::RunOnNewThread([&] {
    call(75);  // no player here, and no COM before
    withoutCom = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (SUCCEEDED(withoutCom)) CoUninitialize();
    fakeplayer::Player& player = fakeplayer::Install();  // the thread's own CoInitialize
    player.artworkCount = 1;
    player.pictureBytes = jpeg;
    call(75);
    written = Exists(BitmapPath());
    afterCall = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    fakeplayer::Uninstall();
    afterOwn = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (SUCCEEDED(afterOwn)) CoUninitialize();
  });
  EXPECT_EQ(withoutCom, S_OK);
  EXPECT_TRUE(written);
  EXPECT_EQ(afterCall, RPC_E_CHANGED_MODE);
  EXPECT_EQ(afterOwn, S_OK);
}

}  // namespace

namespace {

DWORD WINAPI ConvertOnWorker(LPVOID artwork) {
  reinterpret_cast<GetArtworkFn>(artwork)(75);
  return 0;
}

// The plug-in converts covers on a worker thread while the player lives in the host's own
// apartment, as iTunes does: the bridge reaches it from there, the host's thread pumping.
TEST_F(Artwork, ReachesThePlayerFromAnotherThread) {
  player->artworkCount = 1;
  player->pictureBytes = fixture::EncodeJpeg(Quadrants(120, 90));
  DeleteFileW(BitmapPath().c_str());
  HANDLE worker = CreateThread(nullptr, 0, &ConvertOnWorker,
                               reinterpret_cast<LPVOID>(getArtwork), 0, nullptr);
  ASSERT_NE(worker, nullptr);
  DWORD start = GetTickCount();
  while (MsgWaitForMultipleObjects(1, &worker, FALSE, 50, QS_ALLINPUT) != WAIT_OBJECT_0 &&
         GetTickCount() - start < 20000) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
  EXPECT_EQ(WaitForSingleObject(worker, 0), WAIT_OBJECT_0) << "the conversion ended";
  CloseHandle(worker);
  EXPECT_TRUE(Exists(BitmapPath()));
  EXPECT_EQ(player->CountCalls("SaveArtworkToFile", fakeplayer::Kind::Method), 1);
}

}  // namespace
