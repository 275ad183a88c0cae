/*
 * Resets the shared hail state and makes a temporary directory the work directory before a test,
 * then sets the work directory back to the empty string afterwards.
 */
#pragma once
// A private work directory and clean model blocks for each hail-model test.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/hail/hail_state.h"
#include "common/workdir.h"
#include "support/test_util.h"

namespace broma::test {

class HailWorkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_hail_state();
    set_work_dir(dir.path());
  }
  void TearDown() override { set_work_dir(""); }

  // An absent file reads as the empty string, the same as an empty one.
  std::string slurp(const std::string& name) const {
    std::string s;
    if (std::FILE* f = std::fopen(dir.file(name).c_str(), "rb")) {
      char buf[4096];
      std::size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
      std::fclose(f);
    }
    return s;
  }

  TempDir dir;
};

}  // namespace broma::test
