/*
 * Builds map-outline files in memory as 32-bit words and saves them to disk. outline_words splits
 * long segments, sorts the pieces north to south and packs them into data blocks; only then does
 * it fill the band table, which needs the southern reach of every block. The words stay in host
 * order, so callers can read or alter data words and header halves before save_outline turns them
 * into big-endian bytes.
 */
#include "support/outline_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace broma::test {

namespace {

constexpr std::size_t kRecord = 128;
constexpr std::size_t kBlock = 256;
constexpr int kBands = 180;

std::uint32_t float_bits(float f) {
  std::uint32_t w = 0;
  std::memcpy(&w, &f, 4);
  return w;
}

// A 300-point segment gives points 0-123, 123-246 and 246-299. Segments without points are dropped
// here, which bounds_of relies on because it dereferences the extremes. Surplus values in the
// longer of lat and lon are ignored.
std::vector<OutlineSegment> split(const std::vector<OutlineSegment>& in) {
  std::vector<OutlineSegment> out;
  for (const OutlineSegment& s : in) {
    const std::size_t n = std::min(s.lat.size(), s.lon.size());
    if (n == 0) continue;
    for (std::size_t start = 0;;) {
      const std::size_t end = std::min(start + kOutlineSegmentPoints, n);
      OutlineSegment p;
      p.lat.assign(s.lat.begin() + static_cast<std::ptrdiff_t>(start),
                   s.lat.begin() + static_cast<std::ptrdiff_t>(end));
      p.lon.assign(s.lon.begin() + static_cast<std::ptrdiff_t>(start),
                   s.lon.begin() + static_cast<std::ptrdiff_t>(end));
      out.push_back(std::move(p));
      if (end == n) break;
      start = end - 1;  // pieces share their end points
    }
  }
  return out;
}

struct Bounds {
  float minlat, minlon, maxlat, maxlon;
};

Bounds bounds_of(const OutlineSegment& s) {
  const auto [la0, la1] = std::minmax_element(s.lat.begin(), s.lat.end());
  const auto [lo0, lo1] = std::minmax_element(s.lon.begin(), s.lon.end());
  return {*la0, *lo0, *la1, *lo1};
}

}  // namespace

std::size_t outline_block_word(int block, int word) {
  return static_cast<std::size_t>(block - 1) * kBlock + static_cast<std::size_t>(word - 1);
}

int outline_header(const std::vector<std::uint32_t>& words, std::size_t k) {
  const std::uint32_t w = words[k / 2];
  const std::uint16_t h = static_cast<std::uint16_t>(k % 2 == 0 ? w >> 16 : w & 0xFFFF);
  // Going through int16_t keeps the sign: a stored 0xFFFF reads back as -1.
  return static_cast<std::int16_t>(h);
}

void set_outline_header(std::vector<std::uint32_t>& words, std::size_t k, int value) {
  const std::uint32_t h = static_cast<std::uint16_t>(value);
  std::uint32_t& w = words[k / 2];
  w = k % 2 == 0 ? (w & 0x0000FFFFu) | h << 16 : (w & 0xFFFF0000u) | h;
}

std::vector<std::uint32_t> outline_words(std::vector<OutlineSegment> segments) {
  std::vector<OutlineSegment> segs = split(segments);
  std::stable_sort(segs.begin(), segs.end(), [](const OutlineSegment& a, const OutlineSegment& b) {
    return bounds_of(a).maxlat > bounds_of(b).maxlat;
  });
  std::vector<std::uint32_t> words(kRecord * 2, 0);  // the header's block
  std::vector<float> block_minlat;  // the southernmost reach of each block's segments
  // Starting as full makes the first segment open a block.
  std::size_t fill = kBlock;        // words used in the current block
  for (const OutlineSegment& s : segs) {
    // Count, four bounds and a word left zero precede the points. With the two words at the
    // block's start, 124 points need 254 and fill the 256 exactly; two 60-point segments take 126
    // each and share a block.
    const std::size_t need = 6 + 2 * s.lat.size();
    if (fill + need > kBlock) {
      words.resize(words.size() + kBlock, 0);
      block_minlat.push_back(90.0f);
      fill = 2;
    }
    const std::size_t base = words.size() - kBlock;
    words[base] += 1;
    const Bounds b = bounds_of(s);
    // Must be taken after the resize above, which may move the words.
    std::uint32_t* p = &words[base + fill];
    p[0] = static_cast<std::uint32_t>(s.lat.size());
    p[1] = float_bits(b.minlat);
    p[2] = float_bits(b.minlon);
    p[3] = float_bits(b.maxlat);
    p[4] = float_bits(b.maxlon);
    for (std::size_t i = 0; i < s.lat.size(); ++i) {
      p[6 + 2 * i] = float_bits(s.lat[i]);
      p[7 + 2 * i] = float_bits(s.lon[i]);
    }
    fill += need;
    block_minlat.back() = std::min(block_minlat.back(), b.minlat);
  }
  // Block numbers count the header's block as 1, so three data blocks give 4.
  const int last = static_cast<int>(block_minlat.size()) + 1;
  set_outline_header(words, 0, block_minlat.empty() ? 0 : last);
  for (int k = 1; k <= kBands; ++k) {
    // Band 1 tests 90 degrees and band 180 tests -89. Zero stays where no block reaches that far
    // south.
    int first = 0;
    for (std::size_t b = 0; b < block_minlat.size() && first == 0; ++b)
      if (block_minlat[b] <= 91.0f - static_cast<float>(k)) first = static_cast<int>(b) + 2;
    set_outline_header(words, static_cast<std::size_t>(k), first);
  }
  return words;
}

bool save_outline(const std::string& path, const std::vector<std::uint32_t>& words) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!f) return false;
  for (std::uint32_t w : words) {
    const unsigned char b[4] = {static_cast<unsigned char>(w >> 24),
                                static_cast<unsigned char>(w >> 16),
                                static_cast<unsigned char>(w >> 8), static_cast<unsigned char>(w)};
    if (std::fwrite(b, 1, 4, f.get()) != 4) return false;
  }
  // Flushing here lets a write error still held in the buffer show in the result.
  return std::fflush(f.get()) == 0;
}

}  // namespace broma::test
