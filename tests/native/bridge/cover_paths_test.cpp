// Joining the user's temporary folder and a cover file name into a bounded buffer.
#include "cover_paths.h"

#include <cwchar>
#include <string>

#include <gtest/gtest.h>

// A folder that already ends in a backslash or a forward slash gets no second separator; one
// without gets a backslash. The root case matters because its backslash is part of the folder
// itself.
TEST(CoverPaths, JoinsFolderAndNameWithOneBackslash) {
  struct Case {
    const char* name;
    const wchar_t* folder;
    const wchar_t* expected;
  } cases[] = {
      {"trailing backslash", L"C:\\Users\\ana\\AppData\\Local\\Temp\\",
       L"C:\\Users\\ana\\AppData\\Local\\Temp\\cover.jpg.tmp"},
      {"no trailing backslash", L"C:\\Temp", L"C:\\Temp\\cover.jpg.tmp"},
      {"trailing forward slash", L"Z:/tmp/", L"Z:/tmp/cover.jpg.tmp"},
      {"root", L"C:\\", L"C:\\cover.jpg.tmp"},
      {"outside the ANSI code page", L"C:\\Users\\\x0416\x0435\x043d\x044f\\Temp\\",
       L"C:\\Users\\\x0416\x0435\x043d\x044f\\Temp\\cover.jpg.tmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wchar_t out[kCoverPathSize];
    // ASSERT stops here on failure, because `out` is uninitialised until the call fills it.
    ASSERT_TRUE(BuildCoverPath(c.folder, kCoverSourceName, out, kCoverPathSize));
    EXPECT_STREQ(out, c.expected);
  }
}

TEST(CoverPaths, RefusesWhatDoesNotFitAndLeavesTheBufferEmpty) {
  const wchar_t* folder = L"C:\\Temp";  // 7 characters, a backslash, 13 of the name, the end
  const size_t needed = 7 + 1 + 13 + 1;
  wchar_t out[kCoverPathSize];
  // The array is larger than `needed`; the size argument alone sets the limit, so 22 is the exact
  // fit and 21 one too few.
  EXPECT_TRUE(BuildCoverPath(folder, kCoverBitmapName, out, needed));
  EXPECT_STREQ(out, L"C:\\Temp\\cover.bmp.tmp");

  // Filled with x so that the empty string seen afterwards must come from the refusing call.
  wmemset(out, L'x', kCoverPathSize);
  EXPECT_FALSE(BuildCoverPath(folder, kCoverBitmapName, out, needed - 1));
  EXPECT_EQ(out[0], L'\0');

  std::wstring longFolder(kCoverPathSize, L'a');
  wmemset(out, L'x', kCoverPathSize);
  EXPECT_FALSE(BuildCoverPath(longFolder.c_str(), kCoverSourceName, out, kCoverPathSize));
  EXPECT_EQ(out[0], L'\0');
}

TEST(CoverPaths, RefusesAnEmptyFolderOrBuffer) {
  wchar_t out[kCoverPathSize] = L"stale";
  EXPECT_FALSE(BuildCoverPath(L"", kCoverSourceName, out, kCoverPathSize));
  EXPECT_EQ(out[0], L'\0');
  // With a size of 0 not even the terminator may be written, unlike the empty folder above, which
  // clears the buffer.
  wchar_t untouched[1] = {L'x'};
  EXPECT_FALSE(BuildCoverPath(L"C:\\Temp\\", kCoverSourceName, untouched, 0));
  EXPECT_EQ(untouched[0], L'x');
}
