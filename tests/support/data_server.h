#pragma once
// A fake data server on a private PATH: "qturbo" answers a query script
// with the reply written for its library class (the name after "import"),
// and "curl" answers a URL with the data written for its last path
// segment. Each run logs its arguments, its standard input and the name
// of the program that started it (a shell in between would show). With
// hang set both sleep instead of answering.
#include <string>
#include <string_view>
#include <vector>

#include "support/test_util.h"

namespace broma::test {

class FakeDataServer {
 public:
  FakeDataServer();

  // The XML reply of the client to scripts of that library class.
  void reply(std::string_view lib_class, std::string_view xml) const;
  // A reply of items: <response><item>...</item>...</response>.
  void items(std::string_view lib_class, const std::vector<std::string>& texts) const;
  // What the fetch prints for a URL ending in file.
  void data(std::string_view file, std::string_view text) const;
  void hang(bool on) const;

  struct Call {
    std::vector<std::string> argv;  // argv[0] as the program saw it
    std::string input;
    std::string parent;  // the name of the program that started it
  };
  // The runs of "qturbo" or "curl", in order.
  std::vector<Call> calls(std::string_view program) const;
  const std::string& bin() const { return bin_; }

 private:
  TempDir td_;
  std::string bin_;
  ScopedEnv path_;
};

}  // namespace broma::test
