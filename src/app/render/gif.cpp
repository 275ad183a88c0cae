// The GIF87a writer: the compacted colour table, the LZW coder and the
// file's blocks.
#include "app/render/gif.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace broma {

namespace {

// Writes a GIF87a image front to back. WriteGIF checks its arguments before the first byte, has
// compact fold equal colours into a smaller table, writes the header and that table, and passes
// the pixels through a Compressor under their new indices. There add_pixel extends the current
// string and sends each finished prefix to output, which packs codes into bytes for char_out to
// gather into packets. Code width and table clearing must change at exact points, as a decoder
// keeps the same count.
constexpr int kHsize = 5003;
constexpr int kMaxbits = 12;
constexpr int kMaxmaxcode = 1 << kMaxbits;
constexpr std::array<unsigned, 17> kMasks = {0x0000, 0x0001, 0x0003, 0x0007, 0x000F, 0x001F, 0x003F, 0x007F, 0x00FF,
                                             0x01FF, 0x03FF, 0x07FF, 0x0FFF, 0x1FFF, 0x3FFF, 0x7FFF, 0xFFFF};

int maxcode_of(int bits) { return (1 << bits) - 1; }

// Colour table of the file: pixel value -> GIF index and the compacted map.
struct ColourMap {
  // Pixel values at or above ncolours stay 0 here and so show as the first colour.
  std::array<unsigned char, 256> pc2nc{};
  std::array<unsigned char, 256> r1{};
  std::array<unsigned char, 256> g1{};
  std::array<unsigned char, 256> b1{};
  int distinct = 0;
  int bits = 1;
};

ColourMap compact(std::span<const unsigned char> red, std::span<const unsigned char> green,
                  std::span<const unsigned char> blue, int ncolours) {
  ColourMap m;
  for (int j = 0; j < ncolours; ++j) {
    // Each colour is searched among those before it, and a repeat takes the index already given:
    // of red, blue, red, the third gets index 0 and distinct stays 2.
    int k = 0;
    while (k < j && !(red[k] == red[j] && green[k] == green[j] && blue[k] == blue[j])) ++k;
    if (k < j) {
      m.pc2nc[j] = m.pc2nc[k];
      continue;
    }
    m.pc2nc[j] = static_cast<unsigned char>(m.distinct);
    m.r1[m.distinct] = red[j];
    m.g1[m.distinct] = green[j];
    m.b1[m.distinct] = blue[j];
    ++m.distinct;
  }
  while (m.bits < 8 && (1 << m.bits) < m.distinct) ++m.bits;
  // By now bits is the smallest of 1 to 8 whose table holds every distinct colour: 5 colours give
  // 3, and the 3 spare entries stay zero.
  return m;
}

// The LZW coder of one call: string table, code packing, packet buffer.
class Compressor {
 public:
  Compressor(std::FILE* fp, int init_bits) : out_(fp), g_init_bits_(init_bits) {}

  // Needs at least one pixel, since the first one starts the prefix.
  void compress(std::span<const unsigned char> pixels, const std::array<unsigned char, 256>& pc2nc) {
    n_bits_ = g_init_bits_;
    maxcode_ = maxcode_of(n_bits_);
    clear_code_ = 1 << (g_init_bits_ - 1);
    eof_code_ = clear_code_ + 1;
    free_ent_ = clear_code_ + 2;
    clear_flg_ = false;
    cur_accum_ = 0;
    cur_bits_ = 0;
    a_count_ = 0;
    cl_hash(kHsize);
    long ent = pc2nc[pixels[0]];
    output(clear_code_);
    for (std::size_t n = 1; n < pixels.size(); ++n) ent = add_pixel(ent, pc2nc[pixels[n]]);
    output(static_cast<int>(ent));
    output(eof_code_);
  }

 private:
  // One more pixel index k after the current prefix; returns the new prefix.
  long add_pixel(long ent, int k) {
    // ent is below 4096, so prefix and pixel pack into one unique key; the starting slot cannot
    // pass 4095 and lies within the table.
    const long fcode = (static_cast<long>(k) << kMaxbits) + ent;
    int i = (k << 4) ^ static_cast<int>(ent);
    if (htab_[i] == fcode) return codetab_[i];
    if (htab_[i] >= 0) {
      // The table size is prime, so stepping by disp can reach each slot, and at most 4096 codes
      // leave some slots free, which ends the search.
      const int disp = i == 0 ? 1 : kHsize - i;
      for (;;) {
        i -= disp;
        if (i < 0) i += kHsize;
        if (htab_[i] == fcode) return codetab_[i];
        if (htab_[i] <= 0) break;
      }
    }
    // No string holds ent followed by k. ent goes out before the new entry is counted, and that
    // order fixes the point where output widens the code.
    output(static_cast<int>(ent));
    if (free_ent_ < kMaxmaxcode) {
      codetab_[i] = static_cast<std::uint16_t>(free_ent_++);
      htab_[i] = fcode;
    } else {
      cl_block();
    }
    return k;
  }

  void cl_block() {
    cl_hash(kHsize);
    free_ent_ = clear_code_ + 2;
    // Set before output, so the clear code still goes out at the old width and the next code at
    // the initial one.
    clear_flg_ = true;
    output(clear_code_);
  }

  void cl_hash(int n) {
    for (int i = 0; i < n; ++i) htab_[i] = -1;
  }

  void output(int code) {
    cur_accum_ &= kMasks[cur_bits_];
    if (cur_bits_ > 0)
      cur_accum_ |= static_cast<std::uint64_t>(code) << cur_bits_;
    else
      cur_accum_ = static_cast<std::uint64_t>(code);
    // With 3-bit codes 4, 1, 2 the accumulator becomes 4, then 12, then 140; at 9 bits the byte
    // 140 goes out and 1 bit waits for the next code.
    cur_bits_ += n_bits_;
    while (cur_bits_ >= 8) {
      char_out(static_cast<unsigned char>(cur_accum_ & 0xff));
      cur_accum_ >>= 8;
      cur_bits_ -= 8;
    }
    if (free_ent_ > maxcode_ || clear_flg_) {
      if (clear_flg_) {
        n_bits_ = g_init_bits_;
        maxcode_ = maxcode_of(n_bits_);
        clear_flg_ = false;
      } else {
        ++n_bits_;
        // At 12 bits the limit is 4096 rather than 4095, so free_ent_, which stops at 4096, never
        // pushes the width to 13.
        maxcode_ = n_bits_ == kMaxbits ? kMaxmaxcode : maxcode_of(n_bits_);
      }
    }
    if (code == eof_code_) {
      while (cur_bits_ > 0) {
        char_out(static_cast<unsigned char>(cur_accum_ & 0xff));
        cur_accum_ >>= 8;
        cur_bits_ -= 8;
      }
      flush_char();
      std::fflush(out_);
    }
  }

  void char_out(unsigned char c) {
    accum_[a_count_++] = c;
    if (a_count_ >= 254) flush_char();
  }

  void flush_char() {
    // A length byte of zero would end the image data early.
    if (a_count_ <= 0) return;
    std::fputc(a_count_, out_);
    std::fwrite(accum_.data(), 1, static_cast<std::size_t>(a_count_), out_);
    a_count_ = 0;
  }

  std::FILE* out_;
  int g_init_bits_;
  int n_bits_ = 0;
  int maxcode_ = 0;
  int clear_code_ = 0;
  int eof_code_ = 0;
  int free_ent_ = 0;
  bool clear_flg_ = false;
  std::uint64_t cur_accum_ = 0;
  int cur_bits_ = 0;
  std::array<unsigned char, 256> accum_{};
  int a_count_ = 0;
  std::array<long, kHsize> htab_{};
  std::array<std::uint16_t, kHsize> codetab_{};
};

void write_colour_map(std::FILE* fp, const ColourMap& m, int style) {
  for (int i = 0; i < (1 << m.bits); ++i) {
    if (style == kGifGrey) {
      // The weights sum to 32, so the shift by 5 keeps white at 255; pure red gives 2805 >> 5 =
      // 87.
      const int g = (11 * m.r1[i] + 16 * m.g1[i] + 5 * m.b1[i]) >> 5;
      for (int c = 0; c < 3; ++c) std::fputc(g, fp);
    } else {
      std::fputc(m.r1[i], fp);
      std::fputc(m.g1[i], fp);
      std::fputc(m.b1[i], fp);
    }
  }
}

}  // namespace

void putword(int value, std::FILE* fp) {
  std::fputc(value & 0xff, fp);
  std::fputc((value >> 8) & 0xff, fp);
}

int WriteGIF(std::FILE* fp, std::span<const unsigned char> pixels, int width, int height,
             std::span<const unsigned char> red, std::span<const unsigned char> green,
             std::span<const unsigned char> blue, int ncolours, int style) {
  if (!fp) {
    std::fputs("WriteGIF: file not open for writing\n", stderr);
    return GIF_NO_STREAM;
  }
  static const std::array<unsigned char, 2> bw = {0, 255};
  if (style == kGifBlackWhite) {
    red = green = blue = bw;
    ncolours = 2;
  }
  const std::size_t count = static_cast<std::size_t>(width > 0 ? width : 0) * static_cast<std::size_t>(height > 0 ? height : 0);
  if (width < 1 || height < 1 || width > 65535 || height > 65535 || pixels.size() < count || ncolours < 1 ||
      ncolours > 256 || red.size() < static_cast<std::size_t>(ncolours) ||
      green.size() < static_cast<std::size_t>(ncolours) || blue.size() < static_cast<std::size_t>(ncolours))
    return GIF_BAD_IMAGE;

  const ColourMap map = compact(red, green, blue, ncolours);
  // Two colours need only 1 bit, but GIF image data starts at a code size of 2.
  const int code_size = map.bits < 2 ? 2 : map.bits;

  std::fwrite("GIF87a", 1, 6, fp);
  putword(width, fp);
  putword(height, fp);
  std::fputc(0x80 | 0x70 | (map.bits - 1), fp);
  std::fputc(0, fp);
  std::fputc(0, fp);
  write_colour_map(fp, map, style);

  std::fputc(',', fp);
  putword(0, fp);
  putword(0, fp);
  putword(width, fp);
  putword(height, fp);
  std::fputc(0, fp);
  std::fputc(code_size, fp);

  // The string table is large: one coder per call, off the stack.
  auto coder = std::make_unique<Compressor>(fp, code_size + 1);
  coder->compress(pixels.first(count), map.pc2nc);

  std::fputc(0, fp);
  std::fputc(';', fp);
  // Single writes go unchecked because the stream's error flag stays set until here; on failure
  // part of the file may already be written.
  if (std::fflush(fp) != 0 || std::ferror(fp)) return GIF_WRITE_FAILED;
  return GIF_OK;
}

}  // namespace broma
