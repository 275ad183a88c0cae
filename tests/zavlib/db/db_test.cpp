#include "zavlib/db/db.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_util.h"
#include "zavlib/er/er.h"

namespace broma {
namespace {

class DbFileNames : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_db_state();
    reset_er_state();
    dir_.write("DB.ERR", "-4 !query failed !AS\n");
  }
  void TearDown() override { reset_db_state(); }

  test::TempDir dir_;
  test::ScopedEnv zaverr_{"ZAVERR", dir_.path()};
};

TEST_F(DbFileNames, WithoutServerAnswersMinusOne) {
  std::vector<CflDirent> l = {{"stale"}};
  int n = 0;
  const std::string out = test::capture_stdout([&] { n = db_gFileNames("gfs", l); });
  EXPECT_EQ(n, -1);
  EXPECT_TRUE(l.empty());
  EXPECT_EQ(out, " [DB -4] query failed gfs\n");

  // A name with a "/" is no grid source: refused without a message.
  const std::string none = test::capture_stdout([&] { n = db_gFileNames("a/b", l); });
  EXPECT_EQ(n, -1);
  EXPECT_EQ(none, "");
}

int one_run(std::string_view, std::vector<CflDirent>& namelist) {
  namelist = {{"nam_2024030512f000"}};
  return 1;
}

TEST_F(DbFileNames, HookAnswersInstead) {
  db_gFileNames_hook = one_run;
  std::vector<CflDirent> l;
  EXPECT_EQ(db_gFileNames("nam", l), 1);
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].d_name, "nam_2024030512f000");
  reset_db_state();
  EXPECT_EQ(db_gFileNames_hook, nullptr);
}

}  // namespace
}  // namespace broma
