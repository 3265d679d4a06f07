// The largest picture either DLL takes from a file, in pixels: the bridge's cover decoders
// keep the same number (imaging::kMaxPixels, outside fuzz builds) and the plug-in refuses a
// larger skin bitmap. 2^25 pixels are 96 MiB as 24-bit rows, which a 32-bit host process can
// still hold beside itself.
#pragma once
#include <cstdint>

constexpr uint64_t kMaxPicturePixels = uint64_t(1) << 25;
