#include "resample.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "buffer_values.h"

namespace {

using imaging::Image;
using imaging::Resample75;
using imaging::RgbQuad;
using imaging_test::Copy;
using imaging_test::SetValues;
using imaging_test::Values;

// A picture whose every channel value comes from `value(column, storedRow, channel)`.
Image Picture24(int width, int height, const std::function<int(int, int, int)>& value) {
  Image image;
  EXPECT_TRUE(imaging::AllocatePicture(image, width, height, 24));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) image.Row(y)[x * 3 + c] = uint8_t(value(x, y, c));
  return image;
}

int At(const Image& image, int x, int y, int c) { return image.Row(y)[x * 3 + c]; }

int IndexAt(const Image& image, int x, int y) {
  const uint8_t* row = image.Row(y);
  switch (image.bitsPerPixel) {
    case 8: return row[x];
    case 4: return (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
    default: return (row[x / 8] >> (7 - x % 8)) & 1;
  }
}

void SetIndexAt(Image& image, int x, int y, int index) {
  uint8_t* row = image.Row(y);
  switch (image.bitsPerPixel) {
    case 8: row[x] = uint8_t(index); break;
    case 4: row[x / 2] = uint8_t(row[x / 2] | index << (x % 2 ? 0 : 4)); break;
    default: row[x / 8] = uint8_t(row[x / 8] | index << (7 - x % 8)); break;
  }
}

std::vector<RgbQuad> Greys(std::initializer_list<int> levels) {
  std::vector<RgbQuad> table;
  for (int v : levels) table.push_back(RgbQuad{uint8_t(v), uint8_t(v), uint8_t(v), 0});
  return table;
}

TEST(Resample75, AreaAveragingOfTwoByTwoBlocksIsTheTruncatedMean) {
  const Image source = Picture24(150, 150, [](int x, int y, int c) {
    return (x * 37 + y * 11 + c * 101 + x * y) % 256;
  });
  Image image = Copy(source);
  ASSERT_TRUE(Resample75(image));
  ASSERT_EQ(image.width, 75);
  ASSERT_EQ(image.height, 75);
  EXPECT_EQ(image.bitsPerPixel, 24);
  EXPECT_EQ(image.xPixelsPerMeter, 3780);
  EXPECT_EQ(image.yPixelsPerMeter, 3780);
  for (int y = 0; y < 75; ++y) {
    for (int x = 0; x < 75; ++x) {
      for (int c = 0; c < 3; ++c) {
        const int sum = At(source, 2 * x, 2 * y, c) + At(source, 2 * x + 1, 2 * y, c) +
                        At(source, 2 * x, 2 * y + 1, c) + At(source, 2 * x + 1, 2 * y + 1, c);
        ASSERT_EQ(At(image, x, y, c), sum / 4) << "x " << x << " y " << y << " c " << c;
      }
    }
  }
}

// 1500 x 150: sx = 20, sy = 2, so each cover pixel is the truncated mean of a 20 x 2 block
// (footprints this wide are summed eight pixels at a time).
TEST(Resample75, AreaAveragingOfWideBlocks) {
  const Image source = Picture24(1500, 150, [](int x, int y, int c) {
    return (x * 53 + y * 17 + c * 91 + x * x / 3) % 256;
  });
  Image image = Copy(source);
  ASSERT_TRUE(Resample75(image));
  for (int y = 0; y < 75; ++y) {
    for (int x = 0; x < 75; ++x) {
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int j = 0; j < 2; ++j)
          for (int i = 0; i < 20; ++i) sum += At(source, 20 * x + i, 2 * y + j, c);
        ASSERT_EQ(At(image, x, y, c), sum / 40) << "x " << x << " y " << y << " c " << c;
      }
    }
  }
}

// 100 x 100: sx = sy = 1.3333334, edges at 0, 1333, 2667, 4000 thousandths, so the first
// three footprints take source columns {0: 1000, 1: 333}, {1: 667, 2: 667},
// {2: 333, 3: 1000}; the divisor is int(1777.7778) = 1777.
TEST(Resample75, AreaAveragingWithFractionalFootprints) {
  // One lit pixel at source (1, 1).
  Image dot = Picture24(100, 100, [](int x, int y, int c) {
    return x == 1 && y == 1 && c == 2 ? 255 : 0;
  });
  ASSERT_TRUE(Resample75(dot));
  struct Case {
    int x, y, red;
  };
  const Case dotCases[] = {
      {0, 0, 15},  // 333 * 333 * 255 / 1000 = 28276 -> / 1777 = 15
      {1, 0, 31},  // 667 * 333 -> 56638 -> 31
      {0, 1, 31},
      {1, 1, 63},  // 667 * 667 -> 113446 -> 63
      {2, 1, 0},
      {2, 2, 0},
  };
  for (const Case& c : dotCases) {
    SCOPED_TRACE("dot at " + std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(At(dot, c.x, c.y, 2), c.red);
    EXPECT_EQ(At(dot, c.x, c.y, 0), 0);
  }

  // Flat white: a footprint of 1333 x 1333 thousandths weighs 1776.889 < 1777 and comes out
  // one level lower; wider ones reach 255. Nothing wraps past 255.
  Image white = Picture24(100, 100, [](int, int, int) { return 255; });
  ASSERT_TRUE(Resample75(white));
  const Case whiteCases[] = {{0, 0, 254}, {1, 0, 255}, {1, 1, 255}, {2, 2, 254}, {74, 74, 254}};
  for (const Case& c : whiteCases) {
    SCOPED_TRACE("white at " + std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(At(white, c.x, c.y, 1), c.red);
  }
}

// 76 x 76: footprints of 1013 or 1014 thousandths a side weigh 1026.169 to 1028.196
// against N = 1026: flat areas stay flat, and 255 does not wrap.
TEST(Resample75, AreaAveragingJustAboveTheSizeStaysFlat) {
  for (int value : {0, 1, 128, 254, 255}) {
    SCOPED_TRACE(value);
    Image image = Picture24(76, 76, [value](int, int, int) { return value; });
    ASSERT_TRUE(Resample75(image));
    for (int y = 0; y < 75; ++y)
      for (int k = 0; k < 75 * 3; ++k) ASSERT_EQ(image.Row(y)[k], value) << y << " " << k;
  }
}

// 150 x 60 colour: larger in one direction only, so bilinear. Along x, sx = 2 exactly:
// column x samples source column 2x alone (an area mean would mix 2x and 2x + 1). Along
// y, sy = 0.8: fy = 0.8, 1.6, ..., blended between rows and truncated.
TEST(Resample75, ColourSmallerInOneDirectionIsBilinear) {
  const Image source = Picture24(150, 60, [](int x, int y, int c) {
    return c == 0 ? (x % 2) * 200 : c == 1 ? 4 * y : 7;
  });
  Image image = Copy(source);
  ASSERT_TRUE(Resample75(image));
  ASSERT_EQ(image.width, 75);
  ASSERT_EQ(image.height, 75);
  EXPECT_EQ(image.xPixelsPerMeter, 3780);
  for (int x = 0; x < 75; ++x) ASSERT_EQ(At(image, x, 3, 0), 0) << "column " << x;
  struct Case {
    int y, green;
  };
  const Case cases[] = {
      {0, 0}, {1, 3},    // 0 + 4 * 0.8
      {2, 6},            // 4 + 4 * 0.6
      {5, 16},           // fy = 4 exactly
      {74, 236},         // fy = 59.2: the next row is clamped to the last one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.y));
    EXPECT_EQ(At(image, 10, c.y, 1), c.green);
    EXPECT_EQ(At(image, 10, c.y, 2), 7);
  }
}

// 50 x 50 enlarged: sx = 0.6666667, so columns 0, 1, 2 sample fx = 0, 0.667, 1.333.
TEST(Resample75, EnlargingBlendsNeighbours) {
  Image image = Picture24(50, 50, [](int x, int, int) { return x * 3; });
  ASSERT_TRUE(Resample75(image));
  EXPECT_EQ(At(image, 0, 20, 0), 0);
  EXPECT_EQ(At(image, 1, 20, 0), 2);    // 0 + 3 * 0.6666667
  EXPECT_EQ(At(image, 2, 20, 0), 4);    // 3 + 3 * 0.3333334
  EXPECT_EQ(At(image, 3, 20, 0), 6);    // fx = 2
  EXPECT_EQ(At(image, 74, 20, 0), 147); // fx = 49.333, next column clamped: 147
}

// Positions are single-precision products: with sx = fl(35 / 75) = 0.46666667, column 15
// samples fl(15 * sx) = 7 exactly (in exact or extended arithmetic 6.9999999, which would
// blend columns 6 and 7 into 199).
TEST(Resample75, PositionsAreSinglePrecision) {
  Image image = Picture24(35, 4, [](int x, int, int) { return x % 2 * 200; });
  ASSERT_TRUE(Resample75(image));
  EXPECT_EQ(At(image, 15, 0, 0), 200);
  // fl(12 * sx) = 5.5999999: 200 + (0 - 200) * 0.5999999 = 80.00002 (exactly: 79.999995).
  EXPECT_EQ(At(image, 12, 0, 0), 80);
}

// A colour-table picture keeps its depth and table; every result is a table index.
// 150 x 150 at sx = sy = 2 samples source pixel (2x, 2y) exactly.
TEST(Resample75, ColourTablePicturesKeepDepthAndIndexes) {
  for (uint16_t bits : {uint16_t(1), uint16_t(4), uint16_t(8)}) {
    SCOPED_TRACE(std::to_string(bits) + " bits");
    const int entries = 1 << bits;
    Image image;
    ASSERT_TRUE(imaging::AllocatePicture(image, 150, 150, bits));
    std::vector<RgbQuad> table;
    for (int i = 0; i < entries; ++i)
      table.push_back(RgbQuad{uint8_t(i * 255 / (entries - 1)), uint8_t(i), 9, 0});
    SetValues(image.palette, table);
    auto index = [entries](int x, int y) { return (x / 2 * 7 + y / 2 * 3) % entries; };
    for (int y = 0; y < 150; ++y)
      for (int x = 0; x < 150; ++x) SetIndexAt(image, x, y, index(x, y));
    ASSERT_TRUE(Resample75(image));
    EXPECT_EQ(image.bitsPerPixel, bits);
    ASSERT_EQ(image.palette.size(), table.size());
    EXPECT_EQ(image.palette[1].blue, table[1].blue);
    for (int y = 0; y < 75; ++y)
      for (int x = 0; x < 75; ++x)
        ASSERT_EQ(IndexAt(image, x, y), index(2 * x, 2 * y)) << "x " << x << " y " << y;
  }
}

// 8-bit grey-levels table, 150 x 60: stored row 2 blends rows 1 (level 20) and 2 (level
// 70) at 0.6 into 50, equally far from entries 1 (60) and 2 (40): the first one wins.
// Index 5 repeats entry 1's colour: an equal colour also goes to the first entry.
TEST(Resample75, NearestTableEntryFirstOnTies) {
  Image image;
  ASSERT_TRUE(imaging::AllocatePicture(image, 150, 60, 8));
  SetValues(image.palette, Greys({200, 60, 40, 20, 70, 60}));
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 150; ++x) image.Row(y)[x] = uint8_t(y == 1 ? 3 : y == 2 ? 4 : 5);
  ASSERT_TRUE(Resample75(image));
  for (int x = 0; x < 75; ++x) {
    ASSERT_EQ(image.Row(2)[x], 1) << "column " << x;
    ASSERT_EQ(image.Row(40)[x], 1) << "column " << x;
  }
}

TEST(Resample75, IndexesPastTheTableReadAsBlack) {
  Image image;
  ASSERT_TRUE(imaging::AllocatePicture(image, 30, 30, 8));
  SetValues(image.palette, Greys({255, 0}));
  for (uint8_t& index : image.pixels) index = 200;
  ASSERT_TRUE(Resample75(image));
  for (int x = 0; x < 75; ++x) ASSERT_EQ(image.Row(30)[x], 1);
}

TEST(Resample75, AlphaTakesTheNearestNeighbour) {
  Image image = Picture24(100, 100, [](int, int, int) { return 0; });
  ASSERT_TRUE(image.alpha.Allocate(100 * 100));
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) image.alpha[size_t(y) * 100 + x] = uint8_t(x + 100 * (y % 2));
  ASSERT_TRUE(Resample75(image));
  ASSERT_EQ(image.alpha.size(), 75u * 75u);
  // floor(x * 1.3333334): 0, 1, 2, 4, ..., 98; rows likewise (row 1 -> 1, row 3 -> 4).
  struct Case {
    int x, y, alpha;
  };
  const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, 0, 4}, {74, 0, 98},
                        {0, 1, 100}, {1, 1, 101}, {3, 3, 4}, {2, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(image.alpha[size_t(c.y) * 75 + c.x], c.alpha);
  }
}

TEST(Resample75, SameSizeIsLeftUntouched) {
  Image image = Picture24(75, 75, [](int x, int y, int c) { return x + y + c; });
  image.xPixelsPerMeter = 1234;
  image.yPixelsPerMeter = 99;
  SetValues(image.alpha, std::vector<uint8_t>(75 * 75, 5));
  const Image before = Copy(image);
  ASSERT_TRUE(Resample75(image));
  EXPECT_EQ(Values(image.pixels), Values(before.pixels));
  EXPECT_EQ(Values(image.alpha), Values(before.alpha));
  EXPECT_EQ(image.xPixelsPerMeter, 1234);
  EXPECT_EQ(image.yPixelsPerMeter, 99);
}

TEST(Resample75, AnEmptyPictureIsRefused) {
  Image image;
  EXPECT_FALSE(Resample75(image));
  EXPECT_FALSE(image.IsValid());
}

// The pipeline feeds a JPEG's rows top scanline first, that is in decreasing stored order:
// every method gives the same picture whichever way the rows come, also out of order
// (even rows first, then odd ones, which keeps many destination rows open at once).
TEST(Resample75, RowOrderDoesNotMatter) {
  struct Case {
    const char* name;
    int width, height;
  };
  const Case cases[] = {{"area", 211, 97}, {"bilinear", 60, 300}, {"copy", 75, 75}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image source = Picture24(c.width, c.height, [](int x, int y, int ch) {
      return (x * 13 + y * 29 + ch * 71 + x * y / 7) % 256;
    });
    ASSERT_TRUE(source.alpha.Allocate(size_t(c.width) * c.height));
    for (size_t i = 0; i < source.alpha.size(); ++i) source.alpha[i] = uint8_t(i * 7);
    imaging::ResampleSource shape;
    shape.width = source.width;
    shape.height = source.height;
    shape.bitsPerPixel = 24;
    shape.hasAlpha = true;
    Image results[3];
    for (int order = 0; order < 3; ++order) {
      imaging::ResampleStream stream;
      ASSERT_TRUE(imaging::BeginResample75(stream, shape));
      for (int k = 0; k < source.height; ++k) {
        const int half = (source.height + 1) / 2;
        const int row = order == 0   ? k
                        : order == 1 ? source.height - 1 - k
                                     : (k < half ? 2 * k : 2 * (k - half) + 1);
        ASSERT_TRUE(imaging::FeedResample75Row(stream, row, source.Row(row),
                                               source.alpha.data() + size_t(row) * source.width));
      }
      imaging::FinishResample75(stream, results[order]);
    }
    Image whole = Copy(source);
    ASSERT_TRUE(Resample75(whole));
    for (int order = 0; order < 3; ++order) {
      SCOPED_TRACE(order == 0 ? "increasing" : order == 1 ? "decreasing" : "even, then odd");
      EXPECT_EQ(Values(results[order].pixels), Values(whole.pixels));
      EXPECT_EQ(Values(results[order].alpha), Values(whole.alpha));
    }
  }
}

}  // namespace
