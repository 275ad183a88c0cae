// Pixel values of a deep display turned into the GIF writer's indices.
#include <gtest/gtest.h>
// Xlib after gtest.
#include "app/ui/gif_capture.h"

#include <vector>

namespace broma {
namespace {

TEST(PixelIndexer, KnownValuesFirstThenEachNewValueInOrder) {
  const std::vector<unsigned long> known = {0x000000, 0xffe4c4, 0xff0000, 0x00ff00, 0xff0000};
  PixelIndexer ix(known);
  EXPECT_EQ(ix.index(0xff0000), 2);  // a repeated colour keeps its first number
  EXPECT_EQ(ix.index(0x00ff00), 3);
  EXPECT_EQ(ix.index(0x123456), 5);
  EXPECT_EQ(ix.index(0x000000), 0);
  EXPECT_EQ(ix.index(0x654321), 6);
  EXPECT_EQ(ix.index(0x123456), 5);
  EXPECT_EQ(ix.values(),
            (std::vector<unsigned long>{0x000000, 0xffe4c4, 0xff0000, 0x00ff00, 0xff0000, 0x123456, 0x654321}));
}

TEST(PixelIndexer, AFullTableRefusesNewValuesOnly) {
  PixelIndexer ix(std::vector<unsigned long>{7, 8});
  for (unsigned long v = 100; v < 354; ++v) ASSERT_GE(ix.index(v), 0) << v;
  EXPECT_EQ(ix.values().size(), 256u);
  EXPECT_EQ(ix.index(99999), -1);
  EXPECT_EQ(ix.index(8), 1);
  EXPECT_EQ(ix.index(353), 255);
}

}  // namespace
}  // namespace broma
