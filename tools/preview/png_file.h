// PNG files of 8-bit RGBA pixels, row by row from the top, through libpng's simplified API.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pngfile {

// Writes `width` x `height` pixels, 4 bytes each (red, green, blue, alpha); with `keepAlpha`
// false the alpha bytes are left out of the file.
bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba,
              bool keepAlpha);

// Reads any PNG as RGBA. False, with the outputs unchanged, when the file cannot be read.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba);

}  // namespace pngfile
