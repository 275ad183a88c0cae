/*
 * Cuts a text sounding into the parts of a coded upper-air report and merges such parts back into
 * one sounding record. norman_report sorts each row into its part by pressure, height and
 * temperature; merge_report then runs the mr_ routines on one shared record, each building on the
 * levels left by those before it, so their order matters.
 */
#include "support/report_parts.h"

#include <cmath>

#include "support/soundings.h"

namespace broma::test {

namespace {

constexpr float kMandatory[] = {1000, 925, 850, 700, 500, 400, 300, 250, 200, 150, 100};
// Columns of the text rows.
constexpr int P = 0, H = 1, T = 2, TD = 3, D = 4, S = 5;

int count(const std::vector<float>& part, int width) { return static_cast<int>(part.size()) / width; }

void add(std::vector<float>& part, std::initializer_list<float> values) { part.insert(part.end(), values); }

}  // namespace

bool at_thousand_feet(float hght) {
  if (hght == -9999.0f) return false;
  const float feet = hght / 0.3048f;
  const float whole = std::round(feet / 1000.0f) * 1000.0f;
  // A height of 1524 m is 5000 feet and passes; 1530 m rounds to the same 5000 feet but lies 6 m
  // off and fails. Heights that round to 0 feet are refused.
  return whole > 0.0f && std::fabs(whole * 0.3048f - hght) < 1.0f;
}

bool mandatory_pressure(float pres) {
  for (float m : kMandatory)
    if (pres == m) return true;
  return false;
}

bool norman_rows(std::vector<std::vector<float>>& rows, std::string* error) {
  return read_sounding_rows(BROMA_TEST_DATA_DIR "/soundings/OUN_2011052212.txt", rows, error);
}

bool norman_report(ReportParts& parts, std::string* error) {
  std::vector<std::vector<float>> rows;
  if (!norman_rows(rows, error)) return false;
  parts = ReportParts{};
  // The surface is the first row with a temperature; rows before it lie below ground.
  std::size_t sfc = 0;
  while (sfc < rows.size() && rows[sfc][T] == -9999.0f) ++sfc;
  if (sfc == rows.size()) {
    if (error) *error = "no surface";
    return false;
  }
  const auto& s = rows[sfc];
  parts.selv = s[H];
  // The surface must come first in its parts. Height moves from second place in the text row to
  // last here.
  add(parts.ttaa, {s[P], s[T], s[TD], s[D], s[S], s[H]});
  add(parts.ttbb, {s[P], s[T], s[TD]});
  add(parts.ppbb, {0.0f, s[D], s[S]});
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i == sfc) continue;
    const auto& r = rows[i];
    // The first matching test takes the row, so a mandatory level at a whole thousand feet goes to
    // TTAA only, and a row that goes to PPBB loses its temperature.
    if (mandatory_pressure(r[P])) {
      add(parts.ttaa, {r[P], r[T], r[TD], r[D], r[S], r[H]});
    } else if (at_thousand_feet(r[H])) {
      add(parts.ppbb, {r[H], r[D], r[S]});
    } else if (r[T] != -9999.0f) {
      add(parts.ttbb, {r[P], r[T], r[TD]});
    }
    // These tests stand outside the chain, so the row is coded here in addition to its part above.
    if (r[P] == kNormanTropopause) add(parts.trpa, {r[P], r[T], r[TD], r[D], r[S]});
    if (r[P] == kNormanMaxWind) add(parts.mxwa, {r[P], r[D], r[S]});
  }
  return true;
}

void merge_report(const ReportParts& p, int method, MrSounding& snd) {
  snd = MrSounding{};
  int iret = 0;
  const int nman = count(p.ttaa, MR_WMAN), namn = count(p.ttcc, MR_WMAN);
  const int nsgt = count(p.ttbb, MR_WSGT), nast = count(p.ttdd, MR_WSGT);
  const int nsgw = count(p.ppbb, MR_WSGW), nasw = count(p.ppdd, MR_WSGW);
  const int nmnw = count(p.ppaa, MR_WMNW), namw = count(p.ppcc, MR_WMNW);
  const int ntrp = count(p.trpa, MR_WTRP), natr = count(p.trpc, MR_WTRP);
  const int nmxw = count(p.mxwa, MR_WMXW), namx = count(p.mxwc, MR_WMXW);

  bool zb = true, za = true;
  mr_chkw_(p.ppbb, nsgw, p.ppdd, nasw, zb, za, iret);
  mr_srfc_(p.ttaa, nman, p.ttbb, nsgt, p.ppbb, nsgw, zb, p.selv, snd, iret);
  // The first TTAA level is the surface, already handled by mr_srfc_, so more than one is needed;
  // TTCC has no surface level and one is enough. The TTBB and TTDD test below follows the same
  // rule.
  if (nman > 1 || namn > 0) mr_mand_(p.ttaa, nman, p.ttcc, namn, snd, iret);
  if ((nmnw > 0 || namw > 0) && snd.nlev > 1) mr_manw_(p.ppaa, nmnw, p.ppcc, namw, snd, iret);
  if (ntrp > 0 || natr > 0) mr_trop_(p.trpa, ntrp, p.trpc, natr, snd, iret);
  if (nsgt > 1 || nast > 0) mr_sigt_(p.ttbb, nsgt, p.ttdd, nast, snd, iret);
  if (method == 2)
    mr_mhgt_(snd, iret);
  else if (method == 3)
    mr_scmz_(snd, iret);
  else
    mr_intz_(snd, iret);
  // A count of 0 hides a part from the step. If zb is true and za false, only PPDD is merged here
  // by pressure, and only PPBB goes to mr_sigw_ by height.
  if (!zb || !za) mr_pwnd_(p.ppbb, zb ? 0 : nsgw, p.ppdd, za ? 0 : nasw, snd, iret);
  if (nmxw > 0 || namx > 0) mr_pwnd_(p.mxwa, nmxw, p.mxwc, namx, snd, iret);
  // The winds just merged carry pressure but no height, so heights are interpolated again before
  // winds on height are placed.
  mr_intz_(snd, iret);
  if (zb || za) {
    mr_sigw_(p.ppbb, zb ? nsgw : 0, p.ppdd, za ? nasw : 0, snd, iret);
    mr_intp_(1, snd, iret);
  }
  mr_ordr_(snd, iret);
  mr_cond_(p.ttaa, nman, snd, iret);
}

}  // namespace broma::test
