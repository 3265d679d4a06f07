/*
 * Checks the rules that find the settings folder and make values from the settings file usable.
 * Paths are built into buffers of fixed size, and one that does not fit is refused and left empty,
 * never cut short. Numbers are brought into range by a rule for each setting, and the tables hold
 * the extremes of int32_t so that overflow would show. ScaleSetting goes further and reads its
 * value from text.
 */
#include "settings/settings_rules.h"

#include <climits>
#include <string>

#include <gtest/gtest.h>

namespace {

// The folder is what stands before the first backslash and program name, with the plug-ins folder
// added. A quote anywhere before the name drops the first character, whatever that is: with a
// quote only in the middle, the drive letter goes. The existing results depend on this, so keep it
// when changing the search.
TEST(PluginsFolderFromCommandLine, TheFolderBeforeTheProgramName) {
  struct {
    const char* commandLine;
    FolderResult result;
    const char* folder;
    const char* name;
  } cases[] = {
      {"\"C:\\Apps\\iTunes\\iTunes.exe\" /x", kFolderFound, "C:\\Apps\\iTunes\\Plug-ins\\",
       "quoted program path loses its opening quote"},
      {"C:\\Apps\\iTunes\\iTunes.exe /x", kFolderFound, "C:\\Apps\\iTunes\\Plug-ins\\",
       "unquoted program path loses nothing"},
      {"C:\\A\"b\\iTunes.exe", kFolderFound, ":\\A\"b\\Plug-ins\\",
       "a quote later on still drops the first character, once"},
      {"\"C:\\\"x\\iTunes.exe", kFolderFound, "C:\\\"x\\Plug-ins\\",
       "two quotes: only the first character goes"},
      {"\\iTunes.exe", kFolderFound, "\\Plug-ins\\", "the line begins with the name"},
      {"C:\\a\\iTunes.exe C:\\b\\iTunes.exe", kFolderFound, "C:\\a\\Plug-ins\\",
       "the first occurrence counts"},
      {"C:\\Apps\\iTunes\\itunes.exe", kFolderNoProgramName, "", "the search is case-sensitive"},
      {"iTunes.exe", kFolderNoProgramName, "", "a bare file name"},
      {"", kFolderNoProgramName, "", "an empty command line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsPath folder;
    EXPECT_EQ(PluginsFolderFromCommandLine(c.commandLine, folder), c.result);
    EXPECT_STREQ(folder, c.folder);
  }
}

// The length counts after the opening quote is dropped: 246 characters with a quote leave 245, and
// 10 more fill the buffer's 255. Without the quote the same 246 would need 256.
TEST(PluginsFolderFromCommandLine, AFolderThatWouldNotFitIsNotUsed) {
  // "\Plug-ins\" adds 10 characters; the buffer holds 255 and the terminator.
  struct {
    size_t prefix;
    bool quoted;
    FolderResult result;
  } cases[] = {
      {245, false, kFolderFound},  {246, false, kFolderTooLong},  {246, true, kFolderFound},
      {247, true, kFolderTooLong}, {2000, false, kFolderTooLong},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.prefix << (c.quoted ? " quoted" : ""));
    std::string prefix = (c.quoted ? "\"" : "") + std::string(c.prefix - (c.quoted ? 1 : 0), 'd');
    SettingsPath folder;
    folder[0] = 'x';
    // The quote after the program name is there in the unquoted cases too and must not cost them a
    // character; otherwise 246 unquoted would fit.
    EXPECT_EQ(PluginsFolderFromCommandLine((prefix + "\\iTunes.exe\"").c_str(), folder), c.result);
    if (c.result == kFolderFound) {
      EXPECT_EQ(std::string(folder).size(), 255u);
    } else {
      EXPECT_STREQ(folder, "");
    }
  }
}

// The backslash stays on the folder, so a name can be joined to it directly. It counts towards the
// limit: 254 characters and the backslash just fit, 255 do not.
TEST(FolderOfModulePath, UpToTheLastBackslash) {
  struct {
    std::string path;
    bool found;
    std::string folder;
  } cases[] = {
      {"C:\\Apps\\iTunes\\Plug-ins\\Lyrafen.dll", true, "C:\\Apps\\iTunes\\Plug-ins\\"},
      {"\\Lyrafen.dll", true, "\\"},
      {"Lyrafen.dll", false, ""},
      {std::string(254, 'd') + "\\Lyrafen.dll", true, std::string(254, 'd') + "\\"},
      {std::string(255, 'd') + "\\Lyrafen.dll", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.substr(0, 40));
    SettingsPath folder;
    EXPECT_EQ(FolderOfModulePath(c.path.c_str(), folder), c.found);
    EXPECT_EQ(std::string(folder), c.folder);
  }
}

// The two parts are put together as they are, with no separator added, so the folder must already
// end in a backslash. An empty folder is refused, since the result would be a bare file name,
// while an empty name gives the folder itself. 200 and 55 characters fill the buffer exactly.
TEST(JoinPath, FolderAndNameOrNothing) {
  struct {
    std::string folder, name;
    bool joined;
    std::string path;
  } cases[] = {
      {"C:\\P\\", "Lyrafen.ini", true, "C:\\P\\Lyrafen.ini"},
      {"C:\\P\\", "skins\\blue.bmp", true, "C:\\P\\skins\\blue.bmp"},
      {"C:\\P\\", "", true, "C:\\P\\"},
      {"", "Lyrafen.ini", false, ""},
      {std::string(200, 'd'), std::string(55, 'n'), true,
       std::string(200, 'd') + std::string(55, 'n')},
      {std::string(200, 'd'), std::string(56, 'n'), false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder.substr(0, 20) + "|" + c.name.substr(0, 20));
    SettingsPath path;
    // The stray character shows whether a refused join clears the old path.
    path[0] = 'x';
    EXPECT_EQ(JoinPath(c.folder.c_str(), c.name.c_str(), path), c.joined);
    EXPECT_EQ(std::string(path), c.path);
  }
}

// What a downloaded settings file may hold at its extremes, and the sane values kept as
// they are.
TEST(SettingBounds, FadeStepsZeroTo64) {
  struct {
    int32_t value, expected;
  } cases[] = {
      {15, 15},  {1, 1},  {63, 63},  {64, 64},  {65, 64},  {100000, 64},  {INT32_MAX, 64},
      {0, 0},    {-1, 0}, {INT32_MIN, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(FadeStepsSetting(c.value), c.expected);
  }
}

// Only the upper end is bounded, by the screen; zero and negative sizes pass through for the
// caller to deal with. A screen size of 0 means it is not known and must not shrink the popup to
// nothing.
TEST(SettingBounds, PopupNoLargerThanTheScreen) {
  struct {
    int32_t value, screen, expected;
    const char* name;
  } cases[] = {
      {225, 1280, 225, "default width"},
      {85, 1024, 85, "default height"},
      {1280, 1280, 1280, "the screen's size"},
      {1281, 1280, 1280, "one past it"},
      {100000, 1280, 1280, "far past it"},
      {INT32_MAX, 1024, 1024, "the largest value"},
      {0, 1280, 0, "zero is kept"},
      {-1, 1280, -1, "negative is kept"},
      {INT32_MIN, 1280, INT32_MIN, "the smallest value is kept"},
      {100000, 0, 100000, "a screen not measured bounds nothing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PopupSizeSetting(c.value, c.screen), c.expected);
  }
}

// Short times and negative ones are treated differently: 0 to 99 are raised to 100, but a negative
// value is taken as no usable time and gives 3000.
TEST(SettingBounds, DisplayTimeAtLeast100Ms) {
  struct {
    int32_t value, expected;
  } cases[] = {
      {3000, 3000}, {100, 100},   {101, 101},        {99, 100},
      {1, 100},     {0, 100},     {-1, 3000},        {INT32_MIN, 3000},
      {INT32_MAX, INT32_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(PopupDurationSetting(c.value), c.expected);
  }
}

// A negative value is added to the screen's size less the popup's: -50 on a screen of 1024 with a
// popup of 85 gives 889. The last two rows leave the range of int32_t on the way, so the sum has
// to be clamped, not wrapped.
TEST(PopupPosition, NegativeCountsFromTheFarEdge) {
  struct {
    int32_t value, screen, size, expected;
    const char* name;
  } cases[] = {
      {-50, 1024, 85, 889, "default top"},
      {-25, 1280, 225, 1030, "default left"},
      {0, 1024, 85, 0, "zero is not negative"},
      {-1, 1024, 85, 938, "bottom edge one pixel above the screen's"},
      {5000, 1280, 225, 5000, "positive beyond the screen is kept"},
      {-2000, 1024, 85, -1061, "still negative is kept"},
      {INT32_MIN, 0, INT32_MAX, INT32_MIN, "clamped below"},
      {-1, INT32_MAX, INT32_MIN, INT32_MAX, "clamped above"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PopupPosition(c.value, c.screen, c.size), c.expected);
  }
}

// Each part keeps only its low byte before it is shifted into place, so a part too large cannot
// spill into its neighbour: 300 is 0x12C, which leaves 0x2C in green.
TEST(PackColor, LikeTheRgbMacroWithLowBytes) {
  struct {
    int32_t r, g, b;
    uint32_t expected;
    const char* name;
  } cases[] = {
      {255, 255, 255, 0x00FFFFFF, "white"}, {255, 0, 255, 0x00FF00FF, "magenta"},
      {1, 2, 3, 0x00030201, "red lowest"},  {256, 0, 0, 0x00000000, "256 is 0"},
      {-1, 0, 0, 0x000000FF, "-1 is 255"},  {0, 300, 0, 0x00002C00, "300 is 44"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PackColor(c.r, c.g, c.b), c.expected);
  }
}

}  // namespace

// Accepts auto in any case, or a whole number with an optional sign, blanks around it and one
// percent sign. A number outside the range goes to its nearer end, even one too long for an
// integer, while text that is not such a number means auto. So 99 gives the minimum, but 1.5 is
// not rounded and gives auto.
TEST(ScaleSetting, AutoAPercentOrTheNearerEndOfTheRange) {
  struct {
    const char* value;
    int32_t scale;
  } cases[] = {
      {"", kScaleAuto},       // the key absent
      {"auto", kScaleAuto},   {"AUTO", kScaleAuto}, {"Auto", kScaleAuto},
      {"100", 100},           {"150", 150},         {"300", 300},
      {"125%", 125},          {"150 %", 150},       {" 200 ", 200},
      {"+175", 175},          {"99", kMinScale},    {"0", kMinScale},
      {"-150", kMinScale},    {"301", kMaxScale},   {"1000", kMaxScale},
      {"99999999999999999999", kMaxScale},          // no overflow into the range
      {"large", kScaleAuto},  {"1.5", kScaleAuto},  {"150%%", kScaleAuto},
      {"%", kScaleAuto},      {"15 0", kScaleAuto}, {"autox", kScaleAuto},
      {"-", kScaleAuto},      {"2x", kScaleAuto},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("Scale=") + c.value);
    EXPECT_EQ(ScaleSetting(c.value), c.scale);
  }
}
