/*
 * Runs the time selection ti_find_, the paged display ti_dspl_ and the century reordering
 * ti_yyyy_, and compares lists, return codes and terminal text. The fixture resets the library's
 * shared state before each of its tests and puts its own message files where ZAVERR points, so
 * reports come out as known text. A request passes through find(), which pads the available times
 * to fixed width, captures standard output and trims the results. Interactive cases need a
 * StdinPipe in place before the call.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/field.h"
#include "support/test_util.h"
#include "zavlib/er/er.h"
#include "zavlib/ip/ip.h"
#include "zavlib/tg/tg.h"
#include "zavlib/ti/ti.h"

namespace broma {
namespace {

std::vector<std::string> list11(const std::vector<std::string>& v) {
  std::vector<std::string> out;
  for (const auto& s : v) out.push_back(field(s, 11));
  return out;
}

class TiFind : public ::testing::Test {
 protected:
  // This state outlives a test, so a parameter or message left by one would change the next.
  void SetUp() override {
    reset_er_state();
    reset_ip_state();
    reset_ti_state();
    reset_tg_state();
    // Each line is a code and its text; !AS gives way to the string of the report, as in "[TI -1]
    // bad 12X".
    dir_.write("TI.ERR", "2 !not listed !AS\n-1 !bad !AS\n-2 !none !AS\n-3 !range !AS\n"
                         "-4 !no respond !AS\n-5 !empty !AS\n");
    dir_.write("TG.ERR", "-14 !bad increment !AS\n");
  }
  // Takes $RESPOND out again, so that tests outside this fixture do not see it.
  void TearDown() override { reset_ip_state(); }

  void set_respond(bool on) {
    fassign(ipcmn.cparmn[0], "$RESPOND");
    fassign(ipcmn.cparmv[0], on ? " yes" : " no");
    ipcmn.ncparm = 1;
  }

  struct Found {
    std::vector<std::string> times;
    std::string timout;
    int iret = 0;
    std::string out;  // what went to standard output
  };

  Found find(const std::string& req, const std::vector<std::string>& avail) {
    const auto l = list11(avail);
    std::vector<std::string> fnd = fields(avail.size() + 4, 11);
    // The x characters show up in the result if the call does not blank the rest of the field.
    std::string timout(40, 'x');
    int ntime = -1;
    Found f;
    f.out = test::capture_stdout(
        [&] { ti_find_(req, static_cast<int>(l.size()), l, timout, ntime, fnd, f.iret); });
    for (int i = 0; i < ntime; ++i) f.times.emplace_back(fsig(fnd[static_cast<std::size_t>(i)]));
    f.timout = std::string(fsig(timout));
    return f;
  }

  // Must stay ahead of zaverr_: members are built in order of declaration, and zaverr_ takes its
  // path from here.
  test::TempDir dir_;
  test::ScopedEnv zaverr_{"ZAVERR", dir_.path()};
  const std::vector<std::string> avail_ = {"240512/0000", "240512/1200", "240513/0000"};
};

TEST_F(TiFind, Selections) {
  using V = std::vector<std::string>;
  // Missing parts come from the last time, 240513/0000: 12/12 is 240512/1200 and /0600 is
  // 240513/0600. In a list, an entry that matches nothing is dropped and iret stays 0 if another
  // matches; alone it gives TI_NO_MATCH. An unreadable time is TI_BAD_TIME in a range or before
  // /ALL. An increment of 0 is refused, and steps that are not listed, such as 0600 with -6, are
  // left out.
  const struct {
    const char* req;
    V want;
    int iret;
  } cases[] = {
      {"ALL", {"240512/0000", "240512/1200", "240513/0000"}, 0},
      {"12/ALL", {"240512/0000", "240512/1200"}, 0},
      {"FIRST/ALL", {"240512/0000", "240512/1200"}, 0},
      {"first/all", {"240512/0000", "240512/1200"}, 0},
      {"/ALL", {"240513/0000"}, 0},
      {"14/ALL", {}, TI_NO_MATCH},
      {"12X/ALL", {}, TI_BAD_TIME},
      {"LAST", {"240513/0000"}, 0},
      {"FIRST", {"240512/0000"}, 0},
      {"FIRST;LAST", {"240512/0000", "240513/0000"}, 0},
      {"12/1200", {"240512/1200"}, 0},
      {"12/12;13/00;/0600", {"240512/1200", "240513/0000"}, 0},
      {"/0600", {}, TI_NO_MATCH},
      {"12X", {}, TI_NO_MATCH},
      {"", {}, TI_BAD_TIME},
      {"240512/0600-240513/0000", {"240512/1200", "240513/0000"}, 0},
      {"12/00-12/12", {"240512/0000", "240512/1200"}, 0},
      {"240514/0000-240515/0000", {}, TI_NONE_IN_RANGE},
      {"240501/0000-240511/0000", {}, TI_NONE_IN_RANGE},
      {"240513/0000-240512/0000", {}, TI_NONE_IN_RANGE},
      {"240512/0100-240512/1100", {}, TI_NONE_IN_RANGE},
      {"240512/0600-12X", {}, TI_BAD_TIME},
      {"240512/0000-240513/0000-12", {"240512/0000", "240512/1200", "240513/0000"}, 0},
      {"240512/0000-240513/0000-6", {"240512/0000", "240512/1200", "240513/0000"}, 0},
      {"240512/0600-240512/1000-1", {}, TI_NONE_IN_RANGE},
      {"240512/0000-240513/0000-0", {}, TI_NONE_IN_RANGE},
  };
  for (const auto& c : cases) {
    const Found f = find(c.req, avail_);
    EXPECT_EQ(f.times, c.want) << c.req;
    EXPECT_EQ(f.iret, c.iret) << c.req;
    EXPECT_EQ(f.timout, c.req) << c.req;
  }
}

TEST_F(TiFind, ReportsOnceWithGroupTi) {
  Found f = find("/0600", avail_);
  // /0600 becomes 240513/0600: code 2 names the entry, then -2 reports the selection as a whole.
  EXPECT_EQ(f.out, " [TI 2] not listed 240513/0600\n [TI -2] none\n");
  f = find("12X;LAST", avail_);
  EXPECT_EQ(f.times, std::vector<std::string>{"240513/0000"});
  EXPECT_EQ(f.out, " [TI -1] bad 12X\n");  // the unreadable entry is skipped
  f = find("240512/0000-240513/0000-0", avail_);
  EXPECT_EQ(f.out, " [TG -14] bad increment 240512/0000-240513/0000-0\n [TI -3] range\n");
  f = find("ALL", {});
  EXPECT_EQ(f.iret, TI_NO_TIMES);
  EXPECT_EQ(f.out, " [TI -5] empty\n");
  f = find("ALL", avail_);
  EXPECT_EQ(f.out, "");
}

// As text 991231 sorts after 000101, so a range that compared plain strings would be empty here;
// 99 has to count as 1999 and 00 as 2000.
TEST_F(TiFind, RangesAcrossTheCentury) {
  const std::vector<std::string> l = {"991231/1200", "000101/0000", "000101/1200"};
  Found f = find("991231/0000-000101/0600", l);
  EXPECT_EQ(f.times, (std::vector<std::string>{"991231/1200", "000101/0000"}));
  EXPECT_EQ(f.iret, 0);
  f = find("991231/1200-000101/1200-12", l);
  EXPECT_EQ(f.times, l);
  EXPECT_EQ(f.iret, 0);
}

TEST_F(TiFind, ListAsksTheUser) {
  set_respond(false);
  Found f = find("LIST", avail_);
  EXPECT_EQ(f.iret, TI_LIST_NEEDS_RESPOND);
  EXPECT_TRUE(f.times.empty());

  set_respond(true);
  {
    test::StdinPipe in("first;13/00\n");
    f = find("list", avail_);
  }
  EXPECT_EQ(f.iret, 0);
  EXPECT_EQ(f.times, (std::vector<std::string>{"240512/0000", "240513/0000"}));
  // The answer takes the place of LIST in timout; after exit, LIST stays there.
  EXPECT_EQ(f.timout, "first;13/00");
  {
    test::StdinPipe in("exit\n");
    f = find("LIST", avail_);
  }
  EXPECT_EQ(f.iret, TI_EXIT);
  EXPECT_EQ(f.timout, "LIST");
  EXPECT_TRUE(f.times.empty());
}

TEST_F(TiFind, PagedDisplay) {
  std::vector<std::string> l;
  // 73 hourly times from 240510/0000 to 240513/0000: a page holds 18 rows of 4, or 72, so exactly
  // one is left for page two.
  for (int i = 0; i < 73; ++i) l.push_back(field("2405" + std::to_string(10 + i / 24) + "/" +
                                                     (i % 24 < 10 ? "0" : "") +
                                                     std::to_string(i % 24) + "00",
                                                 11));
  std::string timout(20, 'x');
  int iret = 99;
  std::string out;
  {
    test::StdinPipe in("\n\n");
    out = test::capture_stdout([&] { ti_dspl_(73, l, timout, iret); });
  }
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(timout, std::string(20, ' '));  // Enter on the last page

  std::string page1 = "\n List of times: \n\n";
  for (int i = 0; i < 72; i += 4)
    page1 += "     " + l[i] + "       " + l[i + 1] + "       " + l[i + 2] + "       " + l[i + 3] +
             "\n";
  page1 += "\n\nEnter a time or, <CR> to page or type EXIT:";
  // With no page left to turn, the prompt drops its paging part.
  const std::string page2 =
      "\n List of times: \n\n     " + l[72] + "\n\n\nEnter a time or type EXIT:";
  EXPECT_EQ(out, page1 + page2);

  // The shortened prompt stays; an answer ends the display at once.
  {
    test::StdinPipe in("240510/0300\n");
    out = test::capture_stdout([&] { ti_dspl_(73, l, timout, iret); });
  }
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(fsig(timout), "240510/0300");
  EXPECT_NE(out.find("Enter a time, <CR> to page or type EXIT:"), std::string::npos);
  // The first heading has its text at position 2, so a search from 10 finds just a second page.
  EXPECT_EQ(out.find("List of times", 10), std::string::npos);

  ti_dspl_(0, l, timout, iret);
  EXPECT_EQ(iret, TI_NO_TIMES);

  // Fields of 15 characters or more show their first 15.
  const std::vector<std::string> wide = {field("240512/1200F006", 20)};
  {
    test::StdinPipe in("\n");
    out = test::capture_stdout([&] { ti_dspl_(1, wide, timout, iret); });
  }
  EXPECT_NE(out.find("\n 240512/1200F006\n"), std::string::npos);
}

// Input sorted by two-digit year has its 19xx times at the end; they move to the front and each
// part keeps its order. Four-digit years stay in place, even with 2000 before 1999. An unreadable
// text gives TI_BAD_TIME and the list unchanged.
TEST(TiYyyy, CenturyOrder) {
  using V = std::vector<std::string>;
  const struct {
    V in, want;
    int iret;
  } cases[] = {
      {{"000101/0000", "000102/0000", "991230/0000", "991231/0000"},
       {"991230/0000", "991231/0000", "000101/0000", "000102/0000"}, 0},
      {{"000101/0000", "991230/0000", "991231/0000"},
       {"991230/0000", "991231/0000", "000101/0000"}, 0},
      // Years 21-68 are 20xx: only the 99 time is 19xx.
      {{"240101/0000", "250101/0000", "990101/0000"},
       {"990101/0000", "240101/0000", "250101/0000"}, 0},
      {{"500101/0000", "600101/0000"}, {"500101/0000", "600101/0000"}, 0},
      {{"20000101/0000", "19991231/0000"}, {"20000101/0000", "19991231/0000"}, 0},
      {{"990101/0000"}, {"990101/0000"}, 0},
      {{"garbage", "990101/0000"}, {"garbage", "990101/0000"}, TI_BAD_TIME},
  };
  for (const auto& c : cases) {
    std::vector<std::string> in, out = fields(c.in.size(), 13);
    for (const auto& s : c.in) in.push_back(field(s, 13));
    int iret = 99;
    ti_yyyy_(static_cast<int>(in.size()), in, out, iret);
    V got;
    for (const auto& s : out) got.emplace_back(fsig(s));
    EXPECT_EQ(got, c.want) << c.in[0];
    EXPECT_EQ(iret, c.iret) << c.in[0];
  }
  // In place.
  std::vector<std::string> l = {field("000101/0000", 11), field("991231/0000", 11)};
  int iret = 0;
  // Input and output are the same vector, so an entry must not be overwritten before it has been
  // read.
  ti_yyyy_(2, l, l, iret);
  EXPECT_EQ(l[0], "991231/0000");
}

}  // namespace
}  // namespace broma
