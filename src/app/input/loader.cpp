// Loading one station's report at one time: read through the sounding-file
// library (or the model-grid reader), built into a record in the data type's
// columns, made current with its units converted, and added to the history.
#include "app/input/loader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/input/datatype.h"
#include "app/input/history.h"
#include "app/input/model_sounding.h"
#include "common/field.h"
#include "common/free_format.h"
#include "common/missing.h"
#include "common/trace.h"
#include "prmcnvlib/pc/pc.h"
#include "snlib/sn.h"
#include "zavlib/st/st.h"

namespace broma {

namespace {

constexpr int kMaxNames = 40;
constexpr std::size_t kNameLength = 12;
constexpr std::size_t kMaxFileParms = 60;
constexpr std::size_t kTextLength = 80;

// Metres per second in a knot, as the sounding programs have it.
constexpr double kMsPerKnot = 0.51479;

void trace(std::string_view text, int status) { (FreeLine() << text << status).print(); }

std::string failure_group;

// True (after the trace) when a step failed. The trace names the step
// ("ier from SN_SSTN was "), whose prefix is its library's message group.
bool failed(int status, std::string_view text) {
  if (status == 0) return false;
  trace(text, status);
  constexpr std::string_view kHead = "ier from ";
  const std::string_view step = text.substr(std::min(kHead.size(), text.size()));
  failure_group = std::string(step.substr(0, step.find('_')));
  return true;
}

// Working storage of the observed road.
struct ObservedRead {
  std::vector<std::string> parms = fields(kMaxFileParms, 4);
  int nparm = 0;
  std::vector<std::string> names = fields(kMaxNames, kNameLength);
  int nnames = 0;
  std::array<bool, kMaxNames> chrflg{};
  std::array<bool, kMaxNames> cmpflg{};
  std::vector<float> raw = std::vector<float>(kLoadBufferValues, RMISSD);
  std::vector<std::string> texts = fields(kMaxNames, kTextLength);
};

// The engine set up for the file's parameters and the requested names.
int define_outputs(ObservedRead& r, int ivert, std::string_view parmstr) {
  int ier = 0;
  pc_init_(ivert, r.nparm, r.parms, ier);
  if (failed(ier, "ier from PC_INIT was ")) return ier;
  st_clst_(parmstr, ";", "UNKNOWN", kMaxNames, r.names, r.nnames, ier);
  if (ier == ST_EXTRA_ITEMS) ier = 0;  // the names beyond the room are dropped
  if (failed(ier, "ier from ST_CLST was ")) return ier;
  int ncomp = 0;
  pc_dflv_(r.nnames, r.names, r.chrflg, r.cmpflg, ncomp, ier);
  if (failed(ier, "ier from PC_DFLV was ")) return ier;
  if (r.nnames > 0) {
    pc_slcd_(r.nnames, r.names, ier);
    if (failed(ier, "ier from PC_SLCD was ")) return ier;
  }
  return 0;
}

// Every level of the raw report in the requested columns; the number of
// levels written (never more than data holds).
int convert_levels(ObservedRead& r, int nlev, std::span<float> data) {
  const auto ncol = static_cast<std::size_t>(std::max(r.nnames, 1));
  const std::size_t used = std::min(r.raw.size(), static_cast<std::size_t>(nlev) * static_cast<std::size_t>(r.nparm));
  const std::span<const float> raw = std::span<const float>(r.raw).first(used);
  int written = 0;
  for (int k = 1; k <= nlev; ++k) {
    const std::size_t at = static_cast<std::size_t>(k - 1) * ncol;
    if (at + ncol > data.size()) break;
    const std::span<float> level = data.subspan(at, ncol);
    std::fill(level.begin(), level.end(), RMISSD);
    int ier = 0;
    pc_cmlv_(k, raw, level, r.texts, ier);  // what cannot be computed stays missing
    written = k;
  }
  return written;
}

void read_observed(std::string_view filnam, std::string_view parmstr, std::string_view dattim,
                   std::string_view stn, std::span<float> data, int& nlvl, float& slat, float& slon, int& ier) {
  ObservedRead r;
  int isnfln = 0, iflsrc = 0, ivert = 0;
  bool mrgdat = false;
  sn_opnf_(filnam, false, isnfln, iflsrc, r.nparm, r.parms, ivert, mrgdat, ier);
  if (failed(ier, "ier from SN_OPNF was ")) return;
  OpenSoundingFile file(isnfln);

  ier = define_outputs(r, ivert, parmstr);
  if (ier != 0) return;

  (FreeLine() << "Trying to set the time to " << fsig(dattim)).print();
  sn_stim_(isnfln, dattim, ier);
  if (failed(ier, "ier from SN_STIM was ")) return;
  std::string stid(8, ' ');
  int istnm = 0;
  float selv = RMISSD;
  sn_sstn_(isnfln, stn, stid, istnm, slat, slon, selv, ier);
  if (failed(ier, "ier from SN_SSTN was ")) return;

  int nlev = 0, ihhmm = IMISSD;
  sn_rdatwq_(isnfln, nlev, r.raw, ihhmm, ier);
  if (failed(ier, "ier from SN_RDAT was ")) return;
  pc_sstn_(stid, istnm, slat, slon, selv, 0, ihhmm, nlev, ier);
  if (failed(ier, "ier from PC_SSTN was ")) return;
  (FreeLine() << slat << slon).print();

  const int levels = convert_levels(r, nlev, data);
  ier = file.close();
  if (failed(ier, "ier from SN_CLOS was ")) return;
  nlvl = levels;
}

// What the reader hands back.
struct Reading {
  std::vector<float> values = std::vector<float>(kLoadBufferValues, RMISSD);
  int nlvl = 0;
  float psfc = RMISSD, sfct = RMISSD, sfctd = RMISSD, sfch = RMISSD, sdir = RMISSD, sspd = RMISSD;
  float slat = RMISSD, slon = RMISSD;
  int ier = 0;
};

// A record of the columns holding the reading's levels in both row tables.
std::unique_ptr<Sounding> make_record(std::string_view columns, const Reading& rd) {
  short ncol = 0;
  ParmNames names = defineParms(columns, ncol);
  if (ncol <= 0) return nullptr;
  const int fit = static_cast<int>(rd.values.size() / static_cast<std::size_t>(ncol));
  const int nlev = std::min(rd.nlvl, fit);
  if (nlev < 1) return nullptr;
  std::unique_ptr<Sounding> rec = newSounding(ncol, static_cast<short>(nlev));
  if (!rec) return nullptr;
  rec->names = std::move(names);
  rec->nparms = ncol;
  for (std::size_t k = 0; k < static_cast<std::size_t>(nlev); ++k) {
    const auto from = rd.values.begin() + static_cast<std::ptrdiff_t>(k * static_cast<std::size_t>(ncol));
    std::copy(from, from + ncol, rec->data[k].begin());
    std::copy(from, from + ncol, rec->orig[k].begin());
  }
  return rec;
}

// Applies fn to every cell of column col in both row tables.
template <class Fn>
void each_cell(Sounding& rec, int col, Fn fn) {
  if (col < 0) return;
  const auto c = static_cast<std::size_t>(col);
  for (SndgRows* rows : {&rec.data, &rec.orig})
    for (std::vector<float>& row : *rows)
      if (c < row.size()) fn(row[c]);
}

// The surface level of a model sounding takes the model's own surface.
void model_surface(Sounding& rec, const Reading& rd) {
  const int s = sfc();
  const int pres = getParmIndex("PRES");
  trace_printf("GRID SFC = %.1f %.1fC\n", sndg_value(s, pres), sndg_value(s, getParmIndex("TEMP")));
  trace_printf("MDL  SFC = %.1f %.1fC\n", rd.psfc, rd.sfct);
  if (s < 0) return;
  const std::pair<const char*, float> surface[] = {{"PRES", rd.psfc}, {"HGHT", rd.sfch}, {"TEMP", rd.sfct},
                                                   {"DWPT", rd.sfctd}, {"DRCT", rd.sdir}, {"SPED", rd.sspd}};
  const auto level = static_cast<std::size_t>(s);
  for (const auto& [name, value] : surface) {
    const int col = getParmIndex(name);
    if (col < 0) continue;
    const auto c = static_cast<std::size_t>(col);
    for (SndgRows* rows : {&rec.data, &rec.orig})
      if (level < rows->size() && c < (*rows)[level].size()) (*rows)[level][c] = value;
  }
}

// Point-forecast vertical motion is stored a hundred times too large.
void scale_omega(Sounding& rec) {
  each_cell(rec, getParmIndex("OMEG"), [](float& v) {
    if (v > RMISSD) v /= 100.0f;
  });
}

void speeds_to_knots(Sounding& rec) {
  each_cell(rec, getParmIndex("SPED"), [](float& v) {
    // A speed the float range holds in m/s but not in knots is missing.
    if (v > 0.0f) v = finite_or_missing(static_cast<double>(v) / kMsPerKnot);
  });
}

}  // namespace

std::string_view load_columns(int type) {
  switch (type) {
    case VIRDEL_OBS:
      return "PRES;HGHT;TEMP;DWPT;DRCT;SPED";
    case VIRDEL_MDL:
      return "PRES;HGHT;TEMP;DWPT;DRCT;SPED;OMEG";
    case VIRDEL_PFC:
      return "PRES;HGHT;TEMP;DWPT;DRCT;SPED;OMEG;TKEL";
    default:
      return {};
  }
}

void getsndg_(std::string_view filnam, std::string_view parmstr, std::string_view dattim, std::string_view stn,
              int stype, std::span<float> data, int& nlvl, float& psfc, float& sfct, float& sfctd, float& sfch,
              float& sdir, float& sspd, float& slat, float& slon, int& ier) {
  nlvl = 0;
  ier = 0;
  failure_group.clear();
  for (float* v : {&psfc, &sfct, &sfctd, &sfch, &sdir, &sspd, &slat, &slon}) *v = RMISSD;
  if (stype == VIRDEL_MDL) {
    int numlev = 0;
    get_mdl_snd_(filnam, parmstr, dattim, stn, data, numlev, psfc, sfct, sfctd, sfch, sdir, sspd, ier);
    if (ier == 0) nlvl = std::max(numlev, 0);
    return;
  }
  read_observed(filnam, parmstr, dattim, stn, data, nlvl, slat, slon, ier);
}

std::string_view load_failure_group() { return failure_group; }

int load_sounding2(const char* file, const char* time, const char* station, int type) {
  failure_group.clear();
  if (!file || !time || !station) return LOAD_REFUSED;
  const std::string_view columns = load_columns(type);
  if (columns.empty()) return LOAD_REFUSED;

  Reading rd;
  getsndg_(file, columns, time, station, type, rd.values, rd.nlvl, rd.psfc, rd.sfct, rd.sfctd, rd.sfch, rd.sdir,
           rd.sspd, rd.slat, rd.slon, rd.ier);
  if (rd.ier != 0) {
    std::fprintf(stderr, "getsndg returned an error code of %d\n", rd.ier);
    return rd.ier;
  }
  std::unique_ptr<Sounding> rec = make_record(columns, rd);
  if (!rec) return LOAD_REFUSED;
  rec->data_type = static_cast<short>(type);
  rec->stid = station;
  rec->time = time;
  rec->lat = rd.slat;
  rec->lon = rd.slon;

  changeGlobalSounding(rec.get());
  xtnd_sndg();
  rec->nlev = numlvl;
  rec->nlev_orig = numlvl;
  if (type == VIRDEL_MDL) model_surface(*rec, rd);
  if (type == VIRDEL_PFC) scale_omega(*rec);
  speeds_to_knots(*rec);
  sndg_changed();
  return history_add(&hist, std::move(rec)) == 0 ? 0 : LOAD_REFUSED;
}

}  // namespace broma
