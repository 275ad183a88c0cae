#pragma once
// The clean analysis state and the current sounding of the core tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/parcel.h"
#include "app/core/sounding.h"
#include "app/core/techniques.h"
#include "support/soundings.h"
#include "support/test_util.h"

namespace broma::test {

inline constexpr float M = -9999.0f;
using Rows = std::vector<std::vector<float>>;

// No test sees the sounding, settings, parcel or downdraft entrainment
// another left behind. Base is ::testing::Test, or a TestWithParam.
template <class Base>
class BasicCoreTest : public Base {
 protected:
  void SetUp() override {
    reset_core_state();
    reset_parcel_state();
    reset_techniques_state();
  }
  void TearDown() override {
    s_.reset();
    reset_core_state();
    reset_parcel_state();
    reset_techniques_state();
  }
  // The previous record is freed first: one sounding at a time.
  void install(const Rows& rows, std::string_view columns = kObservedColumns) {
    s_.reset();
    s_ = install_sounding(columns, rows);
    ASSERT_TRUE(s_);
  }
  // One of the real soundings under tests/data/soundings, by file stem.
  void load(const std::string& name) {
    s_.reset();
    std::string error;
    s_ = load_sounding_text(data_path("soundings/" + name + ".txt"), &error);
    ASSERT_TRUE(s_) << error;
  }
  Rows rows() const { return Rows(s_->data.begin(), s_->data.end()); }

  std::unique_ptr<Sounding> s_;
};

using CoreTest = BasicCoreTest<::testing::Test>;

}  // namespace broma::test
