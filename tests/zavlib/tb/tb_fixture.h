#pragma once
// The tb tests: a private table root, and the package states reset around
// each test. Messages carry no text (no message files), only their group
// and number.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/files.h"
#include "support/test_util.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/tb/tb.h"

namespace broma::test {

class TbTables : public ::testing::Test, public TableRoot {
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
  static bool pool_free() { return lun_pool_free(); }
  // Times text occurs in out.
  static int count(const std::string& out, const std::string& text) {
    int n = 0;
    for (auto p = out.find(text); p != std::string::npos; p = out.find(text, p + 1)) ++n;
    return n;
  }

  ScopedEnv msgs{"ZAVERR", std::nullopt};
};

}  // namespace broma::test
