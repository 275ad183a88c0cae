// Identification by the first 32 bytes, the sub-area, and the record's
// small accessors.
#include "zavlib/im/image_files.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/field.h"
#include "common/missing.h"
#include "gridlib/gr/gr_nav.h"
#include "plot/bounds/bounds.h"
#include "plot/map/map.h"
#include "plot/satellite/satellite.h"
#include "plot/transform/gtrans.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/im/im_detail.h"
#include "zavlib/im/image_headers.h"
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

// The first 32 bytes, seen as words and halfwords in machine order (and
// the halfwords with their bytes exchanged).
struct Lead {
  std::array<unsigned char, 32> b{};

  int word(int k) const {
    std::int32_t w = 0;
    std::memcpy(&w, b.data() + 4 * (k - 1), 4);
    return w;
  }
  int half(int k, bool exchanged) const {
    std::array<unsigned char, 2> h{b[2 * k - 2], b[2 * k - 1]};
    if (exchanged) std::swap(h[0], h[1]);
    std::int16_t v = 0;
    std::memcpy(&v, h.data(), 2);
    return v;
  }
};

int reversed(int w) {
  const auto u = static_cast<std::uint32_t>(w);
  return static_cast<int>((u >> 24) | ((u >> 8) & 0xff00u) | ((u << 8) & 0xff0000u) | (u << 24));
}

bool is_area(const Lead& l) { return l.word(1) == 0 && (l.word(2) == 4 || reversed(l.word(2)) == 4); }

bool is_gini(const Lead& l) { return l.b[0] == 84 && (l.b[20] == 10 || l.b[24] == 10); }

// The product header test of the Level III products (sources below 10000)
// and the mosaics (above 9999), on one view of the halfwords.
bool is_level3(const Lead& l, bool x) {
  const int code = l.half(1, x);
  return code == l.half(16, x) && code >= 16 && code <= 135 && l.half(10, x) == -1 &&
         l.half(7, x) < 10000;
}
bool is_mosaic(const Lead& l, bool x) {
  const int code = l.half(1, x);
  return code == l.half(16, x) && code >= 5 && code <= 999 && l.half(10, x) == -1 &&
         l.half(7, x) > 9999;
}

bool is_nowrad(const Lead& l) { return l.b[0] == 0 && l.b[1] == 240 && l.b[2] == 9; }

bool is_netcdf(const Lead& l) {
  return (l.b[0] == 'C' && l.b[1] == 'D' && l.b[2] == 'F' && l.b[3] == 1) ||
         (l.b[0] == 'D' && l.b[1] == 'C' && l.b[2] == 1 && l.b[3] == 'F');
}

bool high_resolution(int code) { return code == 94 || code == 99 || code == 134 || code == 135; }

// The file found and its first 32 bytes; false (iret set) when it is not.
bool read_lead(std::string_view imgfil, std::string& found, Lead& lead, int& iret) {
  iret = IM_READ_FAILED;
  if (fsig(imgfil).size() > kImFileLen) return false;
  std::string name(4 * kImFileLen, ' ');
  bool exist = false;
  int ier = 0;
  fl_inqr_(imgfil, exist, name, ier);
  if (!exist || fsig(name).size() > kImFileLen) return false;
  found = std::string(fsig(name));
  std::array<int, 8> words{};
  if (!im_detail::read_first_record(found, words)) return false;
  std::memcpy(lead.b.data(), words.data(), lead.b.size());
  iret = IM_OK;
  return true;
}

// A WMO-framed product: its kind becomes the file's, and for the plain and
// bzip2 products the frame's length moves the data offset.
void framed(std::string_view file, int nline, int& iret) {
  int itype = 0, ioff = 0;
  im_nexz(file, nline, itype, ioff, iret);
  if (iret != 0) return;
  imgdef.imftyp = itype;
  if (itype == kImNids || itype == kImBzipNids) imgdef.imdoff += ioff;
}

// The tests in their order; the kind found and the reader's status, or
// false when none recognised the file.
bool identify(const Lead& l, std::string_view file, int& status) {
  std::array<float, kGridNavWords> nav{};
  ImgDef& d = imgdef;
  if (is_area(l)) {
    d.imftyp = kImArea;
    im_ar2gm(file, nav, status);
    return true;
  }
  if (is_gini(l)) {
    std::array<unsigned char, kGiniHeaderBytes> hdr{};
    d.imftyp = kImGini;
    im_gi2gm(file, hdr, nav, status);
    return true;
  }
  for (const bool x : {false, true}) {
    if (!is_level3(l, x)) continue;
    if (high_resolution(l.half(16, x))) {
      d.imftyp = kImBzipNids;
      int itype = 0, ioff = 0;
      im_nexbz(file, itype, ioff, status);
    } else {
      d.imftyp = kImNids;
      im_nihd(file, status);
    }
    return true;
  }
  for (const bool x : {false, true}) {
    if (!is_mosaic(l, x)) continue;
    d.imftyp = kImNids;
    im_unhd(file, status);
    return true;
  }
  if (is_nowrad(l)) {
    d.imftyp = kImNowrad;
    im_nohd(file, status);
    return true;
  }
  if (is_netcdf(l)) {
    d.imftyp = kImNetcdf;
    im_ncdf(file, status);
    if (status == 0) return true;
    d.imftyp = kImNone;  // tried against what remains
  }
  if (l.b[0] == 1 && l.b[1] == 13 && l.b[2] == 13 && l.b[3] == 10) {
    framed(file, 4, status);
    return true;
  }
  if (std::memcmp(l.b.data(), "SDUS", 4) == 0) {
    framed(file, 2, status);
    return true;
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
      gsatmg(fsig(imgnam), areafl.iadir, areafl.ianav, d.imleft, d.imtop, d.imrght, d.imbot, ier);
      return ier;
    }
  }
  gsmprj(name, a1, a2, a3, c[0], c[1], c[2], c[3], ier);
  return ier;
}

}  // namespace

void im_simg(std::string_view cproj, std::string_view imgfil, int& iret) {
  iret = IM_OK;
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
  Lead lead;
  if (!read_lead(imgfil, file, lead, iret)) return;
  int status = 0;
  if (!identify(lead, file, status)) {
    iret = IM_NOT_IDENTIFIED;
  } else if (status != 0) {
    // A half-read header is no image.
    imgdef.imftyp = kImNone;
    iret = status;
  } else {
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
  const std::array<float, 2> lat{c[0], c[2]}, lon{c[1], c[3]};
  std::array<float, 2> x{}, y{};
  gtrans("M", "P", 2, lat, lon, x, y, ier);
  if (ier != 0 || std::any_of(x.begin(), x.end(), ermiss) || std::any_of(y.begin(), y.end(), ermiss)) {
    iret = IM_BAD_SUBAREA;
    return;
  }
  float xl = 0, yb = 0, xr = 0, yt = 0;
  gqbnd("P", xl, yb, xr, yt, ier);
  ImgDef& d = imgdef;
  const float nx = static_cast<float>(d.imnpix), ny = static_cast<float>(d.imnlin);
  d.imleft = nearest(nx - (nx - 1) * (xr - x[0]) / (xr - xl));
  d.imtop = nearest(1 - (yt - y[1]) / (yt - yb) * (1 - ny));
  d.imrght = nearest(nx - (nx - 1) * (xr - x[1]) / (xr - xl));
  d.imbot = nearest(1 - (yt - y[0]) / (yt - yb) * (1 - ny));
  if (set_again(c) != 0) {
    iret = IM_BAD_PROJECTION;
    return;
  }
  if (d.imleft > d.imnpix || d.imrght < 1 || d.imtop > d.imnlin || d.imbot < 1) {
    er_wmsg_("IM", 2, " ", ier);
  }
}

void im_qimg(int& imgrad, int& imgsrc, int& imgtyp, int& imgdep, int& iret) {
  const ImgDef& d = imgdef;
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
  auto number = [&](auto& member) {
    if (at + 4 > values.size()) return;
    std::memcpy(&member, values.data() + at, 4);
    at += 4;
  };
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
    if (at + t->size() > values.size()) return;
    std::memcpy(t->data(), values.data() + at, t->size());
    at += t->size();
  }
}

}  // namespace broma
