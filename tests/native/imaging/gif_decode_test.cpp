#include "gif_decode.h"

#include <gtest/gtest.h>

#include <string>

#include "gif_builder.h"
#include "image_probe.h"

namespace {

using imaging::DecodeGif;
using imaging::Image;
using imaging_test::BuildGif;
using imaging_test::CodeWriter;
using imaging_test::GifSpec;
using imaging_test::IndexAt;

bool Decode(const std::vector<uint8_t>& file, Image& out) {
  return DecodeGif(file.data(), file.size(), out);
}

void ExpectIndexes(const Image& image, const std::vector<uint8_t>& displayOrder) {
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      ASSERT_EQ(IndexAt(image, x, y), displayOrder[size_t(y) * image.width + x])
          << "x " << x << " y " << y;
}

TEST(GifDecode, GlobalTablePictureAtTheSmallestDepthThatHoldsTheTable) {
  struct Case {
    int entries;
    uint16_t depth;
  };
  const Case cases[] = {{2, 1}, {4, 4}, {8, 4}, {16, 4}, {32, 8}, {128, 8}, {256, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE("entries " + std::to_string(c.entries));
    GifSpec layout;
    layout.width = 5;
    layout.height = 3;
    layout.globalEntries = c.entries;
    for (int i = 0; i < 15; ++i) layout.pixels.push_back(uint8_t((i * 7) % c.entries));
    Image image;
    ASSERT_TRUE(Decode(BuildGif(layout), image));
    EXPECT_EQ(image.width, 5);
    EXPECT_EQ(image.height, 3);
    EXPECT_EQ(image.bitsPerPixel, c.depth);
    ASSERT_EQ(image.palette.size(), size_t(c.entries));
    const imaging::RgbQuad last = image.palette.back();
    EXPECT_EQ(last.red, c.entries - 1);  // the file's RGB order becomes BGR
    EXPECT_EQ(last.green, 255 - (c.entries - 1));
    EXPECT_EQ(last.blue, 7);
    EXPECT_EQ(last.reserved, 0);
    ExpectIndexes(image, layout.pixels);
    EXPECT_EQ(image.xPixelsPerMeter, 0);
  }
}

TEST(GifDecode, LocalTableTakesPrecedence) {
  GifSpec layout;
  layout.width = 2;
  layout.globalEntries = 256;
  layout.localEntries = 8;
  layout.pixels = {3, 7};
  Image image;
  ASSERT_TRUE(Decode(BuildGif(layout), image));
  EXPECT_EQ(image.bitsPerPixel, 4);
  ASSERT_EQ(image.palette.size(), 8u);
  EXPECT_EQ(image.palette[3].red, 100);
  EXPECT_EQ(image.palette[3].green, 3);
  ExpectIndexes(image, layout.pixels);

  layout.globalEntries = 0;  // a local table alone is enough
  ASSERT_TRUE(Decode(BuildGif(layout), image));
  EXPECT_EQ(image.palette.size(), 8u);
}

TEST(GifDecode, InterlacedRowsGoToTheirPlaces) {
  for (uint16_t height : {1, 2, 3, 5, 8, 9, 17}) {
    SCOPED_TRACE("height " + std::to_string(height));
    GifSpec layout;
    layout.width = 2;
    layout.height = height;
    layout.globalEntries = 32;
    layout.interlaced = true;
    for (int y = 0; y < height; ++y)
      layout.pixels.insert(layout.pixels.end(), {uint8_t(y), uint8_t(31 - y)});
    Image image;
    ASSERT_TRUE(Decode(BuildGif(layout), image));
    ExpectIndexes(image, layout.pixels);
  }
}

TEST(GifDecode, CodesGrowToTwelveBitsAndTheTableClears) {
  // 160 x 120 of noisy indexes: thousands of codes, every code size, several table resets.
  GifSpec layout;
  layout.width = 160;
  layout.height = 120;
  layout.globalEntries = 256;
  uint32_t state = 12345;
  for (int i = 0; i < 160 * 120; ++i) {
    state = state * 1103515245 + 12345;
    layout.pixels.push_back(i % 50 < 20 ? uint8_t(i / 50) : uint8_t(state >> 24));
  }
  Image image;
  ASSERT_TRUE(Decode(BuildGif(layout), image));
  ExpectIndexes(image, layout.pixels);
}

TEST(GifDecode, CodeForTheStringNotYetInTheTable) {
  // min code size 2: clear 4, end 5; "1", then 6 (= next free) means "1 1".
  CodeWriter codes;
  for (int code : {4, 1, 6, 5}) codes.Put(code, 3);
  GifSpec layout;
  layout.width = 3;
  layout.lzw = codes.Finish();
  Image image;
  ASSERT_TRUE(Decode(BuildGif(layout), image));
  ExpectIndexes(image, {1, 1, 1});
}

TEST(GifDecode, ExtensionsAreSkippedAndTheTransparentIndexKeepsItsColour) {
  GifSpec layout;
  layout.width = 2;
  layout.extensions = {
      0x21, 0xF9, 4, 0x01, 0, 0, 2, 0,                 // graphic control: index 2 transparent
      0x21, 0xFE, 3, 'h', 'i', '!', 2, 'x', 'y', 0,    // comment in two sub-blocks
      0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0,
  };
  layout.pixels = {2, 1};
  Image image;
  ASSERT_TRUE(Decode(BuildGif(layout), image));
  ExpectIndexes(image, {2, 1});
  EXPECT_EQ(image.palette[2].red, 2);
  EXPECT_EQ(image.palette[2].green, 253);
  EXPECT_TRUE(image.alpha.empty());
}

TEST(GifDecode, FirstImageAtItsOwnSizeWhateverTheScreen) {
  GifSpec layout;
  layout.signature = "GIF87a";
  layout.screenWidth = 100;
  layout.screenHeight = 80;
  layout.left = 30;
  layout.top = 20;
  layout.width = 3;
  layout.height = 2;
  layout.pixels = {0, 1, 2, 3, 2, 1};
  layout.trailer = false;
  std::vector<uint8_t> file = BuildGif(layout);
  // A second image after the first is not looked at, however broken.
  file.insert(file.end(), {0x2C, 0, 0, 0, 0, 9, 9, 9, 9, 0, 2, 1, 0xFF, 0, 0x3B});
  Image image;
  ASSERT_TRUE(Decode(file, image));
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 2);
  ExpectIndexes(image, layout.pixels);
}

struct RejectCase {
  std::string name;
  std::vector<uint8_t> file;
};

std::vector<RejectCase> RejectCases() {
  std::vector<RejectCase> cases;
  GifSpec ok;
  ok.width = 4;
  ok.height = 3;
  ok.pixels = {0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 1, 1};
  const std::vector<uint8_t> good = BuildGif(ok);
  // Header, screen, table, descriptor, code size, block length, codes.
  for (size_t cut : {size_t(0), size_t(6), size_t(12), size_t(16), size_t(22), size_t(26),
                     size_t(29), size_t(35), size_t(36), size_t(37), size_t(39)}) {
    cases.push_back({"truncated at " + std::to_string(cut),
                     std::vector<uint8_t>(good.begin(), good.begin() + cut)});
  }
  auto with = [&](const char* name, auto change) {
    GifSpec s = ok;
    change(s);
    cases.push_back({name, BuildGif(s)});
  };
  auto codes = [](std::initializer_list<int> list) {
    CodeWriter w;
    for (int c : list) w.Put(c, 3);
    return w.Finish();
  };
  with("not a GIF", [](GifSpec& s) { s.signature = "GIF88a"; });
  with("60000 x 60000", [](GifSpec& s) { s.width = 60000; s.height = 60000; s.pixels = {0}; });
  with("zero width", [](GifSpec& s) { s.width = 0; s.pixels.clear(); });
  with("zero height", [](GifSpec& s) { s.height = 0; s.pixels.clear(); });
  with("no colour table", [](GifSpec& s) { s.globalEntries = 0; });
  with("code size 0", [](GifSpec& s) { s.lzw = {0}; s.minCodeSize = -1; });
  with("code size 9", [](GifSpec& s) { s.minCodeSize = 9; });
  with("code above the next free code", [&](GifSpec& s) { s.lzw = codes({4, 1, 7, 5}); });
  with("next free code with nothing before", [&](GifSpec& s) { s.lzw = codes({4, 6, 5}); });
  with("end code before the last pixel", [&](GifSpec& s) { s.lzw = codes({4, 1, 2, 5}); });
  with("index past the table", [](GifSpec& s) {
    s.minCodeSize = 4;  // literals up to 15 against a 4-entry table
    s.pixels[5] = 9;
  });
  cases.push_back({"trailer before any image",
                   {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B}});
  cases.push_back({"unknown block", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x42}});
  cases.push_back({"extension cut short",
                   {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x21, 0xFE, 9, 'a'}});
  return cases;
}

TEST(GifDecode, RejectsBrokenAndHostileFilesLeavingTheImageUnchanged) {
  for (const RejectCase& c : RejectCases()) {
    SCOPED_TRACE(c.name);
    Image image;
    image.width = 7;
    image.pixels = {42};
    EXPECT_FALSE(Decode(c.file, image));
    EXPECT_EQ(image.width, 7);
    EXPECT_EQ(image.pixels, std::vector<uint8_t>{42});
  }
}

}  // namespace
