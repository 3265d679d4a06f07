// One picture that shows a whole scenario at a glance: every screenshot, visualizer and
// dialog picture in a grid, in the order taken, each with its number, name and caption; a
// picture larger than the others (the settings dialog's) spans several cells.
#pragma once
#include <string>
#include <vector>

#include "scenario_run.h"

namespace preview {

bool WriteContactSheet(const std::vector<Picture>& pictures, const std::string& title,
                       const std::string& path);

}  // namespace preview
