#pragma once
// Trace lines: what the routines tell about their work on standard output
// (the steps of a load, the values found, the searches made). Nobody reads
// them, and a load writes thousands, so they are printed only when asked
// for: BROMA_TRACE set to anything but empty or "0", or set_trace(true).
// Failures are not traces: they go to standard error and the status line.
#include <string_view>

namespace broma {

// Whether trace lines are printed (the environment is read at the first
// call after start or reset_trace_state; set_trace overrides it).
bool trace_enabled();
void set_trace(bool on);
// Forgets set_trace and reads BROMA_TRACE again at the next call.
void reset_trace_state();

// printf to standard output when tracing.
void trace_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text as it stands.
void trace_write(std::string_view text);
// The text and a line end.
void trace_line(std::string_view text);

}  // namespace broma
