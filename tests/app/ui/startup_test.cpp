// Start-up without a display: the banner, the command line, the winter
// test's thresholds and frame stepping through a data type's times.
#include "app/ui/startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/input/datatype.h"
#include "app/state/display_state.h"
#include "support/test_util.h"

namespace broma {
namespace {

class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_startup_state();
    reset_display_state();
    reset_datatype_state();
  }
  void TearDown() override { SetUp(); }

  // Reads a command line (the program name first) and returns what it printed.
  std::string read(std::vector<std::string> args) {
    args.insert(args.begin(), "broma");
    // The pointers lead into the strings of args, which live until read returns. The list has no
    // closing null, so argc alone gives its length.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return test::capture_stdout([&] { read_command_line(static_cast<int>(argv.size()), argv.data()); });
  }
};

TEST_F(Startup, BannerLinesAreFiftyThreeWide) {
  const std::string out = test::capture_stdout(print_banner);
  ASSERT_EQ(out.substr(0, 3), "\n\n\n");
  std::vector<std::string> lines;
  std::size_t from = 3;
  // Text after the last newline is not collected, so the eight lines below are the complete ones
  // that follow the three leading newlines.
  for (std::size_t nl; (nl = out.find('\n', from)) != std::string::npos; from = nl + 1)
    lines.push_back(out.substr(from, nl - from));
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[1], "---------------------- BROMA v4.10 ------------------");
  EXPECT_EQ(lines[6], "------------- Last Modified: Jul 17 2012 ------------");
  for (const std::string& l : lines) {
    EXPECT_EQ(l.size(), 53u) << l;
    EXPECT_EQ(l.front(), '-');
    EXPECT_EQ(l.back(), '-');
  }
}

TEST_F(Startup, StartDisplayModes) {
  // Each value differs from the one expected afterwards, so a mode that is left untouched fails.
  display_mode_left = 7;
  display_mode_right = 1;
  hodo_mode = 4;
  auto_mode = 1;
  drawing_mode = 1;
  set_start_display_modes();
  EXPECT_EQ(display_mode_left, 2);
  EXPECT_EQ(display_mode_right, 5);
  EXPECT_EQ(hodo_mode, 0);
  EXPECT_EQ(auto_mode, 0);
  EXPECT_EQ(drawing_mode, 0);
}

struct OptionCase {
  std::vector<std::string> args;
  std::string file, time, station, gif;
  // 2 is the left mode of a plain start; -winter changes it to 1.
  short left;
  short automatic;
  std::string printed;  // a line that must be printed ("" none expected)
};

TEST_F(Startup, CommandLine) {
  const std::string long_name(300, 'f');
  // Options with a value are found inside an argument, so x-file:abc counts, while -autox and
  // -Winter do not pass for the plain switches. One separator after the name, such as = or :, is
  // skipped and the rest is the value: -hour=1200 gives 1200, -hour alone an empty time. A file
  // name of 300 characters is kept to its first 255.
  const std::vector<OptionCase> cases = {
      {{"-autox", "-Winter", "-NB"}, "", "", "", "", 2, 0, ""},
      {{"-auto"}, "", "", "", "", 2, 1, "[VIRDEL] - Automatic mode selected.\n"},
      {{"-winter"}, "", "", "", "", 1, 0, "[VIRDEL] - Winter Mode Selected.\n"},
      {{"-nb"}, "", "", "", "", 2, 0, "[VIRDEL] - No Banner Option Detected.\n"},
      {{"x-file:abc"}, "abc", "", "", "", 2, 0, "[VIRDEL] - Input File found: abc\n"},
      {{"-hour=1200"}, "", "1200", "", "", 2, 0, "[VIRDEL] - Input Hour found: 1200\n"},
      {{"-hour"}, "", "", "", "", 2, 0, "[VIRDEL] - Input Hour found: \n"},
      {{"-hour=110522/1200", "-stn:OUN", "-gif:/x/y.gif"}, "", "110522/1200", "OUN", "/x/y.gif", 2, 0,
       "[VIRDEL] - Output GIF filename found: /x/y.gif\n"},
      {{"-file:" + long_name}, long_name.substr(0, 255), "", "", "", 2, 0, ""},
      // One argument may match several options.
      {{"-stn:A-gif:B"}, "", "", "A-gif:B", "B", 2, 0, "[VIRDEL] - Input Station found: A-gif:B\n"},
  };
  for (const OptionCase& c : cases) {
    // Each row starts from the reset state, as a value read for one command line would otherwise
    // still stand in the next.
    SetUp();
    const std::string out = read(c.args);
    const std::string what = c.args.front();
    EXPECT_EQ(autostart.file.view(), c.file) << what;
    EXPECT_EQ(autostart.time.view(), c.time) << what;
    EXPECT_EQ(autostart.station.view(), c.station) << what;
    EXPECT_EQ(autostart.gif.view(), c.gif) << what;
    EXPECT_EQ(display_mode_left, c.left) << what;
    EXPECT_EQ(auto_mode, c.automatic) << what;
    // The row with the long name has an empty printed and a file of 255 characters, so it enters
    // neither branch and its output is not compared.
    if (c.printed.empty() && c.file.size() < 255) {
      EXPECT_EQ(out, "") << what;
    } else if (!c.printed.empty()) {
      EXPECT_NE(out.find(c.printed), std::string::npos) << what << ": " << out;
    }
  }
}

TEST_F(Startup, WinterThresholds) {
  struct Case {
    float wetbulb_f, cape;
    bool winter;
  };
  // Both limits are exclusive: 35.0 F or 300 J/kg already rules winter out. A -9999 in either
  // value does so too, although it lies below the limit.
  for (const Case& c : std::vector<Case>{{34.9f, 299.0f, true},
                                         {35.0f, 299.0f, false},
                                         {34.9f, 300.0f, false},
                                         {10.0f, 0.0f, true},
                                         {-9999.0f, 0.0f, false},
                                         {20.0f, -9999.0f, false}})
    EXPECT_EQ(winter_selected(c.wetbulb_f, c.cape), c.winter) << c.wetbulb_f << " F, " << c.cape << " J/kg";
}

class Frames : public Startup {
 protected:
  void SetUp() override {
    // The base resets the data types, so it has to run before one is set up; dt() needs the
    // current data type that setconfigdatapointer selects.
    Startup::SetUp();
    ndatatypes = 1;
    setconfigdatapointer(0);
    dt().ntimes = 3;
    dt().sndtype = VIRDEL_PFC;
    // timelist counts from 0 but timeindex from 1: timeindex 3 stands for timelist[2], which is
    // time3.
    for (int i = 0; i < 3; ++i) dt().timelist[static_cast<std::size_t>(i)] = "time" + std::to_string(i + 1);
  }
  DataTypeConfig& dt() { return *curdatatype_ptr; }

  // Steps with a loader that fails for the times listed and records the
  // time selected at each attempt.
  int step(int direction, std::vector<std::string> failing = {}) {
    attempts.clear();
    return step_frames(direction, [&](int type) {
      EXPECT_EQ(type, VIRDEL_PFC);
      // seltime is read inside the loader, so the new time has to be selected before the load is
      // tried.
      attempts.push_back(dt().seltime.str());
      for (const std::string& f : failing)
        if (f == dt().seltime.view()) return -5;
      return 0;
    });
  }
  std::vector<std::string> attempts;
};

TEST_F(Frames, WrapAtBothEnds) {
  // Forward from 3 goes to 1, and back from 1 to 3.
  dt().timeindex = 3;
  EXPECT_EQ(step(+1), 0);
  EXPECT_EQ(attempts, std::vector<std::string>{"time1"});
  EXPECT_EQ(dt().timeindex, 1);
  EXPECT_EQ(step(-1), 0);
  EXPECT_EQ(attempts, std::vector<std::string>{"time3"});
  EXPECT_EQ(dt().timeindex, 3);
  EXPECT_EQ(dt().seltime.view(), "time3");
}

TEST_F(Frames, FailedLoadsGoOnInTheSameDirection) {
  dt().timeindex = 1;
  EXPECT_EQ(step(+1, {"time2"}), 0);
  EXPECT_EQ(attempts, (std::vector<std::string>{"time2", "time3"}));
  dt().timeindex = 1;
  EXPECT_EQ(step(-1, {"time3"}), 0);
  EXPECT_EQ(attempts, (std::vector<std::string>{"time3", "time2"}));
}

TEST_F(Frames, AllFailingTriesEachTimeOnceAndEndsOnTheStart) {
  // From 2 forward the attempts are time3, time1, time2: the start is tried last, so the selection
  // ends where it began and the loader's -5 comes back.
  for (int start = 1; start <= 3; ++start) {
    for (int direction : {+1, -1}) {
      dt().timeindex = start;
      EXPECT_EQ(step(direction, {"time1", "time2", "time3"}), -5);
      EXPECT_EQ(attempts.size(), 3u);
      EXPECT_EQ(dt().timeindex, start);
      EXPECT_EQ(dt().seltime.view(), "time" + std::to_string(start));
    }
  }
}

TEST_F(Frames, NothingToStep) {
  dt().ntimes = 0;
  EXPECT_EQ(step(+1), 0);
  EXPECT_TRUE(attempts.empty());
  // From here on dt() must not be used, as it follows this pointer.
  curdatatype_ptr = nullptr;
  EXPECT_EQ(step(-1), 0);
  EXPECT_TRUE(attempts.empty());
}

}  // namespace
}  // namespace broma
