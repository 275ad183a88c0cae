#pragma once
// The numbered-file tests: the handle pool reset around each test, and a
// private directory for their files.
#include <gtest/gtest.h>

#include "support/files.h"
#include "support/test_util.h"
#include "zavlib/fl/fl.h"

namespace broma::test {

class FlTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_fl_state(); }
  void TearDown() override { reset_fl_state(); }
  static bool pool_free() { return lun_pool_free(); }
  TempDir td;
};

}  // namespace broma::test
