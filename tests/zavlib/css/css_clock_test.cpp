/*
 * Checks an event clock that runs at its own speed beside the system clock, and the calls that
 * give the time as text or as separate fields. The clock state is global, so the fixture resets it
 * around each test and supplies the system time from now_. A test typically sets an initial time,
 * then a speed, moves now_ forward and reads the event time, which grows by the elapsed seconds
 * times the event rate over the system rate. Expected times are built with secs.
 */
#include "zavlib/css/css_clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/test_util.h"

namespace broma {
namespace {

std::int64_t secs(const char* text) {
  std::int64_t t = -1;
  int iret = 99;
  css_evtc2t(text, t, iret);
  EXPECT_EQ(iret, 0) << text;
  return t;
}

class CssClock : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_css_clock_state();
    // The function holds a pointer to this fixture, so it must not be called after the fixture is
    // gone.
    css_set_now([this] { return now_; });
  }
  void TearDown() override { reset_css_clock_state(); }

  std::int64_t event_now() {
    std::int64_t t = 0;
    int iret = 99;
    css_evtadvtime(t, iret);
    EXPECT_EQ(iret, 0);
    return t;
  }

  std::int64_t now_ = 1'700'000'000;
  int iret_ = 99;
};

TEST_F(CssClock, TextToSeconds) {
  EXPECT_EQ(secs("700101/0000"), 0);
  // 1 March 1972 is 730 + 31 + 29 = 790 days after the epoch, times 86400 seconds; the sum
  // includes that year's leap day.
  EXPECT_EQ(secs("720301/0000"), 68256000);
  EXPECT_EQ(secs("240101/0000"), 1704067200);
  EXPECT_EQ(secs("20240305/0709"), 1709622540);
  std::int64_t t = 5;
  css_evtc2t("24013/0000", t, iret_);
  EXPECT_EQ(iret_, CSS_NO_TIME);
  EXPECT_EQ(t, 5);
}

TEST_F(CssClock, RunsAtItsRates) {
  const struct {
    float evtrate, sysrate;
    int elapsed;
    std::int64_t advance;
  } cases[] = {
      {60, 1, 10, 600},  // ten system seconds are ten event minutes
      {1, 1, 10, 10},
      {1, 2, 21, 10},  // half speed, truncated
      {0, 1, 100, 0},
      {1, 0, 100, 0},  // no defined speed: the clock stands still
      {-1, 1, 5, -5},
  };
  for (const auto& c : cases) {
    css_evtsetinittm("240101/0000", iret_);
    ASSERT_EQ(iret_, 0);
    css_evtsetspeed(c.evtrate, c.sysrate, iret_);
    now_ += c.elapsed;
    EXPECT_EQ(event_now(), secs("240101/0000") + c.advance) << c.evtrate << "/" << c.sysrate;
  }
}

TEST_F(CssClock, AbsurdRateStaysInRange) {
  css_evtsetinittm("240101/0000", iret_);
  // The quotient is about 3e68, beyond a float and beyond a 64-bit count of seconds, so the test
  // asks only that the time has not wrapped below its start.
  css_evtsetspeed(3e38f, 1e-30f, iret_);
  now_ += 1'000'000;
  EXPECT_GT(event_now(), secs("240101/0000"));
}

TEST_F(CssClock, PauseAndResume) {
  css_evtsetinittm("240101/0000", iret_);
  now_ += 100;
  css_evtpause(iret_);
  EXPECT_EQ(iret_, 0);
  EXPECT_FALSE(_event_clock_running);
  // The 1000 paused seconds must not be counted: the time stays at +100, and 50 seconds after the
  // resume it reads +150.
  now_ += 1000;
  EXPECT_EQ(event_now(), secs("240101/0000") + 100);
  css_evtpause(iret_);  // already paused: no change
  EXPECT_EQ(event_now(), secs("240101/0000") + 100);
  css_evtresume(iret_);
  now_ += 50;
  EXPECT_EQ(event_now(), secs("240101/0000") + 150);
  css_evtresume(iret_);  // already running: the reference stays
  EXPECT_EQ(event_now(), secs("240101/0000") + 150);
}

TEST_F(CssClock, SetCurrentTimeKeepsReference) {
  css_evtsetinittm("240101/0000", iret_);
  now_ += 30;
  css_evtsetcurtm("240601/1200", iret_);
  EXPECT_EQ(iret_, 0);
  // The 30 seconds that passed since the initial time still count, because only the current time
  // is replaced.
  EXPECT_EQ(event_now(), secs("240601/1200") + 30);
  // June has 30 days, so this text is refused and the clock goes on as before.
  css_evtsetcurtm("240631/1200", iret_);
  EXPECT_EQ(iret_, CSS_INVALID_TIME);
  EXPECT_EQ(event_now(), secs("240601/1200") + 30);
  std::string init;
  css_evtgetinittm(init, iret_);
  EXPECT_EQ(init, "240101/0000");
}

TEST_F(CssClock, BadInitialTimeOnlyMovesReference) {
  css_evtsetspeed(60, 1, iret_);
  css_evtsetinittm("24013/0000", iret_);
  EXPECT_EQ(iret_, CSS_INVALID_TIME);
  EXPECT_FALSE(_event_clock_on);
  EXPECT_FALSE(_event_clock_running);
  EXPECT_EQ(_event_initial_time, 0);
  EXPECT_EQ(_event_current_time, 0);
  EXPECT_EQ(_event_event_rate, 60.0f);
  EXPECT_EQ(_event_system_time, now_);
}

TEST_F(CssClock, ClearTurnsOff) {
  css_evtsetinittm("240101/0000", iret_);
  css_evtsetspeed(5, 3, iret_);
  bool on = false;
  css_evtison(on, iret_);
  EXPECT_TRUE(on);
  css_evtclear(iret_);
  css_evtison(on, iret_);
  EXPECT_FALSE(on);
  float e = 0, s = 0;
  css_evtgetspeed(e, s, iret_);
  EXPECT_EQ(e, 1.0f);
  EXPECT_EQ(s, 1.0f);
  EXPECT_EQ(event_now(), 0);
  std::string t;
  css_gtim_(1, t, iret_);
  EXPECT_EQ(t, std::string("231114/2213"));  // the system clock again
}

TEST_F(CssClock, CurrentTimeText) {
  test::ScopedEnv tz("TZ", "UTC");
  now_ = secs("240305/0709") + 59;
  std::string t;
  css_gtim_(0, t, iret_);
  EXPECT_EQ(t, "240305/0709");
  EXPECT_EQ(iret_, 0);

  css_evtsetinittm("240101/0000", iret_);
  css_evtpause(iret_);
  now_ += 3600;
  css_gtim_(1, t, iret_);
  EXPECT_EQ(t, "240101/0000");
}

TEST_F(CssClock, BrokenDownDate) {
  test::ScopedEnv tz("TZ", "UTC");
  now_ = secs("240101/0000") + 5;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, j = -1;
  // The zone text fills the length the string already has: GMT is padded to four characters, while
  // UTC fits exactly in the three of lzone.
  std::string zone(4, 'x');
  css_date_(1, y, mo, d, h, mi, s, j, zone, iret_);
  EXPECT_EQ(y, 2024);
  EXPECT_EQ(mo, 1);
  EXPECT_EQ(d, 1);
  EXPECT_EQ(s, 5);
  EXPECT_EQ(j, 0);
  EXPECT_EQ(zone, "GMT ");
  EXPECT_EQ(iret_, 0);

  now_ = secs("241231/2359");
  std::string lzone(3, 'x');
  css_date_(0, y, mo, d, h, mi, s, j, lzone, iret_);
  // Days of the year count from 0, so 31 December of a leap year is 365.
  EXPECT_EQ(j, 365);
  EXPECT_EQ(h, 23);
  EXPECT_EQ(lzone, "UTC");
}

TEST_F(CssClock, DumpsState) {
  css_evtsetinittm("240101/0000", iret_);
  css_evtsetspeed(60, 1, iret_);
  const std::string out = test::capture_stdout([] { css_evtdumpvars(); });
  EXPECT_EQ(out,
            "\nEvent Initial Time: \t240101/0000\n"
            "Event Current Time: \t240101/0000\n"
            "Event Clock On Flag: \tTrue\n"
            "Event Clock Running Flag: \tTrue\n"
            "Event Clock Rate: \t60.000000\n"
            "System Clock Rate: \t1.000000\n"
            "Event System Time: \t231114/2213\n");
}

TEST_F(CssClock, HostEntryPoints) {
  int iret = 99;
  ::css_evtsetinittm(nullptr, &iret);
  EXPECT_EQ(iret, CSS_NO_TIME);
  ::css_evtsetcurtm(nullptr, &iret);
  EXPECT_EQ(iret, CSS_NO_TIME);
  ::css_evtsetinittm("240101/0000", &iret);
  EXPECT_EQ(iret, 0);
  char buf[12];
  ::css_evtgetinittm(buf, sizeof buf, &iret);
  EXPECT_STREQ(buf, "240101/0000");
  // Five bytes hold four characters and the terminator, so the text is cut to fit.
  char small[5];
  ::css_evtgetinittm(small, sizeof small, &iret);
  EXPECT_STREQ(small, "2401");
  char on = 0;
  ::css_evtison(&on, &iret);
  EXPECT_EQ(on, 1);
  std::int64_t t = 0;
  ::css_evtc2t("700101/0001", &t, &iret);
  EXPECT_EQ(t, 60);
}

}  // namespace
}  // namespace broma
