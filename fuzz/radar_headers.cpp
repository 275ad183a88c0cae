// Radar product headers, any bytes as the file: the input's first byte
// picks the Level III (0), mosaic (1), WMO-framed with four or two envelope
// lines (2, 3), unframed high-resolution (4) or NOWrad (5) reader. Promises:
// the documented statuses, labels within their fields, and after success
// sizes a pixel reader can use; the image is then read through the
// drivers' dispatch, which gives no buffer to one its file cannot fill.
#include <cstdint>
#include <string>

#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "plot/transform/mcidas/nvx.h"
#include "support/fuzz_support.h"
#include "support/pixel_fuzz.h"
#include "zavlib/fl/fl.h"
#include "zavlib/im/image_files.h"
#include "zavlib/im/image_headers.h"
#include "zavlib/in/imgdef.h"
#include "zavlib/tb/tb.h"

using namespace broma;

namespace {

void tables() {
  static bool written = false;
  if (written) return;
  written = true;
  fuzz::write_file("tbl/rad/nidprd.tbl",
                   "LOCAL BREF1 19 16 DBZ 1.0 BASE\nLOCAL XREF 50 16 DBZ 0.5 XSECT\n"
                   "LOCAL DBREF 94 16 DBZ 1.0 DIGITAL\nLOCAL DVEL 99 16 KTS 0.25 DIGITAL\n"
                   "NATIONAL NREF 30 20 DBZ 2.0 MOSAIC\nREGIONAL RREF 30 16 DBZ 1.0 MOSAIC\n"
                   "ALASKA AK 30 16 DBZ 2.0 MOSAIC\nHAWAII HI 30 16 DBZ 2.0 MOSAIC\n");
}

void usable(int kind) {
  const ImgDef& d = imgdef;
  FUZZ_PROMISE(d.imnpix >= 1 && d.imnlin >= 1 && d.imdoff >= 0);
  FUZZ_PROMISE(d.imldat >= 0 || (kind == 5 && d.imldat == -9999));
  FUZZ_PROMISE(d.imndlv >= 0 && d.imndlv <= 256);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const int kind = in.byte() % 6;
  tables();
  reset_plot_state();
  reset_fl_state();
  reset_im_state();
  reset_tb_state();
  reset_nvx_state();
  imgdef = ImgDef{};
  int iret = 99, itype = 0, ioff = 0;
  gsmode(1, iret);
  const std::string file = fuzz::write_file("radar", in.rest());
  switch (kind) {
    case 0: im_nihd(file, iret); FUZZ_PROMISE(fuzz::one_of(iret, {0, IM_HEADER_UNREADABLE, IM_BAD_HEADER, IM_BAD_PROJECTION})); break;
    case 1: im_unhd(file, iret); FUZZ_PROMISE(fuzz::one_of(iret, {0, IM_HEADER_UNREADABLE, IM_BAD_HEADER, IM_BAD_PROJECTION})); break;
    case 2:
    case 3:
      im_nexz(file, kind == 2 ? 4 : 2, itype, ioff, iret);
      FUZZ_PROMISE(fuzz::one_of(iret, {0, IM_READ_FAILED, IM_HEADER_UNREADABLE, IM_BAD_HEADER, IM_BAD_PROJECTION,
                                      IM_BAD_ENVELOPE, IM_MESSAGE_NOT_TAKEN, IM_BAD_COMPRESSION}));
      if (iret == 0) FUZZ_PROMISE(fuzz::one_of(itype, {3, 6, 12}) && ioff >= 0);
      break;
    case 4:
      im_nexbz(file, itype, ioff, iret);
      FUZZ_PROMISE(fuzz::one_of(iret, {0, IM_READ_FAILED, IM_HEADER_UNREADABLE, IM_BAD_HEADER, IM_BAD_PROJECTION,
                                      IM_BAD_COMPRESSION}));
      break;
    default: im_nohd(file, iret); FUZZ_PROMISE(fuzz::one_of(iret, {0, IM_HEADER_UNREADABLE, IM_BAD_HEADER, IM_BAD_PROJECTION})); break;
  }
  if (iret == 0) {
    usable(kind);
    // The kind identification would give it, with the envelope's offset.
    constexpr int kKinds[] = {kImNids, kImNids, 0, 0, kImBzipNids, kImNowrad};
    const int imftyp = kind == 2 || kind == 3 ? itype : kKinds[kind];
    if (kind == 2 || kind == 3) {
      if (itype == kImNids || itype == kImBzipNids) imgdef.imdoff += ioff;
    }
    const int status = fuzz::dispatch(imftyp, file, static_cast<std::int64_t>(in.rest().size()));
    FUZZ_PROMISE(fuzz::one_of(status, {CR_OK, CR_NO_FILE, CR_STREAM_TOO_LONG, IMG_NO_MEMORY, CR_RUN_PAST_IMAGE,
                                           IMG_PAST_FILE}));
  }
  FUZZ_PROMISE(imgdef.cmblev.size() == 256);
  for (const std::string& l : imgdef.cmblev) FUZZ_PROMISE(l.size() == 8);
  FUZZ_PROMISE(imgdef.cmbunt.size() == 8 && imgdef.cmcalb.size() == 4);
  FUZZ_PROMISE(fuzz::handles_free());
  return 0;
}
