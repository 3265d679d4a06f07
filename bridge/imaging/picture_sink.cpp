#include "picture_sink.h"

#include <new>

namespace imaging {

bool PictureSink::Begin(const RowLayout& layout) {
  if (!AllocatePicture(picture, layout.width, layout.height, layout.bitsPerPixel)) return false;
  if (layout.bitsPerPixel <= 8) {
    try {
      picture.palette.assign(layout.table, layout.table + layout.tableEntries);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  picture.xPixelsPerMeter = layout.xPixelsPerMeter;
  picture.yPixelsPerMeter = layout.yPixelsPerMeter;
  return true;
}

}  // namespace imaging
