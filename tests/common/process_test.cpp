/*
 * Runs child programs through run_process() and checks what comes back: the status, the exit code
 * or signal, the captured output and whether the input was consumed. Most tests build their
 * request with runs(), which turns capture on, and some start a shell script that script() writes
 * into a temporary directory. The cases cover heavy traffic both ways, failed starts, an output
 * limit and a time limit. The last test covers how a program name is chosen.
 */
#include "common/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <fstream>

#include "support/test_util.h"

namespace broma {
namespace {

ProcessRun runs(std::vector<std::string> args, std::optional<std::string_view> input = std::nullopt,
                std::size_t limit = static_cast<std::size_t>(-1), int time_limit_ms = 0) {
  ProcessRun r;
  r.args = std::move(args);
  r.input = input;
  r.capture = true;
  r.output_limit = limit;
  r.time_limit_ms = time_limit_ms;
  return r;
}

// A small program of ours: a shell script made executable.
std::string script(const test::TempDir& td, const std::string& name, const std::string& body) {
  // The first line lets the system start the file directly; without the execute bit set below, the
  // start would fail with EACCES.
  const std::string path = td.write(name, "#!/bin/sh\n" + body + "\n");
  ::chmod(path.c_str(), 0755);
  return path;
}

TEST(Process, OutputIsReadWhileTheInputIsWritten) {
  // Far more than a pipe holds in both directions: a runner that wrote
  // everything before reading would wait for ever on cat.
  std::string big(3 << 20, 'x');
  for (std::size_t i = 0; i < big.size(); i += 97) big[i] = '\n';
  const ProcessResult r = run_process(runs({"cat"}, big));
  EXPECT_TRUE(r.ok());
  EXPECT_TRUE(r.input_read);
  EXPECT_FALSE(r.output_cut);
  EXPECT_EQ(r.output, big);
}

TEST(Process, OutcomesOfARun) {
  test::TempDir td;
  struct Case {
    const char* name;
    std::string body;
    std::string input;
    ProcessResult::Status status;
    // Holds the exit code, or the signal number when the status is kSignalled, as 9 for "killed".
    int code;
    bool input_read;
    const char* output;
  };
  const Case cases[] = {
      {"answers", "printf 'a\\nb'", "", ProcessResult::kExited, 0, true, "a\nb"},
      {"fails", "cat >/dev/null; exit 3", "text", ProcessResult::kExited, 3, true, ""},
      {"deaf", "exit 0", "text", ProcessResult::kExited, 0, false, ""},
      {"half", "head -c 2 >/dev/null; echo took", std::string(100000, 'y'), ProcessResult::kExited, 0, false,
       "took\n"},
      {"killed", "kill -9 $$", "", ProcessResult::kSignalled, 9, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessRun run = runs({script(td, c.name, c.body)});
    // An empty text leaves the input unset, and input_read is then expected to be true, as for
    // "answers" and "killed".
    if (!c.input.empty()) run.input = c.input;
    const ProcessResult r = run_process(run);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.status == ProcessResult::kSignalled ? r.signal : r.exit_code, c.code);
    EXPECT_EQ(r.input_read, c.input_read);
    EXPECT_EQ(r.output, c.output);
  }
}

TEST(Process, AProgramThatCannotStartSaysWhy) {
  test::TempDir td;
  // This file exists but is not executable, which gives EACCES and not ENOENT.
  const std::string plain = td.write("plain", "not a program\n");
  const struct {
    std::string program;
    int error;
  } cases[] = {{td.file("absent"), ENOENT}, {plain, EACCES}, {"no-such-program-anywhere", ENOENT}};
  for (const auto& c : cases) {
    const ProcessResult r = run_process(runs({c.program}, "x"));
    EXPECT_EQ(r.status, ProcessResult::kNotStarted) << c.program;
    EXPECT_EQ(r.error, c.error) << c.program;
    EXPECT_FALSE(r.ok());
  }
}

TEST(Process, OutputBeyondTheLimitIsCountedNotKept) {
  const ProcessResult r =
      run_process(runs({"head", "-c", "100000", "/dev/zero"}, std::nullopt, 10));
  EXPECT_TRUE(r.ok());
  // The limit does not stop the program: head still exits with 0 after its 100000 zero bytes, and
  // the first 10 are kept.
  EXPECT_EQ(r.output, std::string(10, '\0'));
  EXPECT_TRUE(r.output_cut);
}

TEST(Process, TheTimeLimitEndsAHungProgramAndWhatItStarted) {
  test::TempDir td;
  // The script waits on a child of its own that holds the output open.
  const std::string hung = script(td, "hung", "echo started; sleep 30; echo never");
  const auto t0 = std::chrono::steady_clock::now();
  // The limit is 300 ms against a sleep of 30 s. Ending the shell alone would leave sleep holding
  // the pipe, and a reader waiting for its end would miss the 10 s bound below.
  const ProcessResult r = run_process(runs({hung}, "x", static_cast<std::size_t>(-1), 300));
  const auto took = std::chrono::steady_clock::now() - t0;
  EXPECT_EQ(r.status, ProcessResult::kTimedOut);
  EXPECT_FALSE(r.ok());
  EXPECT_LT(took, std::chrono::seconds(10));
  // A quick program is not touched by the limit.
  const ProcessResult q = run_process(runs({"echo", "hi"}, std::nullopt, static_cast<std::size_t>(-1), 5000));
  EXPECT_TRUE(q.ok());
  EXPECT_EQ(q.output, "hi\n");
}

TEST(Process, ProgramSettingPrefersTheChoiceThenTheEnvironment) {
  // Clears the variable first, so a value from the outer environment cannot hide the default.
  test::ScopedEnv unset("BROMA_TEST_PROGRAM", std::nullopt);
  EXPECT_EQ(program_setting("", "BROMA_TEST_PROGRAM", "dflt"), "dflt");
  test::ScopedEnv set("BROMA_TEST_PROGRAM", "fromenv");
  EXPECT_EQ(program_setting("", "BROMA_TEST_PROGRAM", "dflt"), "fromenv");
  EXPECT_EQ(program_setting("chosen", "BROMA_TEST_PROGRAM", "dflt"), "chosen");
}

}  // namespace
}  // namespace broma
