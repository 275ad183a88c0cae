#pragma once
// A private table root for the tb tests: $ZAVTBL points into a temporary
// directory (which is also the working directory), the desk and site roots
// are unset. Messages carry no text (no message files), only their group
// and number.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/test_util.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/in/zavbdta.h"
#include "zavlib/tb/tb.h"

namespace broma::test {

class TbTables : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_tb_state();
    reset_er_state();
    reset_fl_state();
  }
  void TearDown() override {
    reset_tb_state();
    reset_er_state();
    reset_fl_state();
  }
  // Writes a table of the given type under the private root.
  void table(const std::string& type, const std::string& name, const std::string& text) {
    td.write("tbl/" + type + "/" + name, text);
  }

  // True when no numbered file is left open.
  static bool pool_free() {
    for (int f : zavbdta.lunzav)
      if (f != 0) return false;
    return true;
  }
  // Times text occurs in out.
  static int count(const std::string& out, const std::string& text) {
    int n = 0;
    for (auto p = out.find(text); p != std::string::npos; p = out.find(text, p + 1)) ++n;
    return n;
  }

  TempDir td;
  ScopedCwd cwd{td.path()};
  ScopedEnv desk{"KZDESK", std::nullopt}, site{"KZSITE", std::nullopt};
  ScopedEnv root{"ZAVTBL", td.path() + "/tbl"};
  ScopedEnv msgs{"ZAVERR", std::nullopt};
};

}  // namespace broma::test
