// A row sink that keeps the whole picture: what the row-by-row decoders give when a caller
// asks for an Image.
#pragma once
#include "row_sink.h"

namespace imaging {

// Rows may come in any order. Alpha rows are not kept: no decoder that fills a whole
// picture through here has alpha.
class PictureSink final : public RowSink {
 public:
  Image picture;

  bool Begin(const RowLayout& layout) override;
  uint8_t* RowBuffer(int32_t storedRow) override { return picture.Row(storedRow); }
  uint8_t* AlphaRowBuffer(int32_t) override { return nullptr; }
  bool RowDone(int32_t) override { return true; }
};

}  // namespace imaging
