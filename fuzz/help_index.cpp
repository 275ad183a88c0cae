// The help index: "number | title | file" lines, "#" comments.
#include <cstdint>
#include <cstdio>
#include <string>

#include "common/stdio_file.h"
#include "roqlib/help.h"
#include "support/fuzz_support.h"

using namespace broma;

// Index text runs from the raw input to a file, through read_help_index, into parallel arrays
// where entry i of title and of filename describe the same topic.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path =
      fuzz::write_file("help.index", std::string_view(reinterpret_cast<const char*>(data), size));
  StdioFile fp(std::fopen(path.c_str(), "r"));
  FUZZ_PROMISE(fp != nullptr);
  const Hlp_str h = read_help_index(fp.get(), path);
  FUZZ_PROMISE(h.hlp_num >= 0 && h.hlp_num <= kHelpTopics);
  for (int i = 0; i < h.hlp_num; ++i) {
    const std::string& title = h.title[static_cast<std::size_t>(i)];
    const std::string& file = h.filename[static_cast<std::size_t>(i)];
    FUZZ_PROMISE(title.size() <= kHelpIndexLine && file.size() <= kHelpIndexLine);
    // The bar separates fields and the newline ends a line, so neither may remain in a title. A
    // title may hold blanks; a file name may not.
    FUZZ_PROMISE(title.find('|') == std::string::npos && title.find('\n') == std::string::npos);
    FUZZ_PROMISE(file.find_first_of(" |\t\n") == std::string::npos);
  }
  // Slots past the count must keep empty titles: with hlp_num 3 the check starts at title[3].
  for (int i = h.hlp_num; i < kHelpTopics; ++i) FUZZ_PROMISE(h.title[static_cast<std::size_t>(i)].empty());
  return 0;
}
