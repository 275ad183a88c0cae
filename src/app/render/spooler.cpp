// Running the print spooler on a file or a text, and its failure in words.
#include "app/render/spooler.h"

#include <cstring>

#include "common/process.h"
#include "common/strformat.h"

namespace broma {

namespace {

// Runs an outside print command and turns the way it ended into a SpoolResult. spool_file passes a
// path as an argument and spool_text passes the text as input; both get the command from
// spooler_command and let outcome judge the run. This string is the setting they share, and it
// stays in force until it is set again or cleared.
std::string chosen;

// The run's failure in the spooler's words; empty message when it worked.
SpoolResult outcome(const std::string& cmd, const ProcessResult& r) {
  // Only a normal exit leaves the switch, so the exit code is looked at for no other ending.
  switch (r.status) {
    case ProcessResult::kNotStarted:
      return {SpoolResult::kNotRun,
              strformat("the print spooler \"%s\" could not be started (%s)", cmd.c_str(), std::strerror(r.error))};
    case ProcessResult::kLost:
    case ProcessResult::kTimedOut:
      return {SpoolResult::kFailed,
              strformat("the print spooler \"%s\" was lost (%s)", cmd.c_str(), std::strerror(r.error))};
    case ProcessResult::kSignalled:
      return {SpoolResult::kFailed,
              strformat("the print spooler \"%s\" was ended by signal %d", cmd.c_str(), r.signal)};
    case ProcessResult::kExited:
      break;
  }
  if (r.exit_code != 0)
    return {SpoolResult::kFailed,
            strformat("the print spooler \"%s\" exited with status %d", cmd.c_str(), r.exit_code)};
  return {};
}

}  // namespace

std::string spooler_command() { return program_setting(chosen, "BROMA_SPOOLER", "lp"); }

void set_spooler_command(std::string command) { chosen = std::move(command); }

void reset_spooler_state() { chosen.clear(); }

SpoolResult spool_file(const std::string& path) {
  const std::string cmd = spooler_command();
  ProcessRun run;
  run.args = {cmd, "-o", "raw", path};
  return outcome(cmd, run_process(run));
}

SpoolResult spool_text(std::string_view text) {
  const std::string cmd = spooler_command();
  ProcessRun run;
  run.args = {cmd};
  run.input = text;
  const ProcessResult r = run_process(run);
  SpoolResult s = outcome(cmd, r);
  // Exit status 0 is not enough here, as a spooler can exit cleanly with text still unread. An
  // earlier failure keeps its own message.
  if (s.status == SpoolResult::kDone && !r.input_read)
    return {SpoolResult::kFailed, strformat("the print spooler \"%s\" ended before it had read the text", cmd.c_str())};
  return s;
}

}  // namespace broma
