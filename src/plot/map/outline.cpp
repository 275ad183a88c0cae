/*
 * Picks the map-outline file and draws its polylines inside the current map. The chosen name lives
 * in mxydef, which gsmfil sets and gdrmap reads together with the map's bounds and class. Drawing
 * resolves the name to a path, reads the header record to find the first block for the map's
 * northern edge, then decodes and draws block after block until one holds a segment wholly south
 * of the map. That early stop relies on segments running from north to south. Segments that pass
 * the bounds tests are densified into one shared work area and handed to gline, or to gline_conic
 * for a conic map.
 */
#include "plot/map/outline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/field.h"
#include "common/longitude.h"
#include "device/device.h"
#include "plot/access/records.h"
#include "plot/access/status.h"
#include "plot/plot/plot.h"
#include "zavlib/fl/fl.h"

namespace broma {
namespace {

constexpr int kRecordWords = 128;
constexpr std::size_t kBlockWords = 256;
constexpr std::size_t kNameLookup = 72;
constexpr std::size_t kNameLen = 80;
constexpr std::string_view kMapDir = "$ZAVMAPS/";

// A direct-access file on a numbered handle, closed when dropped.
class OutlineFile {
 public:
  explicit OutlineFile(std::string_view name) {
    int ier = 0;
    fl_dopn_(name, kRecordWords, false, lun_, ier);
    // Keeps the handle at 0 after a failed open, so open() reports false and the destructor closes
    // nothing.
    if (ier != 0) lun_ = 0;
  }
  ~OutlineFile() {
    if (lun_ > 0) {
      int ier = 0;
      fl_clos_(lun_, ier);
    }
  }
  OutlineFile(const OutlineFile&) = delete;
  OutlineFile& operator=(const OutlineFile&) = delete;

  bool open() const { return lun_ > 0; }

  // Record irec into words, as stored (big-endian).
  bool read(int irec, std::span<int> words) const {
    int ier = 0;
    fl_read_(lun_, irec, kRecordWords, words, ier);
    return ier == 0;
  }

 private:
  int lun_ = 0;
};

std::array<unsigned char, 4> bytes_of(int w) {
  std::array<unsigned char, 4> b;
  std::memcpy(b.data(), &w, 4);
  return b;
}

// k counts 16-bit halves from 0 across the record: k = 5 is word 2, bytes 2 and 3. The result is
// signed, so a stored 0xFFFF comes back as -1.
std::int16_t half_be(std::span<const int> words, std::size_t k) {
  const auto b = bytes_of(words[k / 2]);
  const std::size_t o = (k % 2) * 2;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[o] << 8 | b[o + 1]));
}

// Builds the value from bytes in stored order, so the result is the same whatever the host's byte
// order.
std::uint32_t word_be(int w) {
  const auto b = bytes_of(w);
  return static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16 |
         static_cast<std::uint32_t>(b[2]) << 8 | b[3];
}

// One data block decoded into host order.
struct Block {
  std::array<std::uint32_t, kBlockWords> w{};
  // Word i counted from 1.
  std::int32_t integer(std::size_t i) const { return static_cast<std::int32_t>(w[i - 1]); }
  float real(std::size_t i) const {
    float f = 0;
    // Reinterprets the bits without converting the value; w must already be in host order.
    std::memcpy(&f, &w[i - 1], 4);
    return f;
  }
};

bool named_device(std::string_view want) { return fequal(devname_view(devchr.ddev), want); }

// True when 180 or -180 lies strictly inside the map, as for 170 to 190 or -190 to -170. The
// bounds must rise from west to east. draw_block then skips its longitude test.
bool crosses_date_line(const MxyDef& m) {
  return m.blonw < m.blone &&
         ((0.0f < m.blonw && m.blonw < 180.0f && 180.0f < m.blone) ||
          (m.blonw < -180.0f && -180.0f < m.blone));
}

std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

// A map wholly in one quadrant of the globe reads that quadrant's file.
std::string quadrant_file(std::string_view mpfil, const MxyDef& m) {
  std::string name(fsig(mpfil));
  const std::string u = upper(name);
  // Only names that start with HIPO, end with CIA and have at least 7 characters have quadrant
  // versions; the length test also keeps the replacement of characters 5 and 6 in range.
  if (u.size() < 7 || u.compare(0, 4, "HIPO") != 0 || u.compare(u.size() - 3, 3, "CIA") != 0)
    return name;
  // Stays "wo" for a map that spans quadrants or whose east bound is not above its west bound.
  // Bounds of 10 to 50 north and -100 to -50 turn hipowo.cia into hiponw.cia; a bound of exactly 0
  // still counts as inside the quadrant.
  std::string q = "wo";
  if (m.blone > m.blonw) {
    if (m.blats >= 0.0f) {
      if (m.blone <= 0.0f) q = "nw";
      if (m.blonw >= 0.0f) q = "ne";
    }
    if (m.blatn <= 0.0f) {
      if (m.blone <= 0.0f) q = "sw";
      if (m.blonw >= 0.0f) q = "se";
    }
  }
  name.replace(4, 2, q);
  return name;
}

// The name as found, else under ZAVMAPS; empty when neither exists.
std::string find_file(std::string_view name) {
  std::string found(kNameLen + kMapDir.size() + 256, ' ');
  bool exist = false;
  int ier = 0;
  fl_inqr_(name, exist, found, ier);
  if (!exist) fl_inqr_(std::string(kMapDir) + std::string(name), exist, found, ier);
  return exist ? std::string(fsig(found)) : std::string();
}

// The densified segment, grown once and reused.
struct Segment {
  std::vector<float> lat, lon;
};

// One work area serves every segment: clearing it keeps its capacity, and its contents last only
// until the next densify.
Segment& segment_work() {
  static Segment s;
  return s;
}

// Steps of at most 2 degrees between the points of a pair.
int steps(float d) {
  const float a = std::fabs(d);
  // Written as a negated test so that a NaN also ends here; 361 is what the formula below gives at
  // 720.
  if (!(a < 720.0f)) return 361;  // no outline spans this: keep the work bounded
  // Adding 1 before truncating keeps each step below 2 degrees: a difference of 5 gives 3 steps of
  // about 1.67, and 0 still gives 1.
  return static_cast<int>(a / 2.0f + 1.0f);
}

void densify(const Block& b, std::size_t first, int n, bool satellite, Segment& s) {
  s.lat.clear();
  s.lon.clear();
  for (int i = 0; i + 1 < n; ++i) {
    const float lat0 = b.real(first + 2 * static_cast<std::size_t>(i));
    const float lon0 = b.real(first + 2 * static_cast<std::size_t>(i) + 1);
    const float dlat = b.real(first + 2 * static_cast<std::size_t>(i) + 2) - lat0;
    const float dlon = b.real(first + 2 * static_cast<std::size_t>(i) + 3) - lon0;
    int k = steps(dlon);
    if (satellite) k = std::max(k, steps(dlat));
    // Each pair emits its start and the points between, but not its end, which the next pair
    // supplies. The last point of all is therefore added after the loop.
    for (int j = 0; j < k; ++j) {
      s.lat.push_back(lat0 + static_cast<float>(j) * (dlat / static_cast<float>(k)));
      s.lon.push_back(lon0 + static_cast<float>(j) * (dlon / static_cast<float>(k)));
    }
  }
  if (n > 0) {
    const std::size_t last = first + 2 * static_cast<std::size_t>(n - 1);
    s.lat.push_back(b.real(last));
    s.lon.push_back(b.real(last + 1));
  }
}

// Draws points from..to (inclusive) without ends lying on the cut.
void draw_piece(std::span<const float> lat, std::span<const float> lon, std::size_t from,
                std::size_t to, float cut, int& status) {
  // An end on the cut has no single side of the gap to belong to, so it is dropped before checking
  // that two points remain.
  if (lon[from] == cut) ++from;
  if (to > from && lon[to] == cut) --to;
  if (to <= from || to >= lon.size()) return;
  const std::size_t n = to - from + 1;
  gline("M", static_cast<int>(n), lat.subspan(from, n), lon.subspan(from, n), status);
}

// What the walk through the blocks found.
struct Walk {
  bool drawn = false;
  bool stop = false;
  int status = PLOT_OK;
};

// The segments of one block; false when a count runs past the block.
bool draw_block(const Block& b, const MxyDef& m, bool dateline, Walk& walk) {
  const std::int32_t nseg = b.integer(1);
  if (nseg < 0) return false;
  std::size_t p = 3;
  for (std::int32_t k = 0; k < nseg; ++k) {
    // Words count from 1, so p + 5 is the last word of the segment's head and must lie inside the
    // block before the head is read.
    if (p + 5 > kBlockWords) return false;
    std::int32_t n = b.integer(p);
    if (n > 16000) n &= 0xFFFF;
    // p + 5 + 2n is the segment's last word. With p = 3 and n = 3 the points fill words 9 to 14,
    // and the next segment starts at 15.
    if (n < 0 || p + 5 + 2 * static_cast<std::size_t>(n) > kBlockWords) return false;
    const float minlat = b.real(p + 1), minlon = b.real(p + 2);
    const float maxlat = b.real(p + 3), maxlon = b.real(p + 4);
    const std::size_t first = p + 6;
    // Moves on before the filters, so that each continue below lands on the next segment.
    p += 6 + 2 * static_cast<std::size_t>(n);
    if (m.blats > maxlat) {
      // Ends the walk after this block; the segments left in it are still examined.
      walk.stop = true;
      continue;
    }
    if (minlat > m.blatn) continue;
    // Compares longitudes only when the bounds rise from west to east and do not span the date
    // line; otherwise the segment is kept and clipping is left to the drawing.
    if (m.blonw < m.blone && !dateline && (m.blonw > maxlon || m.blone < minlon)) continue;
    Segment& s = segment_work();
    densify(b, first, n, m.mtype == 3, s);
    // Set even for a segment without points, so gdrmap then reports a status rather than
    // PLOT_NO_SEGMENT.
    walk.drawn = true;
    if (s.lat.empty()) continue;
    if (m.mclass == 3) {
      gline_conic(s.lat, s.lon, m.angle2, walk.status);
    } else {
      gline("M", static_cast<int>(s.lat.size()), s.lat, s.lon, walk.status);
    }
  }
  return true;
}

}  // namespace

// A conic map has a gap at the meridian opposite its centre: the line is
// drawn in pieces that stop short of it.
void gline_conic(std::span<const float> lat_in, std::span<const float> lon_in, float angle2,
                 int& iret) {
  const std::size_t n = std::min(lat_in.size(), lon_in.size());
  if (n == 0) return;
  const std::span<const float> lat = lat_in.first(n), lon = lon_in.first(n);
  float cut = angle2 + 180.0f;
  wrap_degrees(1, std::span<float>(&cut, 1));
  // On this cut a crossing shows as a jump in sign rather than a value in between: 179 to -179
  // differs by 358 and counts, while -1 to 1 differs by 2 and does not.
  const bool antimeridian = cut == 180.0f || cut == -180.0f;
  std::size_t start = 0;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const float a = lon[i];
    const float b = lon[i + 1];
    // A pair straddling the date line, not one on each side of Greenwich.
    const bool across =
        b == cut || (std::min(a, b) < cut && cut < std::max(a, b)) ||
        (antimeridian && a * b < 0.0f && std::fabs(a - b) > 180.0f);
    if (!across) continue;
    draw_piece(lat, lon, start, i, cut, iret);
    // The pair across the gap is left undrawn. A point lying on the cut opens the new piece, where
    // draw_piece trims it.
    start = i + 1;
  }
  draw_piece(lat, lon, start, n - 1, cut, iret);
}

void gsmfil(std::string_view mapfil, int& iret) {
  iret = PLOT_OK;
  MxyDef& m = mxydef;
  // Naming the current file again succeeds without looking for it on disk.
  if (fequal(mapfil, m.mpfil)) return;
  const std::string_view name = fsig(mapfil.substr(0, std::min(mapfil.size(), kNameLookup)));
  // A blank name would find the outline directory itself.
  if (!name.empty() && !find_file(name).empty()) {
    fassign(m.mpfil, mapfil);
    return;
  }
  iret = PLOT_NO_MAP_FILE;
  m.mpfil = m.cmpfil;
}

void gqmfil(std::span<char> mapnam, int& iret) {
  iret = PLOT_OK;
  fassign(mapnam, mxydef.mpfil);
}

void gdrmap(int& iret) {
  iret = PLOT_OK;
  // Comes before the map test, so these devices get PLOT_OK even when no map is set.
  if (named_device("UTF") || named_device("VG") || named_device("RBK")) return;
  const MxyDef& m = mxydef;
  if (!m.mset) {
    iret = PLOT_UNDEFINED;
    return;
  }
  const bool dateline = crosses_date_line(m);
  const std::string path = find_file(quadrant_file(m.mpfil, m));
  if (path.empty()) {
    iret = PLOT_NO_MAP_FILE;
    return;
  }
  const OutlineFile file(path);
  if (!file.open()) {
    iret = PLOT_NO_MAP_FILE;
    return;
  }
  std::array<int, kRecordWords> header{};
  if (!file.read(1, header)) {
    iret = PLOT_MAP_READ_ERROR;
    return;
  }
  const int last = half_be(header, 0);
  // Half 0 of the header is the last block, so bands start at 1: a northern edge of 90 gives band
  // 1, 45.5 gives 45, and -90 gives 181, clamped to 180.
  const int band = static_cast<int>(std::clamp(std::trunc(91.0f - m.blatn), 1.0f, 180.0f));
  const int first = half_be(header, static_cast<std::size_t>(band));
  if (first < 1) {
    iret = PLOT_NO_SEGMENT;
    return;
  }
  Walk walk;
  std::array<int, kBlockWords> raw{};
  Block block;
  for (int b = first; b <= last && !walk.stop; ++b) {
    const std::span<int> lo(raw.data(), kRecordWords), hi(raw.data() + kRecordWords, kRecordWords);
    // Block 2, for example, is records 3 and 4; both halves must be in raw before decoding, since
    // a segment may run from one into the other.
    if (!file.read(2 * b - 1, lo) || !file.read(2 * b, hi)) {
      iret = PLOT_MAP_READ_ERROR;
      return;
    }
    for (std::size_t i = 0; i < kBlockWords; ++i) block.w[i] = word_be(raw[i]);
    if (!draw_block(block, m, dateline, walk)) {
      iret = PLOT_MAP_READ_ERROR;
      return;
    }
  }
  iret = walk.drawn ? walk.status : PLOT_NO_SEGMENT;
}

}  // namespace broma
