/*
 * Keeps one scratch directory per process and cuts inputs into parts. The first call to scratch(),
 * which may come through write_file, makes the directory, moves the process into it and sets the
 * environment; later calls return the same path. Input shortens a view of the caller's bytes from
 * the front, so the order of the reads decides which bytes each one gets. broken() ends in abort,
 * which skips the exit handler and leaves the directory behind.
 */
#include "support/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "zavlib/in/zavbdta.h"

namespace broma::fuzz {

namespace {

namespace fs = std::filesystem;

void remove_scratch();

std::string make_scratch() {
  const char* tmp = std::getenv("TMPDIR");
  std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/broma-fuzz-XXXXXX";
  // mkdtemp replaces the X's in place, so templ holds the real path from here on.
  if (!mkdtemp(templ.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  std::error_code ec;
  fs::create_directories(templ + "/tbl", ec);
  fs::create_directories(templ + "/err", ec);
  if (chdir(templ.c_str()) != 0) std::abort();
  setenv("ZAVTBL", (templ + "/tbl").c_str(), 1);
  setenv("ZAVERR", (templ + "/err").c_str(), 1);
  setenv("ZAVNTS", templ.c_str(), 1);
  unsetenv("KZDESK");
  unsetenv("KZSITE");
  std::atexit(remove_scratch);
  return templ;
}

void remove_scratch() {
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of the exit handler.
  fs::remove_all(scratch(), ec);
}

}  // namespace

const std::string& scratch() {
  // Never destroyed: the exit handler that removes it runs after the
  // destructors of statics.
  static const std::string* const dir = new std::string(make_scratch());
  return *dir;
}

std::string write_file(const std::string& rel, std::string_view bytes) {
  const fs::path p = fs::path(scratch()) / rel;
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p.string();
}

std::string at_scratch(std::string_view text, const std::string& rel) {
  const std::string dir = scratch() + "/" + rel + "/";
  std::string out;
  for (const char c : text) out += c == '@' ? dir : std::string(1, c);
  return out;
}

bool install_data(const std::string& data_rel, const std::string& rel) {
  std::ifstream in(fs::path(BROMA_SOURCE_DIR) / "data" / data_rel, std::ios::binary);
  if (!in) return false;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  write_file(rel, text);
  return true;
}

bool handles_free() {
  for (int f : zavbdta.lunzav)
    if (f != 0) return false;
  return true;
}

void broken(const char* what, const char* file, int line) {
  std::fprintf(stderr, "broken promise: %s (%s:%d)\n", what, file, line);
  std::fflush(stderr);
  std::abort();
}

bool one_of(int status, std::initializer_list<int> allowed) {
  for (int a : allowed)
    if (status == a) return true;
  return false;
}

std::uint8_t Input::byte() {
  if (rest_.empty()) return 0;
  const auto b = static_cast<std::uint8_t>(rest_.front());
  rest_.remove_prefix(1);
  return b;
}

int Input::number(int lo, int hi) {
  const long span = static_cast<long>(hi) - lo + 1;
  long v = byte();
  // A range of more than 256 values takes a second byte, high byte first: number(0, 300) on the
  // bytes 2 and 0 gives 512 % 301 = 211.
  if (span > 256) v = v * 256 + byte();
  return static_cast<int>(lo + v % span);
}

std::string_view Input::line() { return until('\n'); }

std::string_view Input::until(char sep) {
  const std::size_t at = rest_.find(sep);
  const std::string_view part = rest_.substr(0, at);
  // Without sep the part is all that was left and nothing remains; at + 1 would wrap to 0 there
  // and remove nothing.
  rest_.remove_prefix(at == std::string_view::npos ? rest_.size() : at + 1);
  return part;
}

}  // namespace broma::fuzz
