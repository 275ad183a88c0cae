// Identification by the first 32 bytes, the sub-area, and the record's
// small accessors.
#include "zavlib/im/image_files.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "common/field.h"
#include "common/missing.h"
#include "plot/bounds/bounds.h"
#include "plot/map/map.h"
#include "plot/satellite/satellite.h"
#include "plot/transform/gtrans.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/im/im_detail.h"
#include "zavlib/im/image_headers.h"
#include "zavlib/im/image_kinds.h"
#include "zavlib/in/imgdef.h"
#include "zavlib/lc/lc.h"
#include "zavlib/st/st.h"

namespace broma {
namespace {

constexpr std::size_t kAreaLen = 132;

std::string upper(std::string_view text) {
  std::string u(text.size(), ' ');
  int ier = 0;
  st_lcuc_(text, u, ier);
  return u;
}

// The file found and its first 32 bytes; false (iret set) when it is not.
bool read_lead(std::string_view imgfil, std::string& found, LeadBytes& lead, int& iret) {
  // The failure status is set first so that each early return below reports it.
  iret = IM_READ_FAILED;
  if (fsig(imgfil).size() > kImFileLen) return false;
  // The buffer is larger than the limit so that a found name that is too long can be noticed and
  // refused below.
  std::string name(4 * kImFileLen, ' ');
  bool exist = false;
  int ier = 0;
  fl_inqr_(imgfil, exist, name, ier);
  if (!exist || fsig(name).size() > kImFileLen) return false;
  found = std::string(fsig(name));
  std::array<int, 8> words{};
  if (!im_detail::read_first_record(found, words)) return false;
  // The bytes are copied as stored, which leaves the byte order for the tests on them to work out.
  std::memcpy(lead.b.data(), words.data(), lead.b.size());
  iret = IM_OK;
  return true;
}

// The records' tests in their order: the first that holds gives the
// file's kind and reads its header (status); false when none holds.
bool identify(const LeadBytes& lead, std::string_view file, int& status) {
  for (const ImageKind& k : image_kinds()) {
    // Fax products have no test and are passed over here.
    if (k.recognises == nullptr || !k.recognises(lead)) continue;
    // The kind is set before the reader runs because the reader of framed files replaces it with
    // the kind of the message inside; setting it afterwards would undo that.
    imgdef.imftyp = k.imftyp;
    status = k.read_header(file, lead);
    // Only the netCDF record falls through. If its header fails, the search goes on, and when no
    // later test holds im_simg reports IM_NOT_IDENTIFIED rather than the reader's status.
    if (status == 0 || !k.falls_through) return true;
    imgdef.imftyp = kImNone;
  }
  return false;
}

// A value of the sub-area formulas, rounded half away from zero.
int nearest(float v) { return static_cast<int>(std::lround(v)); }

// The navigation or map set up again for the new sub-area.
int set_again(const std::array<float, 4>& c) {
  std::string name = field("", 4);
  float a1 = 0, a2 = 0, a3 = 0, k1 = 0, k2 = 0, k3 = 0, k4 = 0;
  int ier = 0;
  gqmprj(name, a1, a2, a3, k1, k2, k3, k4, ier);
  const ImgDef& d = imgdef;
  if (ier == 0 && fequal(name, "SAT")) {
    std::string navtyp = field("", 8), imgnam = field("", 256);
    gqsatn(navtyp, imgnam, ier);
    if (ier != 0) return ier;
    if (navtyp.starts_with("MC")) {
      // This relies on areafl still holding the blocks of the current image, and on im_isub having
      // stored the new pixel bounds already.
      gsatmg(fsig(imgnam), areafl.iadir, areafl.ianav, d.imleft, d.imtop, d.imrght, d.imbot, ier);
      return ier;
    }
  }
  // The angles are kept from the current projection, while the corners just queried give way to
  // those of the new area.
  gsmprj(name, a1, a2, a3, c[0], c[1], c[2], c[3], ier);
  return ier;
}

}  // namespace

void im_simg(std::string_view cproj, std::string_view imgfil, int& iret) {
  iret = IM_OK;
  // Clearing comes before any check, so even a refused projection leaves nothing of the previous
  // image.
  imgdef = ImgDef{};
  const std::string name = upper(field(cproj.substr(0, std::min<std::size_t>(cproj.size(), 4)), 4));
  if (fequal(name, "SAT")) {
    imgdef.imbank = 1;
  } else if (fequal(name, "RAD")) {
    imgdef.imbank = 2;
  } else {
    iret = IM_BAD_PROJECTION;
    return;
  }
  std::string file;
  LeadBytes lead;
  if (!read_lead(imgfil, file, lead, iret)) return;
  int status = 0;
  if (!identify(lead, file, status)) {
    iret = IM_NOT_IDENTIFIED;
  } else if (status != 0) {
    // A half-read header is no image.
    imgdef.imftyp = kImNone;
    iret = status;
  } else {
    // The lookup goes by the source, type and depth the header reader stored, so it must come
    // last. Its status is passed on, but the image stays identified.
    im_rtbl(iret);
  }
  fassign(imgdef.cmfile, file);
}

void im_isub(std::string_view garea, int& iret) {
  iret = IM_OK;
  const std::string area = upper(field(garea, kAreaLen));
  if (fequal(area, "DSET")) return;
  std::array<float, 4> c{};
  std::array<float, 2> centre{};
  std::string cdproj = field("", 30);
  int ier = 0;
  lc_gare(area, c, cdproj, centre, ier);
  if (ier != 0) {
    iret = IM_BAD_SUBAREA;
    return;
  }
  // The corners arrive as latitude, longitude, latitude, longitude. Index 0 is then the lower-left
  // corner and index 1 the upper-right.
  const std::array<float, 2> lat{c[0], c[2]}, lon{c[1], c[3]};
  std::array<float, 2> x{}, y{};
  // The transform needs the projection of the image as it now stands, so it has to precede
  // set_again.
  gtrans("M", "P", 2, lat, lon, x, y, ier);
  if (ier != 0 || std::any_of(x.begin(), x.end(), ermiss) || std::any_of(y.begin(), y.end(), ermiss)) {
    iret = IM_BAD_SUBAREA;
    return;
  }
  float xl = 0, yb = 0, xr = 0, yt = 0;
  gqbnd("P", xl, yb, xr, yt, ier);
  ImgDef& d = imgdef;
  const float nx = static_cast<float>(d.imnpix), ny = static_cast<float>(d.imnlin);
  // Pixels run from 1 at the left bound to nx at the right. With nx = 101, bounds 0 and 1 and x[0]
  // = 0.25, the result is 101 - 100 * 0.75 = 26. Nothing is clamped, so x[0] = -0.1 gives -9.
  d.imleft = nearest(nx - (nx - 1) * (xr - x[0]) / (xr - xl));
  // Lines count downwards from 1 at the top bound to ny at the bottom, so the upper corner y[1]
  // gives imtop. With ny = 101, bounds 0 and 1 and y[1] = 0.75, the line is 1 + 0.25 * 100 = 26.
  d.imtop = nearest(1 - (yt - y[1]) / (yt - yb) * (1 - ny));
  d.imrght = nearest(nx - (nx - 1) * (xr - x[1]) / (xr - xl));
  d.imbot = nearest(1 - (yt - y[0]) / (yt - yb) * (1 - ny));
  if (set_again(c) != 0) {
    iret = IM_BAD_PROJECTION;
    return;
  }
  // Only an area wholly off the image is reported, and only as a message: iret stays 0 and the
  // bounds stay stored. A partial overlap passes silently.
  if (d.imleft > d.imnpix || d.imrght < 1 || d.imtop > d.imnlin || d.imbot < 1) {
    er_wmsg_("IM", 2, " ", ier);
  }
}

void im_qimg(int& imgrad, int& imgsrc, int& imgtyp, int& imgdep, int& iret) {
  const ImgDef& d = imgdef;
  // im_simg puts kImNone back after a failed header, so values which that reader left behind are
  // not handed out.
  if (d.imftyp == kImNone) {
    imgrad = imgsrc = imgtyp = imgdep = IMISSD;
    iret = IM_NO_IMAGE;
    return;
  }
  imgrad = d.imradf;
  imgsrc = d.imsorc;
  imgtyp = d.imtype;
  imgdep = d.imdpth;
  iret = IM_OK;
}

void im_smgd(std::string_view sat_id, std::string_view imgtyp, int minpix, int maxpix,
             std::string_view lutfil, int& iret) {
  ImgDef& d = imgdef;
  if (d.imftyp == kImNone) {
    iret = IM_NO_IMAGE;
    return;
  }
  fassign(d.cmsorc, sat_id);
  fassign(d.cmtype, imgtyp);
  d.immnpx = minpix;
  d.immxpx = maxpix;
  fassign(d.cmlutf, lutfil);
  iret = IM_OK;
}

void im_icmn(std::span<const std::byte> values, int& iret) {
  iret = IM_OK;
  ImgDef& d = imgdef;
  std::size_t at = 0;
  // Copies four bytes into an int or a float alike. When fewer remain, the position stays put, so
  // later numbers are refused too: 10 bytes load imftyp and imbank only. Members not reached keep
  // their earlier values.
  auto number = [&](auto& member) {
    if (at + 4 > values.size()) return;
    std::memcpy(&member, values.data() + at, 4);
    at += 4;
  };
  // The order of these lists is the buffer's layout, so adding or moving a member shifts
  // everything after it.
  for (int* m : {&d.imftyp, &d.imbank, &d.imdoff, &d.imldat, &d.imnpix, &d.imnlin, &d.imdpth}) {
    number(*m);
  }
  number(d.rmxres);
  number(d.rmyres);
  for (int* m : {&d.imleft, &d.imtop, &d.imrght, &d.imbot}) number(*m);
  number(d.rmxysc);
  for (int* m : {&d.imbswp, &d.imnchl, &d.imprsz, &d.imdcsz, &d.imclsz, &d.imlvsz, &d.imvald,
                 &d.imrdfl, &d.immnpx, &d.immxpx, &d.imsorc, &d.imtype, &d.imradf}) {
    number(*m);
  }
  number(d.rmbelv);
  for (int* m : {&d.immode, &d.imdate, &d.imtime}) number(*m);
  for (std::string* t : {&d.cmsorc, &d.cmtype, &d.cmstyp, &d.cmcalb}) {
    // Each text takes as many bytes as its string now holds, so the strings must already have
    // their full widths. The first one that does not fit ends the load.
    if (at + t->size() > values.size()) return;
    std::memcpy(t->data(), values.data() + at, t->size());
    at += t->size();
  }
}

}  // namespace broma
