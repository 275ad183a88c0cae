#pragma once
// A private X server for the tests that draw through Xlib or Motif: Xvfb on a
// display number it picks itself, with the core, 75-dpi and 100-dpi font
// directories on its font path. DISPLAY points at it while the object lives.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace broma::test {

// The font directories of xfonts-base, xfonts-75dpi and xfonts-100dpi.
std::vector<std::string> default_font_path();

class Xvfb {
 public:
  // depth 24 (TrueColor) or 8 (PseudoColor); an empty font path gives the
  // server no fonts at all.
  explicit Xvfb(int depth = 24, std::vector<std::string> font_path = default_font_path(),
                int width = 1280, int height = 1024);
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  // ":N"; empty when the server could not be started.
  const std::string& display() const { return display_; }
  bool ok() const { return !display_.empty(); }
  int depth() const { return depth_; }

 private:
  pid_t pid_ = -1;
  pid_t owner_ = -1;  // a forked test child must leave its parent's server running
  int depth_;
  std::string display_;
  std::optional<std::string> old_display_;
};

// One server per test program and depth, started on first use and kept
// until the program ends (starting Xvfb takes a fraction of a second).
Xvfb& shared_xvfb(int depth = 24);

}  // namespace broma::test

// Skips the current test when no X server could be started.
#define BROMA_REQUIRE_XVFB(x)                                        \
  do {                                                               \
    if (!(x).ok()) GTEST_SKIP() << "Xvfb could not be started";      \
  } while (0)
