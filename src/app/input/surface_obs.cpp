// The surface observation of one station, read through the surface-file
// library at the latest or the named time.
#include "app/input/surface_obs.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/field.h"
#include "common/free_format.h"
#include "common/missing.h"
#include "prmcnvlib/pc/pc.h"
#include "sflib/sf.h"
#include "zavlib/cfl/cfl.h"
#include "zavlib/er/er.h"
#include "zavlib/ti/ti.h"

namespace broma {

namespace {

constexpr int kMaxTimes = 200;
constexpr std::size_t kTimeLength = 12;
constexpr std::size_t kTextLength = 80;
constexpr int kSurface = 0;  // vertical coordinate: none, the surface
const std::array<std::string, 4> kOutputs = {"TMPF", "DWPF", "DRCT", "SKNT"};

void trace(std::string_view text) { (FreeLine() << text).print(); }
void trace(std::string_view text, int status) { (FreeLine() << text << status).print(); }

// True (after the trace) when a step failed.
bool failed(int status, std::string_view text) {
  if (status == 0) return false;
  trace(text, status);
  return true;
}

// The surface file opened: closed when it goes, unless closed first.
class OpenSurfaceFile {
 public:
  explicit OpenSurfaceFile(int isffln) : isffln_(isffln) {}
  OpenSurfaceFile(const OpenSurfaceFile&) = delete;
  OpenSurfaceFile& operator=(const OpenSurfaceFile&) = delete;
  ~OpenSurfaceFile() {
    int ier = 0;
    if (isffln_ > 0) sf_clos_(isffln_, ier);
  }
  int number() const { return isffln_; }
  int close() {
    int ier = 0;
    sf_clos_(isffln_, ier);
    isffln_ = 0;
    return ier;
  }

 private:
  int isffln_;
};

// The time search writes no library message: a time the file lacks is
// answered by missing values alone.
class QuietMessages {
 public:
  QuietMessages() : saved_(ercmn) { ercmn.iebuff = -1; }
  QuietMessages(const QuietMessages&) = delete;
  QuietMessages& operator=(const QuietMessages&) = delete;
  ~QuietMessages() { ercmn = saved_; }

 private:
  ErCmn saved_;
};

bool asks_latest(std::string_view curtim) {
  const std::string_view six = curtim.substr(0, 6);
  return six == "latest" || six == "LATEST";
}

// The file's time that curtim names; none when the list fails (traced) or
// nothing matches.
std::optional<std::string> chosen_time(int isffln, std::string_view curtim) {
  std::vector<std::string> times = fields(kMaxTimes, kTimeLength);
  int ntime = 0, iret = 0;
  sf_gtim_(isffln, kMaxTimes, ntime, times, iret);
  if (failed(iret, "GETSFC: SF_GTIM: ")) return std::nullopt;
  if (asks_latest(curtim)) {
    if (ntime < 1) return std::nullopt;
    return std::string(fsig(times[static_cast<std::size_t>(ntime - 1)]));
  }
  std::vector<std::string> found = fields(kMaxTimes, kTimeLength);
  std::string timout(kTimeLength, ' ');
  int nfound = 0;
  {
    const QuietMessages quiet;
    ti_find_(curtim, ntime, times, timout, nfound, found, iret);
  }
  if (iret != 0 || nfound < 1) return std::nullopt;
  return std::string(fsig(found[0]));
}

// The station's report at the time converted to the four outputs.
bool read_observation(int n, std::string_view stnid, const std::string& time, int nparm,
                      std::span<const std::string> parms, std::array<float, 4>& out) {
  int iret = 0;
  sf_tstn_(n, stnid.substr(std::min<std::size_t>(1, stnid.size())), iret);
  if (failed(iret, "GETSFC: SF_TSTN: ")) {
    (FreeLine() << "Error finding data for station " << fsig(stnid)).print();
    return false;
  }
  std::string dattim = field(time, 20);
  sf_ttim_(n, dattim, iret);
  if (failed(iret, "GETSFC: SF_TTIM: ")) return false;

  pc_init_(kSurface, nparm, parms, iret);
  if (failed(iret, "PC_INIT: ")) return false;
  std::array<bool, 4> chrflg{}, cmpflg{}, levflg{};
  int ncomp = 0;
  pc_dfls_(4, kOutputs, chrflg, cmpflg, levflg, ncomp, iret);
  if (failed(iret, "PC_DFLS: ")) return false;

  std::string stid(8, ' '), stat(4, ' '), coun(4, ' ');
  int istnm = 0, ispri = 0, ihhmm = 0;
  float slat = 0, slon = 0, selv = 0;
  sf_qstn_(n, stid, istnm, slat, slon, selv, ispri, stat, coun, iret);
  if (failed(iret, "SF_QSTN: ")) return false;
  pc_sstn_(stid, istnm, slat, slon, selv, ispri, IMISSD, 1, iret);
  if (failed(iret, "PC_SSTN: ")) return false;
  std::vector<float> data(kSfMaxParms, RMISSD);
  sf_rdat_(n, data, ihhmm, iret);
  if (failed(iret, "SF_RDAT returned ")) return false;
  pc_stim_(ihhmm, iret);
  if (failed(iret, "PC_STIM: ")) return false;
  std::vector<std::string> text = fields(4, kTextLength);
  pc_cmvs_(0.0f, kSurface, data, out, text, iret);
  return !failed(iret, "PC_CMVS: ");
}

// The file a name like "$CURSAO" stands for, by the expansion of the
// stream routines: the blank-padded one of the DM open would make a whole
// variable "$CURSAO" into a directory ("/data/sao.sfc/"). A name found
// nowhere goes on as it is, so its open fails with its own name.
std::string surface_file(std::string_view filnam) {
  std::int64_t size = 0;
  std::string found;
  int iret = 0;
  cfl_inqr(fsig(filnam), "", size, found, iret);
  return iret == 0 ? found : std::string(filnam);
}

}  // namespace

void getsfcdata_(std::string_view filnam, std::string_view stnid, std::string_view curtim,
                 std::span<char> timestr, float& temp, float& dwpt, float& drct, float& sknt) {
  temp = dwpt = drct = sknt = RMISSD;
  fassign(timestr, "");
  int isffln = 0, iflsrc = 0, nparm = 0, iret = 0;
  std::vector<std::string> parms = fields(kSfMaxParms, 4);
  sf_opnf_(surface_file(filnam), false, isffln, iflsrc, nparm, parms, iret);
  if (failed(iret, "GETSFC: SF_OPNF: ")) {
    trace("GETSFC: Could not open surface file.");
    return;
  }
  OpenSurfaceFile file(isffln);
  if (nparm > kSfcObsMaxParms) {
    trace("GETSFC: ERROR: nparms > array bounds");
    return;
  }
  const std::optional<std::string> time = chosen_time(isffln, curtim);
  if (!time) return;
  fassign(timestr, *time);
  std::array<float, 4> out;
  out.fill(RMISSD);
  if (!read_observation(isffln, stnid, *time, nparm, parms, out)) return;
  if (file.close() != 0) return;
  temp = out[0];
  dwpt = out[1];
  drct = out[2];
  sknt = out[3];
  (FreeLine() << "TEMP: " << temp).print();
  (FreeLine() << "DWPT: " << dwpt).print();
  (FreeLine() << "DRCT: " << drct).print();
  (FreeLine() << "SKNT: " << sknt).print();
}

}  // namespace broma
