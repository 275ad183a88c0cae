// Image files: the input's first byte picks identification of the rest as
// a file (0), or the AREA (1) or GINI (2) header reader on it. Promises:
// the documented statuses, and after success sizes a pixel reader can use
// and no larger than the file; an identified image is then read through
// the drivers' dispatch, which gives no buffer to one its file cannot fill.
#include <array>
#include <climits>
#include <cstdint>

#include "driver/active/gn/image_scan.h"
#include "driver/active/gn/pixels.h"
#include "gridlib/gr/gr_nav.h"
#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "support/fuzz_support.h"
#include "support/pixel_fuzz.h"
#include "zavlib/fl/fl.h"
#include "zavlib/im/image_files.h"
#include "zavlib/im/image_headers.h"
#include "zavlib/in/imgdef.h"

using namespace broma;

namespace {

// Byte length of the image file, which is the input without its selector byte. It must be set
// before a header reader runs, because both size checks compare against it.
std::int64_t file_size = 0;

// Checks imgdef after an AREA header was accepted, whether through im_simg or im_ar2gm.
void area_sizes() {
  const ImgDef& d = imgdef;
  // Widening before the addition keeps a large offset plus a large length from overflowing int and
  // slipping under the file size.
  FUZZ_PROMISE(std::int64_t{d.imdoff} + d.imldat <= file_size);
  FUZZ_PROMISE(d.imnlin >= 1 && d.imnpix >= 1 && d.imnchl >= 1 && d.imdoff >= 1);
  FUZZ_PROMISE(d.imdpth == 1 || d.imdpth == 2 || d.imdpth == 4);
  FUZZ_PROMISE(d.imdcsz >= 0 && d.imclsz >= 0 && d.imlvsz >= 0 && d.imprsz >= 0);
  FUZZ_PROMISE(std::int64_t{d.imdcsz} + d.imclsz + d.imlvsz <= d.imprsz);
  // Each line holds its prefix and then its pixels for every channel: 10 lines of 20 two-byte
  // pixels, one channel and a prefix of 4 give 10 * (20 * 2 * 1 + 4) = 440.
  FUZZ_PROMISE(std::int64_t{d.imldat} ==
               std::int64_t{d.imnlin} * (std::int64_t{d.imnpix} * d.imdpth * d.imnchl + d.imprsz));
  FUZZ_PROMISE(d.imleft == 1 && d.imtop == 1 && d.imrght == d.imnpix && d.imbot == d.imnlin);
}

// The GINI counterpart of area_sizes: one byte a pixel and no line prefix, so the data length is
// simply lines times pixels.
void gini_sizes() {
  const ImgDef& d = imgdef;
  FUZZ_PROMISE(std::int64_t{d.imdoff} + d.imldat <= file_size);
  FUZZ_PROMISE(d.imnlin >= 1 && d.imnpix >= 1 && d.imdpth == 1);
  FUZZ_PROMISE(std::int64_t{d.imldat} == std::int64_t{d.imnlin} * d.imnpix);
  FUZZ_PROMISE(d.imdoff == 533 || d.imdoff == 537);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::uint8_t which = in.byte();
  reset_plot_state();
  reset_fl_state();
  reset_im_state();
  // imgdef is global, so it is cleared here; otherwise sizes left by the previous input could
  // satisfy the checks below.
  imgdef = ImgDef{};
  int iret = 99;
  gsmode(1, iret);
  const std::string file = fuzz::write_file("image", in.rest());
  file_size = static_cast<std::int64_t>(in.rest().size());
  std::array<float, kGridNavWords> nav{};
  // The remainder gives every byte value a case: 5, for example, leaves 2 and reaches the GINI
  // reader.
  switch (which % 3) {
    case 0:
      im_simg("SAT", file, iret);
      FUZZ_PROMISE(fuzz::one_of(iret, {IM_OK, IM_NOT_IN_TABLE, IM_READ_FAILED, IM_HEADER_UNREADABLE, IM_NOT_IDENTIFIED,
                                IM_BAD_HEADER, IM_BAD_PROJECTION, IM_NO_TABLE, IM_BAD_ENVELOPE, IM_MESSAGE_NOT_TAKEN,
                                IM_BAD_COMPRESSION}));
      // The file type must be set exactly when identification succeeded or only the table was
      // missing; after any other failure it must still be -1.
      FUZZ_PROMISE((iret >= 0 || iret == IM_NO_TABLE) == (imgdef.imftyp != -1));
      // Only types 1 and 2 have size rules here; any other identified type goes to the dispatch
      // without them.
      if (iret >= 0 && imgdef.imftyp == 1) area_sizes();
      if (iret >= 0 && imgdef.imftyp == 2) gini_sizes();
      if (iret >= 0) {
        const int status = fuzz::dispatch(imgdef.imftyp, file, file_size);
        FUZZ_PROMISE(fuzz::one_of(status, {CR_OK, CR_NO_FILE, CR_STREAM_TOO_LONG, IMG_NO_MEMORY, CR_RUN_PAST_IMAGE,
                                           CR_BAD_DEPTH, IMG_PAST_FILE}));
      }
      break;
    case 1:
      im_ar2gm(file, nav, iret);
      FUZZ_PROMISE(fuzz::one_of(iret, {0, IM_READ_FAILED, IM_BAD_HEADER, IM_BAD_PROJECTION}));
      if (iret == 0) area_sizes();
      break;
    default: {
      std::array<unsigned char, kGiniHeaderBytes> hdr{};
      im_gi2gm(file, hdr, nav, iret);
      FUZZ_PROMISE(fuzz::one_of(iret, {0, IM_READ_FAILED, IM_BAD_HEADER, IM_BAD_PROJECTION}));
      if (iret == 0) gini_sizes();
      break;
    }
  }
  // Checked after the switch so that failed reads, too, must have given back their file handles.
  FUZZ_PROMISE(fuzz::handles_free());
  return 0;
}
