// Colour conversions the cover pipeline applies between decoding and resampling.
#pragma once
#include "image.h"

namespace imaging {

// True only when the picture has a colour table of at least one entry and every entry i
// has blue, green and red all equal to i: in practice an 8-bit picture with the 256-level
// grey ramp, as grey JPEG and PNG files decode. A 24-bit picture is never grey here.
bool IsGrayScale(const Image& image);

// Makes a 1-, 4- or 8-bit picture 24-bit, each pixel taking its table colour; an index
// past the table becomes black. The alpha plane is kept and the resolution set to 3780
// pixels per metre. A 24-bit picture is left alone (true). False, with the picture
// unchanged, when it is not valid or memory for the new pixels runs out.
bool IncreaseBpp24(Image& image);

}  // namespace imaging
