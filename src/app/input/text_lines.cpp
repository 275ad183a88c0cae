#include "app/input/text_lines.h"

namespace broma {

CflFile open_text(const std::string& path) {
  if (path.find('\0') != std::string::npos) return CflFile();
  return CflFile(std::fopen(path.c_str(), "r"));
}

bool read_text_line(std::FILE* f, std::string& line) {
  line.clear();
  if (!f) return false;
  for (int c; (c = std::getc(f)) != EOF;) {
    line.push_back(static_cast<char>(c));
    if (c == '\n') return true;
  }
  return !line.empty();
}

std::string without_line_end(std::string line) {
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace broma
