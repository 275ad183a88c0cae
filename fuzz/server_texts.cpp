// The plain texts of the data server's replies, the first byte picking the
// reader: a navigation text, grid numbers, a directory listing.
#include <cstdint>
#include <string>
#include <vector>

#include "support/fuzz_support.h"
#include "zavlib/db/db_detail.h"
#include "zavlib/dm/dm_detail.h"

using namespace broma;

// Each branch starts its outputs at values the reader's promise rules out or limits, so results it
// never wrote show up.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const int which = in.byte() % 3;
  if (which == 0) {
    // On success everything from index 13 on must be 0, so a tail still holding these 5s breaks
    // the promise.
    std::vector<float> block(256, 5.0f);
    int kx = -1, ky = -1;
    if (dm_detail::db_navigation(in.rest(), block, kx, ky)) {
      FUZZ_PROMISE(kx >= 1 && ky >= 1 && static_cast<long long>(kx) * ky <= 20000000);
      FUZZ_PROMISE(block[0] == 2.0f && block[4] == static_cast<float>(kx) && block[5] == static_cast<float>(ky));
      for (std::size_t i = 13; i < block.size(); ++i) FUZZ_PROMISE(block[i] == 0.0f);
    }
  } else if (which == 1) {
    const int n = in.number(0, 300);
    // Drawn apart from n, so either can be the smaller: n = 10 with 4 elements allows a count of
    // at most 4.
    std::vector<float> out(static_cast<std::size_t>(in.number(0, 300)), 7.0f);
    const int count = db_detail::read_numbers(in.rest(), n, out);
    FUZZ_PROMISE(count >= 0 && count <= n && static_cast<std::size_t>(count) <= out.size());
  } else {
    const std::string prefix(in.until('\n'));
    const std::vector<CflDirent> names = db_detail::listing_entries(std::string(in.rest()), prefix);
    FUZZ_PROMISE(names.size() <= 1000);
    // An empty first line gives an empty prefix, which any name passes.
    for (const CflDirent& d : names) FUZZ_PROMISE(d.d_name.compare(0, prefix.size(), prefix) == 0);
  }
  return 0;
}
