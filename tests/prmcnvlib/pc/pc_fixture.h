#pragma once
// The conversion engine's tests: a private table root (also the working
// directory, where the table search looks first), the engine state reset,
// and small helpers to define data sets and outputs from name lists.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "common/field.h"
#include "prmcnvlib/pc/pc.h"
#include "support/files.h"
#include "support/test_util.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/in/zavbdta.h"

namespace broma::test {

inline constexpr float M = -9999.0f;

// A list of parameter names as the engine's callers pass them.
inline std::vector<std::string> names(std::initializer_list<const char*> list, std::size_t len = 4) {
  std::vector<std::string> v;
  for (const char* n : list) v.push_back(field(n, len));
  return v;
}

// Conversion rules that the tests rely on; each test may add its own table.
inline constexpr const char* kRules =
    "! test rules\n"
    "TMPK = PR_TMCK ( TMPC )\n"
    "THTA = PR_THTA ( TMPC, PRES )\n"
    "THTE = PR_THTE ( PRES, TMPC, DWPC )\n"
    "RELH = PR_RELH ( TMPC, DWPC )\n"
    "MIXR = PR_MIXR ( DWPC, PRES )\n"
    "TVRK = PR_TVRK ( TMPC, DWPC, PRES )\n"
    "TVRC = PR_TMKC ( TVRK )\n"
    "TMPF = PR_TMCF ( TMPC )\n"
    "DWPF = PR_TMCF ( DWPC )\n"
    "SPED = PR_KNMS ( SKNT )\n"
    "UWND = PR_UWND ( SPED, DRCT )\n"
    "VWND = PR_VWND ( SPED, DRCT )\n"
    "WCMP = PR_WCMP ( DRCT, SPED )\n"
    "LTMP = PR_LTMP ( THTA, THTE )\n"
    "WTHR = PT_WCOD ( WNUM )\n";

inline constexpr const char* kFlags =
    "! test flags\n"
    "PRES       F     T     T     F\n"
    "DRCT       F     T     F     T\n"
    "WTHR       T     F     F     F\n"
    "PSPD       F     F     F     F\n";

class PcTest : public ::testing::Test, public TableRoot {
 protected:
  void SetUp() override {
    reset_pc_state();
    reset_er_state();
    reset_fl_state();
    rules(kRules);
    flags(kFlags);
  }
  void TearDown() override {
    reset_pc_state();
    reset_er_state();
    reset_fl_state();
  }
  void rules(const std::string& text) { table("parms", "pcconv.tbl", text); }
  void flags(const std::string& text) { table("parms", "prmflg.tbl", text); }

  // Defines a data set; returns pc_init_'s status.
  static int init(int ivert, const std::vector<std::string>& parms, int nparm = -1) {
    int iret = 99;
    pc_init_(ivert, nparm < 0 ? static_cast<int>(parms.size()) : nparm, parms, iret);
    return iret;
  }

  // Result of an output definition.
  struct Def {
    std::array<bool, kPcMaxParm> chr{}, cmp{}, lev{};
    int ncomp = -1;
    int iret = 99;
  };
  static Def dflv(const std::vector<std::string>& out) {
    Def d;
    pc_dflv_(static_cast<int>(out.size()), out, d.chr, d.cmp, d.ncomp, d.iret);
    return d;
  }
  static Def dfst(const std::vector<std::string>& out) {
    Def d;
    pc_dfst_(static_cast<int>(out.size()), out, d.chr, d.cmp, d.ncomp, d.iret);
    return d;
  }

  // Runs method index on one level's inputs; outputs preset to missing.
  static std::vector<float> comp(int index, const std::vector<float>& in, int& iret) {
    std::vector<float> out(static_cast<std::size_t>(std::max(pctabl.koutpm[static_cast<std::size_t>(std::clamp(index, 1, 7) - 1)], 1)), M);
    pc_comp_(index, in, out, iret);
    return out;
  }

  ScopedEnv msgs{"ZAVERR", std::nullopt};
};

}  // namespace broma::test
