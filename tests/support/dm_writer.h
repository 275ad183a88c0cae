#pragma once
// Writes DM files for tests and tools (no test framework needed). A file is
// described as keys, headers, parts, file headers and data records; the
// writer lays the sections out (or puts them where the description says),
// stores every word in the byte order and real format of the machine type,
// and hands back the image so that a test can patch any word before saving.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace broma::test {

// One word as the writer means it: an integer, a real or 4 characters.
struct DmWord {
  enum class Kind { integer, real, text };
  Kind kind = Kind::integer;
  std::int32_t i = 0;
  float r = 0.0f;
  std::array<char, 4> t{' ', ' ', ' ', ' '};

  DmWord() = default;
  DmWord(int v) : i(v) {}  // NOLINT: integers are the usual words
};

DmWord dm_int(int v);
DmWord dm_real(float v);
DmWord dm_text(std::string_view s);  // first 4 characters, blank-padded

// A row or column header: state word (-9999 an empty slot) and key values
// in key order (missing values filled with -9999).
struct DmHeaderDesc {
  int state = 0;
  std::vector<DmWord> keys;
};

struct DmPartDesc {
  std::string name;
  int lenhdr = 1;
  int type = 1;
  std::vector<std::string> params;
  std::vector<int> scale, offset, bits;  // empty: zeros
};

struct DmFileHeaderDesc {
  std::string name;
  int declared = 0;  // 0: the number of words
  int type = 1;
  std::vector<DmWord> words;
  std::optional<int> stored;  // the stored-length word, when not words.size()
};

// The data record of (row, column, part), all from 1.
struct DmRecordDesc {
  int row = 1, col = 1, part = 1;
  std::vector<DmWord> header, data;
  std::optional<int> length;  // the length word, when not header + data
};

struct DmFileDesc {
  std::string label = "TIRVEX DATA MANAGEMENT FILE ";
  int version = 1, ftype = 2, fsrce = 0, machine = 11;
  int imiss = -9999;
  float rmiss = -9999.0f;
  std::vector<std::string> row_keys, col_keys;
  std::vector<DmHeaderDesc> rows, cols;
  std::vector<DmPartDesc> parts;
  std::vector<DmFileHeaderDesc> fhdrs;
  std::vector<std::array<int, 2>> free_entries;  // management block pairs
  std::vector<DmRecordDesc> records;
  // First word of each section; 0 places it after the one before.
  struct Where {
    int row_keys = 0, col_keys = 0, headers = 0, parts = 0, fhdrs = 0, mgmt = 0, pointers = 0,
        data = 0;
  } at;
};

// Integers (and reals) of the machine type are stored byte-reversed.
bool dm_ints_reversed(int machine);
bool dm_reals_reversed(int machine);

class DmImage {
 public:
  explicit DmImage(int machine = 11) : machine_(machine) {}

  std::vector<std::uint32_t> words;  // word w at index w - 1, bytes as stored
  std::size_t byte_size = 0;         // bytes saved; 0: whole records

  // Section starts as laid out.
  int kprkey = 0, kpckey = 0, kprowh = 0, kpcolh = 0, kppart = 0, kpfile = 0, kpdmgt = 0,
      kpdata = 0;
  int nrow = 0, ncol = 0, nprt = 0;
  std::map<std::tuple<int, int, int>, int> record_at;  // (row, col, part) -> first word

  int pointer_word(int row, int col, int part) const;

  // Stores a word in the file's format (grows the image when needed).
  void put(int w, const DmWord& v);
  void set_int(int w, int v) { put(w, dm_int(v)); }
  void set_real(int w, float v) { put(w, dm_real(v)); }
  void set_text(int w, std::string_view s) { put(w, dm_text(s)); }
  void set_raw(int w, std::uint32_t raw);
  int machine() const { return machine_; }

  // Writes the file, padded with zeros to whole 512-byte records unless
  // byte_size says otherwise. False when it cannot be written.
  bool save(const std::string& path) const;

 private:
  int machine_;
};

DmImage dm_build(const DmFileDesc& desc);

// A database pseudo-file: text (up to 128 characters) from word 1 on.
DmImage dm_pseudo_file(std::string_view text);

// IEEE single to VAX F-floating form, as a machine type 2 file holds it.
std::uint32_t dm_vax_bits(float v);

// ---- Packers ----------------------------------------------------------

// One station report: parameter i as (value / 10^scale[i]) - offset[i],
// rounded, in bits[i] bits from the lowest bit of the first word on,
// fields running on into the next word; -9999 is all ones.
std::vector<int> dm_pack_report(const std::vector<int>& scale, const std::vector<int>& offset,
                                const std::vector<int>& bits, const std::vector<float>& values);

// Grid packing 1: (value - qmin) / scale rounded, nbits bits from the top
// bit of the first word on; with misflg -9999 is all ones.
std::vector<int> dm_pack_grid1(const std::vector<float>& values, int nbits, float qmin, float scale,
                               bool misflg);
// Grid packing 2: (value - ref) / scale rounded to a signed 16-bit value,
// two to a word, the first in the high half.
std::vector<int> dm_pack_grid2(const std::vector<float>& values, float ref, float scale);
// Grid packing 3: rows of kx points; each value less the value it is
// unpacked against (the first of the row before for a row's first point,
// the point before otherwise) less difmin, over scale, rounded; the first
// point of the grid is p1 (its field 0). With misflg -9999 is all ones.
std::vector<int> dm_pack_grid3(const std::vector<float>& values, int kx, int nbits, float difmin,
                               float scale, bool misflg, float& p1);

// The data words of a grid record (packing type first, then its terms and
// the packed words). Packing 0 takes the values as reals.
std::vector<DmWord> dm_grid_data0(const std::vector<float>& values);
std::vector<DmWord> dm_grid_data(int packing, int nbits, bool misflg, int kxky, float ref, float scale,
                                 const std::vector<int>& packed, int kx = 0, float difmin = 0.0f);

}  // namespace broma::test
