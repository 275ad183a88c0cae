// The convective-scheme buttons: the scheme input written, then its script
// started detached in the work directory.
#include "app/ui/schemes.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "app/input/text_sounding.h"
#include "common/workdir.h"

#ifndef BROMA_SCHEME_DIR
#define BROMA_SCHEME_DIR "data/schemes"
#endif

namespace broma {

namespace {

std::string chosen;

void run_scheme(std::string_view name, std::string_view script) {
  write_scheme_file(name);
  start_scheme_script(script);
}

}  // namespace

std::string scheme_dir() {
  if (!chosen.empty()) return chosen;
  const char* env = std::getenv("BROMA_SCHEME_DIR");
  if (env && *env) return env;
  return BROMA_SCHEME_DIR;
}

void set_scheme_dir(std::string dir) { chosen = std::move(dir); }

void reset_schemes_state() { chosen.clear(); }

bool start_scheme_script(std::string_view script) {
  const std::string cwd = work_dir();
  if (cwd.empty()) return false;
  const std::string path = scheme_dir() + "/" + std::string(script);
  std::string name(script);
  char* argv[] = {name.data(), nullptr};
  // Everything the children need is made before the fork: between fork and
  // exec only async-signal-safe calls.
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    // The middle process leaves at once, so the script is nobody's child
    // here: no zombie, and no handler of ours has to reap it.
    ::setsid();
    const pid_t script_pid = ::fork();
    if (script_pid != 0) ::_exit(script_pid < 0 ? 1 : 0);
    if (::chdir(cwd.c_str()) == 0) ::execv(path.c_str(), argv);
    // Never exit(): that would run this program's exit handlers.
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) break;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void bmj_process(Widget, XtPointer, XtPointer) { run_scheme("BMJ", kBmjScript); }
void kf_process(Widget, XtPointer, XtPointer) { run_scheme("KF", kKfScript); }

}  // namespace broma
