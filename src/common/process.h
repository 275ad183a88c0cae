#pragma once
// Outside programs run by their argument vector (fork and exec, never a
// shell) and waited for. The program may be fed a text on its standard
// input and have its standard output read; both run at once, so a program
// that answers while it reads never stalls on a full pipe. A time limit
// ends a program that hangs: it and everything it started (it runs in a
// process group of its own then) are killed and the run fails.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace broma {

struct ProcessRun {
  std::vector<std::string> args;          // args[0] the program, looked up on PATH without "/"
  std::optional<std::string_view> input;  // written to standard input, then closed; none: inherited
  bool capture = false;                   // read standard output (else inherited)
  std::size_t output_limit = static_cast<std::size_t>(-1);  // bytes kept of the output
  int time_limit_ms = 0;                  // 0: no limit
};

struct ProcessResult {
  enum Status { kExited, kSignalled, kNotStarted, kTimedOut, kLost };
  Status status = kExited;
  int exit_code = 0;  // kExited
  int signal = 0;     // kSignalled
  int error = 0;      // errno of kNotStarted (exec or fork) and kLost
  std::string output;
  bool output_cut = false;  // the program wrote more than output_limit bytes
  bool input_read = true;   // the program took the whole input before it ended
  bool ok() const { return status == kExited && exit_code == 0; }
};

// Runs the program and waits for it. SIGPIPE is ignored while the input is
// written: a reader that has gone costs the write, not the caller.
ProcessResult run_process(const ProcessRun& run);

// A program setting: chosen when not empty, else the environment variable,
// else the default.
std::string program_setting(const std::string& chosen, const char* env, std::string_view fallback);

}  // namespace broma
