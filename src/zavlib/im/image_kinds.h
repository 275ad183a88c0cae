#pragma once
// The kinds of image file as records: the test identification makes on a
// file's first 32 bytes, the header reader that then fills the image
// description record, and the pixel reader the drivers fill imgData with.
// Identification walks the records in their order; the drivers' pixel
// dispatch takes the record of the image's imftyp.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace broma {

// A file's first 32 bytes, seen as eight words and sixteen halfwords in
// machine order (numbered from 1), and as the halfwords with their two
// bytes exchanged.
struct LeadBytes {
  std::array<unsigned char, 32> b{};

  int word(int k) const;
  int half(int k, bool exchanged) const;
};

struct ImageKind {
  int imftyp;
  std::string_view name;
  // Whether a file of these first bytes is of this kind; null when no
  // file is found by its first bytes (fax products are named by their
  // caller).
  bool (*recognises)(const LeadBytes& lead);
  // Fills the image description record from the file (the name as found);
  // its status. A reader that finds another kind inside (the envelopes)
  // sets imftyp itself.
  int (*read_header)(std::string_view file, const LeadBytes& lead);
  // A header that fails lets the tests of the later records run.
  bool falls_through;
  // Fills imgData from the file (dev: the device drawing it); iret is the
  // reader's status.
  void (*read_pixels)(std::string_view imgnam, std::string_view dev, int& iret);
  // The most bytes of imgData the file can fill, by the densest coding of
  // its kind, from its size (found as its reader finds it) and the image
  // description; -1 when there is no such file (its reader says so).
  std::int64_t (*fills)(std::string_view imgnam);
};

// Every kind, in the order identification tries them.
std::span<const ImageKind> image_kinds();
// The record of kind imftyp; null for none.
const ImageKind* image_kind(int imftyp);

}  // namespace broma
