// Colour conversions the cover pipeline applies between decoding and resampling.
#pragma once
#include <cstddef>
#include <cstdint>

#include "image.h"

namespace imaging {

// True only when the picture has a colour table of at least one entry and every entry i
// has blue, green and red all equal to i: in practice an 8-bit picture with the 256-level
// grey ramp, as grey JPEG and PNG files decode. A 24-bit picture is never grey here.
bool IsGrayScale(const Image& image);

// The same test on a colour table alone, for pictures that are never held whole.
bool IsGreyTable(const RgbQuad* table, size_t entries);

// Every index of a 1-, 4- or 8-bit picture resolved to its colour: the table's entries,
// black past them.
struct IndexColours {
  RgbQuad colours[256];
};
IndexColours ColoursOf(const RgbQuad* table, size_t entries);

// One stored row of a colour-table picture as 24-bit blue, green, red.
void RaiseRowTo24(const uint8_t* row, uint8_t* raised, int32_t width, uint16_t bitsPerPixel,
                  const IndexColours& colours);

// The resolution a picture raised to 24 bits records: 96 dpi.
constexpr int32_t kRaisedPixelsPerMeter = 3780;

// Makes a 1-, 4- or 8-bit picture 24-bit, each pixel taking its table colour; an index
// past the table becomes black. The alpha plane is kept and the resolution set to 3780
// pixels per metre. A 24-bit picture is left alone (true). False, with the picture
// unchanged, when it is not valid or memory for the new pixels runs out.
bool IncreaseBpp24(Image& image);

}  // namespace imaging
