// Plays a scenario to the plug-in loaded from the staged plug-ins folder, as iTunes would,
// with the fake player standing in for iTunes behind the bridge, and takes its pictures.
#pragma once
#include <string>
#include <vector>

#include "canvas.h"
#include "scenario_rules.h"
#include "skin_reading.h"

namespace preview {

struct Picture {
  std::string name;
  std::string caption;
  std::string path;  // where it was written
  canvas::Canvas image;
};

struct Run {
  const scenario::Scenario* scenario = nullptr;
  std::vector<std::vector<uint8_t>> covers;  // per track, empty for no artwork
  SkinSettings settings;
  std::string pluginsFolder;  // ends in a backslash
  std::wstring userSettings;  // the per-user file read after it (--user-settings), or empty
  std::string outFolder;      // ends in a separator
};

// 0 when every picture was taken and written; otherwise a message has been printed and the
// result is the exit code.
int PlayScenario(const Run& run, std::vector<Picture>& pictures);

}  // namespace preview
