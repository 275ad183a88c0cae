#pragma once
// The ctb tests: a private table root, and the package states reset around
// each test.
#include <gtest/gtest.h>

#include "support/files.h"
#include "zavlib/ctb/ctb.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"

namespace broma::test {

class CtbTables : public ::testing::Test, public TableRoot {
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
};

}  // namespace broma::test
