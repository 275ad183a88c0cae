/*
 * Checks station packing, three grid unpackers, packing terms and packing files against hand-built
 * words and round trips through the support packers. Station work goes through dp_setp_, which
 * takes one of 60 numbered slots, dp_unpk_, which decodes a report by that number, and dp_endp_,
 * which gives the slot back. The grid unpackers hold no slot and take their terms on each call.
 * Slots and file handles outlive a call, so the fixture resets both before and after each test;
 * the slot numbers asserted here depend on that.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/field.h"
#include "support/dm_writer.h"
#include "support/files.h"
#include "zavlib/dp/dp.h"
#include "zavlib/fl/fl.h"
#include "zavlib/in/zavbdta.h"

namespace broma {
namespace {

constexpr float M = -9999.0f;

class Dp : public ::testing::Test, protected test::TableRoot {
 protected:
  void SetUp() override {
    reset_dp_state();
    reset_fl_state();
  }
  void TearDown() override {
    reset_dp_state();
    reset_fl_state();
  }
  // Returns the slot number, or 0 when the set-up is refused. The field count comes from bits
  // alone, so callers pass scale and offset of the same length.
  static int setp(const std::vector<int>& scale, const std::vector<int>& offset, const std::vector<int>& bits,
                  int& nwords, int& iret) {
    int ipkno = 0;
    dp_setp_(static_cast<int>(bits.size()), scale, offset, bits, ipkno, nwords, iret);
    return ipkno;
  }
};

// ---- Station packing -------------------------------------------------

TEST_F(Dp, FieldsCrossWordsLowestBitFirst) {
  int nwords = 0, iret = 0;
  // A value is (stored + offset) * 10^scale: the first field's 17 gives (17 + 10) * 1 = 27 and the
  // third's 9 gives (9 - 5) * 10 = 40.
  const int pk = setp({0, -2, 1}, {10, 0, -5}, {5, 30, 4}, nwords, iret);
  ASSERT_EQ(iret, 0);
  EXPECT_EQ(pk, 1);
  EXPECT_EQ(nwords, 2);
  // Both indexes count from 0 (slot, then field), but the stored word and bit numbers count from
  // 1. Field 3 starts after 35 bits, which is bit 4 of word 2.
  EXPECT_EQ(dpcmn.iswrdc[0][1], 1);
  EXPECT_EQ(dpcmn.isbitc[0][1], 6);
  EXPECT_EQ(dpcmn.iswrdc[0][2], 2);
  EXPECT_EQ(dpcmn.isbitc[0][2], 4);
  // Packed by hand: 17 in bits 1-5, 0x2AAAAAAB from bit 6 on (27 bits in
  // word 1, 3 in word 2), 9 in bits 4-7 of word 2.
  const std::uint32_t f2 = 0x2AAAAAABu;
  const std::array<int, 2> words = {static_cast<int>(17u | (f2 << 5)), static_cast<int>((f2 >> 27) | (9u << 3))};
  std::array<float, 3> v{};
  dp_unpk_(pk, words, v, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(v[0], 27.0f);
  const float tenth = 0.1f;  // 10^-2 by squaring, as set up
  EXPECT_EQ(v[1], static_cast<float>(f2) * (tenth * tenth));
  EXPECT_EQ(v[2], 40.0f);
  // All ones is missing; a field of all ones in 30 bits crossing words too.
  const std::array<int, 2> miss = {static_cast<int>(31u | (0x3FFFFFFFu << 5)), static_cast<int>(0x7u | (15u << 3))};
  dp_unpk_(pk, miss, v, iret);
  EXPECT_EQ(v, (std::array<float, 3>{M, M, M}));
}

TEST_F(Dp, SixtyPackingsAtATime) {
  int nwords = 0, iret = 0;
  for (int i = 1; i <= 60; ++i) ASSERT_EQ(setp({0}, {0}, {8}, nwords, iret), i);
  EXPECT_EQ(setp({0}, {0}, {8}, nwords, iret), 0);
  EXPECT_EQ(iret, DP_NONE_FREE);
  iret = 99;
  dp_endp_(7, iret);
  EXPECT_EQ(iret, 99);  // set only on failure
  std::array<int, 1> w{5};
  std::array<float, 1> v{};
  // A freed slot can no longer be decoded. The next set-up gets 7 because the other 59 are still
  // held.
  dp_unpk_(7, w, v, iret);
  EXPECT_EQ(iret, DP_BAD_PACKING);
  EXPECT_EQ(setp({0}, {0}, {8}, nwords, iret), 7);
  for (int bad : {0, 61, -1}) {
    dp_endp_(bad, iret);
    EXPECT_EQ(iret, DP_BAD_PACKING);
    dp_unpk_(bad, w, v, iret);
    EXPECT_EQ(iret, DP_BAD_PACKING);
  }
}

TEST_F(Dp, RefusedSetUpsHoldNothing) {
  struct Case {
    std::vector<int> bits;
    int status;
  };
  const Case cases[] = {{{8, 0}, DP_BAD_BITS}, {{32}, DP_BAD_BITS}, {{}, DP_BAD_COUNT},
                        {std::vector<int>(45, 4), DP_BAD_COUNT}};
  for (const Case& c : cases) {
    int nwords = 0, iret = 0;
    const std::vector<int> zeros(c.bits.size(), 0);
    EXPECT_EQ(setp(zeros, zeros, c.bits, nwords, iret), 0);
    EXPECT_EQ(iret, c.status);
    // A refusal must leave the slot flags at 0, otherwise repeated failures would use up the 60
    // slots.
    for (int f : zavbdta.iflgdp) EXPECT_EQ(f, 0);
  }
  // Terms whose values would not be finite floats (or all 0).
  const struct {
    int scale, offset, bits;
    bool taken;
  } terms[] = {{40, 0, 9, false},   {38, 0, 12, false}, {37, 0, 4, true},          {-46, 0, 8, false},
               {-40, 0, 8, true},   {30, 2000000000, 31, false}, {0, 2000000000, 31, true}};
  for (const auto& t : terms) {
    int nwords = 0, iret = 0;
    const int pk = setp({0, t.scale}, {0, t.offset}, {8, t.bits}, nwords, iret);
    EXPECT_EQ(pk != 0, t.taken) << t.scale << " " << t.offset;
    EXPECT_EQ(iret, t.taken ? 0 : DP_BAD_RESOLUTION) << t.scale << " " << t.offset;
    reset_dp_state();
  }
  // A report shorter than the packing is refused.
  int nwords = 0, iret = 0;
  const int pk = setp({0, 0}, {0, 0}, {20, 20}, nwords, iret);
  std::array<int, 1> w{};
  std::array<float, 2> v{};
  dp_unpk_(pk, w, v, iret);
  EXPECT_EQ(iret, DP_BAD_PACKING);
}

TEST_F(Dp, StationReportsRoundTrip) {
  // PRES TEMP DWPT DRCT SPED HGHT as packed parts store them.
  const std::vector<int> scale = {-1, -2, -2, 0, -1, 0};
  const std::vector<int> offset = {0, -27315, -27315, 0, 0, -400};
  const std::vector<int> bits = {14, 16, 16, 9, 12, 16};
  int nwords = 0, iret = 0;
  const int pk = setp(scale, offset, bits, nwords, iret);
  ASSERT_EQ(nwords, 3);
  // The second report stores 0 in each field. The third reaches the top of some: 1638.2 is 16382
  // tenths, one below the all-ones 16383 of 14 bits, and 65134 + 400 is 65534 in 16 bits.
  const std::vector<std::vector<float>> reports = {
      {1013.2f, 25.37f, 19.1f, 165.0f, 12.3f, 357.0f},
      {0.0f, -273.15f, -273.15f, 0.0f, 0.0f, -400.0f},
      {1638.2f, 380.0f, -90.0f, 510.0f, 409.4f, 65134.0f},
      {500.0f, M, M, 270.0f, M, 5700.0f},
  };
  const float res[] = {0.1f, 0.01f, 0.01f, 1.0f, 0.1f, 1.0f};
  for (const std::vector<float>& r : reports) {
    const std::vector<int> w = test::dm_pack_report(scale, offset, bits, r);
    std::array<float, 6> v{};
    dp_unpk_(pk, w, v, iret);
    ASSERT_EQ(iret, 0);
    for (int i = 0; i < 6; ++i) {
      if (r[i] == M) {
        EXPECT_EQ(v[i], M) << i;
      } else {
        // Rounding to the nearest step costs up to half the resolution; the relative term allows
        // for float rounding of large values.
        EXPECT_NEAR(v[i], r[i], res[i] / 2 + std::fabs(r[i]) * 1e-6f) << i;
      }
    }
  }
}

// ---- Grid packings ---------------------------------------------------

TEST_F(Dp, Packing1TakesFieldsTopBitFirst) {
  // 4095, 1 and 2048 in 12 bits: 36 bits over two words.
  const std::array<int, 2> w = {static_cast<int>((4095u << 20) | (1u << 8) | 0x80u), 0};
  std::array<float, 3> g{};
  int iret = 0;
  dp_ugrb_(w, 3, 12, 10.0f, 0.5f, true, g, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(g, (std::array<float, 3>{M, 10.5f, 1034.0f}));
  // Without the missing flag all ones is ordinary data.
  dp_ugrb_(w, 3, 12, 10.0f, 0.5f, false, g, iret);
  EXPECT_EQ(g[0], 10.0f + 4095 * 0.5f);
}

TEST_F(Dp, Packing2HalvesHighFirstOddCount) {
  // The halves are signed, so 0xFFFF is -1 and gives 100 - 0.5 = 99.5. The third value ends in the
  // high half of word 2, so 0xBEEF is not decoded and g[3] keeps its 1.
  const std::array<int, 2> w = {static_cast<int>(0xFFFF0005u), static_cast<int>(0x0007BEEFu)};
  std::array<float, 4> g = {1, 1, 1, 1};
  int iret = 0;
  dp_uqrb_(w, 3, 16, 100.0f, 0.5f, g, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(g, (std::array<float, 4>{99.5f, 102.5f, 103.5f, 1.0f}));
  EXPECT_EQ(w[1], static_cast<int>(0x0007BEEFu));  // the packed words stay as given
}

TEST_F(Dp, Packing3DifferencesAlongRows) {
  // Rows of 3: 77 (the reference's place), 6, missing / missing, 10, 8.
  const std::array<int, 2> w = {static_cast<int>((77u << 24) | (6u << 16) | (255u << 8) | 255u),
                                static_cast<int>((10u << 24) | (8u << 16))};
  std::array<float, 6> g{};
  int iret = 0;
  // A difference is stored * 0.5 - 2, so 6 gives 1, 10 gives 3 and 8 gives 2. The second row opens
  // with a missing point, so its 103 builds on 100, the first value of the row above, not on 101,
  // the last one decoded.
  dp_udif_(w, 6, 8, 100.0f, -2.0f, 0.5f, true, 3, g, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(g, (std::array<float, 6>{100.0f, 101.0f, M, M, 103.0f, 105.0f}));
}

TEST_F(Dp, GridUnpackersRefuseWhatDoesNotFit) {
  std::array<int, 2> w{};
  std::array<float, 4> g{};
  struct Case {
    const char* what;
    int type, kxky, nbits;
    float scale;
    int kx, status;
  };
  // w holds 64 bits and g four values. Three 31-bit fields need 93 bits and fail on the words;
  // five 8-bit fields need 40 and fail on the grid.
  const Case cases[] = {
      {"type 1 bits", 1, 2, 1, 1, 0, DP_BAD_NBITS},     {"type 1 bits", 1, 2, 32, 1, 0, DP_BAD_NBITS},
      {"type 1 scale", 1, 2, 8, 0, 0, DP_ZERO_SCALE},   {"type 1 words", 1, 3, 31, 1, 0, DP_BAD_SIZE},
      {"type 1 grid", 1, 5, 8, 1, 0, DP_BAD_SIZE},      {"type 1 negative", 1, -1, 8, 1, 0, DP_BAD_SIZE},
      {"type 2 bits", 2, 2, 12, 1, 0, DP_BAD_NBITS},    {"type 2 scale", 2, 2, 16, 0, 0, DP_ZERO_SCALE},
      {"type 2 words", 2, 5, 16, 1, 0, DP_BAD_SIZE},    {"type 3 bits", 3, 2, 40, 1, 1, DP_BAD_NBITS},
      {"type 3 no row", 3, 4, 8, 1, 0, DP_BAD_ROW},     {"type 3 negative row", 3, 4, 8, 1, -2, DP_BAD_ROW},
      {"type 3 words", 3, 4, 20, 1, 2, DP_BAD_SIZE},    {"type 3 grid", 3, 6, 8, 1, 3, DP_BAD_SIZE},
  };
  for (const Case& c : cases) {
    g.fill(7.0f);
    int iret = 0;
    if (c.type == 1) dp_ugrb_(w, c.kxky, c.nbits, 0, c.scale, false, g, iret);
    if (c.type == 2) dp_uqrb_(w, c.kxky, c.nbits, 0, c.scale, g, iret);
    if (c.type == 3) dp_udif_(w, c.kxky, c.nbits, 0, 0, c.scale, false, c.kx, g, iret);
    EXPECT_EQ(iret, c.status) << c.what;
    EXPECT_EQ(g, (std::array<float, 4>{7, 7, 7, 7})) << c.what;
  }
}

// Grid values beyond the float range are missing, not infinite; the
// differences of type 3 go on from the values as unpacked.
TEST_F(Dp, GridValuesBeyondTheFloatRangeAreMissing) {
  const std::array<int, 1> w = {static_cast<int>(0x01020304u)};
  std::array<float, 4> g{};
  int iret = 0;
  dp_ugrb_(w, 4, 8, 3.3e38f, 1e38f, false, g, iret);
  EXPECT_EQ(g, (std::array<float, 4>{M, M, M, M}));
  const float s = 1e37f;
  dp_ugrb_(w, 4, 8, 0, s, false, g, iret);
  EXPECT_EQ(g, (std::array<float, 4>{s, 2 * s, 3 * s, 4 * s}));
  dp_uqrb_(w, 2, 16, -3e38f, -1e37f, g, iret);
  EXPECT_EQ(g[0], M);
  const float d = 1.5e38f;
  // The stored counts vanish in float beside d, so the row runs 0, 1.5e38, 3e38, and the next sum,
  // 4.5e38, is out of range.
  dp_udif_(w, 4, 8, 0, d, 1, false, 4, g, iret);
  EXPECT_EQ(g, (std::array<float, 4>{0, d, d + d, M}));
}

TEST_F(Dp, GridPackingsRoundTrip) {
  std::vector<float> values;
  for (int i = 0; i < 37; ++i) values.push_back(-40.0f + 2.5f * i + (i % 3) * 0.25f);
  values[5] = M;
  values[12] = M;  // first point of a row of 6
  int iret = 0;
  std::vector<float> g(values.size());
  // Captures values and g by reference, so later edits to values change what the next call
  // expects. g must be at least as long as values.
  const auto check = [&](const char* what, float tol, bool with_missing) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (values[i] == M && with_missing) {
        EXPECT_EQ(g[i], M) << what << " " << i;
      } else if (values[i] != M) {
        EXPECT_NEAR(g[i], values[i], tol) << what << " " << i;
      }
    }
  };
  const int n = static_cast<int>(values.size());
  dp_ugrb_(test::dm_pack_grid1(values, 12, -40.0f, 0.05f, true), n, 12, -40.0f, 0.05f, true, g, iret);
  EXPECT_EQ(iret, 0);
  check("type 1", 0.026f, true);
  std::vector<float> present = values;
  // Type 2 is unpacked without a missing flag, so the holes are packed and compared as zeros.
  present[5] = present[12] = 0.0f;
  dp_uqrb_(test::dm_pack_grid2(present, 0.0f, 0.01f), n, 16, 0.0f, 0.01f, g, iret);
  EXPECT_EQ(iret, 0);
  values = present;
  check("type 2", 0.006f, false);
  values[5] = values[12] = M;
  float p1 = 0;
  // 10 bits from -10 by 0.05 cover differences up to 41.1. The largest here is 17.75, from point 6
  // to point 13, because point 12 is missing.
  const std::vector<int> w3 = test::dm_pack_grid3(values, 6, 10, -10.0f, 0.05f, true, p1);
  g.assign(36, 0.0f);  // six whole rows
  dp_udif_(w3, 36, 10, p1, -10.0f, 0.05f, true, 6, g, iret);
  EXPECT_EQ(iret, 0);
  values.resize(36);
  check("type 3", 0.026f, true);
}

// ---- Packing terms ---------------------------------------------------

TEST_F(Dp, TermsFromMinimumMaximumAndResolution) {
  struct Case {
    float min, max, res;
    int logscl, iofset, nbits, status;
  };
  // The resolution drops to a power of ten (0.5 to 0.1) and the minimum to a whole step (-0.5 to
  // -1). The width must hold the span plus the all-ones code: 1000 steps need 10 bits, and -5 to
  // -3 needs codes 0 to 2 plus missing, so 2 bits. Refusals return 32 bits, a width dp_setp_
  // rejects.
  const Case cases[] = {
      {0, 100, 0.1f, -1, 0, 10, 0},
      {-0.5f, 10, 1, 0, -1, 4, 0},
      {0, 1, 0.01f, -2, 0, 7, 0},  // 0.01 as a 32-bit real is just below 0.01
      {0, 1, 0.001f, -3, 0, 10, 0},
      {0, 100000, 100, 2, 0, 10, 0},
      {250, 350, 0.5f, -1, 2500, 10, 0},
      {-5, -3, 1, 0, -5, 2, 0},
      {0.5f, 0.5f, 1, 0, 0, 2, 0},
      {10, 0, 1, 0, 0, 32, DP_MIN_ABOVE_MAX},
      {0, 10, 0, 0, 0, 32, DP_BAD_RESOLUTION},
      {0, 10, -1, 0, 0, 32, DP_BAD_RESOLUTION},
      {0, 1e10f, 1, 0, 0, 32, DP_BAD_RESOLUTION},
      {-3e9f, 0, 1, 0, 0, 32, DP_BAD_RESOLUTION},
      {-2e9f, 2e9f, 1, 0, 0, 32, DP_BAD_RESOLUTION},
  };
  for (const Case& c : cases) {
    int logscl = 9, iofset = 9, nbits = 9, iret = 9;
    dp_term_(c.min, c.max, c.res, logscl, iofset, nbits, iret);
    EXPECT_EQ(std::vector<int>({logscl, iofset, nbits, iret}),
              std::vector<int>({c.logscl, c.iofset, c.nbits, c.status}))
        << c.min << " " << c.max << " " << c.res;
  }
}

TEST_F(Dp, PackingFiles) {
  std::string many;
  for (int i = 0; i < 45; ++i) many += "P" + std::to_string(i) + "\n";
  struct Case {
    const char* what;
    std::string text;
    int status, nparm;
    bool pkflg;
  };
  // The first entry decides whether the file is packed, and a line of the other kind stops the
  // count before it. A name followed by text that is no number counts as unpacked.
  const Case cases[] = {
      {"packed, comments anywhere",
       "! packing\nTMPC -100 60 0.1\n\ndwpc; -100, 60, 0.1\n  ! later comment\nSKNT 0 250 1\n", 0, 3, true},
      {"unpacked", "PMSL\nTMPC x\n", 0, 2, false},
      {"mixed", "TMPC -100 60 0.1\nDWPC -100 60\n", DP_MIXED, 1, true},
      {"mixed the other way", "TMPC\nDWPC -100 60 0.1\n", DP_MIXED, 1, false},
      {"too many", many, DP_BAD_COUNT, 44, false},
      {"refused term", "TMPC 10 0 1\nDWPC 0 10 1\n", DP_MIN_ABOVE_MAX, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    table("pack", "test.pack", c.text);
    int nparm = 0, iret = 0;
    bool pkflg = !c.pkflg;
    std::vector<std::string> parms = fields(44, 4);
    std::vector<int> logscl(44), ioffst(44), nbits(44);
    dp_file_("test.pack", nparm, parms, logscl, ioffst, nbits, pkflg, iret);
    EXPECT_EQ(iret, c.status);
    EXPECT_EQ(nparm, c.nparm);
    EXPECT_EQ(pkflg, c.pkflg);
    // Holds for failing files too: an early return that kept its handle would drain the pool.
    EXPECT_TRUE(test::lun_pool_free());
    if (c.status == 0 && c.pkflg) {
      EXPECT_EQ(parms[1], "DWPC");
      // -100 to 60 by 0.1 is 1600 steps from -1000, hence 11 bits.
      EXPECT_EQ(std::vector<int>({logscl[1], ioffst[1], nbits[1]}), std::vector<int>({-1, -1000, 11}));
      EXPECT_EQ(std::vector<int>({logscl[2], ioffst[2], nbits[2]}), std::vector<int>({0, 0, 8}));
    }
    if (c.status == DP_MIN_ABOVE_MAX) {
      EXPECT_EQ(nbits[1], 4);  // the entry after the refused one is still built
    }
  }
  int nparm = 0, iret = 0;
  bool pkflg = false;
  std::vector<std::string> parms = fields(44, 4);
  std::vector<int> a(44), b(44), c(44);
  dp_file_("absent.pack", nparm, parms, a, b, c, pkflg, iret);
  EXPECT_EQ(iret, DP_NO_FILE);
}

}  // namespace
}  // namespace broma
