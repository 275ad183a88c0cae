// Data-server replies through the XML transform with the shipped
// stylesheet, or with a stylesheet taken from the input's first line.
#include <cstdint>
#include <string>

#include "support/fuzz_support.h"
#include "textlib/xml/xml.h"

using namespace broma;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool shipped = fuzz::install_data("tables/xslt/response.xlt", "tbl/xslt/response.xlt");
  FUZZ_PROMISE(shipped);
  fuzz::Input in(data, size);
  const bool own = (in.byte() & 1) != 0;
  std::string sheet = "response.xlt";
  if (own) {
    fuzz::write_file("own.xlt", in.until('\0'));
    sheet = "own.xlt";
  }
  const std::string reply(in.rest());
  std::string out = "stale";
  int iret = 99;
  const int len = xml_transform(reply.data(), static_cast<int>(reply.size()), sheet, out, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, XML_EMPTY_BUFFER, XML_NO_RESULT}));
  FUZZ_PROMISE(len == static_cast<int>(out.size()));
  if (iret != 0) FUZZ_PROMISE(len == 0 && out.empty());
  if (reply.empty()) FUZZ_PROMISE(iret == XML_EMPTY_BUFFER);
  return 0;
}
