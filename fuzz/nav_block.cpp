// Navigation blocks: 640 words through the initialisation of the module
// their type names, then points both ways. The first byte picks the type
// (one of the modules' or the block's own word 1), the second the output
// form, the third the number of points; then four bytes per point (line
// and element, or latitude and longitude) and the block's bytes in memory
// order. A GMS type also has its bytes decoded as an OA block of their own
// length, in both record forms, and run through the model however unusable.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/field.h"
#include "plot/access/records.h"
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

void check_point(int status, float a, float b) {
  FUZZ_PROMISE(fuzz::one_of(status, {0, -1}));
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
      FUZZ_PROMISE(fuzz::one_of(irtn, {0, 1, 2, 4, 5, 6, 7, 8, 9}));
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
  std::array<float, 2> xin{1.0f, 2.0f}, xout{};
  const int o = nvx_module(satdef.nvtypa)->option(lit("SPOS"), xin, xout);
  FUZZ_PROMISE(fuzz::one_of(o, {0, 1, -1}));
  return 0;
}
