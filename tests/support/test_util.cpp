#include "support/test_util.h"

#include <gtest/gtest.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace broma::test {

std::string data_path(const std::string& rel) {
  return std::string(BROMA_TEST_DATA_DIR) + "/" + rel;
}

std::string capture_stdout(const std::function<void()>& fn) {
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  fn();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

std::string capture_stderr(const std::function<void()>& fn) {
  std::fflush(stderr);
  testing::internal::CaptureStderr();
  fn();
  std::fflush(stderr);
  return testing::internal::GetCapturedStderr();
}

StdinPipe::StdinPipe(const std::string& text) : saved_(dup(STDIN_FILENO)) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  if (write(fds[1], text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    throw std::runtime_error("write");
  close(fds[1]);
  __fpurge(stdin);
  dup2(fds[0], STDIN_FILENO);
  close(fds[0]);
  std::clearerr(stdin);
}

StdinPipe::~StdinPipe() {
  __fpurge(stdin);
  dup2(saved_, STDIN_FILENO);
  close(saved_);
  std::clearerr(stdin);
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "broma-test-XXXXXX").string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& name, const std::string& contents) const {
  const std::filesystem::path p = std::filesystem::path(path_) / name;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << contents;
  return p.string();
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  if (const char* v = std::getenv(name_.c_str())) old_ = v;
  if (value)
    setenv(name_.c_str(), value->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
  if (old_)
    setenv(name_.c_str(), old_->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

ScopedCwd::ScopedCwd(const std::string& dir) : old_(std::filesystem::current_path().string()) {
  std::filesystem::current_path(dir);
}

ScopedCwd::~ScopedCwd() {
  std::error_code ec;
  std::filesystem::current_path(old_, ec);
}

}  // namespace broma::test
