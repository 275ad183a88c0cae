// Symbol numbers of numeric weather codes.
#include <string>

#include "prmcnvlib/pr/pr.h"
#include "prmcnvlib/pt/pt.h"

namespace broma {

float pr_nsym_(float wnum) {
  std::string text(12, ' ');
  pt_wcod_(wnum, text);
  return pt_wsym_(text);
}

}  // namespace broma
