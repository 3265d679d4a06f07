// JPEG decoding through libjpeg, into the Image contract of image.h.
#pragma once
#include <cstddef>
#include <cstdint>

#include "image.h"

namespace imaging {

// Decodes a whole JPEG file held in memory. Grey files become 8-bit pictures with the
// 256-level grey ramp as their table; YCbCr and RGB files become 24-bit pictures; CMYK
// (plain or Adobe-inverted) files become 24-bit with red = C*K/255, green = M*K/255,
// blue = Y*K/255 on the stored values. The density is kept as pixels per metre when the
// file gives it in dots per inch or per centimetre, 0 otherwise. False, with `out`
// unchanged, when the bytes are not a decodable JPEG or the picture is too large.
bool DecodeJpeg(const uint8_t* data, size_t size, Image& out);

}  // namespace imaging
