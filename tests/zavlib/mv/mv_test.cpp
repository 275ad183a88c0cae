/*
 * Checks byte-order swaps, integers stored in byte fields, and the conversion of VAX floats to
 * IEEE. Source and destination are passed as spans, often over the same buffer, so working in
 * place is tested along with the limits at the buffer ends. The field functions report through a
 * status argument, while the float conversion returns how many words it finished and prints its
 * messages to stderr.
 */
#include "zavlib/mv/mv.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <vector>

#include "support/test_util.h"

namespace broma {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A view without a copy: in(b) and out(b) cover the same bytes, which is how a call is made to
// work in place. The vector must not be resized meanwhile.
std::span<const std::byte> in(const Bytes& b) { return std::as_bytes(std::span(b)); }
std::span<std::byte> out(Bytes& b) { return std::as_writable_bytes(std::span(b)); }

TEST(MvSwap, WordPermutationsInPlace) {
  using Swap = int (*)(int, std::span<const std::byte>, std::span<std::byte>);
  const struct {
    const char* name;
    Swap fn;
    Bytes want;
  } cases[] = {
      {"swp4", mv_swp4_, {4, 3, 2, 1, 8, 7, 6, 5}},
      {"swp2", mv_swp2_, {2, 1, 4, 3, 6, 5, 8, 7}},
      {"sw42", mv_sw42_, {3, 4, 1, 2, 7, 8, 5, 6}},
  };
  for (const auto& c : cases) {
    Bytes b{1, 2, 3, 4, 5, 6, 7, 8};
    // The count is in four-byte words for the two-byte swap as well: 2 covers the eight bytes.
    EXPECT_EQ(c.fn(2, in(b), out(b)), 0) << c.name;
    EXPECT_EQ(b, c.want) << c.name;
    // Each permutation is its own inverse, so a second pass must bring back the start.
    c.fn(2, in(b), out(b));
    EXPECT_EQ(b, (Bytes{1, 2, 3, 4, 5, 6, 7, 8})) << c.name << " twice restores";
  }
}

TEST(MvSwap, NeverPassesTheBuffers) {
  Bytes src{1, 2, 3, 4, 5, 6, 7, 8}, dst(6, 0);
  // Five words are asked for, but the six-byte destination has room for one whole word; its last
  // two bytes stay as they were.
  mv_swp4_(5, in(src), out(dst));
  EXPECT_EQ(dst, (Bytes{4, 3, 2, 1, 0, 0}));
  Bytes same{1, 2, 3, 4, 5, 6};  // in place too
  mv_swp4_(5, in(same), out(same));
  EXPECT_EQ(same, (Bytes{4, 3, 2, 1, 5, 6}));
}

TEST(MvBtoi, BigEndianFields) {
  // With neg set, the top bit is a sign and the rest a magnitude, not two's complement: 0x8102
  // reads as 33026 without it and as -0x0102 = -258 with it. Four bytes of 0xFF without neg fill
  // the int and give -1.
  const Bytes b{0x00, 0x81, 0x02, 0xFF, 0xFF, 0xFF, 0xFF};
  const struct {
    int istart, nbytes;
    bool neg;
    int want;
  } cases[] = {
      {1, 2, false, 33026}, {1, 2, true, -258}, {1, 1, true, -1},  {2, 1, false, 2},
      {0, 3, false, 0x8102}, {3, 4, false, -1}, {3, 4, true, -0x7FFFFFFF},
  };
  for (const auto& c : cases) {
    int v = 99, iret = 99;
    mv_btoi_(in(b), c.istart, c.nbytes, c.neg, v, iret);
    EXPECT_EQ(v, c.want) << c.istart << "/" << c.nbytes << "/" << c.neg;
    EXPECT_EQ(iret, 0);
  }
}

TEST(MvItob, SignAndMagnitude) {
  // The reverse of the reading above: 258 is 0x0102, and the sign sets the top bit to give 0x8102.
  // The smallest int has a magnitude that does not fit in 31 bits, so just the sign bit is left.
  const struct {
    int value, nbytes;
    Bytes want;
  } cases[] = {
      {-258, 2, {0x81, 0x02}},
      {258, 2, {0x01, 0x02}},
      {0x10203, 2, {0x02, 0x03}},  // higher bytes dropped
      {-1, 1, {0x81}},
      {-2147483647 - 1, 4, {0x80, 0x00, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    Bytes b(c.want.size() + 2, 0xEE);
    int iret = 99;
    mv_itob_(c.value, 1, c.nbytes, out(b), iret);
    // The field sits between two untouched guard bytes.
    Bytes want(c.want.size() + 2, 0xEE);
    std::copy(c.want.begin(), c.want.end(), want.begin() + 1);
    EXPECT_EQ(b, want) << c.value;
    EXPECT_EQ(iret, 0);
  }
}

TEST(MvBtoiItob, FieldOutsideBufferRefused) {
  Bytes b{1, 2, 3, 4};
  // In turn: one byte past the end, before the start, empty, longer than the buffer, and starting
  // right at its end.
  const struct {
    int istart, nbytes;
  } cases[] = {{3, 2}, {-1, 1}, {0, 0}, {0, 5}, {4, 1}};
  for (const auto& c : cases) {
    int v = 99, iret = 0;
    mv_btoi_(in(b), c.istart, c.nbytes, false, v, iret);
    EXPECT_EQ(iret, MV_OUTSIDE) << c.istart << "/" << c.nbytes;
    EXPECT_EQ(v, 0);
    // Reset so that the refusal left by the read cannot pass for one by the write.
    iret = 0;
    mv_itob_(-5, c.istart, c.nbytes, out(b), iret);
    EXPECT_EQ(iret, MV_OUTSIDE);
    EXPECT_EQ(b, (Bytes{1, 2, 3, 4}));
  }
}

TEST(MvVe32, VaxToIeee) {
  // The bytes 80 40 form the word 0x4080 with exponent 129; the IEEE exponent is 2 less, 127,
  // which gives 3F 80. Exponent 2 would become 0, so that value is stored as zero with a message
  // and still counts as converted.
  const struct {
    const char* name;
    Bytes vax, want;
    int count;
    std::string err;
  } cases[] = {
      {"one", {0x80, 0x40, 0, 0}, {0x3F, 0x80, 0, 0}, 1, ""},
      {"minus one", {0x80, 0xC0, 0, 0}, {0xBF, 0x80, 0, 0}, 1, ""},
      {"low fraction words", {0x80, 0x40, 0x34, 0x12}, {0x3F, 0x80, 0x12, 0x34}, 1, ""},
      {"true zero", {0, 0, 0, 0}, {0, 0, 0, 0}, 1, ""},
      {"underflow", {0x00, 0x01, 0x55, 0x55}, {0, 0, 0, 0}, 1,
       "Floating point underflow in real conversion\n"},
  };
  for (const auto& c : cases) {
    Bytes o(4, 0xEE);
    int n = -1;
    const std::string err = test::capture_stderr([&] { n = mv_ve32_(1, in(c.vax), out(o)); });
    EXPECT_EQ(o, c.want) << c.name;
    EXPECT_EQ(n, c.count) << c.name;
    EXPECT_EQ(err, c.err) << c.name;
  }
}

TEST(MvVe32, ReservedOperandStops) {
  // 1.0, then sign set with exponent 0, then 1.0 again (never reached).
  Bytes b{0x80, 0x40, 0, 0, 0x00, 0x80, 0, 0, 0x80, 0x40, 0, 0};
  int n = -1;
  const std::string err = test::capture_stderr([&] { n = mv_ve32_(3, in(b), out(b)); });
  // The count covers the words finished before the stop, and the bytes from the reserved operand
  // on stay unconverted.
  EXPECT_EQ(n, 1);
  EXPECT_EQ(err, "Illegal Floating point value in real conversion\n");
  EXPECT_EQ(b, (Bytes{0x3F, 0x80, 0, 0, 0x00, 0x80, 0, 0, 0x80, 0x40, 0, 0}));
}

// Unlike a reserved operand, an underflow stores zero and lets the loop reach the next word.
TEST(MvVe32, UnderflowContinues) {
  Bytes b{0x00, 0x01, 0, 0, 0x80, 0x40, 0, 0};  // exponent 2, then 1.0
  int n = 0;
  test::capture_stderr([&] { n = mv_ve32_(2, in(b), out(b)); });
  EXPECT_EQ(n, 2);
  EXPECT_EQ(b, (Bytes{0, 0, 0, 0, 0x3F, 0x80, 0, 0}));
}

}  // namespace
}  // namespace broma
