// The log for "Nothing happens?" through the real DLL: each start writes who started (version,
// build, the registration the host took), the two settings files and what was refused, in
// %LOCALAPPDATA%\Lyrafen\Lyrafen.log; the file stays within 64 KB by dropping its older half;
// a log that cannot be written does not stop the plug-in.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "host_double.h"
#include "window_probe.h"

namespace {

constexpr char kPopupClass[] = "LyrafenClass";

std::string LocalAppData() {
  char folder[MAX_PATH] = {};
  GetEnvironmentVariableA("LOCALAPPDATA", folder, MAX_PATH);
  return folder;
}
std::string LogFolder() { return LocalAppData() + "\\Lyrafen"; }
std::string LogFile() { return LogFolder() + "\\Lyrafen.log"; }
std::string UserFile() {
  char folder[MAX_PATH] = {};
  GetEnvironmentVariableA("APPDATA", folder, MAX_PATH);
  return std::string(folder) + "\\Lyrafen\\Lyrafen.ini";
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

class StartLog : public testing::Test {
 protected:
  void SetUp() override {
    DeleteFileA(LogFile().c_str());
    RemoveDirectoryA(LogFolder().c_str());
    DeleteFileA(LogFolder().c_str());
  }
  void TearDown() override {
    Stop();
    hostdouble::RemoveSettings();
    SetFileAttributesA(UserFile().c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(UserFile().c_str());
    SetUp();
  }
  void Start(hostdouble::Protocol protocol) {
    ASSERT_TRUE(host.StartIn(protocol));
    ASSERT_NE(hostdouble::FindWindowOfClass(kPopupClass), nullptr);
    hostdouble::Flush();
  }
  void Stop() {
    if (host.handler && host.reference) host.HandlerCleanup();
    host.Unload();
  }
  hostdouble::Host host;
};

TEST_F(StartLog, EachStartTellsTheProtocolTheBuildTheVersionAndTheFiles) {
  ASSERT_TRUE(hostdouble::WriteSettings("[General]\r\nskin=blue\r\n[blue]\r\nBgImage=none.bmp\r\n"));
  for (hostdouble::Protocol protocol : hostdouble::BuildProtocols()) {
    SCOPED_TRACE(hostdouble::NameOf(protocol));
    DeleteFileA(LogFile().c_str());
    Start(protocol);
    const std::string log = hostdouble::ReadWholeFile(LogFile());
    const bool classic = protocol == hostdouble::Protocol::kClassic;
    const std::string build = sizeof(void*) == 8 ? "win64" : "win32";
    const std::string expected[] = {
        "Lyrafen " LYRAFEN_TEST_VERSION " (" + build + ") started; the host took the " +
            (classic ? "classic registration \"rvis\"" : "current registration 'regv'"),
        "Shipped settings read: " + hostdouble::PluginsFolder() + "Lyrafen.ini",
        "Your settings not there: " + UserFile(),
        "Skin [blue] picture " + hostdouble::PluginsFolder() + "none.bmp not there",
        "Show hotkey: none",
    };
    size_t at = 0;
    for (const std::string& line : expected) {
      size_t found = log.find(line, at);
      EXPECT_NE(found, std::string::npos) << "\"" << line << "\", in order, in:\n" << log;
      if (found != std::string::npos) at = found;
    }
    // Stamped lines, each ending in CR LF.
    EXPECT_EQ(log.substr(4, 1), "-");
    EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
    EXPECT_EQ(Count(log, "\r\n"), Count(log, "\n"));
    Stop();
  }
  // A second start adds its own account to the first.
  DeleteFileA(LogFile().c_str());
  Start(hostdouble::BuildProtocols().front());
  Stop();
  Start(hostdouble::BuildProtocols().front());
  EXPECT_EQ(Count(hostdouble::ReadWholeFile(LogFile()), ") started;"), 2u);
}

TEST_F(StartLog, WhatWasRefusedIsSaidWithTheFilesName) {
  // The per-user file past the 1 MB a settings file may have, a skin section in neither
  // file, and a skin picture that is no bitmap.
  ASSERT_TRUE(hostdouble::WriteSettings("[General]\r\nskin=missing\r\n"));
  CreateDirectoryA((UserFile().substr(0, UserFile().rfind('\\'))).c_str(), nullptr);
  ASSERT_TRUE(hostdouble::WriteTextFile(UserFile(), std::string(1100 * 1024, ';')));
  ASSERT_TRUE(hostdouble::WriteTextFile(hostdouble::PluginsFolder() + "bg.bmp", "not a bitmap"));
  Start(hostdouble::BuildProtocols().front());
  const std::string log = hostdouble::ReadWholeFile(LogFile());
  for (const std::string& line :
       {"Your settings refused: " + UserFile() + " is larger than 1024 KB",
        std::string("Skin section [missing] is in neither settings file"),
        "Skin [missing] picture " + hostdouble::PluginsFolder() + "bg.bmp refused: not a BMP file"})
    EXPECT_NE(log.find(line), std::string::npos) << line << " in:\n" << log;
  DeleteFileA((hostdouble::PluginsFolder() + "bg.bmp").c_str());
}

// A full log loses its older half, at a line boundary, and the new account follows the
// newer half.
TEST_F(StartLog, TheLogStaysWithin64KBAndKeepsItsNewerHalf) {
  ASSERT_TRUE(hostdouble::WriteSettings("[General]\r\n"));
  CreateDirectoryA(LogFolder().c_str(), nullptr);
  std::string old;
  char line[64];
  for (int n = 0; old.size() < 65536 - 64; ++n) {
    snprintf(line, sizeof line, "2026-01-01 00:00:00  an older line, number %05d\r\n", n);
    old += line;
  }
  const size_t oldLines = Count(old, "\r\n");
  ASSERT_TRUE(hostdouble::WriteTextFile(LogFile(), old));
  Start(hostdouble::BuildProtocols().front());
  const std::string log = hostdouble::ReadWholeFile(LogFile());
  EXPECT_LE(log.size(), 65536u);
  EXPECT_EQ(log.find("number 00000"), std::string::npos) << "the oldest line went";
  snprintf(line, sizeof line, "number %05d\r\n", int(oldLines - 1));
  EXPECT_NE(log.find(line), std::string::npos) << "the newest old line stayed";
  // About half of the old lines are left, whole: the kept part starts at a line's start.
  EXPECT_EQ(log.substr(0, 20), "2026-01-01 00:00:00 ");
  const size_t kept = Count(log, "an older line");
  EXPECT_GE(kept, oldLines / 2 - 1);
  EXPECT_LE(kept, oldLines / 2 + 1);
  EXPECT_GT(log.find(") started;"), log.rfind("an older line")) << "the account comes last";
}

// The folder cannot be made (a file holds its name): the plug-in starts as ever.
TEST_F(StartLog, ALogThatCannotBeWrittenDoesNotStopThePlugin) {
  ASSERT_TRUE(hostdouble::WriteSettings("[General]\r\nStayVisible=0\r\nOnOffAnimationSteps=0\r\n"));
  ASSERT_TRUE(hostdouble::WriteTextFile(LogFolder(), "in the way"));
  Start(hostdouble::BuildProtocols().front());
  HWND popup = hostdouble::FindWindowOfClass(kPopupClass);
  host::TrackRecord track = hostdouble::MakeTrack("Song", "Singer", "Album");
  ASSERT_EQ(host.Play(&track), 0);
  hostdouble::Flush();
  EXPECT_TRUE(IsWindowVisible(popup)) << "a play still shows the popup";
  EXPECT_EQ(hostdouble::ReadWholeFile(LogFolder()), "in the way");
}

// Nothing but the log is written outside the user's own settings file: a play and a track
// change add nothing to it.
TEST_F(StartLog, APlayWritesNothing) {
  ASSERT_TRUE(hostdouble::WriteSettings("[General]\r\n"));
  Start(hostdouble::BuildProtocols().front());
  const std::string atStart = hostdouble::ReadWholeFile(LogFile());
  ASSERT_FALSE(atStart.empty());
  host::TrackRecord track = hostdouble::MakeTrack("Song", "Singer", "Album");
  for (int n = 0; n < 3; ++n) {
    ASSERT_EQ(host.Play(&track), 0);
    ASSERT_EQ(host.TrackChange(&track), 0);
  }
  hostdouble::Flush();
  EXPECT_EQ(hostdouble::ReadWholeFile(LogFile()), atStart);
}

}  // namespace
