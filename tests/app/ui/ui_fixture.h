#pragma once
// The main window tests: the private server of one depth, a fresh window
// built by X_Init in each test and torn down after it, X errors counted
// instead of ending the program, and the program run as a child process.
#include <gtest/gtest.h>
// Xlib after gtest.
#include <X11/Intrinsic.h>
#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_util.h"
#include "support/xvfb.h"

namespace broma::test {

// Every piece of state the window, its drawings and the loads touch.
void reset_ui_world();

class MainWindowTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The descendant of the shell of that name (popups included); null when none.
  Widget find(const char* name) const;
  // The label of a label or button widget.
  static std::string label_of(Widget w);

  // The user's hands through XTest on the toolkit's own connection, each
  // step followed by settle(): the pointer onto a point of a widget (its
  // middle by default), a button pressed and released there, keys typed
  // ("\r" is Return).
  void settle() const;
  void pointer_to(Widget w, int x = -1, int y = -1) const;
  void click(Widget w, int x = -1, int y = -1) const;
  void type(std::string_view keys) const;

  ScopedEnv tables{"ZAVTBL", std::string(BROMA_SOURCE_DIR) + "/data/tables"};
  ScopedEnv messages{"ZAVERR", std::string(BROMA_SOURCE_DIR) + "/data/messages"};
  ScopedEnv nts{"ZAVNTS", std::string(BROMA_SOURCE_DIR) + "/data/nts"};
  ScopedEnv desk{"KZDESK", std::nullopt}, site{"KZSITE", std::nullopt};
  TempDir td;
  ScopedCwd cwd{td.path()};
  int x_errors_at_start = 0;

 private:
  XErrorHandler old_handler_ = nullptr;
};

// X errors seen since the test program started.
int x_errors();

// The whole text of a file; empty when it cannot be read.
std::string slurp(const std::string& path);

// What a run of the program gave.
struct ProgramRun {
  int status = -1;  // exit status; -1 when it did not exit normally
  int signal = 0;   // the signal that ended it, if one did
  std::string out, err;
};

// Runs the program with the arguments in dir, with extra environment
// settings (name=value), and waits for it.
ProgramRun run_program(const std::vector<std::string>& args, const std::string& dir,
                       const std::vector<std::string>& env = {});

// The program started the same way and left running: its pid (-1 when it
// did not start); finish_program waits for it (killing it after
// timeout_s) and gives what it said. status is -1 when it did not exit
// normally; signal then holds the signal that ended it.
pid_t start_program(const std::vector<std::string>& args, const std::string& dir,
                    const std::vector<std::string>& env = {});
ProgramRun finish_program(pid_t pid, const std::string& dir, int timeout_s = 60);

// The program's main window on the display DISPLAY names, once it is shown
// (waiting at most timeout_s); 0 when none appeared.
Window wait_for_main_window(Display* d, int timeout_s = 60);

}  // namespace broma::test
