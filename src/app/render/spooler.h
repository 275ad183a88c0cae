#pragma once
// The print spooler: an outside program that takes a file to print, or a
// text on its standard input. It is run directly (never through a shell)
// as {command, "-o", "raw", path} or {command} and waited for.
//
// The command is a setting: set_spooler_command, else the environment
// variable BROMA_SPOOLER, else "lp" (found on the PATH).
#include <string>
#include <string_view>

namespace broma {

std::string spooler_command();
// An empty command returns to the environment or the default.
void set_spooler_command(std::string command);
void reset_spooler_state();

struct SpoolResult {
  enum Status { kDone, kNotRun, kFailed };
  Status status = kDone;
  std::string message;  // why it did not work
};

// Hands the file at path to the spooler in raw mode.
SpoolResult spool_file(const std::string& path);

// Writes text to the spooler's standard input and waits for it. A spooler
// that ends before it has read the whole text has failed; that end never
// ends the program (no SIGPIPE while writing).
SpoolResult spool_text(std::string_view text);

}  // namespace broma
