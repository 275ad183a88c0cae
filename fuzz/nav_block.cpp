// Navigation blocks: 640 words through the initialisation of the module
// their type names, then points both ways, an option and the satellite
// set-up of an image. The first byte picks the type (one of the modules'
// or the block's own word 1), the second the output form, the third the
// number of points; then four bytes per point (line and element, or
// latitude and longitude), the image (below) and the block's bytes in
// memory order. A GMS type also has its bytes decoded as an OA block of
// their own length, in both record forms, and run through the model
// however unusable.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/field.h"
#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "plot/access/status.h"
#include "plot/satellite/satellite.h"
#include "plot/transform/mcidas/gms5_nav.h"
#include "plot/transform/mcidas/mcnav.h"
#include "plot/transform/mcidas/nvx.h"
#include "support/fuzz_support.h"

using namespace broma;

namespace {

constexpr std::array<const char*, 7> kTypes = {"GOES", "GVAR", "RADR", "MSAT", "MSG ", "GMSX", "MOLL"};
constexpr std::array<const char*, 4> kForms = {"LL  ", "XY  ", "XYLL", "    "};

float scaled(std::uint16_t v, float lo, float hi) { return lo + (hi - lo) * static_cast<float>(v) / 65535.0f; }

std::uint16_t two(fuzz::Input& in) {
  const std::uint16_t hi = in.byte();
  return static_cast<std::uint16_t>((hi << 8) | in.byte());
}

// The image: a byte of choices (bit 0 a set-up, bits 1-2 the option
// asked), the line and element resolutions, the image line and element of
// its first pixel (two bytes each, signed) and its columns and rows (two
// bytes and a shift each, up to 2^31 - 1).
struct Image {
  std::uint8_t choices = 0;
  std::vector<int> area = std::vector<int>(64, 0);
  int nx = 1, ny = 1;
};

int size(fuzz::Input& in) {
  const std::int64_t v = two(in);
  const int shift = in.byte() % 32;
  return static_cast<int>(std::clamp<std::int64_t>(v << shift, 1, INT_MAX));
}

Image image(fuzz::Input& in) {
  Image m;
  m.choices = in.byte();
  m.area[11] = in.byte();
  m.area[12] = in.byte();
  m.area[5] = static_cast<std::int16_t>(two(in));
  m.area[6] = static_cast<std::int16_t>(two(in));
  m.nx = size(in);
  m.ny = size(in);
  return m;
}

// The set-up ends (libFuzzer's timeout catches one that does not) with a
// status it documents and finite bounds.
void set_up(const Image& m, const std::vector<int>& nav) {
  int iret = 99;
  gsmode(1, iret);
  gsatmg("image", m.area, nav, 1, 1, m.nx, m.ny, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, PLOT_NAV_REFUSED}));
  if (iret != 0) return;
  const MxyDef& d = mxydef;
  FUZZ_PROMISE(d.mset && std::isfinite(d.blats) && std::isfinite(d.blatn) && std::isfinite(d.blonw) &&
               std::isfinite(d.blone));
}

// The option the choices name; "ANG " at the first point's latitude and
// longitude.
void option(const Image& m, const std::vector<std::array<std::uint16_t, 2>>& pts) {
  constexpr std::array<const char*, 4> kOptions = {"SPOS", "ANG ", "HGT ", "ORAD"};
  const char* name = kOptions[(m.choices >> 1) % kOptions.size()];
  const std::array<std::uint16_t, 2> p = pts.empty() ? std::array<std::uint16_t, 2>{} : pts.front();
  std::array<float, 4> xin{98100.0f + p[0] % 2000, scaled(p[1], 0, 24), scaled(p[0], -95, 95),
                           scaled(p[1], -200, 200)};
  if (name == std::string_view("HGT ")) xin[0] = scaled(p[0], -10, 100);
  std::array<float, 3> xout{};
  const int o = nvx_module(satdef.nvtypa)->option(lit(name), xin, xout);
  FUZZ_PROMISE(fuzz::one_of(o, {0, 1, -1}));
}

void check_point(int status, float a, float b) {
  FUZZ_PROMISE(fuzz::one_of(status, {NVX_OK, NVX_NOT_NAVIGATED}));
  if (status == 0) FUZZ_PROMISE(std::isfinite(a) && std::isfinite(b));
}

// The model on whatever the bytes decode to: a status it documents, finite
// results on 0, every round bounded.
void gms_model(std::string_view rest, const std::vector<std::array<std::uint16_t, 2>>& pts, bool long_form) {
  std::vector<std::byte> oa(rest.size());
  if (!rest.empty()) std::memcpy(oa.data(), rest.data(), rest.size());
  decode_oa_block(oa, long_form ? "long " : "short");
  for (const auto& p : pts) {
    for (int mode : {-1 - p[0] % 4, 1 + p[1] % 4}) {
      float pix = scaled(p[1], -100, 12000), lin = scaled(p[0], -100, 12000);
      float lon = scaled(p[1], -200, 200), lat = scaled(p[0], -95, 95);
      std::array<float, 8> rinf{};
      double dsct = 0;
      int irtn = -1;
      mgivsr(mode, pix, lin, lon, lat, 0.0f, rinf, dsct, irtn);
      FUZZ_PROMISE(fuzz::one_of(irtn, {MG_OK, MG_BAD_MODE, MG_BAD_LATITUDE, MG_LINE_OUTSIDE, MG_ELEMENT_OUTSIDE,
                                           MG_MISSES_EARTH, MG_NOT_VISIBLE, MG_NO_CONVERGENCE, MG_OUTSIDE_RECORDS}));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::uint8_t pick = in.byte();
  const std::uint8_t form = in.byte();
  const int npts = in.number(0, 32);
  std::vector<std::array<std::uint16_t, 2>> pts(static_cast<std::size_t>(npts));
  for (auto& p : pts) p = {two(in), two(in)};
  const Image img = image(in);
  std::vector<int> nav(640, 0);
  const std::string_view rest = in.rest();
  if (!rest.empty()) std::memcpy(nav.data(), rest.data(), std::min(rest.size(), nav.size() * sizeof(int)));
  if (pick < 2 * kTypes.size()) nav[0] = lit(kTypes[pick % kTypes.size()]);

  reset_plot_state();
  reset_nvx_state();
  if (nav[0] == lit("GMSX")) gms_model(rest, pts, form & 2);
  reset_nvx_state();
  satdef.nvtypa = field("MC" + clit(nav[0]), 8);
  const int init = nvxini(1, nav);
  FUZZ_PROMISE(fuzz::one_of(init, {0, -1}));
  if (init != 0) return 0;
  if (form & 1) {
    const std::vector<int> opt{lit(kForms[(form >> 1) % kForms.size()])};
    FUZZ_PROMISE(nvxini(2, opt) == 0);
  }
  for (const auto& p : pts) {
    float lat = 0, lon = 0, z = 0, line = 0, elem = 0, d = 0;
    const int s1 = nvxsae_(scaled(p[0], -2000, 16000), scaled(p[1], -2000, 16000), 0, lat, lon, z);
    check_point(s1, lat, lon);
    const int s2 = nvxeas_(scaled(p[0], -100, 100), scaled(p[1], -200, 200), 0, line, elem, d);
    check_point(s2, line, elem);
    if (s1 == 0) check_point(nvxeas_(lat, lon, z, line, elem, d), line, elem);
  }
  option(img, pts);
  if (img.choices & 1) set_up(img, nav);
  return 0;
}
