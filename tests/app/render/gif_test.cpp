/*
 * Tests WriteGIF by writing images into memory and reading them back with a small decoder of its
 * own. write_gif() returns the bytes, and decode() takes them apart into header, colour map,
 * sub-blocks, LZW codes and pixel indexes, which the tests compare with the input. Input pixels
 * are positions in the caller's colour table, while those in the file count distinct colours, so
 * the two can differ. The last tests cover the error codes and compare a large image with
 * ImageMagick's decoding.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/render/gif.h"
#include "support/test_util.h"

namespace broma {
namespace {

using Bytes = std::vector<unsigned char>;

// Three parallel arrays, one per component. add() keeps them equally long, and write_gif() passes
// the length of r as the number of colours.
struct Colours {
  Bytes r, g, b;
  void add(unsigned char rr, unsigned char gg, unsigned char bb) {
    r.push_back(rr);
    g.push_back(gg);
    b.push_back(bb);
  }
};

Bytes write_gif(const Bytes& px, int w, int h, const Colours& c, int style = kGifFullColour, int* status = nullptr) {
  char* buf = nullptr;
  std::size_t len = 0;
  std::FILE* fp = open_memstream(&buf, &len);
  const int rc = WriteGIF(fp, px, w, h, c.r, c.g, c.b, static_cast<int>(c.r.size()), style);
  // open_memstream() makes buf and len valid on a flush or close, so the stream is closed before
  // they are read. The buffer then belongs to the caller, who frees it.
  std::fclose(fp);
  Bytes out(buf, buf + len);
  std::free(buf);
  if (status) *status = rc;
  return out;
}

// What a reader sees in the file: the logical screen, the map, the image's
// code size, its sub-block lengths and every code with the width it was
// read at, and the decoded pixel indexes.
struct Decoded {
  int width = 0, height = 0, flags = 0, bits = 0;
  Bytes map;
  int code_size = 0;
  std::vector<int> blocks;
  std::vector<std::pair<int, int>> codes;  // (code, width)
  Bytes indexes;
  bool trailer = false;
};

// Expects a complete file with one image, a global colour map and no extension blocks.
Decoded decode(const Bytes& f) {
  Decoded d;
  EXPECT_EQ(std::string(f.begin(), f.begin() + 6), "GIF87a");
  d.width = f[6] | (f[7] << 8);
  d.height = f[8] | (f[9] << 8);
  d.flags = f[10];
  // The low three bits hold the bits per index less one: 0xF0 means 1 bit, hence 2 map entries of
  // 3 bytes.
  d.bits = (d.flags & 7) + 1;
  // The map follows the 6-byte signature and the 7-byte screen descriptor.
  std::size_t p = 13;
  d.map.assign(f.begin() + 13, f.begin() + 13 + 3 * (1 << d.bits));
  p += d.map.size();
  EXPECT_EQ(f[p], ',');
  // Skips the image descriptor: the comma, four 16-bit numbers and a flag byte.
  p += 10;
  d.code_size = f[p++];
  Bytes data;
  // A sub-block is a length byte and that many data bytes; a length of zero ends the list and
  // leaves p on it.
  while (f[p] != 0) {
    d.blocks.push_back(f[p]);
    data.insert(data.end(), f.begin() + p + 1, f.begin() + p + 1 + f[p]);
    p += 1 + f[p];
  }
  d.trailer = p + 2 == f.size() && f[p + 1] == ';';
  // LZW with the reader's table.
  const int clear = 1 << d.code_size, eoi = clear + 1;
  // Codes start one bit wider than the code size to make room for the clear and end codes. Code
  // size 2 gives clear 4, end 5, first free code 6 and 3-bit codes.
  int width = d.code_size + 1, next = clear + 2;
  std::vector<Bytes> table(4096);
  for (int i = 0; i < clear; ++i) table[i] = {static_cast<unsigned char>(i)};
  std::size_t bitpos = 0;
  int prev = -1;
  while (bitpos + width <= data.size() * 8) {
    int code = 0;
    // Codes are packed from the lowest bit up and may cross byte boundaries.
    for (int i = 0; i < width; ++i, ++bitpos) code |= ((data[bitpos / 8] >> (bitpos % 8)) & 1) << i;
    d.codes.emplace_back(code, width);
    if (code == clear) {
      width = d.code_size + 1;
      // Old strings stay in the table after a clear; the test code < next keeps them from being
      // used.
      next = clear + 2;
      prev = -1;
      continue;
    }
    if (code == eoi) break;
    Bytes entry;
    if (code < next && !table[code].empty() && (code < clear || code > eoi)) {
      entry = table[code];
    } else if (prev >= 0) {
      // The code may be the one about to be defined, as in a run of equal pixels: with code size
      // 2, pixels 0 0 0 are sent as 0, 6 before 6 is in the table. Its string is then the previous
      // one plus that string's first pixel.
      entry = table[prev];
      entry.push_back(table[prev][0]);
    }
    d.indexes.insert(d.indexes.end(), entry.begin(), entry.end());
    // The first code after a clear has no predecessor and adds nothing, and a full table stays as
    // it is until the next clear.
    if (prev >= 0 && next < 4096) {
      Bytes e = table[prev];
      e.push_back(entry[0]);
      table[next++] = e;
    }
    // The width grows as soon as the next free code no longer fits: at next = 8, from 3 to 4 bits.
    // GIF stops at 12.
    if (next == (1 << width) && width < 12) ++width;
    prev = code;
  }
  return d;
}

TEST(Gif, OneColourHasATwoEntryMapAndThreeBitCodes) {
  Colours c;
  c.add(10, 20, 30);
  const Bytes f = write_gif(Bytes(12, 0), 4, 3, c);
  // The single colour gets a second, zero entry, as a map has at least two. The code size is 2
  // although an index needs 1 bit, since GIF allows no less.
  const Bytes head = {'G', 'I', 'F', '8', '7', 'a', 4, 0, 3, 0, 0xF0, 0, 0, 10, 20, 30, 0, 0, 0,
                      ',', 0, 0, 0, 0, 4, 0, 3, 0, 0, 2};
  ASSERT_GE(f.size(), head.size());
  EXPECT_EQ(Bytes(f.begin(), f.begin() + head.size()), head);
  const Decoded d = decode(f);
  ASSERT_FALSE(d.codes.empty());
  EXPECT_EQ(d.codes[0], std::make_pair(4, 3));
  EXPECT_EQ(d.indexes, Bytes(12, 0));
  EXPECT_TRUE(d.trailer);
}

TEST(Gif, ColourMapsByNumberOfDistinctColours) {
  struct Case {
    const char* name;
    int ncolours;
    int distinct;
    int style;
    int bits;
    int code_size;
  };
  const Case cases[] = {
      {"black and white", 7, 7, kGifBlackWhite, 1, 2},
      {"40 distinct of 256", 256, 40, kGifFullColour, 6, 6},
      {"128 distinct", 128, 128, kGifFullColour, 7, 7},
      {"129 distinct", 129, 129, kGifFullColour, 8, 8},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Colours c;
    // Colours repeat after k.distinct entries: with 40 distinct of 256, entry 40 equals entry 0.
    // The map then needs 6 bits, or 64 entries, and the last 24 are zero.
    for (int j = 0; j < k.ncolours; ++j) c.add(j % k.distinct, 255 - j % k.distinct, 7);
    Bytes px;
    for (int i = 0; i < 64; ++i) px.push_back(static_cast<unsigned char>((i * 5) % k.ncolours));
    const Decoded d = decode(write_gif(px, 8, 8, c, k.style));
    EXPECT_EQ(d.flags, 0xF0 + k.bits - 1);
    EXPECT_EQ(d.map.size(), 3u << k.bits);
    EXPECT_EQ(d.code_size, k.code_size);
    EXPECT_EQ(d.codes.at(0).second, k.code_size + 1);
    if (k.style == kGifBlackWhite) {
      EXPECT_EQ(d.map, (Bytes{0, 0, 0, 255, 255, 255}));
      // The black and white map is fixed, so the checks against the input colours do not apply.
      continue;
    }
    for (int i = 0; i < (1 << k.bits); ++i) {
      const bool used = i < k.distinct;
      EXPECT_EQ(d.map[3 * i], used ? i : 0) << i;
      EXPECT_EQ(d.map[3 * i + 2], used ? 7 : 0) << i;
    }
    // Pixels come back as the index of their colour.
    for (int i = 0; i < 64; ++i) EXPECT_EQ(d.indexes.at(i), px[i] % k.distinct);
  }
}

TEST(Gif, GreyStyleWritesTheWeightedMean) {
  Colours c;
  c.add(255, 0, 0);
  c.add(0, 255, 0);
  c.add(10, 20, 200);
  const Decoded d = decode(write_gif(Bytes{0, 1, 2, 1}, 2, 2, c, kGifGrey));
  // The weights 11, 16 and 5 add up to 32, hence the shift by 5. Pure red gives 2805 >> 5 = 87,
  // pure green 127 and the third colour 1430 >> 5 = 44; the fourth entry is padding.
  const int expect[] = {(11 * 255) >> 5, (16 * 255) >> 5, (11 * 10 + 16 * 20 + 5 * 200) >> 5, 0};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(d.map[3 * i + k], expect[i]) << i;
  EXPECT_EQ(d.indexes, (Bytes{0, 1, 2, 1}));
}

TEST(Gif, SinglePixelIsClearIndexEndInOneSubBlock) {
  Colours c;
  c.add(0, 0, 0);
  c.add(1, 1, 1);
  const Decoded d = decode(write_gif(Bytes{1}, 1, 1, c));
  // Clear, pixel and end take 3 bits each; the 9 bits fill 2 bytes.
  EXPECT_EQ(d.blocks, std::vector<int>{2});
  ASSERT_EQ(d.codes.size(), 3u);
  EXPECT_EQ(d.codes[0].first, 4);
  EXPECT_EQ(d.codes[1].first, 1);
  EXPECT_EQ(d.codes[2].first, 5);
}

TEST(Gif, EqualColoursShareAnIndexAndUnknownValuesGetZero) {
  Colours c;
  c.add(9, 9, 9);
  c.add(50, 60, 70);
  c.add(9, 9, 9);
  const Decoded d = decode(write_gif(Bytes{0, 1, 2, 200}, 4, 1, c));
  // Pixel value 2 has the colour of entry 0 and shares its index; 200 lies beyond the three
  // colours and becomes 0.
  EXPECT_EQ(d.indexes, (Bytes{0, 1, 0, 0}));
}

// A fixed seed gives the same bytes in each run. Bits 16 to 23 are taken because the low bits of
// such a generator repeat after short periods.
Bytes noise(std::size_t n, unsigned seed) {
  Bytes px(n);
  for (auto& v : px) {
    seed = seed * 1103515245u + 12345u;
    v = static_cast<unsigned char>(seed >> 16);
  }
  return px;
}

Colours ramp() {
  Colours c;
  // The red component differs in all 256 entries, so nothing is merged and the decoded indexes can
  // be compared directly with the pixels.
  for (int j = 0; j < 256; ++j) c.add(j, (j * 7) & 255, 255 - j);
  return c;
}

TEST(Gif, FullTableClearsAtTwelveBitsThenNineBits) {
  const Bytes px = noise(100 * 100, 1);
  const Decoded d = decode(write_gif(px, 100, 100, ramp()));
  std::size_t clears = 0;
  // Starts at 1 because the stream opens with a clear code of its own, read at 9 bits.
  for (std::size_t i = 1; i < d.codes.size(); ++i) {
    if (d.codes[i].first != 256) continue;
    ++clears;
    EXPECT_EQ(d.codes[i].second, 12);
    ASSERT_LT(i + 1, d.codes.size());
    EXPECT_EQ(d.codes[i + 1].second, 9);
  }
  EXPECT_GT(clears, 0u);
  EXPECT_EQ(d.indexes, px);
}

TEST(Gif, DataOfWholeSubBlocksEndsWithAFullOne) {
  // Find an image size whose code stream fills its last sub-block exactly.
  const Colours c = ramp();
  bool found = false;
  for (int w = 1; w < 600 && !found; ++w) {
    const Bytes px = noise(static_cast<std::size_t>(w), 7);
    const Decoded d = decode(write_gif(px, w, 1, c));
    int total = 0;
    for (int b : d.blocks) total += b;
    if (total % 254 != 0) continue;
    found = true;
    for (int b : d.blocks) EXPECT_EQ(b, 254);
    EXPECT_TRUE(d.trailer);
    EXPECT_EQ(d.indexes, px);
  }
  // Fails if no width gave a whole number of 254-byte sub-blocks, when the checks in the loop
  // would not have run.
  EXPECT_TRUE(found);
}

TEST(Gif, Failures) {
  Colours one;
  one.add(1, 2, 3);
  std::string err = test::capture_stderr([&] {
    EXPECT_EQ(WriteGIF(nullptr, Bytes{0}, 1, 1, one.r, one.g, one.b, 1, 3), GIF_NO_STREAM);
  });
  EXPECT_EQ(err, "WriteGIF: file not open for writing\n");

  struct Bad {
    int w, h, n;
  };
  // A width of 65536 does not fit the 16-bit field, 257 colours exceed the largest map, and 2 by 2
  // needs four pixels where one is passed.
  for (const Bad& b : {Bad{0, 1, 1}, Bad{1, 0, 1}, Bad{65536, 1, 1}, Bad{1, 1, 0}, Bad{1, 1, 257}, Bad{2, 2, 1}}) {
    SCOPED_TRACE(testing::Message() << b.w << "x" << b.h << " n=" << b.n);
    char* buf = nullptr;
    std::size_t len = 0;
    std::FILE* fp = open_memstream(&buf, &len);
    Colours c;
    for (int i = 0; i < std::max(b.n, 1); ++i) c.add(1, 1, 1);
    EXPECT_EQ(WriteGIF(fp, Bytes{0}, b.w, b.h, c.r, c.g, c.b, b.n, 3), GIF_BAD_IMAGE);
    std::fclose(fp);
    // A refused image must leave the stream empty, so the arguments are checked before the first
    // byte goes out.
    EXPECT_EQ(len, 0u);
    std::free(buf);
  }

  // Opening /dev/full works but writing to it fails. So small a file fits the stdio buffer, so the
  // error shows only once the buffer is flushed.
  std::FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(WriteGIF(full, Bytes(100, 0), 10, 10, one.r, one.g, one.b, 1, 3), GIF_WRITE_FAILED);
  std::fclose(full);
}

TEST(Gif, LargeVariedImageDecodesWithImageMagick) {
  if (access("/usr/bin/convert", X_OK) != 0) GTEST_SKIP() << "ImageMagick is not installed";
  constexpr int w = 1230, h = 1018;
  // Bands, gradients and noise, over 40 colours of a 256 table.
  Bytes px(static_cast<std::size_t>(w) * h);
  const Bytes n = noise(px.size(), 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * w + x;
      px[i] = static_cast<unsigned char>(y < 300 ? (x / 31) % 40 : y < 700 ? ((x + y) / 7) % 40 : n[i] % 40);
    }
  Colours c;
  for (int j = 0; j < 256; ++j) c.add((j * 37) & 255, (j * 91) & 255, (j * 13) & 255);
  test::TempDir td;
  const std::string gif = td.file("d.gif"), rgb = td.file("d.rgb");
  {
    std::FILE* fp = std::fopen(gif.c_str(), "wb");
    ASSERT_EQ(WriteGIF(fp, px, w, h, c.r, c.g, c.b, 256, 3), GIF_OK);
    std::fclose(fp);
  }
  ASSERT_EQ(test::run_command({"/usr/bin/convert", gif, "-depth", "8", "rgb:" + rgb}), 0);
  std::ifstream in(rgb, std::ios::binary);
  // The extra parentheses keep this from being read as a function declaration.
  const Bytes got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(got.size(), px.size() * 3);
  std::size_t bad = 0;
  // Mismatches are counted, so a broken image gives one failure and not up to 1,252,140. Colours
  // are compared because the raw RGB output has no indexes.
  for (std::size_t i = 0; i < px.size(); ++i)
    bad += got[3 * i] != c.r[px[i]] || got[3 * i + 1] != c.g[px[i]] || got[3 * i + 2] != c.b[px[i]];
  EXPECT_EQ(bad, 0u);
}

}  // namespace
}  // namespace broma
