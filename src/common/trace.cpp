/*
 * Gates trace output on one atomic flag with three states: -1 unknown, 0 off, 1 on. trace_enabled
 * settles an unknown state from the environment and stores the answer, and the printing functions
 * ask it before they touch stdout.
 */
#include "common/trace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace broma {

namespace {

// -1 until known; the hail ensemble's workers trace too.
std::atomic<int> tracing{-1};

bool asked_in_environment() {
  const char* v = std::getenv("BROMA_TRACE");
  return v && *v && std::strcmp(v, "0") != 0;
}

}  // namespace

bool trace_enabled() {
  int on = tracing.load(std::memory_order_relaxed);
  // Relaxed order is enough: the flag guards no other data.
  if (on < 0) {
    on = asked_in_environment() ? 1 : 0;
    tracing.store(on, std::memory_order_relaxed);
  }
  return on == 1;
}

void set_trace(bool on) { tracing.store(on ? 1 : 0, std::memory_order_relaxed); }

void reset_trace_state() { tracing.store(-1, std::memory_order_relaxed); }

void trace_printf(const char* format, ...) {
  if (!trace_enabled()) return;
  std::va_list ap;
  va_start(ap, format);
  std::vprintf(format, ap);
  va_end(ap);
}

void trace_write(std::string_view text) {
  if (trace_enabled()) std::fwrite(text.data(), 1, text.size(), stdout);
}

void trace_line(std::string_view text) {
  if (!trace_enabled()) return;
  // Written by length, since a string_view need not end in a NUL.
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace broma
