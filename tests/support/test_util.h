#pragma once
// Small helpers shared by the tests: output capture, standard-input feeding,
// programs run by their argument vector, temporary directories,
// environment overrides and the test-data path.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace broma::test {

// Path of a file under tests/data.
std::string data_path(const std::string& rel);

// Runs fn and returns what it wrote to standard output (stdio is flushed).
std::string capture_stdout(const std::function<void()>& fn);
std::string capture_stderr(const std::function<void()>& fn);

// Runs a program by its argument vector (args[0] the program, looked up in
// PATH when it holds no "/"), standard input from /dev/null. What it writes
// on standard error, and on standard output too when both_streams, goes to
// said when given. Its exit status; -1 when it did not run or did not exit.
int run_command(const std::vector<std::string>& args, std::string* said = nullptr, bool both_streams = false);

// Standard input reads the given text through a pipe for one scope.
class StdinPipe {
 public:
  explicit StdinPipe(const std::string& text);
  ~StdinPipe();
  StdinPipe(const StdinPipe&) = delete;
  StdinPipe& operator=(const StdinPipe&) = delete;

 private:
  int saved_;
};

// A private directory, removed with its contents when the object dies.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Writes a file under the directory (creating subdirectories) and returns its path.
  std::string write(const std::string& name, const std::string& contents) const;

 private:
  std::string path_;
};

// Sets (or, with nullopt, unsets) an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Trace lines printed for one scope (the tests that read them).
class ScopedTrace {
 public:
  ScopedTrace();
  ~ScopedTrace();
  ScopedTrace(const ScopedTrace&) = delete;
  ScopedTrace& operator=(const ScopedTrace&) = delete;
};

// Changes the working directory for one scope.
class ScopedCwd {
 public:
  explicit ScopedCwd(const std::string& dir);
  ~ScopedCwd();
  ScopedCwd(const ScopedCwd&) = delete;
  ScopedCwd& operator=(const ScopedCwd&) = delete;

 private:
  std::string old_;
};

}  // namespace broma::test
