#pragma once
// A private table root for the ctb tests: $ZAVTBL points into a temporary
// directory (which is also the working directory), the desk and site roots
// are unset.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/test_util.h"
#include "zavlib/ctb/ctb.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"

namespace broma::test {

class CtbTables : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_ctb_state();
    reset_er_state();
    reset_fl_state();
  }
  void TearDown() override {
    reset_ctb_state();
    reset_er_state();
    reset_fl_state();
  }
  // Writes a table of the given type under the private root.
  void table(const std::string& type, const std::string& name, const std::string& text) {
    td.write("tbl/" + type + "/" + name, text);
  }

  TempDir td;
  ScopedCwd cwd{td.path()};
  ScopedEnv desk{"KZDESK", std::nullopt}, site{"KZSITE", std::nullopt};
  ScopedEnv root{"ZAVTBL", td.path() + "/tbl"};
};

}  // namespace broma::test
