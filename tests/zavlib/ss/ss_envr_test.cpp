/*
 * Checks the expansion of environment variables at the start of file names, written as
 * "$NAME/rest" or "NAME:rest", and the plain lookup of a variable's value. The tests set or clear
 * the variables they need first, then pass blank-padded fixed-length fields and compare the
 * complete output field and the status.
 */
#include "zavlib/ss/ss.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/field.h"
#include "support/test_util.h"

namespace broma {
namespace {

using test::ScopedEnv;

struct EnvrCase {
  const char* in;
  const char* want;
  int iret;
};

TEST(SsEnvr, ExpandsBlankPaddedNames) {
  // A fixed value keeps the results independent of the account that runs the test.
  ScopedEnv home("HOME", "/home/u");
  ScopedEnv unset("BROMA_NOSUCHVAR", std::nullopt);
  // Where nothing is expanded, the output still receives the input name, so a caller can use it
  // either way. A variable on its own gains a trailing slash.
  const EnvrCase cases[] = {
      {"$home/x", "/home/u/x", 0},                // looked up in upper case
      {"$HOME", "/home/u/", 0},
      {"home:x", "/home/u/x", 0},
      {"a/home:x", "a/home:x", SS_NOT_EXPANDED},  // "$A/HOME" is no variable
      {"plain.tbl", "plain.tbl", SS_NOT_EXPANDED},
      {":x", ":x", SS_NOT_EXPANDED},
      {" $HOME", " $HOME", SS_NOT_EXPANDED},
      {"$BROMA_NOSUCHVAR/x", "$BROMA_NOSUCHVAR/x", SS_NOT_EXPANDED},
      {"BROMA_NOSUCHVAR:x", "BROMA_NOSUCHVAR:x", SS_NOT_EXPANDED},
  };
  for (const auto& c : cases) {
    // The filler shows that the result is padded with blanks to the full 40 characters.
    std::string file(40, '#');
    int iret = 99;
    ss_envr_(field(c.in, 24), file, iret);
    EXPECT_EQ(file, field(c.want, 40)) << c.in;
    EXPECT_EQ(iret, c.iret) << c.in;
  }
}

TEST(SsEnvr, ExpansionThatDoesNotFitIsRefused) {
  // The value has 51 characters and "/x.tbl" adds 6, so the path of 57 does not fit in 40 but does
  // fit in 80.
  ScopedEnv var("BROMA_LONGROOT", "/" + std::string(50, 'd'));
  const std::string in = field("$BROMA_LONGROOT/x.tbl", 30);
  std::string file(40, '#');
  int iret = 99;
  ss_envr_(in, file, iret);
  EXPECT_EQ(iret, SS_TOO_LONG);
  EXPECT_EQ(file, field(in, 40));  // the name unchanged, never a cut path

  std::string wide(80, '#');
  ss_envr_(in, wide, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(wide, field("/" + std::string(50, 'd') + "/x.tbl", 80));
}

TEST(SsGsym, LooksUpUpperCasedNames) {
  ScopedEnv a("BROMA_GSYM", "value");
  // A value that begins with a blank is reported as if the variable were not set.
  ScopedEnv b("BROMA_BLANKV", " lead");
  ScopedEnv c("BROMA_UNSETV", std::nullopt);
  ScopedEnv d("ABCDEFGHIJKLMNOPQRST", "twenty");
  struct Case {
    const char* name;
    const char* want;
    int iret;
  } cases[] = {
      {"broma_gsym", "value", 0},
      {"$BROMA_GSYM", "value", 0},  // no "$BROMA_GSYM": retried without the "$"
      {"BROMA_BLANKV", "", SS_NOT_EXPANDED},
      {"BROMA_UNSETV", "", SS_NOT_EXPANDED},
      {"abcdefghijklmnopqrstUVW", "twenty", 0},  // only 20 characters count
  };
  for (const auto& k : cases) {
    std::string val(12, '#');
    int iret = 99;
    ss_gsym_(field(k.name, 24), val, iret);
    EXPECT_EQ(val, field(k.want, 12)) << k.name;
    EXPECT_EQ(iret, k.iret) << k.name;
  }
}

}  // namespace
}  // namespace broma
