// Row-by-row reading of the PNG files whose rows the PNG decoder keeps as libpng gives
// them: non-interlaced grey or RGB of 8 or 16 bits a sample without tRNS transparency, and
// 8-bit RGBA. Their rows arrive exactly as DecodePng stores them (16-bit samples cut to
// the high byte; grey with the grey ramp as table; blue, green, red; RGBA's alpha as an alpha
// row), top row first: stored row height - 1 down to 0.
#pragma once
#include <cstdint>
#include <cstdio>

#include "row_sink.h"

namespace imaging {

// kUnsupported for every other kind of PNG, before the sink begins: the caller then
// decodes the whole picture. Otherwise refused as DecodePng refuses, and kOutOfMemory when
// the sink refuses. `bytesRead` counts what was read from the file, up to where the
// decoding stopped.
DecodeStatus DecodePngFileRows(FILE* file, RowSink& sink, uint64_t& bytesRead);

}  // namespace imaging
