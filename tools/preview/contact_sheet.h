// One picture that shows a whole scenario at a glance: every screenshot and visualizer frame
// in a grid, in the order taken, each with its number, name and caption.
#pragma once
#include <string>
#include <vector>

#include "scenario_run.h"

namespace preview {

bool WriteContactSheet(const std::vector<Picture>& pictures, const std::string& title,
                       const std::string& path);

}  // namespace preview
