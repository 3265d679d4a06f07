// JPEG pictures for the decoder and pipeline tests.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "jpeg_encode.h"

namespace fixture {

using encode::EncodeJpeg;
using encode::JpegKind;
using encode::JpegRequest;

// Samples with smooth gradients and noise, like a photograph (deterministic).
std::vector<uint8_t> PhotoSamples(int width, int height, int channels, uint32_t seed);

// Offset of the SOF marker's height field (the width follows), or 0 when none.
std::size_t FrameSizeOffset(const std::vector<uint8_t>& jpeg);

// Offset of the first scan's Huffman table selectors for its first component (DC table in
// the high nibble, AC in the low one), or 0 when there is no scan.
std::size_t ScanTablesOffset(const std::vector<uint8_t>& jpeg);

}  // namespace fixture
