// The demo's sample covers, drawn by code so that no picture is downloaded: each shows one
// kind of file the cover pipeline meets.
#pragma once
#include <string>

#include "canvas.h"

namespace samples {

canvas::Canvas HarbourLights(int size);    // a dusk harbour: for a large colour JPEG
canvas::Canvas PaperSatellites(int size);  // a record on transparent ground: for an RGBA PNG
canvas::Canvas SilverGelatin(int size);    // grey rings and light: for a grey-scale JPEG
canvas::Canvas LongTitle(int size);        // bold stripes: for a 24-bit BMP
canvas::Canvas Lighthouse(int size);       // a lighthouse at dawn: beside titles in other scripts

bool WriteJpeg(const canvas::Canvas& c, const std::string& path, bool grey, int quality);

}  // namespace samples
