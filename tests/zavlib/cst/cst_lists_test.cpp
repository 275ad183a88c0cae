/*
 * Checks the routines that split delimited text into strings or integers, join strings into text,
 * split ranges and match brackets. The tests run tables of cases and compare values, counts and
 * status. In the splitting tests, a slot without a usable item holds the caller's default, and a
 * list that runs out of room keeps what fitted and tells the caller by its status.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "zavlib/cst/cst.h"

namespace broma {
namespace {

TEST(CstClst, SplitDefaultsAndStatus) {
  // With maxchr 4 an element keeps two characters: "abc" becomes "ab" with CST_FULL, and splitting
  // stops there, so later slots hold the default. With a blank separator, blanks at either end add
  // an empty element that takes the default; "A B " therefore counts three.
  struct Case {
    const char* name;
    std::string in;
    char sep;
    int nexpv, maxchr;
    std::vector<std::string> want;
    int numstr, iret;
  } cases[] = {
      {"blank sep", "A B ", ' ', 3, 10, {"A", "B", "d"}, 3, 0},
      {"runs once", "A  \t B", ' ', 3, 10, {"A", "B", "d"}, 2, 0},
      {"leading white", "  A", ' ', 2, 10, {"d", "A"}, 2, 0},
      {"tab ends", "A\tB", ' ', 2, 10, {"A", "B"}, 2, 0},
      {"too many", "a,b,c", ',', 2, 10, {"a", "b"}, 2, CST_EXTRA_ITEMS},
      {"blanks dropped", " a , b c ", ',', 2, 10, {"a", "bc"}, 2, 0},
      {"empty middle", "a,,c", ',', 3, 10, {"a", "d", "c"}, 3, 0},
      {"empty text", "", ',', 2, 10, {"d", "d"}, 1, 0},
      {"element full", "abc", ',', 2, 4, {"ab", "d"}, 1, CST_FULL},
      {"full then stop", "ab,cdef,g", ',', 3, 4, {"ab", "cd", "d"}, 2, CST_FULL},
  };
  for (const auto& c : cases) {
    std::vector<std::string> ary(static_cast<std::size_t>(c.nexpv), "junk");
    int numstr = -1, iret = 99;
    cst_clst(c.in, c.sep, "d", c.nexpv, c.maxchr, ary, numstr, iret);
    EXPECT_EQ(ary, c.want) << c.name;
    EXPECT_EQ(numstr, c.numstr) << c.name;
    EXPECT_EQ(iret, c.iret) << c.name;
  }
}

TEST(CstClst, BadCountAndShortArray) {
  std::vector<std::string> ary(2, "junk");
  int numstr = -1, iret = 0;
  cst_clst("a,b", ',', "d", 0, 10, ary, numstr, iret);
  EXPECT_EQ(iret, CST_BAD_COUNT);
  EXPECT_EQ(ary[0], "junk");
  cst_clst("a,b,c,d", ',', "d", 10, 10, ary, numstr, iret);  // only two buffers exist
  EXPECT_EQ(numstr, 2);
  EXPECT_EQ(iret, CST_EXTRA_ITEMS);
}

TEST(CstIlst, ItemsAndRanges) {
  // The count is of slots used, not of valid values. A bad item such as 1-x uses one slot, which
  // keeps the default, while an empty range such as 5-1 uses none. In the last case 2147483645 + 5
  // would overflow an int, so the range has to end before that step.
  struct Case {
    const char* name;
    std::string in;
    char sep;
    int nexp;
    std::vector<int> want;  // the first few slots
    int num, iret;
  } cases[] = {
      {"ranges", "1;3-7-2;9", ';', 10, {1, 3, 5, 7, 9, -1}, 5, 0},
      {"empty range", "5-1", ';', 3, {-1, -1, -1}, 0, 0},
      {"descending step", "5-1--1", ';', 3, {-1, -1, -1}, 0, 0},
      {"zero step", "1-3-0;4", ';', 3, {-1, 4, -1}, 2, CST_BAD_ITEM},
      {"negative step", "1-5--1", ';', 3, {-1, -1, -1}, 1, CST_BAD_ITEM},
      {"bad step", "1-5-x", ';', 3, {-1, -1, -1}, 1, CST_BAD_ITEM},
      {"bad bound", "1-x;2", ';', 3, {-1, 2, -1}, 2, CST_BAD_ITEM},
      {"no last", "10--5", ';', 3, {-1, -1, -1}, 1, CST_BAD_ITEM},
      {"bad item", "1,x,3", ',', 3, {1, -1, 3}, 3, CST_BAD_ITEM},
      {"empty item", "1,,3", ',', 3, {1, -1, 3}, 3, 0},
      {"full", "1,2,3", ',', 2, {1, 2}, 2, CST_EXTRA_ITEMS},
      {"range fills", "1-100", ',', 3, {1, 2, 3}, 3, 0},
      {"range then more", "1-3,4", ',', 3, {1, 2, 3}, 3, CST_EXTRA_ITEMS},
      {"blank sep", " 1  2\t3", ' ', 4, {-1, 1, 23, -1}, 3, 0},  // a tab joins, it does not split
      {"blanks dropped", "1 2, 3", ',', 3, {12, 3, -1}, 2, 0},
      {"near the top", "2147483640-2147483647-5", ',', 3, {2147483640, 2147483645, -1}, 2, 0},
  };
  for (const auto& c : cases) {
    std::vector<int> arr(static_cast<std::size_t>(c.nexp), 0);
    int num = -1, iret = 99;
    cst_ilst(c.in, c.sep, -1, c.nexp, arr, num, iret);
    arr.resize(c.want.size());
    EXPECT_EQ(arr, c.want) << c.name;
    EXPECT_EQ(num, c.num) << c.name;
    EXPECT_EQ(iret, c.iret) << c.name;
  }
}

TEST(CstIlst, HugeRangeStopsWhenSlotsRunOut) {
  std::vector<int> arr(3);
  int num = 0, iret = 0;
  // The work has to end once the third slot is filled, not walk through two billion values.
  cst_ilst("1-2000000000", ',', 0, 3, arr, num, iret);
  EXPECT_EQ(arr, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(num, 3);
  cst_ilst("1,2", ',', 0, 0, arr, num, iret);
  EXPECT_EQ(iret, CST_BAD_COUNT);
  EXPECT_EQ(num, 0);
}

TEST(CstLstc, JoinStopsBelowMaxchr) {
  // The text must stay shorter than maxchr: "aaa,bbb" has 7 characters and fits 8, while "aaa"
  // does not fit 3. Leading white space of an element is dropped, trailing blanks are kept.
  struct Case {
    std::vector<std::string> carr;
    int num;
    std::string sep;
    int maxchr;
    std::string out;
    int iret;
  } cases[] = {
      {{"  a", "b ", "\tc"}, 3, ", ", 20, "a, b , c", 0},
      {{"aaa", "bbb", "ccc"}, 3, ",", 8, "aaa,bbb", CST_FULL},
      {{"aaa"}, 1, ",", 3, "", CST_FULL},
      {{"a", "b"}, 0, ",", 10, "", 0},
      {{"a", "", "b"}, 3, "/", 10, "a//b", 0},
  };
  for (const auto& c : cases) {
    std::string out = "junk";
    int iret = 99;
    cst_lstc(c.carr, c.num, c.sep, c.maxchr, out, iret);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(iret, c.iret);
  }
}

TEST(CstRang, SplitsRanges) {
  // A dash at the start is a sign, so -5-10 runs from -5 to 10, and -5 alone is no range. In "5-"
  // the last value repeats the first. Type 2 means that an increment was given.
  struct Case {
    std::string in, first, last, inc;
    int type;
  } cases[] = {
      {"-5-10", "-5", "10", "", 1},  {"850", "", "", "", 0},      {"-5", "", "", "", 0},
      {"1-10-2", "1", "10", "2", 2}, {"10--5", "10", "", "5", 2},  // unlike the blank-padded twin
      {"5-", "5", "5", "", 1},       {"1-5-", "1", "5", "", 1},   {"", "", "", "", 0},
  };
  for (const auto& c : cases) {
    std::string first = "x", last = "x", inc = "x";
    int type = -1, iret = -1;
    cst_rang(c.in, first, last, inc, type, iret);
    EXPECT_EQ(first, c.first) << c.in;
    EXPECT_EQ(last, c.last) << c.in;
    EXPECT_EQ(inc, c.inc) << c.in;
    EXPECT_EQ(type, c.type) << c.in;
  }
}

TEST(CstBrackets, MatchAndCountArguments) {
  // Only the kind of bracket at pos nests. In f(a,[b,c]) the comma inside the square brackets
  // therefore counts and gives three arguments, while in the first case the comma in (b,c) does
  // not.
  struct Case {
    std::string in;
    int pos, loccls, opcl_iret, nargs, narg_iret;
  } cases[] = {
      {"f(a,(b,c),d)", 1, 11, 0, 3, 0}, {"()", 0, 1, 0, 1, 0},
      {"f(a,[b,c])", 1, 9, 0, 3, 0},  // other kinds are not tracked
      {"g{x,{y}}", 1, 7, 0, 2, 0}, {"f(a", 1, -5, CST_UNMATCHED, 0, CST_UNMATCHED},
      {"'a'", 0, -5, CST_UNMATCHED, 0, CST_UNMATCHED},
      {"f(a)", 7, -5, CST_UNMATCHED, 0, CST_UNMATCHED},
      {"f(a)", -1, -5, CST_UNMATCHED, 0, CST_UNMATCHED},
  };
  for (const auto& c : cases) {
    // Without a match loccls keeps its old value, here -5, but cst_narg sets its count to 0.
    int loccls = -5, iret = 99;
    cst_opcl(c.in, c.pos, loccls, iret);
    EXPECT_EQ(loccls, c.loccls) << c.in << " at " << c.pos;
    EXPECT_EQ(iret, c.opcl_iret) << c.in << " at " << c.pos;
    int nargs = -1;
    cst_narg(c.in, c.pos, ',', nargs, iret);
    EXPECT_EQ(nargs, c.nargs) << c.in << " at " << c.pos;
    EXPECT_EQ(iret, c.narg_iret) << c.in << " at " << c.pos;
  }
}

}  // namespace
}  // namespace broma
