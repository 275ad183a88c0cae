#pragma once
// Map-outline files for fixtures and for the outline converter: segments
// laid out north to south in blocks of 256 words behind the header record
// with its latitude-band table, written big-endian.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace broma::test {

struct OutlineSegment {
  std::vector<float> lat, lon;  // degrees
};

// Points one block holds in one segment (2 words per point after 8).
inline constexpr std::size_t kOutlineSegmentPoints = 124;

// The file's words in host order, record after record (128 words each):
// record 1 the header (16-bit halves, the first in the high half of its
// word), then the data blocks from block 2. Segments are sorted by their
// maximum latitude, north first; a longer segment is split into pieces
// sharing their end points. Band k (1 to 180) points at the first block
// with a segment reaching south of 91 - k degrees.
std::vector<std::uint32_t> outline_words(std::vector<OutlineSegment> segments);

// The index into those words of word w (from 1) of block b (from 2), and
// of header half k (from 0).
std::size_t outline_block_word(int block, int word);

// Header half k of the words, and setting it.
int outline_header(const std::vector<std::uint32_t>& words, std::size_t k);
void set_outline_header(std::vector<std::uint32_t>& words, std::size_t k, int value);

// Writes the words big-endian; false when the file cannot be written.
bool save_outline(const std::string& path, const std::vector<std::uint32_t>& words);

}  // namespace broma::test
