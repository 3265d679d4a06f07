/*
 * Pins down what the buffer layer promises: size arithmetic that detects overflow, requests that
 * leave the old values alone when refused, zero-filled growth, and moves that hand over the
 * storage. SetValues fills a buffer and Values reads it back for comparison. The last test covers
 * a single heap object and the moment its destructor runs.
 */
#include "buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "buffer_values.h"

namespace {

using imaging::Buffer;
using imaging::RgbQuad;
using imaging_test::SetValues;
using imaging_test::Values;

TEST(MultiplySizes, OnlyProductsThatFitASizeT) {
  struct Case {
    size_t a, b;
    bool fits;
  };
  // The refused products wrap to small numbers that would look like valid sizes: (SIZE_MAX / 3 +
  // 1) * 3 wraps to 2, and the last pair, each half the width of a size_t, wraps to 0.
  const Case cases[] = {
      {0, SIZE_MAX, true},
      {1, SIZE_MAX, true},
      {2, SIZE_MAX / 2, true},
      {2, SIZE_MAX / 2 + 1, false},
      {SIZE_MAX / 3 + 1, 3, false},
      {size_t(1) << (4 * sizeof(size_t)), size_t(1) << (4 * sizeof(size_t)), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " x " + std::to_string(c.b));
    // Starts at a value no fitting case yields, so the 0 expected from the first case must really
    // be written.
    size_t product = 7;
    EXPECT_EQ(imaging::MultiplySizes(c.a, c.b, product), c.fits);
    if (c.fits) {
      EXPECT_EQ(product, c.a * c.b);
    }
  }
}

// A request whose byte size does not fit a size_t is refused before anything is asked of
// the heap, and the values held stay as they were.
TEST(Buffer, ASizeThatOverflowsIsRefusedAndTheValuesStay) {
  Buffer<uint16_t> halves;
  SetValues(halves, {1, 2, 3});
  // At 2 bytes a value this count wraps to exactly 0 bytes, which an unchecked multiplication
  // would pass on as an empty request.
  EXPECT_FALSE(halves.Allocate(SIZE_MAX / 2 + 1));
  EXPECT_FALSE(halves.Resize(SIZE_MAX / 2 + 1));
  EXPECT_EQ(Values(halves), (std::vector<uint16_t>{1, 2, 3}));

  Buffer<RgbQuad> table;
  ASSERT_TRUE(table.Allocate(2));
  table[1].red = 9;
  EXPECT_FALSE(table.Allocate(SIZE_MAX / 4 + 1));
  // The source holds just two entries, so the refusal has to come before anything is copied.
  EXPECT_FALSE(table.Assign(table.data(), SIZE_MAX / 4 + 1));
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[1].red, 9);
}

TEST(Buffer, AllocateGivesZerosInPlaceOfTheValues) {
  Buffer<uint32_t> values;
  SetValues(values, {5, 6});
  ASSERT_TRUE(values.Allocate(4));
  EXPECT_EQ(Values(values), (std::vector<uint32_t>{0, 0, 0, 0}));
  ASSERT_TRUE(values.Allocate(0));
  EXPECT_TRUE(values.empty());
  EXPECT_EQ(values.data(), nullptr);
}

TEST(Buffer, ResizeKeepsTheValuesAndZerosTheNewOnes) {
  Buffer<uint8_t> bytes;
  SetValues(bytes, {7, 8, 9});
  ASSERT_TRUE(bytes.Resize(5));
  EXPECT_EQ(Values(bytes), (std::vector<uint8_t>{7, 8, 9, 0, 0}));
  ASSERT_TRUE(bytes.Resize(2));
  EXPECT_EQ(Values(bytes), (std::vector<uint8_t>{7, 8}));
  bytes.Truncate(4);  // never grows
  EXPECT_EQ(Values(bytes), (std::vector<uint8_t>{7, 8}));
}

TEST(Buffer, MovingHandsTheValuesOver) {
  Buffer<uint8_t> from;
  SetValues(from, {1, 2});
  const uint8_t* held = from.data();
  Buffer<uint8_t> to(static_cast<Buffer<uint8_t>&&>(from));
  EXPECT_TRUE(from.empty());
  // The same address shows that the storage itself changed hands and was not copied.
  EXPECT_EQ(to.data(), held);
  Buffer<uint8_t> other;
  SetValues(other, {3});
  other = static_cast<Buffer<uint8_t>&&>(to);
  EXPECT_TRUE(to.empty());
  EXPECT_EQ(Values(other), (std::vector<uint8_t>{1, 2}));
}

struct Counted {
  int value;
  int* destroyed;
  // Counts through a pointer that is null after Make, so a test must set destroyed before the
  // holder goes out of scope.
  ~Counted() { ++*destroyed; }
};

TEST(HeapObject, MadeValueInitialisedAndDestroyedWithItsHolder) {
  int destroyed = 0;
  {
    imaging::HeapObject<Counted> object;
    ASSERT_TRUE(object.Make());
    EXPECT_EQ(object->value, 0);
    object->destroyed = &destroyed;
  }
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
