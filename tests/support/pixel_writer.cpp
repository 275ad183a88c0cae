/*
 * Assembles the bytes of radar and fax fixtures for image decoders. The radial and raster builders
 * write their body first, because the layer length in the header depends on its size, then put the
 * header, cut or padded to a fixed offset, in front of it. They take the message by value, so the
 * caller's copy keeps its own length. The NOWrad and fax builders lay out their whole file
 * themselves, with the fax groups coming from the small run, literal and end helpers.
 */
#include "support/pixel_writer.h"

#include <algorithm>

namespace broma::test {
namespace {

constexpr std::size_t kSymbology = 120;  // halfword 60
constexpr std::size_t kRadialCount = kSymbology + 28;
constexpr std::size_t kRowCount = kSymbology + 34;
constexpr int kRecord = 1440;

void put_half(std::vector<unsigned char>& b, int v, bool little) {
  const auto hi = static_cast<unsigned char>((v >> 8) & 0xff), lo = static_cast<unsigned char>(v & 0xff);
  b.push_back(little ? lo : hi);
  b.push_back(little ? hi : lo);
}

// These codes carry one byte per bin instead of 4-bit runs, which changes both the padding and the
// unit of the radial's size field.
bool digital(const RadarMessage& m) {
  const int code = m.half[15];
  return code == 94 || code == 99 || code == 134 || code == 135;
}

// The message's header up to at, its layer length set to hold body.
std::vector<unsigned char> head(RadarMessage& m, std::size_t at, std::size_t layer_header, std::size_t body,
                                bool little) {
  // The callers leave the leading count out of body and include it in layer_header. Radials thus
  // give body.size() + 12 and rasters body.size() + 18, and both lengths start at byte 136: 148 -
  // 12 and 154 - 18.
  m.w(67, static_cast<std::int32_t>(body + layer_header));
  std::vector<unsigned char> b = m.bytes(little);
  b.resize(at);
  return b;
}

}  // namespace

// The length sits in the high four bits, so a run stops at 15: twenty bins of colour 3 give 0xF3
// and 0x53. Whole bytes are compared but only the low four bits are stored, so 0x03 next to 0x13
// makes two runs of the same colour.
std::vector<unsigned char> runs_of(const std::vector<unsigned char>& bins) {
  std::vector<unsigned char> out;
  for (std::size_t k = 0; k < bins.size();) {
    std::size_t n = 1;
    while (k + n < bins.size() && bins[k + n] == bins[k] && n < 15) ++n;
    out.push_back(static_cast<unsigned char>((n << 4) | (bins[k] & 0x0F)));
    k += n;
  }
  return out;
}

std::vector<unsigned char> radial_message(RadarMessage m, const std::vector<RadialBytes>& radials, bool little) {
  const bool dig = digital(m);
  std::vector<unsigned char> body;
  put_half(body, static_cast<int>(radials.size()), little);
  for (const RadialBytes& r : radials) {
    std::vector<unsigned char> bytes = r.bytes;
    // The size field of run-length radials counts halfwords, so an odd byte count gets a zero
    // byte, a run of length 0. Five run bytes become six with a size of 3; five digital bytes stay
    // five with a size of 5.
    if (!dig && bytes.size() % 2 != 0) bytes.push_back(0);
    put_half(body, static_cast<int>(dig ? bytes.size() : bytes.size() / 2), little);
    put_half(body, r.start, little);
    put_half(body, r.width, little);
    body.insert(body.end(), bytes.begin(), bytes.end());
  }
  std::vector<unsigned char> b = head(m, kRadialCount, 14, body.size() - 2, little);
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

std::vector<unsigned char> raster_message(RadarMessage m, const std::vector<std::vector<unsigned char>>& rows,
                                          bool little) {
  std::vector<unsigned char> body;
  put_half(body, static_cast<int>(rows.size()), little);
  put_half(body, 2, little);  // packing descriptor
  for (const auto& r : rows) {
    // Unlike run-length radials, rows are sized in bytes and need no padding.
    put_half(body, static_cast<int>(r.size()), little);
    body.insert(body.end(), r.begin(), r.end());
  }
  std::vector<unsigned char> b = head(m, kRowCount, 20, body.size() - 2, little);
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

std::vector<unsigned char> mosaic_rows(RadarMessage m, const std::vector<std::vector<unsigned char>>& rows) {
  m.h(78, static_cast<int>(rows.size()));
  std::vector<unsigned char> b = m.bytes();
  b.resize(kRowCount);
  put_half(b, static_cast<int>(rows.size()), false);
  put_half(b, 2, false);
  for (const auto& r : rows) {
    put_half(b, static_cast<int>(r.size()), false);
    b.insert(b.end(), r.begin(), r.end());
  }
  return b;
}

// Neighbouring bins always differ, so each run has length 1 and 20 bins give 20 bytes, 0x10 to
// 0x1F and then 0x10 to 0x13.
std::vector<RadialBytes> ring_radials(int bins) {
  std::vector<unsigned char> colours(static_cast<std::size_t>(bins));
  for (int k = 0; k < bins; ++k) colours[static_cast<std::size_t>(k)] = static_cast<unsigned char>(k % 16);
  std::vector<RadialBytes> out;
  for (int a = 0; a < 360; ++a) out.push_back({10 * a, 10, runs_of(colours)});
  return out;
}

std::vector<unsigned char> nowrad_file(int lines, int elements, const std::vector<unsigned char>& codes) {
  NowradWriter w = nowrad_lambert();
  w.segments.clear();
  std::string label = "USRAD NOWrad national mosaic 18:30 12-Jan-05";
  label.resize(80, ' ');
  w.add(0x09, "NOWRAD").add(0x03, label).add(0x0A, std::to_string(lines) + " " + std::to_string(elements));
  w.add(0x0B, "L 0.5235988 0.7853982 0.0 -1.6580628 0 0 0 0");
  std::vector<unsigned char> b = w.bytes();
  // The header segments end where the image begins.
  while (!b.empty() && b.back() == 0) b.pop_back();
  b.insert(b.end(), {0x00, 0xF0, 0x0C});
  b.insert(b.end(), codes.begin(), codes.end());
  b.insert(b.end(), {0x00, 0xF0, 0x02});
  // Only short files grow; longer ones keep their length.
  if (b.size() < 300) b.resize(300, 0);
  return b;
}

// Lengths go out four bits at a time, lowest first: 20 units of colour 1 give 0x14 and 0x11, that
// is 4 + 16. The test at the end lets a run of 0 units still write one group.
void fax_run(std::vector<unsigned char>& g, int colour, int units) {
  do {
    g.push_back(static_cast<unsigned char>((colour << 4) | (units & 0x0F)));
    units >>= 4;
  } while (units > 0);
}

std::vector<unsigned char> fax_file(const std::vector<FaxProduct>& products) {
  std::vector<unsigned char> file;
  for (const FaxProduct& p : products) {
    std::vector<unsigned char> rec(kRecord, 0);
    rec[0] = rec[1] = rec[2] = 0xFF;
    for (std::size_t k = 0; k < p.header.size() && k < 45; ++k) {
      const char c = p.header[k];
      // A to Z become 1 to 26 and 0 to 9 become 27 to 36; other characters count as blanks.
      rec[3 + k] = c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 64)
                   : c >= '0' && c <= '9' ? static_cast<unsigned char>(c - 21)
                                          : 0;
    }
    // The groups, six bits each, high bit first, from byte 48 on.
    std::vector<unsigned char> plane;
    unsigned int acc = 0;
    int nbits = 0;
    // Four groups fill three bytes. Older bits may run off the top of acc, which does no harm
    // because only the lowest nbits are still to be written.
    for (const unsigned char g : p.groups) {
      acc = (acc << 6) | (g & 0x3F);
      nbits += 6;
      while (nbits >= 8) {
        plane.push_back(static_cast<unsigned char>((acc >> (nbits - 8)) & 0xFF));
        nbits -= 8;
      }
    }
    // Left-over bits go to the high end of a last byte, so the reading order holds.
    if (nbits > 0) plane.push_back(static_cast<unsigned char>((acc << (8 - nbits)) & 0xFF));
    std::vector<unsigned char> body(rec.begin(), rec.begin() + 48);
    body.insert(body.end(), plane.begin(), plane.end());
    // Rounds up to whole records: 48 header bytes and 1500 data bytes make 2880.
    body.resize(((body.size() + kRecord - 1) / kRecord) * kRecord, 0);
    file.insert(file.end(), body.begin(), body.end());
    std::vector<unsigned char> cut(kRecord, 0);
    cut[0] = cut[1] = 0xFF;
    cut[2] = 0xFD;
    for (std::size_t e = 0; e < p.cut_subsets.size() && e < 10; ++e) {
      // Entries are 15 bytes apart, so the tenth starts at byte 151.
      const std::size_t at = 16 + 15 * e;
      cut[at] = static_cast<unsigned char>(p.cut_subsets[e] >> 8);
      cut[at + 1] = static_cast<unsigned char>(p.cut_subsets[e] & 0xFF);
      cut[at + 3] = 1;  // origin y
      cut[at + 7] = 100;
      cut[at + 10] = 216;
    }
    file.insert(file.end(), cut.begin(), cut.end());
  }
  return file;
}

}  // namespace broma::test
