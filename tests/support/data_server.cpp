/*
 * Stands in for a data server by placing shell scripts named qturbo and curl in a temporary
 * directory at the front of PATH. A test stores replies and data files first, then runs code that
 * starts these programs by name. Each run logs its arguments, input and parent process in a
 * numbered directory, which calls() reads back afterwards. Scripts and test share nothing but
 * files under that directory.
 */
#include "support/data_server.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace broma::test {

namespace {

// A file that cannot be opened reads as an empty string.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Logs the run into log/<name><n>/ and leaves the reply to body.
std::string fake(const std::string& root, const std::string& name, const std::string& body) {
  return "#!/bin/sh\n"
         "root='" + root + "'\n"
         "n=1; while [ -d \"$root/log/" + name + "$n\" ]; do n=$((n+1)); done\n"
         "d=\"$root/log/" + name + "$n\"; mkdir -p \"$d\"\n"
         "printf '%s\\n' \"${0##*/}\" \"$@\" > \"$d/argv\"\n"
         "cat /proc/$PPID/comm > \"$d/parent\"\n"
         "[ -f \"$root/hang\" ] && sleep 30\n" +
         body;
}

}  // namespace

// The old PATH stays behind the new directory because the scripts themselves need cat, mkdir and
// sleep from it.
FakeDataServer::FakeDataServer()
    : bin_(td_.path() + "/bin"),
      path_("PATH", td_.path() + "/bin:" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")) {
  const std::string root = td_.path();
  std::filesystem::create_directories(root + "/log");
  std::filesystem::create_directories(root + "/replies");
  std::filesystem::create_directories(root + "/data");
  // The reply is chosen by the class named in the input: "import a.B; rest" loses "import " and
  // everything from the first semicolon, leaving replies/a.B.
  const std::string qturbo = td_.write(
      "bin/qturbo", fake(root, "qturbo",
                         "cat > \"$d/input\"\n"
                         "s=$(cat \"$d/input\"); c=${s#import }; c=${c%%;*}\n"
                         "[ -f \"$root/replies/$c\" ] && cat \"$root/replies/$c\"\n"
                         "exit 0\n"));
  // The last argument is taken as the address and its part after the final slash names the file
  // under data. Without such a file the output is empty and the exit status still 0.
  const std::string curl = td_.write(
      "bin/curl", fake(root, "curl",
                       ": > \"$d/input\"\n"
                       "eval \"u=\\${$#}\"; f=${u##*/}\n"
                       "[ -f \"$root/data/$f\" ] && cat \"$root/data/$f\"\n"
                       "exit 0\n"));
  ::chmod(qturbo.c_str(), 0755);
  ::chmod(curl.c_str(), 0755);
}

void FakeDataServer::reply(std::string_view lib_class, std::string_view xml) const {
  td_.write("replies/" + std::string(lib_class), std::string(xml));
}

void FakeDataServer::items(std::string_view lib_class, const std::vector<std::string>& texts) const {
  std::string xml = "<?xml version=\"1.0\"?>\n<response>\n";
  for (const std::string& t : texts) xml += "  <item>" + t + "</item>\n";
  reply(lib_class, xml + "</response>\n");
}

void FakeDataServer::data(std::string_view file, std::string_view text) const {
  td_.write("data/" + std::string(file), std::string(text));
}

// The scripts look for this file on each run, after writing their log, so a hanging call is
// recorded too.
void FakeDataServer::hang(bool on) const {
  if (on)
    td_.write("hang", "");
  else
    std::filesystem::remove(td_.file("hang"));
}

std::vector<FakeDataServer::Call> FakeDataServer::calls(std::string_view program) const {
  std::vector<Call> out;
  // Runs are numbered from 1 without gaps, so the first missing directory ends the list.
  for (int n = 1;; ++n) {
    const std::string d = td_.path() + "/log/" + std::string(program) + std::to_string(n);
    if (!std::filesystem::is_directory(d)) return out;
    Call c;
    std::istringstream argv(slurp(d + "/argv"));
    for (std::string line; std::getline(argv, line);) c.argv.push_back(line);
    c.input = slurp(d + "/input");
    c.parent = slurp(d + "/parent");
    while (!c.parent.empty() && c.parent.back() == '\n') c.parent.pop_back();
    out.push_back(std::move(c));
  }
}

}  // namespace broma::test
