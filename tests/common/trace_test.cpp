// The trace switch: trace lines reach standard output only when asked for.
#include "common/trace.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/test_util.h"

namespace broma {
namespace {

// Only trace_line ends the line itself, so the last two calls together give "b c".
std::string every_form() {
  return test::capture_stdout([] {
    trace_printf("a %d\n", 1);
    trace_write("b ");
    trace_line("c");
  });
}

TEST(Trace, TheEnvironmentAsksForIt) {
  struct Case {
    std::optional<std::string> value;
    bool on;
  };
  // Only unset, empty and "0" mean off; "00" turns tracing on, so the value is not read as a
  // number.
  for (const Case& c : std::vector<Case>{{std::nullopt, false}, {"", false}, {"0", false}, {"1", true},
                                         {"yes", true}, {"00", true}}) {
    SCOPED_TRACE(c.value.value_or("(unset)"));
    test::ScopedEnv env("BROMA_TRACE", c.value);
    // The state is remembered, so a changed variable counts only after a reset.
    reset_trace_state();
    EXPECT_EQ(trace_enabled(), c.on);
    EXPECT_EQ(every_form(), c.on ? "a 1\nb c\n" : "");
  }
  // The variable has its old value again here, so later tests start from that.
  reset_trace_state();
}

TEST(Trace, SetTraceOverridesTheEnvironmentUntilReset) {
  test::ScopedEnv env("BROMA_TRACE", "1");
  reset_trace_state();
  set_trace(false);
  EXPECT_EQ(every_form(), "");
  set_trace(true);
  EXPECT_EQ(every_form(), "a 1\nb c\n");
  {
    test::ScopedEnv off("BROMA_TRACE", std::nullopt);
    // Drops the set_trace(true) above, so the now unset variable decides.
    reset_trace_state();
    EXPECT_FALSE(trace_enabled());
  }
  reset_trace_state();
}

}  // namespace
}  // namespace broma
