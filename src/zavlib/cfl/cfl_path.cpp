#include "zavlib/cfl/cfl.h"

namespace broma {

void cfl_path(std::string_view fulnam, std::string& dirnam, std::string& basnam, int& iret) {
  iret = 0;
  std::string dir;
  std::string base(fulnam);
  // The last "/" that is not the final character.
  std::size_t p = std::string_view::npos;
  if (fulnam.size() >= 2) p = fulnam.find_last_of('/', fulnam.size() - 2);
  if (p != std::string_view::npos) {
    dir = std::string(fulnam.substr(0, p + 1));
    base = std::string(fulnam.substr(p + 1));
  }
  if (!base.empty() && base.back() == '/') base.pop_back();
  if (dir.size() >= 2 && dir.back() == '/') dir.pop_back();  // the root stays "/"
  dirnam.swap(dir);
  basnam.swap(base);
}

}  // namespace broma
