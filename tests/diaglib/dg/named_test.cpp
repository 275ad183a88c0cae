/*
 * Checks access to the shared diagnostic records by text key: dg_cset and dg_cget for texts,
 * dg_iset and dg_iget for integers, dg_fget for reals and the navigation block. Tables tie a key
 * to the record field behind it, so a test goes in through the key and checks the field, or the
 * reverse. Unknown and read-only keys are passed over with status 0 and no change; a text that is
 * too long or a bad count gives an error status and also changes nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dg_fixture.h"
#include "diaglib/dg/dg_named.h"

namespace broma {
namespace {

using NamedState = test::DgTest;

// Every text key: its field, its width, and whether dg_cset writes it.
struct TextCase {
  const char* key;
  // Reads the record anew at each call, so the same entry serves before and after a write.
  std::string (*field)();
  std::size_t width;
  bool settable;
};

// Key numbers count from 1 and the arrays from 0: TFIRST_3 stands for tfirst[2].
const TextCase kTexts[] = {
    {"CPRJ", [] { return _dgfile.cprj.str(); }, 4, true},
    {"TFIRST_1", [] { return _dgfile.tfirst[0].str(); }, 20, true},
    {"TFIRST_3", [] { return _dgfile.tfirst[2].str(); }, 20, true},
    {"TLAST_2", [] { return _dgfile.tlast[1].str(); }, 20, true},
    {"NTMPLT_1", [] { return _nfile.ntmplt[0].str(); }, 101, true},
    {"GFLPTH_2", [] { return _nfile.gflpth[1].str(); }, 101, true},
    {"CRTFNM_3", [] { return _nfile.crtfnm[2].str(); }, 101, true},
    {"AFTRBR_1", [] { return _nfile.aftrbr[0].str(); }, 20, true},
    {"CRTGDT1_2", [] { return _nfile.crtgdt1[1].str(); }, 101, true},
    {"CRTGDT2_3", [] { return _nfile.crtgdt2[2].str(); }, 101, true},
    {"INGLEV", [] { return _dginpt.inglev.str(); }, 128, false},
    {"INGDTM", [] { return _dginpt.ingdtm.str(); }, 40, true},
    {"ERRST", [] { return _dgerr.errst.str(); }, 60, true},
};

TEST_F(NamedState, TextKeysReadAndWriteTheirFields) {
  for (const TextCase& c : kTexts) {
    SCOPED_TRACE(c.key);
    const std::string full(c.width, 'A');
    // 99 is no expected status, so a call that forgets to set ir fails the check.
    int ir = 99;
    dg_cset(c.key, full, ir);
    EXPECT_EQ(ir, 0);
    // For INGLEV the write reports 0 yet leaves the field empty; the test then fills the field
    // itself so that dg_cget has something to read.
    if (!c.settable) {
      EXPECT_EQ(c.field(), "");
      _dginpt.inglev = full;
    }
    EXPECT_EQ(c.field(), full);
    std::string got = "x";
    dg_cget(c.key, got, ir);
    EXPECT_EQ(ir, 0);
    EXPECT_EQ(got, full);

    // One character more is refused and writes nothing.
    if (c.settable) {
      dg_cset(c.key, full + "B", ir);
      EXPECT_EQ(ir, DG_TOO_LONG);
      EXPECT_EQ(c.field(), full);
      dg_cset(c.key, "", ir);
      EXPECT_EQ(c.field(), "");
    }
  }
  // A refusal does not name the text in errst either.
  _dgerr.errst = "kept";
  int ir = 0;
  dg_cset("CPRJ", "LONGER", ir);
  EXPECT_EQ(ir, DG_TOO_LONG);
  EXPECT_EQ(_dgerr.errst.str(), "kept");
}

TEST_F(NamedState, KeysMatchOnlyExactly) {
  _dgfile.cprj = "LCC";
  // Near misses: wrong case, a trailing blank, a cut key, indices outside 1 to 3, a lost
  // underscore. TFIRST_11 would slip through if only the first digit were read.
  for (const char* key : {"cprj", "CPRJ ", "CPR", "TFIRST_0", "TFIRST_4", "TFIRST_11", "TFIRST1", "NOSUCH"}) {
    SCOPED_TRACE(key);
    std::string got = "kept";
    int ir = 99;
    dg_cget(key, got, ir);
    EXPECT_EQ(ir, 0);
    EXPECT_EQ(got, "kept");
    dg_cset(key, "MER", ir);
    EXPECT_EQ(ir, 0);
    int ival = 7;
    dg_iget(key, 1, ival, ir);
    EXPECT_EQ(ival, 7);
    std::vector<float> f{3.0f};
    dg_fget(key, 1, f, ir);
    EXPECT_EQ(ir, 0);
    EXPECT_EQ(f[0], 3.0f);
  }
  // Eight writes of MER have gone by; none may have reached CPRJ.
  EXPECT_EQ(_dgfile.cprj.str(), "LCC");
}

TEST_F(NamedState, IntegerKeysAndTheTwoThatAreSet) {
  struct Case {
    const char* key;
    int* field;
    bool settable;
  };
  const Case cases[] = {
      {"KXD", &_dgfile.kxd, false},       {"KYD", &_dgfile.kyd, false},       {"KXYD", &_dgfile.kxyd, false},
      {"KSUB1", &_dgarea.ksub1, false},   {"KSUB2", &_dgarea.ksub2, false},   {"KGXMIN", &_dgarea.kgxmin, false},
      {"KGXMAX", &_dgarea.kgxmax, false}, {"KGYMIN", &_dgarea.kgymin, false}, {"KGYMAX", &_dgarea.kgymax, false},
      {"JGXMIN", &_dgarea.jgxmin, false}, {"JGXMAX", &_dgarea.jgxmax, false}, {"JGYMIN", &_dgarea.jgymin, false},
      {"JGYMAX", &_dgarea.jgymax, false}, {"IDGLAT", &_dgfile.idglat, false}, {"IDGLON", &_dgfile.idglon, false},
      {"IXMSCL", &_mapscl.ixmscl, false}, {"IYMSCL", &_mapscl.iymscl, false}, {"IXMSDY", &_mapscl.ixmsdy, false},
      {"IYMSDX", &_mapscl.iymsdx, false}, {"IDLUN", &_dgfile.idlun, false},   {"DGSUBG", &_dgsubg.dgsubg, false},
      {"LDLEVL1", &_dginpt.ldlevl1, true}, {"LDLEVL2", &_dginpt.ldlevl2, true}, {"LVCORD", &_dginpt.lvcord, false},
  };
  int value = 1000;
  // The 24 fields get 1001 to 1024 before the first read, so a key tied to the wrong field returns
  // a wrong number.
  for (const Case& c : cases) *c.field = ++value;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const int before = *c.field;
    int got = 0, ir = 99;
    dg_iget(c.key, 0, got, ir);
    EXPECT_EQ(ir, 0);
    EXPECT_EQ(got, before);
    dg_iset(c.key, 0, -5, ir);
    EXPECT_EQ(ir, 0);
    EXPECT_EQ(*c.field, c.settable ? -5 : before);
  }
}

TEST_F(NamedState, RealKeysAndTheNavigationBlock) {
  _mapscl.gddx = 1.5f;
  _mapscl.gddy = 2.5f;
  _dgorig.orgxpt = 3.5f;
  _dgorig.orgypt = 4.5f;
  _dgovec.ornang = 5.5f;
  const std::pair<const char*, float> reals[] = {
      {"GDDX", 1.5f}, {"GDDY", 2.5f}, {"ORGXPT", 3.5f}, {"ORGYPT", 4.5f}, {"ORNANG", 5.5f}};
  for (const auto& [key, value] : reals) {
    // Two words are asked of a one-word key: the first is written and the 9 stays.
    std::vector<float> f{0, 9};
    int ir = 99;
    dg_fget(key, 2, f, ir);
    EXPECT_EQ(ir, 0);
    EXPECT_EQ(f, (std::vector<float>{value, 9})) << key;
  }
  // Word w holds w + 1, so a value read back tells its position; the last of the 256 words holds
  // 256.
  for (std::size_t w = 0; w < _dgfile.snav.size(); ++w) _dgfile.snav[w] = static_cast<float>(w + 1);
  std::vector<float> f(kDgNavWords, -1.0f);
  int ir = 99;
  dg_fget("SNAV", 1, f, ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(f[0], 1.0f);  // the grid type word
  EXPECT_EQ(f[1], -1.0f);
  // A count of 0 is valid and copies nothing.
  f.assign(kDgNavWords, -1.0f);
  dg_fget("SNAV", 0, f, ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(f[0], -1.0f);
  dg_fget("SNAV", kDgNavWords, f, ir);
  EXPECT_EQ(f.back(), 256.0f);

  // More words than the block or the output holds: refused, nothing written.
  struct Refusal {
    int nval;
    std::size_t room;
  };
  // 257 exceeds the block although 300 would fit the output, -1 is negative, and 20 fits the block
  // but not an output of 10.
  for (const Refusal r : {Refusal{257, 300}, Refusal{-1, 10}, Refusal{20, 10}}) {
    std::vector<float> out(r.room, -1.0f);
    dg_fget("SNAV", r.nval, out, ir);
    EXPECT_EQ(ir, DG_BAD_COUNT) << r.nval;
    EXPECT_EQ(out, std::vector<float>(r.room, -1.0f));
  }
  // The one-word keys check the room in the output as well.
  std::vector<float> none;
  dg_fget("GDDX", 1, none, ir);
  EXPECT_EQ(ir, DG_BAD_COUNT);
}

}  // namespace
}  // namespace broma
