#pragma once
// What the pixel readers share: their image file opened with its size,
// the raw buffer grown, halfwords in either order, and the run-length
// radials and rows of the NIDS products.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "zavlib/cfl/cfl.h"

namespace broma::gn_detail {

// An image file opened for reading, with its size in bytes.
struct ImageFile {
  CflFile fp;
  std::int64_t size = 0;
};

// Opens name (default directory defdir); false when it does not open.
bool open_image(std::string_view name, std::string_view defdir, ImageFile& f);
// Positions f at offset from its start; false outside the file.
bool seek_to(ImageFile& f, std::int64_t offset);
// Reads up to out.size() bytes; the count read.
std::size_t read_into(ImageFile& f, std::span<unsigned char> out);
// The bytes from offset to the end, at most want.
std::size_t bytes_after(const ImageFile& f, std::int64_t offset, std::int64_t want);
// The whole file (name found as cfl_inqr finds it); false when it does not
// open or fewer bytes than its size arrive.
bool read_whole(std::string_view name, std::vector<unsigned char>& bytes);

// rawData holds at least n bytes: grown anew, zero-filled, last_rawsize
// recording it; false when the memory cannot be had.
bool hold_raw(std::size_t n);

// A vector of n bytes, false when the memory cannot be had.
bool sized(std::vector<unsigned char>& v, std::size_t n);

inline int big_half(std::span<const unsigned char> b, std::size_t at) { return (b[at] << 8) | b[at + 1]; }

// Halfwords taken one after another from bytes, swapped when the file's
// order is not the machine's (imbswp).
struct Halves {
  std::span<const unsigned char> b;
  std::size_t pos = 0;
  bool swap = false;

  bool have(std::size_t n) const { return pos <= b.size() && b.size() - pos >= n; }
  // False, pos unchanged, when the bytes end first.
  bool take(int& v);
};

// How the radial readers treat runs: past the radial buffer (-61 or the
// codes dropped), and a radial the data cut ("bad radial" or quietly).
struct RunRules {
  bool drop_overflow = false;
  bool report_cut = false;
};

// count run-length radials from h.pos painted with crastr into the imnpix
// square; the status.
int paint_run_radials(Halves& h, int count, RunRules rules);
// count rows of runs from h.pos (after the packing descriptor) into the
// imnpix-wide rows of imgData; byte pairs or 4-bit runs.
int paint_run_rows(Halves& h, int count, bool pairs);

// crnexz's decompression buffer let go.
void reset_nexz_buffer();

}  // namespace broma::gn_detail
