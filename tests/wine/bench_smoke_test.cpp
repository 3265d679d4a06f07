// The bench itself: the staged folder looks as iTunes' does and both DLLs load from it.
#include <windows.h>

#include <gtest/gtest.h>

#include "host_double.h"

TEST(Bench, RunsAsITunesBesideAPluginsFolder) {
  const char* line = GetCommandLineA();
  EXPECT_NE(strstr(line, "\\iTunes.exe\""), nullptr) << line;
  EXPECT_EQ(line[0], '"') << line;
  DWORD attributes = GetFileAttributesA(hostdouble::PluginsFolder().c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
  for (const char* dll : {"Lyrafen.dll", "Pictavo.dll"}) {
    HMODULE module = LoadLibraryA((hostdouble::PluginsFolder() + dll).c_str());
    EXPECT_NE(module, nullptr) << dll;
    if (module) FreeLibrary(module);
  }
}
