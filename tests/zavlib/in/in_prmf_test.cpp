/*
 * Runs in_prmf_ on parameter lists with and without packing ranges, on lists it must refuse and on
 * packing files. Each input goes through PackingInput::read, which gathers the outputs and the
 * printed messages in a Result. Expected packing terms are computed by dp_term_ from the plain
 * minimum, maximum and resolution, so the tests check how the text is read rather than the packing
 * arithmetic.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/field.h"
#include "common/strformat.h"
#include "support/files.h"
#include "support/test_util.h"
#include "zavlib/dp/dp.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/in/user_input.h"

namespace broma {
namespace {

struct Terms {
  int scale, offset, bits;
  bool operator==(const Terms&) const = default;
};

Terms terms_of(float min, float max, float res) {
  Terms t{};
  int ier = 0;
  dp_term_(min, max, res, t.scale, t.offset, t.bits, ier);
  EXPECT_EQ(ier, 0);
  return t;
}

class PackingInput : public ::testing::Test, public test::TableRoot {
 protected:
  void SetUp() override {
    reset_er_state();
    reset_fl_state();
  }
  void TearDown() override {
    reset_er_state();
    reset_fl_state();
  }
  // The starting values 99, -1 and 77 are markers: one that survives a call shows that in_prmf_
  // did not write that output.
  struct Result {
    int iret = 99, nparm = -1;
    bool pkflg = false;
    std::vector<std::string> parms = fields(44, 4);
    std::vector<int> scale = std::vector<int>(44, 77), offset = std::vector<int>(44, 77),
                     bits = std::vector<int>(44, 77);
    std::string out;
    Terms terms(int i) const { return {scale[i], offset[i], bits[i]}; }
    // The max keeps a count still at -1 from putting the end of the range before its beginning.
    std::vector<std::string> names() const { return {parms.begin(), parms.begin() + std::max(nparm, 0)}; }
  };
  static Result read(const std::string& text) {
    Result r;
    r.out = test::capture_stdout(
        [&] { in_prmf_(field(text, 512), r.nparm, r.parms, r.scale, r.offset, r.bits, r.pkflg, r.iret); });
    return r;
  }
  // Points the message lookup at the source tree's own texts, which the expected output strings
  // quote word for word.
  test::ScopedEnv messages{"ZAVERR", std::string(BROMA_SOURCE_DIR) + "/data/messages"};
};

TEST_F(PackingInput, PackedAndPlainLists) {
  // The minus is both sign and separator here: -127-63-0.1 reads as minimum -127, maximum 63 and
  // resolution 0.1.
  Result r = read("TMPC/-127-63-0.1");
  EXPECT_EQ(r.iret, 0);
  EXPECT_TRUE(r.pkflg);
  EXPECT_EQ(r.names(), std::vector<std::string>{"TMPC"});
  EXPECT_EQ(r.terms(0), terms_of(-127, 63, 0.1f));

  // A minus right after a separator belongs to the next number.
  r = read("tmpc/-127--63-0.1; dwpc / -127 - 63 - 0.1 /");
  EXPECT_EQ(r.iret, 0);
  EXPECT_EQ(r.names(), (std::vector<std::string>{"TMPC", "DWPC"}));
  EXPECT_EQ(r.terms(0), terms_of(-127, -63, 0.1f));
  EXPECT_EQ(r.terms(1), terms_of(-127, 63, 0.1f));

  r = read("tmpc;DWPC;sknt;");
  EXPECT_EQ(r.iret, 0);
  EXPECT_FALSE(r.pkflg);
  EXPECT_EQ(r.names(), (std::vector<std::string>{"TMPC", "DWPC", "SKNT"}));
  // An unpacked list leaves the packing outputs alone, so the marker 77 is still there.
  EXPECT_EQ(r.scale[0], 77);
  EXPECT_EQ(r.out, "");

  // 44 names run far past the 160 characters of the list splitters.
  std::string many = "P000";
  // Each added entry takes 7 characters, so the list is 4 + 43 * 7 = 305 long, which still fits
  // the 512 of the input field.
  for (int i = 1; i < 44; ++i) many += strformat(" ; P%03d", i);
  r = read(many);
  EXPECT_EQ(r.iret, 0);
  ASSERT_EQ(r.nparm, 44);
  EXPECT_EQ(r.parms[43], "P043");
}

TEST_F(PackingInput, RefusedLists) {
  // A null out means the message is not compared. The expected nparm also tells how far reading
  // got: a malformed name gives 0 even after a good entry, as in TMPC;TMPCX, while a bad range
  // after a good name gives 1.
  const struct {
    std::string text;
    int iret, nparm;
    const char* out;
  } cases[] = {
      {"", IN_BAD_PACKING, 0, " [IN -9]  Packing information cannot be used:\n"},
      {"TMPC;DWPC/-127-63-0.1", IN_MIXED_PACKING, 2,
       " [IN -10]  Packed and unpacked parameters mixed in TMPC;DWPC/-127-63-0.1\n"},
      {"TMPC;TMPCX", IN_BAD_ENTRY, 0, " [IN -11]  Not a parameter name or a packed entry: TMPCX\n"},
      {"TMP/1-2-3", IN_BAD_ENTRY, 0, nullptr},
      {"TMPC/1-2-3-4", IN_BAD_PACKING, 1, " [IN -9]  Packing information cannot be used: TMPC/1-2-3-4\n"},
      {"TMPC/63--127-0.1", IN_BAD_PACKING, 1, nullptr},  // minimum above maximum
      {"TMPC/-127-63", IN_BAD_PACKING, 1, nullptr},      // no resolution
      {"TMPC/-127-6x-1", IN_BAD_PACKING, 1, nullptr},
      {"TMPC/", IN_BAD_PACKING, 1, nullptr},
  };
  for (const auto& c : cases) {
    const Result r = read(c.text);
    EXPECT_EQ(r.iret, c.iret) << c.text;
    EXPECT_EQ(r.nparm, c.nparm) << c.text;
    if (c.out) {
      EXPECT_EQ(r.out, c.out) << c.text;
    }
  }
  // More entries than 44, or than the outputs hold, are not cut off.
  std::string many = "P000";
  for (int i = 1; i < 45; ++i) many += strformat(";P%03d", i);
  EXPECT_EQ(read(many).iret, IN_BAD_PACKING);
  Result r;
  // Only the name array is short here, with room for two of the three entries; the other outputs
  // hold 44.
  std::vector<std::string> two = fields(2, 4);
  in_prmf_("TMPC;DWPC;SKNT", r.nparm, two, r.scale, r.offset, r.bits, r.pkflg, r.iret);
  EXPECT_EQ(r.iret, IN_BAD_PACKING);
}

TEST_F(PackingInput, PackingTableFile) {
  table("pack", "sfc.pack", "! name min max res\nTMPC -100 60 0.1\nSKNT 0 250 1\n");
  table("pack", "mixed.pack", "TMPC -100 60 0.1\nSKNT\n");
  Result r = read("sfc.pack");
  EXPECT_EQ(r.iret, 0);
  EXPECT_TRUE(r.pkflg);
  EXPECT_EQ(r.names(), (std::vector<std::string>{"TMPC", "SKNT"}));
  EXPECT_EQ(r.terms(1), terms_of(0, 250, 1));

  // The packing file reader reports first and in_prmf_ adds its own message, so both lines appear
  // in that order.
  r = read("mixed.pack");
  EXPECT_EQ(r.iret, IN_BAD_PACKING);
  EXPECT_EQ(r.out,
            " [DP -9]  Packed and unpacked entries mixed in the packing file\n"
            " [IN -9]  Packing information cannot be used: mixed.pack\n");
  // File handles must be back in the pool after the refused file as well as after the good one.
  EXPECT_TRUE(test::lun_pool_free());
}

}  // namespace
}  // namespace broma
