/*
 * Builds the image of a DM file word by word from a description, and packs values into the bit
 * layouts its records carry. dm_build asks Layout for the start of each section, and the put_
 * helpers fill the sections through DmImage::put, which turns each word into the form of the
 * machine type. Order matters: the pointer table is zeroed before the records enter their
 * positions in it, and the label comes last because it lists the section starts. The packers
 * return plain integers, which dm_grid_data wraps as words so that put applies the byte order to
 * them too. Word numbers count from 1.
 */
#include "support/dm_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace broma::test {

namespace {

constexpr int kRecordWords = 128;
// put_label fills words 1 to 31 and leaves 32 spare, so the first section without a position of
// its own starts at word 33.
constexpr int kLabelWords = 32;  // label and its spare words; sections follow

// Machine types whose words are stored as a little-endian host holds them; put swaps the bytes of
// numbers for the others.
bool little_family(int m) { return m == 2 || m == 7 || m == 8 || m == 10 || m == 11; }

std::uint32_t bits_of(float v) {
  std::uint32_t u;
  std::memcpy(&u, &v, 4);
  return u;
}

// Hands out the first word of each section: where the description puts it,
// or after everything placed so far.
class Layout {
 public:
  // An explicit position is taken as given, without a check for overlap, and next_ never moves
  // back. From 33, place(0, 3) gives 33, place(200, 5) gives 200 and place(100, 4) gives 100,
  // after which the next free word is still 205.
  int place(int want, std::size_t len) {
    const int w = want > 0 ? want : next_;
    next_ = std::max(next_, w + static_cast<int>(len));
    return w;
  }
  int next() const { return next_; }

 private:
  int next_ = kLabelWords + 1;
};

void put_texts(DmImage& img, int first, const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < names.size(); ++i) img.set_text(first + static_cast<int>(i), names[i]);
}

// Takes exactly nkeys + 1 words, the step dm_build advances by: missing keys become -9999 and
// surplus ones are dropped.
void put_header(DmImage& img, int w, const DmHeaderDesc& h, std::size_t nkeys) {
  img.set_int(w, h.state);
  for (std::size_t k = 0; k < nkeys; ++k)
    img.put(w + 1 + static_cast<int>(k), k < h.keys.size() ? h.keys[k] : dm_int(-9999));
}

// Four words per part and four per parameter, which must agree with what put_parts writes. Two
// parts with 3 and 1 parameters need 8 + 16 = 24 words.
std::size_t part_section_words(const DmFileDesc& d) {
  std::size_t n = 4 * d.parts.size();
  for (const DmPartDesc& p : d.parts) n += 4 * p.params.size();
  return n;
}

// The section is stored by attribute, not by part: the names of all parts, then their header
// lengths, types and parameter counts, then the parameter names part after part.
void put_parts(DmImage& img, int first, const std::vector<DmPartDesc>& parts) {
  const int n = static_cast<int>(parts.size());
  int w = first;
  for (int p = 0; p < n; ++p) img.set_text(w + p, parts[p].name);
  w += n;
  for (int p = 0; p < n; ++p) img.set_int(w + p, parts[p].lenhdr);
  w += n;
  for (int p = 0; p < n; ++p) img.set_int(w + p, parts[p].type);
  w += n;
  for (int p = 0; p < n; ++p) img.set_int(w + p, static_cast<int>(parts[p].params.size()));
  w += n;
  for (const DmPartDesc& p : parts) {
    put_texts(img, w, p.params);
    w += static_cast<int>(p.params.size());
  }
  // Likewise the scales of all parts come before the first offset, and the offsets before the
  // first bit count. A list shorter than params is filled up with zeros to keep the later terms in
  // place.
  for (const std::vector<int> DmPartDesc::*terms : {&DmPartDesc::scale, &DmPartDesc::offset, &DmPartDesc::bits}) {
    for (const DmPartDesc& p : parts) {
      const std::vector<int>& t = p.*terms;
      for (std::size_t i = 0; i < p.params.size(); ++i)
        img.set_int(w + static_cast<int>(i), i < t.size() ? t[i] : 0);
      w += static_cast<int>(p.params.size());
    }
  }
}

int declared_of(const DmFileHeaderDesc& f) {
  return f.declared > 0 ? f.declared : static_cast<int>(f.words.size());
}

std::size_t file_header_words(const DmFileDesc& d) {
  std::size_t n = 3 * d.fhdrs.size();
  for (const DmFileHeaderDesc& f : d.fhdrs) n += static_cast<std::size_t>(declared_of(f)) + 1;
  return n;
}

// Names, lengths and types stand in three columns, followed by a body for each header: its length
// word and its words.
void put_file_headers(DmImage& img, int first, const std::vector<DmFileHeaderDesc>& fh) {
  const int n = static_cast<int>(fh.size());
  for (int i = 0; i < n; ++i) {
    img.set_text(first + i, fh[i].name);
    img.set_int(first + n + i, declared_of(fh[i]));
    img.set_int(first + 2 * n + i, fh[i].type);
  }
  int w = first + 3 * n;
  for (const DmFileHeaderDesc& f : fh) {
    img.set_int(w, f.stored ? *f.stored : static_cast<int>(f.words.size()));
    for (std::size_t k = 0; k < f.words.size(); ++k) img.put(w + 1 + static_cast<int>(k), f.words[k]);
    // The step follows the declared length, not the words given: a header declared as 10 words
    // with 3 supplied still takes 11, so readers that go by the declared length find the next one.
    w += declared_of(f) + 1;
  }
}

void put_records(DmImage& img, Layout& lay, const DmFileDesc& d) {
  int want = d.at.data;
  for (const DmRecordDesc& r : d.records) {
    const std::size_t len = r.header.size() + r.data.size();
    const int w = lay.place(want, len + 1);
    // The described position holds for the first record; the rest follow wherever the layout has
    // got to.
    want = 0;
    // A second record for the same row, column and part takes over both the pointer and record_at;
    // the words of the first stay in the image.
    img.set_int(img.pointer_word(r.row, r.col, r.part), w);
    img.record_at[{r.row, r.col, r.part}] = w;
    // The length word does not count itself: 1 header word and 5 data words store 6 and occupy 7,
    // hence the len + 1 above.
    img.set_int(w, r.length ? *r.length : static_cast<int>(len));
    int k = w + 1;
    for (const DmWord& v : r.header) img.put(k++, v);
    for (const DmWord& v : r.data) img.put(k++, v);
  }
}

void put_label(DmImage& img, const DmFileDesc& d, int kldmgt) {
  std::string text = d.label.substr(0, 28);
  text.resize(28, ' ');
  for (int i = 0; i < 7; ++i) img.set_text(1 + i, std::string_view(text).substr(4 * i, 4));
  const int nrk = static_cast<int>(d.row_keys.size());
  const int nck = static_cast<int>(d.col_keys.size());
  // The position in this list is the position in the label: element i goes to word 8 + i, so the
  // machine type, element 18, lands in word 26.
  const int values[] = {d.version, static_cast<int>(d.fhdrs.size()), img.kpfile, img.nrow, nrk,
                        img.kprkey, img.kprowh, img.ncol, nck, img.kpckey, img.kpcolh, img.nprt,
                        img.kppart, img.kpdmgt, kldmgt, img.kpdata, d.ftype, d.fsrce, d.machine,
                        d.imiss, 0, 0, 0};
  for (int i = 0; i < 23; ++i) img.set_int(8 + i, values[i]);
  img.set_real(31, d.rmiss);
}

}  // namespace

DmWord dm_int(int v) { return DmWord(v); }

DmWord dm_real(float v) {
  DmWord w;
  w.kind = DmWord::Kind::real;
  w.r = v;
  return w;
}

DmWord dm_text(std::string_view s) {
  DmWord w;
  w.kind = DmWord::Kind::text;
  for (std::size_t i = 0; i < 4 && i < s.size(); ++i) w.t[i] = s[i];
  return w;
}

bool dm_ints_reversed(int machine) { return !little_family(machine); }
bool dm_reals_reversed(int machine) { return !little_family(machine); }

std::uint32_t dm_vax_bits(float v) {
  // VAX F: the IEEE fraction with an exponent biased by 2 more, stored as
  // two 16-bit halves of which the one holding sign and exponent comes first.
  const std::uint32_t u = bits_of(v);
  const std::uint32_t sign = u >> 31;
  const std::uint32_t e = (u >> 23) & 0xFFu;
  const std::uint32_t f = u & 0x7FFFFFu;
  if (e == 0) return 0;  // zero (and IEEE subnormals, which VAX F cannot hold)
  // 1.0 has exponent 127 and no fraction, so ve is 129: its low bit gives b0 = 0x80, the rest b1 =
  // 0x40, and the stored bytes are 80 40 00 00. Type 2 is not a swapped type, so put keeps this
  // order.
  const std::uint32_t ve = e + 2;
  const std::uint8_t b0 = static_cast<std::uint8_t>(((ve & 1u) << 7) | ((f >> 16) & 0x7Fu));
  const std::uint8_t b1 = static_cast<std::uint8_t>((sign << 7) | (ve >> 1));
  const std::uint8_t b2 = static_cast<std::uint8_t>(f & 0xFFu);
  const std::uint8_t b3 = static_cast<std::uint8_t>((f >> 8) & 0xFFu);
  const std::uint8_t bytes[4] = {b0, b1, b2, b3};
  std::uint32_t raw;
  std::memcpy(&raw, bytes, 4);
  return raw;
}

// Parts run fastest, then columns, then rows. With kpdata 101, 3 columns and 2 parts, (2, 1, 2) is
// word 101 + 3 * 2 + 1 = 108. The counts and kpdata must be set first.
int DmImage::pointer_word(int row, int col, int part) const {
  return kpdata + ((row - 1) * ncol + (col - 1)) * nprt + (part - 1);
}

// Word numbers below 1 are ignored. Growing fills with zeros, so gaps between sections read as
// zero.
void DmImage::set_raw(int w, std::uint32_t raw) {
  if (w < 1) return;
  if (words.size() < static_cast<std::size_t>(w)) words.resize(static_cast<std::size_t>(w), 0);
  words[static_cast<std::size_t>(w) - 1] = raw;
}

void DmImage::put(int w, const DmWord& v) {
  std::uint32_t raw = 0;
  switch (v.kind) {
    case DmWord::Kind::integer:
      raw = static_cast<std::uint32_t>(v.i);
      if (dm_ints_reversed(machine_)) raw = __builtin_bswap32(raw);
      break;
    case DmWord::Kind::real:
      raw = machine_ == 2 ? dm_vax_bits(v.r) : bits_of(v.r);
      if (dm_reals_reversed(machine_)) raw = __builtin_bswap32(raw);
      break;
    case DmWord::Kind::text:
      // Characters are never swapped: they lie in reading order for every machine type.
      std::memcpy(&raw, v.t.data(), 4);
      break;
  }
  set_raw(w, raw);
}

bool DmImage::save(const std::string& path) const {
  // Rounds up to whole records: 130 words become 256, or 1024 bytes. A byte_size below the image
  // cuts the file short, as a test of truncated files may want; a larger one adds zeros.
  const std::size_t whole = (words.size() + kRecordWords - 1) / kRecordWords * kRecordWords * 4;
  const std::size_t size = byte_size > 0 ? byte_size : whole;
  std::vector<unsigned char> bytes(size, 0);
  std::memcpy(bytes.data(), words.data(), std::min(size, words.size() * 4));
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!f) return false;
  return std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
}

DmImage dm_build(const DmFileDesc& d) {
  DmImage img(d.machine);
  Layout lay;
  const std::size_t nrk = d.row_keys.size(), nck = d.col_keys.size();
  img.nrow = static_cast<int>(d.rows.size());
  img.ncol = static_cast<int>(d.cols.size());
  img.nprt = static_cast<int>(d.parts.size());

  img.kprkey = lay.place(d.at.row_keys, nrk);
  put_texts(img, img.kprkey, d.row_keys);
  img.kpckey = lay.place(d.at.col_keys, nck);
  put_texts(img, img.kpckey, d.col_keys);

  // Row and column headers form one run, so at.headers moves both. Two rows with 2 keys and three
  // columns with 1 key take 6 + 6 words, and the column headers start 6 words in.
  const std::size_t hrun = d.rows.size() * (nrk + 1) + d.cols.size() * (nck + 1);
  img.kprowh = lay.place(d.at.headers, hrun);
  img.kpcolh = img.kprowh + static_cast<int>(d.rows.size() * (nrk + 1));
  int w = img.kprowh;
  for (const DmHeaderDesc& h : d.rows) {
    put_header(img, w, h, nrk);
    w += static_cast<int>(nrk) + 1;
  }
  for (const DmHeaderDesc& h : d.cols) {
    put_header(img, w, h, nck);
    w += static_cast<int>(nck) + 1;
  }

  img.kppart = lay.place(d.at.parts, part_section_words(d));
  put_parts(img, img.kppart, d.parts);
  img.kpfile = lay.place(d.at.fhdrs, file_header_words(d));
  put_file_headers(img, img.kpfile, d.fhdrs);

  const int kldmgt = 4 + 2 * static_cast<int>(d.free_entries.size());
  img.kpdmgt = lay.place(d.at.mgmt, static_cast<std::size_t>(kldmgt));
  img.kpdata = lay.place(d.at.pointers, d.rows.size() * d.cols.size() * d.parts.size());
  // Every pointer starts as "no data".
  for (std::size_t i = 0; i < d.rows.size() * d.cols.size() * d.parts.size(); ++i)
    img.set_int(img.kpdata + static_cast<int>(i), 0);
  put_records(img, lay, d);

  const int free_entries = static_cast<int>(d.free_entries.size());
  // The next free word and, in the fourth word, the last used one are known only now that the
  // records have been placed.
  img.set_int(img.kpdmgt, lay.next());
  img.set_int(img.kpdmgt + 1, free_entries);
  img.set_int(img.kpdmgt + 2, free_entries);
  img.set_int(img.kpdmgt + 3, lay.next() - 1);
  for (int i = 0; i < free_entries; ++i) {
    img.set_int(img.kpdmgt + 4 + 2 * i, d.free_entries[i][0]);
    img.set_int(img.kpdmgt + 5 + 2 * i, d.free_entries[i][1]);
  }
  put_label(img, d, kldmgt);
  return img;
}

namespace {

// The tolerance lets a -9999 that has been through float arithmetic still count as missing.
bool missing(float v) { return std::fabs(v + 9999.0f) < 0.1f; }

// A width of 32 is handled apart because shifting a 32-bit value by 32 is undefined.
std::uint32_t ones(int nbits) { return nbits >= 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << nbits) - 1u; }

// Fields written from the top bit of the first word on.
class TopFirstBits {
 public:
  // Goes bit by bit so that a field may cross a word boundary: the third of three 12-bit fields
  // puts 8 bits in the first word and 4 in the second. Bits of the field above nbits are dropped.
  void put(std::uint32_t field, int nbits) {
    for (int b = nbits - 1; b >= 0; --b) {
      if (used_ % 32 == 0) words_.push_back(0);
      if ((field >> b) & 1u) words_.back() |= static_cast<int>(0x80000000u >> (used_ % 32));
      ++used_;
    }
  }
  std::vector<int> words() const { return words_; }

 private:
  std::vector<int> words_;
  int used_ = 0;
};

// Rounds halves away from zero, and passes through a 64-bit integer so that fields using all 32
// bits survive.
std::uint32_t rounded(double v) { return static_cast<std::uint32_t>(std::llround(v)); }

}  // namespace

// bits sets the number of parameters, so the other three lists need at least as many entries. With
// scale -1 and offset -500, 21.3 becomes 213 + 500 = 713, which fits in 10 bits.
std::vector<int> dm_pack_report(const std::vector<int>& scale, const std::vector<int>& offset,
                                const std::vector<int>& bits, const std::vector<float>& values) {
  int total = 0;
  for (int b : bits) total += b;
  std::vector<int> w(static_cast<std::size_t>((total + 31) / 32), 0);
  int at = 0;  // bit position from the lowest bit of word 1
  for (std::size_t i = 0; i < bits.size(); ++i) {
    const double v = values[i];
    const std::uint32_t field =
        missing(values[i]) ? ones(bits[i]) : rounded(v / std::pow(10.0, scale[i]) - offset[i]);
    for (int b = 0; b < bits[i]; ++b, ++at)
      if ((field >> b) & 1u) w[static_cast<std::size_t>(at / 32)] |= static_cast<int>(1u << (at % 32));
  }
  return w;
}

std::vector<int> dm_pack_grid1(const std::vector<float>& values, int nbits, float qmin, float scale,
                               bool misflg) {
  TopFirstBits out;
  for (float v : values)
    out.put(misflg && missing(v) ? ones(nbits) : rounded((static_cast<double>(v) - qmin) / scale), nbits);
  return out.words();
}

std::vector<int> dm_pack_grid2(const std::vector<float>& values, float ref, float scale) {
  std::vector<int> w((values.size() + 1) / 2, 0);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto q = static_cast<std::int16_t>(std::lround((static_cast<double>(values[i]) - ref) / scale));
    // Going through 16 unsigned bits keeps the sign of a negative value out of the other half: 3
    // and -1 pack to 0x0003FFFF. With an odd count the last low half stays zero.
    const std::uint32_t half = static_cast<std::uint16_t>(q);
    auto& word = reinterpret_cast<std::uint32_t&>(w[i / 2]);
    word |= i % 2 == 0 ? half << 16 : half;
  }
  return w;
}

// With kx 2, difmin -1 and scale 1, the values 10, 12, 11, 14 give p1 = 10 and fields 0, 3, 2, 4;
// the 11 is taken against the 10 that began the row above. difmin should not exceed the smallest
// difference, or a field would turn negative.
std::vector<int> dm_pack_grid3(const std::vector<float>& values, int kx, int nbits, float difmin,
                               float scale, bool misflg, float& p1) {
  TopFirstBits out;
  bool first = true;
  float prev = 0.0f, rowbase = 0.0f;
  p1 = 0.0f;
  for (std::size_t r = 0; r * kx < values.size(); ++r) {
    bool started = false;
    for (int i = 0; i < kx && r * kx + i < values.size(); ++i) {
      const float v = values[r * kx + i];
      if (misflg && missing(v)) {
        out.put(ones(nbits), nbits);
        // A missing point leaves prev, rowbase and started alone, so the next valid point is
        // differenced as if the gap were not there, and still counts as the row's first if none
        // came before it.
        continue;
      }
      std::uint32_t field = 0;
      float got = v;
      if (first) {
        p1 = v;
        rowbase = v;
        first = false;
      } else {
        // Against what the unpacker will have, so no error piles up.
        const float base = started ? prev : rowbase;
        field = rounded((static_cast<double>(v) - base - difmin) / scale);
        // Repeats the unpacking arithmetic in float to get the value a reader will hold, rounding
        // included.
        got = static_cast<float>(field) * scale + difmin + base;
        if (!started) rowbase = got;
      }
      out.put(field, nbits);
      prev = got;
      started = true;
    }
  }
  return out.words();
}

std::vector<DmWord> dm_grid_data0(const std::vector<float>& values) {
  std::vector<DmWord> d = {dm_int(0)};
  for (float v : values) d.push_back(dm_real(v));
  return d;
}

std::vector<DmWord> dm_grid_data(int packing, int nbits, bool misflg, int kxky, float ref, float scale,
                                 const std::vector<int>& packed, int kx, float difmin) {
  std::vector<DmWord> d = {dm_int(packing), dm_int(nbits), dm_int(misflg ? 1 : 0), dm_int(kxky)};
  // Packing 3 carries two more terms, kx before ref and difmin after scale, so its packed words
  // start after 8 words instead of 6.
  if (packing == 3) d.push_back(dm_int(kx));
  d.push_back(dm_real(ref));
  d.push_back(dm_real(scale));
  if (packing == 3) d.push_back(dm_real(difmin));
  for (int w : packed) d.push_back(dm_int(w));
  return d;
}

// Holds 32 text words and no label or sections; longer text is cut, shorter text padded with
// blanks, and save fills the rest of the record with zeros.
DmImage dm_pseudo_file(std::string_view text) {
  DmImage img;
  std::string t(text.substr(0, 128));
  t.resize(128, ' ');
  for (int i = 0; i < 32; ++i) img.set_text(1 + i, std::string_view(t).substr(4 * i, 4));
  return img;
}

}  // namespace broma::test
