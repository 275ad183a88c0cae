/*
 * Parses a plot stream into a flat list of items so that tests can check what was drawn. Reader
 * walks the bytes once, with one position and a mode flag that picks the PCL or HP-GL/2 step; the
 * percent escapes flip that flag. The first error ends the walk, and items read before it are
 * kept. The label terminator is state too, so a DT command affects the labels after it.
 */
#include "support/plot_reader.h"

#include <cctype>
#include <cstdlib>

namespace broma::test {

namespace {

constexpr char kEsc = '\033';
constexpr char kEtx = '\003';

// The unsigned conversion puts bytes from 128 up above these ranges instead of making them
// negative.
bool in(char c, int lo, int hi) {
  const int u = static_cast<unsigned char>(c);
  return u >= lo && u <= hi;
}

bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}

  PlotRead run() {
    while (i_ < s_.size() && out_.error.empty()) hpgl_ ? hpgl_step() : pcl_step();
    return out_;
  }

 private:
  void fail(const std::string& why) { out_.error = why + " at byte " + std::to_string(i_); }

  void pcl_step() {
    if (s_[i_] == kEsc) return escape();
    // Print data up to the next escape.
    const std::size_t start = i_;
    while (i_ < s_.size() && s_[i_] != kEsc) ++i_;
    out_.items.push_back({PlotItem::Kind::kText, std::string(s_.substr(start, i_ - start)), {}, true});
  }

  void escape() {
    // Steps past the escape character, so the item's name starts with what follows it.
    const std::size_t start = ++i_;
    if (i_ >= s_.size()) return fail("escape without a character");
    const char c = s_[i_];
    if (in(c, 48, 126)) {
      ++i_;
    } else if (in(c, 33, 47)) {
      // For ESC%0B, the percent sign leads here, the digit is no group character, and value_fields
      // takes 0 and the closing B. The item is named %0B and switches to HP-GL/2.
      ++i_;
      if (i_ < s_.size() && in(s_[i_], 96, 126)) ++i_;  // group character
      if (!value_fields()) return;
    } else {
      return fail("bad escape character");
    }
    const std::string name(s_.substr(start, i_ - start));
    out_.items.push_back({PlotItem::Kind::kEscape, name, {}, true});
    if (name.size() >= 2 && name[0] == '%') {
      if (name.back() == 'B') hpgl_ = true;
      if (name.back() == 'A') hpgl_ = false;
    }
  }

  // Value fields, each closed by a parameter character; the upper-case one
  // ends the escape.
  bool value_fields() {
    for (;;) {
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      while (i_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[i_])) || s_[i_] == '.')) ++i_;
      if (i_ >= s_.size()) {
        fail("unterminated escape");
        return false;
      }
      const char p = s_[i_++];
      // Upper case ends the escape, while lower case closes one field and goes on, so several
      // values joined in one escape become a single item.
      if (in(p, 64, 94)) return true;
      if (!in(p, 96, 126)) {
        fail("bad parameter character");
        return false;
      }
    }
  }

  void hpgl_step() {
    const char c = s_[i_];
    if (c == kEsc) return escape();
    if (c == ';' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i_;
      return;
    }
    // A mnemonic needs two letters in a row; a lone letter at the end of the input is an error.
    if (!is_letter(c) || i_ + 1 >= s_.size() || !is_letter(s_[i_ + 1])) return fail("not a mnemonic");
    std::string name;
    name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    name += static_cast<char>(std::toupper(static_cast<unsigned char>(s_[i_ + 1])));
    i_ += 2;
    if (name == "LB") return label();
    if (name == "DT") return terminator();
    const std::size_t start = i_;
    // A letter also ends the parameters, so PU10,20PD gives PU with 10,20 and then PD.
    while (i_ < s_.size() && s_[i_] != ';' && s_[i_] != kEsc && !is_letter(s_[i_])) {
      const char p = s_[i_];
      if (!std::isdigit(static_cast<unsigned char>(p)) && p != '+' && p != '-' && p != '.' && p != ',' && p != ' ')
        return fail("bad parameter byte");
      ++i_;
    }
    out_.items.push_back({PlotItem::Kind::kCommand, name, std::string(s_.substr(start, i_ - start)), true});
    if (i_ < s_.size() && s_[i_] == ';') ++i_;
  }

  void label() {
    const std::size_t start = i_;
    // Semicolons and letters inside a label are plain text; only the terminator ends it. Without
    // one, the label takes the rest of the input and is marked unterminated, with no error set.
    const std::size_t end = s_.find(term_, i_);
    PlotItem item{PlotItem::Kind::kCommand, "LB", {}, end != std::string_view::npos};
    i_ = item.terminated ? end + 1 : s_.size();
    item.params = std::string(s_.substr(start, (item.terminated ? end : s_.size()) - start));
    out_.items.push_back(item);
  }

  void terminator() {
    if (i_ >= s_.size()) return fail("DT without a terminator");
    const std::size_t start = i_;
    // DT; restores ETX, while DT@,1; makes @ the terminator and keeps @,1 as the parameters.
    term_ = s_[i_] == ';' ? kEtx : s_[i_];
    if (s_[i_] != ';') ++i_;
    while (i_ < s_.size() && s_[i_] != ';') ++i_;  // the mode
    out_.items.push_back({PlotItem::Kind::kCommand, "DT", std::string(s_.substr(start, i_ - start)), true});
    if (i_ < s_.size()) ++i_;
  }

  std::string_view s_;
  std::size_t i_ = 0;
  bool hpgl_ = false;
  char term_ = kEtx;
  PlotRead out_;
};

}  // namespace

PlotRead read_plot(std::string_view bytes) { return Reader(bytes).run(); }

std::vector<PlotItem> commands(const PlotRead& r, std::string_view mnemonic) {
  std::vector<PlotItem> out;
  for (const PlotItem& it : r.items)
    if (it.kind == PlotItem::Kind::kCommand && it.name == mnemonic) out.push_back(it);
  return out;
}

std::vector<std::string> labels(const PlotRead& r) {
  std::vector<std::string> out;
  for (const PlotItem& it : commands(r, "LB")) out.push_back(it.params);
  return out;
}

std::string plot_of(const std::function<void(std::FILE*)>& fn) {
  char* buf = nullptr;
  std::size_t len = 0;
  std::FILE* f = open_memstream(&buf, &len);
  fn(f);
  // Closing the stream brings buf and len up to date, so it must come before the copy. The buffer
  // is then ours to free, and the explicit length keeps any zero bytes.
  std::fclose(f);
  std::string s(buf, len);
  std::free(buf);
  return s;
}

}  // namespace broma::test
