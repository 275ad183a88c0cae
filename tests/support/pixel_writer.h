#pragma once
// The bodies of radar pixel fixtures (no test framework needed): run-length
// radials and rows behind a Level III header, digital radials, NOWrad
// lines and fax products of 1440-byte records.
#include <cstdint>
#include <string>
#include <vector>

#include "support/radar_writer.h"

namespace broma::test {

// A radial: start and width in tenths of a degree and its bytes (runs, or
// one byte a bin).
struct RadialBytes {
  int start = 0, width = 10;
  std::vector<unsigned char> bytes;
};

// 4-bit run bytes giving colour bins[k] to bin k.
std::vector<unsigned char> runs_of(const std::vector<unsigned char>& bins);

// A Level III message whose symbology is at halfword 60 and whose first
// layer holds the count and radials (4-bit runs, padded to halfwords, or
// digital radials for the high-resolution codes), in the message's
// order; the layer length is set to match.
std::vector<unsigned char> radial_message(RadarMessage m, const std::vector<RadialBytes>& radials,
                                          bool little = false);
// A raster message: the row count, a packing descriptor and each row's
// byte count and run bytes.
std::vector<unsigned char> raster_message(RadarMessage m, const std::vector<std::vector<unsigned char>>& rows,
                                          bool little = false);
// A mosaic message of byte-pair rows behind its 160-byte header (count at
// byte 154).
std::vector<unsigned char> mosaic_rows(RadarMessage m, const std::vector<std::vector<unsigned char>>& rows);

// The 360 radials of one degree each whose bin k has colour k mod 16.
std::vector<RadialBytes> ring_radials(int bins);

// A NOWrad file: the header's segments up to the first-line marker, then
// the coded bytes (from the marker's line number on) and the end mark.
std::vector<unsigned char> nowrad_file(int lines, int elements, const std::vector<unsigned char>& codes);

// Fax products: each a start record with a header (values 1..36 as the
// letters and digits of text), its groups, a cut record listing subsets.
struct FaxProduct {
  std::string header;                      // up to 45 characters, A-Z 0-9 and blanks
  std::vector<unsigned char> groups;       // 6-bit groups
  std::vector<int> cut_subsets;
};
std::vector<unsigned char> fax_file(const std::vector<FaxProduct>& products);
// Groups: a run (flag 0 white, 1 black) of units of 4 pixels, a literal,
// a line end, the product end.
void fax_run(std::vector<unsigned char>& g, int colour, int units);
inline void fax_literal(std::vector<unsigned char>& g, int bits) { g.push_back(static_cast<unsigned char>(0x20 | bits)); }
inline void fax_line(std::vector<unsigned char>& g) { g.push_back(0x30); }
inline void fax_end(std::vector<unsigned char>& g) { g.push_back(0x33); }

}  // namespace broma::test
