/*
 * Allocates the kept picture from the layout before rows are written into it, with a palette only
 * at 8 bits or less.
 */
#include "picture_sink.h"

namespace imaging {

bool PictureSink::Begin(const RowLayout& layout) {
  if (!AllocatePicture(picture, layout.width, layout.height, layout.bitsPerPixel)) return false;
  if (layout.bitsPerPixel <= 8 && !picture.palette.Assign(layout.table, layout.tableEntries))
    return false;
  picture.xPixelsPerMeter = layout.xPixelsPerMeter;
  picture.yPixelsPerMeter = layout.yPixelsPerMeter;
  return true;
}

}  // namespace imaging
