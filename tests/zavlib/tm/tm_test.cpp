/*
 * Feeds answers to tm_rchr_ through a replaced standard input and compares the prompts of
 * tm_prom_, tm_wlin_ and tm_str_ with the exact text on standard output. An empty answer means
 * page, a short form of exit or the end of input means leave, and other text is handed back in a
 * blank-padded field.
 */
#include "zavlib/tm/tm.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/field.h"
#include "support/test_util.h"

namespace broma {
namespace {

TEST(TmRchr, AnswersThroughAPipe) {
  // One pipe serves the whole table, so the cases must stay in the order of these lines. The last
  // line has no newline and still counts as an answer.
  test::StdinPipe in("\nex\nexits\nEXIT\ne\n   \nstation OUN\n" +
                     std::string(10000, 'y') + "\nnext\ntail");
  const struct {
    const char* want;
    int iret;
  } cases[] = {
      {"", TM_PAGE}, {"ex", TM_EXIT}, {"exits", 0}, {"EXIT", TM_EXIT}, {"e", TM_EXIT},
      {"", TM_PAGE}, {"station OUN", 0},
      {"yyyyyyyyyyyy", 0},  // a long line is cut to the field, the rest skipped
      {"next", 0}, {"tail", 0}, {"", TM_EXIT},  // end of input
      {"", TM_EXIT},
  };
  for (const auto& c : cases) {
    std::string s(12, 'x');
    int iret = 99;
    tm_rchr_(s, iret);
    EXPECT_EQ(iret, c.iret) << c.want;
    EXPECT_EQ(s, field(c.want, 12)) << c.want;
  }
}

TEST(TmRchr, SmallFieldStillSeesExit) {
  // Both lines would fill the field with "ex", yet the second is no exit: the whole line decides,
  // not the cut field.
  test::StdinPipe in("exi\nexit now\n");
  std::string s(2, ' ');
  int iret = 99;
  tm_rchr_(s, iret);
  EXPECT_EQ(iret, TM_EXIT);
  EXPECT_EQ(s, "ex");
  tm_rchr_(s, iret);
  EXPECT_EQ(iret, 0);
}

TEST(TmPrompt, PromptTexts) {
  // The last prompt is cut in mid-phrase: 75 characters and " or " make 79.
  const struct {
    std::string messg;
    bool pagflg, newlin;
    std::string want;
  } cases[] = {
      {"Next station", true, false, "Next station, <CR> to page or type EXIT:"},
      {"   ", true, true, " Enter <CR> to page or type EXIT:\n"},
      {"Go  ", false, false, "Go or type EXIT:"},
      {"", false, true, " Type EXIT:\n"},
      {std::string(75, 'm'), false, false, std::string(75, 'm') + " or "},
  };
  for (const auto& c : cases) {
    const std::string out = test::capture_stdout([&] {
      int iret = 99;
      tm_prom_(c.messg, c.pagflg, c.newlin, iret);
      EXPECT_EQ(iret, 0);
    });
    EXPECT_EQ(out, c.want) << c.messg;
  }
}

TEST(TmPrompt, LinesAreCutAt79) {
  const std::string text = std::string(79, 'a') + std::string(21, 'b');
  int iret = 99;
  EXPECT_EQ(test::capture_stdout([&] { tm_wlin_(text, false, iret); }), std::string(79, 'a'));
  // The leading blank is not counted in the 79.
  EXPECT_EQ(test::capture_stdout([&] { tm_wlin_(text, true, iret); }),
            " " + std::string(79, 'a') + "\n");
  EXPECT_EQ(test::capture_stdout([&] { tm_wlin_("ok   ", true, iret); }), " ok\n");
}

TEST(TmStr, PromptThenAnswer) {
  test::StdinPipe in("OUN\n");
  std::string s(8, ' ');
  int iret = 99;
  const std::string out = test::capture_stdout([&] { tm_str_("Station", false, false, s, iret); });
  EXPECT_EQ(out, "Station or type EXIT:");
  EXPECT_EQ(s, "OUN     ");
  EXPECT_EQ(iret, 0);
}

}  // namespace
}  // namespace broma
