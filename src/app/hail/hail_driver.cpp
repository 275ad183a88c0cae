// The hail model's ensemble: the work files of the current sounding, the
// members of both passes around the parcel's temperature and dew point (on
// several threads, with the serial run's results), and the passes' statistics.
#include "app/hail/hail_driver.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/core/profile.h"
#include "app/core/snapshot.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/hail/cloud_model.h"
#include "app/hail/hail_math.h"
#include "app/hail/hail_profile.h"
#include "app/hail/hailstone.h"
#include "app/state/raob_title.h"
#include "common/free_format.h"
#include "common/missing.h"
#include "common/parallel.h"
#include "common/stdio_file.h"
#include "common/workdir.h"

namespace broma {

using hailmath::fexp;
using hailmath::fpow;

namespace {

constexpr float kMandatory[8] = {850, 700, 500, 400, 300, 250, 200, 100};
constexpr float kKnotsToMs = 0.514f;  // the profile file's own factor

// printf's "%w.pf" without the C locale.
void append_fixed(std::string& out, float x, int width, int decimals) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<double>(x), std::chars_format::fixed, decimals);
  const auto n = static_cast<std::size_t>(res.ptr - buf);
  if (n < static_cast<std::size_t>(width)) out.append(static_cast<std::size_t>(width) - n, ' ');
  out.append(buf, n);
}

// A missing speed stays missing rather than becoming -5139.49.
float speed_ms(float knots) { return qc(knots) ? knots * kKnotsToMs : knots; }

void append_level(std::string& out, float p, float h, float t, float td, float dir, float spd_ms) {
  const float v[6] = {p, h, t, td, dir, spd_ms};
  for (int i = 0; i < 6; ++i) {
    if (i) out += "   ";
    append_fixed(out, v[i], 8, 2);
  }
  out += '\n';
}

// Replaces the work file name with text; a file that cannot be written
// completely is removed, so no reader takes a part of it for the whole.
bool write_work_file(std::string_view name, const std::string& text) {
  const std::string path = work_path(name);
  if (path.empty()) return false;
  std::remove(path.c_str());
  StdioFile f(std::fopen(path.c_str(), "w"));
  bool ok = false;
  if (f) {
    const bool written = std::fwrite(text.data(), 1, text.size(), f.get()) == text.size();
    ok = std::fclose(f.release()) == 0 && written;
  }
  if (!ok) {
    std::remove(path.c_str());
    std::fprintf(stderr, "Hail model: cannot write %s\n", path.c_str());
  }
  return ok;
}

// Equivalent potential temperature of the elevated-parcel search.
float parcel_theta_e(float p, float t, float d) {
  const float tlcl = d - (0.001296f * d + 0.1963f) * (t - d) + 273.15f;
  const float es = 6.1f * fexp(0.073f * t);
  const float e = es * fexp(0.073f * (d - t));
  const float q = 287.04f * e / (461.55f * p);
  const float te = (1.0f + 2.5e6f * q / (1004.0f * tlcl)) * (t + 273.15f);
  return fpow(1000.0f / p, 0.2859f) * te;
}

// Members from c - 1 upward in steps of 0.5: the count of a real DO loop,
// which rounding can make 4.
int member_count(float c) {
  const float hi = c + 1.0f;
  const float lo = c - 1.0f;
  const float span = hi - lo + 0.5f;
  const float count = span / 0.5f;
  return count >= 0.0f && count < 100.0f ? static_cast<int>(count) : 0;
}

struct PassParams {
  float sh1, sh2, sh3, embryo, wbasvu;
};

struct PassStats {
  float sum = 0.0f;
  float counted = 0.0f;
  float n195 = 0.0f;
  float n100 = 0.0f;
  float largest = 0.0f;
  float smallest = 100000.0f;
  float capeshear = 0.0f;
  int esicat = 0;

  float average() const { return counted > 0.0f ? sum / counted : 0.0f; }
  float smallest_shown() const { return smallest > 1000.0f ? 0.0f : smallest; }
};

// One member of a pass, what it was run with and what it gave.
struct Member {
  float t = 0.0f, td = 0.0f;
  int pass = 0;
  float ebs_in = 0.0f;
  float ebs_out = 0.0f;  // as the stone model last read it
  float d = 0.0f;        // inches
  float upmaxv = 0.0f, cape = 0.0f;
  float daloft = 0.0f;  // largest size aloft, from 0
  int nofroze = 0, esicat = 0;
};

// Members from c - 1 upward in steps of 0.5 around both centres, each pass
// in turn.
std::vector<Member> members_of(float to, float tdo, int passes) {
  std::vector<Member> out;
  const int nt = member_count(to);
  const int ntd = member_count(tdo);
  for (int pass = 0; pass < passes; ++pass) {
    float t = to - 1.0f;
    for (int i = 0; i < nt; ++i, t += 0.5f) {
      float td = tdo - 1.0f;
      for (int j = 0; j < ntd; ++j, td += 0.5f) out.push_back({t, td, pass});
    }
  }
  return out;
}

// What every member reads, copied before any of them starts.
struct MemberInputs {
  std::string code;
  int elevated = 0, lpl = 1;
  SubcloudTable sub{};
  std::array<PassParams, 2> params{};
  std::string profile;  // the profile file; empty for the work directory's
  std::string members;  // their directories' parent; empty: the work directory itself

  void run(Member& m, std::size_t index) const {
    if (!members.empty()) {
      std::string dir = members + "/" + std::to_string(index + 1);
      std::error_code ec;
      std::filesystem::create_directory(dir, ec);
      member_files = {profile, dir + "/c" + code + ".dat"};
    }
    const PassParams& pp = params[static_cast<std::size_t>(m.pass)];
    m.esicat = 0;
    hailcloud_(m.t, m.td, code, m.ebs_in, elevated, lpl, pp.sh1, pp.sh2, pp.sh3, pp.wbasvu, m.esicat);
    float upmaxt = 0.0f, zbas = 0.0f, tbas = 0.0f, topt = 0.0f, topz = 0.0f;
    m.ebs_out = m.ebs_in;
    m.daloft = 0.0f;
    hailstone_(m.upmaxv, upmaxt, m.d, zbas, tbas, topt, topz, m.cape, code, m.nofroze, m.daloft, m.ebs_out,
               elevated, lpl, sub, pp.embryo);
    m.d = m.d / 2.54f;
    member_files = {};
  }
};

// Runs the members from first on across the pool, each from its guessed
// shear term.
void run_pool(const MemberInputs& in, std::vector<Member>& ms, std::size_t first) {
  if (ms.size() <= first) return;
  parallel_for(ms.size() - first, [&](unsigned, std::size_t k) { in.run(ms[first + k], first + k); });
}

// Every member in order, each from the shear term the one before it left
// (the first from ebs). Across the cores, the first member runs alone and
// the others start from what it left, which the models' rounding of the
// term keeps from then on; a member whose guess was not what its
// predecessor left runs again, so the values are those of the run in turn.
void run_members(const MemberInputs& in, std::vector<Member>& ms, float ebs, bool serial) {
  if (ms.empty()) return;
  if (serial || in.members.empty()) {
    MemberInputs here = in;
    here.members.clear();  // the work directory's own files
    for (std::size_t k = 0; k < ms.size(); ++k) {
      ms[k].ebs_in = k == 0 ? ebs : ms[k - 1].ebs_out;
      here.run(ms[k], k);
    }
    return;
  }
  ms[0].ebs_in = ebs;
  in.run(ms[0], 0);
  for (std::size_t k = 1; k < ms.size(); ++k) ms[k].ebs_in = ms[0].ebs_out;
  run_pool(in, ms, 1);
  for (std::size_t k = 1; k < ms.size(); ++k) {
    if (same_bits(ms[k].ebs_in, ms[k - 1].ebs_out)) continue;
    ms[k].ebs_in = ms[k - 1].ebs_out;
    in.run(ms[k], k);
  }
}

// A pass's statistics from its members in order.
PassStats pass_stats(const std::vector<Member>& ms, int pass, float& daloft) {
  PassStats s;
  for (const Member& m : ms) {
    if (m.pass != pass) continue;
    if (m.d >= 1.95f) s.n195 += 1.0f;
    if (m.d >= 1.0f) s.n100 += 1.0f;
    if (m.upmaxv > 7.0f && m.nofroze == 1) {
      s.counted += 1.0f;
      s.sum += m.d;
    }
    s.largest = std::max(s.largest, m.d);
    s.smallest = std::min(s.smallest, m.d);
    s.capeshear = std::max(s.capeshear, m.cape * m.ebs_out);
    s.esicat = m.esicat;
    daloft = std::max(daloft, m.daloft);
  }
  return s;
}

// The level whose parcel the ensemble lifts: the greatest equivalent
// potential temperature at 500 mb or more (1-based); a level without a dew
// point has none.
int parcel_level(const HailProfile& prof, int n) {
  int lpl = 1;
  float best = -99.0f;
  for (int i = 0; i < n; ++i) {
    const HailLevel& lev = prof[static_cast<std::size_t>(i)];
    if (!(lev[hp_pres] >= 500.0f) || !qc(lev[hp_dwpt])) continue;
    const float th = parcel_theta_e(lev[hp_pres], lev[hp_temp], lev[hp_dwpt]);
    if (th > best) {
      best = th;
      lpl = i + 1;
    }
  }
  return lpl;
}

// Keeps the centre of the ensemble at least 2 degrees from saturation.
void away_from_saturation(float& to, float tdo) {
  if (to - 1.0f < tdo + 1.0f) {
    const float gap = (tdo + 1.0f) - (to - 1.0f);
    to = gap + to + 0.01f;
  }
  if (tdo + 1.0f == to - 1.0f) to = to + 0.01f;
}

// The first pass by the parcel's moisture, and which size it reports: the
// average plus a bias (which 0) or the largest stone (1).
struct FirstPass {
  PassParams params;
  int which = 1;
  float bias = 0.0f;
};
FirstPass first_pass(float mumixr) {
  if (mumixr < 11.0f) return {{5, 5, 9, 1500, 8}};
  if (mumixr < 14.0f) return {{3, 6, 6, 300, 8}, 0, 1.0f};
  if (mumixr < 17.0f) return {{0, 6, 9, 400, 6}};
  return {{0, 2.5f, 9, 100, 5}};
}

// The size category of an average stone and the offset of its estimate.
struct Category {
  int category = 1;
  float offset = 0.0f;
};
Category category_of(float avg) {
  if (avg > 2.2f) return {5, 0.7f};
  if (avg > 1.4f) return {4, 0.4f};
  if (avg >= 0.9f) return {3, 0.1f};
  if (avg > 0.0f) return {2, 0.2f};
  return {};
}

}  // namespace

void set_hail_serial(bool serial) { set_serial_work(serial); }
bool hail_serial() { return serial_work(); }

int write_hail_file(std::string_view /*tag*/) {
  const int hc = getParmIndex("HGHT");
  const int pc = getParmIndex("PRES");
  const int tc = getParmIndex("TEMP");
  const int dc = getParmIndex("DWPT");
  const int wc = getParmIndex("DRCT");
  const int sc = getParmIndex("SPED");
  const int n = sndg_levels();
  const int s = sfc();

  std::string profile;
  bool handled[8] = {};
  if (sndg_value(s, pc) < 850.0f) handled[0] = true;
  for (int i = 0; i < n; ++i) {
    const float p = sndg_value(i, pc);
    const float t = sndg_value(i, tc);
    for (int k = 0; k < 8; ++k) {
      const float x = kMandatory[k];
      if (handled[k] || !(p <= x)) continue;
      handled[k] = true;
      if (p == x && qc(t)) continue;  // the level stands for it
      append_level(profile, x, i_hght(x, 0), i_temp(x, 0), i_dwpt(x, 0), i_wdir(x, 0), speed_ms(i_wspd(x, 0)));
    }
    if (qc(t))
      append_level(profile, p, sndg_value(i, hc), t, sndg_value(i, dc), sndg_value(i, wc),
                   speed_ms(sndg_value(i, sc)));
  }

  std::string tak(kHailRunCode);
  tak += '\n';
  append_fixed(tak, sndg_value(s, tc), 8, 2);
  tak += '\n';
  append_fixed(tak, sndg_value(s, dc), 8, 2);
  tak += "\n\n\n";

  std::string loc = "Lat= ";
  append_fixed(loc, globalsndg ? globalsndg->lat : RMISSD, 6, 2);
  loc += "   Lon= ";
  append_fixed(loc, globalsndg ? globalsndg->lon : RMISSD, 6, 2);
  loc += '\n';
  loc += raobtitle.view();
  loc += " (";
  loc += raob_type.view();
  loc += ")\n";

  bool ok = write_work_file(std::string(kHailRunCode) + ".dat", profile);
  ok = write_work_file("hailtest.tak", tak) && ok;
  ok = write_work_file("sndgloc.txt", loc) && ok;
  return ok ? 0 : HAIL_NOT_WRITTEN;
}

void hailcast1_(float& to, float& tdo, float& ebs, std::span<float> hvars, float mumixr) {
  auto put = [&](int pos, float v) {
    if (pos >= 1 && static_cast<std::size_t>(pos) <= hvars.size()) hvars[static_cast<std::size_t>(pos) - 1] = v;
  };
  put(1, to);
  put(2, tdo);
  if (ebs < 8.0e-4f) ebs = 8.0e-4f;

  const std::string code(kHailRunCode);
  HailProfile prof{};
  int n = 0;
  {
    const std::string path = work_path(code + ".dat");
    StdioFile f(path.empty() ? nullptr : std::fopen(path.c_str(), "r"));
    n = read_hail_profile(f.get(), prof);
  }
  if (n < 1) {
    // A missing or empty profile reaches no level at all.
    (FreeLine() << "**** Sounding does not extend to 300 mb ****").print();
    return;
  }

  const int lpl = parcel_level(prof, n);
  const float ptop = prof[static_cast<std::size_t>(n) - 1][hp_pres];
  if (ptop >= 300.0f) {
    (FreeLine() << "**** Sounding does not extend to 300 mb ****").print();
    (FreeLine() << "Highest level = " << ptop << "mb").print();
    return;
  }

  const HailLevel& parcel = prof[static_cast<std::size_t>(lpl) - 1];
  int elevated = 0;
  SubcloudTable sub{};
  if (prof[0][hp_pres] > parcel[hp_pres]) {
    elevated = 1;
    to = parcel[hp_temp];
    tdo = parcel[hp_dwpt];
    (FreeLine() << "Elevated Parcel lifted from " << parcel[hp_pres] << "mb").print();
    // Only the lowest levels fit the sub-cloud table.
    std::copy_n(prof.begin(), std::min(lpl, kSubcloudLevels), sub.begin());
  } else {
    to = prof[0][hp_temp];
    tdo = prof[0][hp_dwpt];
  }
  away_from_saturation(to, tdo);
  put(1, to);
  put(2, tdo);

  const FirstPass first = first_pass(mumixr);
  MemberInputs in{code, elevated, lpl, sub, {first.params, PassParams{1, 3, 5, 700, 15}}, {}, {}};
  const bool serial = serial_work();
  if (!serial) {
    in.profile = work_path(code + ".dat");
    in.members = work_path("members");
    std::error_code ec;
    if (in.members.empty() || (!std::filesystem::create_directory(in.members, ec) && ec)) in.members.clear();
  }
  std::vector<Member> ms = members_of(to, tdo, 2);
  run_members(in, ms, ebs, serial);
  if (!ms.empty()) ebs = ms.back().ebs_out;
  float daloft = 0.0f;

  const PassStats a = pass_stats(ms, 0, daloft);
  const float avg = a.average();
  const Category cat = category_of(avg);
  put(3, a.counted);
  put(4, avg);
  put(5, a.largest);
  put(6, a.smallest_shown());
  put(7, a.n195);
  put(8, a.n100);
  put(9, avg + cat.offset);
  put(10, static_cast<float>(cat.category));
  put(11, avg + 0.6f);
  put(12, a.capeshear);
  put(13, daloft / 2.54f);
  put(14, first.which == 0 ? avg + first.bias : a.largest);
  put(15, static_cast<float>(first.which));
  put(16, static_cast<float>(a.esicat));

  const float bias2 = -0.05f;
  const PassStats b = pass_stats(ms, 1, daloft);
  put(17, b.counted);
  put(18, b.average());
  put(19, b.largest);
  put(20, b.smallest_shown());
  put(21, b.n195);
  put(22, b.n100);
  put(23, b.largest >= 0.05f ? b.largest + bias2 : b.largest);
  put(24, static_cast<float>(b.esicat));
}

}  // namespace broma
