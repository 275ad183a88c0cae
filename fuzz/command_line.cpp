// The program's command line: the input's lines as the arguments after the
// program's name, read as the start-up reads them.
#include <cstdint>
#include <string>
#include <vector>

#include "app/state/display_state.h"
#include "app/ui/startup.h"
#include "support/fuzz_support.h"

using namespace broma;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  std::vector<std::string> args = {"broma"};
  while (!in.empty()) args.emplace_back(in.line());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  reset_startup_state();
  reset_display_state();
  read_command_line(static_cast<int>(args.size()), argv.data());
  FUZZ_PROMISE(auto_mode == 0 || auto_mode == 1);
  FUZZ_PROMISE(autostart.file.size() < 256 && autostart.gif.size() < 256);
  FUZZ_PROMISE(autostart.time.size() < 80 && autostart.station.size() < 80);
  // A value is kept only from an argument that names its option.
  if (!autostart.file.empty()) {
    bool named = false;
    for (const std::string& a : args) named = named || a.find("-file:") != std::string::npos;
    FUZZ_PROMISE(named);
  }
  return 0;
}
