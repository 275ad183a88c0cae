#pragma once
// Process-wide state of the parameter-conversion engine: ten blocks with one
// instance each, and the methods kept between builds. Arrays are 0-based;
// the numbers stored in them (work-table positions, output numbers, the
// data set's height position) stay 1-based, 0 meaning "none". A two-dimensional array A(i, j) of the engine is
// a[j-1][i-1] here, so its first index runs fastest, as in memory; the
// three flat matrices (kposno, tplist, vdata) say how they are indexed.
// Names are blank-padded std::strings of 4 characters (function names and
// condition texts 8), always kept at that length.
#include <array>
#include <string>
#include <vector>

#include "common/missing.h"
#include "prmcnvlib/pr/pr_catalog.h"

namespace broma {

inline constexpr int kPcMaxParm = 44;     // data set, method inputs and outputs
inline constexpr int kPcMaxTable = 400;   // conversion table, function list, work table
inline constexpr int kPcFuncIn = 4;       // inputs per conversion function
inline constexpr int kPcMethods = 7;
inline constexpr int kPcMaxLevels = 500;  // levels per station
inline constexpr int kPcMaxCond = 5;      // conditions per output
inline constexpr int kPcCondTexts = 5;    // text alternatives per "=" condition
inline constexpr int kPcVertParms = 12;
inline constexpr int kPcStnBasics = 7;
inline constexpr int kPcIntSlots = 12;
inline constexpr int kPcMaxFlags = 400;   // parameter-flag table

namespace pc_detail {
template <std::size_t N>
std::array<std::string, N> blank_names(std::size_t len) {
  std::array<std::string, N> a;
  a.fill(std::string(len, ' '));
  return a;
}
template <std::size_t N, std::size_t M>
std::array<std::array<std::string, M>, N> blank_names2(std::size_t len) {
  std::array<std::array<std::string, M>, N> a;
  for (auto& row : a) row = blank_names<M>(len);
  return a;
}
}  // namespace pc_detail

// How one entry of a function list runs, resolved from its dispatch name
// when the method is built, so that a level run looks nothing up.
enum class PcCallKind : unsigned char {
  unknown,  // no such dispatch name: the output is -9999
  blank,    // nothing is stored
  same,     // "SAMEPARM": the first input
  code,     // a "PT" name: the first input (its text is made later)
  pr,       // a "PR_" conversion function
};

struct PcCall {
  PcCallKind kind = PcCallKind::unknown;
  const PrEntry* pr = nullptr;
};

// PCFILE: the data set.
struct PcFile {
  int jcord = 0;        // vertical coordinate 0..4
  int jdsprm = 0;       // number of parameters
  int jsfflg = 0;       // 0: level 1 is the surface
  bool jntflg = false;  // interpolation allowed
  int jhght = 0;        // position of the height parameter in dsparm, 0 none
  std::array<std::string, kPcMaxParm> dsparm = pc_detail::blank_names<kPcMaxParm>(4);
  std::string dstim = std::string(20, ' ');
};

// PCTABL: the seven methods, index [m-1].
struct PcTabl {
  std::array<bool, kPcMethods> tabflg{};
  std::array<int, kPcMethods> kinpm{};
  std::array<int, kPcMethods> koutpm{};
  std::array<int, kPcMethods> kfunc{};
  std::array<std::array<std::string, kPcMaxTable>, kPcMethods> kfuncn =
      pc_detail::blank_names2<kPcMethods, kPcMaxTable>(8);
  // kposno(k, f, m) is kposno[m-1][(f-1) * 4 + k-1].
  std::array<std::array<int, kPcFuncIn * kPcMaxTable>, kPcMethods> kposno{};
  std::array<std::array<int, kPcMaxTable>, kPcMethods> koutfn{};
  std::array<std::array<int, kPcMaxParm>, kPcMethods> kans{};
  std::array<bool, kPcMaxParm> qchr{};
  std::array<std::array<bool, kPcMaxParm>, kPcMethods> qint{};
  std::array<std::array<bool, kPcMaxParm>, kPcMethods> qext{};
  std::array<std::array<bool, kPcMaxParm>, kPcMethods> qang{};
  std::array<std::string, kPcMaxParm> chrfnc = pc_detail::blank_names<kPcMaxParm>(8);
  std::array<bool, kPcMaxParm> qcmp{};
  std::array<int, kPcMethods> kfound{};
  // Derived by the builder from kfuncn, koutfn and kans: the resolved call
  // of each function, and for methods 1 and 3 the output each one produces
  // (the dispatcher's locout; 0 for an intermediate value).
  std::array<std::array<PcCall, kPcMaxTable>, kPcMethods> kcall{};
  std::array<std::array<int, kPcMaxTable>, kPcMethods> kowner{};
};

// PCFUNC: the conversion table "pcconv.tbl".
struct PcFunc {
  int jtfunc = 0;
  std::array<std::string, kPcMaxTable> tparms = pc_detail::blank_names<kPcMaxTable>(4);
  std::array<std::string, kPcMaxTable> tfuncs = pc_detail::blank_names<kPcMaxTable>(8);
  // tplist(k, e) is tplist[(e-1) * 4 + k-1].
  std::array<std::string, kPcFuncIn * kPcMaxTable> tplist =
      pc_detail::blank_names<kPcFuncIn * kPcMaxTable>(4);
};

// PCPARM: the parameter-flag table "prmflg.tbl".
struct PcParm {
  int jptabl = 0;
  std::array<std::string, kPcMaxFlags> pparm = pc_detail::blank_names<kPcMaxFlags>(4);
  std::array<bool, kPcMaxFlags> pint{};
  std::array<bool, kPcMaxFlags> pext{};
  std::array<bool, kPcMaxFlags> pchr{};  // kept, not used by the engine
  std::array<bool, kPcMaxFlags> pang{};
};

// PCINTX: interpolation settings.
struct PcIntx {
  bool bsonly = false;
  std::array<std::string, kPcMaxParm> basics = pc_detail::blank_names<kPcMaxParm>(4);
  std::string prmint = std::string(4, ' ');
  int inttyp = 0;
  bool inton = false;
  bool doint = false;
  float range = 0.0f;
  bool exton = false;
  bool doext = false;
  float rmxlps = 0.0f;
  float rmnlps = 0.0f;
  float extrng = 0.0f;
  int jhght2 = 0;  // position of HGHT in the intermediate list of method 2
  int jhght6 = 0;  // ... of method 6
};

// PCVERT: vertical coordinates of the current station.
struct PcVert {
  bool vtbflg = false;
  std::array<std::string, kPcVertParms> vparms = pc_detail::blank_names<kPcVertParms>(4);
  std::array<bool, kPcVertParms> vcomp{};
  // vdata(k, l) is vdata[(l-1) * 12 + k-1]: one row of 12 values per level,
  // so the table is a data(12, nlev) matrix like a station's report.
  std::array<float, kPcVertParms * kPcMaxLevels> vdata = [] {
    std::array<float, kPcVertParms * kPcMaxLevels> a;
    a.fill(RMISSD);
    return a;
  }();
};

// PCSSTN: the current station.
struct PcSstn {
  bool tstnfl = false;
  int jsnum = 0;
  float tlat = 0.0f;
  float tlon = 0.0f;
  float telv = 0.0f;
  int jspri = 0;
  int jnumlv = 0;
  std::string tstntm = std::string(20, ' ');
  std::string tstid = std::string(8, ' ');
  int ithhmm = 0;
};

// PCCSTN: station outputs.
struct PcCstn {
  int ksprm = 0;
  std::array<std::string, kPcMaxParm> stnprm = pc_detail::blank_names<kPcMaxParm>(4);
  std::array<bool, kPcMaxParm> scmflg{};
  bool sindxf = false;
  std::array<bool, kPcStnBasics> scomp{};
  std::array<std::string, kPcStnBasics> splist = pc_detail::blank_names<kPcStnBasics>(4);
};

// PCING: integrated and layer outputs among the level outputs.
struct PcIng {
  std::array<bool, kPcIntSlots> qing{};
  int king = 0;
  std::array<int, kPcIntSlots> kinpos{};  // output number of slot s, 0 none
  int kpnt = 0;
  int klayr = 0;
  std::array<bool, kPcMaxParm> qlayr{};
  std::array<std::string, kPcMaxParm> prmlyr = pc_detail::blank_names<kPcMaxParm>(4);
};

// PCCOND: output conditions, index [i-1][j-1] for condition j of output i.
struct PcCond {
  bool levcnd = false;
  std::array<std::array<char, kPcMaxCond>, kPcMaxParm> symlev{};
  std::array<std::array<float, kPcMaxCond>, kPcMaxParm> rlvcnd{};
  // clvcnd(k, j, i) is clvcnd[i-1][j-1][k-1]; ilncnd likewise.
  std::array<std::array<std::array<std::string, kPcCondTexts>, kPcMaxCond>, kPcMaxParm> clvcnd = [] {
    std::array<std::array<std::array<std::string, kPcCondTexts>, kPcMaxCond>, kPcMaxParm> a;
    for (auto& out : a)
      for (auto& cond : out) cond = pc_detail::blank_names<kPcCondTexts>(4);
    return a;
  }();
  std::array<std::array<std::string, kPcMaxCond>, kPcMaxParm> cclcnd =
      pc_detail::blank_names2<kPcMaxParm, kPcMaxCond>(8);
  std::array<std::array<std::array<int, kPcCondTexts>, kPcMaxCond>, kPcMaxParm> ilncnd{};
  std::array<std::array<int, kPcMaxCond>, kPcMaxParm> nclvcc{};
  std::array<int, kPcMaxParm> nlvcnd{};
  bool stncnd = false;
  std::array<std::array<char, kPcMaxCond>, kPcMaxParm> symstn{};
  std::array<std::array<float, kPcMaxCond>, kPcMaxParm> rstcnd{};
  std::array<std::array<std::string, kPcMaxCond>, kPcMaxParm> ccscnd =
      pc_detail::blank_names2<kPcMaxParm, kPcMaxCond>(8);
  std::array<int, kPcMaxParm> nstcnd{};
  int ilvprm = 0;  // level output whose conditions a function may read
  int istprm = 0;  // station output likewise
  int icndtp = 0;  // 1 level, 2 station, otherwise none
  std::array<std::array<bool, kPcMaxCond>, kPcMaxParm> msgcnd{};
};

// A built method kept with the lists it was built from: the loader defines
// the same outputs from the same stored parameters for every report of a
// file, and building is most of a load. The function list holds its kfunc
// entries (the rest of a built method is blank); the per-output words its
// outputs' entries, as a build writes no others.
struct PcKeptMethod {
  int tables = 0;                 // PcKept::tables after the build
  bool tablrd = false, pptabl = false;
  std::vector<std::string> in;    // inputs to their first 4 characters
  std::vector<std::string> out;   // outputs without trailing blanks
  int kfound = 0;
  std::vector<std::string> kfuncn;
  std::vector<int> kposno, koutfn, kowner;
  std::vector<PcCall> kcall;
  std::array<int, kPcMaxParm> kans{};
  std::array<bool, kPcMaxParm> found{}, qint{}, qext{}, qang{}, qchr{};
  std::array<std::string, kPcMaxParm> chrfnc;
};

inline constexpr std::size_t kPcKeptPerMethod = 4;

// The kept methods, newest first per method. Reading a table (tables
// counts the reads) and reset_pc_state drop them all.
struct PcKept {
  int tables = 0;
  std::array<std::vector<PcKeptMethod>, kPcMethods> methods;
};

extern PcFile pcfile;
extern PcTabl pctabl;
extern PcFunc pcfunc;
extern PcParm pcparm;
extern PcIntx pcintx;
extern PcVert pcvert;
extern PcSstn pcsstn;
extern PcCstn pccstn;
extern PcIng pcing;
extern PcCond pccond;
extern PcKept pckept;

// Puts every block back to its initial state and clears the engine's words
// of ZAVBDTA (dsflg, tablrd, pptabl), so the next use reads the tables
// again. For tests.
void reset_pc_state();

// The call a dispatch name stands for: "SAMEPARM", the blank name, a name
// beginning "PT", a "PR_" name of the catalogue, or unknown.
PcCall pc_call_of(std::string_view name);

}  // namespace broma
