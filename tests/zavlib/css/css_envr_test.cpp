/*
 * Checks that css_envr replaces a reference at the start of a name, written as a tilde, a dollar
 * name or a name with a colon, and leaves later ones alone. When a reference cannot be resolved,
 * the input comes back unchanged with CSS_NOT_EXPANDED. ScopedEnv sets or unsets the variables the
 * cases depend on.
 */
#include "zavlib/css/css.h"

#include <gtest/gtest.h>
#include <pwd.h>

#include <optional>
#include <string>

#include "support/test_util.h"

namespace broma {
namespace {

using test::ScopedEnv;

struct EnvrCase {
  const char* in;
  std::string want;
  int iret;
};

TEST(CssEnvr, ExpandsLeadingReferences) {
  ScopedEnv home("HOME", "/home/u");
  ScopedEnv unset("BROMA_NOSUCHVAR", std::nullopt);
  ScopedEnv empty("BROMA_EMPTY", "");
  const EnvrCase cases[] = {
      {"~/x.tbl", "/home/u/x.tbl", 0},
      {"$HOME", "/home/u", 0},
      {"$HOME/a/b", "/home/u/a/b", 0},
      {"$HOME/a:b", "/home/u/a:b", 0},  // the "$" form wins over a later colon
      {"HOME:x", "/home/u/x", 0},
      {"HOME:", "/home/u/", 0},
      {"$BROMA_EMPTY/x", "/x", 0},
      {"$BROMA_NOSUCHVAR/x", "$BROMA_NOSUCHVAR/x", CSS_NOT_EXPANDED},
      {"BROMA_NOSUCHVAR:x", "BROMA_NOSUCHVAR:x", CSS_NOT_EXPANDED},
      {"$home/x", "$home/x", CSS_NOT_EXPANDED},  // case matters
      {"$", "$", CSS_NOT_EXPANDED},
      {":x", ":x", CSS_NOT_EXPANDED},
      {"plain.tbl", "plain.tbl", 0},
      {"dir/$HOME", "dir/$HOME", 0},
      {"", "", 0},
      {"~", "~", CSS_NOT_EXPANDED},
      {"~broma_no_such_user_zz/x", "~broma_no_such_user_zz/x", CSS_NOT_EXPANDED},
  };
  for (const auto& c : cases) {
    std::string out = "old";
    int iret = 99;
    css_envr(c.in, out, iret);
    EXPECT_EQ(out, c.want) << c.in;
    EXPECT_EQ(iret, c.iret) << c.in;
  }
}

TEST(CssEnvr, HomeUnsetAndUserDatabase) {
  {
    ScopedEnv home("HOME", std::nullopt);
    std::string out;
    int iret = 0;
    css_envr("~/x", out, iret);
    EXPECT_EQ(out, "~/x");
    EXPECT_EQ(iret, CSS_NOT_EXPANDED);
  }
  const passwd* pw = ::getpwnam("root");
  if (pw == nullptr) GTEST_SKIP() << "no root user in the user database";
  // The home directory is copied at once, because a later getpwnam call may overwrite the record
  // that pw points to.
  const std::string dir = pw->pw_dir;
  std::string out;
  int iret = 99;
  css_envr("~root/t.tbl", out, iret);
  EXPECT_EQ(out, dir + "/t.tbl");
  EXPECT_EQ(iret, 0);
  css_envr("~root", out, iret);
  EXPECT_EQ(out, dir);
  EXPECT_EQ(iret, 0);
}

TEST(CssEnvr, LongPartsAreNotCut) {
  const std::string value(300, 'v');
  // The name has 140 characters, the value 301 and the rest 201, so a result of 502 characters
  // shows that no part was cut.
  ScopedEnv var(std::string(140, 'V'), "/" + value);
  const std::string rest = "/" + std::string(200, 'r');
  std::string out;
  int iret = 99;
  css_envr("$" + std::string(140, 'V') + rest, out, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(out, "/" + value + rest);
}

TEST(CssEnvr, OutputMayBeTheInput) {
  ScopedEnv home("HOME", "/home/u");
  std::string s = "$HOME/x";
  int iret = 99;
  // Input and output are one string, so the input must be read before the output is written over.
  css_envr(s, s, iret);
  EXPECT_EQ(s, "/home/u/x");
  EXPECT_EQ(iret, 0);
}

}  // namespace
}  // namespace broma
