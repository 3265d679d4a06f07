// The demo's sample set: five tracks with covers of different kinds (a large JPEG, a PNG
// with transparency, a grey-scale JPEG, none, a BMP beside a long title), a sixth whose
// title is Japanese, its artist Cyrillic and its album Greek, and the scenario that plays
// them, presses every button, holds the popup under the pointer, opens the settings dialog
// and takes the pictures.
#pragma once
#include <string>

namespace samples {

constexpr char kScenarioName[] = "demo.scenario";

// Writes <folder>/demo.scenario and <folder>/covers/...; `folder` ends in a separator and
// exists. False when a file could not be written.
bool WriteSampleSet(const std::string& folder);

}  // namespace samples
