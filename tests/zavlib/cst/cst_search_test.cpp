/*
 * Checks searching in text and in string lists, replacing a first match, and wildcard matching.
 * The tests feed cases to a routine and compare its result and, where there is one, its status.
 * Positions count from 0, and a failed search leaves a different value in each routine: cst_nocc
 * gives 0, cst_srch -9999 and cst_find -1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zavlib/cst/cst.h"

namespace broma {
namespace {

TEST(CstNocc, NthOccurrenceOfACharacter) {
  // With sstate 0 case is ignored, so in aBcb the first b is the B at offset 1 and the second is
  // at 3; with sstate 1 the first is at 3. Since 0 is also a valid offset, only the status tells a
  // failure.
  struct Case {
    std::string s;
    char ch;
    int fndocc, sstate, nocc, iret;
  } cases[] = {
      {"aBcb", 'b', 2, 0, 3, 0}, {"aBcb", 'b', 1, 0, 1, 0}, {"aBcb", 'b', 1, 1, 3, 0},
      {"aBcb", 'b', 3, 0, 0, CST_TOO_FEW}, {"aBcb", 'b', 0, 0, 0, CST_BAD_OCCURRENCE},
      {"", 'b', 1, 1, 0, CST_TOO_FEW},
  };
  for (const auto& c : cases) {
    int nocc = -1, iret = 99;
    cst_nocc(c.s, c.ch, c.fndocc, c.sstate, nocc, iret);
    EXPECT_EQ(nocc, c.nocc) << c.s << " " << c.fndocc << " " << c.sstate;
    EXPECT_EQ(iret, c.iret) << c.s << " " << c.fndocc << " " << c.sstate;
  }
}

TEST(CstSrch, ForwardAndBackwardWithinOffsets) {
  const std::string text = "abcabcabc";
  // A start after the stop searches backward for the last match that ends at or before the start:
  // from 5 the match at 3 just fits, from 4 only the one at 0 is left.
  struct Case {
    int ibeg, iend;
    std::string s;
    std::string text;
    int ipos, iret;
  } cases[] = {
      {0, 8, "abc", text, 0, 0},
      {1, 8, "abc", text, 3, 0},
      {1, 5, "abc", text, 3, 0},
      {1, 4, "abc", text, -9999, CST_NOT_FOUND},  // would end beyond offset 4
      {-5, 99, "cab", text, 2, 0},
      {20, 0, "abc", text, 6, 0},  // the last one ending at or before 20
      {5, 0, "abc", text, 3, 0},
      {4, 0, "abc", text, 0, 0},
      {8, 9, "abc", text, -9999, CST_NOT_FOUND},  // start beyond stop: only the start
      {7, 9, "bc", text, 7, 0},
      {1, 0, "abc", "ab", -9999, CST_NOT_FOUND},  // the start lies before the text
      {0, 5, "x", text, -9999, CST_NOT_FOUND},
      {0, 5, "a", "", -9999, CST_NOT_FOUND},
  };
  for (const auto& c : cases) {
    int ipos = 0, iret = 99;
    cst_srch(c.ibeg, c.iend, c.s, c.text, ipos, iret);
    EXPECT_EQ(ipos, c.ipos) << c.ibeg << ".." << c.iend << " " << c.s << " in " << c.text;
    EXPECT_EQ(iret, c.iret) << c.ibeg << ".." << c.iend << " " << c.s << " in " << c.text;
  }
}

TEST(CstFind, ExactMatchInList) {
  const std::vector<std::string> list = {"a", "bb", "a", "B"};
  // A count above the list size is limited to it, so 9 still finds B at 3, while a count of 3
  // hides that entry.
  struct Case {
    std::string s;
    int nstr, pos, iret;
  } cases[] = {
      {"a", 4, 0, 0},  {"bb", 4, 1, 0}, {"b", 4, -1, 0},  {"b ", 4, -1, 0},
      {"B", 3, -1, 0}, {"B", 9, 3, 0},  {"a", 0, -1, CST_BAD_COUNT},
  };
  for (const auto& c : cases) {
    int pos = 99, iret = 99;
    cst_find(c.s, list, c.nstr, pos, iret);
    EXPECT_EQ(pos, c.pos) << c.s << " " << c.nstr;
    EXPECT_EQ(iret, c.iret) << c.s << " " << c.nstr;
  }
}

TEST(CstRpst, ReplacesTheFirstOccurrence) {
  struct Case {
    std::string s, sub, rep, out;
  } cases[] = {
      {"file_*.gif", "*", "2024", "file_2024.gif"},
      {"aXXbXX", "XX", "Y", "aYbXX"},
      {"aXXb", "XX", "YY", "aYYb"},
      {"aXXb", "XX", "", "ab"},
      {"aXXb", "Z", "Y", "aXXb"},
      {"aXXb", "", "Y", "aXXb"},
      {"", "X", "Y", ""},
  };
  for (const auto& c : cases) {
    std::string out = "junk";
    int iret = 99;
    cst_rpst(c.s, c.sub, c.rep, out, iret);
    EXPECT_EQ(out, c.out) << c.s;
    EXPECT_EQ(iret, 0);
  }
  std::string self = "ab*";
  int iret = 0;
  // Source and output are one string here, and the result is longer than the source.
  cst_rpst(self, "*", "cdefgh", self, iret);
  EXPECT_EQ(self, "abcdefgh");
}

TEST(CstPtmt, WildcardMatching) {
  // In [-a] the range starts at the bracket itself: [ is 0x5B and a is 0x61, so _ at 0x5F matches
  // and b at 0x62 does not. For aaab the star in *a?b has to take exactly one character, so an
  // attempt with an empty star must be given up and retried.
  struct Case {
    std::string s, pattern;
    int match;
  } cases[] = {
      {"file_2024.gif", "file_*.gif", 1},
      {"file_2024.gif", "*[0-9].gif", 1},
      {"file_2024.gif", "file_*.GIF", 0},
      {"abc", "ab", 0},
      {"ab", "abc", 0},
      {"", "*", 1},
      {"", "", 1},
      {"a", "", 0},
      {"ab", "a?", 1},
      {"a", "a?", 0},
      {"abc", "a**c", 1},
      {"aXbXc", "*X*X*", 1},
      {"aXbc", "*X*X*", 0},
      {"m", "[a-z]", 1},
      {"M", "[a-z]", 0},
      {"b", "[xab]", 1},
      {"_", "[-a]", 1},  // a leading dash ranges from the bracket
      {"b", "[-a]", 0},
      {"-", "[a-z]", 1},  // the dash itself is a set character
      {"x", "[]", 0},
      {"", "[a]", 0},
      {"a[", "a[", 0},  // an unclosed set matches nothing
      {"abcd", "*[", 0},
      {"a]", "a]", 1},
      {"abab", "*ab", 1},
      {"aaab", "*a?b", 1},
  };
  for (const auto& c : cases) {
    int match = -1, iret = 99;
    cst_ptmt(c.s, c.pattern, match, iret);
    EXPECT_EQ(match, c.match) << '"' << c.s << "\" ~ \"" << c.pattern << '"';
    EXPECT_EQ(iret, 0);
  }
}

TEST(CstPtmt, ManyStarsDoNotBlowUp) {
  // A backtracking search would try about C(200, 40) splits here.
  std::string pattern;
  for (int i = 0; i < 40; ++i) pattern += "*a";
  pattern += "b";
  int match = -1, iret = 0;
  cst_ptmt(std::string(200, 'a'), pattern, match, iret);
  EXPECT_EQ(match, 0);
  // The added b makes the same pattern match, which shows that the 0 above is a real result and
  // not a search given up early.
  cst_ptmt(std::string(200, 'a') + "b", pattern, match, iret);
  EXPECT_EQ(match, 1);
}

// The dash is not a meta character by itself; it has its range meaning only inside a set.
TEST(CstPtmt, MetaCharacters) {
  for (char ch : std::string("*?[]")) EXPECT_EQ(IsMetaChar(ch), 1) << ch;
  for (char ch : std::string("a-.\\{")) EXPECT_EQ(IsMetaChar(ch), 0) << ch;
}

}  // namespace
}  // namespace broma
